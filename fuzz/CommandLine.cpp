// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's command line and runs on any bytes: arguments (split at
// NUL bytes) then, after a second NUL, a CSV. The promises checked:
//  - an unusable command line is one clean line of reasons;
//  - a single run prints the 40 results in order and nothing on stderr, or
//    one clean line of reasons and nothing on stdout, status 2;
//  - a batch writes one output record per input record read whole, with
//    the input columns, 40 results and erreur; a row has results exactly when
//    its erreur is empty; each bad row is reported once as "ligne N : erreur"
//    with its own line number; status 0 means no bad row, 1 some, 2 a stop.

#include "FuzzSupport.h"
#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Csv.h"
#include "cli/SingleRun.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tolvenar;
using namespace std::string_view_literals;

void CheckSingle(const cli::Arguments &a, const cli::Analyser *analyser)
{
    fuzz::StringSink out;
    fuzz::StringSink err;
    const int status =
        cli::RunSingle(a.values, a.decimalSeparator.value_or('.'), analyser, out, err);
    fuzz::Check(fuzz::CleanLines(err.text), "single-run diagnostics are clean lines", err.text);
    if (status == cli::kExitOk) {
        fuzz::Check(err.text.empty(), "a good run says nothing on stderr");
        std::size_t pos = 0;
        for (int f = 0; f < calc::QTFieldCount; ++f) {
            const std::string_view name = calc::ComponentName(static_cast<calc::QTField>(f));
            fuzz::Check(out.text.compare(pos, name.size(), name) == 0 &&
                            out.text[pos + name.size()] == '\t',
                        "the results come in their order", out.text);
            pos = out.text.find('\n', pos);
            fuzz::Check(pos != std::string::npos, "each result on its line");
            ++pos;
        }
        fuzz::Check(analyser != nullptr || pos == out.text.size(), "40 lines and no more");
    } else {
        fuzz::Check(status == cli::kExitUnusable, "a bad run has status 2");
        fuzz::Check(out.text.empty(), "a bad run prints no result");
        fuzz::Check(std::count(err.text.begin(), err.text.end(), '\n') == 1 &&
                        err.text.starts_with("tolvenar-calc : "),
                    "a bad run says why on one line", err.text);
    }
}

void CheckBatch(const cli::Arguments &a, const cli::Analyser *analyser, std::string_view csv,
                std::size_t piece)
{
    std::size_t analysed = 0; // the analysis columns
    if (analyser) {
        std::string empty;
        analyser->appendEmptyColumns(empty);
        analysed = empty.size();
    }
    // The records as the batch's own reader sees them, to compare with.
    std::vector<cli::CsvRecord> input;
    {
        fuzz::MemorySource source(csv, piece);
        cli::CsvReader reader(source, a.delimiter);
        cli::CsvRecord record;
        while (reader.next(record))
            input.push_back(record);
    }

    fuzz::MemorySource source(csv, piece);
    fuzz::StringSink out;
    fuzz::StringSink err;
    const int status =
        cli::RunBatch(source, out, err, {a.decimalSeparator.value_or('.'), a.delimiter, analyser});
    fuzz::Check(status >= 0 && status <= 2, "a known status");
    fuzz::Check(fuzz::CleanLines(err.text), "batch diagnostics are clean lines", err.text);
    if (out.text.empty()) {
        fuzz::Check(status == cli::kExitUnusable, "no output only for an unusable input");
        return;
    }

    fuzz::MemorySource written(out.text, std::size_t{1} << 16);
    cli::CsvReader reader(written, a.delimiter);
    cli::CsvRecord row;
    fuzz::Check(reader.next(row) && !input.empty(), "a header is written first");
    const std::size_t width = input.front().count;
    fuzz::Check(row.count == width + calc::QTFieldCount + analysed + 1,
                "header: input, results, erreur");

    std::string expectedErr;
    bool anyBad = false;
    bool stopped = false;
    std::size_t r = 1;
    for (; r < input.size(); ++r) {
        const cli::CsvRecord &in = input[r];
        if (in.problem == cli::CsvProblem::TooLong || in.problem == cli::CsvProblem::ReadError) {
            stopped = true; // reported, not written
            break;
        }
        if (!reader.next(row)) {
            // The output may itself hold records past the bound: then stop comparing.
            fuzz::Check(false, "one output record per input record", out.text);
        }
        if (row.problem == cli::CsvProblem::TooLong)
            return;
        fuzz::Check(row.count == width + calc::QTFieldCount + analysed + 1,
                    "every row is full width");
        for (std::size_t i = 0; i < width; ++i)
            fuzz::Check(row.field(i) == (i < in.count ? in.field(i) : std::string_view()),
                        "the input columns are copied");
        const std::string_view erreur = row.field(row.count - 1);
        bool results = true;
        for (int f = 0; f < calc::QTFieldCount; ++f)
            results = results && !row.field(width + static_cast<std::size_t>(f)).empty();
        fuzz::Check(results == erreur.empty(), "results exactly when erreur is empty");
        if (!erreur.empty()) {
            anyBad = true;
            expectedErr += "ligne " + cli::CountText(in.line) + " : " + std::string(erreur) + "\n";
        }
    }
    if (stopped)
        fuzz::Check(status == cli::kExitUnusable, "a stop has status 2");
    fuzz::Check(!reader.next(row), "no row the input did not have");
    // A header that names a column like a result is warned of on its own
    // line, before any row's report; no row shares the header's line.
    std::string_view rowsErr = err.text;
    if (rowsErr.starts_with("ligne " + cli::CountText(input.front().line) + " : attention : "))
        rowsErr.remove_prefix(rowsErr.find('\n') + 1);
    fuzz::Check(rowsErr.starts_with(expectedErr), "each bad row reported with its line", err.text);
    if (status == cli::kExitOk)
        fuzz::Check(!anyBad && rowsErr.empty(), "status 0 only when all is computed");
    if (status == cli::kExitBadRows)
        fuzz::Check(anyBad && rowsErr == expectedErr, "status 1 only for bad rows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t end = bytes.find("\0\0"sv);
    const std::string_view argText = bytes.substr(0, end);
    const std::string_view csv =
        end == std::string_view::npos ? std::string_view() : bytes.substr(end + 2);

    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= argText.size() && args.size() < 12;) {
        const std::size_t nul = argText.find('\0', start);
        args.push_back(argText.substr(start, nul - start));
        if (nul == std::string_view::npos)
            break;
        start = nul + 1;
    }
    if (argText.empty())
        args.clear();

    const cli::ParsedArguments parsed = cli::ParseArguments(args);
    if (!parsed.error.empty()) {
        fuzz::Check(fuzz::CleanLines(parsed.error + "\n"), "argument errors are one clean line",
                    parsed.error);
        return 0;
    }
    const cli::Arguments &a = parsed.arguments;
    std::optional<cli::Analyser> analyser;
    if (a.criteria)
        analyser.emplace(*a.criteria, a.decimalSeparator.value_or('.'));
    const cli::Analyser *analyse = analyser ? &*analyser : nullptr;
    switch (a.mode) {
    case cli::Mode::Single:
        fuzz::Check(a.values.size() == 4, "a single run has four values");
        CheckSingle(a, analyse);
        break;
    case cli::Mode::Batch:
        CheckBatch(a, analyse, csv, 1 + size % 5);
        break;
    case cli::Mode::Ecg:
        // The files named are not opened here: the ECG readers have fuzz targets of their own.
        fuzz::Check(!a.values.empty(), "--ecg names a file");
        break;
    case cli::Mode::Help:
    case cli::Mode::Version:
        break;
    }
    return 0;
}
