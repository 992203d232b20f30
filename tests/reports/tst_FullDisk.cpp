// SPDX-License-Identifier: GPL-3.0-or-later
// Exports on a disk that fills up: the file is complete, or there is an
// error and the folder is as it was. Two real limits: a child process under
// RLIMIT_FSIZE (writes past the limit fail with EFBIG; no root needed) and,
// when running as root, a tmpfs of a few pages (ENOSPC).

#include "ReportFixture.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/RegionalSettings.h"
#include "reports/WholeFile.h"
#include "tests/support/Files.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tolvenar;

namespace {

using test::readFile;

std::unique_ptr<reports::TQuickReportImage> makeReport()
{
    reports::SetDateSeparator(QLatin1Char(' '));
    auto fields = std::make_shared<test::FieldTexts>(
        test::fieldTexts(QStringLiteral("Féminin"), 75, 420, 380));
    return std::make_unique<reports::TQuickReportImage>(test::sourceOf(fields));
}

// The export as ExportToFilter runs it, render then write, keeping what the
// renderer produced (a PDF's bytes differ from one rendering to the next:
// font order, creation time). Returns the error text or an empty string.
QString exportTo(int type, const QString &path, QByteArray &bytes)
{
    const auto report = makeReport();
    bytes = reports::createExportFilter(type, path)->render(report->generate());
    try {
        reports::WriteWholeFile(path, bytes);
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

qint64 renderedSize(int type)
{
    const auto report = makeReport();
    return reports::createExportFilter(type, QString())->render(report->generate()).size();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

const QByteArray kEarlier = "earlier contents";

// The child: tolvenar's export under a file size limit, SIGXFSZ ignored so
// the write fails instead of killing the process.
int childMain(int argc, char *argv[])
{
    if (argc != 5)
        return 64;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = std::strtoull(argv[4], nullptr, 10);
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 65;
    int childArgc = 1;
    QApplication app(childArgc, argv);
    test::finishGuiSetup();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QByteArray bytes;
    const QString error = exportTo(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), bytes);
    // The error text, a NUL, then what the renderer produced (the file size
    // limit leaves no other file to put it in).
    std::fputs(error.toUtf8().constData(), stdout);
    std::fputc('\0', stdout);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    return error.isEmpty() ? 0 : 3;
}

void addCases(bool withLittle)
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("space"); // none, little, enough
    for (int type = 1; type <= reports::kExportTypeCount; ++type) {
        for (bool overwrite : {false, true}) {
            for (const char *space : {"none", "little", "enough"}) {
                if (!withLittle && QByteArray(space) == "little")
                    continue;
                QTest::addRow("%s %s, %s", qPrintable(reports::exportSuffix(type)),
                              overwrite ? "overwrite" : "new", space)
                    << type << overwrite << QString::fromLatin1(space);
            }
        }
    }
}

// The one outcome allowed either way.
void expectOutcome(const QByteArray &bytes, const QString &folder, const QString &path,
                   bool overwrite, bool fits, const QString &error, const QString &reason)
{
    const QString name = QFileInfo(path).fileName();
    if (fits) {
        QCOMPARE(error, QString());
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(entries(folder), QStringList{name});
    } else {
        QCOMPARE(error, QStringLiteral("Impossible d'écrire le fichier ") + path +
                            QStringLiteral(" : ") + reason);
        if (overwrite) {
            QCOMPARE(readFile(path), kEarlier);
            QCOMPARE(entries(folder), QStringList{name});
        } else {
            QCOMPARE(entries(folder), QStringList());
        }
    }
}

} // namespace

class FullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void fileSizeLimit_data() { addCases(true); }

    // No room at all, room for half the file, room for exactly the file.
    void fileSizeLimit()
    {
        QFETCH(int, type);
        QFETCH(bool, overwrite);
        QFETCH(QString, space);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapport.") + reports::exportSuffix(type));
        if (overwrite) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(kEarlier) == kEarlier.size());
            // Permissions no umask would give: the new file must keep them.
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther));
        }
        const qint64 size = renderedSize(type);
        const qint64 limit = space == QLatin1String("none")     ? 0
                             : space == QLatin1String("little") ? size / 2
                                                                : size;
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), QString::number(type), path, QString::number(limit)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype nul = out.indexOf('\0');
        QVERIFY(nul >= 0);
        const QString error = QString::fromUtf8(out.left(nul));
        const QByteArray bytes = out.mid(nul + 1);
        QCOMPARE(child.exitCode(), error.isEmpty() ? 0 : 3);
        QCOMPARE(bytes.size(), size);
        expectOutcome(bytes, dir.path(), path, overwrite, limit >= size, error,
                      QStringLiteral("fichier trop gros pour ce système"));
        constexpr auto kShared = QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (overwrite)
            QCOMPARE(QFileInfo(path).permissions() & kShared, QFileDevice::Permissions(kShared));
    }

    void smallFileSystem_data() { addCases(true); }

    // A tmpfs with no page free, one page (4 KiB) free, or plenty.
    void smallFileSystem()
    {
        QFETCH(int, type);
        QFETCH(bool, overwrite);
        QFETCH(QString, space);
        if (geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        QTemporaryDir mountPoint;
        const QByteArray where = QFile::encodeName(mountPoint.path());
        const bool enough = space == QLatin1String("enough");
        const QByteArray options = enough ? "size=1m" : "size=64k";
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: ") +
                             QString::fromLocal8Bit(std::strerror(errno))));
        const auto unmount = qScopeGuard([&] { ::umount(where.constData()); });

        const QString folder = mountPoint.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/rapport.") + reports::exportSuffix(type);
        if (overwrite) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(kEarlier) == kEarlier.size());
        }
        qint64 freeBytes = 1 << 20;
        if (!enough) {
            // Fill the disk, then give back what the case leaves free.
            const QString fillerPath = mountPoint.filePath(QStringLiteral("filler"));
            QFile filler(fillerPath);
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray page(4096, 'x');
            while (filler.write(page) == page.size()) {
            }
            filler.close();
            freeBytes = space == QLatin1String("little") ? 4096 : 0;
            QVERIFY(QFile::resize(fillerPath, QFileInfo(fillerPath).size() - freeBytes));
        }
        QByteArray bytes;
        const QString error = exportTo(type, path, bytes);
        const bool fits = bytes.size() <= freeBytes;
        expectOutcome(bytes, folder, path, overwrite, fits, error,
                      QStringLiteral("plus de place sur le disque"));
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

int main(int argc, char *argv[])
{
    ::tolvenar::test::prepareGuiEnvironment();
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    ::tolvenar::test::finishGuiSetup();
    FullDisk tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_FullDisk.moc"
