// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/Delineation.h"

#include <algorithm>

namespace tolvenar::ecg {

// The global QT runs from the earliest onset to the latest end, possibly of different leads, so it
// can exceed the longest single QT: marks 200–590 and 210–600 ms give 390 each but 400 globally.
QtSummary Summarise(const Delineation &delineation)
{
    QtSummary summary;
    // A mean RR of 800 ms gives 75 beats/min.
    if (delineation.meanRrMs && *delineation.meanRrMs > 0)
        summary.heartRate = 60000.0 / *delineation.meanRrMs;
    std::optional<double> earliestOnset, latestEnd;
    for (const LeadDelineation &lead : delineation.leads) {
        // Excluded leads and leads short of a mark have no QT.
        const std::optional<double> qt = lead.qtMs();
        if (!qt)
            continue;
        const double onset = *lead.qrsOnset.timeMs, end = *lead.tEnd.timeMs;
        // value_or makes the first usable lead its own starting value.
        earliestOnset = std::min(earliestOnset.value_or(onset), onset);
        latestEnd = std::max(latestEnd.value_or(end), end);
        // Strict comparison: on a tie the earlier lead keeps its name.
        if (!summary.qtMaxMs || *qt > *summary.qtMaxMs) {
            summary.qtMaxMs = qt;
            summary.qtMaxLead = lead.lead;
        }
        if (!summary.qtMinMs || *qt < *summary.qtMinMs) {
            summary.qtMinMs = qt;
            summary.qtMinLead = lead.lead;
        }
    }
    if (earliestOnset && latestEnd)
        summary.globalQtMs = *latestEnd - *earliestOnset;
    return summary;
}

} // namespace tolvenar::ecg
