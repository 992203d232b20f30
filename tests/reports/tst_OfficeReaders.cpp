// SPDX-License-Identifier: GPL-3.0-or-later
// The files as users open them: LibreOffice (headless, a private profile)
// converts each export to HTML, whose text must hold every caption and value
// in page order with the accents intact, and the Word and RTF files their two
// pictures; Chromium prints the HTML export on A4, which must take one sheet.

#include "ReportFixture.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/RegionalSettings.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace tolvenar;

namespace {

// Both tests work on one report built once in initTestCase, export it into a temporary directory,
// and hand the files to outside programs through run(), which blocks until each ends.
// LibreOffice's HTML goes through a small Python parser that gives text and picture counts as JSON
// keyed by path, while Chromium's PDF is read with pdfinfo and pdftotext. Both paths end in
// firstOutOfOrder(), which compares the text with kInOrder. An exit code of -1 stands for a
// program that gave no usable one.
struct Output
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks for up to timeoutMs, two minutes by default. After a timeout or a failed start the result
// keeps its defaults, -1 and empty output, so callers need only test exitCode.
Output run(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, args);
    Output o;
    // waitForFinished() also returns false when the program could not be started. After kill() the
    // second wait lets the process end before the QProcess is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return o;
    }
    // Qt's exit code means nothing after a crash, so a crash is mapped to -1 like a timeout.
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

// The text of each HTML file in document order, and how many pictures it shows.
const char *const kHtmlText = R"(
import json, sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.parts = []; self.skip = 0; self.images = 0
    def handle_starttag(self, tag, attrs):
        if tag in ('style', 'script', 'title'): self.skip += 1
        if tag == 'img': self.images += 1
    def handle_endtag(self, tag):
        if tag in ('style', 'script', 'title'): self.skip -= 1
    def handle_data(self, data):
        if not self.skip and data.strip(): self.parts.append(' '.join(data.split()))
out = {}
for path in sys.argv[1:]:
    p = P()
    p.feed(open(path, encoding='utf-8').read())
    out[path] = {'text': ' '.join(p.parts), 'images': p.images}
print(json.dumps(out))
)";

// The woman at 75/min, QT 420 and 380 ms: what the page shows, in order.
const QStringList kInOrder = {
    QStringLiteral("Evaluer l' intervalle QT corrigé"),
    QStringLiteral("Sexe"),
    QStringLiteral("Féminin"),
    QStringLiteral("Fréquence cardiaque"),
    QStringLiteral("75 bats/min"),
    QStringLiteral("Intervalle RR"),
    QStringLiteral("800 ms"),
    QStringLiteral("Intervalle QT maximal mesuré"),
    QStringLiteral("420 ms"),
    QStringLiteral("Intervalle QT minimal mesuré"),
    QStringLiteral("380 ms"),
    QStringLiteral("Dispersion de l' intervalle QT"),
    QStringLiteral("40 ms"),
    QStringLiteral("Calcul de l' intervalle QT corrigé"),
    QStringLiteral("Formule d' ADAMS"),
    QStringLiteral("445 ms"),
    QStringLiteral("Formule de KOVACS"),
    QStringLiteral("450 ms"),
    QStringLiteral("Formule de LARSEN"),
    QStringLiteral("445 ms"),
    QStringLiteral("Formule de YOSHINAGA"),
    QStringLiteral("450 ms"),
    QStringLiteral("Conception et réalisation"),
};

// The first text of kInOrder missing from `text` in that order, or empty.
QString firstOutOfOrder(const QString &text)
{
    // The search resumes after the previous match, so a text listed twice must occur twice: the
    // "445 ms" after LARSEN cannot be met by the one after ADAMS. Other text may stand between
    // matches.
    qsizetype at = 0;
    for (const QString &expected : kInOrder) {
        const qsizetype found = text.indexOf(expected, at);
        if (found < 0)
            return expected;
        // Stepping over the whole match keeps the next expected text from overlapping it.
        at = found + expected.size();
    }
    return QString();
}

} // namespace

class OfficeReaders : public QObject
{
    Q_OBJECT

private:
    // Holds the exports in in/, the conversions in out/, the LibreOffice profile in lo and the
    // Chromium profile in ch; all go when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<reports::TQuickReportImage> m_report;

    // Writes the shared report in one format and returns the path. The in/ directory must exist
    // already.
    QString exportAs(reports::ExportType type)
    {
        const QString suffix = reports::exportSuffix(int(type));
        // The suffix goes into the base name too, as in r-rtf.rtf. Every conversion ends in .html,
        // so with a plain r.rtf and r.xls the results would overwrite each other in out/.
        const QString path = m_dir.filePath(QStringLiteral("in/r-%1.%1").arg(suffix));
        reports::ExportToFilter(*m_report, *reports::createExportFilter(int(type), path));
        return path;
    }

