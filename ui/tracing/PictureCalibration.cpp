// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureCalibration.h"

#include "GridWords.h"
#include "Transfer.h"

#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace tolvenar::ui::tracing {

namespace {

// Turns pixel positions on a picture of ECG paper into paper millimetres, and words the scale in
// use for the user. A calibration starts from the grid found or from a provisional scale, and hand
// calipers then overwrite it in place, mostly one axis at a time. The transform and the paper size
// are worked out afresh from its current values, so both have to be asked for again once it
// changes. Both scales are divisors and must not be zero by then.
constexpr double kRadian = std::numbers::pi / 180.0;
constexpr double kMinCaliperPx = 10.0;

// Picture pixels to straightened millimetres, before the origin is placed.
QTransform unplaced(const PictureCalibration &c, int width, int height)
{
    const double at = c.timeAngleDegrees * kRadian;
    const double aa = c.amplitudeAngleDegrees * kRadian;
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    // Each paper coordinate is the pixel vector projected on that axis's own direction and divided
    // by its own scale, so the axes need not be perpendicular. The last two terms of the transform
    // send the picture's centre to (0, 0).
    const double m11 = std::cos(at) / c.pxPerMmX;
    const double m21 = std::sin(at) / c.pxPerMmX;
    const double m12 = -std::sin(aa) / c.pxPerMmY;
    const double m22 = std::cos(aa) / c.pxPerMmY;
    return QTransform(m11, m12, m21, m22, -(m11 * cx + m21 * cy), -(m12 * cx + m22 * cy));
}

QRectF bounds(const PictureCalibration &c, int width, int height)
{
    // Maps the four corners and boxes them. An unturned picture of 3000 x 2000 pixels at 10 px/mm
    // spans (-150, -100) to (150, 100) mm, which pictureToPaper shifts by 150 and 100.
    return unplaced(c, width, height).map(QPolygonF(QRectF(0, 0, width, height))).boundingRect();
}

// The distance from a to b along the axis at that angle, in pixels.
double along(QPointF a, QPointF b, double angleDegrees, bool timeAxis)
{
    const double angle = angleDegrees * kRadian;
    const QPointF d = b - a;
    // The absolute value lets a caliper be laid in either direction; any offset across the axis
    // drops out of the projection.
    return timeAxis ? std::abs(d.x() * std::cos(angle) + d.y() * std::sin(angle))
                    : std::abs(-d.x() * std::sin(angle) + d.y() * std::cos(angle));
}

QString pxPerMm(double value)
{
    return frenchNumber(value, 1);
}

} // namespace

PictureCalibration calibrationFromGrid(const ecg::GridResult &grid, double fallbackPxPerMm)
{
    PictureCalibration c;
    // One unusable axis rejects the whole grid: both axes then take the fallback scale and stay
    // marked Nothing.
    if (grid.status == ecg::GridStatus::Found && grid.time.pixelsPerMm > 0 &&
        grid.amplitude.pixelsPerMm > 0) {
        c.time = c.amplitude = PictureCalibration::From::Grid;
        c.pxPerMmX = grid.time.pixelsPerMm;
        c.pxPerMmY = grid.amplitude.pixelsPerMm;
        c.timeAngleDegrees = grid.time.angleDegrees;
        c.amplitudeAngleDegrees = grid.amplitude.angleDegrees;
        return c;
    }
    c.pxPerMmX = c.pxPerMmY = fallbackPxPerMm;
    return c;
}

QTransform pictureToPaper(const PictureCalibration &c, int width, int height)
{
    const QRectF box = bounds(c, width, height);
    // In a QTransform product the left operand applies first, so the shift is in millimetres,
    // after straightening.
    return unplaced(c, width, height) * QTransform::fromTranslate(-box.left(), -box.top());
}

QSizeF paperSizeOf(const PictureCalibration &c, int width, int height)
{
    return bounds(c, width, height).size();
}

