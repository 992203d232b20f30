// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureExport.h"

#include "PaperView.h"
#include "PictureSource.h"
#include "TracingWindow.h"
#include "Transfer.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace tolvenar::ui::tracing {

namespace {

// The saved picture stays within what a picture may have when it is opened.
constexpr double kMaxSavedPixels = 40e6;

// The painter's scale enlarges the widget's own drawing, so it is redrawn at the target's
// resolution instead of being stretched from screen pixels. DrawChildren alone leaves out the
// window background, which is why the PNG is filled with white first.
void renderPaper(PaperView &paper, QPainter &painter, double factor)
{
    painter.scale(factor, factor);
    paper.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

QString writeFailure(const QString &path)
{
    return QStringLiteral("« %1 » n'a pas pu être écrit.").arg(QFileInfo(path).fileName());
}

} // namespace

bool savePaperPng(PaperView &paper, const PictureSource &source, const QString &path,
                  QString &error)
{
    const double viewPxPerMm = paper.scale().pxPerMm;
    // Ratio of the picture's resolution to the view's: 11.8 px/mm shown at 4 px/mm gives 2.95, so
    // a view 1200 pixels wide is saved 3540 wide.
    double factor = source.calibration().pxPerMmX / viewPxPerMm;
    const double pixels = double(paper.width()) * paper.height() * factor * factor;
    // The pixel count grows with the square of the factor, hence the root: 160 million pixels
    // against a limit of 40 million halves it.
    if (pixels > kMaxSavedPixels)
        factor *= std::sqrt(kMaxSavedPixels / pixels);
    QImage image(std::max(1, int(std::lround(paper.width() * factor))),
                 std::max(1, int(std::lround(paper.height() * factor))), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is changed further and saved.
        QPainter painter(&image);
        renderPaper(paper, painter, factor);
    }
    // Uses the factor after any reduction, so the stated resolution still gives the paper's true
    // size: 11.8 px/mm becomes 11800 dots per metre.
    const int dotsPerMeter = int(std::lround(viewPxPerMm * factor * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QSaveFile file(path);
    // QSaveFile puts the new content in place only at commit(), so a failure in any of these steps
    // leaves an existing file of that name untouched.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        error = writeFailure(path);
        return false;
    }
    return true;
}

bool savePaperPdf(PaperView &paper, const PictureSource &, const QString &path, QString &error)
{
    const double pxPerMm = paper.scale().pxPerMm;
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Tolvenar"));
    writer.setResolution(300);
    // Dividing by the view's scale removes the zoom: 1200 pixels at 4 px/mm make a page 300 mm
    // wide, whatever the size on screen.
    writer.setPageSize(QPageSize(QSizeF(paper.width() / pxPerMm, paper.height() / pxPerMm),
                                 QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = writeFailure(path);
        return false;
    }
    // Resolution, page size and margins must be set by now, as writer.width() is the printable
    // width in dots that follows from them. With no margins it covers the whole page.
    renderPaper(paper, painter, double(writer.width()) / paper.width());
    // The end of the document is written only here, so a failure can still show up after all the
    // drawing went well.
    if (!painter.end()) {
        error = writeFailure(path);
        return false;
    }
    return true;
}

QString measuresText(const TracingWindow &window, const PictureSource &source)
{
    const PaperView &paper = *window.paper();
    QStringList lines;
    // The label is looked up by its object name; if that name changes in the window, the file name
    // silently goes missing from the text.
    const auto *file = window.findChild<QLabel *>(QStringLiteral("LabelFichier"));
    lines << QStringLiteral("Mesure sur le tracé : ") +
                 (file != nullptr ? file->text() : QString());
    lines << QStringLiteral("Calibration : ") + source.description(paper.scale());
    const auto &calipers = paper.calipers().calipers();
    // Calipers are numbered from 1 in the order the set holds them, time and amplitude each with
    // their own count.
    for (std::size_t i = 0; i < calipers.size(); ++i)
        lines << QStringLiteral("Étrier de temps %1 : ").arg(i + 1) +
                     caliperReadout(caliperMs(calipers[i], source.speed()));
    const auto &amplitude = source.amplitudeCalipers();
    for (std::size_t i = 0; i < amplitude.size(); ++i)
        lines << QStringLiteral("Étrier d'amplitude %1 : ").arg(i + 1) +
                     amplitudeReadout(source.mvBetween(amplitude[i].first, amplitude[i].second));
    // The mean spans one interval fewer than there are R peaks: 7 peaks give 6 intervals. The
    // subtraction is reached only when a mean exists.
    if (const auto rr = source.meanRrMs())
        lines << QStringLiteral("RR moyen : %1 ms sur %2 intervalles, %3 bats/min")
                     .arg(frenchNumber(*rr, 1))
                     .arg(source.rPeaks().size() - 1)
                     .arg(frenchNumber(rateOfIntervalMs(*rr), 1));
    // A lead without a QT is still listed, as set aside, so the text accounts for each row.
    for (const LeadRow &r : source.leadRows())
        lines << QStringLiteral("QT en %1 : %2")
                     .arg(r.lead, r.qtMs ? frenchNumber(*r.qtMs, 1) + QStringLiteral(" ms")
                                         : QStringLiteral("écartée"));
    // Planned anew from the source's current sex and summary; the text carries either the three
    // values or the reason for refusing.
    const TransferPlan plan = planTransfer(source.sex(), source.summary());
    if (plan.transfer)
        lines << QStringLiteral("Pour le calculateur : %1 bats/min, QT maximal %2 ms, QT "
                                "minimal %3 ms")
                     .arg(plan.transfer->rate)
                     .arg(plan.transfer->qtMax)
                     .arg(plan.transfer->qtMin);
    else
        lines << QStringLiteral("Pour le calculateur : ") + plan.refusal;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool saveMeasuresText(const TracingWindow &window, const PictureSource &source, const QString &path,
                      QString &error)
{
    QSaveFile file(path);
    // The steps run in order and stop at the first failure, so commit() is not reached after a
    // failed write.
    if (!file.open(QIODevice::WriteOnly) || file.write(measuresText(window, source).toUtf8()) < 0 ||
        !file.commit()) {
        error = writeFailure(path);
        return false;
    }
    return true;
}

} // namespace tolvenar::ui::tracing
