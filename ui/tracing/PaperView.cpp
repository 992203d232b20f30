// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaperView.h"

#include "Transfer.h"
#include "resources/Fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tolvenar::ui::tracing {

namespace {

// Draws a tracing on millimetre paper and lets the mouse and the keys move its marks and lay
// calipers on it. Positions are held in paper millimetres and become pixels through scale(), built
// anew at each use from speed, gain, zoom and dpi. A setter reads the old speed or gain, changes
// its member, then calls paperChanged(), which stretches the calipers and resizes the widget. A
// press chooses what is dragged and selected, moves act on that, and the release ends it. The
// marks belong to the source, the calipers to the view.
constexpr QColor kPaper(255, 252, 250);
constexpr QColor kFineLine(248, 205, 205);
constexpr QColor kBoldLine(232, 140, 140);
constexpr QColor kOnsetColour(0, 90, 200);
constexpr QColor kTEndColour(190, 0, 110);
constexpr QColor kManualColour(230, 120, 0);
constexpr QColor kCaliperColour(0, 128, 64);
constexpr QColor kReferenceColour(110, 110, 110);
// Held in pixels and converted where used, so the reach under the pointer is the same at every
// zoom. It is also the least width of a caliper laid by dragging.
constexpr double kMinHitPx = 5.0;

} // namespace

// 800 ms reads "800 ms · 75 bats/min". A caliper of no width shows the time alone, as it has no
// rate.
QString caliperReadout(double ms)
{
    QString text = frenchNumber(ms, 0) + QStringLiteral(" ms");
    if (ms > 0)
        text += QStringLiteral(" · ") + frenchNumber(rateOfIntervalMs(ms), 0) +
                QStringLiteral(" bats/min");
    return text;
}

PaperView::PaperView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PapierECG"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    // Qt then no longer clears the background, so paintEvent() must itself cover the whole exposed
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Tracé sur papier millimétré"));
    resize(sizeHint());
}

// A speed or gain fixed by the source wins over the one the user set. With a fixed 25 mm/s,
// setSpeed(50) is remembered but changes nothing on the paper until a source without a fixed speed
// is set.
PaperScale PaperView::scale() const
{
    PaperScale s;
    s.speedMmPerS = m_speed;
    if (m_source != nullptr) {
        if (const std::optional<double> fixed = m_source->fixedSpeedMmPerS())
            s.speedMmPerS = *fixed;
    }
    s.gainMmPerMv = m_gain;
    if (m_source != nullptr) {
        if (const std::optional<double> fixed = m_source->fixedGainMmPerMv())
            s.gainMmPerMv = *fixed;
    }
    s.pxPerMm = pxPerMmOf(m_dpi, m_zoom);
    return s;
}

// Mark numbers and calipers have a meaning only on the paper they were laid on, so the selection,
// the drag and the calipers all go before the new source is drawn.
void PaperView::setSource(TracingSource *source)
{
    m_source = source;
    m_selectedMark = -1;
    m_selectedCaliper = -1;
    m_drag = Drag::None;
    m_calipers.clear();
    resize(sizeHint());
    update();
    emit calipersChanged();
    emit scaleChanged();
}

// Takes the speed and gain in force before the change. From 25 to 50 mm/s the ratio is 2 and the
// legs move twice as far from the source's origin, keeping their times. For a zoom or dpi change
// the callers pass the present values, both ratios are 1, and only the size in pixels changes.
void PaperView::paperChanged(double oldSpeed, double oldGain)
{
    const QPointF origin = m_source != nullptr ? m_source->stretchOriginMm() : QPointF();
    const PaperScale s = scale();
    m_calipers.rescale(origin.x(), oldSpeed > 0 ? s.speedMmPerS / oldSpeed : 1.0, origin.y(),
                       oldGain > 0 ? s.gainMmPerMv / oldGain : 1.0);
    resize(sizeHint());
    update();
    emit scaleChanged();
}

