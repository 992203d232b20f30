#pragma once

// The CSV batch of the command-line calculator.

#include "tools/Io.h"
#include "tools/Measures.h"

namespace tolvenar::tools {

struct BatchOptions
{
    char decimalSeparator; // of the ratios
    char delimiter;        // between fields, in the input and the output
};

// Reads a CSV whose header names the columns sexe, frequence (or fréquence),
// qt_max and qt_min (any order, any case) and writes it back with the 40
// result texts and an `erreur` column after the input columns. A bad row
// keeps its place with empty results and the reason in `erreur`, and is
// reported on `diagnostics` as "ligne N : ..." (N = the file line where the
// row starts). Returns the exit status: 0; 1 when a row was bad; 2 when the
// header is unusable, reading or writing failed, a record was longer than
// kMaxRecordBytes, or an unclosed quote took in the lines after its own.
int RunBatch(ByteSource &in, ByteSink &out, ByteSink &diagnostics, const BatchOptions &options);

} // namespace tolvenar::tools
