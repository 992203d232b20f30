// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuickRep.h"

namespace tolvenar::reports {

// The page read as lines of text, top to bottom, each line's labels left to
// right: what the text-based exporters write, one line per report line.
struct PageLine
{
    qreal top = 0;                   // mm, paper coordinates
    QList<const PageLabel *> labels; // left to right
};

QList<PageLine> pageLines(const ReportPage &page);

// "left", "center" or "right": a label's horizontal alignment as the HTML and
// XML exports write it.
QString alignmentName(Qt::Alignment alignment);

} // namespace tolvenar::reports
