// SPDX-License-Identifier: GPL-3.0-or-later
// EDF, EDF+ and BDF through EDFlib. The leads are the signals in a voltage
// unit (others, such as a rate in bpm or the annotation signal of EDF+, are
// left out) and must share one rate. The header is checked against the
// file's size before EDFlib opens it, so that a header that promises more
// records than the file holds is named as such; the samples are then read a
// lead at a time, at most kMaxStripSeconds of them.
#include "ecg/Reader.h"

#include "ecg/detail/ReaderSupport.h"

#include <edflib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace tolvenar::ecg {
namespace {

// Parses one fixed-width header field and accepts whole numbers only: 500 passes, while 2.5 or
// text that is no number gives nullopt.
std::optional<long long> Field(std::string_view header, std::size_t at, std::size_t size)
{
    const auto number = detail::ParseNumber(header.substr(at, size));
    if (!number || *number != std::floor(*number))
        return std::nullopt;
    return static_cast<long long>(*number);
}

// Records × record size against the file size, from the fixed-width header.
std::optional<ReadError> CheckHeader(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string head(256, '\0');
    if (!file.read(head.data(), 256))
        return ReadError{ErrorCode::Truncated, {}, 0, 0};
    // BDF is marked by a first byte of 0xFF and stores 3 bytes a sample where EDF stores 2.
    const bool bdf = head[0] == '\xFF';
    const auto records = Field(head, 236, 8);
    const auto signals = Field(head, 252, 4);
    const auto headerBytes = Field(head, 184, 8);
    if (!records || !signals || *signals < 1 || *signals > EDFLIB_MAXSIGNALS)
        return ReadError{ErrorCode::Corrupt, "header", 0, 0};
    const long long ns = *signals;
    // Twelve signals need 256 × 13 = 3328 header bytes. A field that does not parse as a whole
    // number is passed over here.
    if (headerBytes && *headerBytes != 256 * (ns + 1))
        return ReadError{ErrorCode::HeaderMismatch, "header bytes", 0, 0};
    std::string fields(static_cast<std::size_t>(256 * ns), '\0');
    if (!file.read(fields.data(), static_cast<std::streamsize>(fields.size())))
        return ReadError{ErrorCode::Truncated, {}, 0, 0};
    long long perRecord = 0;
    // Signal headers are stored field by field, each field for all signals in turn, so the sample
    // counts begin at 216 × ns. With 2 signals the second count is at 432 + 8 = 440.
    for (long long i = 0; i < ns; ++i) {
        const auto samples = Field(fields, static_cast<std::size_t>(216 * ns + 8 * i), 8);
        if (!samples || *samples < 1)
            return ReadError{ErrorCode::Corrupt, "samples per record", 0, 0};
        perRecord += *samples;
    }
    std::error_code code;
    const auto size = static_cast<long long>(std::filesystem::file_size(path, code));
    // With 2 signals, 10 records and 500 samples a record, EDF needs 768 + 10 × 500 × 2 = 10768
    // bytes and BDF 15768. The match must be exact, so surplus bytes are refused too.
    const long long expected = 256 * (ns + 1) + *records * perRecord * (bdf ? 3 : 2);
    if (*records < 1 || code || size != expected)
        return ReadError{
            ErrorCode::HeaderMismatch,
            detail::IntText(*records) + " × " + detail::IntText(perRecord * (bdf ? 3 : 2)), 0, 0};
    return std::nullopt;
}

ErrorCode CodeOfOpenError(int error)
{
    switch (error) {
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY:
    case EDFLIB_FILE_READ_ERROR:
        return ErrorCode::CannotOpen;
    case EDFLIB_FILE_IS_DISCONTINUOUS:
        return ErrorCode::UnsupportedEncoding;
    default:
        return ErrorCode::Corrupt;
    }
}

// Closes the EDFlib handle on each way out of ReadEdf once the open has succeeded. A copy would
// close the handle twice.
struct Closer
{
    int handle;
    ~Closer() { edfclose_file(handle); }
};

// Age in whole years at the start of the recording. Years 1960 and 2020 give 60, or 59 when the
// birthday falls later in the year than the start. An unset year or a result outside 0 to 150
// gives no age.
std::optional<int> AgeOf(const edf_hdr_struct &header)
{
    if (header.birthdate_year <= 0 || header.startdate_year <= 0)
        return std::nullopt;
    int age = header.startdate_year - header.birthdate_year;
    if (header.startdate_month < header.birthdate_month ||
        (header.startdate_month == header.birthdate_month &&
         header.startdate_day < header.birthdate_day))
        --age;
    if (age < 0 || age > 150)
        return std::nullopt;
    return age;
}

} // namespace

