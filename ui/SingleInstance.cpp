// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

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

bool SingleInstance::handOver(const QStringList &files) const
{
    if (!applies())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    QByteArray request;
    for (const QString &file : files)
        request += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    request += '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(kReplyMs))
        return false;
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(kReplyMs))
            return false;
    }
    char reply = 0;
    return socket.getChar(&reply) && reply == kAcknowledge;
}

bool SingleInstance::listen()
{
    if (!applies())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a program that ended without removing it: no one
        // answered on it (handOver failed), so it is taken over.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::receive()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, pending] {
            *pending += socket->readAll();
            // Complete at the empty line: the files, one a line.
            if (!pending->endsWith("\n\n") && *pending != "\n")
                return;
            QStringList files;
            for (const QByteArray &line : pending->split('\n')) {
                if (!line.isEmpty())
                    files << QString::fromUtf8(line);
            }
            pending->clear();
            socket->putChar(kAcknowledge);
            socket->flush();
            emit activated(files);
        });
    }
}

} // namespace tolvenar::ui
