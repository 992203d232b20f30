// SPDX-License-Identifier: GPL-3.0-or-later
// `tolvenar --exporter`: the program itself, run as a script would run it.

#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/RegionalSettings.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/Files.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

using namespace tolvenar;

namespace {

using test::readFile;

// Runs the program in a child process and holds the files, messages and exit status it leaves
// against references. Files are compared with reports that iconExport builds inside the test
// process, messages about values with those tolvenar-calc gives for the same input. run starts its
// children under C.UTF-8, and initTestCase sets matching settings here, without which the two
// sides could differ. Status 1 stands for refused values, arguments or rows, 2 for files and
// folders that cannot be used or for an unknown option outside --exporter. The tests share one
// temporary folder, so new file names must not clash.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Sets LC_ALL last, so that an environment given by the caller cannot change the locale. A program
// that does not start, outlasts a minute or crashes gives -1, which no test expects.
Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(e);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

Run exporter(const QStringList &args)
{
    return run(QStringLiteral(TOLVENAR_PROGRAM), QStringList{QStringLiteral("--exporter")} + args);
}

// For text that a child process reads next: f closes at the end of the function, which flushes it.
// A failed check returns from this helper only, and the calling test goes on with its failure
// recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sorted by name for comparison with a fixed list. Hidden files and subfolders are listed too, so
// that a temporary file left behind by the program makes a test fail.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// The last argument, a dash, makes pdftotext write to standard output. If the tool is absent the
// result is an empty text, not an error.
QString pdfText(const QString &path)
{
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .out);
}

} // namespace

