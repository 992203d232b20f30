// SPDX-License-Identifier: GPL-3.0-or-later
// `tolvenar --grille`: the program run as a user runs it, on a scan and on a
// PDF that our renderer made of the pydicom 12-lead ECG, under French
// regional settings (the decimal point stays '.'), and on what has no grid.

#include "support/GuiTest.h"
#include "tracing/PaperRenderer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tolvenar;

namespace {

// Starts the program with --grille in a child process and checks its exit status, standard output
// and standard error. initTestCase first writes the three inputs, a turned scan, a PDF and a blank
// picture, into one temporary folder that lives as long as the test object. The data rows name an
// input by a short word, which found and refused turn into a path before calling Grid. A good run
// prints six lines and no error; a refused one exits with 1 and prints only an error. The exit
// code -1 stands for a run that did not end normally.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to a minute for the program, then decodes both channels as UTF-8. If it cannot start or
// is too slow, the result keeps -1 and empty texts, so a test that expects 0 or 1 fails at its
// first check.
Run Grid(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOLVENAR_PROGRAM), QStringList{QStringLiteral("--grille")} + args);
    Run r;
    // False also when the program never started. Leaving here destroys p, and the QProcess
    // destructor kills a child that is still running.
    if (!p.waitForFinished(60000))
        return r;
    // exitCode() means something only after a normal exit, so a crash is reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The NAME<TAB>VALUE lines, in order.
QList<std::pair<QString, QString>> Lines(const QString &out)
{
    QList<std::pair<QString, QString>> lines;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        // A line without exactly one tab gets the value "?": a, b and c joined by tabs make three
        // parts and become a and "?". No expected value is a question mark, so found then fails.
        lines.append({parts.value(0), parts.size() == 2 ? parts[1] : QStringLiteral("?")});
    }
    return lines;
}

} // namespace

class tst_GridCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void found_data();
    void found();
    void refused_data();
    void refused();

private:
    QTemporaryDir m_dir;
    QString m_scan;
    QString m_pdf;
    QString m_blank;
};

// QtTest calls this before the other tests and skips them if it fails, so they can rely on the
// three paths.
void tst_GridCommand::initTestCase()
{
    QString problem;
    const auto waveform = test::LoadDicomWaveform(problem);
    QVERIFY2(waveform, qPrintable(problem));
    // A 300 dpi scan turned by 1.5 degrees, as a JPEG file.
    const test::EcgSheet pink(*waveform, test::PaperLookNamed(QStringLiteral("pink")));
    QTransform mmToPixel;
    const QImage scan = test::Photograph(pink, test::Shot{300, 1.5, 0.2, -1, 0, {}}, mmToPixel);
    m_scan = m_dir.filePath(QStringLiteral("scan.jpg"));
    QVERIFY(scan.save(m_scan, "JPEG", 85));
    // Another paper look than the scan's, so that two colour names are covered: pink is reported
    // as rose, red as rouge.
    const test::EcgSheet red(*waveform, test::PaperLookNamed(QStringLiteral("red")));
    m_pdf = m_dir.filePath(QStringLiteral("ecg.pdf"));
    QVERIFY(test::WritePdf(red, m_pdf));
    // A valid picture with no line on it: the refusal must come from the search for the grid, not
    // from reading the file.
    QImage blank(1000, 800, QImage::Format_RGB888);
    blank.fill(Qt::white);
    m_blank = m_dir.filePath(QStringLiteral("blank.png"));
    QVERIFY(blank.save(m_blank));
}

void tst_GridCommand::found_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("gain");
    QTest::newRow("scan, the paper's usual speed and gain")
        << QStringLiteral("scan") << QStringList() << 1.5 << QStringLiteral("rose")
        << QStringLiteral("25") << QStringLiteral("10");
    // The PDF is not turned, hence 0.0. The row also mixes two ways to give a value, as a separate
    // argument and after an equals sign.
    QTest::newRow("PDF page 1 at 50 mm/s and 20 mm/mV")
        << QStringLiteral("pdf")
        << QStringList{QStringLiteral("--page"), QStringLiteral("1"), QStringLiteral("--vitesse"),
                       QStringLiteral("50"), QStringLiteral("--gain=20")}
        << 0.0 << QStringLiteral("rouge") << QStringLiteral("50") << QStringLiteral("20");
    QTest::newRow("a gain of 2.5 mm/mV")
        << QStringLiteral("scan") << QStringList{QStringLiteral("--gain"), QStringLiteral("2.5")}
        << 1.5 << QStringLiteral("rose") << QStringLiteral("25") << QStringLiteral("2.5");
}

