#include "ClipboardSummary.h"

#include <QStringList>

#include <span>

namespace tolvenar::ui {

namespace {

struct SummaryLine
{
    const char *label; // UTF-8
    const char *field;
    const char *unit;
};

constexpr SummaryLine kInputLines[] = {
    {"Sexe : ", "COMBOSEX", ""},
    {"Fréquence cardiaque : ", "EDITFREQUENCE", " bats/min"},
    {"Intervalle RR : ", "EDITINTERVALLE", " ms"},
    {"Intervalle QT maximal mesuré : ", "EDITMAXIMAL", " ms"},
    {"Intervalle QT minimal mesuré : ", "EditMINIMAL", " ms"},
    {"Dispersion de l' intervalle QT : ", "EditDISPERSION", " ms"},
};

// Rautaharju's label has no blank before its colon, in both summaries.
constexpr SummaryLine kCorrectedLines[] = {
    {"Formule d' ADAMS : ", "EditADAMS", " ms"},
    {"Formule d' ARROWOOD : ", "EditARROWOOD", " ms"},
    {"Formule de BAZETT : ", "EDITBAZETT", " ms"},
    {"Formule de BOUDOLAS : ", "EditBOUDOLAS", " ms"},
    {"Formule de COBOS : ", "EditCOBOS", " ms"},
    {"Formule de FRIDERICIA : ", "EDITFRIDERICIA", " ms"},
    {"Formule de HODGES : ", "EDITHODGES", " ms"},
    {"Formule de KARJALAINEN : ", "EDITKARJALAINEN", " ms"},
    {"Formule de KAWATAKI : ", "EditKAWATAKI", " ms"},
    {"Formule de KLINGFIELD : ", "EditKLINGFIELD", " ms"},
    {"Formule de KOVACS : ", "EditKOVACS", " ms"},
    {"Formule de LARSEN : ", "EditLARSEN", " ms"},
    {"Formule de LECOCQ : ", "EditLECOCQ", " ms"},
    {"Formule de LJUNG : ", "EditLJUNG", " ms"},
    {"Formule de MALIK : ", "EditMALIK", " ms"},
    {"Formule de MAYEDA : ", "EditMAYEDA", " ms"},
    {"Formule de RAUTAHARJU: ", "EDITRAUTAHARJU", " ms"},
    {"Formule de RICKARDS : ", "EditRICKARDS", " ms"},
    {"Formule de SAGIE : ", "EDITSAGIE", " ms"},
    {"Formule de SARMA : ", "EditSARMA", " ms"},
    {"Formule de SCHLAMOWITZ : ", "EditSCHLAMOWITZ", " ms"},
    {"Formule de SIMONSON : ", "EditSIMONSON", " ms"},
    {"Formule de TABO : ", "EditTABO", " ms"},
    {"Formule de TODT : ", "EditTODT", " ms"},
    {"Formule de VAN DE WATER : ", "EditVANDEWATER", " ms"},
    {"Formule de WOHLFART : ", "EditWOHLFART", " ms"},
    {"Formule de YOSHINAGA : ", "EditYOSHINAGA", " ms"},
};

constexpr SummaryLine kPredictedLines[] = {
    {"Formule d' ADAMS : ", "EditADAMS2", " ms"},
    {"Formule d' AKHRAS : ", "EditAKHRAS2", " ms"},
    {"Formule d' ASHMAN : ", "EditASHMAN2", " ms"},
    {"Formule de BAZETT : ", "EditBAZETT2", " ms"},
    {"Formule de FRIDERICIA : ", "EditFRIDERICIA2", " ms"},
    {"Formule de LJUNG : ", "EditLJUNG2", " ms"},
    {"Formule de RAUTAHARJU: ", "EditRAUTAHARJU2", " ms"},
    {"Formule de SCHLAMOWITZ : ", "EditSCHLAMOWITZ2", " ms"},
    {"Formule de SHIPLEY : ", "EditSHIPLEY2", " ms"},
};

void appendLines(QStringList &lines, std::span<const SummaryLine> table,
                 const FieldLookup &fieldText)
{
    for (const SummaryLine &line : table)
        lines << QString::fromUtf8(line.label) + fieldText(QString::fromLatin1(line.field)) +
                     QString::fromUtf8(line.unit);
}

} // namespace

SummaryKind summaryKindOfPage(int pageIndex)
{
    return pageIndex == 2 ? SummaryKind::Predicted : SummaryKind::Corrected;
}

QString clipboardSummary(SummaryKind kind, const FieldLookup &fieldText)
{
    QStringList lines;
    appendLines(lines, kInputLines, fieldText);
    lines << QString();
    lines << (kind == SummaryKind::Corrected
                  ? QStringLiteral("Calcul de l' intervalle QT corrigé")
                  : QStringLiteral("Calcul de l' intervalle QT théorique"));
    lines << QString();
    if (kind == SummaryKind::Corrected)
        appendLines(lines, kCorrectedLines, fieldText);
    else
        appendLines(lines, kPredictedLines, fieldText);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace tolvenar::ui
