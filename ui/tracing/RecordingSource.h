// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sampled recording on ECG paper, with the marks of its delineation: the
// leads four to a row as an electrocardiograph prints them (each column a
// quarter of the strip's time), the rhythm strip of lead II under them, and
// the median beat of every lead with its QRS onset and T end, the marks the
// user drags.

#include "TracingSource.h"
#include "ecg/Delineation.h"
#include "ecg/Recording.h"

#include <QPolygonF>

#include <map>

namespace tolvenar::ui::tracing {

// Where a trace stands on the paper, in mm (y downward from the paper's top).
struct TraceBox
{
    enum Kind
    {
        Strip,  // a quarter of the strip in the 12-lead block
        Rhythm, // the whole strip of one lead
        Median, // the lead's median beat
    } kind = Strip;
    int lead = 0;          // index in the recording's strip and the delineation's leads
    double leftMm = 0;     // x of t0Ms
    double baselineMm = 0; // y of 0 µV
    double topMm = 0;      // the trace's band
    double heightMm = 0;
    double t0Ms = 0; // first time shown: from the strip's start, or the median beat's
    double durationMs = 0;
};

struct PaperLayout
{
    double widthMm = 0;
    double heightMm = 0;
    std::vector<TraceBox> traces;
    double medianTitleMm = 0; // y of the median beats' caption
};

inline constexpr double kMarginMm = 5.0;
inline constexpr int kStripColumns = 4;
inline constexpr int kMedianColumns = 6;
inline constexpr double kRowMv = 3.0;         // a row's height, in mV of the gain
inline constexpr double kMedianGapMs = 200.0; // between two median beats

// The layout of `leadCount` leads of `stripMs` with median beats of `medianMs`
// (0: none), the rhythm strip of lead `rhythmLead`.
PaperLayout layoutPaper(int leadCount, double stripMs, double medianMs, int rhythmLead,
                        const PaperScale &scale);

// The samples [first, first + count) of a trace as the points a line through
// them needs at `pxPerSample` pixels a sample: every sample when they stand
// apart, else the first, lowest, highest and last of each pixel column, in
// time order, so that no peak is lost between two pixels. x from `x0Px`,
// y = baselinePx - sample * pxPerUv.
QPolygonF tracePolyline(const std::vector<float> &samples, std::size_t first, std::size_t count,
                        double x0Px, double pxPerSample, double baselinePx, double pxPerUv);

class RecordingSource : public TracingSource
{
public:
    RecordingSource(ecg::Recording recording, ecg::Delineation delineation);

    const ecg::Recording &recording() const { return m_recording; }
    const ecg::Delineation &delineation() const { return m_delineation; }
    PaperLayout layout(const PaperScale &scale) const;

    QSizeF paperSizeMm(const PaperScale &scale) const override;
    QPointF stretchOriginMm() const override { return {kMarginMm, kMarginMm}; }
    void paint(QPainter &painter, const PaperScale &scale, const QRectF &exposedPx) const override;
    QString description(const PaperScale &scale) const override;
    std::vector<MarkSpot> markSpots(const PaperScale &scale) const override;
    bool moveMark(int mark, double deltaMs) override;
    QString markName(int mark) const override;
    std::vector<LeadRow> leadRows() const override;
    void setLeadExcluded(int row, bool excluded) override;
    ecg::Sex sex() const override { return m_recording.sex; }
    ecg::QtSummary summary() const override;
    QString machineMeasures() const override;

    // A mark's number: lead * 2, plus 1 for the T end.
    static int markOf(int lead, MarkSpot::Kind kind) { return lead * 2 + (kind == MarkSpot::TEnd); }

private:
    double stripMs() const;
    double medianMs() const;
    int rhythmLead() const;
    const std::vector<QPolygonF> &polylines(const PaperScale &scale) const;

    ecg::Recording m_recording;
    ecg::Delineation m_delineation;
    // The traces in pixels for the last scale drawn: the marks and calipers
    // move many times a second over the same lines.
    mutable std::vector<QPolygonF> m_lines;
    mutable PaperScale m_linesScale{0, 0, 0};
};

} // namespace tolvenar::ui::tracing
