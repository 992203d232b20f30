// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImpressionBis.h"

namespace tolvenar::reports {

// Same construction as the corrected-QT report, but for the predicted field kind, with its own
// French texts and an object name ending in Bis.
TQuickReportImageBis::TQuickReportImageBis(FieldTextSource source, QObject *parent)
    : ReportTemplate(calc::FieldKind::Predicted, std::move(source),
                     QStringLiteral("Evaluer l' intervalle QT théorique"),
                     QStringLiteral("Calcul de l' intervalle QT théorique"), parent)
{
    setObjectName(QStringLiteral("QuickReportImageBis"));
}

} // namespace tolvenar::reports
