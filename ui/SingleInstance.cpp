// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvenar::ui {

namespace {

// Long enough for a loaded machine, short enough that a hung program does
// not keep a launch waiting long.
constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 3000;
// The request ends with an empty line; the reply is this one byte.
constexpr char kAcknowledge = '1';

QString displayOf(const QString &platform)
{
    const QByteArray display = platform.startsWith(QLatin1String("wayland"))
                                   ? qgetenv("WAYLAND_DISPLAY")
                                   : qgetenv("DISPLAY");
    QString name = platform + QLatin1Char('-') + QString::fromLocal8Bit(display);
    // A socket name of plain characters, whatever the display's name holds.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return name;
}

// False when the path does not fit in a socket address.
bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool setTimeout(int fd, int option, int ms)
{
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    return ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal"))
        return;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return;
    m_name = runtime + QStringLiteral("/tolvenar-") + displayOf(platform);
}

SingleInstance::SingleInstance(const QString &path, QObject *parent) : QObject(parent), m_name(path)
{
}

SingleInstance::~SingleInstance()
{
    for (const auto &[fd, pending] : m_pending)
        ::close(fd);
    if (m_server >= 0) {
        ::close(m_server);
        // The socket goes with the instance that made it.
        ::unlink(QFile::encodeName(m_name).constData());
    }
}

bool SingleInstance::handOver(const QStringList &files) const
{
    sockaddr_un address;
    if (!applies() || !addressOf(m_name, address))
        return false;
    // Blocking, with limits: a Unix socket's connect waits only while the
    // running program's queue of launches is full.
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !setTimeout(socket.get(), SO_SNDTIMEO, kConnectMs) ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    if (!setTimeout(socket.get(), SO_SNDTIMEO, kReplyMs) ||
        !setTimeout(socket.get(), SO_RCVTIMEO, kReplyMs))
        return false;
    QByteArray request;
    for (const QString &file : files)
        request += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    request += '\n';
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket.get(), request.constData() + sent,
                                 std::size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    char reply = 0;
    ssize_t n = 0;
    do {
        n = ::recv(socket.get(), &reply, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n == 1 && reply == kAcknowledge;
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    if (m_server >= 0)
        return true;
    if (!applies() || !addressOf(m_name, address))
        return false;
    Descriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (server.get() < 0)
        return false;
    const QByteArray path = QFile::encodeName(m_name);
    const auto bound = [&server, &address] {
        return ::bind(server.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
               0;
    };
    if (!bound()) {
        // A socket left by a program that ended without removing it: no one
        // answered on it (handOver failed), so it is taken over.
        if (errno != EADDRINUSE || ::unlink(path.constData()) != 0 || !bound())
            return false;
    }
    // The user's alone, before anyone can connect: a socket not yet
    // listening refuses every launch.
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 ||
        ::listen(server.get(), SOMAXCONN) != 0) {
        ::unlink(path.constData());
        return false;
    }
    m_server = server.release();
    auto *notifier = new QSocketNotifier(m_server, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    for (;;) {
        const int fd = ::accept4(m_server, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            return; // none left
        m_pending[fd];
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, fd, notifier] { receive(fd, notifier); });
    }
}

void SingleInstance::receive(int fd, QSocketNotifier *notifier)
{
    QByteArray &pending = m_pending.at(fd);
    const auto done = [this, fd, notifier] {
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
        m_pending.erase(fd);
    };
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The launch went away before its request was complete.
        done();
        return;
    }
    // Complete at the empty line: the files, one a line.
    if (!pending.endsWith("\n\n") && pending != "\n")
        return;
    QStringList files;
    for (const QByteArray &line : pending.split('\n')) {
        if (!line.isEmpty())
            files << QString::fromUtf8(line);
    }
    (void)::send(fd, &kAcknowledge, 1, MSG_NOSIGNAL);
    done();
    emit activated(files);
}

} // namespace tolvenar::ui
