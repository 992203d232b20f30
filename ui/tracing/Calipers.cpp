// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calipers.h"

#include <cmath>

namespace tolvenar::ui::tracing {

// Lays, finds and moves calipers, all in paper millimetres. CaliperSet keeps them in the order
// laid, and callers name one by its index: add() returns it, hitTest() finds it, moveLeg() and
// moveBy() take it and do nothing when it is out of range. remove() shifts every later index down
// by one, so a kept index must be renewed after it. Legs may stand in either order, so a length is
// an absolute value: 20 mm at 25 mm/s is 800 ms.
double caliperMs(const Caliper &c, double speedMmPerS)
{
    return std::abs(c.rightMm - c.leftMm) * 1000.0 / speedMmPerS;
}

std::vector<double> marchingLegs(const Caliper &c, double fromMm, double toMm)
{
    std::vector<double> legs;
    const double step = std::abs(c.rightMm - c.leftMm);
    // Negated so that a NaN bound also gives no legs.
    if (step < 1.0 || !(toMm >= fromMm))
        return legs;
    // The slack of 1e-9 keeps a leg that rounding puts just past a bound. Legs at 10 and 30 over 0
    // to 100 give k from 0 to 4: 10, 30, 50, 70, 90.
    const auto first = static_cast<long long>(std::ceil((fromMm - c.leftMm) / step - 1e-9));
    const auto last = static_cast<long long>(std::floor((toMm - c.leftMm) / step + 1e-9));
    for (long long k = first; k <= last; ++k)
        legs.push_back(c.leftMm + static_cast<double>(k) * step);
    return legs;
}

int CaliperSet::add(const Caliper &c)
{
    m_calipers.push_back(c);
    return static_cast<int>(m_calipers.size()) - 1;
}

void CaliperSet::remove(int index)
{
    if (index >= 0 && index < static_cast<int>(m_calipers.size()))
        m_calipers.erase(m_calipers.begin() + index);
}

std::optional<CaliperHit> CaliperSet::hitTest(double xMm, double yMm, double toleranceMm) const
{
    std::optional<CaliperHit> best;
    double bestDistance = toleranceMm;
    for (int i = static_cast<int>(m_calipers.size()) - 1; i >= 0; --i) {
        const Caliper &c = m_calipers[static_cast<std::size_t>(i)];
        for (auto [part, x] : {std::pair{CaliperHit::FirstLeg, c.leftMm},
                               std::pair{CaliperHit::SecondLeg, c.rightMm}}) {
            const double d = std::abs(xMm - x);
            // A leg may lie exactly at the tolerance, but a later one must be strictly nearer, so
            // a tie goes to the caliper laid last.
            if (d <= bestDistance && (!best || d < bestDistance)) {
                best = CaliperHit{i, part};
                bestDistance = d;
            }
        }
    }
    if (best)
        return best;
    for (int i = static_cast<int>(m_calipers.size()) - 1; i >= 0; --i) {
        const Caliper &c = m_calipers[static_cast<std::size_t>(i)];
        const double lo = std::min(c.leftMm, c.rightMm);
        const double hi = std::max(c.leftMm, c.rightMm);
        if (xMm >= lo && xMm <= hi && std::abs(yMm - c.barMm) <= toleranceMm)
            return CaliperHit{i, CaliperHit::Bar};
    }
    return std::nullopt;
}

void CaliperSet::moveLeg(int index, CaliperHit::Part part, double xMm)
{
    if (index < 0 || index >= static_cast<int>(m_calipers.size()))
        return;
    Caliper &c = m_calipers[static_cast<std::size_t>(index)];
    if (part == CaliperHit::FirstLeg)
        c.leftMm = xMm;
    else if (part == CaliperHit::SecondLeg)
        c.rightMm = xMm;
}

void CaliperSet::moveBy(int index, double dxMm, double dyMm)
{
    if (index < 0 || index >= static_cast<int>(m_calipers.size()))
        return;
    Caliper &c = m_calipers[static_cast<std::size_t>(index)];
    c.leftMm += dxMm;
    c.rightMm += dxMm;
    c.barMm += dyMm;
}

void CaliperSet::rescale(double originXMm, double xRatio, double originYMm, double yRatio)
{
    for (Caliper &c : m_calipers) {
        // With origin 10 and ratio 2, a leg at 30 goes to 50.
        c.leftMm = originXMm + (c.leftMm - originXMm) * xRatio;
        c.rightMm = originXMm + (c.rightMm - originXMm) * xRatio;
        c.barMm = originYMm + (c.barMm - originYMm) * yRatio;
    }
}

} // namespace tolvenar::ui::tracing
