#include "Impression.h"

#include "TemplateLayout.h"

#include <array>

namespace tolvenar::reports {

namespace {

// KLINGFIELD and KOVACS stand 8.47 mm apart; every other row 6.35 mm.
constexpr std::array<FormulaRow, 27> kFormulaRows = {{
    {86.52, "Formule d' ADAMS", "QRLabel47", "EditADAMS"},
    {92.87, "Formule d' ARROWOOD", "QRLabel64", "EditARROWOOD"},
    {99.22, "Formule de BAZETT", "QRLabel29", "EDITBAZETT"},
    {105.57, "Formule de BOUDOLAS", "QRLabel49", "EditBOUDOLAS"},
    {111.92, "Formule de COBOS", "QRLabel48", "EditCOBOS"},
    {118.27, "Formule de FRIDERICIA", "QRLabel8", "EDITFRIDERICIA"},
    {124.62, "Formule de HODGES", "QRLabel10", "EDITHODGES"},
    {130.97, "Formule de KARJALAINEN", "QRLabel30", "EDITKARJALAINEN"},
    {137.32, "Formule de KAWATAKI", "QRLabel21", "EditKAWATAKI"},
    {143.67, "Formule de KLINGFIELD", "QRLabel50", "EditKLINGFIELD"},
    {152.14, "Formule de KOVACS", "QRLabel58", "EditKOVACS"},
    {158.49, "Formule de LARSEN", "QRLabel60", "EditLARSEN"},
    {164.84, "Formule de LECOCQ", "QRLabel66", "EditLECOCQ"},
    {171.19, "Formule de LJUNG", "QRLabel51", "EditLJUNG"},
    {177.54, "Formule de MALIK", "QRLabel68", "EditMALIK"},
    {183.89, "Formule de MAYEDA", "QRLabel52", "EditMAYEDA"},
    {190.24, "Formule de RAUTAHARJU", "QRLabel31", "EDITRAUTAHARJU"},
    {196.59, "Formule de RICKARDS", "QRLabel53", "EditRICKARDS"},
    {202.94, "Formule de SAGIE", "QRLabel34", "EDITSAGIE"},
    {209.29, "Formule de SARMA", "QRLabel70", "EditSARMA"},
    {215.64, "Formule de SCHLAMOWITZ", "QRLabel54", "EditSCHLAMOWITZ"},
    {221.99, "Formule de SIMONSON", "QRLabel55", "EditSIMONSON"},
    {228.34, "Formule de TABO", "QRLabel35", "EditTABO"},
    {234.69, "Formule de TODT", "QRLabel62", "EditTODT"},
    {241.04, "Formule de VAN DE WATER", "QRLabel38", "EditVANDEWATER"},
    {247.39, "Formule de WOHLFART", "QRLabel56", "EditWOHLFART"},
    {253.74, "Formule de YOSHINAGA", "QRLabel57", "EditYOSHINAGA"},
}};

} // namespace

TQuickReportImage::TQuickReportImage(FieldTextSource source, QObject *parent)
    : QuickRep(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("QuickReportImage"));
    buildTemplateBand(DetailBand1(), QStringLiteral("Evaluer l' intervalle QT corrigé"),
                      QStringLiteral("Calcul de l' intervalle QT corrigé"), kFormulaRows);
    OnNeedData = [this](QObject *sender, bool &MoreData) { QuickRepNeedData(sender, MoreData); };
}

void TQuickReportImage::QuickRepNeedData(QObject * /*sender*/, bool & /*MoreData*/)
{
    for (const auto &[name, text] : fillTexts(m_source, kFormulaRows))
        setLabelCaption(name, text);
}

} // namespace tolvenar::reports
