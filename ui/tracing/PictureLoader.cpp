// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tracing/PictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tolvenar::ui {

namespace {

// 4 bytes a pixel, as Qt decodes most pictures, with room for one copy.
constexpr int kAllocationLimitMb = int(kMaxPicturePixels * 4 / (1024 * 1024)) + 64;

// Peeking leaves the read position at the start, so when the answer is no, LoadImage decodes the
// same open file from its first byte.
bool LooksLikePdf(QFile &file)
{
    // PDF readers accept the header anywhere in the first kilobyte.
    const QByteArray head = file.peek(1024);
    return head.contains("%PDF-");
}

// Each early return leaves the image null and sets the problem, which is what callers test. Pages
// count from 1 here and from 0 in poppler, hence the page - 1 further down.
LoadedPicture LoadPdf(const QString &path, int page, double wantedDpi)
{
    LoadedPicture result;
    result.page = page;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document) {
        result.problem = PictureProblem::PdfCorrupt;
        return result;
    }
    // Poppler hands back a document even when a password is missing, so the lock has to be tested
    // before its pages are counted or fetched.
    if (document->isLocked()) {
        result.problem = PictureProblem::PdfLocked;
        return result;
    }
    result.pageCount = document->numPages();
    if (result.pageCount <= 0) {
        result.problem = PictureProblem::EmptyDocument;
        return result;
    }
    // pageCount is already filled in at this point, because the NoSuchPage sentence quotes it.
    if (page < 1 || page > result.pageCount) {
        result.problem = PictureProblem::NoSuchPage;
        return result;
    }
    const std::unique_ptr<Poppler::Page> pdfPage = document->page(page - 1);
    if (!pdfPage) {
        result.problem = PictureProblem::PdfCorrupt;
        return result;
    }
    // Page sizes come in points of 1/72 inch. An A4 page of 595 x 842 points at 300 dpi takes 2480
    // x 3509 pixels, about 8.7 million, each side rounded up.
    const QSizeF points = pdfPage->pageSizeF();
    auto pixelsAt = [&points](double dpi) {
        return std::int64_t(std::ceil(points.width() / 72 * dpi)) *
               std::int64_t(std::ceil(points.height() / 72 * dpi));
    };
    double dpi = wantedDpi;
    result.pixels = pixelsAt(dpi);
    // The pixel count grows with the square of the resolution, hence the root. A page of 2880 x
    // 2880 points takes 12000 x 12000 pixels at 300 dpi; 300 * sqrt(40 / 144) is 158.1, floored to
    // 158, which gives 6320 x 6320, just under the limit.
    if (result.pixels > kMaxPicturePixels)
        dpi = std::floor(dpi * std::sqrt(double(kMaxPicturePixels) / double(result.pixels)));
    // The floor is the lower of the wanted resolution and kPdfMinDotsPerInch, so a quick look at
    // 80 dpi is accepted as asked but may not be reduced further. result.pixels still holds the
    // count at the wanted resolution, which the message reports.
    if (dpi < std::min(wantedDpi, kPdfMinDotsPerInch) || pixelsAt(dpi) > kMaxPicturePixels ||
        points.isEmpty()) {
        result.problem = PictureProblem::TooLarge;
        return result;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const QImage rendered = pdfPage->renderToImage(dpi, dpi);
    if (rendered.isNull()) {
        result.problem = PictureProblem::PdfCorrupt;
        return result;
    }
    result.image = rendered.convertToFormat(QImage::Format_RGB888);
    result.dotsPerInch = dpi;
    // The estimate made from the page size gives way to the size really rendered.
    result.pixels = std::int64_t(result.image.width()) * result.image.height();
    return result;
}

LoadedPicture LoadImage(QFile &file, int page)
{
    LoadedPicture result;
    result.page = page;
    QImageReader reader(&file);
    // This bounds what the decoder may allocate even when the header gives no size.
    reader.setAllocationLimit(kAllocationLimitMb);
    reader.setAutoTransform(true); // a phone's photo stands as it was taken
    if (!reader.canRead()) {
        result.problem = PictureProblem::UnknownFormat;
        return result;
    }
    // Qt answers 0 for formats that hold a single picture, so the count is raised to 1.
    result.pageCount = std::max(1, reader.imageCount());
    // The jump is tried only from page 2 on, since single-picture formats may refuse any jump,
    // even to their first picture.
    if (page < 1 || page > result.pageCount || (page > 1 && !reader.jumpToImage(page - 1))) {
        result.problem = PictureProblem::NoSuchPage;
        return result;
    }
    const QSize size = reader.size();
    // Checked before decoding, so that an oversized picture is reported as TooLarge instead of
    // failing in read() as Corrupt. Some formats give no size up front; the count is checked again
    // after decoding for them.
    if (size.isValid()) {
        result.pixels = std::int64_t(size.width()) * size.height();
        if (result.pixels > kMaxPicturePixels) {
            result.problem = PictureProblem::TooLarge;
            return result;
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Qt refuses a picture above its allocation limit as an invalid one.
        result.problem = PictureProblem::Corrupt;
        return result;
    }
    result.pixels = std::int64_t(image.width()) * image.height();
    if (result.pixels > kMaxPicturePixels) {
        result.problem = PictureProblem::TooLarge;
        return result;
    }
    result.image = image.convertToFormat(QImage::Format_RGB888);
    return result;
}

} // namespace

// The content decides the reader: a PDF header leads to poppler, everything else to Qt. Failures
// are told apart in order, a missing path first, then a folder or a file that cannot be opened.
LoadedPicture LoadPicture(const QString &path, int page, double pdfDotsPerInch)
{
    LoadedPicture result;
    result.page = page;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.problem = PictureProblem::NotFound;
        return result;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        result.problem = PictureProblem::Unreadable;
        return result;
    }
    if (LooksLikePdf(file)) {
        // Poppler opens the path itself, so this handle is no longer needed.
        file.close();
        return LoadPdf(path, page, std::clamp(pdfDotsPerInch, 10.0, 1200.0));
    }
    return LoadImage(file, page);
}

