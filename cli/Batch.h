// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The CSV batch of the command-line calculator.

#include "calc/QTCalculation.h"
#include "cli/Analyser.h"
#include "cli/Io.h"

#include <functional>
#include <string>
#include <string_view>

namespace tolvenar::cli {

// Exit statuses of the calculator.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadRows = 1;
inline constexpr int kExitUnusable = 2;

struct BatchOptions
{
    char decimalSeparator;    // of the ratios
    char delimiter;           // between fields, in the input and the output
    const Analyser *analyser; // its columns between the results and erreur; may be null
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

// A row whose measures are good, handed on by RunRows.
struct BatchRow
{
    long long line; // file line where the row starts
    const calc::TQTMeasures &measures;
    std::string_view patient; // its `patient` field; empty without that column
};

// What became of a row handed on.
struct RowOutcome
{
    enum Kind
    {
        Done,
        Noted, // done, but `message` must be reported: status 1
        Stop,  // `message` says why the run cannot go on: status 2
    };
    Kind kind = Done;
    std::string message;
};
using RowHandler = std::function<RowOutcome(const BatchRow &)>;

// Reads the same input as RunBatch, with the same checks, reports and exit
// statuses, but hands each good row to `handle` instead of writing a CSV.
// The header may also name a `patient` column (any case), at most once.
// A row's message from `handle` is reported as "ligne N : message".
int RunRows(ByteSource &in, ByteSink &diagnostics, char delimiter, const RowHandler &handle);

} // namespace tolvenar::cli