class ReportCommand : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // What the export icon writes, by default for the woman at 75/min, 420
    // and 380 ms.
    QByteArray iconExport(int type, bool predicted, const QString &name,
                          const QString &sex = QStringLiteral("Féminin"), int rate = 75,
                          int maximal = 420, int minimal = 380)
    {
        auto fields =
            std::make_shared<test::FieldTexts>(test::fieldTexts(sex, rate, maximal, minimal));
        std::unique_ptr<reports::QuickRep> report;
        if (predicted)
            report = std::make_unique<reports::TQuickReportImageBis>(test::sourceOf(fields));
        else
            report = std::make_unique<reports::TQuickReportImage>(test::sourceOf(fields));
        // The report is read back from disk and left there: everyType opens icon.pdf again by its
        // path, and a later call with the same name uses the same file.
        const QString path = m_dir.filePath(name);
        reports::ExportToFilter(*report, *reports::createExportFilter(type, path));
        return readFile(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program runs under LC_ALL=C.UTF-8: its regional settings are C's.
        QLocale::setDefault(QLocale::c());
        // Must be set before the first iconExport, whose reports are built in this process and not
        // by the program.
        reports::SetDateSeparator(QLatin1Char(' '));
    }

    // Every type, both pages: the file the export icon would write, and
    // not a word on the terminal.
    void everyType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("predicted");
        // Types are numbered from 1, and the two pages give two rows per type; a type added to the
        // count is tested with no change here.
        for (int type = 1; type <= reports::kExportTypeCount; ++type) {
            for (bool predicted : {false, true})
                QTest::addRow("%s %s", qPrintable(reports::exportSuffix(type)),
                              predicted ? "theorique" : "corrige")
                    << type << predicted;
        }
    }

    void everyType()
    {
        QFETCH(int, type);
        QFETCH(bool, predicted);
        const QString suffix = reports::exportSuffix(type);
        const QString path = m_dir.filePath(QStringLiteral("cli.") + suffix);
        // The type is given in capitals while the path keeps the small-letter suffix, so CSV has
        // to be accepted for cli.csv. The values are iconExport's defaults, with f for Féminin.
        QStringList args{suffix.toUpper(),      path,
                         QStringLiteral("f"),   QStringLiteral("75"),
                         QStringLiteral("420"), QStringLiteral("380")};
        // The corrected page is asked for by leaving --page out, which also checks the default.
        if (predicted)
            args << QStringLiteral("--page") << QStringLiteral("theorique");
        const Run r = exporter(args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray());
        // Needed for PDF too, where the bytes are not compared: this call writes the icon.pdf that
        // the branch below reads.
        const QByteArray expected = iconExport(type, predicted, QStringLiteral("icon.") + suffix);
        if (type == int(reports::ExportType::Pdf)) {
            // Two PDF renderings differ in their creation time: compare the pages' text.
            QCOMPARE(pdfText(path), pdfText(m_dir.filePath(QStringLiteral("icon.pdf"))));
            // Without this, two empty texts from a failing pdftotext would count as equal. It also
            // proves that --page chose the right page.
            QVERIFY(pdfText(path).contains(predicted ? QStringLiteral("QT théorique")
                                                     : QStringLiteral("QT corrigé")));
        } else {
            QCOMPARE(readFile(path), expected);
        }
    }

    // The same checks and the same words as tolvenar-calc for the values.
    void badValues_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("sex") << QStringList{"X", "75", "420", "380"};
        // Two values out of range at once, 9 below the lowest rate of 10 and 1005 above the
        // highest QT of 1000, so the wording for more than one bad value is compared as well.
        QTest::newRow("range") << QStringList{"M", "9", "1005", "380"};
        QTest::newRow("not a number") << QStringList{"M", "75", "4x0", "3.8"};
        QTest::newRow("empty") << QStringList{"F", "", "420", "380"};
    }

    void badValues()
    {
        QFETCH(QStringList, values);
        const Run calc = run(QStringLiteral(TOLVENAR_CALC_PROGRAM), values);
        // Proves that tolvenar-calc did refuse the values; two empty messages would match in the
        // comparison below.
        QVERIFY(calc.err.startsWith(QStringLiteral("tolvenar-calc : ")));
        const QString path = m_dir.filePath(QStringLiteral("bad.csv"));
        const Run r = exporter(QStringList{QStringLiteral("csv"), path} + values);
        QCOMPARE(r.exitCode, 1);
        // mid cuts a fixed length, 11 characters here and 16 for tolvenar-calc, whatever they
        // hold; hence the separate checks of both prefixes.
        QCOMPARE(r.err.mid(QStringLiteral("tolvenar : ").size()),
                 calc.err.mid(QStringLiteral("tolvenar-calc : ").size()));
        QVERIFY(r.err.startsWith(QStringLiteral("tolvenar : ")));
        QVERIFY(!QFile::exists(path));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        // Only the middle of the expected error: badArguments adds the program's name before it
        // and the help line after it.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown type")
            << QStringList{"docx", "r.docx", "M", "60", "400", "400"}
            << "type inconnu 'docx' : csv, doc, html, pdf, rtf, txt, xls ou xml";
        QTest::newRow("five values") << QStringList{"pdf", "r.pdf", "M", "60", "400"}
                                     << "il faut un type, un fichier et quatre valeurs : TYPE "
                                        "FICHIER SEXE FREQUENCE QT_MAX QT_MIN";
        QTest::newRow("page") << QStringList{"pdf", "r.pdf", "M", "60", "400", "400", "--page", "x"}
                              << "--page attend « corrige » ou « theorique », pas 'x'";
        QTest::newRow("unknown option")
            << QStringList{"pdf", "r.pdf", "M", "60", "400", "400", "--pages"}
            << "option inconnue '--pages'";
        QTest::newRow("values with --csv")
            << QStringList{"csv", "out", "--csv", "p.csv", "M", "60", "400", "400"}
            << "avec --csv, il faut un type et un dossier : TYPE DOSSIER --csv FICHIER";
        QTest::newRow("--csv without its file")
            << QStringList{"csv", "out", "--csv"} << "--csv attend un fichier";
        // A word that starts with dashes is not taken as the file of --csv.
        QTest::newRow("--csv followed by an option")
            << QStringList{"csv", "out", "--csv", "--page", "corrige"} << "--csv attend un fichier";
        QTest::newRow("--delimiteur without --csv")
            << QStringList{"pdf", "r.pdf", "M", "60", "400", "400", "--delimiteur", ";"}
            << "--delimiteur ne s'emploie qu'avec --csv";
        QTest::newRow("bad --delimiteur")
            << QStringList{"csv", "out", "--csv", "p.csv", "--delimiteur", "|"}
            << "--delimiteur attend « , », « ; » ou « tab », pas '|'";
        QTest::newRow("extension of another type")
            << QStringList{"csv", "r.pdf", "M", "60", "400", "400"}
            << "'r.pdf' porte l'extension d'un autre type que csv";
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = exporter(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("tolvenar : ") + message +
                            QStringLiteral("\nEssayez « tolvenar --help ».\n"));
        QCOMPARE(r.out, QByteArray());
    }

    // A target that cannot be written: status 2, the reason, no file.
    void unwritableTarget()
    {
        // The folder named missing must stay absent: csvBatchUnusable uses the same path and also
        // expects not to find it.
        const QString path = m_dir.filePath(QStringLiteral("missing/r.xml"));
        const Run r =
            exporter({QStringLiteral("xml"), path, QStringLiteral("M"), QStringLiteral("60"),
                      QStringLiteral("400"), QStringLiteral("400")});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("tolvenar : Impossible de créer le fichier ") + path +
                            QStringLiteral(" : dossier introuvable\n"));
    }

    // One report per row, named after the patient; the bad row and the name
    // given twice reported as tolvenar-calc reports rows, nothing overwritten.
    void csvBatchWithPatients()
    {
        const QString folder = m_dir.filePath(QStringLiteral("patients"));
        QVERIFY(QDir().mkpath(folder));
        const QString input = m_dir.filePath(QStringLiteral("patients.csv"));
        writeFile(input, "Patient,sexe,frequence,qt_max,qt_min\n"
                         "Dupont,F,75,420,380\n"
                         "Martin,X,64,420,380\n"
                         "../Lef\xc3\xa8vre,M,60,400,445\n"
                         "Dupont,m,61,401,402\n"
                         ",F,80,410,390\n");
        const Run calc =
            run(QStringLiteral(TOLVENAR_CALC_PROGRAM), {QStringLiteral("--csv"), input});
        QCOMPARE(calc.exitCode, 1);
        QCOMPARE(calc.err, QStringLiteral("tolvenar-calc : ligne 3 : sexe : 'X' inconnu (Masculin, "
                                          "Féminin, M, F ou H)\n"));
        // The same words, under the other program's name.
        const QString calcErr = QString(calc.err).replace(QStringLiteral("tolvenar-calc : "),
                                                          QStringLiteral("tolvenar : "));

        const Run r = exporter({QStringLiteral("csv"), folder, QStringLiteral("--csv"), input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, calcErr + QStringLiteral(
                                      "tolvenar : ligne 5 : nom « Dupont.csv » déjà pris par la "
                                      "ligne 2 : rapport écrit dans "
                                      "Dupont-ligne-5.csv\n"));
        QCOMPARE(filesIn(folder),
                 (QStringList{"Dupont-ligne-5.csv", "Dupont.csv", "_Lefèvre.csv", "ligne-6.csv"}));
        // The two reports that share a name are checked with their own values, 75, 420, 380 and
        // 61, 401, 402, which shows that the later one did not replace the first. The small m
        // counts as Masculin.
        const struct
        {
            const char *file;
            const char *sex;
            int rate, maximal, minimal;
        } rows[] = {{"Dupont.csv", "Féminin", 75, 420, 380},
                    {"Dupont-ligne-5.csv", "Masculin", 61, 401, 402},
                    {"_Lefèvre.csv", "Masculin", 60, 400, 445},
                    {"ligne-6.csv", "Féminin", 80, 410, 390}};
        for (const auto &row : rows) {
            const QString file = QString::fromUtf8(row.file);
            QCOMPARE(readFile(QDir(folder).filePath(file)),
                     iconExport(int(reports::ExportType::Csv), false, QStringLiteral("icon.csv"),
                                QString::fromUtf8(row.sex), row.rate, row.maximal, row.minimal));
        }
    }

    // Without a patient column the line numbers name the files, blank lines
    // counted; the delimiter and the page as asked.
    void csvBatchByLineNumber()
    {
        const QString folder = m_dir.filePath(QStringLiteral("lines"));
        QVERIFY(QDir().mkpath(folder));
        const QString input = m_dir.filePath(QStringLiteral("lines.csv"));
        writeFile(input, "qt_min;qt_max;frequence;sexe\r\n"
                         "380;420;75;F\r\n"
                         "\r\n"
                         "445;400;60;M\r\n");
        const Run r = exporter({QStringLiteral("txt"), folder, QStringLiteral("--csv"), input,
                                QStringLiteral("--delimiteur"), QStringLiteral(";"),
                                QStringLiteral("--page"), QStringLiteral("theorique")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(filesIn(folder), (QStringList{"ligne-2.txt", "ligne-4.txt"}));
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("ligne-2.txt"))),
                 iconExport(int(reports::ExportType::Text), true, QStringLiteral("icon.txt")));
        // The row reads 445;400;60;M under qt_min;qt_max: the maximum is 400 and the minimum 445,
        // a pair that would expose swapped columns.
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("ligne-4.txt"))),
                 iconExport(int(reports::ExportType::Text), true, QStringLiteral("icon.txt"),
                            QStringLiteral("Masculin"), 60, 400, 445));
    }

    // A folder or a file that cannot be used: status 2, the reason, no report.
    void csvBatchUnusable()
    {
        const QString input = m_dir.filePath(QStringLiteral("one.csv"));
        writeFile(input, "sexe,frequence,qt_max,qt_min\nF,75,420,380\n");
        const QString notFolder = m_dir.filePath(QStringLiteral("plain"));
        writeFile(notFolder, "x");
        const QString folder = m_dir.filePath(QStringLiteral("unusable"));
        QVERIFY(QDir().mkpath(folder));
        // Semicolons, while the run gives no --delimiteur: the comma is expected, so the header
        // does not split into its four names.
        const QString badHeader = m_dir.filePath(QStringLiteral("header.csv"));
        writeFile(badHeader, "sexe;frequence;qt_max;qt_min\nF;75;420;380\n");
        const QString missing = m_dir.filePath(QStringLiteral("missing"));
        const struct
        {
            QString folder, input, message;
        } cases[] = {
            {missing, input,
             "tolvenar : dossier '" + missing +
                 "' inaccessible : fichier ou répertoire inexistant\n"},
            {notFolder, input, "tolvenar : '" + notFolder + "' n'est pas un dossier\n"},
            {folder, m_dir.filePath(QStringLiteral("none.csv")),
             "tolvenar : impossible de lire '" + m_dir.filePath(QStringLiteral("none.csv")) +
                 "' : fichier ou répertoire inexistant\n"},
            {folder, badHeader,
             run(QStringLiteral(TOLVENAR_CALC_PROGRAM), {QStringLiteral("--csv"), badHeader})
                 .err.replace(QStringLiteral("tolvenar-calc : "), QStringLiteral("tolvenar : "))},
        };
        for (const auto &c : cases) {
            const Run r =
                exporter({QStringLiteral("pdf"), c.folder, QStringLiteral("--csv"), c.input});
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(r.err, c.message);
        }
        // This case takes its message from tolvenar-calc, so its start is checked against a fixed
        // text; otherwise any error the two programs share would pass.
        QVERIFY(
            cases[3].message.startsWith(QStringLiteral("tolvenar : ligne 1 : en-tête incorrect")));
        // Covers the cases in which folder was the target: none may leave a report, not even a
        // partial or hidden one.
        QCOMPARE(filesIn(folder), QStringList());

        if (::geteuid() != 0) {
            // Root writes anywhere: only others can meet a read-only folder.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            const Run r = exporter({QStringLiteral("pdf"), folder, QStringLiteral("--csv"), input});
            // Restored before the checks, because a failed QCOMPARE leaves the function at once
            // and the folder would stay read-only.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(r.err, "tolvenar : impossible d'écrire dans le dossier '" + folder +
                                "' : permission refusée\n");
        }
    }

    // A report that cannot be written stops the run: status 2, the reason on
    // its row, what stands at its name left alone, no report after it. The
    // files may not grow past 100 bytes (prlimit), as on a full disk.
    void csvBatchWriteFails()
    {
        const QString folder = m_dir.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/B.xml"), "old");
        const QString input = m_dir.filePath(QStringLiteral("blocked.csv"));
        writeFile(input, "patient,sexe,frequence,qt_max,qt_min\nB,M,60,400,445\nC,M,61,401,402\n");
        // prlimit sets the limit and then runs the program, which inherits it. exporter cannot be
        // used, as it starts the program itself.
        const Run r = run(QStringLiteral("/usr/bin/prlimit"),
                          {QStringLiteral("--fsize=100"), QStringLiteral(TOLVENAR_PROGRAM),
                           QStringLiteral("--exporter"), QStringLiteral("xml"), folder,
                           QStringLiteral("--csv"), input});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("tolvenar : ligne 2 : ")) &&
                     r.err.count(u'\n') == 1,
                 qPrintable(r.err));
        QCOMPARE(filesIn(folder), (QStringList{"B.xml"}));
        QCOMPARE(readFile(folder + QStringLiteral("/B.xml")), QByteArray("old"));
    }

    // No display at all, and a platform asked for that needs one: the
    // export still runs, on no screen.
    void needsNoDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The xcb platform needs an X server, so the program would fail here if it followed this
        // choice for an export.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString path = m_dir.filePath(QStringLiteral("nodisplay.txt"));
        const Run r =
            run(QStringLiteral(TOLVENAR_PROGRAM),
                {QStringLiteral("--exporter"), QStringLiteral("txt"), path, QStringLiteral("M"),
                 QStringLiteral("60"), QStringLiteral("400"), QStringLiteral("445")},
                env);
        QCOMPARE(r.exitCode, 0);
        // 400 - 445 = -45: the dispersion is QT max minus QT min, so the report holds a value
        // computed from the arguments.
        QVERIFY(QString::fromUtf8(readFile(path)).contains(QStringLiteral("-45 ms")));
    }

    // An option the program does not know is refused before any window, as
    // tolvenar-calc refuses one; Qt's own options still pass. No display, so
    // a window that opened instead would end the run with another status.
    void unknownOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("two dashes") << QStringList{"--bogus-option"} << "--bogus-option";
        QTest::newRow("one dash") << QStringList{"-x"} << "-x";
        // The error has to name --grid, not -platform or its value offscreen.
        QTest::newRow("after a Qt option and its value")
            << QStringList{"-platform", "offscreen", "--grid"} << "--grid";
        QTest::newRow("after a file") << QStringList{"trace.edf", "--ouvrir"} << "--ouvrir";
    }
    void unknownOptionsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const Run r = run(QStringLiteral(TOLVENAR_PROGRAM), args, env);
        // Status 2 here, whereas an unknown option after --exporter gives 1, as badArguments
        // expects.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("tolvenar : option inconnue '") + named +
                            QStringLiteral("'\nEssayez « tolvenar --help ».\n"));
        QVERIFY(r.out.isEmpty());
        // The same first line as the command-line calculator's, whose
        // one-dash arguments may be values.
        if (named.startsWith(QLatin1String("--"))) {
            const Run calc = run(QStringLiteral(TOLVENAR_CALC_PROGRAM), {named});
            QCOMPARE(calc.exitCode, 2);
            // Keeps the first line and drops the program's name up to the first colon: "tolvenar :
            // option inconnue '--grid'" becomes " option inconnue '--grid'".
            const auto firstLine = [](const QString &e) {
                return e.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(':'), 1);
            };
            QCOMPARE(firstLine(calc.err), firstLine(r.err));
        }
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

TOLVENAR_GUI_TEST_MAIN(ReportCommand)
#include "tst_ReportCommand.moc"
