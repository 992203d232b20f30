// SPDX-License-Identifier: GPL-3.0-or-later
// Each export type written to disk and read back by an independent reader:
// Python's csv, html.parser and xlrd, unrtf, poppler, xmllint.

#include "ReportFixture.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/RegionalSettings.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

using namespace tolvenar;

namespace {

// What an external tool left behind. Besides real exit codes, exitCode uses -1 for a tool that did
// not start, crashed or ran out of time, so comparing it with 0 covers those cases too.
struct Output
{
    // Starts at -1 so that the early return in run() cannot be taken for success.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs one tool to its end and collects both streams. The arguments go over as a list without a
// shell, so a path with blanks or quotes needs no escaping. The call blocks the test for at most
// 30 seconds.
Output run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Output o;
    // Also false when the program cannot be started, for example because it is not installed. Both
    // buffers then stay empty, and the destructor of QProcess kills a process that is still
    // running.
    if (!p.waitForFinished(30000))
        return o;
    // The exit code of a crashed process has no meaning, so it is replaced by -1.
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

// Debian's Python: the one that sees python3-xlrd.
Output python(const QString &script, const QStringList &args)
{
    // The absolute path bypasses PATH. With -c, the entries of args start at sys.argv[1], which is
    // where the scripts below look for the file to read.
    return run(QStringLiteral("/usr/bin/python3"),
               QStringList{QStringLiteral("-c"), script} + args);
}

// Rows a reader found, as a JSON array of arrays of strings.
QList<QStringList> jsonRows(const QByteArray &json)
{
    // Text that is not JSON yields an empty list rather than an error, so callers check the exit
    // code of the reader before they look at the rows.
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(json).array()) {
        QStringList cells;
        // toString() gives an empty string for a cell that is a number or null. That is why the
        // xls script wraps its font numbers in str(), and why a missing charset in html() arrives
        // as an empty text.
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// Caption and value pairs of the woman at 75/min, QT 420 and 380 ms.
const QList<QStringList> kExpectedRows = {
    {QStringLiteral("Sexe"), QStringLiteral("Féminin")},
    {QStringLiteral("Fréquence cardiaque"), QStringLiteral("75 bats/min")},
    {QStringLiteral("Intervalle RR"), QStringLiteral("800 ms")},
    {QStringLiteral("Intervalle QT maximal mesuré"), QStringLiteral("420 ms")},
    {QStringLiteral("Intervalle QT minimal mesuré"), QStringLiteral("380 ms")},
    {QStringLiteral("Dispersion de l' intervalle QT"), QStringLiteral("40 ms")},
    {QStringLiteral("Formule de KOVACS"), QStringLiteral("450 ms")},
    {QStringLiteral("Formule de LARSEN"), QStringLiteral("445 ms")},
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() first and
// cleanup() after each test. The tests share one folder and one corrected report for the woman of
// kExpectedRows. A typical test exports through exportFile(), lets an outside program parse the
// file, turns the result into rows and hands them to expectRowsInOrder(). Tests that need other
// texts build a report of their own, so the shared one keeps its fields.
class ReportExports : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes, unless initTestCase() turns that off.
    // Exports share this one folder, so two tests using the same file name would overwrite each
    // other.
    QTemporaryDir m_dir;
    // The texts behind m_corrected. A test that wants to change one copies the whole map first;
    // writing through this pointer would alter the input of later tests.
    std::shared_ptr<test::FieldTexts> m_fields;
    // Null until initTestCase() has run. exportFile() without a report argument and failures()
    // both dereference it.
    std::unique_ptr<reports::TQuickReportImage> m_corrected;

    // Takes the path through the same two steps as failures(): create the filter for a type, then
    // run the report through it. The name is used as given, so the caller supplies the extension.
    // Without a report the shared corrected one is exported. An exception from the export is not
    // caught here.
    QString exportFile(reports::ExportType type, const QString &name,
                       reports::QuickRep *report = nullptr)
    {
        const QString path = m_dir.filePath(name);
        const auto filter = reports::createExportFilter(static_cast<int>(type), path);
        reports::ExportToFilter(report ? *report : *m_corrected, *filter);
        return path;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Comparing two
    // results therefore proves something only once one of them is known to have content.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every expected caption-value pair appears, in this order, among `rows`.
    static void expectRowsInOrder(const QList<QStringList> &rows)
    {
        // The position only moves forward, so a pair that occurs solely before the previous match
        // counts as missing. Rows between two expected pairs, such as the title or other formulas,
        // are skipped.
        qsizetype at = 0;
        for (const QStringList &expected : kExpectedRows) {
            while (at < rows.size() && rows[at] != expected)
                ++at;
            // QVERIFY2 returns from this helper only. The failure is recorded for the running
            // test, but the caller carries on with its next statement.
            QVERIFY2(at < rows.size(), qPrintable(expected.join(QStringLiteral(" | "))));
        }
    }

private slots:
    void initTestCase()
    {
        // When a check in initTestCase() fails, Qt Test skips the test functions, so none of them
        // writes into an invalid folder.
        QVERIFY(m_dir.isValid());
        // To look at the files by hand.
        if (qEnvironmentVariableIsSet("TOLVENAR_KEEP_EXPORTS")) {
            m_dir.setAutoRemove(false);
            qInfo("exports kept in %s", qPrintable(m_dir.path()));
        }
        // The default locale holds for the whole process. Together with the blank as date
        // separator it gives the date that xml() expects, so both are set before the first export.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        reports::SetDateSeparator(QLatin1Char(' '));
        // The expected rows follow from these inputs: 60000 / 75 gives the RR interval of 800 ms,
        // and 420 - 380 the dispersion of 40 ms.
        m_fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Féminin"), 75, 420, 380));
        m_corrected = std::make_unique<reports::TQuickReportImage>(test::sourceOf(m_fields));
    }

    void csv()
    {
        const QString path = exportFile(reports::ExportType::Csv, QStringLiteral("r.csv"));
        // strict=True makes the reader raise an error on malformed quoting, which turns into a
        // non-zero exit code. The utf-8-sig codec removes the byte-order mark, which would
        // otherwise stick to the title in the first cell. json.dumps escapes non-ASCII characters,
        // so the accents do not depend on the encoding of standard output.
        const Output o = python(QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f, delimiter=',', strict=True))))
)"),
                                {path});
        QCOMPARE(o.exitCode, 0);
        // The byte-order mark that lets spreadsheets see UTF-8.
        QVERIFY(readAll(path).startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = jsonRows(o.out);
        QCOMPARE(rows.first(), QStringList{QStringLiteral("Evaluer l' intervalle QT corrigé")});
        // 37 rows: the title, the six input rows, the section heading, the 27 formulas and two
        // more. plainText() and xls() expect the same number.
        QCOMPARE(rows.size(), 1 + 6 + 1 + 27 + 2);
        expectRowsInOrder(rows);
        // Checked on the raw bytes because csv.reader accepts other line ends as well and would
        // hide the difference.
        QVERIFY(readAll(path).contains("\r\n"));
    }

