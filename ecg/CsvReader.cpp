// SPDX-License-Identifier: GPL-3.0-or-later
// A CSV of samples, as research tools export them:
//
//   # frequence=500          (or rate=; Hz; optional when a time column is given)
//   # unite=mV               (or unit=; the leads' unit when the header names none; µV by default)
//   temps (s),I,II,V1 (mV)   (a first column named t, time or temps, in s or "(ms)")
//   0.000,12.5,30,0.02
//
// Separators ',' ';' or a tab, whichever the header row uses; numbers with a
// decimal point, or a decimal comma when the separator is ';'. A time column
// gives the rate from its first and last times and must be regular (each
// time within a quarter of a step of where a regular clock puts it).
#include "ecg/Reader.h"

#include "ecg/detail/ReaderSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tolvenar::ecg {
namespace {

// Turns CSV text into a ReadResult with one strip lead per data column, samples scaled to
// microvolts, and a sampling rate. Lines hands out the non-blank lines in order; ReadCsv takes
// leading '#' lines as settings, then the first other line as the header, which fixes the
// separator, the decimal sign and each lead's scale before any row is read. Split cuts each row
// into views on the caller's text, and Number parses them. The first bad cell ends the read with
// its line and column.
struct Line
{
    std::string_view text;
    std::uint64_t number;
};

class Lines
{
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    // Blank lines are skipped but still counted, so the numbers in error reports match the user's
    // editor. A line returned here is never empty once trimmed, and ReadCsv relies on that when it
    // calls front() on it.
    bool next(Line &line)
    {
        while (m_pos < m_text.size()) {
            // A last line without a newline gives npos, which min() turns into the end of the
            // text.
            const auto end = std::min(m_text.find('\n', m_pos), m_text.size());
            line = {m_text.substr(m_pos, end - m_pos), ++m_number};
            // This can land one past the end of the text; the loop condition then stops before
            // substr() would throw.
            m_pos = end + 1;
            if (!line.text.empty() && line.text.back() == '\r')
                line.text.remove_suffix(1);
            if (!detail::Trim(line.text).empty())
                return true;
        }
        return false;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::uint64_t m_number = 0;
};

// Keeps empty cells, so "a,,b," gives four and columns stay in place. There is at least one cell
// whatever the line, which makes header.front() valid in ReadCsv.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const auto end = line.find(separator, start);
        // On the last cell end is npos, and the oversized count makes substr() run to the end of
        // the line.
        cells.push_back(detail::Trim(line.substr(start, end - start)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return cells;
}

std::string_view Unquoted(std::string_view cell)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
        return detail::Trim(cell.substr(1, cell.size() - 2));
    return cell;
}

// "II (mV)" → "II" and "mV"; "II" → "II" and nothing.
std::pair<std::string_view, std::string_view> NameAndUnit(std::string_view cell)
{
    cell = Unquoted(cell);
    const auto open = cell.find_first_of("([");
    // A cell that opens with a bracket, such as "(mV)", stays whole as a name and has no unit.
    if (open == std::string_view::npos || open == 0)
        return {cell, {}};
    const auto close = cell.find_first_of(")]", open);
    // In "II (mV)" the brackets sit at 3 and 6, so 6 - 3 - 1 = 2 characters are the unit. Without
    // a closing bracket the rest of the cell is taken.
    return {detail::Trim(cell.substr(0, open)),
            detail::Trim(
                cell.substr(open + 1, close == std::string_view::npos ? close : close - open - 1))};
}

bool IsTimeName(std::string_view name)
{
    for (std::string_view known : {"t", "time", "temps", "s", "ms", "sec", "seconds", "secondes"})
        if (detail::EqualsNoCase(name, known))
            return true;
    return false;
}

// With a decimal comma "12,5" is parsed as "12.5"; a cell that already uses a point takes the
// direct path and needs no copy.
std::optional<double> Number(std::string_view cell, bool decimalComma)
{
    if (!decimalComma || cell.find(',') == std::string_view::npos)
        return detail::ParseNumber(cell);
    std::string copy(cell);
    std::replace(copy.begin(), copy.end(), ',', '.');
    return detail::ParseNumber(copy);
}

} // namespace

ReadResult ReadCsv(std::string_view text, const ReadOptions &options)
{
    // A UTF-8 byte order mark would otherwise stick to the first '#' or the first column's name
    // and hide it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Lines lines(text);
    Line line;
    std::optional<double> statedRate = options.csvRateHz;
    std::string_view statedUnit;
    bool haveHeader = false;
    // On leaving with haveHeader set, line still holds the header row, which the code below
    // splits.
    while (!haveHeader && lines.next(line)) {
        std::string_view body = detail::Trim(line.text);
        if (body.front() != '#') {
            haveHeader = true;
            break;
        }
        body = detail::Trim(body.substr(1));
        const auto equals = body.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = detail::Trim(body.substr(0, equals));
        const std::string_view value = detail::Trim(body.substr(equals + 1));
        if (detail::EqualsNoCase(key, "frequence") || detail::EqualsNoCase(key, "fréquence") ||
            detail::EqualsNoCase(key, "rate")) {
            // Parsed even when options.csvRateHz overrides it, so a malformed rate fails the read
            // either way.
            const auto rate = detail::ParseNumber(value);
            if (!rate)
                return detail::Failure(ErrorCode::TextInSample, std::string(value), line.number, 0);
            if (!options.csvRateHz)
                statedRate = rate;
        } else if (detail::EqualsNoCase(key, "unite") || detail::EqualsNoCase(key, "unité") ||
                   detail::EqualsNoCase(key, "unit")) {
            statedUnit = value;
        }
    }
    if (!haveHeader)
        return detail::Failure(ErrorCode::NoSamples);

    // The comma comes last because a file separated by ';' or tabs may have commas inside its
    // cells.
    const char separator = line.text.find(';') != std::string_view::npos    ? ';'
                           : line.text.find('\t') != std::string_view::npos ? '\t'
                                                                            : ',';
    const bool decimalComma = separator == ';';
    const std::vector<std::string_view> header = Split(line.text, separator);
    const bool timeColumn = IsTimeName(NameAndUnit(header.front()).first);
    double timeScale = 1; // to seconds
    if (timeColumn) {
        const auto [name, unit] = NameAndUnit(header.front());
        if (detail::EqualsNoCase(unit, "ms") || detail::EqualsNoCase(name, "ms"))
            timeScale = 1e-3;
    }

    ReadResult result;
    result.format = FileFormat::Csv;
    LeadGroup &strip = result.recording.strip;
    std::vector<double> scales;
    // c stays the column in the file, so errors report c + 1; the lead's index is one less when
    // there is a time column.
    for (std::size_t c = timeColumn ? 1 : 0; c < header.size(); ++c) {
        const auto [name, unit] = NameAndUnit(header[c]);
        // A unit in the lead's own header cell wins over the one stated for the whole file.
        const std::string_view leadUnit = unit.empty() ? statedUnit : unit;
        const double scale = leadUnit.empty() ? 1 : detail::MicrovoltsPer(leadUnit);
        // Zero is how an unknown unit shows up here; no unit at all has already become 1, meaning
        // microvolts.
        if (scale == 0)
            return detail::Failure(ErrorCode::UnknownUnit, std::string(leadUnit), line.number,
                                   static_cast<std::uint32_t>(c + 1));
        strip.leads.push_back({CanonicalLeadName(name), {}, {}});
        scales.push_back(scale);
    }
    if (strip.leads.empty())
        return detail::Failure(ErrorCode::NoSamples);

    std::vector<double> times;
    std::uint64_t firstLine = 0;
    std::vector<std::uint64_t> lineOfRow;
    while (lines.next(line)) {
        if (detail::Trim(line.text).front() == '#')
            continue;
        const std::vector<std::string_view> cells = Split(line.text, separator);
        // The column reported is the first one absent: three cells under a four-column header give
        // column 4.
        if (cells.size() < header.size())
            return detail::Failure(ErrorCode::MissingValue, {}, line.number,
                                   static_cast<std::uint32_t>(cells.size() + 1));
        // Extra cells pass when empty, so a trailing separator on a row does no harm.
        for (std::size_t c = header.size(); c < cells.size(); ++c)
            if (!cells[c].empty())
                return detail::Failure(ErrorCode::TextInSample, std::string(cells[c]), line.number,
                                       static_cast<std::uint32_t>(c + 1));
        for (std::size_t c = 0; c < header.size(); ++c) {
            const auto value = Number(cells[c], decimalComma);
            if (!value) {
                if (cells[c].empty())
                    return detail::Failure(ErrorCode::MissingValue, {}, line.number,
                                           static_cast<std::uint32_t>(c + 1));
                return detail::Failure(ErrorCode::TextInSample, std::string(cells[c].substr(0, 40)),
                                       line.number, static_cast<std::uint32_t>(c + 1));
            }
            // Each complete row adds one value to every lead, so the leads stay equal in length.
            if (timeColumn && c == 0)
                times.push_back(*value * timeScale);
            else
                strip.leads[c - (timeColumn ? 1 : 0)].samples.push_back(
                    static_cast<float>(*value * scales[c - (timeColumn ? 1 : 0)]));
        }
        if (firstLine == 0)
            firstLine = line.number;
        // Kept in step with times, so an irregular time can be traced to its line despite skipped
        // lines.
        if (timeColumn)
            lineOfRow.push_back(line.number);
    }

    if (timeColumn) {
        if (times.size() < 2)
            return detail::Failure(ErrorCode::ZeroRate);
        // The mean step: 5001 rows from 0 to 10 s give 10 / 5000 = 0.002 s, hence 500 Hz.
        const double step = (times.back() - times.front()) / static_cast<double>(times.size() - 1);
        // Written as a negation so that NaN is refused along with equal or backward times.
        if (!(step > 0))
            return detail::Failure(ErrorCode::ZeroRate);
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double expected = times.front() + static_cast<double>(i) * step;
            // With a 0.002 s step the tolerance is 0.0005 s: row 10 is expected at 0.020, so
            // 0.0204 passes and 0.0206 fails.
            if (std::abs(times[i] - expected) > 0.25 * step)
                return detail::Failure(ErrorCode::IrregularTime, {}, lineOfRow[i], 1);
        }
        // The time column decides the rate here; a rate from the options or a '#' line is not
        // consulted.
        strip.samplingRateHz = 1 / step;
        // Times written to the microsecond leave a rate like 499.9999: keep a whole one.
        if (std::abs(strip.samplingRateHz - std::round(strip.samplingRateHz)) < 1e-3)
            strip.samplingRateHz = std::round(strip.samplingRateHz);
    } else {
        strip.samplingRateHz = statedRate.value_or(0);
    }
    result.error = detail::CheckRecording(result.recording);
    return result;
}

} // namespace tolvenar::ecg
