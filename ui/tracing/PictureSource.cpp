// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSource.h"

#include "Transfer.h"
#include "resources/Fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvenar::ui::tracing {

namespace {

// Shows a picture of a paper tracing straightened to millimetres and turns the points laid on it
// into times and voltages. setCalibration builds the two transforms between picture pixels and
// paper; drawing, marks and readings go through them, and the speed and gain then turn millimetres
// into ms and mV. On screen, paint keeps the picture and its grid lines in a cache and draws the
// user's marks over it afresh, so whatever alters the picture, the calibration or the grid's
// visibility has to invalidate that cache. The leads measured feed the marks, the table rows and
// the summary alike.
constexpr QColor kBlank(255, 255, 255);
constexpr QColor kGridMajor(0, 100, 230, 150);
constexpr QColor kGridMinor(0, 100, 230, 60);
constexpr QColor kPeakColour(0, 128, 64);
constexpr QColor kAmplitudeColour(120, 40, 170);
constexpr QColor kHandColour(230, 120, 0);
// Used both for the lines paintOverlay draws and for the extents markSpots reports, so marks stand
// 15 mm tall on the paper at any zoom.
constexpr double kMarkHalfHeightMm = 7.5;
constexpr double kLegHalfLengthMm = 6.0;
// Cached around the exposed part, so that a scroll of a few lines needs no new copy.
constexpr double kCacheMargin = 0.5;
constexpr double kRadian = std::numbers::pi / 180.0;

} // namespace

QString amplitudeReadout(double mv)
{
    return frenchNumber(mv, 2) + QStringLiteral(" mV");
}

// `grid` has been moved from by the time the body runs, so the calibration must be read from
// m_grid.
PictureSource::PictureSource(QImage picture, ecg::GridResult grid, double fallbackPxPerMm)
    : m_picture(picture.convertToFormat(QImage::Format_RGB32)), m_grid(std::move(grid))
{
    setCalibration(calibrationFromGrid(m_grid, fallbackPxPerMm));
}

// The loader's count is 0 when it could not be told; it is kept as at least 1 here.
void PictureSource::setPages(const QString &path, int page, int pageCount)
{
    m_path = path;
    m_page = page;
    m_pageCount = std::max(1, pageCount);
}

// The transforms depend on the picture's size, so a new picture must be in m_picture before this
// is called. A cached scale of 0 matches no view, which forces the next paint on screen to redraw.
// m_reduced stays valid, as it depends on the picture alone.
void PictureSource::setCalibration(const PictureCalibration &c)
{
    m_calibration = c;
    m_toPaper = pictureToPaper(c, m_picture.width(), m_picture.height());
    m_toPicture = m_toPaper.inverted();
    m_cachePxPerMm = 0;
}

// The ratio must be taken before m_picture is replaced. From 80 to 300 dpi it is 3.75, so a point
// at (100, 200) goes to (375, 750). The width ratio serves both axes because both renderings show
// the same page. `finer` must not be null: a width of 0 would send every point to the origin.
void PictureSource::refine(QImage finer, ecg::GridResult grid)
{
    const double factor = double(finer.width()) / std::max(1, m_picture.width());
    auto scaled = [factor](QPointF &p) { p *= factor; };
    for (QPointF &r : m_rPeaks)
        scaled(r);
    for (Lead &l : m_leads) {
        scaled(l.onset);
        scaled(l.tEnd);
    }
    for (AmplitudeCaliper &c : m_amplitude) {
        scaled(c.first);
        scaled(c.second);
    }
    if (calibrationSegment) {
        scaled(calibrationSegment->first);
        scaled(calibrationSegment->second);
    }
    if (pendingOnset)
        scaled(*pendingOnset);
    // Pixels per mm grow with the picture while angles do not: 3.15 px/mm at 80 dpi becomes 11.81
    // at 300.
    PictureCalibration c = m_calibration;
    c.pxPerMmX *= factor;
    c.pxPerMmY *= factor;
    m_picture = finer.convertToFormat(QImage::Format_RGB32);
    // paintPicture rebuilds the reduced copy only when its factor changes, so without this reset
    // it could go on showing the coarse page. It never looks for a reduced copy at factor 1, so 1
    // stands for none.
    m_reduced = QImage();
    m_reducedFactor = 1;
    // A calibrated picture whose time scale does not come from the grid keeps its scaled values on
    // both axes, whatever the new grid says.
    if (grid.status == ecg::GridStatus::Found &&
        (!c.calibrated() || c.time == PictureCalibration::From::Grid)) {
        const PictureCalibration found = calibrationFromGrid(grid, c.pxPerMmX);
        // A hand calibration of one axis stays the user's.
        if (c.amplitude != PictureCalibration::From::Hand) {
            c.pxPerMmY = found.pxPerMmY;
            c.amplitudeAngleDegrees = found.amplitudeAngleDegrees;
            c.amplitude = found.amplitude;
        }
        c.pxPerMmX = found.pxPerMmX;
        c.timeAngleDegrees = found.timeAngleDegrees;
        c.time = found.time;
    }
    m_grid = std::move(grid);
    awaitsFinerPage = false;
    // Comes last because it needs the new picture's size, and it also drops the cache.
    setCalibration(c);
}

