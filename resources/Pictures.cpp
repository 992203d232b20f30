// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QSvgRenderer>
#include <QSysInfo>
#include <QThread>

#include <png.h>

#include <array>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace tolvenar::resources {

namespace {

struct PictureInfo
{
    const char *name;
    int width;
    int height;
};

// Indexed by Picture.
constexpr std::array<PictureInfo, 20> kPictures = {{
    {"icon-reset", 22, 22},     {"icon-copy", 22, 22},      {"icon-save", 22, 22},
    {"icon-print", 22, 22},     {"icon-previous", 22, 22},  {"icon-next", 22, 22},
    {"icon-formulas", 22, 22},  {"icon-help", 22, 22},      {"icon-about", 22, 22},
    {"icon-quit", 22, 22},      {"person-alert", 19, 19},   {"app-icon", 32, 32},
    {"banner-main", 465, 89},   {"banner-report", 465, 89}, {"banner-small", 306, 54},
    {"report-strip", 50, 1100}, {"male", 16, 16},           {"female", 16, 16},
    {"arrow-left", 22, 22},     {"arrow-right", 22, 22},
}};

const PictureInfo &info(Picture p)
{
    return kPictures[static_cast<std::size_t>(p)];
}

// Decodes one of our own PNGs with libpng. Qt's image reader would first scan
// every image format plugin installed, which costs more than the decoding.
QImage decodePng(const QByteArray &data)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), std::size_t(data.size())))
        return {};
    // The byte order of QImage::Format_ARGB32's 32-bit words.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage img(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (img.isNull() || !png_image_finish_read(&png, nullptr, img.bits(),
                                               png_int_32(img.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pictures startDecoding() hands over, each taken once by pixmap().
std::array<std::future<QImage>, kPictureCount> &decoded()
{
    static std::array<std::future<QImage>, kPictureCount> handed;
    return handed;
}

std::future<void> &decodingTask()
{
    static std::future<void> task;
    return task;
}

} // namespace

QSize pictureSize(Picture picture)
{
    return {info(picture).width, info(picture).height};
}

QString picturePath(Picture picture)
{
    return QStringLiteral(":/pictures/") + QLatin1String(info(picture).name) +
           QStringLiteral(".svg");
}

QString renderedPath(Picture picture, int scale)
{
    QString path = QStringLiteral(":/pictures/") + QLatin1String(info(picture).name);
    if (scale != 1)
        path += QLatin1Char('@') + QString::number(scale) + QLatin1Char('x');
    return path + QStringLiteral(".png");
}

QImage renderSource(Picture picture, qreal scale)
{
    const QSize size = pictureSize(picture) * scale;
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer renderer(picturePath(picture));
    if (renderer.isValid()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return img;
}

QImage renderedImage(Picture picture, int scale)
{
    const QResource png(renderedPath(picture, scale));
    if (!png.isValid())
        return {};
    QImage img = decodePng(png.uncompressedData());
    if (img.size() != pictureSize(picture) * scale)
        return {};
    return img;
}

QImage image(Picture picture, qreal scale)
{
    // Rendering the SVG costs milliseconds for the banners: the scales the
    // screens and reports use are rendered at build time.
    for (const int rendered : kRenderedScales) {
        if (scale == rendered) {
            QImage img = renderedImage(picture, rendered);
            if (!img.isNull())
                return img;
        }
    }
    return renderSource(picture, scale);
}

QPixmap pixmap(Picture picture, qreal devicePixelRatio)
{
    // The same icons and banners are shown by several windows.
    const QString key = QStringLiteral("tolvenar-picture:%1@%2")
                            .arg(int(picture))
                            .arg(devicePixelRatio, 0, 'g', 17);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    QImage img;
    std::future<QImage> &early = decoded()[static_cast<std::size_t>(picture)];
    if (devicePixelRatio == 1.0 && early.valid())
        img = early.get();
    if (img.isNull())
        img = image(picture, devicePixelRatio);
    pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pm);
    return pm;
}

void startDecoding(std::initializer_list<Picture> pictures)
{
    using Order = std::vector<std::pair<Picture, std::promise<QImage>>>;
    auto order = std::make_shared<Order>();
    for (const Picture picture : pictures) {
        std::future<QImage> &slot = decoded()[static_cast<std::size_t>(picture)];
        if (slot.valid())
            continue;
        order->emplace_back(picture, std::promise<QImage>());
        slot = order->back().second.get_future();
    }
    if (order->empty())
        return;
    // Qt takes the first thread it meets for the main one: this one must be
    // known to it before the decoding thread reaches Qt, or an application
    // object made here later would count as made off the main thread.
    QThread::currentThread();
    // A task still running from an earlier call is waited for here.
    decodingTask() = std::async(std::launch::async, [order] {
        for (auto &[picture, promise] : *order)
            promise.set_value(renderedImage(picture, 1));
    });
}

void finishDecoding()
{
    if (decodingTask().valid())
        decodingTask().wait();
}

} // namespace tolvenar::resources
