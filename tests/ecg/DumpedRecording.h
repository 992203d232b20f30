// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the plain-text dump that dump_waveform_ecg.py writes of Debian's real
// 12-lead ECG: the strip into a Recording, the machine's annotations into
// its measures and fiducials, as a reader of the file itself fills them
// (positions count from 1 in the file, from 0 ms here).

#include "ecg/Recording.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tolvenar::ecg::test {

inline std::vector<std::string> SplitCsv(const std::string &line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    return cells;
}

inline std::optional<double> ParseDouble(const std::string &text)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// Empty when the dump is missing or malformed.
inline std::optional<Recording> ReadDump(const std::string &folder)
{
    Recording rec;
    std::ifstream strip(folder + "/strip.csv");
    std::string line;
    if (!std::getline(strip, line))
        return std::nullopt;
    const auto rate = SplitCsv(line);
    if (rate.size() != 2 || rate[0] != "rate" || !ParseDouble(rate[1]))
        return std::nullopt;
    rec.strip.samplingRateHz = *ParseDouble(rate[1]);
    if (!std::getline(strip, line))
        return std::nullopt;
    for (const std::string &name : SplitCsv(line))
        rec.strip.leads.push_back({name, {}, {}});
    while (std::getline(strip, line)) {
        const auto cells = SplitCsv(line);
        if (cells.size() != rec.strip.leads.size())
            return std::nullopt;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto v = ParseDouble(cells[i]);
            if (!v)
                return std::nullopt;
            rec.strip.leads[i].samples.push_back(static_cast<float>(*v));
        }
    }
    std::ifstream notes(folder + "/annotations.csv");
    while (std::getline(notes, line)) {
        const auto cells = SplitCsv(line);
        if (cells.size() != 3)
            return std::nullopt;
        const auto group = ParseDouble(cells[1]);
        const auto value = ParseDouble(cells[2]);
        if (!group || !value)
            return std::nullopt;
        const std::string &name = cells[0];
        if (name == "RR Interval")
            rec.machine.rrMs = value;
        else if (name == "PR Interval")
            rec.machine.prMs = value;
        else if (name == "QRS Duration")
            rec.machine.qrsMs = value;
        else if (name == "QT Interval")
            rec.machine.qtMs = value;
        else if (name == "QTc Interval")
            rec.machine.qtcMs = value;
        FiducialKind kind = FiducialKind::Other;
        if (name == "QRS Onset")
            kind = FiducialKind::QrsOnset;
        else if (name == "T Offset")
            kind = FiducialKind::TOffset;
        else if (name == "P Onset")
            kind = FiducialKind::POnset;
        else if (name == "P Offset")
            kind = FiducialKind::POffset;
        else if (name == "QRS Offset")
            kind = FiducialKind::QrsOffset;
        else if (name != "Fiducial Point")
            continue;
        // Group 2 is the median beat's; the strip's beats are 100 onwards.
        rec.machineFiducials.push_back({kind, *value - 1, *group < 100, ""});
    }
    return rec;
}

} // namespace tolvenar::ecg::test
