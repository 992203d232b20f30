// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuickRep.h"

class QPainter;

namespace tolvenar::reports {

// Millimetres to device units at `dpi` dots per inch.
constexpr qreal mmToDevice(qreal mm, qreal dpi)
{
    return mm * dpi / 25.4;
}

// Draws one generated page on the painter's device, whose origin must be the
// paper's top-left corner (full page). Serves the printer and the PDF alike;
// whatever falls outside the paper is clipped.
void paintPage(QPainter &painter, const ReportDocument &document, const ReportPage &page);

} // namespace tolvenar::reports
