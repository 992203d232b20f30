// The help is found from the program's folder, its pages are complete and
// hang together: every formula the calculation computes has its entry, and
// every link between pages lands on a page and anchor that exist.

#include "resources/Help.h"
#include "calc/QTCalculation.h"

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
