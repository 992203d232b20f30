// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic of ECG paper: how a time and a voltage become millimetres on
// the paper, and millimetres become pixels on the screen. Plain numbers, so
// that the paper view, the calipers and a picture's calibration share one
// definition and tests need no window.

#include <vector>

namespace tolvenar::ui::tracing {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kSmallSquareMm = 1.0;
inline constexpr double kLargeSquareMm = 5.0;

// Paper speed and gain as printed (25 mm/s and 10 mm/mV unless asked
// otherwise), and the pixels one paper millimetre takes on the screen.
struct PaperScale
{
    double speedMmPerS = 25.0;
    double gainMmPerMv = 10.0;
    double pxPerMm = 96.0 / kMmPerInch;
};

// Pixels per millimetre of a screen of that physical resolution, magnified by
// `zoom` (1: a millimetre of paper measures a millimetre on the glass).
constexpr double pxPerMmOf(double physicalDpi, double zoom)
{
    return physicalDpi / kMmPerInch * zoom;
}

constexpr double msToMm(double ms, const PaperScale &s)
{
    return ms * s.speedMmPerS / 1000.0;
}
constexpr double mmToMs(double mm, const PaperScale &s)
{
    return mm * 1000.0 / s.speedMmPerS;
}
// Upward on the paper is positive; screens count downward, the caller flips.
constexpr double uvToMm(double microvolts, const PaperScale &s)
{
    return microvolts / 1000.0 * s.gainMmPerMv;
}
constexpr double mmToPx(double mm, const PaperScale &s)
{
    return mm * s.pxPerMm;
}
constexpr double pxToMm(double px, const PaperScale &s)
{
    return px / s.pxPerMm;
}
constexpr double msToPx(double ms, const PaperScale &s)
{
    return mmToPx(msToMm(ms, s), s);
}
constexpr double pxToMs(double px, const PaperScale &s)
{
    return mmToMs(pxToMm(px, s), s);
}

// A beat interval in ms as a heart rate in beats/min; 0 for no interval.
constexpr double rateOfIntervalMs(double ms)
{
    return ms > 0 ? 60000.0 / ms : 0.0;
}

// The grid lines that fall in [fromMm, toMm] (paper millimetres from the
// paper's origin), every `stepMm`, in increasing order.
std::vector<double> gridLines(double fromMm, double toMm, double stepMm);

// The zoom steps offered, from a quarter of true size to eight times it.
double nextZoom(double zoom, int steps);

} // namespace tolvenar::ui::tracing
