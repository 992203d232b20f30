// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/QTCalculation.h"
#include "reports/ExportFilters.h"

#include <QString>

namespace tolvenar::app {

// Writes the report of `measures` to `path` as the export icon does: the
// same renderer, the same whole-or-nothing write, the same date. Needs the
// application object; throws std::runtime_error with a French text when the
// file cannot be written.
void WriteReport(const calc::TQTMeasures &measures, char decimalSeparator, bool predicted,
                 reports::ExportType type, const QString &path);

} // namespace tolvenar::app
