// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportTemplate.h"

namespace tolvenar::reports {

// The corrected-QT report: the sex, the measures and the 27 corrected values.
class TQuickReportImage : public ReportTemplate
{
    Q_OBJECT
public:
    explicit TQuickReportImage(FieldTextSource source, QObject *parent = nullptr);
};

} // namespace tolvenar::reports
