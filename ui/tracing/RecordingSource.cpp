// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingSource.h"

#include "Transfer.h"
#include "resources/Fonts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tolvenar::ui::tracing {

namespace {

// Puts a recorded ECG and its delineation on paper: layoutPaper places the boxes in millimetres,
// and painting, trace lines and marks all start from those boxes so that they agree. Trace lines
// are kept for the last scale asked for, one for each box and in the same order. A mark is known
// by a number holding its lead and its kind, two to a lead. moveMark and setLeadExcluded change
// the delineation, and the rows, the summary and the mark positions are worked out from it again
// at each call.
constexpr QColor kTraceColour(0, 0, 0);
constexpr QColor kLabelColour(60, 60, 60);
constexpr QColor kExcludedColour(150, 150, 150);

QString utf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Stacks up to three blocks, with y carrying the height used so far: the leads in columns, one
// lead over the whole duration, then the median beats.
PaperLayout layoutPaper(int leadCount, double stripMs, double medianMs, int rhythmLead,
                        const PaperScale &scale)
{
    PaperLayout layout;
    const double rowMm = kRowMv * scale.gainMmPerMv;
    // Most of a QRS stands above its baseline: more room above than below.
    const double baselineAt = 0.6 * rowMm;
    // Rounded up, so an incomplete column still gets its rows: with four columns, 12 leads take 3
    // rows and 13 take 4.
    const int rows = (leadCount + kStripColumns - 1) / kStripColumns;
    // Each column shows its own slice of time: 10 s over four columns gives 2500 ms each, the
    // third starting at 5000 ms.
    const double columnMs = stripMs / kStripColumns;
    for (int i = 0; i < leadCount; ++i) {
        // Down the columns: I, II, III, then aVR, aVL, aVF, as printed.
        const int column = i / std::max(rows, 1);
        // With three rows, lead 4 falls in column 1, row 1.
        const int row = i % std::max(rows, 1);
        TraceBox box;
        box.kind = TraceBox::Strip;
        box.lead = i;
        box.t0Ms = column * columnMs;
        box.durationMs = columnMs;
        // Placed by its start time, so the slices follow one another without a gap and share the
        // time axis of the rhythm strip below.
        box.leftMm = kMarginMm + msToMm(box.t0Ms, scale);
        box.topMm = kMarginMm + row * rowMm;
        box.heightMm = rowMm;
        box.baselineMm = box.topMm + baselineAt;
        layout.traces.push_back(box);
    }
    double y = kMarginMm + rows * rowMm;
    if (leadCount > 0) {
        TraceBox rhythm;
        rhythm.kind = TraceBox::Rhythm;
        // A lead out of range is brought to the nearest one there is, so the box's index can be
        // used on the strip without another check.
        rhythm.lead = std::clamp(rhythmLead, 0, leadCount - 1);
        rhythm.durationMs = stripMs;
        rhythm.leftMm = kMarginMm;
        rhythm.topMm = y;
        rhythm.heightMm = rowMm;
        rhythm.baselineMm = y + baselineAt;
        layout.traces.push_back(rhythm);
        y += rowMm;
    }
    double width = msToMm(stripMs, scale);
    // Without a median beat the title position is left unset, which paint reads as nothing to
    // announce.
    if (medianMs > 0 && leadCount > 0) {
        layout.medianTitleMm = y + rowMm / 6;
        y += rowMm / 4;
        for (int i = 0; i < leadCount; ++i) {
            TraceBox box;
            box.kind = TraceBox::Median;
            box.lead = i;
            box.durationMs = medianMs;
            // Filled row by row, unlike the strip above, each place being a beat and a gap wide.
            box.leftMm =
                kMarginMm + msToMm((i % kMedianColumns) * (medianMs + kMedianGapMs), scale);
            box.topMm = y + (i / kMedianColumns) * rowMm;
            box.heightMm = rowMm;
            box.baselineMm = box.topMm + baselineAt;
            layout.traces.push_back(box);
        }
        const int medianRows = (leadCount + kMedianColumns - 1) / kMedianColumns;
        y += medianRows * rowMm;
        const int columns = std::min(leadCount, kMedianColumns);
        // No gap follows the last column: three beats of 600 ms with gaps of 100 ms take 2000 ms.
        // The wider of strip and medians sets the paper's width.
        width = std::max(width, msToMm(columns * (medianMs + kMedianGapMs) - kMedianGapMs, scale));
    }
    layout.widthMm = 2 * kMarginMm + width;
    layout.heightMm = y + kMarginMm;
    return layout;
}

// Gives one point for each sample while samples lie half a pixel or more apart. Closer than that,
// it gives four points for each pixel column, so a narrow peak keeps its full height. Samples are
// in microvolts and pixels grow downwards, hence the subtraction.
QPolygonF tracePolyline(const std::vector<float> &samples, std::size_t first, std::size_t count,
                        double x0Px, double pxPerSample, double baselinePx, double pxPerUv)
{
    QPolygonF line;
    // The start is cut first: the subtraction on the next line is unsigned and would wrap round if
    // first lay beyond the end.
    first = std::min(first, samples.size());
    count = std::min(count, samples.size() - first);
    // Written as a negation so that a NaN spacing is refused as well.
    if (count == 0 || !(pxPerSample > 0))
        return line;
    auto point = [&](std::size_t i) {
        return QPointF(x0Px + static_cast<double>(i) * pxPerSample,
                       baselinePx - static_cast<double>(samples[first + i]) * pxPerUv);
    };
    if (pxPerSample >= 0.5) {
        line.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i)
            line.append(point(i));
        return line;
    }
    // Four points a column, plus two columns to spare for rounding: 1000 samples at 0.1 px reserve
    // 408.
    line.reserve(static_cast<qsizetype>(4 * (count * pxPerSample + 2)));
    std::size_t i = 0;
    while (i < count) {
        // At 0.25 px a sample, samples 0 to 3 fall in column 0 and 4 to 7 in column 1.
        const auto column =
            static_cast<long long>(std::floor(static_cast<double>(i) * pxPerSample));
        std::size_t end = i;
        std::size_t lo = i;
        std::size_t hi = i;
        // The first test compares i with its own column, so at least one sample is taken and the
        // outer loop moves on.
        while (end < count && static_cast<long long>(
                                  std::floor(static_cast<double>(end) * pxPerSample)) == column) {
            if (samples[first + end] < samples[first + lo])
                lo = end;
            if (samples[first + end] > samples[first + hi])
                hi = end;
            ++end;
        }
        // The first and last samples are kept besides the extremes, so the stroke to the
        // neighbouring column joins true neighbours. In a column of one sample the four points
        // coincide.
        line.append(point(i));
        // The extremes are added in order of time, not of height, so the line does not run
        // backwards.
        line.append(point(std::min(lo, hi)));
        line.append(point(std::max(lo, hi)));
        line.append(point(end - 1));
        i = end;
    }
    return line;
}

