// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One entry for every ECG file: the reader is chosen by what the file holds
// (DICOM's "DICM" mark, an HL7 aECG root element, an EDF header, or text in
// columns), not by its name.
//
// Bounds, so that a long Holter export can neither exhaust memory nor be
// measured on a part that was not read:
//  - DICOM, aECG and CSV files are read whole and refused above
//    kMaxWholeFileBytes (checked from the file's size before reading it);
//  - EDF is read by EDFlib a signal at a time, whatever its size: its header is
//    checked against the file size, and at most kMaxStripSeconds of the start
//    are read, the rest reported in Recording::unreadSeconds;
//  - every format: a strip longer than kMaxStripSeconds (DICOM, aECG, CSV) is
//    refused rather than cut, since those files are small and a cut would be
//    a surprise.
//
// Saturation: samples at a lead's digital limits are listed in
// Lead::clippedSamples and kept. One saturated lead is the delineator's to set
// aside, so that the eleven others still give the QT; the file is refused
// (Saturated) only when every lead is mostly saturated, for then nothing of
// the signal was recorded.

#include "ecg/ReadError.h"
#include "ecg/Recording.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvenar::ecg {

enum class FileFormat
{
    Unknown,
    Dicom,
    Aecg,
    Edf,
    Csv,
};

inline constexpr std::uintmax_t kMaxWholeFileBytes = std::uintmax_t{64} << 20;
inline constexpr double kMaxStripSeconds = 600;
// A lead counts as saturated above this share of samples at its limits.
inline constexpr double kSaturatedShare = 0.5;

struct ReadOptions
{
    // For a CSV without a time column or a "# frequence=" line.
    std::optional<double> csvRateHz;
};

struct ReadResult
{
    FileFormat format = FileFormat::Unknown;
    Recording recording;
    std::optional<ReadError> error;
    explicit operator bool() const { return !error.has_value(); }
};

// By content; the name is only for the messages.
FileFormat DetectFormat(std::string_view head);

ReadResult ReadRecording(const std::filesystem::path &path, const ReadOptions &options = {});

// Each reader on bytes already in memory (EDF excepted: EDFlib reads a file).
ReadResult ReadDicom(std::string_view bytes);
ReadResult ReadAecg(std::string_view bytes);
ReadResult ReadCsv(std::string_view text, const ReadOptions &options = {});
ReadResult ReadEdf(const std::filesystem::path &path);

// "I", "II", "III", "aVR", "aVL", "aVF", "V1"…"V6" from the ways files spell
// them ("Lead II", "MDC_ECG_LEAD_AVR", "EKG V1"); other names come back trimmed.
std::string CanonicalLeadName(std::string_view name);

} // namespace tolvenar::ecg
