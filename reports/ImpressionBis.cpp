#include "ImpressionBis.h"

#include "TemplateLayout.h"

#include <array>

namespace tolvenar::reports {

namespace {

constexpr std::array<FormulaRow, 9> kFormulaRows = {{
    {86.52, "Formule d' ADAMS", "QRLabel47", "EditADAMS2"},
    {92.87, "Formule d' AKHRAS", "QRLabel64", "EditAKHRAS2"},
    {99.22, "Formule d' ASHMAN", "QRLabel48", "EditASHMAN2"},
    {105.57, "Formule de BAZETT", "QRLabel29", "EditBAZETT2"},
    {111.92, "Formule de FRIDERICIA", "QRLabel8", "EditFRIDERICIA2"},
    {118.27, "Formule de LJUNG", "QRLabel51", "EditLJUNG2"},
    {124.62, "Formule de RAUTAHARJU", "QRLabel31", "EditRAUTAHARJU2"},
    {130.97, "Formule de SCHLAMOWITZ", "QRLabel54", "EditSCHLAMOWITZ2"},
    {137.32, "Formule de SHIPLEY", "QRLabel55", "EditSHIPLEY2"},
}};

} // namespace

TQuickReportImageBis::TQuickReportImageBis(FieldTextSource source, QObject *parent)
    : QuickRep(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("QuickReportImageBis"));
    buildTemplateBand(DetailBand1(), QStringLiteral("Evaluer l' intervalle QT théorique"),
                      QStringLiteral("Calcul de l' intervalle QT théorique"), kFormulaRows);
    OnNeedData = [this](QObject *sender, bool &MoreData) { QuickRepNeedData(sender, MoreData); };
}

void TQuickReportImageBis::QuickRepNeedData(QObject * /*sender*/, bool & /*MoreData*/)
{
    for (const auto &[name, text] : fillTexts(m_source, kFormulaRows))
        setLabelCaption(name, text);
}

} // namespace tolvenar::reports
