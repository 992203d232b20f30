// SPDX-License-Identifier: GPL-3.0-or-later
// The application object outlives nothing it started: a command that fails
// at once (the exporter's unusable folder) returns from main() while the
// start-up pictures may still be decoding, and a thread still reading Qt's
// resources once exit() frees Qt's statics crashes the process.
#include "ui/Application.h"

#include <QTest>

#include <png.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> g_started{0};
std::atomic<int> g_inFlight{0};

} // namespace

// Stands in for libpng's entry for the program's library, each decoding made
// slow so that the decoding thread is surely still at work when the
// application object is destroyed.
extern "C" int png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory,
                                                size_t size)
{
    using Real = int (*)(png_imagep, png_const_voidp, size_t);
    static const Real real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "png_image_begin_read_from_memory"));
    ++g_started;
    ++g_inFlight;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const int result = real(image, memory, size);
    --g_inFlight;
    return result;
}

class TestApplicationEnd : public QObject
{
    Q_OBJECT
private slots:
    void noDecodingOutlivesTheApplication()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int argc = 1;
        char name[] = "tolvenar";
        char *argv[] = {name, nullptr};
        {
            tolvenar::ui::Application app(argc, argv);
            // The window icon is taken in the constructor: the libpng above
            // is the one the program's library calls.
            QVERIFY(g_started.load() >= 1);
        }
        QCOMPARE(g_inFlight.load(), 0);
        QVERIFY(g_started.load() > 1);
    }
};

QTEST_APPLESS_MAIN(TestApplicationEnd)
#include "tst_ApplicationEnd.moc"