bool calibrateTime(PictureCalibration &c, QPointF a, QPointF b, double ms, double speedMmPerS,
                   const QString &what)
{
    const double px = along(a, b, c.timeAngleDegrees, true);
    const double mm = ms * speedMmPerS / 1000.0;
    // Tested before anything is written, so a refused caliper leaves the calibration as it was.
    // The negated comparison also refuses NaN.
    if (px < kMinCaliperPx || !(mm > 0))
        return false;
    // 1000 ms at 25 mm/s is 25 mm of paper; a caliper of 295 pixels across it gives 11.8 px/mm.
    c.pxPerMmX = px / mm;
    c.time = PictureCalibration::From::Hand;
    c.handTime = what;
    // The voltage axis stays marked Nothing, so it keeps following later time calipers until it is
    // calibrated itself.
    if (c.amplitude == PictureCalibration::From::Nothing)
        c.pxPerMmY = c.pxPerMmX;
    return true;
}

bool calibrateAmplitude(PictureCalibration &c, QPointF a, QPointF b, double mv, double gainMmPerMv,
                        const QString &what)
{
    const double px = along(a, b, c.amplitudeAngleDegrees, false);
    const double mm = mv * gainMmPerMv;
    if (px < kMinCaliperPx || !(mm > 0))
        return false;
    c.pxPerMmY = px / mm;
    c.amplitude = PictureCalibration::From::Hand;
    c.handAmplitude = what;
    // Here the borrowed axis is marked Hand as well, because calibrated() looks at the time axis
    // alone.
    if (c.time == PictureCalibration::From::Nothing) {
        c.pxPerMmX = c.pxPerMmY;
        c.time = PictureCalibration::From::Hand;
        c.handTime = QStringLiteral("pixels carrés");
    }
    return true;
}

QString calibrationLine(const PictureCalibration &c, const ecg::GridResult &grid,
                        double speedMmPerS, double gainMmPerMv)
{
    const QString paper = frenchNumber(speedMmPerS, 0) + QStringLiteral(" mm/s · ") +
                          frenchNumber(gainMmPerMv, 0) + QStringLiteral(" mm/mV · ");
    if (!c.calibrated())
        return paper + QStringLiteral("non calibrée : aucune grille trouvée, calibrer à la main "
                                      "(« Calibrer à la main », un étrier sur 1 s, 200 ms ou "
                                      "1 mV)");
    // Scales within 0.5 % of each other show as one figure: at 11.8 px/mm the margin is 0.059, so
    // 11.85 is folded in while 11.9 is shown separately.
    QString scale = std::abs(c.pxPerMmX - c.pxPerMmY) <= 0.005 * c.pxPerMmX
                        ? pxPerMm(c.pxPerMmX) + QStringLiteral(" px/mm")
                        : pxPerMm(c.pxPerMmX) + QStringLiteral(" × ") + pxPerMm(c.pxPerMmY) +
                              QStringLiteral(" px/mm");
    QString from;
    if (c.time == PictureCalibration::From::Grid && c.amplitude == PictureCalibration::From::Grid)
        from = QStringLiteral("grille détectée (%1, rotation %2°, redressée)")
                   .arg(GridColourWord(grid.colour), frenchNumber(grid.rotationDegrees, 1));
    else {
        // A voltage scale that merely follows the time axis is still Nothing and is not listed.
        QStringList hand;
        if (c.time == PictureCalibration::From::Hand)
            hand << QStringLiteral("temps sur %1").arg(c.handTime);
        if (c.amplitude == PictureCalibration::From::Hand)
            hand << QStringLiteral("amplitude sur %1").arg(c.handAmplitude);
        from = QStringLiteral("calibrée à la main (") + hand.join(QStringLiteral(", ")) +
               QLatin1Char(')');
        if (c.time == PictureCalibration::From::Grid ||
            c.amplitude == PictureCalibration::From::Grid)
            from += QStringLiteral(", le reste d'après la grille");
    }
    return paper + scale + QStringLiteral(" · ") + from;
}

} // namespace tolvenar::ui::tracing
