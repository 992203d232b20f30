// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/QTCalculation.h"
#include "reports/ExportFilters.h"
#include "reports/WholeFile.h"

#include <QString>

namespace tolvenar::app {

// Writes the report of `measures` to `path` as the export icon does: the
// same renderer, the same whole-or-nothing write, the same date; `rules` as
// for reports::WriteWholeFile. Needs the application object; throws
// std::runtime_error with a French text when the file cannot be written.
// Returns what of a replaced file could not be kept.
QString WriteReport(const calc::TQTMeasures &measures, char decimalSeparator, bool predicted,
                    reports::ExportType type, const QString &path,
                    const reports::WriteRules &rules = {});

} // namespace tolvenar::app
