// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A picture of a paper ECG as a tracing to measure on: the picture drawn
// straightened under its calibration, the grid found drawn over it, and the
// measures the user makes on it (the R peaks of the guided QT, the QRS onset
// and T end of each lead measured, amplitude calipers). Every point is kept
// in the picture's own pixels, so that a new calibration moves none of them
// off what they were laid on; what they read follows it.

#include "PictureCalibration.h"
#include "TracingSource.h"

#include <QImage>
#include <QTransform>

namespace tolvenar::ui::tracing {

// A vertical caliper: two horizontal legs, read in mV.
struct AmplitudeCaliper
{
    QPointF first; // picture pixels
    QPointF second;
};

class PictureSource : public TracingSource
{
public:
    // `picture` in any format (kept as 32-bit RGB); `grid` what the finder
    // said of it; `fallbackPxPerMm` the provisional scale without a grid.
    PictureSource(QImage picture, ecg::GridResult grid, double fallbackPxPerMm);

    // TracingSource
    QSizeF paperSizeMm(const PaperScale &scale) const override;
    QPointF stretchOriginMm() const override { return {}; }
    std::optional<double> fixedSpeedMmPerS() const override { return m_speed; }
    std::optional<double> fixedGainMmPerMv() const override { return m_gain; }
    bool drawsOwnGrid() const override { return true; }
    void paint(QPainter &painter, const PaperScale &scale, const QRectF &exposedPx) const override;
    QString description(const PaperScale &scale) const override;
    std::vector<MarkSpot> markSpots(const PaperScale &scale) const override;
    bool moveMark(int mark, double deltaMs) override;
    QString markName(int mark) const override;
    std::vector<LeadRow> leadRows() const override;
    void setLeadExcluded(int row, bool excluded) override;
    ecg::Sex sex() const override { return ecg::Sex::Unknown; }
    ecg::QtSummary summary() const override;
    QString machineMeasures() const override { return {}; }

    const QImage &picture() const { return m_picture; }
    // The file and page it came from; no path for a pasted picture.
    void setPages(const QString &path, int page, int pageCount);
    const QString &path() const { return m_path; }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    const ecg::GridResult &grid() const { return m_grid; }
    // The same page rendered finer (a PDF page first shown from a quick
    // rendering): every point laid keeps its place on the page, a grid
    // calibration comes from the new grid, a hand one is scaled.
    void refine(QImage finer, ecg::GridResult grid);
    // A PDF page shown from its quick rendering, its full one still to come.
    bool awaitsFinerPage = false;
    const PictureCalibration &calibration() const { return m_calibration; }
    void setCalibration(const PictureCalibration &c);
    // The speed and gain the paper was printed at, as the user says.
    void setPaper(double speedMmPerS, double gainMmPerMv);
    double speed() const { return m_speed; }
    double gain() const { return m_gain; }
    void setGridShown(bool shown);
    bool gridShown() const { return m_gridShown; }

    // Picture pixels and paper mm.
    QPointF toPaper(QPointF picturePx) const { return m_toPaper.map(picturePx); }
    QPointF toPicture(QPointF paperMm) const { return m_toPicture.map(paperMm); }
    double msBetween(QPointF aPx, QPointF bPx) const;
    double mvBetween(QPointF aPx, QPointF bPx) const;

    // The guided QT: R peaks first, then a QRS onset and a T end per lead.
    const std::vector<QPointF> &rPeaks() const { return m_rPeaks; }
    void addRPeak(QPointF picturePx);
    void clearRPeaks();
    std::optional<double> meanRrMs() const;
    // Sets (or replaces) the lead's QRS onset and T end; false when the T
    // end does not come after the onset.
    bool setLeadQt(const QString &lead, QPointF onsetPx, QPointF tEndPx);
    void clearLeads();
    int leadCount() const { return static_cast<int>(m_leads.size()); }

    std::vector<AmplitudeCaliper> &amplitudeCalipers() { return m_amplitude; }
    const std::vector<AmplitudeCaliper> &amplitudeCalipers() const { return m_amplitude; }
    int selectedAmplitude = -1;
    // The segment being laid for a hand calibration, in picture pixels.
    std::optional<std::pair<QPointF, QPointF>> calibrationSegment;
    // The points of the lead being measured in the guided QT.
    std::optional<QPointF> pendingOnset;

private:
    struct Lead
    {
        QString name;
        QPointF onset;
        QPointF tEnd;
        bool excluded = false;
    };

    void paintPicture(QPainter &painter, const QTransform &toView, const QRectF &exposed) const;
    void paintOverlay(QPainter &painter, const PaperScale &scale) const;
    void paintGridLines(QPainter &painter, const PaperScale &scale, const QRectF &exposed) const;
    double leadQtMs(const Lead &l) const;

    QImage m_picture;
    QString m_path;
    int m_page = 1;
    int m_pageCount = 1;
    ecg::GridResult m_grid;
    PictureCalibration m_calibration;
    QTransform m_toPaper;
    QTransform m_toPicture;
    double m_speed = 25;
    double m_gain = 10;
    bool m_gridShown = true;
    std::vector<QPointF> m_rPeaks;
    std::vector<Lead> m_leads;
    std::vector<AmplitudeCaliper> m_amplitude;

    // The straightened picture at the view's scale, around what was last
    // exposed: a caliper dragged repaints from it with one copy.
    mutable QImage m_cache;
    mutable QRectF m_cacheRect;
    mutable double m_cachePxPerMm = 0;
    mutable bool m_cacheGrid = false;
    mutable QImage m_reduced; // the picture halved until near the view's scale
    mutable double m_reducedFactor = 1;
};

// "412 ms · 146 bats/min" and "1,05 mV": the readouts drawn on the picture.
QString amplitudeReadout(double mv);

} // namespace tolvenar::ui::tracing
