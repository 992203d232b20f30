// `tolvenar --exporter`: the program itself, run as a script would run it.

#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/RegionalSettings.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QProcess>

using namespace tolvenar;

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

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

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

    // What the export icon writes for the woman at 75/min, 420 and 380 ms.
    QByteArray iconExport(int type, bool predicted, const QString &name)
    {
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Féminin"), 75, 420, 380));
        std::unique_ptr<reports::QuickRep> report;
        if (predicted)
            report = std::make_unique<reports::TQuickReportImageBis>(test::sourceOf(fields));
        else
            report = std::make_unique<reports::TQuickReportImage>(test::sourceOf(fields));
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
        reports::SetDateSeparator(QLatin1Char(' '));
    }

    // Every type, both pages: the file the export icon would write, and
    // not a word on the terminal.
    void everyType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("predicted");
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
        QStringList args{suffix.toUpper(),      path,
                         QStringLiteral("f"),   QStringLiteral("75"),
                         QStringLiteral("420"), QStringLiteral("380")};
        if (predicted)
            args << QStringLiteral("--page") << QStringLiteral("theorique");
        const Run r = exporter(args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray());
        const QByteArray expected = iconExport(type, predicted, QStringLiteral("icon.") + suffix);
        if (type == int(reports::ExportType::Pdf)) {
            // Two PDF renderings differ in their creation time: compare the pages' text.
            QCOMPARE(pdfText(path), pdfText(m_dir.filePath(QStringLiteral("icon.pdf"))));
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
        QTest::newRow("range") << QStringList{"M", "9", "1005", "380"};
        QTest::newRow("not a number") << QStringList{"M", "75", "4x0", "3.8"};
        QTest::newRow("empty") << QStringList{"F", "", "420", "380"};
    }

    void badValues()
    {
        QFETCH(QStringList, values);
        const Run calc = run(QStringLiteral(TOLVENAR_CALC_PROGRAM), values);
        QVERIFY(calc.err.startsWith(QStringLiteral("tolvenar-calc : ")));
        const QString path = m_dir.filePath(QStringLiteral("bad.csv"));
        const Run r = exporter(QStringList{QStringLiteral("csv"), path} + values);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.mid(QStringLiteral("tolvenar : ").size()),
                 calc.err.mid(QStringLiteral("tolvenar-calc : ").size()));
        QVERIFY(r.err.startsWith(QStringLiteral("tolvenar : ")));
        QVERIFY(!QFile::exists(path));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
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
        const QString path = m_dir.filePath(QStringLiteral("missing/r.xml"));
        const Run r =
            exporter({QStringLiteral("xml"), path, QStringLiteral("M"), QStringLiteral("60"),
                      QStringLiteral("400"), QStringLiteral("400")});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("tolvenar : Impossible de créer le fichier ") + path +
                            QStringLiteral(" : dossier introuvable\n"));
    }

    // No display at all, and a platform asked for that needs one: the
    // export still runs, on no screen.
    void needsNoDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString path = m_dir.filePath(QStringLiteral("nodisplay.txt"));
        const Run r =
            run(QStringLiteral(TOLVENAR_PROGRAM),
                {QStringLiteral("--exporter"), QStringLiteral("txt"), path, QStringLiteral("M"),
                 QStringLiteral("60"), QStringLiteral("400"), QStringLiteral("445")},
                env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QString::fromUtf8(readFile(path)).contains(QStringLiteral("-45 ms")));
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

TOLVENAR_GUI_TEST_MAIN(ReportCommand)
#include "tst_ReportCommand.moc"