RecordingSource::RecordingSource(ecg::Recording recording, ecg::Delineation delineation)
    : m_recording(std::move(recording)), m_delineation(std::move(delineation))
{
}

// The longest lead decides: 5000 samples at 500 Hz give 10000 ms. An unknown rate gives 0 instead
// of a division by zero.
double RecordingSource::stripMs() const
{
    const ecg::LeadGroup &strip = m_recording.strip;
    std::size_t samples = 0;
    for (const ecg::Lead &lead : strip.leads)
        samples = std::max(samples, lead.samples.size());
    return strip.samplingRateHz > 0 ? static_cast<double>(samples) * 1000.0 / strip.samplingRateHz
                                    : 0.0;
}

// Uses the delineation's own rate, and the strip's when it has none. Zero makes layoutPaper leave
// the median block out.
double RecordingSource::medianMs() const
{
    std::size_t samples = 0;
    for (const ecg::LeadDelineation &lead : m_delineation.leads)
        samples = std::max(samples, lead.medianBeat.size());
    const double rate = m_delineation.samplingRateHz > 0 ? m_delineation.samplingRateHz
                                                         : m_recording.strip.samplingRateHz;
    return rate > 0 ? static_cast<double>(samples) * 1000.0 / rate : 0.0;
}

// Without a lead named exactly "II" the first one serves. For an empty strip the 0 is harmless, as
// layoutPaper then lays no rhythm box.
int RecordingSource::rhythmLead() const
{
    const auto &leads = m_recording.strip.leads;
    for (std::size_t i = 0; i < leads.size(); ++i) {
        if (leads[i].name == "II")
            return static_cast<int>(i);
    }
    return 0;
}

PaperLayout RecordingSource::layout(const PaperScale &scale) const
{
    return layoutPaper(static_cast<int>(m_recording.strip.leads.size()), stripMs(), medianMs(),
                       rhythmLead(), scale);
}

QSizeF RecordingSource::paperSizeMm(const PaperScale &scale) const
{
    const PaperLayout l = layout(scale);
    return {l.widthMm, l.heightMm};
}

