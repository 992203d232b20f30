// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders every picture from its SVG source to PNG at each
// scale the program ships (NAME.png, NAME@2x.png), so that start-up loads
// small PNGs instead of rendering the banners. The application icon is also
// rendered at the desktop's usual icon sizes, icons/NxN/tolvenar.png, for
// the hicolor theme beside the SVG itself.
//   tolvenar-render-pictures OUTDIR

#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvenar-render-pictures OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tolvenar-render-pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    using namespace tolvenar::resources;
    for (int i = 0; i < kPictureCount; ++i) {
        const auto picture = static_cast<Picture>(i);
        for (const int scale : kRenderedScales) {
            const QString file = out.filePath(QFileInfo(renderedPath(picture, scale)).fileName());
            if (!renderSource(picture, scale).save(file, "PNG")) {
                std::fprintf(stderr, "tolvenar-render-pictures: cannot write %s\n",
                             qPrintable(file));
                return 1;
            }
        }
    }
    // The sizes the hicolor theme's menus, panels and docks ask for.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("icons/%1x%1").arg(size);
        const QString file = out.filePath(folder + QStringLiteral("/tolvenar.png"));
        const qreal scale = qreal(size) / pictureSize(Picture::AppIcon).width();
        if (!out.mkpath(folder) || !renderSource(Picture::AppIcon, scale).save(file, "PNG")) {
            std::fprintf(stderr, "tolvenar-render-pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
