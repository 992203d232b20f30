// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader and writer on any bytes: records stay within their bound,
// line numbers only grow, reading in small pieces changes nothing, and every
// record read whole is written back and read again as the same fields.

#include "FuzzSupport.h"
#include "cli/Csv.h"

#include <cstdint>
#include <vector>

namespace {

using namespace tolvenar;
using cli::CsvProblem;

struct Read
{
    std::vector<std::vector<std::string>> fields;
    std::vector<long long> lines;
    std::vector<CsvProblem> problems;
};

Read ReadAll(std::string_view text, std::size_t piece, char delimiter)
{
    fuzz::MemorySource source(text, piece);
    cli::CsvReader reader(source, delimiter);
    cli::CsvRecord record;
    Read read;
    long long lastLine = 0;
    while (reader.next(record)) {
        fuzz::Check(record.line > lastLine, "records start on later and later lines");
        lastLine = record.line;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < record.count; ++i)
            bytes += record.field(i).size();
        fuzz::Check(record.problem == CsvProblem::TooLong || bytes <= cli::kMaxRecordBytes,
                    "a record read holds at most the bound");
        read.fields.emplace_back(record.fields.begin(),
                                 record.fields.begin() + static_cast<long>(record.count));
        read.lines.push_back(record.line);
        read.problems.push_back(record.problem);
    }
    fuzz::Check(!reader.failed(), "a memory source never fails");
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the delimiter and the piece size.
    const char delimiters[] = {',', ';', '\t'};
    const char delimiter = delimiters[data[0] % 3];
    const std::size_t piece = 1 + data[0] / 3 % 7;
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);

    const Read whole = ReadAll(text, std::size_t{1} << 16, delimiter);
    const Read pieces = ReadAll(text, piece, delimiter);
    fuzz::Check(whole.fields == pieces.fields && whole.lines == pieces.lines &&
                    whole.problems == pieces.problems,
                "reading in small pieces gives the same records");

    // Written back after a header line (so that a leading byte order mark in
    // a field stays a field's), each whole record reads back unchanged. A
    // record of one empty field is written quoted: bare, it would be a blank line.
    std::string written = "h\n";
    std::vector<std::vector<std::string>> expected;
    for (std::size_t r = 0; r < whole.fields.size(); ++r) {
        if (whole.problems[r] != CsvProblem::None)
            continue;
        const auto &fields = whole.fields[r];
        std::string line;
        if (fields.size() == 1 && fields[0].empty()) {
            line = "\"\"";
        } else {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i != 0)
                    line += delimiter;
                cli::AppendCsvField(line, fields[i], delimiter);
            }
        }
        // Doubled quotes can take a record past the bound: not read again.
        if (line.size() > cli::kMaxRecordBytes)
            continue;
        written += line + '\n';
        expected.push_back(fields);
    }
    Read again = ReadAll(written, piece, delimiter);
    fuzz::Check(!again.fields.empty() && again.fields.front() == std::vector<std::string>{"h"},
                "the header line reads back");
    again.fields.erase(again.fields.begin());
    fuzz::Check(again.fields == expected, "what is written reads back as the same fields");
    for (const CsvProblem p : again.problems)
        fuzz::Check(p == CsvProblem::None, "what is written reads back whole");
    return 0;
}