QString PictureProblemText(const LoadedPicture &picture)
{
    // The switch has no default, so that a compiler can warn when a new problem lacks its
    // sentence; the return after it serves values outside the enumeration.
    switch (picture.problem) {
    case PictureProblem::None:
        return {};
    case PictureProblem::NotFound:
        return QStringLiteral("Le fichier n\u2019existe pas.");
    case PictureProblem::Unreadable:
        return QStringLiteral("Le fichier ne peut pas \u00eatre lu (droits d\u2019acc\u00e8s, "
                              "dossier ou erreur de lecture).");
    case PictureProblem::UnknownFormat:
        return QStringLiteral(
            "Ce fichier n\u2019est ni une image (PNG, JPEG, TIFF, BMP) ni un PDF.");
    case PictureProblem::Corrupt:
        return QStringLiteral("L\u2019image est endommag\u00e9e ou incompl\u00e8te : elle ne peut "
                              "pas \u00eatre d\u00e9cod\u00e9e.");
    case PictureProblem::TooLarge:
        // arg() fills the lowest-numbered placeholder left, so the picture's count must come
        // before the limit.
        return QStringLiteral("L\u2019image est trop grande : %1 millions de pixels, au plus %2 "
                              "(une page A4 num\u00e9ris\u00e9e \u00e0 600 ppp en compte 35).")
            .arg(double(picture.pixels) / 1e6, 0, 'f', 0)
            .arg(kMaxPicturePixels / 1'000'000);
    case PictureProblem::PdfLocked:
        return QStringLiteral("Le PDF est prot\u00e9g\u00e9 par un mot de passe : enregistrez-en "
                              "une copie sans mot de passe, puis ouvrez celle-ci.");
    case PictureProblem::PdfCorrupt:
        return QStringLiteral("Le PDF est endommag\u00e9 : il ne peut pas \u00eatre lu.");
    case PictureProblem::EmptyDocument:
        return QStringLiteral("Le PDF ne contient aucune page.");
    case PictureProblem::NoSuchPage:
        if (picture.pageCount == 1)
            return QStringLiteral("Le fichier n\u2019a qu\u2019une page : la page %1 "
                                  "n\u2019existe pas.")
                .arg(picture.page);
        return QStringLiteral("Le fichier a %1 pages : la page %2 n\u2019existe pas.")
            .arg(picture.pageCount)
            .arg(picture.page);
    }
    return {};
}

} // namespace tolvenar::ui
