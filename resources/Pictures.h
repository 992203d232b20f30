// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <initializer_list>

namespace tolvenar::resources {

// Every picture the windows and reports show, drawn as SVG sources in
// resources/pictures/ and rendered at the size each one is laid out at.
enum class Picture
{
    IconReset,    // 22 x 22, a sheet with a numeric spin field
    IconCopy,     // 22 x 22, two overlapping sheets
    IconSave,     // 22 x 22, a diskette
    IconPrint,    // 22 x 22, a printer
    IconPrevious, // 22 x 22, a triangle pointing left
    IconNext,     // 22 x 22, a triangle pointing right
    IconFormulas, // 22 x 22, a sheet with a bulleted list
    IconHelp,     // 22 x 22, a question mark in a disc
    IconAbout,    // 22 x 22, a person's silhouette
    IconQuit,     // 22 x 22, a power symbol
    PersonAlert,  // 19 x 19, a person with an exclamation mark
    AppIcon,      // 32 x 32, window and application icon
    BannerMain,   // 465 x 89, TOLVENAR in large relief letters, transparent
    BannerReport, // 465 x 89, the same name, beige on white (report)
    BannerSmall,  // 306 x 54, TOLVENAR in raised metallic capitals, transparent
    ReportStrip,  // 50 x 1100, grey gradient strip of the report
    MaleSymbol,   // 16 x 16
    FemaleSymbol, // 16 x 16
    ArrowLeft,    // 22 x 22, black triangle pointing left (formula window)
    ArrowRight,   // 22 x 22, black triangle pointing right (formula window)
};
inline constexpr int kPictureCount = int(Picture::ArrowRight) + 1;

// The size the picture is laid out at, in device-independent pixels.
QSize pictureSize(Picture picture);
// The SVG source's resource path (":/pictures/NAME.svg").
QString picturePath(Picture picture);

// The scales rendered to PNG at build time (":/pictures/NAME.png",
// ":/pictures/NAME@2x.png"); others are rendered from the SVG when asked.
inline constexpr int kRenderedScales[] = {1, 2};
// The resource path of the picture rendered at build time at `scale`.
QString renderedPath(Picture picture, int scale);
// The picture as rendered at build time at `scale`, or a null image when it
// was not (or its PNG is unreadable).
QImage renderedImage(Picture picture, int scale);
// The picture rendered from its SVG source at `pictureSize() * scale` pixels
// (what the build-time renderer writes).
QImage renderSource(Picture picture, qreal scale);

// The picture rendered at its laid-out size for a screen of `devicePixelRatio`
// (so it stays crisp on high-density screens). A missing source gives a
// transparent picture of the right size.
QPixmap pixmap(Picture picture, qreal devicePixelRatio = 1.0);
// The picture as an image of `pictureSize() * scale` pixels, for the reports.
QImage image(Picture picture, qreal scale = 1.0);

// Decodes `pictures` as rendered at build time at scale 1, in that order, on
// a thread of its own; pixmap() at that scale takes each from there once,
// waiting for it if it is not decoded yet. For the pictures start-up shows
// first, decoded while the application object is made.
void startDecoding(std::initializer_list<Picture> pictures);
// Returns once startDecoding()'s thread is done. That thread reads Qt's
// resources, which lean on Qt's own statics: it must be over before the
// process ends, or it may read them after exit() has freed them.
void finishDecoding();

} // namespace tolvenar::resources
