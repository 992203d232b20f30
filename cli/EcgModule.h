// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tolvenar-calc --ecg through the library of the ECG readers
// (libtolvenar-ecg.so), opened on first use beside the core library: the
// calculator's other modes load neither DCMTK nor libxml2 nor EDFlib.

#include "cli/EcgRun.h"

namespace tolvenar::cli {

// The library's one entry point, looked up by name: RunEcg.
using RunEcgFn = int (*)(const std::vector<std::string> &files, const EcgOptions &options,
                         ByteSink &out, ByteSink &diagnostics);
inline constexpr char kRunEcgSymbol[] = "tolvenar_run_ecg";

// RunEcg, once its library is loaded; a library that cannot be loaded is a
// French message on `diagnostics` and status 1.
int RunEcgFromLibrary(const std::vector<std::string> &files, const EcgOptions &options,
                      ByteSink &out, ByteSink &diagnostics);

} // namespace tolvenar::cli
