// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Why a recording could not be read, as a code and the data that places the
// fault (a lead's name, a line and a column, a unit). The words for the user
// are written by the command line and the window, not here.

#include <cstdint>
#include <string>

namespace tolvenar::ecg {

enum class ErrorCode
{
    CannotOpen,          // the file cannot be opened or read (detail: the system's reason)
    TooLarge,            // above the size limit of its format (detail: the limit in MiB)
    UnknownFormat,       // neither DICOM, HL7 aECG, EDF nor a CSV of samples
    Truncated,           // the file ends before what its own structure announces
    Corrupt,             // the structure cannot be parsed (detail: the parser's reason)
    NotWaveform,         // a DICOM object that holds no waveform (an image, a report)
    NotEcg,              // a waveform that is not an ECG (detail: its kind)
    UnsupportedEncoding, // sample encoding not handled (detail: bits / interpretation)
    UnknownUnit,         // amplitude unit that is not a voltage (detail: the unit)
    NoSamples,           // no lead holds a sample
    EmptyLead,           // one lead has no samples while the others do (detail: the lead)
    ZeroRate,            // sampling rate 0, negative or missing
    IrregularTime,       // a time column whose steps are not regular (line)
    MixedRates,          // leads at different rates (detail: the lead that differs)
    HeaderMismatch,      // EDF header: records × record size disagree with the file size
    TextInSample,        // CSV: a cell that is not a number (line, column, detail: the text)
    MissingValue,        // CSV: a row with fewer cells than the header (line, column)
    Saturated,           // every lead mostly at its digital limits
    TooLong,             // more signal than a reading holds (detail: the limit in s)
};

struct ReadError
{
    ErrorCode code = ErrorCode::Corrupt;
    std::string detail;
    std::uint64_t line = 0;   // 1-based, 0 when not a text format
    std::uint32_t column = 0; // 1-based, 0 when not placed
    int systemError = 0;      // errno, for CannotOpen
};

} // namespace tolvenar::ecg
