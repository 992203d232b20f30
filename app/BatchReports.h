// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ExportFilters.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvenar::app {

struct BatchReportRequest
{
    reports::ExportType type = reports::ExportType::Csv;
    std::string folder;  // where the reports go
    std::string csvFile; // "-" for standard input
    char delimiter = ',';
    bool predicted = false;
};

// `tolvenar --exporter TYPE DOSSIER --csv FICHIER`: one report per row of a
// tolvenar-calc input file, written into the folder under the row's
// `patient` field made safe for a file name, or "ligne-N" (N = the row's
// file line) without one. Rows are read, checked and reported as by
// tolvenar-calc --csv, with its statuses. A name already given in this run is
// never reused: that row's report gets "-ligne-N" after the name, and the
// row is reported (status 1). A write failure stops the run (status 2); the
// reports already written stay. Needs the application object.
int RunBatchReports(const BatchReportRequest &request, char decimalSeparator);

// The patient field as a file name without its suffix: no path separator,
// no control character, no run of dots, no dot or blank at either end, at
// most kMaxStemBytes bytes; empty when nothing is left.
std::string SafeFileStem(std::string_view patient);
inline constexpr std::size_t kMaxStemBytes = 200;

} // namespace tolvenar::app