    // One soffice run converting `files` to HTML in out/; `filter` the import
    // options, if any. Returns the text and picture count of each result.
    QJsonObject convert(const QStringList &files, const QString &filter = QString())
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return {};
        // The profile under m_dir keeps the run apart from the user's own LibreOffice settings and
        // from an instance they may have open.
        QStringList args{QStringLiteral("-env:UserInstallation=file://") +
                             m_dir.filePath(QStringLiteral("lo")),
                         QStringLiteral("--headless"),
                         QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("html"),
                         QStringLiteral("--outdir"),
                         m_dir.filePath(QStringLiteral("out"))};
        // The option applies to the whole run, so files needing different import filters must go
        // through separate calls.
        if (!filter.isEmpty())
            args << QStringLiteral("--infilter=") + filter;
        const Output o = run(soffice, args + files);
        // A failure only warns here; the caller notices it when the file's name is absent from the
        // result.
        if (o.exitCode != 0)
            qWarning("soffice: %s", o.err.constData());
        // soffice names its output after the input's base name: in/r-doc.doc becomes
        // out/r-doc.html.
        QStringList converted;
        for (const QString &file : files)
            converted << m_dir.filePath(QStringLiteral("out/") +
                                        QFileInfo(file).completeBaseName() +
                                        QStringLiteral(".html"));
        // If one converted file is missing, the script stops before printing its JSON, so the
        // results of the whole batch are lost, not just that file's.
        const Output text =
            run(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral("-c"), QString::fromUtf8(kHtmlText)} + converted);
        if (text.exitCode != 0)
            qWarning("html reader: %s", text.err.constData());
        // Full paths become base names such as r-doc, the keys the test looks up.
        QJsonObject byName;
        const QJsonObject results = QJsonDocument::fromJson(text.out).object();
        for (auto it = results.begin(); it != results.end(); ++it)
            byName[QFileInfo(it.key()).completeBaseName()] = it.value();
        return byName;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("in"))));
        // The default locale reaches only QLocale objects created later, so it is set before the
        // report is built.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        reports::SetDateSeparator(QLatin1Char(' '));
        // These inputs fix the derived values in kInOrder: 60000 / 75 gives an RR of 800 ms, and
        // 420 - 380 a dispersion of 40 ms. Change them together.
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Féminin"), 75, 420, 380));
        m_report = std::make_unique<reports::TQuickReportImage>(test::sourceOf(fields));
        // When initTestCase fails, Qt Test runs no test function, so the Chromium test needs
        // LibreOffice installed as well.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
                 "LibreOffice missing: scripts/setup.sh test installs it");
    }

    void libreOffice()
    {
        const QList<reports::ExportType> types = {
            reports::ExportType::Doc,  reports::ExportType::Html, reports::ExportType::Rtf,
            reports::ExportType::Text, reports::ExportType::Xls,  reports::ExportType::Xml};
        QStringList files;
        for (reports::ExportType type : types)
            files << exportAs(type);
        QJsonObject results = convert(files);
        // The CSV with the character set its byte-order mark announces.
        const QJsonObject csv =
            convert({exportAs(reports::ExportType::Csv)}, QStringLiteral("CSV:44,34,76,1"));
        for (auto it = csv.begin(); it != csv.end(); ++it)
            results[it.key()] = it.value();
        // The PDF as LibreOffice opens it: in Draw, through its PDF import.
        const QJsonObject pdf =
            convert({exportAs(reports::ExportType::Pdf)}, QStringLiteral("draw_pdf_import"));
        for (auto it = pdf.begin(); it != pdf.end(); ++it)
            results[it.key()] = it.value();

        for (const QString &name :
             QStringList{"r-doc", "r-html", "r-rtf", "r-txt", "r-xls", "r-xml", "r-csv", "r-pdf"}) {
            // Checked first because a missing entry would read as empty text and be reported as a
            // missing caption.
            QVERIFY2(results.contains(name), qPrintable(name + QStringLiteral(" not converted")));
            const QString text = results[name].toObject()[QStringLiteral("text")].toString();
            const QString missing = firstOutOfOrder(text);
            QVERIFY2(missing.isEmpty(), qPrintable(name + QStringLiteral(": ") + missing +
                                                   QStringLiteral(" in ") + text.left(400)));
        }
        // The mark is read as such, not left in the first cell.
        QVERIFY(results[QStringLiteral("r-csv")]
                    .toObject()[QStringLiteral("text")]
                    .toString()
                    .startsWith(kInOrder.first()));
        // The banner and the grey strip of the page.
        for (const QString &name : QStringList{"r-doc", "r-rtf"})
            QCOMPARE(results[name].toObject()[QStringLiteral("images")].toInt(), 2);
    }

    // A browser prints the HTML export on one A4 sheet, not two.
    void chromiumPrintsOnePage()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        QVERIFY2(!chromium.isEmpty(), "Chromium missing: scripts/setup.sh test installs it");
        const QString html = exportAs(reports::ExportType::Html);
        const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
        // Without --no-pdf-header-footer Chromium would print its own header and footer lines
        // around the page.
        const Output o = run(
            chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                       QStringLiteral("--disable-gpu"), QStringLiteral("--no-pdf-header-footer"),
                       QStringLiteral("--user-data-dir=") + m_dir.filePath(QStringLiteral("ch")),
                       QStringLiteral("--print-to-pdf=") + pdf, QStringLiteral("file://") + html});
        QVERIFY2(o.exitCode == 0, o.err.constData());
        const Output info = run(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(info.exitCode, 0);
        const QString text = QString::fromUtf8(info.out);
        // The line break after the 1 rejects counts such as 10 or 12.
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(text).hasMatch(),
                 qPrintable(text));
        // A4 is 210 x 297 mm, about 595.3 x 841.9 points; the pattern leaves room for rounding to
        // either side.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("Page size:\\s+59[45](\\.\\d+)? x 84[12](\\.\\d+)? pts"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        // -layout keeps a caption and its value on the same line; simplified() then reduces
        // padding and line breaks to single spaces, so expected texts of several words can match.
        const Output words =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QString missing = firstOutOfOrder(QString::fromUtf8(words.out).simplified());
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // Qt Test calls this after each test function.
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
TOLVENAR_GUI_TEST_MAIN(OfficeReaders)
#include "tst_OfficeReaders.moc"