    void csvQuotesSeparatorsAndQuotes()
    {
        // A copy of the map, so the odd text stays out of the shared report.
        auto fields = std::make_shared<test::FieldTexts>(*m_fields);
        (*fields)[QStringLiteral("COMBOSEX")] = QStringLiteral("Fé,\"min\"in");
        reports::TQuickReportImage report(test::sourceOf(fields));
        const QString path = exportFile(reports::ExportType::Csv, QStringLiteral("q.csv"), &report);
        // To come back as one cell, the value has to be written as "Fé,""min""in": enclosed in
        // quotes because of the comma, with its inner quotes doubled. These are the reader's
        // default rules, and strict=True rejects a stray quote.
        const Output o = python(QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f, strict=True))))
)"),
                                {path});
        QCOMPARE(o.exitCode, 0);
        // The whole row is compared. An unquoted comma would split the value and give three cells
        // instead of two.
        QVERIFY(jsonRows(o.out).contains(
            QStringList{QStringLiteral("Sexe"), QStringLiteral("Fé,\"min\"in")}));
    }

    void rtfAndWord()
    {
        const QString rtf = exportFile(reports::ExportType::Rtf, QStringLiteral("r.rtf"));
        const QString doc = exportFile(reports::ExportType::Doc, QStringLiteral("r.doc"));
        // Has to come before the comparison of the two files: if neither could be read, two empty
        // arrays would compare equal.
        QVERIFY(readAll(rtf).startsWith("{\\rtf1"));
        // The Word entry writes the same RTF document.
        QCOMPARE(readAll(doc), readAll(rtf));
        // 0xC3 is the first byte of é and its neighbours in UTF-8 (é is C3 A9), so it would show
        // up if "Féminin" had been written unescaped.
        QVERIFY2(!readAll(rtf).contains("\xc3"), "non-ASCII bytes must be escaped");

        // unrtf's HTML, its entities decoded, one paragraph per line.
        const Output o = python(QStringLiteral(R"(
import html, json, re, subprocess, sys
out = subprocess.run(['unrtf', '--html', sys.argv[1]], capture_output=True, check=True).stdout
text = html.unescape(out.decode('utf-8', 'replace'))
body = text[text.find('<body'):]
lines = [re.sub(r'<[^>]*>', ' ', l) for l in re.split(r'<br[^>]*>|</p>', body)]
print(json.dumps([l.split() for l in lines if l.strip()]))
)"),
                                {doc});
        // Covers unrtf as well: check=True makes the script fail when unrtf returns an error, and
        // a missing unrtf raises an exception.
        QCOMPARE(o.exitCode, 0);
        // Here a row is the list of words on one line, not a list of cells, since the script
        // splits at blanks and loses the column boundary.
        QList<QStringList> rows;
        for (const QStringList &words : jsonRows(o.out))
            rows << words;
        // Words of each expected line, accents intact.
        for (const QStringList &expected : kExpectedRows) {
            // The expected pair is cut the same way: "Formule de KOVACS" and "450 ms" become the
            // five words Formule, de, KOVACS, 450, ms. The line must consist of exactly these
            // words, but unlike in expectRowsInOrder() its position does not matter.
            const QStringList words = expected.join(QLatin1Char(' ')).split(QLatin1Char(' '));
            QVERIFY2(rows.contains(words), qPrintable(expected.join(QLatin1Char(' '))));
        }
        QVERIFY(rows.contains(QStringList{"Evaluer", "l'", "intervalle", "QT", "corrigé"}));
    }

    void html()
    {
        const QString path = exportFile(reports::ExportType::Html, QStringLiteral("r.html"));
        // The parser gathers the text of each td, with character references already decoded, and
        // drops empty cells. The charset goes out as a first row of its own, ahead of the cell
        // texts.
        const Output o = python(QStringLiteral(R"(
import json, sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.texts = []; self.inside = False; self.charset = None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'meta' and 'charset' in a: self.charset = a['charset']
        if tag == 'td': self.inside = True; self.texts.append('')
    def handle_endtag(self, tag):
        if tag == 'td': self.inside = False
    def handle_data(self, data):
        if self.inside: self.texts[-1] += data
p = P()
p.feed(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps([[p.charset]] + [[t] for t in p.texts if t]))
)"),
                                {path});
        QCOMPARE(o.exitCode, 0);
        const QList<QStringList> rows = jsonRows(o.out);
        // Without a meta charset the script prints null, which jsonRows() turns into an empty
        // string, so this comparison fails.
        QCOMPARE(rows.first(), QStringList{QStringLiteral("utf-8")});
        QStringList texts;
        // Starts at 1 because row 0 holds the charset.
        for (qsizetype i = 1; i < rows.size(); ++i)
            texts << rows[i].first();
        // Page order: the title, then each caption followed by its value.
        QCOMPARE(texts.first(), QStringLiteral("Evaluer l' intervalle QT corrigé"));
        QList<QStringList> pairs;
        // Pairs overlap: title, Sexe, Féminin give (title, Sexe) and (Sexe, Féminin). Stepping by
        // two would fall out of phase at the title and at the section heading, which have no
        // value. The mixed pairs do no harm, since expectRowsInOrder() skips them.
        for (qsizetype i = 0; i + 1 < texts.size(); ++i)
            pairs << QStringList{texts[i], texts[i + 1]};
        expectRowsInOrder(pairs);
    }

    void pdf()
    {
        const QString path = exportFile(reports::ExportType::Pdf, QStringLiteral("r.pdf"));
        const Output info = run(QStringLiteral("pdfinfo"), {path});
        QCOMPARE(info.exitCode, 0);
        // The line end belongs to the pattern; without it "Pages: 10" would match too.
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))
                     .match(QString::fromUtf8(info.out))
                     .hasMatch(),
                 info.out.constData());
        // A4 is 210 x 297 mm, or 595.28 x 841.89 points. The pattern accepts the height both with
        // decimals and rounded up to 842.
        QVERIFY2(
            QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))
                .match(QString::fromUtf8(info.out))
                .hasMatch(),
            info.out.constData());

        // Every font embedded.
        const Output fonts = run(QStringLiteral("pdffonts"), {path});
        QCOMPARE(fonts.exitCode, 0);
        // pdffonts prints two header lines, the column names and a row of dashes. The empty piece
        // after the last line end is skipped inside the loop.
        const QList<QByteArray> fontLines = fonts.out.split('\n').mid(2);
        int fontCount = 0;
        for (const QByteArray &line : fontLines) {
            if (line.trimmed().isEmpty())
                continue;
            ++fontCount;
            // Counted from the right, because a type such as "CID TrueType" takes two words. For
            // "ABCDEF+Arial CID TrueType Identity-H yes yes yes 8 0" there are nine columns, and 9
            // - 5 = 4 is the first "yes", the emb column.
            const QList<QByteArray> columns = line.simplified().split(' ');
            // name type [encoding...] emb sub uni object ID
            QCOMPARE(columns.at(columns.size() - 5), QByteArray("yes"));
        }
        // With no fonts listed the loop above would pass without having checked anything.
        QVERIFY(fontCount > 0);

        // -layout keeps a caption and its value on one line, and the final "-" sends the text to
        // standard output.
        const Output text = run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QCOMPARE(text.exitCode, 0);
        QList<QStringList> rows;
        for (const QString &line : QString::fromUtf8(text.out).split(QLatin1Char('\n'))) {
            // A gap of two or more blanks separates columns, while the single blanks inside
            // "Formule de KOVACS" or "450 ms" stay. This relies on the gap before the value being
            // at least two blanks wide.
            const QStringList parts =
                line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
            rows << parts;
        }
        expectRowsInOrder(rows);
        QVERIFY(QString::fromUtf8(text.out).contains(
            QStringLiteral("Evaluer l' intervalle QT corrigé")));
    }

    void plainText()
    {
        const QString path = exportFile(reports::ExportType::Text, QStringLiteral("r.txt"));
        const QByteArray bytes = readAll(path);
        const QString text = QString::fromUtf8(bytes);
        // Decoding replaces invalid sequences by U+FFFD, so encoding again gives the same bytes
        // only if the input was valid.
        QCOMPARE(text.toUtf8(), bytes); // valid UTF-8
        QStringList lines = text.split(QLatin1Char('\n'));
        // The split leaves an empty piece behind a final line end. Taking it off here keeps it out
        // of the count of 37.
        QCOMPARE(lines.takeLast(), QString()); // ends with a line end
        QCOMPARE(lines.size(), 37);
        QCOMPARE(lines.first().trimmed(), QStringLiteral("Evaluer l' intervalle QT corrigé"));
        QList<QStringList> rows;
        for (const QString &line : lines)
            rows << line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        expectRowsInOrder(rows);
        // Values are right-aligned on one column, as on paper.
        const int end = static_cast<int>(lines[1].size());
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(lines[i].size(), end);
        QCOMPARE(lines[9].size(), end);
    }

    // Editors wrap at 80 columns: no line may be longer, and no value may be
    // cut from its sign or its unit to get there.
    void plainTextFitsEightyColumns_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("minimal");
        QTest::addColumn<QString>("value"); // a text that must stay whole on one line
        // The maximal QT is fixed at 400 in the test, so a minimal of 445 gives 400 - 445 = -45
        // ms.
        QTest::newRow("negative dispersion") << "Masculin" << 445 << "-45 ms";
        // The value has 70 + 7 = 77 characters. It fits in 80 alone, but not beside the four
        // letters of "Sexe", which make 81 even without a gap. With a minimal QT of 400 the
        // dispersion is 0 ms, so "-45 ms" can come only from this text.
        QTest::newRow("value too wide for its line")
            << QString(70, QLatin1Char('x')) + QStringLiteral(" -45 ms") << 400
            << QString(70, QLatin1Char('x')) + QStringLiteral(" -45 ms");
    }

    void plainTextFitsEightyColumns()
    {
        QFETCH(QString, sex);
        QFETCH(int, minimal);
        QFETCH(QString, value);
        // The texts are computed for "Masculin" and the sex is replaced afterwards, so the
        // overlong text is not an input of fieldTexts().
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Masculin"), 60, 400, minimal));
        (*fields)[QStringLiteral("COMBOSEX")] = sex;
        reports::TQuickReportImage report(test::sourceOf(fields));
        const QString path =
            exportFile(reports::ExportType::Text, QStringLiteral("w.txt"), &report);
        const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
        bool found = false;
        for (const QString &line : lines) {
            QVERIFY2(line.size() <= 80, qPrintable(line));
            // A value broken over two lines is not found, because each line is searched
            // separately.
            found = found || line.contains(value);
        }
        QVERIFY2(found, qPrintable(value));
        // Applies to the wide row only, the one whose text starts with x: there the caption must
        // stand alone on a line, without blanks around it.
        QVERIFY(lines.contains(QStringLiteral("Sexe")) || !sex.startsWith(QLatin1Char('x')));
    }

    void xls()
    {
        const QString path = exportFile(reports::ExportType::Xls, QStringLiteral("r.xls"));
        // The signature of an OLE2 compound file, the container in which BIFF8 workbooks are
        // stored.
        QVERIFY(readAll(path).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
        // formatting_info=True is needed to read fonts and alignment. Only text cells are
        // collected, so a value stored as a number would be missing from its row.
        const Output o = python(QStringLiteral(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
rows = []
for r in range(sheet.nrows):
    cells = [c.value for c in sheet.row(r) if c.ctype == xlrd.XL_CELL_TEXT]
    rows.append(cells)
# Font and alignment of the KOVACS value, and of the title.
def style(r, c):
    xf = book.xf_list[sheet.cell_xf_index(r, c)]
    font = book.font_list[xf.font_index]
    return [str(font.bold), str(font.height), str(xf.alignment.hor_align), font.name]
kovacs = [r for r in range(sheet.nrows) if sheet.cell_value(r, 0) == 'Formule de KOVACS'][0]
rows.append(['style'] + style(kovacs, 1) + style(kovacs, 0) + style(0, 0))
print(json.dumps(rows))
)"),
                                {path});
        // Standard error carries the Python traceback, for instance when xlrd is not installed or
        // no cell reads "Formule de KOVACS".
        QVERIFY2(o.exitCode == 0, o.err.constData());
        QList<QStringList> rows = jsonRows(o.out);
        // The style row was appended last by the script and has to go before the rows are counted.
        const QStringList styles = rows.takeLast();
        QCOMPARE(rows.size(), 37);
        QCOMPARE(rows.first(), QStringList{QStringLiteral("Evaluer l' intervalle QT corrigé")});
        expectRowsInOrder(rows);
        // value: bold 12 pt right; caption: regular left; title: 18 pt centred.
        QCOMPARE(styles, (QStringList{"style", "1", "240", "3", "Arial", "0", "240", "1", "Arial",
                                      "0", "360", "2", "Arial"}));
    }

    void xml()
    {
        const QString path = exportFile(reports::ExportType::Xml, QStringLiteral("r.xml"));
        const Output valid =
            run(QStringLiteral("xmllint"),
                {QStringLiteral("--noout"), QStringLiteral("--schema"),
                 QStringLiteral(TOLVENAR_SOURCE_DIR "/reports/ReportDocument.xsd"), path});
        QVERIFY2(valid.exitCode == 0, valid.err.constData());

        const auto xpath = [&](const QString &expr) {
            const Output o =
                run(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expr, path});
            // The exit code is not looked at: a failed query leaves the text empty, and the
            // comparisons below then fail.
            QString text = QString::fromUtf8(o.out);
            // Removes just the line end that xmllint may add. Trimming would also take the leading
            // blank of the report title, which is compared below.
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            return text;
        };
        QCOMPARE(xpath(QStringLiteral("string(//label[@name='QRLabel58'])")),
                 QStringLiteral("450 ms"));
        QCOMPARE(xpath(QStringLiteral("string(//label[@name='QRLabel3'])")),
                 QStringLiteral("Féminin"));
        // Measured on the paper: the label stands 152.14 mm below the top of the band, which
        // itself starts at 10 mm.
        QCOMPARE(xpath(QStringLiteral("string(//label[@name='QRLabel58']/@top)")),
                 QStringLiteral("162.14"));
        QCOMPARE(xpath(QStringLiteral("string(//label[1])")),
                 QStringLiteral("Evaluer l' intervalle QT corrigé"));
        QCOMPARE(xpath(QStringLiteral("string(/report/@title)")),
                 QStringLiteral(" Aperçu avant impression"));
        QCOMPARE(xpath(QStringLiteral("count(//page)")), QStringLiteral("1"));
        // The document date, French short format with blanks: 05 03 2013.
        const QString date = xpath(QStringLiteral("string(/report/@date)"));
        // The slashes of the French short format have given way to the blank set in
        // initTestCase(); day and month keep their leading zeros.
        QCOMPARE(date, QDate::currentDate().toString(QStringLiteral("dd MM yyyy")));
    }

    void predictedReportHasNineFormulaRows()
    {
        // Reads the same map as the corrected report; its formula fields are the ones whose names
        // end in 2.
        reports::TQuickReportImageBis predicted(test::sourceOf(m_fields));
        const QString path =
            exportFile(reports::ExportType::Csv, QStringLiteral("p.csv"), &predicted);
        const Output o = python(QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f))))
)"),
                                {path});
        QCOMPARE(o.exitCode, 0);
        const QList<QStringList> rows = jsonRows(o.out);
        QCOMPARE(rows.first(), QStringList{QStringLiteral("Evaluer l' intervalle QT théorique")});
        int formulas = 0;
        for (const QStringList &row : rows)
            formulas += row.first().startsWith(QStringLiteral("Formule")) ? 1 : 0;
        QCOMPARE(formulas, 9);
        // The expected number comes from the field itself, so this checks that the value reaches
        // the file, not how it was calculated.
        QVERIFY(rows.contains(
            QStringList{QStringLiteral("Formule de SHIPLEY"),
                        m_fields->value(QStringLiteral("EditSHIPLEY2")) + QStringLiteral(" ms")}));
    }

    // A file that cannot be created: every type gives the same message,
    // naming the file and the reason; nothing is left behind.
    void failures_data()
    {
        QTest::addColumn<int>("type");
        // Types are numbered from 1, as 0 means "no known type" in typeOfName(). Looping up to the
        // count brings a newly added type into the test without a change here.
        for (int type = 1; type <= reports::kExportTypeCount; ++type)
            QTest::newRow(qPrintable(reports::exportSuffix(type))) << type;
    }

    void failures()
    {
        QFETCH(int, type);
        // The folder is not created, so opening the file fails whatever rights the user running
        // the test has.
        const QString path = m_dir.filePath(QStringLiteral("missing folder/r.out"));
        // Stands outside the try block: creating the filter must succeed even for this path, and
        // the error is expected from the export alone.
        const auto filter = reports::createExportFilter(type, path);
        QString message;
        try {
            reports::ExportToFilter(*m_corrected, *filter);
        } catch (const std::runtime_error &e) {
            // If nothing is thrown the message stays empty and the comparison below fails.
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("Impossible de créer le fichier ") + path +
                              QStringLiteral(" : dossier introuvable"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing folder"))));
    }

    // The extension of a typed name decides the type when it is one of ours.
    void typeOfName_data()
    {
        // A type of 0 means that the name does not decide. The rows fix the rules: case is
        // ignored, only the last dot counts, a dot in a folder name does not, and a name
        // consisting of nothing but a dot and an extension has no type.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("pdf") << "/x/rapport.pdf" << int(reports::ExportType::Pdf);
        QTest::newRow("upper case") << "RAPPORT.XLS" << int(reports::ExportType::Xls);
        QTest::newRow("doc") << "a.b.doc" << int(reports::ExportType::Doc);
        QTest::newRow("html") << "r.html" << int(reports::ExportType::Html);
        QTest::newRow("htm is HTML") << "r.HTM" << int(reports::ExportType::Html);
        QTest::newRow("hidden htm") << "/x/.htm" << 0;
        QTest::newRow("no extension") << "Intervalle QT corrigé_05 03 2013" << 0;
        QTest::newRow("hidden file") << "/x/.pdf" << 0;
        QTest::newRow("folder dot") << "/x.pdf/rapport" << 0;
        QTest::newRow("txt") << "r.txt" << int(reports::ExportType::Text);
    }

    void typeOfName()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QCOMPARE(reports::exportTypeOfName(name), type);
    }

    // Qt Test calls this after each test function, and after each row of the data-driven ones, so
    // a finding belongs to the row that has just run.
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

// The class with Q_OBJECT is defined in this .cpp, so the code that moc generates for it has to be
// included below the class.
TOLVENAR_GUI_TEST_MAIN(ReportExports)
#include "tst_ReportExports.moc"
