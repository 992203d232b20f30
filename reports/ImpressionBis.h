// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportTemplate.h"

namespace tolvenar::reports {

// The predicted-QT report: the sex, the measures and the 9 predicted values.
class TQuickReportImageBis : public ReportTemplate
{
    Q_OBJECT
public:
    explicit TQuickReportImageBis(FieldTextSource source, QObject *parent = nullptr);
};

} // namespace tolvenar::reports
