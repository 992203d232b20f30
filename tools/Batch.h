#pragma once

// What the command-line calculator does with its inputs, apart from reading
// its arguments: checking one set of measures, and the CSV batch.

#include "calc/MeasureInput.h"
#include "calc/QTCalculation.h"
#include "tools/Analyse.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tolvenar::tools {

// Exit statuses of the calculator.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadRows = 1;
inline constexpr int kExitUnusable = 2;

// The measures are read as in calc/MeasureInput.h.
using calc::ReadMeasures;
using calc::SexItemText;

// Reads a CSV whose header names the columns sexe, frequence, qt_max and qt_min
// (any order, any case) and writes it back with the 40 result texts and an
// `erreur` column after the input columns. A bad row keeps its place with empty
// results and the reason in `erreur`, and is reported on `diagnostics` as
// "ligne N : ..." (N = the file line where the row starts). Returns the exit
// status: 0, 1 when a row was bad, 2 when the header is unusable or reading or
// writing failed. The ratios are written with `decimalSeparator`. With an
// `analyser`, its columns come between the results and `erreur`.
int RunBatch(std::istream &in, std::ostream &out, std::ostream &diagnostics, char decimalSeparator,
             const Analyser *analyser = nullptr);

} // namespace tolvenar::tools
