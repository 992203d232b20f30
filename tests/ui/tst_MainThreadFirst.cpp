// SPDX-License-Identifier: GPL-3.0-or-later
// Qt takes the first thread it meets for the program's main thread. The
// start-up pictures are decoded on a thread of their own before the
// application object exists: should that thread reach Qt first, the
// application is made on what Qt counts as another thread, and the windows'
// events go astray (a list that does not drop down). Here the decoding is
// let to finish before anything else touches Qt, the worst order a busy
// machine can give. A plain program: a test framework would touch Qt first.
#include "resources/Pictures.h"
#include "ui/Application.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<bool> g_otherThreadWarning{false};
}

int main(int argc, char *argv[])
{
    using tolvenar::resources::Picture;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(QLatin1String("not created in the main() thread")))
            g_otherThreadWarning = true;
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    tolvenar::resources::startDecoding({Picture::AppIcon, Picture::BannerMain});
    tolvenar::resources::finishDecoding();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvenar::ui::Application app(argc, argv);
    if (g_otherThreadWarning) {
        std::fprintf(stderr, "FAIL: the application object was made off Qt's main thread\n");
        return 1;
    }
    std::printf("PASS: the application object is made on Qt's main thread\n");
    return 0;
}
