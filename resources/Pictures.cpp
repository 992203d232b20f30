#include "Pictures.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>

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

QImage image(Picture picture, qreal scale)
{
    // Rendering the SVG costs milliseconds for the banners: the scales the
    // screens and reports use are rendered at build time.
    for (const int rendered : kRenderedScales) {
        if (scale != rendered)
            continue;
        QImage img(renderedPath(picture, rendered));
        if (img.size() == pictureSize(picture) * rendered)
            return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    pm = QPixmap::fromImage(image(picture, devicePixelRatio));
    pm.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pm);
    return pm;
}

} // namespace tolvenar::resources
