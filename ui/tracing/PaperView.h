// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// ECG paper on the screen: the 1 mm and 5 mm grid, a source's tracing over
// it, the marks and the time calipers on top. A millimetre of paper takes
// the screen's physical millimetre times the zoom. The view turns the mouse
// and the arrow keys into mark moves and calipers; what they mean is the
// source's and the calipers' business.

#include "Calipers.h"
#include "PaperScale.h"
#include "TracingSource.h"

#include <QWidget>

namespace tolvenar::ui::tracing {

// "412 ms · 146 bats/min": the readout of a caliper of that interval.
QString caliperReadout(double ms);

class PaperView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(PaperView)
public:
    static constexpr double kDefaultDpi = 96.0;

    explicit PaperView(QWidget *parent = nullptr);

    // Not owned; null shows blank paper.
    void setSource(TracingSource *source);
    TracingSource *source() const { return m_source; }

    PaperScale scale() const;
    void setSpeed(double mmPerS);
    void setGain(double mmPerMv);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The screen's physical resolution; out of reason (a virtual screen that
    // reports none) it stays at 96 dpi.
    void setPhysicalDpi(double dpi);
    double physicalDpi() const { return m_dpi; }

    const CaliperSet &calipers() const { return m_calipers; }
    void addCaliper(const Caliper &c);
    void clearCalipers();
    bool marching() const { return m_marching; }
    void setMarching(bool on);

    int selectedMark() const { return m_selectedMark; }
    void selectMark(int mark);
    // Paper millimetres to the view's pixels and back.
    QPointF toPx(QPointF mm) const;
    QPointF toMm(QPointF px) const;

    QSize sizeHint() const override;

signals:
    void marksMoved();
    // By the keyboard: the window says which mark it is.
    void markSelected(int mark);
    void calipersChanged();
    void scaleChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Drag
    {
        None,
        Mark,
        NewCaliper,
        CaliperPart,
    };

    void paintGrid(QPainter &p, const QRectF &exposed) const;
    void paintMarks(QPainter &p) const;
    void paintCalipers(QPainter &p) const;
    void paperChanged(double oldSpeed, double oldGain);
    // The mark whose drawn copy is nearest `px`, or -1.
    int markAt(QPointF px) const;

    TracingSource *m_source = nullptr;
    double m_speed = 25.0;
    double m_gain = 10.0;
    double m_zoom = 1.0;
    double m_dpi = kDefaultDpi;
    CaliperSet m_calipers;
    bool m_marching = false;
    int m_selectedMark = -1;
    int m_selectedCaliper = -1;
    CaliperHit::Part m_selectedPart = CaliperHit::SecondLeg;

    Drag m_drag = Drag::None;
    QPointF m_pressPx;
    QPointF m_lastMm;
    double m_appliedMs = 0; // of the mark being dragged, since the press
};

} // namespace tolvenar::ui::tracing