void PaperView::setSpeed(double mmPerS)
{
    if (mmPerS == m_speed || !(mmPerS > 0))
        return;
    // Read before m_speed changes, and through scale() because the source may fix another speed
    // than m_speed.
    const double old = scale().speedMmPerS;
    m_speed = mmPerS;
    paperChanged(old, scale().gainMmPerMv);
}

void PaperView::setGain(double mmPerMv)
{
    if (mmPerMv == m_gain || !(mmPerMv > 0))
        return;
    const double old = scale().gainMmPerMv;
    m_gain = mmPerMv;
    paperChanged(scale().speedMmPerS, old);
}

void PaperView::setZoom(double zoom)
{
    if (zoom == m_zoom || !(zoom > 0))
        return;
    m_zoom = zoom;
    paperChanged(scale().speedMmPerS, scale().gainMmPerMv);
}

void PaperView::setPhysicalDpi(double dpi)
{
    // A dpi outside 50 to 600, or NaN, is taken as a bad report from the screen and replaced by
    // the default.
    const double kept = (dpi >= 50 && dpi <= 600) ? dpi : kDefaultDpi;
    if (kept == m_dpi)
        return;
    m_dpi = kept;
    paperChanged(scale().speedMmPerS, scale().gainMmPerMv);
}

void PaperView::addCaliper(const Caliper &c)
{
    m_selectedCaliper = m_calipers.add(c);
    update();
    emit calipersChanged();
}

void PaperView::clearCalipers()
{
    m_calipers.clear();
    m_selectedCaliper = -1;
    update();
    emit calipersChanged();
}

void PaperView::setMarching(bool on)
{
    m_marching = on;
    update();
}

// Takes any number without checking it, -1 for none, and emits even when the mark is unchanged, so
// a slot that calls back here must stop the loop itself.
void PaperView::selectMark(int mark)
{
    m_selectedMark = mark;
    update();
    emit markSelected(mark);
}

QPointF PaperView::toPx(QPointF mm) const
{
    const PaperScale s = scale();
    return {mmToPx(mm.x(), s), mmToPx(mm.y(), s)};
}

QPointF PaperView::toMm(QPointF px) const
{
    const PaperScale s = scale();
    return {pxToMm(px.x(), s), pxToMm(px.y(), s)};
}

QSize PaperView::sizeHint() const
{
    const PaperScale s = scale();
    // Blank paper the size of a printed 12-lead page's tracing area.
    const QSizeF mm = m_source != nullptr ? m_source->paperSizeMm(s) : QSizeF(260, 180);
    // Rounded up so that the paper's edge is not cut: 260 mm at 96 dpi and zoom 1 is 982.7 pixels,
    // hence 983.
    return {static_cast<int>(std::ceil(mmToPx(mm.width(), s))),
            static_cast<int>(std::ceil(mmToPx(mm.height(), s)))};
}

void PaperView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRectF exposed = event->rect();
    p.fillRect(exposed, kPaper);
    // Painted from the bottom up: grid, trace, marks, calipers. The press handler looks for a
    // caliper before a mark to match this order.
    if (m_source == nullptr || !m_source->drawsOwnGrid())
        paintGrid(p, exposed);
    if (m_source != nullptr) {
        p.setRenderHint(QPainter::Antialiasing, true);
        m_source->paint(p, scale(), exposed);
        paintMarks(p);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    paintCalipers(p);
}

