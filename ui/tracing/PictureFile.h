// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file given to "Mesure sur le tracé" is a picture or a recording by what
// it holds, not by its name: PNG, JPEG, TIFF, BMP and PDF by their first
// bytes, anything else goes to the recording readers.

#include "TracingWindow.h"
#include "ecg/GridFinder.h"

#include <QImage>

namespace tolvenar::ui::tracing {

class PictureSource;

// True when the file starts as one of the pictures measured on.
bool looksLikePicture(const QString &path);

// Page `page` (from 1) of a picture file, its grid found; or the French
// reason, naming the file. A picture without a grid opens, with a note that
// says so and offers the hand calibration. A PDF page is first rendered at
// kQuickPdfDotsPerInch, so that it shows at once; the window then asks for
// it at full resolution (finerPage) away from the window's thread.
// 80 dpi is 3.1 px/mm, just above the finest grid the finder looks for.
inline constexpr double kQuickPdfDotsPerInch = 80;
OpenedFile openPictureFile(const QString &path, int page = 1);

// The page at full resolution and its grid; null picture on a failure.
struct FinerPage
{
    QImage picture;
    ecg::GridResult grid;
};
FinerPage finerPage(const QString &path, int page);

// A picture from elsewhere (the clipboard): its grid found.
std::unique_ptr<PictureSource> pictureSourceOf(const QImage &image, QString &note);

// What F3/Ctrl+O, a dropped file and `tolvenar FICHIER` open: a picture, or
// a recording.
OpenedFile openTracingOrPicture(const QString &path);

} // namespace tolvenar::ui::tracing
