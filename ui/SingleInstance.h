// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

class QSocketNotifier;

namespace tolvenar::ui {

// One calculator per user and display: a second launch hands its files to
// the running program, which raises its window, and ends. They meet on a
// local socket in the user's runtime folder (XDG_RUNTIME_DIR, private to the
// user), named after the window system and display, so that sessions on
// other displays, and the tests' private X servers, each keep their own.
// Off-screen runs (tests, --exporter) are never single. A plain Unix socket
// rather than Qt Network: that library and the Kerberos ones it needs would
// take a tenth of the start-up to load.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(SingleInstance)
public:
    // Call once the application object exists: the name needs its platform.
    explicit SingleInstance(QObject *parent = nullptr);
    // On the socket at `path`, whatever the platform.
    SingleInstance(const QString &path, QObject *parent);
    ~SingleInstance() override;

    // Whether this run shares its display with others (not off-screen).
    bool applies() const { return !m_name.isEmpty(); }
    // The socket's full path.
    QString serverName() const { return m_name; }

    // Hands `files` (made absolute) to a running instance; true once it
    // confirmed, and this run should end.
    bool handOver(const QStringList &files) const;
    // Becomes the running instance; false when the socket cannot be made,
    // and the run goes on alone.
    bool listen();

signals:
    // Another launch asked for the window, with its files (maybe none).
    void activated(const QStringList &files);

private:
    void accept();
    void receive(int fd, QSocketNotifier *notifier);

    QString m_name;
    int m_server = -1;
    // What each launch connected has sent so far, by its socket.
    std::map<int, QByteArray> m_pending;
};

} // namespace tolvenar::ui
