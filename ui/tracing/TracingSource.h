// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the paper view shows and measures on. The view draws the paper's grid,
// the marks and the calipers, and turns pixels into paper millimetres; a
// source lays its tracing on that paper and answers for the measures. A
// sampled recording is one source (RecordingSource); a calibrated picture of
// a paper ECG is meant to be another: its paint() draws the picture under a
// transform made from its calibration (pixels per mm on both axes, rotation),
// fixedSpeedMmPerS() and fixedGainMmPerMv() return the speed and gain it was
// printed at, drawsOwnGrid() is true, and its summary() comes from the
// calipers the user laid. Calipers, the measures panel and "Reporter dans le
// calculateur" read only this interface.

#include "PaperScale.h"
#include "ecg/Delineation.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace tolvenar::ui::tracing {

// One drawn copy of a mark, in paper mm; a mark may be drawn in several
// places (its median beat and every beat of the strip) and moves as one.
struct MarkSpot
{
    int mark = -1;
    enum Kind
    {
        QrsOnset,
        TEnd,
    } kind = QrsOnset;
    bool manual = false;
    // False for a point shown for comparison only: the recording machine's
    // own, drawn grey and never dragged.
    bool editable = true;
    double xMm = 0;
    double topMm = 0;
    double bottomMm = 0;
};

// A lead's line in the measures table.
struct LeadRow
{
    QString lead;
    std::optional<double> qrsOnsetMs; // on the median beat, from its first sample
    std::optional<double> tEndMs;
    std::optional<double> qtMs; // empty when excluded or a mark is missing
    ecg::LeadExclusion exclusion = ecg::LeadExclusion::None;
    bool manual = false;     // a mark of this lead was placed by the user
    bool canInclude = false; // both marks exist, so the user may keep it
};

class TracingSource
{
public:
    virtual ~TracingSource() = default;

    // The paper the tracing takes at that scale, in mm.
    virtual QSizeF paperSizeMm(const PaperScale &scale) const = 0;
    // The point the layout stretches from when the speed or the gain change,
    // in mm: the calipers keep their times by stretching from there.
    virtual QPointF stretchOriginMm() const = 0;
    // The speed the tracing was printed at, when it is not the user's to choose.
    virtual std::optional<double> fixedSpeedMmPerS() const { return std::nullopt; }
    virtual std::optional<double> fixedGainMmPerMv() const { return std::nullopt; }
    virtual bool drawsOwnGrid() const { return false; }
    // Draws the tracing; the painter counts in pixels of the view, paper
    // origin at (0, 0). Only what meets `exposedPx` needs drawing.
    virtual void paint(QPainter &painter, const PaperScale &scale,
                       const QRectF &exposedPx) const = 0;
    // One line for the window: what is shown and at what scale.
    virtual QString description(const PaperScale &scale) const = 0;

    virtual std::vector<MarkSpot> markSpots(const PaperScale &scale) const = 0;
    // Moves a mark by `deltaMs` (a copy on the strip moves its median beat's);
    // the mark becomes the user's. False when it cannot move that far.
    virtual bool moveMark(int mark, double deltaMs) = 0;
    // "V3, fin de T": what a mark is, for the line that shows the one chosen.
    virtual QString markName(int mark) const = 0;

    virtual std::vector<LeadRow> leadRows() const = 0;
    virtual void setLeadExcluded(int row, bool excluded) = 0;

    virtual ecg::Sex sex() const = 0;
    virtual ecg::QtSummary summary() const = 0;
    // What the recording machine measured, as one line; empty when nothing.
    virtual QString machineMeasures() const = 0;
};

} // namespace tolvenar::ui::tracing
