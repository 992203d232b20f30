// SPDX-License-Identifier: GPL-3.0-or-later
// What `tolvenar --exporter` writes over, single and batch: only a new file
// or a regular file, never a link planted in a batch's folder, a FIFO, a
// device, a socket, a folder or the batch's own input; a replaced file keeps
// its mode, owner and group where the system allows, and says when not.

#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tolvenar::test::readFile;

struct Run
{
    int exitCode = -1;
    QString err;
};

Run run(const QStringList &command)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(e);
    p.start(command.first(), command.mid(1));
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The program as another user can start it: the build tree may be out of
// that user's reach (a checkout in a private folder), so a copy with its
// private libraries beside it, in a folder anyone can read.
QStringList programForOthers()
{
    static QTemporaryDir dir(QStringLiteral("/tmp/tolvenar-other-user.XXXXXX"));
    static const QStringList command = [] {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QFileInfo program(QStringLiteral(TOLVENAR_PROGRAM));
        const QDir libraries(program.absolutePath() + QStringLiteral("/../") +
                             QStringLiteral(TOLVENAR_PRIVATE_LIBDIR));
        const QString copy = dir.filePath(program.fileName());
        QFile::copy(program.absoluteFilePath(), copy);
        for (const QString &name :
             libraries.entryList({QStringLiteral("libtolvenar*.so*")}, QDir::Files))
            QFile::copy(libraries.filePath(name), dir.filePath(name));
        return QStringList{QStringLiteral("env"), QStringLiteral("LD_LIBRARY_PATH=") + dir.path(),
                           copy};
    }();
    return command;
}

