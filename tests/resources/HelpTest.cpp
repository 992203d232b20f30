// SPDX-License-Identifier: GPL-3.0-or-later
// The help is found from the program's folder, its pages are complete and
// hang together: every formula the calculation computes has its entry, and
// every link between pages lands on a page and anchor that exist.

#include "resources/Help.h"
#include "calc/FormulaCatalogue.h"
#include "calc/QTCalculation.h"
#include "calc/QtcCriteria.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

QString readUtf8(const QString &path, bool *valid)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *valid = false;
        return {};
    }
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(f.readAll());
    *valid = !decode.hasError();
    return text;
}

QSet<QString> anchorsOf(const QString &html)
{
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const auto &m : id.globalMatch(html))
        ids.insert(m.captured(1));
    return ids;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The text a reader sees: tags dropped, the entities the pages use decoded,
// runs of blanks and line breaks as one blank.
QString visibleText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = html;
    text.replace(tag, QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.replace(blanks, QStringLiteral(" "));
}

} // namespace

class HelpTest : public QObject
{
    Q_OBJECT

private:
    // The help as the built program finds it (the build copies it beside
    // the programs, at the same relative place as under an install prefix).
    const QString m_dir =
        tolvenar::resources::helpDirectoryFor(QStringLiteral(TOLVENAR_BUILD_APP_DIR));

private slots:
    void foundFromTheProgramFolder()
    {
        using namespace tolvenar::resources;
        QVERIFY2(QFileInfo::exists(m_dir + QStringLiteral("/index.html")), qPrintable(m_dir));
        QVERIFY(QFileInfo(m_dir).isAbsolute());

        // The running program's paths all derive from its own folder, and do
        // not change with the working directory.
        const QString here = helpDirectoryFor(QCoreApplication::applicationDirPath());
        QCOMPARE(helpDirectory(), here);
        QVERIFY(QDir::setCurrent(QDir::rootPath()));
        QCOMPARE(helpIndexPath(), here + QStringLiteral("/index.html"));
        QCOMPARE(helpContextPath(0), here + QStringLiteral("/fenetre-principale.html"));
        // No page of its own: the index.
        QCOMPARE(helpContextPath(4711), helpIndexPath());
        // This test program has no help beside it: the path is still given,
        // pointing at nothing, for the viewer to report.
        QVERIFY(!QFileInfo::exists(helpIndexPath()));
    }

    void contextPagesExist()
    {
        const QString page = QFileInfo(tolvenar::resources::helpContextPath(0)).fileName();
        QVERIFY(QFileInfo::exists(m_dir + QLatin1Char('/') + page));
    }

    // Each of the 36 formula fields of the calculation has its entry, on the
    // corrected or the predicted page, under an anchor named after the field
    // (EDITBAZETT -> formules-qtc.html#bazett, EditBAZETT2 ->
    // formules-theoriques.html#bazett).
    void everyFormulaHasAnEntry()
    {
        bool valid = true;
        const QSet<QString> corrected =
            anchorsOf(readUtf8(m_dir + QStringLiteral("/formules-qtc.html"), &valid));
        const QSet<QString> predicted =
            anchorsOf(readUtf8(m_dir + QStringLiteral("/formules-theoriques.html"), &valid));
        QVERIFY(valid);
        const QStringList notFormulas = {QStringLiteral("INTERVALLE"), QStringLiteral("DISPERSION"),
                                         QStringLiteral("MAXCOR"), QStringLiteral("QTINDEX")};
        int correctedCount = 0;
        int predictedCount = 0;
        for (int f = 0; f < tolvenar::calc::QTFieldCount; ++f) {
            const auto name =
                tolvenar::calc::ComponentName(static_cast<tolvenar::calc::QTField>(f));
            QString author =
                QString::fromLatin1(name.data(), qsizetype(name.size())).mid(4).toUpper();
            if (notFormulas.contains(author))
                continue;
            const bool isPredicted = author.endsWith(QLatin1Char('2'));
            if (isPredicted)
                author.chop(1);
            const QString anchor = author.toLower();
            QVERIFY2((isPredicted ? predicted : corrected).contains(anchor),
                     qPrintable(QStringLiteral("no help entry for ") +
                                QString::fromLatin1(name.data(), qsizetype(name.size()))));
            ++(isPredicted ? predictedCount : correctedCount);
        }
        // Guards the name mapping above against silently matching nothing.
        QCOMPARE(correctedCount, 27);
        QCOMPARE(predictedCount, 9);
        QVERIFY(predicted.contains(QStringLiteral("rapports")));
    }

