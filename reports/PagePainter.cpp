// SPDX-License-Identifier: GPL-3.0-or-later
#include "PagePainter.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace tolvenar::reports {

namespace {

// Pictures are rasterised once per run at twice their design resolution
// (192 dpi): sharp on paper, and small enough to keep exports quick.
constexpr qreal kPictureScale = 2.0;

// The reference points into the cache, so use it before the next call: inserting another picture
// may move the entries.
const QImage &pictureImage(resources::Picture picture)
{
    static QHash<int, QImage> cache;
    const int key = static_cast<int>(picture);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, resources::image(picture, kPictureScale));
    return *it;
}

QRectF toDevice(const QRectF &mm, qreal dpi)
{
    return {mmToDevice(mm.x(), dpi), mmToDevice(mm.y(), dpi), mmToDevice(mm.width(), dpi),
            mmToDevice(mm.height(), dpi)};
}

// The size follows the device resolution: 12 pt at 600 dpi gives 100 pixels, 10 pt gives 83. The
// floor of 1 is there because Qt refuses a pixel size of zero.
QFont labelFont(const PageLabel &label, qreal dpi)
{
    QFont font(QStringLiteral("Arial"));
    // Points to device pixels; whole pixels are exact at the usual printer resolutions.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(label.pointSize * dpi / 72.0))));
    font.setBold(label.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

void paintPage(QPainter &painter, const ReportDocument &document, const ReportPage &page)
{
    // The horizontal resolution serves both axes, so the device needs the same one vertically or
    // the page would be stretched.
    const qreal dpi = painter.device()->logicalDpiX();
    painter.save();
    painter.setClipRect(toDevice(QRectF(QPointF(0, 0), document.paperSize), dpi));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Painted back to front: the white band, then the pictures, then the labels.
    painter.fillRect(toDevice(page.bandRect, dpi), Qt::white);
    for (const PagePicture &picture : page.pictures)
        painter.drawImage(toDevice(picture.box, dpi), pictureImage(picture.picture));

    painter.setPen(Qt::black);
    for (const PageLabel &label : page.labels) {
        const QRectF box = toDevice(label.box, dpi);
        painter.save();
        // Intersecting keeps the paper's clip in force, so a label that runs past the sheet still
        // draws nothing outside it.
        painter.setClipRect(box, Qt::IntersectClip);
        // An opaque label hides whatever picture or earlier label lies under its box.
        if (!label.transparent)
            painter.fillRect(box, Qt::white);
        painter.setFont(labelFont(label, dpi));
        // Text wraps at the box width; lines that then fall below the box are cut by the clip.
        painter.drawText(box, static_cast<int>(label.alignment | Qt::AlignTop) | Qt::TextWordWrap,
                         label.text);
        painter.restore();
    }
    painter.restore();
}

} // namespace tolvenar::reports