void PaperView::paintGrid(QPainter &p, const QRectF &exposed) const
{
    const PaperScale s = scale();
    // Only the exposed part is turned into millimetres, so a small repaint of a long strip
    // computes few lines.
    const QRectF mm(toMm(exposed.topLeft()), toMm(exposed.bottomRight()));
    const QRect area = exposed.toAlignedRect();
    // One-pixel solid rectangles: a fill is several times cheaper than a
    // stroked line, and the grid is most of what a frame draws.
    auto lines = [&](double step, QColor colour) {
        for (double x : gridLines(mm.left(), mm.right(), step))
            p.fillRect(
                QRect(static_cast<int>(std::lround(mmToPx(x, s))), area.top(), 1, area.height()),
                colour);
        for (double y : gridLines(mm.top(), mm.bottom(), step))
            p.fillRect(
                QRect(area.left(), static_cast<int>(std::lround(mmToPx(y, s))), area.width(), 1),
                colour);
    };
    // Under two pixels a millimetre, the fine lines would paint the paper pink.
    if (s.pxPerMm >= 2.0)
        lines(kSmallSquareMm, kFineLine);
    // Drawn after the fine lines, since every fifth of those falls on the same pixels and would
    // cover the bold one.
    lines(kLargeSquareMm, kBoldLine);
}

void PaperView::paintMarks(QPainter &p) const
{
    const PaperScale s = scale();
    for (const MarkSpot &spot : m_source->markSpots(s)) {
        // The order of the tests matters: a spot that cannot be edited is grey even if marked
        // manual, and a moved mark loses the colour of its kind.
        const QColor colour = !spot.editable                    ? kReferenceColour
                              : spot.manual                     ? kManualColour
                              : spot.kind == MarkSpot::QrsOnset ? kOnsetColour
                                                                : kTEndColour;
        const bool selected = spot.editable && spot.mark == m_selectedMark;
        p.setPen(QPen(colour, selected ? 2.5 : 1.3));
        const double x = mmToPx(spot.xMm, s);
        p.drawLine(QPointF(x, mmToPx(spot.topMm, s)), QPointF(x, mmToPx(spot.bottomMm, s)));
    }
}

void PaperView::paintCalipers(QPainter &p) const
{
    const PaperScale s = scale();
    const double top = 0;
    // Legs run the full height of the widget, which is why hitTest() looks at x alone for them.
    const double bottom = height();
    QFont font = resources::arial(12, true);
    p.setFont(font);
    const auto &calipers = m_calipers.calipers();
    for (int i = 0; i < static_cast<int>(calipers.size()); ++i) {
        const Caliper &c = calipers[static_cast<std::size_t>(i)];
        const bool selected = i == m_selectedCaliper;
        // Marching legs are drawn first, so the caliper's own solid legs cover the dashed ones at
        // the same place. They are worked out over the whole paper's width, not just the exposed
        // part.
        if (m_marching) {
            p.setPen(QPen(kCaliperColour.lighter(150), 0, Qt::DashLine));
            for (double leg : marchingLegs(c, 0, pxToMm(width(), s)))
                p.drawLine(QPointF(mmToPx(leg, s), top), QPointF(mmToPx(leg, s), bottom));
        }
        p.setPen(QPen(kCaliperColour, selected ? 2 : 1));
        const double x1 = mmToPx(c.leftMm, s);
        const double x2 = mmToPx(c.rightMm, s);
        const double y = mmToPx(c.barMm, s);
        p.drawLine(QPointF(x1, top), QPointF(x1, bottom));
        p.drawLine(QPointF(x2, top), QPointF(x2, bottom));
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
        const QString text = caliperReadout(caliperMs(c, s.speedMmPerS));
        // Starts beside the leftmost leg, whichever was laid first, and ends 2 pixels above the
        // bar: 16 high from y - 18.
        const QRectF box = QRectF(QPointF(std::min(x1, x2) + 3, y - 18),
                                  QSizeF(p.fontMetrics().horizontalAdvance(text) + 6, 16));
        p.fillRect(box, QColor(255, 255, 255, 220));
        p.drawText(box, Qt::AlignCenter, text);
    }
}

