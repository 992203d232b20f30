// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SingleRun.h"

#include "calc/MeasureInput.h"
#include "cli/Batch.h"
#include "cli/Messages.h"

namespace tolvenar::cli {

// Takes one set of measures from four texts to printed lines. RunSingle checks the texts first
// and, if they are unusable, writes to the diagnostics alone; otherwise it builds the whole text
// in memory and writes it at once. FinishOutput then settles the exit status by whether the flush
// succeeded.
int RunSingle(const std::vector<std::string> &values, char decimalSeparator,
              const Analyser *analyser, ByteSink &out, ByteSink &diagnostics)
{
    calc::TQTMeasures measures;
    // at() throws std::out_of_range when there are fewer than four values. The views point into
    // values, which must stay unchanged until the errors are written.
    const MeasureTexts given = {values.at(0), values.at(1), values.at(2), values.at(3)};
    const calc::MeasureErrors errors =
        calc::ReadMeasures(given[0], given[1], given[2], given[3], measures);
    if (!errors.empty()) {
        diagnostics.write("tolvenar-calc : " + MeasureErrorsText(errors, given) + "\n");
        return kExitUnusable;
    }
    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(measures, results, texts, decimalSeparator);
    std::string lines;
    for (int f = 0; f < calc::QTFieldCount; ++f) {
        const auto field = static_cast<calc::QTField>(f);
        lines += calc::ComponentName(field);
        lines += '\t';
        lines += texts[field];
        lines += '\n';
    }
    if (analyser)
        analyser->appendLines(lines, measures, results);
    out.write(lines);
    return FinishOutput(out, diagnostics);
}

// A sink may hold text back, so a write error can surface as late as this flush; success is
// reported only after it.
int FinishOutput(ByteSink &out, ByteSink &diagnostics)
{
    if (out.flush())
        return kExitOk;
    diagnostics.write("tolvenar-calc : \u00e9criture impossible de la sortie : " +
                      FrenchReason(out.error()) + "\n");
    return kExitUnusable;
}

} // namespace tolvenar::cli
