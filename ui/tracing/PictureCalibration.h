// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a picture of ECG paper becomes paper millimetres: the grid found on it,
// or a caliper the user laid across a known interval. The paper's time axis
// and voltage axis each carry their own angle and pixels per mm, so that the
// found lines of either family land exactly on whole paper millimetres once
// straightened, a rotation or a slight perspective included.

#include "ecg/GridFinder.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

namespace tolvenar::ui::tracing {

struct PictureCalibration
{
    enum class From
    {
        Nothing, // a provisional scale: nothing found, nothing laid yet
        Grid,
        Hand,
    };
    From time = From::Nothing;
    From amplitude = From::Nothing;
    double pxPerMmX = 0; // along the time axis
    double pxPerMmY = 0; // along the voltage axis
    double timeAngleDegrees = 0;
    double amplitudeAngleDegrees = 0;
    // What the hand calibration was laid on, for the line that shows it.
    QString handTime;
    QString handAmplitude;

    bool calibrated() const { return time != From::Nothing; }
};

// From a grid found on a picture; a grid not found gives the provisional
// scale `fallbackPxPerMm` on both axes, unturned.
PictureCalibration calibrationFromGrid(const ecg::GridResult &grid, double fallbackPxPerMm);

// Picture pixels to paper millimetres for a picture of that size: the paper's
// origin is the top left corner of the straightened picture's bounding box.
QTransform pictureToPaper(const PictureCalibration &c, int width, int height);
// The straightened picture's bounding box, in mm.
QSizeF paperSizeOf(const PictureCalibration &c, int width, int height);

// A caliper from `a` to `b` (picture pixels) across `ms` at that paper speed:
// the time axis takes the pixels per mm it measures; the voltage axis follows
// when nothing else calibrated it, as scanners and cameras have square pixels.
// False for a caliper too short to calibrate on (under 10 pixels).
bool calibrateTime(PictureCalibration &c, QPointF a, QPointF b, double ms, double speedMmPerS,
                   const QString &what);
bool calibrateAmplitude(PictureCalibration &c, QPointF a, QPointF b, double mv, double gainMmPerMv,
                        const QString &what);

// "25 mm/s · 10 mm/mV · 11,8 px/mm · grille détectée": what measures are read
// with, shown at all times.
QString calibrationLine(const PictureCalibration &c, const ecg::GridResult &grid,
                        double speedMmPerS, double gainMmPerMv);

} // namespace tolvenar::ui::tracing
