// SPDX-License-Identifier: GPL-3.0-or-later
#include "Impression.h"

namespace tolvenar::reports {

// Builds the report template for the corrected field kind, moving the text source into the base
// along with the two French texts.
TQuickReportImage::TQuickReportImage(FieldTextSource source, QObject *parent)
    : ReportTemplate(calc::FieldKind::Corrected, std::move(source),
                     QStringLiteral("Evaluer l' intervalle QT corrigé"),
                     QStringLiteral("Calcul de l' intervalle QT corrigé"), parent)
{
    setObjectName(QStringLiteral("QuickReportImage"));
}

} // namespace tolvenar::reports
