// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseOutput.h"

#include "reports/Printing.h"
#include "resources/Fonts.h"
#include "ui/PrintSending.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSvgGenerator>
#include <QWidget>

#include <stdexcept>

namespace tolvenar::ui {

namespace {

// Turns a laid-out widget into a clipboard image, a PNG, SVG or PDF file, or a printed page, with
// a wrapped line of text above it. That text is measured first and then drawn with the same font,
// width and margins, so measuring and drawing must change together. PNG and SVG paint the charts
// straight under the title, while PDF and print go through paintFitted, which scales the widget
// into the rest of the page. Files are assembled in memory and written at the end; write failures
// leave as std::runtime_error through cannotWrite.
[[noreturn]] void cannotWrite(const QString &path)
{
    throw std::runtime_error(
        QStringLiteral("Impossible d'enregistrer le fichier %1").arg(path).toStdString());
}

QString titleLine(const QString &context)
{
    return QStringLiteral("Analyse de l'intervalle QT – ") + context;
}

QFont titleFont()
{
    return resources::arial(12, true);
}

// The title's height over `width` pixels, its lines wrapped.
int titleHeight(const QString &title, int width)
{
    // The 16 pixels taken off are the 8-pixel margins on both sides when the title is drawn, and
    // 1000 is just a tall box to wrap in. The 10 added later gives 5 pixels above the text, which
    // is drawn from y = 5, and 5 below.
    const QFontMetrics metrics(titleFont());
    return metrics.boundingRect(QRect(0, 0, width - 16, 1000), Qt::TextWordWrap, title).height() +
           10;
}

// The title line, then the charts under it, in the charts' pixels.
void paintTitled(QPainter &painter, QWidget *charts, const QString &title, int height)
{
    painter.save();
    painter.setFont(titleFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, 5, charts->width() - 16, height - 5), Qt::TextWordWrap, title);
    painter.restore();
    // Without DrawWindowBackground the widget's own background is left out, so whatever the
    // painter's device already holds shows between the children.
    charts->render(&painter, QPoint(0, height), QRegion(), QWidget::DrawChildren);
}

} // namespace

void paintFitted(QPainter &painter, QWidget *widget, const QRectF &target)
{
    const QSizeF size = widget->size();
    // The smaller ratio keeps the whole widget in view undistorted. A 1000 by 500 widget in a 3000
    // by 500 target gets min(3, 1) = 1 and moves right by (3000 - 1000) / 2 = 1000.
    const double scale = std::min(target.width() / size.width(), target.height() / size.height());
    painter.save();
    painter.translate(target.left() + (target.width() - size.width() * scale) / 2, target.top());
    painter.scale(scale, scale);
    // Widgets render to a printer through a picture of pixels; recorded
    // first, they reach it as text and lines.
    QPicture picture;
    QPainter recorder(&picture);
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    recorder.end();
    // Played back, a picture is scaled from its resolution to the device's.
    const double playback = double(picture.logicalDpiX()) / painter.device()->logicalDpiX();
    // For a 96 dpi picture on a 1200 dpi device, drawPicture enlarges by 12.5; playback is 96 /
    // 1200 = 0.08 and cancels it, leaving only `scale`.
    painter.scale(playback, playback);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

QImage chartsImage(QWidget *charts, const QString &context)
{
    constexpr int kScale = 2;
    const QString title = titleLine(context);
    const int top = titleHeight(title, charts->width());
    QImage image(QSize(charts->width(), charts->height() + top) * kScale,
                 QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in the charts' own pixels although the image has twice as many:
    // charts of 1000 by 400 under a 30-pixel title give 2000 by 860.
    image.setDevicePixelRatio(kScale);
    // A new QImage holds undefined pixels, and the charts are rendered without their background,
    // so the fill must come before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTitled(painter, charts, title, top);
    painter.end();
    return image;
}

void saveCharts(QWidget *charts, const QString &context, const QString &path)
{
    const QString title = titleLine(context);
    const int top = titleHeight(title, charts->width());
    const QSize size(charts->width(), charts->height() + top);
    // Made in memory, then written and flushed here, where a full disk or
    // any other write error shows: the generators do not all report one.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        if (!chartsImage(charts, context).save(&buffer, "PNG"))
            cannotWrite(path);
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setTitle(QStringLiteral("Analyse de l'intervalle QT"));
        svg.setDescription(title);
        QPainter painter;
        if (!painter.begin(&svg))
            cannotWrite(path);
        paintTitled(painter, charts, title, top);
        // The generator writes its document out when painting ends, so this has to happen before
        // the bytes are used.
        painter.end();
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Tolvenar"));
        pdf.setTitle(title);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            cannotWrite(path);
        // The painter's origin already lies inside the page margins, so only the size of the
        // printable area is kept, starting at (0, 0).
        const QRectF page(QPointF(), pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
        // The title is scaled to the full page width and takes top * scale of its height. The
        // charts may get a smaller scale from paintFitted when the remaining height is too short.
        const double scale = page.width() / size.width();
        painter.setFont(titleFont());
        painter.save();
        painter.scale(scale, scale);
        painter.setFont(titleFont());
        painter.drawText(QRect(8, 5, size.width() - 16, top - 5), Qt::TextWordWrap, title);
        painter.restore();
        paintFitted(painter, charts, page.adjusted(0, top * scale, 0, 0));
        painter.end();
    } else {
        throw std::runtime_error(QStringLiteral("Type de fichier inconnu : %1 (PNG, SVG ou PDF)")
                                     .arg(path)
                                     .toStdString());
    }
    buffer.close();

    QFile file(path);
    // The target is opened, and emptied, only once the bytes are complete, so a painting failure
    // or an unknown suffix leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        cannotWrite(path);
    file.close();
    if (file.error() != QFileDevice::NoError)
        cannotWrite(path);
}

void printSheet(QWidget *sheet, const QString &jobName, const QString &context)
{
    PrintSending sending(sheet->window());
    // The callback holds only a pointer to the sheet, which must stay alive until the page is
    // painted; the context is copied.
    reports::PrintPage(
        jobName,
        [sheet, context](QPainter &painter, const QRectF &page) {
            // 10 mm all round, on the whole sheet the printer hands us; the
            // context on top, in the sheet's scale.
            const double margin = page.width() * 10.0 / 210.0;
            const QRectF room = page.adjusted(margin, margin, -margin, -margin);
            const double scale = room.width() / sheet->width();
            const int top = titleHeight(context, sheet->width());
            painter.save();
            painter.translate(room.topLeft());
            painter.scale(scale, scale);
            painter.setFont(titleFont());
            painter.setPen(Qt::black);
            painter.drawText(QRect(8, 5, sheet->width() - 16, top - 5), Qt::TextWordWrap, context);
            painter.restore();
            paintFitted(painter, sheet, room.adjusted(0, top * scale, 0, 0));
        },
        &sending);
}

} // namespace tolvenar::ui
