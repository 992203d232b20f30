// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The calculator's run on one set of measures given on the command line.

#include "cli/Analyser.h"
#include "cli/Io.h"

#include <string>
#include <vector>

namespace tolvenar::cli {

// Checks the four values (SEXE FREQUENCE QT_MAX QT_MIN) and writes the 40
// results, one "COMPONENT<tab>TEXT" line each, or the reasons on one line of
// `diagnostics`; with an `analyser`, its lines after the results. Returns the
// exit status.
int RunSingle(const std::vector<std::string> &values, char decimalSeparator,
              const Analyser *analyser, ByteSink &out, ByteSink &diagnostics);

// Flushes `out`; on failure reports it with its reason and returns
// kExitUnusable, else kExitOk.
int FinishOutput(ByteSink &out, ByteSink &diagnostics);

} // namespace tolvenar::cli
