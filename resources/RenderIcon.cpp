// Build-time tool: writes the application icon as a PNG of the given size,
// for the desktop's icon theme (which also gets the SVG itself).
//   tolvenar-render-icon OUT.png SIZE

#include "Pictures.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tolvenar-render-icon OUT.png SIZE\n");
        return 2;
    }
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || size <= 0) {
        std::fprintf(stderr, "tolvenar-render-icon: bad size %s\n", argv[2]);
        return 2;
    }
    using tolvenar::resources::Picture;
    const qreal scale = qreal(size) / tolvenar::resources::pictureSize(Picture::AppIcon).width();
    const QImage icon = tolvenar::resources::image(Picture::AppIcon, scale);
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tolvenar-render-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