Run exporter(const QStringList &args, const QStringList &as = {})
{
    const QStringList program =
        as.isEmpty() ? QStringList{QStringLiteral(TOLVENAR_PROGRAM)} : programForOthers();
    return run(as + program + QStringList{QStringLiteral("--exporter")} + args);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Makes at `path` a target of the given kind, in a private folder; returns
// false when it cannot (a device needs root).
bool make(const QString &kind, const QString &path, const QString &folder)
{
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(p.constData(), 0644) == 0;
    if (kind == QLatin1String("device")) // the one /dev/full is, but our own node
        return ::geteuid() == 0 && ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (kind == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || std::size_t(p.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, p.constData(), std::size_t(p.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(folder + QStringLiteral("/nowhere"), path);
    if (kind == QLatin1String("link to a fifo"))
        return ::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0644) ==
                   0 &&
               QFile::link(folder + QStringLiteral("/pipe"), path);
    if (kind == QLatin1String("link to a file")) {
        // Another's file, out of the folder: what a planted link aims at.
        const QString victim = folder + QStringLiteral("/../secret.conf");
        return writeFile(victim, "secret") &&
               QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner) &&
               QFile::link(victim, path);
    }
    return false;
}

const char *const kReasons[][2] = {
    {"fifo", "c'est un tube nommé (FIFO), pas un fichier ordinaire"},
    {"device", "c'est un périphérique, pas un fichier ordinaire"},
    {"socket", "c'est une socket, pas un fichier ordinaire"},
    {"folder", "un dossier porte ce nom"},
    {"dangling link", "c'est un lien symbolique qui ne mène à aucun fichier"},
    {"link to a fifo", "c'est un lien vers un tube nommé (FIFO), pas vers un fichier ordinaire"},
};

} // namespace

class ExportTargets : public QObject
{
    Q_OBJECT

private slots:
    // A single export refuses what is not a regular file, and leaves it so.
    void singleRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        for (const auto &row : kReasons)
            QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }

    void singleRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkdir(folder));
        const QString target = folder + QStringLiteral("/r.pdf");
        if (!make(kind, target, folder))
            QSKIP("a device node needs root");
        const struct stat before = statOf(target);
        const Run r =
            exporter({QStringLiteral("pdf"), target, QStringLiteral("F"), QStringLiteral("75"),
                      QStringLiteral("420"), QStringLiteral("380")});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("tolvenar : Impossible de créer le fichier ") + target +
                            QStringLiteral(" : ") + reason + QLatin1Char('\n'));
        const struct stat after = statOf(target);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(QDir(folder)
                     .entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot | QDir::System |
                                QDir::Dirs)
                     .filter(QStringLiteral(".tolvenar")),
                 QStringList());
    }

    // A single export through a link to a regular file writes that file, as
    // an editor does, keeping its mode; a new file gets 0666 less the umask.
    void singleWritesThroughALinkAndHonoursTheUmask()
    {
        QTemporaryDir top;
        const QString real = top.filePath(QStringLiteral("real.csv"));
        const QString link = top.filePath(QStringLiteral("link.csv"));
        QVERIFY(writeFile(real, "old"));
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0604) == 0);
        QVERIFY(QFile::link(real, link));
        const QStringList values{QStringLiteral("F"), QStringLiteral("75"), QStringLiteral("420"),
                                 QStringLiteral("380")};
        Run r = exporter(QStringList{QStringLiteral("csv"), link} + values);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(readFile(real).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(statOf(real).st_mode & 07777, mode_t(0604));

        const QString fresh = top.filePath(QStringLiteral("new.csv"));
        r = run(QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("umask 027 && exec \"$0\" \"$@\""),
                            QStringLiteral(TOLVENAR_PROGRAM), QStringLiteral("--exporter"),
                            QStringLiteral("csv"), fresh} +
                values);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(statOf(fresh).st_mode & 07777, mode_t(0640));

        // Standard output, here a pipe, named through /proc: not a file either.
        r = exporter(QStringList{QStringLiteral("csv"), QStringLiteral("/proc/self/fd/1")} +
                     values);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err,
                 QStringLiteral("tolvenar : Impossible de créer le fichier /proc/self/fd/1 : "
                                "c'est un lien vers un tube nommé (FIFO), pas vers un "
                                "fichier ordinaire\n"));
    }

    // A batch refuses each of these on its row (status 1) and writes the
    // other rows; a link planted in its folder is never followed; its own
    // input is never replaced.
    void batchRefusesOnTheRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString link =
            QStringLiteral("c'est un lien symbolique, et un lot n'écrit jamais à travers un lien");
        for (const auto &row : kReasons) {
            const QString kind = QString::fromUtf8(row[0]);
            QTest::newRow(row[0]) << kind
                                  << (kind.contains(QLatin1String("link"))
                                          ? link
                                          : QString::fromUtf8(row[1]));
        }
        QTest::newRow("planted link to a file") << "link to a file" << link;
        QTest::newRow("the input itself") << "input"
                                          << "c'est le fichier d'entrée du lot";
    }

    void batchRefusesOnTheRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkdir(folder));
        const QString input = folder + QStringLiteral("/patients.csv");
        const QByteArray rows = "patient,sexe,frequence,qt_max,qt_min\n"
                                "patients,F,75,420,380\nautre,M,60,400,445\n";
        QVERIFY(writeFile(input, rows));
        const QString target = folder + QStringLiteral("/patients.csv");
        if (kind != QLatin1String("input")) {
            QVERIFY(QFile::remove(input));
            if (!make(kind, target, folder))
                QSKIP("a device node needs root");
        }
        const QString given =
            kind == QLatin1String("input") ? input : top.filePath(QStringLiteral("patients.csv"));
        if (kind != QLatin1String("input"))
            QVERIFY(writeFile(given, rows));
        const struct stat before = statOf(target);

        const Run r = exporter({QStringLiteral("csv"), folder, QStringLiteral("--csv"), given});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("tolvenar : ligne 2 : Impossible de créer le fichier ") +
                            target + QStringLiteral(" : ") + reason + QLatin1Char('\n'));
        const struct stat after = statOf(target);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        if (kind == QLatin1String("input"))
            QCOMPARE(readFile(input), rows);
        if (kind == QLatin1String("link to a file"))
            QCOMPARE(readFile(top.filePath(QStringLiteral("secret.conf"))), QByteArray("secret"));
        QVERIFY(readFile(folder + QStringLiteral("/autre.csv")).startsWith("\xEF\xBB\xBF"));
    }

    // A spreadsheet's Windows-1252 file: read so, said once; names that only
    // case tells apart do not replace each other; Windows' device names and
    // forbidden characters are made safe.
    void batchNamesFromWindows1252()
    {
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkdir(folder));
        const QString input = top.filePath(QStringLiteral("w.csv"));
        QVERIFY(writeFile(input, "patient,sexe,frequence,qt_max,qt_min\n"
                                 "H\xe9l\xe8ne,F\xe9minin,60,400,400\n"
                                 "H\xe8l\xe9ne,F,61,400,400\n"
                                 "h\xc9l\xc8ne,F,62,400,400\n"
                                 "CON,M,63,400,400\nlpt1.old,M,64,400,400\n"
                                 "a<b>:c|d?e*\"f,M,65,400,400\n"));
        const Run r = exporter({QStringLiteral("txt"), folder, QStringLiteral("--csv"), input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("tolvenar : '") + input +
                            QStringLiteral("' n'est pas en UTF-8 : lu comme du Windows-1252\n"
                                           "tolvenar : ligne 4 : nom « hÉlÈne.txt » déjà pris "
                                           "par la ligne 2 (« Hélène.txt », à la casse près) : "
                                           "rapport écrit dans hÉlÈne-ligne-4.txt\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"CON_.txt", "Hèléne.txt", "Hélène.txt", "a_b__c_d_e__f.txt",
                              "hÉlÈne-ligne-4.txt", "lpt1_.old.txt"}));
        // The second row's own report, not the first one's under its name.
        QVERIFY(readFile(folder + QStringLiteral("/Hèléne.txt")).contains("61 bats/min"));
    }

    // A colleague's report in a shared group folder: as root the owner and the
    // group stay; as another member of the group the group stays, the owner
    // cannot, and the program says so. Users by number, no account needed.
    void ownerAndGroupKept()
    {
        if (::geteuid() != 0)
            QSKIP("giving files to other users needs root");
        constexpr uid_t colleague = 61001, me = 61002;
        constexpr gid_t shared = 61000;
        QTemporaryDir top;
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0777) == 0);
        const QString report = top.filePath(QStringLiteral("r.pdf"));
        QVERIFY(writeFile(report, "old"));
        const QByteArray path = QFile::encodeName(report);
        QVERIFY(::chown(path.constData(), colleague, shared) == 0);
        QVERIFY(::chmod(path.constData(), 0664) == 0);
        const QStringList values{QStringLiteral("F"), QStringLiteral("75"), QStringLiteral("420"),
                                 QStringLiteral("380")};

        Run r = exporter(QStringList{QStringLiteral("pdf"), report} + values);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        struct stat st = statOf(report);
        QCOMPARE(st.st_uid, colleague);
        QCOMPARE(st.st_gid, shared);
        QCOMPARE(st.st_mode & 07777, mode_t(0664));

        r = exporter(QStringList{QStringLiteral("pdf"), report} + values,
                     {QStringLiteral("setpriv"), QStringLiteral("--reuid=61002"),
                      QStringLiteral("--regid=61002"), QStringLiteral("--groups=61000"),
                      QStringLiteral("--")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QStringLiteral("tolvenar : attention : le fichier ") + report +
                            QStringLiteral(" a été remplacé, mais son propriétaire (61001) n'a "
                                           "pas pu être gardé : il appartient maintenant à "
                                           "61002\n"));
        st = statOf(report);
        QCOMPARE(st.st_uid, me);
        QCOMPARE(st.st_gid, shared);
        QCOMPARE(st.st_mode & 07777, mode_t(0664));
        QVERIFY(readFile(report).startsWith("%PDF"));
    }
};

QTEST_GUILESS_MAIN(ExportTargets)
#include "tst_ExportTargets.moc"