// The lines depend on the samples and the scale, not on the marks, so moving a mark does not call
// for new ones. The reference is to the cache itself, which a call with another scale refills.
const std::vector<QPolygonF> &RecordingSource::polylines(const PaperScale &scale) const
{
    if (scale.speedMmPerS == m_linesScale.speedMmPerS &&
        scale.gainMmPerMv == m_linesScale.gainMmPerMv && scale.pxPerMm == m_linesScale.pxPerMm)
        return m_lines;
    m_lines.clear();
    const PaperLayout l = layout(scale);
    const double stripRate = m_recording.strip.samplingRateHz;
    const double medianRate =
        m_delineation.samplingRateHz > 0 ? m_delineation.samplingRateHz : stripRate;
    const double pxPerUv = mmToPx(uvToMm(1.0, scale), scale);
    for (const TraceBox &box : l.traces) {
        const double rate = box.kind == TraceBox::Median ? medianRate : stripRate;
        const std::vector<float> *samples = nullptr;
        if (box.kind == TraceBox::Median) {
            // Boxes are laid for the strip's leads, and the delineation may hold fewer.
            if (static_cast<std::size_t>(box.lead) < m_delineation.leads.size())
                samples = &m_delineation.leads[static_cast<std::size_t>(box.lead)].medianBeat;
        } else {
            samples = &m_recording.strip.leads[static_cast<std::size_t>(box.lead)].samples;
        }
        if (samples == nullptr || !(rate > 0)) {
            // An empty line keeps the place: paint takes line i for box i.
            m_lines.emplace_back();
            continue;
        }
        // From time to samples, rounded: at 500 Hz, a box starting at 2500 ms begins at sample
        // 1250.
        const auto first = static_cast<std::size_t>(std::llround(box.t0Ms * rate / 1000.0));
        const auto count = static_cast<std::size_t>(std::llround(box.durationMs * rate / 1000.0));
        m_lines.push_back(tracePolyline(*samples, first, count, mmToPx(box.leftMm, scale),
                                        msToPx(1000.0 / rate, scale), mmToPx(box.baselineMm, scale),
                                        pxPerUv));
    }
    m_linesScale = scale;
    return m_lines;
}

void RecordingSource::paint(QPainter &painter, const PaperScale &scale,
                            const QRectF &exposedPx) const
{
    const PaperLayout l = layout(scale);
    const std::vector<QPolygonF> &lines = polylines(scale);
    QFont font = resources::arial(10);
    // 3 mm of paper, within what reads well on a screen at any zoom.
    font.setPixelSize(std::clamp(static_cast<int>(std::lround(mmToPx(3.0, scale))), 9, 18));
    painter.setFont(font);
    const auto &leads = m_recording.strip.leads;
    for (std::size_t i = 0; i < l.traces.size(); ++i) {
        const TraceBox &box = l.traces[i];
        const QRectF band(mmToPx(box.leftMm, scale), mmToPx(box.topMm, scale),
                          msToPx(box.durationMs, scale), mmToPx(box.heightMm, scale));
        // Skips the boxes outside the area being repainted, label and bar included.
        if (!band.intersects(exposedPx))
            continue;
        // Only the median beat is greyed and labelled for an excluded lead; its strip is drawn as
        // usual.
        const bool excluded = box.kind == TraceBox::Median &&
                              static_cast<std::size_t>(box.lead) < m_delineation.leads.size() &&
                              m_delineation.leads[static_cast<std::size_t>(box.lead)].exclusion !=
                                  ecg::LeadExclusion::None;
        QPen trace(excluded ? kExcludedColour : kTraceColour, 1.0);
        // One pixel wide whatever scaling the painter carries.
        trace.setCosmetic(true);
        painter.setPen(trace);
        painter.drawPolyline(lines[i]);
        // The short bar an electrocardiograph prints where one lead gives way
        // to the next.
        if (box.kind == TraceBox::Strip && box.t0Ms > 0) {
            // 5 mm high, centred on the baseline. The first column starts at time 0 and has no
            // lead before it.
            painter.setPen(QPen(kTraceColour, 1.0));
            const double x = band.left();
            painter.drawLine(QPointF(x, mmToPx(box.baselineMm - 2.5, scale)),
                             QPointF(x, mmToPx(box.baselineMm + 2.5, scale)));
        }
        painter.setPen(excluded ? kExcludedColour : kLabelColour);
        QString label = utf8(leads[static_cast<std::size_t>(box.lead)].name);
        if (excluded)
            label += QStringLiteral(" (écartée)");
        painter.drawText(band.topLeft() + QPointF(mmToPx(1.0, scale), mmToPx(3.5, scale)), label);
    }
    if (l.medianTitleMm > 0) {
        painter.setPen(kLabelColour);
        painter.drawText(QPointF(mmToPx(kMarginMm, scale), mmToPx(l.medianTitleMm, scale)),
                         QStringLiteral("Battements médians"));
    }
}

