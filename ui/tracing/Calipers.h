// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Time calipers in paper millimetres. They know nothing of what lies under
// them: a recording drawn by the view and a calibrated picture both put a
// millisecond at the same place once the paper speed is known, so the same
// calipers measure on either.

#include "PaperScale.h"

#include <optional>
#include <vector>

namespace tolvenar::ui::tracing {

struct Caliper
{
    double leftMm = 0; // the first leg, as laid; may lie right of the second
    double rightMm = 0;
    double barMm = 0; // height of the bar that joins the legs, from the paper's top
};

// Which part of a caliper a point falls on.
struct CaliperHit
{
    int index = -1;
    enum Part
    {
        FirstLeg,
        SecondLeg,
        Bar,
    } part = FirstLeg;
};

// The interval between the legs, in ms, at that paper speed.
double caliperMs(const Caliper &c, double speedMmPerS);
// Where the marching legs stand: every whole interval from the first leg, both
// ways, within [fromMm, toMm], the caliper's own legs included. Empty for an
// interval under 1 mm, which would fill the paper with lines.
std::vector<double> marchingLegs(const Caliper &c, double fromMm, double toMm);

class CaliperSet
{
public:
    const std::vector<Caliper> &calipers() const { return m_calipers; }
    bool empty() const { return m_calipers.empty(); }
    int add(const Caliper &c);
    void remove(int index);
    void clear() { m_calipers.clear(); }

    // The part nearest (xMm, yMm) within `toleranceMm`, legs before bars and
    // the last laid first, as it is drawn on top.
    std::optional<CaliperHit> hitTest(double xMm, double yMm, double toleranceMm) const;
    // A leg to xMm, or the whole caliper by dxMm, dyMm when the bar is dragged.
    void moveLeg(int index, CaliperHit::Part part, double xMm);
    void moveBy(int index, double dxMm, double dyMm);
    // After a change of paper speed or gain: the same times stay under the
    // legs when the paper stretches by `xRatio` from `originXMm`, the bar
    // stays over the same trace when it stretches by `yRatio` from `originYMm`.
    void rescale(double originXMm, double xRatio, double originYMm, double yRatio);

private:
    std::vector<Caliper> m_calipers;
};

} // namespace tolvenar::ui::tracing