// Zero or negative values leave the previous setting, so m_speed and m_gain stay positive and can
// be divided by everywhere. The cache survives, as neither value changes how the picture is drawn.
void PictureSource::setPaper(double speedMmPerS, double gainMmPerMv)
{
    if (speedMmPerS > 0)
        m_speed = speedMmPerS;
    if (gainMmPerMv > 0)
        m_gain = gainMmPerMv;
}

void PictureSource::setGridShown(bool shown)
{
    m_gridShown = shown;
    m_cachePxPerMm = 0;
}

QSizeF PictureSource::paperSizeMm(const PaperScale &) const
{
    return paperSizeOf(m_calibration, m_picture.width(), m_picture.height());
}

// Only the distance along the straightened time axis counts, in either order: 10 mm at 25 mm/s is
// 400 ms.
double PictureSource::msBetween(QPointF aPx, QPointF bPx) const
{
    return std::abs(toPaper(bPx).x() - toPaper(aPx).x()) * 1000.0 / m_speed;
}

// The same along the vertical: 10.5 mm at 10 mm/mV is 1.05 mV.
double PictureSource::mvBetween(QPointF aPx, QPointF bPx) const
{
    return std::abs(toPaper(bPx).y() - toPaper(aPx).y()) / m_gain;
}

void PictureSource::paint(QPainter &painter, const PaperScale &scale, const QRectF &exposedPx) const
{
    // Qt applies the left transform first: picture pixels to mm, then mm to view pixels.
    const QTransform toView = m_toPaper * QTransform::fromScale(scale.pxPerMm, scale.pxPerMm);
    // The cache is copied pixel for pixel, which suits a painter that at most translates; any
    // scaling or rotation takes the full-resolution path.
    const bool onScreen = painter.combinedTransform().type() <= QTransform::TxTranslate;
    if (!onScreen) {
        // Saved or printed: the picture at its full resolution, no cache.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(toView, true);
        painter.drawImage(QPointF(0, 0), m_picture);
        painter.restore();
        if (m_gridShown)
            paintGridLines(painter, scale, exposedPx);
    } else {
        const QRectF paper(QPointF(0, 0), paperSizeMm(scale) * scale.pxPerMm);
        const QRectF exposed = exposedPx & paper;
        if (m_cachePxPerMm != scale.pxPerMm || m_cacheGrid != m_gridShown ||
            !m_cacheRect.contains(exposed)) {
            // Half the exposed size is added on each side, then cut to the paper: 800 x 600
            // exposed well inside it caches 1600 x 1200. Whole-pixel edges keep cache pixels on
            // view pixels.
            m_cacheRect =
                exposed
                    .adjusted(-exposed.width() * kCacheMargin, -exposed.height() * kCacheMargin,
                              exposed.width() * kCacheMargin, exposed.height() * kCacheMargin)
                    .toAlignedRect() &
                paper.toAlignedRect();
            m_cache = QImage(m_cacheRect.size().toSize(), QImage::Format_RGB32);
            m_cache.fill(kBlank);
            QPainter cp(&m_cache);
            // Shifts view coordinates so that the cached rectangle's corner falls on the image's
            // first pixel; both painting calls below can then work in view coordinates.
            cp.translate(-m_cacheRect.topLeft());
            paintPicture(cp, toView, m_cacheRect);
            if (m_gridShown)
                paintGridLines(cp, scale, m_cacheRect);
            m_cachePxPerMm = scale.pxPerMm;
            m_cacheGrid = m_gridShown;
        }
        if (!exposed.isEmpty())
            painter.drawImage(exposed.topLeft(), m_cache,
                              exposed.translated(-m_cacheRect.topLeft()));
    }
    // Drawn outside the cache in both cases, which is why adding a peak or selecting a caliper
    // need not invalidate anything.
    paintOverlay(painter, scale);
}

