// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tolvenar-calc --ecg: the measures of each recording (rate, mean RR, global
// QT, QT max and min, the QT of each lead, the sex when the file gives it),
// then the calculator's 40 results from the rounded measures (and the
// analysis): as NAME<tab>VALUE lines for one file, one CSV row a file for
// several.

#include "cli/Analyser.h"
#include "cli/Io.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvenar::cli {

struct EcgOptions
{
    char decimalSeparator = '.';
    char delimiter = ','; // of the CSV for several files
    const Analyser *analyser = nullptr;
    // SEXE for the files that do not give the patient's sex (--sexe).
    std::optional<std::string> sex;
};

// Writes the measures and results of `files` to `out` and the reason each
// failing file gives to `diagnostics` ("tolvenar-calc : 'file' : reason");
// the others go on. Returns 0, 1 when a file failed or its measures are
// outside the calculator's inputs, 2 when the output cannot be written.
int RunEcg(const std::vector<std::string> &files, const EcgOptions &options, ByteSink &out,
           ByteSink &diagnostics);

} // namespace tolvenar::cli