    // The analysis page states every criteria set as the classification
    // applies it: under the set's own heading, its title, command-line name,
    // each row (threshold, sign, sex, class), its caveat and its reference.
    // A row moved to another set or a sign changed on one side fails here.
    void analysisPageStatesEverySet()
    {
        bool valid = true;
        const QString html = readUtf8(m_dir + QStringLiteral("/analyse.html"), &valid);
        QVERIFY(valid);
        for (const auto &set : tolvenar::calc::QtcCriteriaSets()) {
            const QString name = fromUtf8(set.shortName);
            const qsizetype start = html.indexOf(QStringLiteral("<h3 id=\"") + name + u'"');
            QVERIFY2(start >= 0, qPrintable(QStringLiteral("no section for ") + name));
            static const QRegularExpression nextHeading(QStringLiteral("<h[23][ >]"));
            const qsizetype end = html.indexOf(nextHeading, start + 1);
            const QString section = visibleText(html.mid(start, end - start));
            QVERIFY2(section.contains(fromUtf8(set.title)), qPrintable(name));
            QVERIFY2(section.contains(QStringLiteral(" ") + name + QStringLiteral(" ")),
                     qPrintable(name));
            QVERIFY2(section.contains(fromUtf8(set.reference)), qPrintable(name + u' ' + section));
            if (!set.caveat.empty())
                QVERIFY2(section.contains(fromUtf8(set.caveat)), qPrintable(name + u' ' + section));
            // The formula the set was written for, by name.
            if (!set.formulas.empty())
                QVERIFY2(section.contains(QStringLiteral("Formule : ")), qPrintable(name));
            for (const auto field : set.formulas) {
                const std::string_view author = tolvenar::calc::CatalogueEntryOf(field).author;
                const QString surname = fromUtf8(author).section(u' ', -1).toLower();
                QVERIFY2(section.toLower().contains(surname), qPrintable(name + u' ' + surname));
            }
            qsizetype rows = 0;
            static const QRegularExpression item(QStringLiteral("<li>"));
            rows = html.mid(start, end - start).count(item);
            QCOMPARE(rows, qsizetype(set.rows.size()));
            for (const auto &row : set.rows) {
                const QString described =
                    fromUtf8(tolvenar::calc::DescribeQtcRow(row, set)).prepend(u' ').append(u' ');
                QVERIFY2(section.contains(described), qPrintable(name + u':' + described));
            }
        }
        const QString text = visibleText(html);
        for (const char *must :
             {"F2", "Double-clic : analyse", "Bazett", "pas un diagnostic", "revenir au trac\u00e9",
              "population", "--analyse", "--criteres NOM", "sexe \u00e0 pr\u00e9ciser",
              "hors plage physiologique : non class\u00e9", "classe_criteres", "pas un vote",
              "Échap", "Ctrl+W"})
            QVERIFY2(text.contains(QString::fromUtf8(must)), must);
        // No count of formulas offered as a result.
        static const QRegularExpression vote(QStringLiteral("\\d+ formules le disent"));
        QVERIFY(!text.contains(vote));
        using tolvenar::calc::DispersionClass;
        for (const auto cls : {DispersionClass::WithinLandmark, DispersionClass::AboveLandmark,
                               DispersionClass::Negative}) {
            const QString label = fromUtf8(tolvenar::calc::DispersionClassLabel(cls));
            QVERIFY2(text.contains(label), qPrintable(label));
        }
    }

    // The index and the pages around it lead to the analysis, the command
    // line lists every set, and no page still says the program interprets
    // nothing.
    void analysisIsReachable()
    {
        bool valid = true;
        const QDir dir(m_dir);
        const QString index = readUtf8(dir.filePath(QStringLiteral("index.html")), &valid);
        QVERIFY(index.contains(QStringLiteral("href=\"analyse.html\"")));
        QVERIFY(visibleText(index).contains(QStringLiteral("F2")));
        const QString cli =
            visibleText(readUtf8(dir.filePath(QStringLiteral("calculatrice.html")), &valid));
        for (const auto &set : tolvenar::calc::QtcCriteriaSets())
            QVERIFY2(cli.contains(fromUtf8(set.shortName)), set.shortName.data());
        for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
            const QString text = readUtf8(dir.filePath(page), &valid);
            QVERIFY2(!text.contains(QStringLiteral("interpr\u00e8te pas")), qPrintable(page));
            QVERIFY2(text.contains(QStringLiteral("<a href=\"analyse.html\">Analyse</a>")),
                     qPrintable(page + QStringLiteral(": no Analyse in the navigation")));
        }
        QVERIFY(valid);
    }

    void pagesAreUtf8AndLinksLand()
    {
        const QDir dir(m_dir);
        const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(pages.contains(QStringLiteral("index.html")));

        QHash<QString, QSet<QString>> anchors;
        QHash<QString, QString> texts;
        for (const QString &page : pages) {
            bool valid = true;
            texts[page] = readUtf8(dir.filePath(page), &valid);
            QVERIFY2(valid, qPrintable(page + QStringLiteral(" is not valid UTF-8")));
            QVERIFY2(texts[page].contains(QStringLiteral("<meta charset=\"utf-8\">")),
                     qPrintable(page));
            QVERIFY2(texts[page].contains(QStringLiteral("lang=\"fr\"")), qPrintable(page));
            anchors[page] = anchorsOf(texts[page]);
        }
        static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]+)\""));
        for (const QString &page : pages) {
            for (const auto &m : link.globalMatch(texts[page])) {
                const QString target = m.captured(1);
                QVERIFY2(
                    !target.contains(QStringLiteral("://")),
                    qPrintable(page + QStringLiteral(": the help must not reach out: ") + target));
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const QString resolved = file.isEmpty() ? page : file;
                QVERIFY2(dir.exists(resolved),
                         qPrintable(page + QStringLiteral(": broken link ") + target));
                if (!anchor.isEmpty())
                    QVERIFY2(anchors.value(resolved).contains(anchor),
                             qPrintable(page + QStringLiteral(": missing anchor ") + target));
            }
        }
    }
};

QTEST_GUILESS_MAIN(HelpTest)
#include "HelpTest.moc"