void PictureSource::paintPicture(QPainter &painter, const QTransform &toView, const QRectF &) const
{
    // View pixels per picture pixel: shrunk, the picture is first halved with
    // an averaging filter as often as it takes, so that the lines of a 300 dpi
    // scan do not alias; magnified, its own pixels are shown as they are.
    const double s = std::sqrt(std::abs(toView.determinant()));
    double factor = 1;
    // Stops with s above factor / 2 and at most factor, so less than a halving is left to the
    // painter: s = 0.3 gives 0.5, s = 0.2 gives 0.25. It ends only for s above 0, so toView must
    // be invertible.
    while (factor / 2 >= s)
        factor /= 2;
    if (factor < 1 && factor != m_reducedFactor) {
        m_reduced = m_picture.scaled(std::max(1, int(std::lround(m_picture.width() * factor))),
                                     std::max(1, int(std::lround(m_picture.height() * factor))),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_reducedFactor = factor;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, s < 1.0);
    QPainterPath outline;
    outline.addPolygon(toView.map(QPolygonF(QRectF(m_picture.rect()))));
    // The outline is already in view coordinates, so the clip has to be set before the picture's
    // transform is applied.
    painter.setClipPath(outline);
    if (factor < 1) {
        // The scale comes from the real rounded sizes, not from factor: a width of 1001 halves to
        // 501, and 1001 / 501 rather than 2 makes the copy cover the picture exactly.
        painter.setTransform(
            QTransform::fromScale(m_picture.width() / double(m_reduced.width()),
                                  m_picture.height() / double(m_reduced.height())) *
                toView,
            true);
        painter.drawImage(QPointF(0, 0), m_reduced);
    } else {
        painter.setTransform(toView, true);
        painter.drawImage(QPointF(0, 0), m_picture);
    }
    painter.restore();
}

void PictureSource::paintGridLines(QPainter &painter, const PaperScale &scale,
                                   const QRectF &exposed) const
{
    if (m_grid.status != ecg::GridStatus::Found)
        return;
    // Grid line offsets are counted from the picture's centre.
    const double cx = m_picture.width() / 2.0;
    const double cy = m_picture.height() / 2.0;
    const QPolygonF outline = m_toPaper.map(QPolygonF(QRectF(m_picture.rect())));
    const QRectF box = outline.boundingRect();
    painter.save();
    QPainterPath clip;
    clip.addPolygon(QTransform::fromScale(scale.pxPerMm, scale.pxPerMm).map(outline));
    // Intersecting keeps any clip the painter came with.
    painter.setClipPath(clip, Qt::IntersectClip);
    const bool minor = scale.pxPerMm >= 6.0;
    auto family = [&](const ecg::GridAxis &axis, bool timeLine) {
        const double a = axis.angleDegrees * kRadian;
        for (const ecg::GridLine &line : axis.lines) {
            if (!line.major && !minor)
                continue;
            // Finds one point of the line by going `offset` from the centre, square to the line.
            // At angle 0 in a 1000 x 800 picture, offset 40 gives (540, 400) for a time line and
            // (500, 440) for an amplitude line. One point is enough, since the line is then drawn
            // exactly upright or level on the straightened paper.
            const QPointF on =
                timeLine ? QPointF(cx + line.offset * std::cos(a), cy + line.offset * std::sin(a))
                         : QPointF(cx - line.offset * std::sin(a), cy + line.offset * std::cos(a));
            const QPointF mm = toPaper(on);
            painter.setPen(QPen(line.major ? kGridMajor : kGridMinor, 0));
            if (timeLine) {
                const double x = mm.x() * scale.pxPerMm;
                // Lines more than a pixel outside the exposed part are skipped.
                if (x >= exposed.left() - 1 && x <= exposed.right() + 1)
                    painter.drawLine(QPointF(x, box.top() * scale.pxPerMm),
                                     QPointF(x, box.bottom() * scale.pxPerMm));
            } else {
                const double y = mm.y() * scale.pxPerMm;
                if (y >= exposed.top() - 1 && y <= exposed.bottom() + 1)
                    painter.drawLine(QPointF(box.left() * scale.pxPerMm, y),
                                     QPointF(box.right() * scale.pxPerMm, y));
            }
        }
    };
    family(m_grid.time, true);
    family(m_grid.amplitude, false);
    painter.restore();
}

void PictureSource::paintOverlay(QPainter &painter, const PaperScale &scale) const
{
    auto view = [&](QPointF px) { return toPaper(px) * scale.pxPerMm; };
    const double half = kMarkHalfHeightMm * scale.pxPerMm;
    painter.save();
    painter.setFont(resources::arial(11, true));
    painter.setPen(QPen(kPeakColour, 1.5));
    for (const QPointF &r : m_rPeaks) {
        const QPointF at = view(r);
        painter.drawLine(at - QPointF(0, half), at + QPointF(0, half));
        painter.drawText(at + QPointF(3, -half + 12), QStringLiteral("R"));
    }
    if (pendingOnset) {
        const QPointF at = view(*pendingOnset);
        painter.setPen(QPen(QColor(0, 90, 200), 1.3, Qt::DashLine));
        painter.drawLine(at - QPointF(0, half), at + QPointF(0, half));
    }
    const double leg = kLegHalfLengthMm * scale.pxPerMm;
    for (int i = 0; i < static_cast<int>(m_amplitude.size()); ++i) {
        const AmplitudeCaliper &c = m_amplitude[static_cast<std::size_t>(i)];
        const QPointF a = view(c.first);
        const QPointF b = view(c.second);
        painter.setPen(QPen(kAmplitudeColour, i == selectedAmplitude ? 2.0 : 1.0));
        painter.drawLine(a - QPointF(leg, 0), a + QPointF(leg, 0));
        painter.drawLine(b - QPointF(leg, 0), b + QPointF(leg, 0));
        // The upright stands at the first point's x, so the second point's sideways position moves
        // only its own leg and not the reading.
        painter.drawLine(QPointF(a.x(), a.y()), QPointF(a.x(), b.y()));
        const QString text = amplitudeReadout(mvBetween(c.first, c.second));
        const QRectF box(QPointF(a.x() + 4, (a.y() + b.y()) / 2 - 8),
                         QSizeF(painter.fontMetrics().horizontalAdvance(text) + 6, 16));
        painter.fillRect(box, QColor(255, 255, 255, 220));
        painter.drawText(box, Qt::AlignCenter, text);
    }
    if (calibrationSegment) {
        painter.setPen(QPen(kHandColour, 2.0));
        const QPointF a = view(calibrationSegment->first);
        const QPointF b = view(calibrationSegment->second);
        painter.drawLine(a, b);
        for (QPointF end : {a, b})
            painter.drawEllipse(end, 3.0, 3.0);
    }
    painter.restore();
}

QString PictureSource::description(const PaperScale &) const
{
    return calibrationLine(m_calibration, m_grid, m_speed, m_gain);
}

std::vector<MarkSpot> PictureSource::markSpots(const PaperScale &) const
{
    std::vector<MarkSpot> spots;
    for (int i = 0; i < static_cast<int>(m_leads.size()); ++i) {
        const Lead &l = m_leads[static_cast<std::size_t>(i)];
        for (auto [kind, point] :
             {std::pair{MarkSpot::QrsOnset, l.onset}, std::pair{MarkSpot::TEnd, l.tEnd}}) {
            const QPointF mm = toPaper(point);
            MarkSpot s;
            // Each lead owns two numbers, even for the onset and odd for the T end: the third lead
            // has 4 and 5. moveMark and markName decode them the same way, and excluded leads keep
            // theirs.
            s.mark = 2 * i + (kind == MarkSpot::TEnd ? 1 : 0);
            s.kind = kind;
            s.xMm = mm.x();
            s.topMm = mm.y() - kMarkHalfHeightMm;
            s.bottomMm = mm.y() + kMarkHalfHeightMm;
            spots.push_back(s);
        }
    }
    return spots;
}

bool PictureSource::moveMark(int mark, double deltaMs)
{
    const auto lead = static_cast<std::size_t>(mark / 2);
    // The sign needs its own test, because -1 / 2 is 0 in C++ and would pass for the first lead.
    if (mark < 0 || lead >= m_leads.size())
        return false;
    Lead &l = m_leads[lead];
    QPointF &point = mark % 2 == 0 ? l.onset : l.tEnd;
    QPointF mm = toPaper(point);
    // The shift is made on the paper so that it follows the straightened time axis, then mapped
    // back to picture pixels: 20 ms at 25 mm/s is 0.5 mm.
    mm.rx() += deltaMs * m_speed / 1000.0;
    const QPointF moved = toPicture(mm);
    const double onsetX = toPaper(mark % 2 == 0 ? moved : l.onset).x();
    const double endX = toPaper(mark % 2 == 0 ? l.tEnd : moved).x();
    // A move that would bring the T end to or before the onset is refused with nothing changed;
    // written this way, the test refuses NaN too.
    if (!(endX > onsetX))
        return false;
    point = moved;
    return true;
}

QString PictureSource::markName(int mark) const
{
    const auto lead = static_cast<std::size_t>(mark / 2);
    if (mark < 0 || lead >= m_leads.size())
        return {};
    return m_leads[lead].name +
           (mark % 2 == 0 ? QStringLiteral(", début du QRS") : QStringLiteral(", fin de T"));
}

// The sign is kept, relying on setLeadQt and moveMark to accept only a T end to the right of the
// onset.
double PictureSource::leadQtMs(const Lead &l) const
{
    return (toPaper(l.tEnd).x() - toPaper(l.onset).x()) * 1000.0 / m_speed;
}

// Rows follow the order of m_leads, so a row number is the index setLeadExcluded expects. Times
// count from x = 0 on the paper. An excluded lead still shows its two times but gets no QT.
std::vector<LeadRow> PictureSource::leadRows() const
{
    std::vector<LeadRow> rows;
    for (const Lead &l : m_leads) {
        LeadRow r;
        r.lead = l.name;
        r.qrsOnsetMs = toPaper(l.onset).x() * 1000.0 / m_speed;
        r.tEndMs = toPaper(l.tEnd).x() * 1000.0 / m_speed;
        r.exclusion = l.excluded ? ecg::LeadExclusion::ByUser : ecg::LeadExclusion::None;
        if (!l.excluded)
            r.qtMs = leadQtMs(l);
        r.canInclude = true;
        rows.push_back(r);
    }
    return rows;
}

void PictureSource::setLeadExcluded(int row, bool excluded)
{
    if (row >= 0 && row < static_cast<int>(m_leads.size()))
        m_leads[static_cast<std::size_t>(row)].excluded = excluded;
}

void PictureSource::addRPeak(QPointF picturePx)
{
    m_rPeaks.push_back(picturePx);
}

void PictureSource::clearRPeaks()
{
    m_rPeaks.clear();
}

// Peaks may be laid in any order, as only the outermost two and the count matter: x at 10, 30 and
// 50 mm gives 40 / 2 = 20 mm, 800 ms at 25 mm/s. Every beat between the outermost ones must
// therefore be marked, or the mean comes out too long. Fewer than two peaks, or all at the same x,
// give no value.
std::optional<double> PictureSource::meanRrMs() const
{
    if (m_rPeaks.size() < 2)
        return std::nullopt;
    std::vector<double> xs;
    for (const QPointF &r : m_rPeaks)
        xs.push_back(toPaper(r).x());
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    const double rr = (*hi - *lo) / double(xs.size() - 1) * 1000.0 / m_speed;
    if (!(rr > 0))
        return std::nullopt;
    return rr;
}

// The order is checked before anything is stored. Measuring a lead again replaces its points but
// keeps its place and its exclusion; a new lead goes to the end, included.
bool PictureSource::setLeadQt(const QString &lead, QPointF onsetPx, QPointF tEndPx)
{
    if (!(toPaper(tEndPx).x() > toPaper(onsetPx).x()))
        return false;
    for (Lead &l : m_leads) {
        if (l.name == lead) {
            l.onset = onsetPx;
            l.tEnd = tEndPx;
            return true;
        }
    }
    m_leads.push_back(Lead{lead, onsetPx, tEndPx, false});
    return true;
}

void PictureSource::clearLeads()
{
    m_leads.clear();
}

ecg::QtSummary PictureSource::summary() const
{
    ecg::QtSummary s;
    if (const std::optional<double> rr = meanRrMs())
        s.heartRate = rateOfIntervalMs(*rr);
    for (const Lead &l : m_leads) {
        if (l.excluded)
            continue;
        const double qt = leadQtMs(l);
        // Strict comparisons let the first lead measured keep a tie, and a single lead is both
        // longest and shortest. With no lead included, the QT fields stay unset.
        if (!s.qtMaxMs || qt > *s.qtMaxMs) {
            s.qtMaxMs = qt;
            s.qtMaxLead = l.name.toStdString();
        }
        if (!s.qtMinMs || qt < *s.qtMinMs) {
            s.qtMinMs = qt;
            s.qtMinLead = l.name.toStdString();
        }
    }
    return s;
}

} // namespace tolvenar::ui::tracing