// Gives the number of the nearest editable mark in reach, or -1. Unlike a caliper's leg, a mark
// counts only between its own top and bottom, so leads drawn one above another do not catch each
// other's clicks.
int PaperView::markAt(QPointF px) const
{
    if (m_source == nullptr)
        return -1;
    const PaperScale s = scale();
    const QPointF mm = toMm(px);
    int best = -1;
    double bestDistance = pxToMm(kMinHitPx, s);
    for (const MarkSpot &spot : m_source->markSpots(s)) {
        if (!spot.editable || mm.y() < spot.topMm || mm.y() > spot.bottomMm)
            continue;
        const double d = std::abs(mm.x() - spot.xMm);
        // Equal distances go to the later spot, which is painted over the earlier one.
        if (d <= bestDistance) {
            best = spot.mark;
            bestDistance = d;
        }
    }
    return best;
}

void PaperView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_pressPx = event->position();
    const QPointF mm = toMm(m_pressPx);
    m_lastMm = mm;
    if (const std::optional<CaliperHit> hit =
            m_calipers.hitTest(mm.x(), mm.y(), pxToMm(kMinHitPx, scale()))) {
        m_drag = Drag::CaliperPart;
        m_selectedCaliper = hit->index;
        m_selectedPart = hit->part;
        m_selectedMark = -1;
    } else if (const int mark = markAt(m_pressPx); mark >= 0) {
        m_drag = Drag::Mark;
        m_selectedMark = mark;
        m_selectedCaliper = -1;
        // Each drag counts its milliseconds from its own press.
        m_appliedMs = 0;
    } else {
        m_drag = Drag::NewCaliper;
        m_selectedMark = -1;
        // The caliper joins the set at once with no width, so that it shows while it is drawn out;
        // the moves then pull its second leg.
        m_selectedCaliper = m_calipers.add(Caliper{mm.x(), mm.x(), mm.y()});
        m_selectedPart = CaliperHit::SecondLeg;
    }
    update();
    emit markSelected(m_selectedMark);
}

void PaperView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return QWidget::mouseMoveEvent(event);
    const QPointF mm = toMm(event->position());
    switch (m_drag) {
    case Drag::Mark: {
        // Whole milliseconds from where the press was, as the keys step.
        const double wanted = std::round(mmToMs(mm.x() - toMm(m_pressPx).x(), scale()));
        // m_appliedMs advances only when the source takes the move. After a refusal the next event
        // asks for the whole remaining difference, and the mark catches up with the pointer.
        if (wanted != m_appliedMs && m_source->moveMark(m_selectedMark, wanted - m_appliedMs)) {
            m_appliedMs = wanted;
            emit marksMoved();
        }
        break;
    }
    case Drag::NewCaliper:
    case Drag::CaliperPart:
        // The bar follows by differences, which keeps the point first gripped under the pointer
        // and needs m_lastMm renewed after each move. A leg simply goes to the pointer's x.
        if (m_selectedPart == CaliperHit::Bar)
            m_calipers.moveBy(m_selectedCaliper, mm.x() - m_lastMm.x(), mm.y() - m_lastMm.y());
        else
            m_calipers.moveLeg(m_selectedCaliper, m_selectedPart, mm.x());
        emit calipersChanged();
        break;
    case Drag::None:
        break;
    }
    m_lastMm = mm;
    update();
}

void PaperView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QWidget::mouseReleaseEvent(event);
    // A click on the paper lays no caliper: it only clears the selection.
    if (m_drag == Drag::NewCaliper) {
        const Caliper &c = m_calipers.calipers()[static_cast<std::size_t>(m_selectedCaliper)];
        // Compared in pixels, so what counts as a click does not depend on the zoom.
        if (std::abs(mmToPx(c.rightMm - c.leftMm, scale())) < kMinHitPx) {
            m_calipers.remove(m_selectedCaliper);
            m_selectedCaliper = -1;
        }
        // Sent even when the caliper was removed, since the moves may already have announced it.
        emit calipersChanged();
    }
    m_drag = Drag::None;
    update();
}

