// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
            ::unlinkat(m_folder, m_name.constData(), 0);
    }

    // A fresh file in `folder` under a short name of its own, so that a
    // target name at the length limit still leaves room for it.
    int create(int folder, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name =
                ".tolvenar-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                ".tmp";
            m_fd = ::openat(folder, name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (m_fd >= 0) {
                m_folder = folder;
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
    int m_folder = -1;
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

namespace {

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw RefusedTarget(
        QStringLiteral("Impossible de créer le fichier %1 : %2").arg(path, reason).toStdString());
}

// What a file of mode `mode` is, for a refusal; empty for a regular file.
QString KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("un dossier");
    if (S_ISFIFO(mode))
        return QStringLiteral("un tube nommé (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un périphérique");
    if (S_ISSOCK(mode))
        return QStringLiteral("une socket");
    if (S_ISLNK(mode))
        return QStringLiteral("un lien symbolique");
    return QStringLiteral("un fichier spécial");
}

QString UserName(uid_t uid)
{
    std::array<char, 1024> buffer{};
    struct passwd entry
    {
    };
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString GroupName(gid_t gid)
{
    std::array<char, 1024> buffer{};
    struct group entry
    {
    };
    struct group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

// Gives the temporary file the owner and group of the file it replaces, as
// far as the system allows (a user may give a file to a group of theirs, not
// to another user); says what could not be kept.
QString KeepOwner(int fd, const QString &path, const struct stat &old)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0)
        return {};
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return {};
    // What could not be kept shows in the second look below.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fstat(fd, &now) != 0)
        return {};
    const bool owner = now.st_uid != old.st_uid;
    const bool group = now.st_gid != old.st_gid;
    if (owner && group)
        return QStringLiteral("le fichier %1 a été remplacé, mais son propriétaire (%2) et son "
                              "groupe (%3) n'ont pas pu être gardés : il appartient maintenant à "
                              "%4, groupe %5")
            .arg(path, UserName(old.st_uid), GroupName(old.st_gid), UserName(now.st_uid),
                 GroupName(now.st_gid));
    if (owner)
        return QStringLiteral("le fichier %1 a été remplacé, mais son propriétaire (%2) n'a pas pu "
                              "être gardé : il appartient maintenant à %3")
            .arg(path, UserName(old.st_uid), UserName(now.st_uid));
    if (group)
        return QStringLiteral("le fichier %1 a été remplacé, mais son groupe (%2) n'a pas pu être "
                              "gardé : il est maintenant du groupe %3")
            .arg(path, GroupName(old.st_gid), GroupName(now.st_gid));
    return {};
}

// An open folder, closed with the object.
class Folder
{
public:
    explicit Folder(int fd) : m_fd(fd) {}
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Writes `name` in the folder `dir`; `path` names it in messages.
QString WriteAt(int dir, const QByteArray &name, const QString &path, const QByteArray &bytes,
                const WriteRules &rules)
{
    struct stat old
    {
    };
    bool replacing = false;
    if (::fstatat(dir, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode))
            refuse(path, SystemReason(EISDIR));
        if (S_ISLNK(old.st_mode))
            refuse(path, QStringLiteral("c'est un lien symbolique, et un lot n'écrit jamais à "
                                        "travers un lien"));
        if (!S_ISREG(old.st_mode))
            refuse(path,
                   QStringLiteral("c'est %1, pas un fichier ordinaire").arg(KindOf(old.st_mode)));
        if (rules.keepsFile && old.st_dev == rules.keptDevice && old.st_ino == rules.keptInode)
            refuse(path, QStringLiteral("c'est le fichier d'entrée du lot"));
        replacing = true;
    } else if (errno != ENOENT) {
        fail(kCannotCreate, path, errno);
    }

    // The rename would refuse it only after the whole file was written.
    const long nameMax = ::fpathconf(dir, _PC_NAME_MAX);
    if (nameMax > 0 && name.size() > nameMax)
        fail(kCannotCreate, path, ENAMETOOLONG);

    TemporaryFile file;
    // A replaced file's content is not shown to others before it has its
    // owner, group and mode back; a new one gets 0666 less the umask.
    if (const int error = file.create(dir, replacing ? 0600 : 0666))
        fail(kCannotCreate, path, error);
    QString note;
    if (replacing) {
        note = KeepOwner(file.fd(), path, old);
        // After the owner: giving a file away clears its set-id bits.
        ::fchmod(file.fd(), old.st_mode & 07777);
    }
    if (const int error = writeAll(file.fd(), bytes))
        fail(kCannotWrite, path, error);
    // A full disk may only show here, on file systems that allocate late.
    if (::fsync(file.fd()) != 0 && errno != EINVAL)
        fail(kCannotWrite, path, errno);
    struct stat written
    {
    };
    if (::fstat(file.fd(), &written) != 0)
        fail(kCannotWrite, path, errno);
    if (written.st_size != bytes.size())
        fail(kCannotWrite, path, EIO);
    if (const int error = file.close())
        fail(kCannotWrite, path, error);

    if (replacing) {
        // Whatever took the file's place meanwhile is not replaced blindly.
        struct stat now
        {
        };
        if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino)
            refuse(path, QStringLiteral("le fichier a changé pendant l'écriture"));
        if (::renameat(dir, file.name().constData(), dir, name.constData()) != 0)
            fail(kCannotCreate, path, errno);
    } else if (::renameat2(dir, file.name().constData(), dir, name.constData(), RENAME_NOREPLACE) !=
               0) {
        if (errno == EEXIST)
            refuse(path, QStringLiteral("un fichier de ce nom est apparu pendant l'écriture"));
        if (errno != EINVAL && errno != ENOSYS)
            fail(kCannotCreate, path, errno);
        // A file system that cannot refuse to replace: check, then rename.
        struct stat now
        {
        };
        if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0)
            refuse(path, QStringLiteral("un fichier de ce nom est apparu pendant l'écriture"));
        if (::renameat(dir, file.name().constData(), dir, name.constData()) != 0)
            fail(kCannotCreate, path, errno);
    }
    file.renamed();
    // Make the new name itself durable; a failure here loses nothing.
    ::fsync(dir);
    return note;
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

QString WriteWholeFile(const QString &path, const QByteArray &bytes, const WriteRules &rules)
{
    QByteArray target = QFile::encodeName(path);
    QByteArray name = NameOf(target);
    if (name.isEmpty() || name == "." || name == "..")
        fail(kCannotCreate, path, EISDIR);
    if (rules.folder >= 0)
        return WriteAt(rules.folder, name, path, bytes, rules);

    struct stat link
    {
    };
    if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode) && rules.throughLinks) {
        // Written through, to the regular file the link leads to.
        struct stat to
        {
        };
        if (::stat(target.constData(), &to) != 0) {
            if (errno == ENOENT)
                refuse(path,
                       QStringLiteral("c'est un lien symbolique qui ne mène à aucun fichier"));
            fail(kCannotCreate, path, errno);
        }
        if (!S_ISREG(to.st_mode))
            refuse(path, QStringLiteral("c'est un lien vers %1, pas vers un fichier ordinaire")
                             .arg(KindOf(to.st_mode)));
        char *real = ::realpath(target.constData(), nullptr);
        if (real == nullptr)
            fail(kCannotCreate, path, errno);
        target = real;
        std::free(real);
        name = NameOf(target);
    }
    const Folder folder(::open(FolderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd() < 0)
        fail(kCannotCreate, path, errno);
    WriteRules inFolder = rules;
    // The link, if any, is resolved: what stands there now is not followed.
    inFolder.throughLinks = false;
    return WriteAt(folder.fd(), name, path, bytes, inFolder);
}

} // namespace tolvenar::reports
