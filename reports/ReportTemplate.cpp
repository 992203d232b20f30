// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportTemplate.h"

#include "TemplateLayout.h"

namespace tolvenar::reports {

namespace {

// The span only points at a catalogue list and copies nothing. Every kind other than Predicted
// gets the corrected list.
std::span<const calc::CatalogueEntry *const> formulasOf(calc::FieldKind kind)
{
    if (kind == calc::FieldKind::Predicted)
        return calc::kPredictedList;
    return calc::kCorrectedList;
}

} // namespace

ReportTemplate::ReportTemplate(calc::FieldKind kind, FieldTextSource source, const QString &title,
                               const QString &heading, QObject *parent)
    : QuickRep(parent), m_formulas(formulasOf(kind)), m_source(std::move(source))
{
    // The band has to exist before the first data request, because QuickRepNeedData finds the
    // value labels by the names given to them here.
    buildTemplateBand(DetailBand1(), title, heading, m_formulas);
    OnNeedData = [this](QObject *sender, bool &MoreData) { QuickRepNeedData(sender, MoreData); };
}

void ReportTemplate::QuickRepNeedData(QObject * /*sender*/, bool & /*MoreData*/)
{
    // The second data request of a generation reads the fields again and rewrites the same labels.
    for (const auto &[name, text] : fillTexts(m_source, m_formulas))
        setLabelCaption(name, text);
}

} // namespace tolvenar::reports