void PaperView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const double stepMs = (event->modifiers() & Qt::ShiftModifier) ? 10.0 : 1.0;
        const double deltaMs = key == Qt::Key_Left ? -stepMs : stepMs;
        // When both a mark and a caliper are selected, the arrows go to the mark.
        if (m_selectedMark >= 0 && m_source != nullptr) {
            if (m_source->moveMark(m_selectedMark, deltaMs))
                emit marksMoved();
        } else if (m_selectedCaliper >= 0) {
            // At 25 mm/s one millisecond is 0.025 mm, and ten with Shift 0.25 mm, so a step may be
            // less than a pixel on the screen.
            const double dx = msToMm(deltaMs, scale());
            if (m_selectedPart == CaliperHit::Bar) {
                m_calipers.moveBy(m_selectedCaliper, dx, 0);
            } else {
                const Caliper &c =
                    m_calipers.calipers()[static_cast<std::size_t>(m_selectedCaliper)];
                const double at = m_selectedPart == CaliperHit::FirstLeg ? c.leftMm : c.rightMm;
                m_calipers.moveLeg(m_selectedCaliper, m_selectedPart, at + dx);
            }
            emit calipersChanged();
        } else {
            return QWidget::keyPressEvent(event);
        }
        update();
        return;
    }
    // Up and Down choose the previous or next mark (lead by lead, the QRS
    // onset before the T end), so that the keyboard alone can check them all.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_source != nullptr) {
        std::vector<int> marks;
        for (const MarkSpot &spot : m_source->markSpots(scale())) {
            if (spot.editable)
                marks.push_back(spot.mark);
        }
        // The source may list its spots in any order and show one mark in several places. Sorting
        // by number gives the order of travel, and removing repeats keeps a key press from landing
        // on the same mark twice.
        std::sort(marks.begin(), marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        if (marks.empty())
            return QWidget::keyPressEvent(event);
        // Works even if the selected mark is no longer listed: with marks 0, 1, 4, 5 and 2
        // selected, this finds 4, so Down goes to 4 and Up to 1. From 5, Down wraps round to 0.
        const auto at = std::lower_bound(marks.begin(), marks.end(), m_selectedMark);
        std::size_t index = static_cast<std::size_t>(at - marks.begin());
        if (m_selectedMark < 0)
            index = key == Qt::Key_Down ? 0 : marks.size() - 1;
        else if (key == Qt::Key_Down)
            index = at != marks.end() && *at == m_selectedMark ? (index + 1) % marks.size()
                                                               : index % marks.size();
        else
            index = (index + marks.size() - 1) % marks.size();
        m_selectedMark = marks[index];
        m_selectedCaliper = -1;
        update();
        emit markSelected(m_selectedMark);
        return;
    }
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && m_selectedCaliper >= 0) {
        m_calipers.remove(m_selectedCaliper);
        // Removing shifts the later calipers down, so a kept index would select another one, and a
        // second Delete would take that too.
        m_selectedCaliper = -1;
        update();
        emit calipersChanged();
        return;
    }
    // Escape clears the selection and leaves the calipers in place. With nothing selected it is
    // passed on, so that the window around can act on it.
    if (key == Qt::Key_Escape && (m_selectedMark >= 0 || m_selectedCaliper >= 0)) {
        m_selectedMark = -1;
        m_selectedCaliper = -1;
        update();
        emit markSelected(-1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaperView::wheelEvent(QWheelEvent *event)
{
    // A plain wheel turn goes to the base class, which leaves it for a parent to scroll with.
    if (!(event->modifiers() & Qt::ControlModifier))
        return QWidget::wheelEvent(event);
    // Only the direction counts: each event is one zoom step, such as 1.0 to 1.25, however far the
    // wheel turned.
    const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    if (steps != 0)
        setZoom(nextZoom(m_zoom, steps));
    // Accepted even when the zoom does not change, so that the paper does not scroll while Ctrl is
    // held.
    event->accept();
}

} // namespace tolvenar::ui::tracing
