// SPDX-License-Identifier: GPL-3.0-or-later
// The meeting of two launches on the user's socket: the second hands its
// files to the first and learns that it was heard; a socket left behind by a
// program that ended is taken over; nobody else may connect.
#include "tests/support/GuiTest.h"
#include "ui/SingleInstance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tolvenar::ui::SingleInstance;

namespace {

// handOver waits for the running instance's reply, which needs this thread's
// events: it runs on a thread of its own while they are handled.
bool handOverAside(const SingleInstance &launch, const QStringList &files)
{
    bool heard = false;
    QThread *thread = QThread::create([&] { heard = launch.handOver(files); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    return heard;
}

// What a program killed while running leaves: a socket file nobody listens on.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(path));
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void filesReachTheRunningInstance()
    {
        const QString path = m_dir.filePath(QStringLiteral("tolvenar-xcb-_0"));
        SingleInstance running(path, nullptr);
        QVERIFY(running.listen());
        QSignalSpy activated(&running, &SingleInstance::activated);

        SingleInstance launch(path, nullptr);
        const QString relative = QStringLiteral("tracé 1.dcm");
        QVERIFY(handOverAside(launch, {relative, QStringLiteral("/data/ECG du 3 mai.pdf")}));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toStringList(),
                 QStringList({QDir::current().absoluteFilePath(relative),
                              QStringLiteral("/data/ECG du 3 mai.pdf")}));

        // A launch without files asks for the window alone; each is heard.
        QVERIFY(handOverAside(launch, {}));
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).toStringList(), QStringList());
    }

    void theSocketIsTheUsersAloneAndGoesWithItsInstance()
    {
        const QString path = m_dir.filePath(QStringLiteral("tolvenar-wayland-wayland-0"));
        {
            SingleInstance running(path, nullptr);
            QVERIFY(running.listen());
            struct stat info
            {
            };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            QVERIFY(S_ISSOCK(info.st_mode));
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
        }
        QVERIFY(!QFile::exists(path));
        // Nobody is running: the launch goes on alone.
        QVERIFY(!SingleInstance(path, nullptr).handOver({}));
    }

    void aSocketLeftBehindIsTakenOver()
    {
        const QString path = m_dir.filePath(QStringLiteral("tolvenar-xcb-_1"));
        leaveStaleSocket(path);
        SingleInstance launch(path, nullptr);
        QVERIFY(!launch.handOver({QStringLiteral("/a.png")}));
        QVERIFY(launch.listen());
        QSignalSpy activated(&launch, &SingleInstance::activated);
        QVERIFY(handOverAside(SingleInstance(path, nullptr), {QStringLiteral("/a.png")}));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toStringList(), QStringList({QStringLiteral("/a.png")}));
    }

    void aLaunchThatGoesAwayEarlyIsForgotten()
    {
        const QString path = m_dir.filePath(QStringLiteral("tolvenar-xcb-_2"));
        SingleInstance running(path, nullptr);
        QVERIFY(running.listen());
        QSignalSpy activated(&running, &SingleInstance::activated);
        // Half a request, then the launch ends.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
        QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::send(fd, "/half", 5, MSG_NOSIGNAL), ssize_t(5));
        ::close(fd);
        // The next launch is still heard, and the half request never was.
        QVERIFY(handOverAside(SingleInstance(path, nullptr), {QStringLiteral("/b.png")}));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toStringList(), QStringList({QStringLiteral("/b.png")}));
    }

    void aPathTooLongForASocketIsNoInstance()
    {
        const QString path = m_dir.filePath(QString(120, QLatin1Char('x')));
        SingleInstance launch(path, nullptr);
        QVERIFY(!launch.handOver({}));
        QVERIFY(!launch.listen());
        QVERIFY(!QFile::exists(path));
    }

private:
    QTemporaryDir m_dir;
};

TOLVENAR_GUI_TEST_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
