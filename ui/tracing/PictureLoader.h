// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opens a picture of a tracing for measuring on it: PNG, JPEG, TIFF (every
// page) and BMP through Qt's image readers, PDF (every page) through poppler,
// rendered at 300 dpi, fine enough for a caliper to the 1 mm line. Memory is
// bounded before anything is decoded: a picture or a rendered page above
// kMaxPicturePixels (40 megapixels, an A4 page scanned at 600 dpi being 35)
// is refused from its header, a large PDF page is rendered at a lower
// resolution down to 100 dpi, and only the page asked for is decoded.

#include <QImage>
#include <QString>

#include <cstdint>

namespace tolvenar::ui {

inline constexpr std::int64_t kMaxPicturePixels = 40'000'000;
inline constexpr double kPdfDotsPerInch = 300;
inline constexpr double kPdfMinDotsPerInch = 100;

enum class PictureProblem
{
    None,
    NotFound,
    Unreadable,    // no permission, a folder, a read error
    UnknownFormat, // neither a picture Qt reads nor a PDF
    Corrupt,       // a picture whose data cannot be decoded
    TooLarge,
    PdfLocked, // a password is needed to open it
    PdfCorrupt,
    EmptyDocument, // a PDF without pages
    NoSuchPage,
};

struct LoadedPicture
{
    PictureProblem problem = PictureProblem::None;
    QImage image;            // RGB888; null on a problem
    int page = 1;            // the page given, from 1
    int pageCount = 0;       // of the file, when it could be told
    double dotsPerInch = 0;  // a PDF page's rendering resolution; 0 for a picture
    std::int64_t pixels = 0; // what the picture or page would take, for TooLarge
};

// Page `page` (from 1) of the file at `path`; a PDF page rendered at
// `pdfDotsPerInch` (lower for a quick first look while the full page renders).
LoadedPicture LoadPicture(const QString &path, int page = 1,
                          double pdfDotsPerInch = kPdfDotsPerInch);

// The French sentence for a problem, as the window and the command line show it.
QString PictureProblemText(const LoadedPicture &picture);

} // namespace tolvenar::ui
