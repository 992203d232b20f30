// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenar::reports {

namespace {

[[noreturn]] void fail(const char *what, const QString &path, int error)
{
    throw std::runtime_error(QString::fromUtf8(what).arg(path, SystemReason(error)).toStdString());
}

constexpr const char *kCannotCreate = "Impossible de créer le fichier %1 : %2";
constexpr const char *kCannotWrite = "Impossible d'écrire le fichier %1 : %2";

// Closes the temporary file and removes it unless it has been renamed.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    // A fresh file in `folder` under a short name of its own, so that a
    // target name at the length limit still leaves room for it.
    int create(const QByteArray &folder, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name =
                folder + "/.tolvenar-" +
                QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd >= 0) {
                m_name = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }

    // Returns 0 or the errno of the failed close.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    void renamed() { m_name.clear(); }

private:
    int m_fd = -1;
    QByteArray m_name;
};

// Returns 0 or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        at += n;
        left -= n;
    }
    return 0;
}

} // namespace

QString SystemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("plus de place sur le disque");
    case EDQUOT:
        return QStringLiteral("quota de disque dépassé");
    case EFBIG:
        return QStringLiteral("fichier trop gros pour ce système");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission refusée");
    case EROFS:
        return QStringLiteral("système de fichiers en lecture seule");
    case ENOENT:
        return QStringLiteral("dossier introuvable");
    case ENOTDIR:
        return QStringLiteral("un élément du chemin n'est pas un dossier");
    case ENAMETOOLONG:
        return QStringLiteral("nom de fichier trop long");
    case EISDIR:
        return QStringLiteral("un dossier porte ce nom");
    case ELOOP:
        return QStringLiteral("trop de liens symboliques");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("fichier occupé");
    case EINVAL:
        return QStringLiteral("nom de fichier non valable");
    default:
        return QStringLiteral("erreur système %1").arg(error);
    }
}

void WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QByteArray target = QFile::encodeName(path);
    mode_t mode = 0666; // less the user's umask, as for any new file
    bool replacing = false;
    struct stat st;
    if (::lstat(target.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Replace what the link points to, keeping the link.
            if (char *real = ::realpath(target.constData(), nullptr)) {
                target = real;
                std::free(real);
                if (::stat(target.constData(), &st) != 0)
                    fail(kCannotCreate, path, errno);
            }
        }
        if (S_ISDIR(st.st_mode))
            fail(kCannotCreate, path, EISDIR);
        mode = st.st_mode & 07777;
        replacing = true;
    } else if (errno != ENOENT) {
        fail(kCannotCreate, path, errno);
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.left(slash);
    // The rename would refuse it only after the whole file was written.
    const long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax > 0 && target.size() - slash - 1 > nameMax)
        fail(kCannotCreate, path, ENAMETOOLONG);

    TemporaryFile file;
    if (const int error = file.create(folder, mode))
        fail(kCannotCreate, path, error);
    // The file replaced keeps its permissions, whatever the umask.
    if (replacing)
        ::fchmod(file.fd(), mode);
    if (const int error = writeAll(file.fd(), bytes))
        fail(kCannotWrite, path, error);
    // A full disk may only show here, on file systems that allocate late.
    if (::fsync(file.fd()) != 0 && errno != EINVAL)
        fail(kCannotWrite, path, errno);
    struct stat written;
    if (::fstat(file.fd(), &written) != 0)
        fail(kCannotWrite, path, errno);
    if (written.st_size != bytes.size())
        fail(kCannotWrite, path, EIO);
    if (const int error = file.close())
        fail(kCannotWrite, path, error);
    if (::rename(file.name().constData(), target.constData()) != 0)
        fail(kCannotCreate, path, errno);
    file.renamed();
    // Make the new name itself durable; a failure here loses nothing.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace tolvenar::reports
