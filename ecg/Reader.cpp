// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/Reader.h"

#include "ecg/detail/ReaderSupport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tolvenar::ecg {

namespace detail {

// A long long takes at most 20 characters with its sign, so 24 always suffice and the error code
// of to_chars is not looked at.
std::string IntText(long long value)
{
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// The whole trimmed text must be one finite number: "1.5 mV" or "1,5" stops from_chars before the
// end and gives nullopt, as do empty text, "nan" and "inf". The parse does not depend on the
// locale.
std::optional<double> ParseNumber(std::string_view text)
{
    text = Trim(text);
    // from_chars takes a minus sign but not a plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view text)
{
    const auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Factor that turns an amplitude in this unit into microvolts: 0.5 mV times 1e3 is 500 µV. A
// return of 0 means the unit is not a known voltage, so test for it before scaling.
double MicrovoltsPer(std::string_view unit)
{
    unit = Trim(unit);
    // The micro sign may come as UTF-8 or as the single Latin-1 byte B5.
    if (unit == "uV" || unit == "µV" || unit == "\xB5V" || EqualsNoCase(unit, "microvolt") ||
        EqualsNoCase(unit, "uv"))
        return 1;
    if (unit == "mV" || EqualsNoCase(unit, "mv") || EqualsNoCase(unit, "millivolt"))
        return 1e3;
    if (unit == "V" || EqualsNoCase(unit, "volt"))
        return 1e6;
    if (unit == "nV")
        return 1e-3;
    return 0;
}

// Returns the first fault found, or nullopt. The order matters: the rate is proved positive before
// it divides, and leads are proved non-empty before their share of clipped samples is judged.
std::optional<ReadError> CheckRecording(const Recording &recording)
{
    const LeadGroup &strip = recording.strip;
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(strip.samplingRateHz > 0) || !std::isfinite(strip.samplingRateHz))
        return ReadError{ErrorCode::ZeroRate, {}, 0, 0};
    const auto longest =
        std::max_element(strip.leads.begin(), strip.leads.end(), [](const Lead &a, const Lead &b) {
            return a.samples.size() < b.samples.size();
        });
    // With no leads max_element returns end(), which must be tested before it is dereferenced.
    if (longest == strip.leads.end() || longest->samples.empty())
        return ReadError{ErrorCode::NoSamples, {}, 0, 0};
    // Some lead has samples by now, so an empty one is a fault of that lead and is named.
    for (const Lead &lead : strip.leads)
        if (lead.samples.empty())
            return ReadError{ErrorCode::EmptyLead, lead.name, 0, 0};
    // A scale or a number beyond what a float holds: no voltage an amplifier gives.
    const auto finite = [](const LeadGroup &group) -> const Lead * {
        for (const Lead &lead : group.leads)
            for (float value : lead.samples)
                if (!std::isfinite(value))
                    return &lead;
        return nullptr;
    };
    if (const Lead *bad = finite(strip))
        return ReadError{ErrorCode::Corrupt, bad->name, 0, 0};
    // The median beat is checked for finite values only; its rate, length and clipping are not
    // looked at here.
    if (recording.machineMedianBeat) {
        if (const Lead *bad = finite(*recording.machineMedianBeat))
            return ReadError{ErrorCode::Corrupt, bad->name, 0, 0};
    }
    // The longest lead decides. At 500 Hz, 300000 samples last exactly 600 s and pass, while
    // 300001 are refused; the 1e-9 absorbs rounding in the division.
    if (static_cast<double>(longest->samples.size()) / strip.samplingRateHz >
        kMaxStripSeconds + 1e-9)
        return ReadError{ErrorCode::TooLong, IntText(static_cast<long long>(kMaxStripSeconds)), 0,
                         0};
    // The share must be exceeded: with 5000 samples, 2500 clipped do not count as saturated and
    // 2501 do. One lead at or below the share is enough to keep the recording.
    const bool allSaturated =
        std::all_of(strip.leads.begin(), strip.leads.end(), [](const Lead &l) {
            return static_cast<double>(l.clippedSamples.size()) >
                   kSaturatedShare * static_cast<double>(l.samples.size());
        });
    if (allSaturated)
        return ReadError{ErrorCode::Saturated, {}, 0, 0};
    return std::nullopt;
}

} // namespace detail

std::string CanonicalLeadName(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> kLeads = {
        "I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
    std::string_view text = detail::Trim(name);
    // Words around the name: "Lead I (Einthoven)", "ECG II", "MDC_ECG_LEAD_AVR".
    if (const auto paren = text.find('('); paren != std::string_view::npos && paren > 0)
        text = detail::Trim(text.substr(0, paren));
    // At most one prefix is removed, and only if something follows it. "MDC_ECG_LEAD_AVR" leaves
    // "AVR", which the caseless comparison below turns into "aVR".
    for (std::string_view prefix : {"MDC_ECG_LEAD_", "Lead ", "Lead_", "ECG ", "EKG ", "ECG_"}) {
        if (text.size() > prefix.size() &&
            detail::EqualsNoCase(text.substr(0, prefix.size()), prefix)) {
            text = detail::Trim(text.substr(prefix.size()));
            break;
        }
    }
    for (std::string_view lead : kLeads)
        if (detail::EqualsNoCase(text, lead))
            return std::string(lead);
    // Starts again from the full name, so an unknown lead keeps its prefix and its parentheses.
    return std::string(detail::Trim(name));
}

// Binary marks are tried first, then XML, then columns of text, the loosest test. ReadRecording
// passes only the start of the file, so the text may break off anywhere.
FileFormat DetectFormat(std::string_view head)
{
    // The mark follows a 128-byte preamble; the size test comes first because substr throws when
    // its start is past the end.
    if (head.size() >= 132 && head.substr(128, 4) == "DICM")
        return FileFormat::Dicom;
    // EDF and BDF: an 8-byte version field, "0       " or "\xFF" "BIOSEMI",
    // followed by text; a header of 256 bytes at least.
    if (head.size() >= 256 && (head.substr(0, 8) == "0       " || head.substr(0, 8) == "\xFF"
                                                                                       "BIOSEMI"))
        return FileFormat::Edf;
    std::string_view text = head;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    text = detail::Trim(text);
    if (!text.empty() && text.front() == '<') {
        // Past the XML declaration and comments, the root element's name.
        std::size_t at = 0;
        while (at < text.size()) {
            at = text.find('<', at);
            if (at == std::string_view::npos || at + 1 >= text.size())
                break;
            // Stepping one character past this '<' lets the next find reach the following tag, so
            // "<?xml ...?><AnnotatedECG>" gets to its root on the second round.
            if (text[at + 1] == '?' || text[at + 1] == '!') {
                ++at;
                continue;
            }
            std::string_view name = text.substr(at + 1);
            const auto end = name.find_first_of(" \t\r\n>/");
            name = name.substr(0, end);
            // A namespace prefix is dropped: "hl7:AnnotatedECG" is compared as "AnnotatedECG".
            if (const auto colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            return name == "AnnotatedECG" ? FileFormat::Aecg : FileFormat::Unknown;
        }
        return FileFormat::Unknown;
    }
    // Text in columns: printable ASCII or UTF-8 and a separator on the first
    // line that is not a comment.
    const bool printable = std::all_of(text.begin(), text.end(), [](char ch) {
        // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is
        // signed, and would fail the test.
        const auto byte = static_cast<unsigned char>(ch);
        return byte >= 0x20 || ch == '\n' || ch == '\r' || ch == '\t';
    });
    if (!printable || text.empty())
        return FileFormat::Unknown;
    std::size_t lineStart = 0;
    while (lineStart < text.size() && text[lineStart] == '#') {
        const auto next = text.find('\n', lineStart);
        if (next == std::string_view::npos)
            return FileFormat::Unknown;
        lineStart = next + 1;
    }
    const auto firstEnd = text.find('\n', lineStart);
    // If no newline was found, the count is still larger than what remains, and substr cuts it to
    // the end of the text.
    const std::string_view first = text.substr(lineStart, firstEnd - lineStart);
    if (first.find_first_of(",;\t") != std::string_view::npos)
        return FileFormat::Csv;
    // One lead without a time column: a name, then a number.
    if (firstEnd == std::string_view::npos)
        return FileFormat::Unknown;
    std::string_view second = text.substr(firstEnd + 1);
    second = second.substr(0, second.find('\n'));
    // "II" followed by a line "0.12" is accepted; ParseNumber trims the '\r' of Windows line ends.
    return detail::ParseNumber(second) ? FileFormat::Csv : FileFormat::Unknown;
}

// Opens the file, detects its format from the first bytes, then hands EDF on by path and the other
// formats as bytes in memory. Faults come back in ReadResult::error.
ReadResult ReadRecording(const std::filesystem::path &path, const ReadOptions &options)
{
    const auto cannotOpen = [](int error) {
        ReadResult result = detail::Failure(ErrorCode::CannotOpen, std::strerror(error));
        result.error->systemError = error;
        return result;
    };
    // Cleared so that a value left by an earlier call is not reported as the reason; ENOENT stands
    // in when the stream sets none.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return cannotOpen(errno != 0 ? errno : ENOENT);
    std::error_code code;
    // Some systems let a directory be opened as a file, so it is refused separately.
    if (std::filesystem::is_directory(path, code))
        return cannotOpen(EISDIR);
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code)
        return cannotOpen(code.value());

    // 4096 bytes cover the 132 and 256 that DetectFormat needs; a shorter file is taken whole.
    std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, 4096)), '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (file.gcount() != static_cast<std::streamsize>(head.size()))
        return cannotOpen(EIO);
    const FileFormat format = DetectFormat(head);
    if (format == FileFormat::Unknown)
        return detail::Failure(ErrorCode::UnknownFormat);
    if (format == FileFormat::Edf) {
        // ReadEdf opens the file again from its path. This branch comes before the size limit,
        // which therefore does not apply to EDF.
        file.close();
        return ReadEdf(path);
    }
    // Tested before the buffer is allocated. A file of exactly 64 MiB passes, and the shift turns
    // bytes into the MiB shown to the user.
    if (size > kMaxWholeFileBytes)
        return detail::Failure(ErrorCode::TooLarge,
                               detail::IntText(static_cast<long long>(kMaxWholeFileBytes >> 20)));

    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The head was already consumed, so reading restarts at byte 0 to give the readers the
    // complete file.
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.gcount() != static_cast<std::streamsize>(bytes.size()))
        return cannotOpen(EIO);
    switch (format) {
    case FileFormat::Dicom:
        return ReadDicom(bytes);
    case FileFormat::Aecg:
        return ReadAecg(bytes);
    case FileFormat::Csv:
        return ReadCsv(bytes, options);
    default:
        return detail::Failure(ErrorCode::UnknownFormat);
    }
}

} // namespace tolvenar::ecg
