// SPDX-License-Identifier: GPL-3.0-or-later
// One ECG reader on any bytes (the reader chosen at build time by
// TOLVENAR_FUZZ_FORMAT): no crash, and whatever it hands out keeps the
// promises of a Recording — a positive rate, every lead with samples, finite
// microvolts, clipped indices in order and in range, finite fiducial times —
// while a refusal carries a code of its list.

#include "FuzzSupport.h"
#include "ecg/Reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace tolvenar;

void CheckGroup(const ecg::LeadGroup &group)
{
    fuzz::Check(group.samplingRateHz > 0 && std::isfinite(group.samplingRateHz), "rate positive");
    for (const ecg::Lead &lead : group.leads) {
        for (float value : lead.samples)
            fuzz::Check(std::isfinite(value), "samples finite", lead.name);
        std::int64_t last = -1;
        for (std::uint32_t index : lead.clippedSamples) {
            fuzz::Check(index < lead.samples.size() && index > last, "clipped indices in order");
            last = index;
        }
    }
}

void CheckResult(const ecg::ReadResult &result)
{
    if (!result) {
        fuzz::Check(static_cast<int>(result.error->code) >= 0 &&
                        result.error->code <= ecg::ErrorCode::TooLong,
                    "known error code");
        return;
    }
    const ecg::Recording &r = result.recording;
    fuzz::Check(!r.strip.leads.empty(), "a strip has leads");
    for (const ecg::Lead &lead : r.strip.leads)
        fuzz::Check(!lead.samples.empty(), "no empty lead handed out", lead.name);
    CheckGroup(r.strip);
    if (r.machineMedianBeat && !r.machineMedianBeat->leads.empty())
        CheckGroup(*r.machineMedianBeat);
    for (const ecg::Fiducial &f : r.machineFiducials)
        fuzz::Check(std::isfinite(f.timeMs) && f.timeMs >= 0, "fiducial time finite");
    fuzz::Check(r.unreadSeconds >= 0, "unread time not negative");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
#if TOLVENAR_FUZZ_FORMAT == 1
    CheckResult(ecg::ReadDicom(bytes));
#elif TOLVENAR_FUZZ_FORMAT == 2
    CheckResult(ecg::ReadAecg(bytes));
#elif TOLVENAR_FUZZ_FORMAT == 3
    // EDFlib reads files only: each input goes through a file of this process.
    static const std::string path =
        "/tmp/tolvenar-fuzz-edf-" + std::to_string(static_cast<long>(getpid())) + ".edf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CheckResult(ecg::ReadRecording(path));
#else
    CheckResult(ecg::ReadCsv(bytes));
    ecg::ReadOptions options;
    options.csvRateHz = 250;
    CheckResult(ecg::ReadCsv(bytes, options));
    fuzz::Check(ecg::DetectFormat(bytes) != ecg::FileFormat::Edf || size >= 256,
                "EDF needs a header");
#endif
    return 0;
}
