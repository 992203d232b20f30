// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "ui/ClipboardSummary.h"

using tolvenar::ui::clipboardSummary;
using tolvenar::ui::SummaryKind;
using tolvenar::ui::summaryKindOfPage;

namespace {

// Each field reads as "<its name>", so a label paired with the wrong field shows.
QString nameAsText(const QString &componentName)
{
    // Stands in for reading a form. The brackets mark where the field's text begins and ends, so a
    // blank added or lost around it shows as well.
    return QLatin1Char('<') + componentName + QLatin1Char('>');
}

} // namespace

// The summary gets its texts through a lookup function that takes a component name, so these tests
// hand it plain functions and build no form.
class TestClipboardSummary : public QObject
{
    Q_OBJECT
private slots:
    // Pages 0 and 1 share the corrected summary; only page 2 is checked to give the predicted one.
    void pageChoosesTheKind()
    {
        QCOMPARE(summaryKindOfPage(0), SummaryKind::Corrected);
        QCOMPARE(summaryKindOfPage(1), SummaryKind::Corrected);
        QCOMPARE(summaryKindOfPage(2), SummaryKind::Predicted);
    }

    void correctedLinesAndFields()
    {
        const QString text = clipboardSummary(SummaryKind::Corrected, nameAsText);
        // The comparison is exact, including what looks irregular: some component names start with
        // "EDIT" and others with "Edit", and RAUTAHARJU has no blank before its colon. A lookup by
        // component name depends on that spelling, so neither list should be tidied alone.
        const QStringList expected = {
            "Sexe : <COMBOSEX>",
            "Fréquence cardiaque : <EDITFREQUENCE> bats/min",
            "Intervalle RR : <EDITINTERVALLE> ms",
            "Intervalle QT maximal mesuré : <EDITMAXIMAL> ms",
            "Intervalle QT minimal mesuré : <EditMINIMAL> ms",
            "Dispersion de l' intervalle QT : <EditDISPERSION> ms",
            "",
            "Calcul de l' intervalle QT corrigé",
            "",
            "Formule d' ADAMS : <EditADAMS> ms",
            "Formule d' ARROWOOD : <EditARROWOOD> ms",
            "Formule de BAZETT : <EDITBAZETT> ms",
            "Formule de BOUDOLAS : <EditBOUDOLAS> ms",
            "Formule de COBOS : <EditCOBOS> ms",
            "Formule de FRIDERICIA : <EDITFRIDERICIA> ms",
            "Formule de HODGES : <EDITHODGES> ms",
            "Formule de KARJALAINEN : <EDITKARJALAINEN> ms",
            "Formule de KAWATAKI : <EditKAWATAKI> ms",
            "Formule de KLINGFIELD : <EditKLINGFIELD> ms",
            "Formule de KOVACS : <EditKOVACS> ms",
            "Formule de LARSEN : <EditLARSEN> ms",
            "Formule de LECOCQ : <EditLECOCQ> ms",
            "Formule de LJUNG : <EditLJUNG> ms",
            "Formule de MALIK : <EditMALIK> ms",
            "Formule de MAYEDA : <EditMAYEDA> ms",
            "Formule de RAUTAHARJU: <EDITRAUTAHARJU> ms",
            "Formule de RICKARDS : <EditRICKARDS> ms",
            "Formule de SAGIE : <EDITSAGIE> ms",
            "Formule de SARMA : <EditSARMA> ms",
            "Formule de SCHLAMOWITZ : <EditSCHLAMOWITZ> ms",
            "Formule de SIMONSON : <EditSIMONSON> ms",
            "Formule de TABO : <EditTABO> ms",
            "Formule de TODT : <EditTODT> ms",
            "Formule de VAN DE WATER : <EditVANDEWATER> ms",
            "Formule de WOHLFART : <EditWOHLFART> ms",
            "Formule de YOSHINAGA : <EditYOSHINAGA> ms",
        };
        // Splitting on CR LF keeps the empty lines, so the blank lines around the title are
        // compared too.
        QCOMPARE(text.split(QStringLiteral("\r\n")), expected);
        // CR LF only between lines: no lone LF, none after the last line.
        QCOMPARE(text.count(QLatin1Char('\n')), 35);
        // Nine opening lines and 27 formulas make 36 lines, hence 35 breaks. As many CR LF pairs
        // as LF characters means that no LF stands without its CR.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 35);
        QVERIFY(text.endsWith(QStringLiteral(" ms")));
        QVERIFY(
            text.contains(QStringLiteral("\r\n\r\nCalcul de l' intervalle QT corrigé\r\n\r\n")));
    }

    void predictedLinesAndFields()
    {
        const QString text = clipboardSummary(SummaryKind::Predicted, nameAsText);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // The same nine opening lines, then nine formulas: 18 in all.
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines.at(7), QStringLiteral("Calcul de l' intervalle QT théorique"));
        const QStringList results = lines.mid(9);
        const QStringList expected = {
            "Formule d' ADAMS : <EditADAMS2> ms",
            "Formule d' AKHRAS : <EditAKHRAS2> ms",
            "Formule d' ASHMAN : <EditASHMAN2> ms",
            "Formule de BAZETT : <EditBAZETT2> ms",
            "Formule de FRIDERICIA : <EditFRIDERICIA2> ms",
            "Formule de LJUNG : <EditLJUNG2> ms",
            "Formule de RAUTAHARJU: <EditRAUTAHARJU2> ms",
            "Formule de SCHLAMOWITZ : <EditSCHLAMOWITZ2> ms",
            "Formule de SHIPLEY : <EditSHIPLEY2> ms",
        };
        QCOMPARE(results, expected);
        // The list above covers only the results, so this looks through the whole text, opening
        // lines included.
        QVERIFY(!text.contains(QStringLiteral("EditQTINDEX")));
    }

    // Uses a lookup that knows two fields only, so the remaining ones show what an empty text
    // gives.
    void textsAreCopiedAsTheyStand()
    {
        // Whatever a field shows goes out unchanged, even an empty or odd text.
        const auto lookup = [](const QString &name) {
            if (name == QLatin1String("COMBOSEX"))
                return QStringLiteral("Féminin");
            if (name == QLatin1String("EditDISPERSION"))
                return QStringLiteral("-15");
            // Any other name gives an empty text, as an empty field would.
            return QString();
        };
        const QStringList lines = clipboardSummary(SummaryKind::Predicted, lookup).split("\r\n");
        QCOMPARE(lines.at(0), QStringLiteral("Sexe : Féminin"));
        // The minus sign is passed on as it is: the summary treats the value as text, not as a
        // number.
        QCOMPARE(lines.at(5), QStringLiteral("Dispersion de l' intervalle QT : -15 ms"));
        // Two blanks remain: the one after the colon and the one before the unit, with the empty
        // text between them. The line is neither dropped nor tightened.
        QCOMPARE(lines.at(2), QStringLiteral("Intervalle RR :  ms"));
    }
};

// Runs with a QCoreApplication only, so no display is needed. A test that builds a widget would
// need another main.
QTEST_GUILESS_MAIN(TestClipboardSummary)
#include "tst_ClipboardSummary.moc"
