// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseOutput.h"

#include "reports/Printing.h"
#include "ui/PrintSending.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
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

[[noreturn]] void cannotWrite(const QString &path)
{
    throw std::runtime_error(
        QStringLiteral("Impossible d'enregistrer le fichier %1").arg(path).toStdString());
}

} // namespace

void paintFitted(QPainter &painter, QWidget *widget, const QRectF &target)
{
    const QSizeF size = widget->size();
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
    painter.scale(playback, playback);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

QImage chartsImage(QWidget *charts)
{
    constexpr int kScale = 2;
    QImage image(charts->size() * kScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    charts->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

void saveCharts(QWidget *charts, const QString &path)
{
    // Made in memory, then written and flushed here, where a full disk or
    // any other write error shows: the generators do not all report one.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        if (!chartsImage(charts).save(&buffer, "PNG"))
            cannotWrite(path);
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(charts->size());
        svg.setViewBox(QRect(QPoint(), charts->size()));
        svg.setTitle(QStringLiteral("Analyse de l'intervalle QT"));
        svg.setDescription(QStringLiteral("Tolvenar"));
        QPainter painter;
        if (!painter.begin(&svg))
            cannotWrite(path);
        charts->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Tolvenar"));
        pdf.setTitle(QStringLiteral("Analyse de l'intervalle QT"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            cannotWrite(path);
        paintFitted(painter, charts,
                    QRectF(QPointF(), pdf.pageLayout().paintRectPixels(pdf.resolution()).size()));
        painter.end();
    } else {
        throw std::runtime_error(QStringLiteral("Type de fichier inconnu : %1 (PNG, SVG ou PDF)")
                                     .arg(path)
                                     .toStdString());
    }
    buffer.close();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        cannotWrite(path);
    file.close();
    if (file.error() != QFileDevice::NoError)
        cannotWrite(path);
}

void printSheet(QWidget *sheet, const QString &jobName)
{
    PrintSending sending(sheet->window());
    reports::PrintPage(
        jobName,
        [sheet](QPainter &painter, const QRectF &page) {
            // 10 mm all round, on the whole sheet the printer hands us.
            const double margin = page.width() * 10.0 / 210.0;
            paintFitted(painter, sheet, page.adjusted(margin, margin, -margin, -margin));
        },
        &sending);
}

} // namespace tolvenar::ui
