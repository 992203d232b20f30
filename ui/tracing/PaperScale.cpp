// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaperScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tolvenar::ui::tracing {

std::vector<double> gridLines(double fromMm, double toMm, double stepMm)
{
    std::vector<double> lines;
    if (!(stepMm > 0) || !(toMm >= fromMm))
        return lines;
    // Counted in whole steps from the origin, so that a line never drifts by
    // the sum of rounding errors across a long strip.
    const auto first = static_cast<long long>(std::ceil(fromMm / stepMm - 1e-9));
    const auto last = static_cast<long long>(std::floor(toMm / stepMm + 1e-9));
    lines.reserve(static_cast<std::size_t>(std::max(0LL, last - first + 1)));
    for (long long i = first; i <= last; ++i)
        lines.push_back(static_cast<double>(i) * stepMm);
    return lines;
}

double nextZoom(double zoom, int steps)
{
    static constexpr std::array<double, 11> kSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5,
                                                      2.0,  3.0, 4.0,  6.0, 8.0};
    // The step nearest the current zoom, then `steps` further along.
    std::size_t at = 0;
    for (std::size_t i = 1; i < kSteps.size(); ++i) {
        if (std::abs(kSteps[i] - zoom) < std::abs(kSteps[at] - zoom))
            at = i;
    }
    const long long moved = std::clamp<long long>(static_cast<long long>(at) + steps, 0,
                                                  static_cast<long long>(kSteps.size()) - 1);
    return kSteps[static_cast<std::size_t>(moved)];
}

} // namespace tolvenar::ui::tracing