QString RecordingSource::description(const PaperScale &scale) const
{
    return QStringLiteral("%1 mm/s · %2 mm/mV · %3 dérivations · %4 s à %5 Hz")
        .arg(frenchNumber(scale.speedMmPerS, 0), frenchNumber(scale.gainMmPerMv, 0))
        .arg(m_recording.strip.leads.size())
        .arg(frenchNumber(stripMs() / 1000.0, 1),
             frenchNumber(m_recording.strip.samplingRateHz, 0));
}

// On a median box each mark gives one spot; on the strip and the rhythm strip it gives one for
// each beat used in the median, since it is timed on the median beat. The spots made from one mark
// share its number, so dragging any of them moves them all.
std::vector<MarkSpot> RecordingSource::markSpots(const PaperScale &scale) const
{
    std::vector<MarkSpot> spots;
    const PaperLayout l = layout(scale);
    for (const TraceBox &box : l.traces) {
        if (static_cast<std::size_t>(box.lead) >= m_delineation.leads.size())
            continue;
        const ecg::LeadDelineation &lead = m_delineation.leads[static_cast<std::size_t>(box.lead)];
        for (auto [kind, mark] : {std::pair{MarkSpot::QrsOnset, &lead.qrsOnset},
                                  std::pair{MarkSpot::TEnd, &lead.tEnd}}) {
            if (!mark->timeMs)
                continue;
            MarkSpot spot;
            spot.mark = markOf(box.lead, kind);
            spot.kind = kind;
            spot.manual = mark->method == ecg::PointMethod::Manual;
            // Across the whole median beat, where the marks are judged; a
            // short tick under each beat of the strip, so that the strip
            // stays readable.
            const bool median = box.kind == TraceBox::Median;
            spot.topMm = box.topMm + (median ? 0.1 : 0.8) * box.heightMm;
            spot.bottomMm = box.topMm + 0.95 * box.heightMm;
            // Drops what falls outside the box's slice of time. In a box starting at 2500 ms, a
            // point at 3100 ms lies 600 ms in, which is 15 mm at 25 mm/s.
            auto place = [&](double t) {
                if (t < box.t0Ms || t > box.t0Ms + box.durationMs)
                    return;
                spot.xMm = box.leftMm + msToMm(t - box.t0Ms, scale);
                spots.push_back(spot);
            };
            if (median) {
                place(*mark->timeMs);
                continue;
            }
            for (const ecg::Beat &beat : m_delineation.beats) {
                // The mark counts from the start of the median beat, which is itself counted from
                // the R peak: an R at 1200 ms, a start of -300 ms and a mark at 250 ms give 1150
                // ms.
                if (beat.usedInMedian)
                    place(beat.rPeakMs + m_delineation.medianBeatStartMs + *mark->timeMs);
            }
        }
    }
    // The machine's own points on the strip, above the rhythm strip's trace,
    // where ours stand below it.
    for (const TraceBox &box : l.traces) {
        if (box.kind != TraceBox::Rhythm)
            continue;
        for (const ecg::Fiducial &f : m_recording.machineFiducials) {
            // Points timed on the median beat have another origin than the strip, so they cannot
            // be placed here.
            if (f.onMedianBeat ||
                (f.kind != ecg::FiducialKind::QrsOnset && f.kind != ecg::FiducialKind::TOffset))
                continue;
            if (f.timeMs < box.t0Ms || f.timeMs > box.t0Ms + box.durationMs)
                continue;
            MarkSpot spot;
            spot.kind = f.kind == ecg::FiducialKind::QrsOnset ? MarkSpot::QrsOnset : MarkSpot::TEnd;
            // These are for comparison only; moveMark acts on the delineation, where they have no
            // mark.
            spot.editable = false;
            spot.xMm = box.leftMm + msToMm(f.timeMs - box.t0Ms, scale);
            spot.topMm = box.topMm + 0.02 * box.heightMm;
            spot.bottomMm = box.topMm + 0.15 * box.heightMm;
            spots.push_back(spot);
        }
    }
    return spots;
}

