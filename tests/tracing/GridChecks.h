// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every test of a grid found on a made picture checks, against the
// renderer's own parameters.

#include "ecg/GridFinder.h"
#include "tracing/PaperRenderer.h"

#include <QImage>
#include <QTransform>

namespace tolvenar::test {

// The finder on a QImage, as the window and the command line call it.
ecg::GridResult FindGridIn(const QImage &picture);

// Found, px/mm within 1 % of dpi / 25.4 on both axes, the rotation within
// rotationTolerance (perspective tilts the lines at the edges), the 5 mm lines within 1.5 px of the
// sheet's, and the machine's QRS onset to T offset and QRS onset to QRS onset of every beat of the
// rhythm strip within one pixel's worth of time. Fails the current test otherwise; prints the
// errors measured.
void CheckCalibration(const ecg::GridResult &grid, const QImage &picture, const EcgSheet &sheet,
                      const QTransform &mmToPixel, double dpi, double rotationDegrees,
                      const char *tag, double rotationTolerance = 0.1);

} // namespace tolvenar::test