void tst_GridCommand::found()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(double, rotation);
    QFETCH(QString, colour);
    QFETCH(QString, speed);
    QFETCH(QString, gain);
    const Run r = Grid(QStringList{file == QLatin1String("pdf") ? m_pdf : m_scan} + options);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.err, QString());
    const auto lines = Lines(r.out);
    const QStringList names{
        QStringLiteral("grille_px_par_mm_x"),     QStringLiteral("grille_px_par_mm_y"),
        QStringLiteral("grille_rotation_degres"), QStringLiteral("grille_couleur"),
        QStringLiteral("grille_vitesse_mm_s"),    QStringLiteral("grille_gain_mm_mv")};
    // Must come before the loops: a failed QCOMPARE leaves the function, so lines[i] is not read
    // past the end.
    QCOMPARE(lines.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(lines[i].first, names[i]);
    // Both scans are 300 dpi: 11.811 px/mm, written with three decimals.
    const QRegularExpression threeDecimals(QStringLiteral("^-?\\d+\\.\\d{3}$"));
    // The first three values are measurements. The pattern wants a point, so 11,811 would fail, as
    // would 11.81.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(threeDecimals.match(lines[i].second).hasMatch(), qPrintable(lines[i].second));
    QVERIFY(std::abs(lines[0].second.toDouble() / (300 / 25.4) - 1) < 0.01);
    QVERIFY(std::abs(lines[1].second.toDouble() / (300 / 25.4) - 1) < 0.01);
    // An absolute tolerance, since the PDF's expected angle is 0 and a ratio would divide by it;
    // 1.5 accepts 1.45 to 1.55.
    QVERIFY2(std::abs(lines[2].second.toDouble() - rotation) < 0.05, qPrintable(lines[2].second));
    QCOMPARE(lines[3].second, colour);
    QCOMPARE(lines[4].second, speed);
    QCOMPARE(lines[5].second, gain);
}

void tst_GridCommand::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("no grid on a blank picture")
        << QStringLiteral("blank") << QStringList()
        << QStringLiteral("Aucune grille de papier ECG n\u2019a \u00e9t\u00e9 trouv\u00e9e (lignes "
                          "de 1 mm et de 5 mm sur les deux axes) : la calibration se fait alors "
                          "\u00e0 la main.");
    QTest::newRow("a page the PDF does not have")
        << QStringLiteral("pdf") << QStringList{QStringLiteral("--page"), QStringLiteral("2")}
        << QStringLiteral("Le fichier n\u2019a qu\u2019une page : la page 2 n\u2019existe pas.");
    QTest::newRow("a file that does not exist") << QStringLiteral("missing") << QStringList()
                                                << QStringLiteral("Le fichier n\u2019existe pas.");
    QTest::newRow("a paper speed other than 25 or 50")
        << QStringLiteral("scan") << QStringList{QStringLiteral("--vitesse"), QStringLiteral("30")}
        << QStringLiteral("--vitesse attend 25 ou 50 (mm/s)");
    QTest::newRow("page 0") << QStringLiteral("scan")
                            << QStringList{QStringLiteral("--page"), QStringLiteral("0")}
                            << QStringLiteral("--page attend un num\u00e9ro de page, 1 pour la "
                                              "premi\u00e8re");
    // The comma is refused even under French settings; found_data has the same gain accepted as
    // 2.5.
    QTest::newRow("a gain written the French way")
        << QStringLiteral("scan") << QStringList{QStringLiteral("--gain"), QStringLiteral("2,5")}
        << QStringLiteral("--gain attend un gain de 1 \u00e0 100 mm/mV (10 d'ordinaire, 5 ou 20)");
}

void tst_GridCommand::refused()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    // No test writes none.png, so the row with the word missing, which matches no branch below,
    // ends up with a path that does not exist.
    QString path = m_dir.filePath(QStringLiteral("none.png"));
    if (file == QLatin1String("blank"))
        path = m_blank;
    else if (file == QLatin1String("pdf"))
        path = m_pdf;
    else if (file == QLatin1String("scan"))
        path = m_scan;
    const Run r = Grid(QStringList{path} + options);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("tolvenar : ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

TOLVENAR_GUI_TEST_MAIN(tst_GridCommand)
#include "tst_GridCommand.moc"