ReadResult ReadEdf(const std::filesystem::path &path)
{
    if (auto error = CheckHeader(path)) {
        ReadResult result;
        result.error = std::move(error);
        return result;
    }
    // The header is large (640 signals); keep it off the stack.
    auto header = std::make_unique<edf_hdr_struct>();
    // On failure EDFlib leaves its error code in filetype, so that field is what gets translated
    // and reported.
    if (edfopen_file_readonly(path.c_str(), header.get(), EDFLIB_DO_NOT_READ_ANNOTATIONS) < 0)
        return detail::Failure(CodeOfOpenError(header->filetype),
                               "EDFlib " + detail::IntText(header->filetype));
    const Closer closer{header->handle};

    ReadResult result;
    result.format = FileFormat::Edf;
    Recording &recording = result.recording;
    LeadGroup &strip = recording.strip;
    // EDFlib counts the record duration in ticks, EDFLIB_TIME_DIMENSION of them to a second. The
    // rates below divide by the result, so zero is refused first.
    const double recordSeconds =
        static_cast<double>(header->datarecord_duration) / EDFLIB_TIME_DIMENSION;
    if (!(recordSeconds > 0))
        return detail::Failure(ErrorCode::ZeroRate);

    std::vector<int> chosen;
    for (int s = 0; s < header->edfsignals; ++s) {
        const edf_param_struct &signal = header->signalparam[s];
        if (detail::MicrovoltsPer(signal.physdimension) == 0)
            continue;
        const double rate = signal.smp_in_datarecord / recordSeconds;
        // The first voltage signal sets the rate, and the others must match it within a relative
        // 1e-9, which absorbs rounding in the division. 250 samples in a record of 0.5 s are 500
        // Hz.
        if (chosen.empty())
            strip.samplingRateHz = rate;
        else if (std::abs(rate - strip.samplingRateHz) > 1e-9 * rate)
            return detail::Failure(ErrorCode::MixedRates,
                                   CanonicalLeadName(detail::Trim(signal.label)));
        chosen.push_back(s);
    }
    if (chosen.empty()) {
        // Signals, but none in a voltage: name the unit of the first.
        if (header->edfsignals > 0)
            return detail::Failure(ErrorCode::UnknownUnit,
                                   std::string(detail::Trim(header->signalparam[0].physdimension)));
        return detail::Failure(ErrorCode::NoSamples);
    }

    const auto limit = static_cast<long long>(kMaxStripSeconds * strip.samplingRateHz);
    std::vector<int> digital;
    for (int s : chosen) {
        const edf_param_struct &signal = header->signalparam[s];
        Lead lead;
        lead.name = CanonicalLeadName(detail::Trim(signal.label));
        const long long count = std::min(signal.smp_in_file, limit);
        // Keeps the longest unread tail among the leads: 5000 samples past the limit at 500 Hz are
        // 10 s.
        recording.unreadSeconds =
            std::max(recording.unreadSeconds,
                     static_cast<double>(signal.smp_in_file - count) / strip.samplingRateHz);
        // Digital -32768 to 32767 over physical -3276.8 to 3276.7 gives a gain of 0.1, so a value
        // of 100 becomes 10 physical units. An empty digital range would divide by zero; gain 0
        // leaves the lead flat at phys_min.
        const double span = signal.dig_max - signal.dig_min;
        const double gain = span != 0 ? (signal.phys_max - signal.phys_min) / span : 0;
        const double perUnit = detail::MicrovoltsPer(signal.physdimension);
        lead.samples.resize(static_cast<std::size_t>(count));
        digital.resize(static_cast<std::size_t>(std::min<long long>(count, 65536)));
        long long done = 0;
        // EDFlib keeps a read position for each signal, so successive calls continue where the
        // last one stopped. 150000 samples come in pieces of 65536, 65536 and 18928.
        while (done < count) {
            const int piece = static_cast<int>(std::min<long long>(count - done, 65536));
            if (edfread_digital_samples(header->handle, s, piece, digital.data()) != piece)
                return detail::Failure(ErrorCode::Truncated, lead.name);
            for (int i = 0; i < piece; ++i) {
                const int value = digital[static_cast<std::size_t>(i)];
                // The index stored is the one in the lead, hence done + i. A sample at either
                // digital limit counts as clipped and is still converted.
                if (value <= signal.dig_min || value >= signal.dig_max)
                    lead.clippedSamples.push_back(static_cast<std::uint32_t>(done + i));
                const double physical = (value - signal.dig_min) * gain + signal.phys_min;
                lead.samples[static_cast<std::size_t>(done + i)] =
                    static_cast<float>(physical * perUnit);
            }
            done += piece;
        }
        strip.leads.push_back(std::move(lead));
    }

    const std::string_view gender = header->gender;
    recording.sex = gender == "Male" ? Sex::Male : gender == "Female" ? Sex::Female : Sex::Unknown;
    recording.ageYears = AgeOf(*header);
    result.error = detail::CheckRecording(recording);
    return result;
}

} // namespace tolvenar::ecg