// Mark 2n is the QRS onset of lead n and 2n + 1 its T end, so 7 is the T end of lead 3. A refused
// move returns false and leaves the mark where it was.
bool RecordingSource::moveMark(int mark, double deltaMs)
{
    const auto lead = static_cast<std::size_t>(mark / 2);
    // The sign is tested on the mark itself, since -1 / 2 gives 0 and would pass for the first
    // lead.
    if (mark < 0 || lead >= m_delineation.leads.size())
        return false;
    ecg::LeadDelineation &d = m_delineation.leads[lead];
    ecg::Mark &m = mark % 2 == 0 ? d.qrsOnset : d.tEnd;
    if (!m.timeMs)
        return false;
    const double moved = *m.timeMs + deltaMs;
    // Within the median beat, and the QRS onset before the T end.
    if (moved < 0 || moved > medianMs())
        return false;
    // Equal times are refused too, here and below, so the QT stays above zero.
    if (mark % 2 == 0 && d.tEnd.timeMs && moved >= *d.tEnd.timeMs)
        return false;
    if (mark % 2 == 1 && d.qrsOnset.timeMs && moved <= *d.qrsOnset.timeMs)
        return false;
    m.timeMs = moved;
    // Recorded as the user's, which markSpots and leadRows then report.
    m.method = ecg::PointMethod::Manual;
    return true;
}

QString RecordingSource::markName(int mark) const
{
    const auto lead = static_cast<std::size_t>(mark / 2);
    if (mark < 0 || lead >= m_delineation.leads.size())
        return {};
    return utf8(m_delineation.leads[lead].lead) +
           (mark % 2 == 0 ? QStringLiteral(", début du QRS") : QStringLiteral(", fin de T"));
}

// One row for each delineated lead, in the same order: setLeadExcluded takes the row number as the
// index of the lead.
std::vector<LeadRow> RecordingSource::leadRows() const
{
    std::vector<LeadRow> rows;
    for (const ecg::LeadDelineation &d : m_delineation.leads) {
        LeadRow row;
        row.lead = utf8(d.lead);
        row.qrsOnsetMs = d.qrsOnset.timeMs;
        row.tEndMs = d.tEnd.timeMs;
        row.qtMs = d.qtMs();
        row.exclusion = d.exclusion;
        row.manual = d.qrsOnset.method == ecg::PointMethod::Manual ||
                     d.tEnd.method == ecg::PointMethod::Manual;
        // The same condition as in setLeadExcluded, so a lead shown as includable is one it will
        // accept.
        row.canInclude = d.qrsOnset.timeMs && d.tEnd.timeMs;
        rows.push_back(row);
    }
    return rows;
}

// Including clears whatever exclusion stood, not just the user's own. A lead lacking either mark
// keeps its exclusion, as it has no QT to give.
void RecordingSource::setLeadExcluded(int row, bool excluded)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_delineation.leads.size())
        return;
    ecg::LeadDelineation &d = m_delineation.leads[static_cast<std::size_t>(row)];
    if (excluded)
        d.exclusion = ecg::LeadExclusion::ByUser;
    else if (d.qrsOnset.timeMs && d.tEnd.timeMs)
        d.exclusion = ecg::LeadExclusion::None;
}

// Worked out at each call, so it follows the marks moved and the leads excluded since.
ecg::QtSummary RecordingSource::summary() const
{
    return ecg::Summarise(m_delineation);
}

// Lists the values the machine gave and passes over those it did not; with none at all the text is
// empty, without the heading.
QString RecordingSource::machineMeasures() const
{
    const ecg::MachineMeasures &m = m_recording.machine;
    QStringList parts;
    if (m.heartRate)
        parts << QStringLiteral("fréquence %1 bats/min").arg(frenchNumber(*m.heartRate, 0));
    const std::pair<const char *, const std::optional<double> *> intervals[] = {
        {"RR", &m.rrMs}, {"PR", &m.prMs}, {"QRS", &m.qrsMs}, {"QT", &m.qtMs}, {"QTc", &m.qtcMs}};
    for (const auto &[name, value] : intervals) {
        // Tests whether the value is present, not whether it differs from zero.
        if (*value)
            parts << QStringLiteral("%1 %2 ms").arg(QLatin1String(name), frenchNumber(**value, 0));
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Mesure de l'appareil : ") + parts.join(QStringLiteral(" · "));
}

} // namespace tolvenar::ui::tracing
