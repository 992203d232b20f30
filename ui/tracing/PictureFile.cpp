// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include "GridWords.h"
#include "PictureLoader.h"
#include "PictureSource.h"
#include "TracingFile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace tolvenar::ui::tracing {

namespace {

// Without a grid, a first scale for the picture to show at a sensible size:
// the resolution the file states when it states a scanner's, else 300 dpi.
double provisionalPxPerMm(const QImage &image)
{
    // 11811 dots per metre is 300 dpi, or 11.8 px/mm. A file stating 96 dpi falls outside the
    // range and is taken as 300.
    const double dpi = image.dotsPerMeterX() * 0.0254;
    return (dpi >= 100 && dpi <= 1200 ? dpi : 300.0) / 25.4;
}

QString named(const QString &path, const QString &text)
{
    // Both values go in with one arg() call, so a "%2" inside a file name is not replaced by the
    // message.
    return QStringLiteral("'%1' : %2").arg(QFileInfo(path).fileName(), text);
}

} // namespace

bool looksLikePicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(1024);
    // Judged by leading bytes, not by the extension. The "MM" mark needs its explicit length
    // because its zero byte would otherwise end the string early. The PDF mark may come anywhere
    // in the first 1024 bytes.
    return head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff") ||
           head.startsWith("II*\0") || head.startsWith(QByteArray("MM\0*", 4)) ||
           head.startsWith("BM") || head.contains("%PDF-");
}

std::unique_ptr<PictureSource> pictureSourceOf(const QImage &image, QString &note)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // The view only points into rgb's pixels, so rgb must outlive the search. Rows may be padded,
    // hence the separate bytes per line.
    ecg::RgbPicture view{rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.constBits()};
    ecg::GridResult grid = ecg::FindGrid(view);
    // Read before the grid is moved into the source.
    note = GridProblemText(grid.status);
    return std::make_unique<PictureSource>(image, std::move(grid), provisionalPxPerMm(image));
}

OpenedFile openPictureFile(const QString &path, int page)
{
    OpenedFile opened;
    LoadedPicture loaded = LoadPicture(path, page, kQuickPdfDotsPerInch);
    if (loaded.problem != PictureProblem::None) {
        opened.error = named(path, PictureProblemText(loaded));
        return opened;
    }
    QString note;
    // A PDF page's resolution is the one it was rendered at.
    if (loaded.dotsPerInch > 0)
        loaded.image.setDotsPerMeterX(int(std::lround(loaded.dotsPerInch / 0.0254)));
    // Must follow the resolution set above: without a grid, provisionalPxPerMm reads it from the
    // image.
    auto source = pictureSourceOf(loaded.image, note);
    source->setPages(path, loaded.page, loaded.pageCount);
    // Only a page rendered below the full resolution is flagged; finerPage renders it at that
    // resolution.
    source->awaitsFinerPage = loaded.dotsPerInch > 0 && loaded.dotsPerInch < kPdfDotsPerInch;
    if (!note.isEmpty())
        opened.note = named(path, note);
    opened.source = std::move(source);
    return opened;
}

// Searches for the grid again instead of reusing the quick page's, whose pixels per mm belong to
// the coarser rendering. A loading problem gives back an untouched FinerPage, without a message.
FinerPage finerPage(const QString &path, int page)
{
    FinerPage finer;
    const LoadedPicture loaded = LoadPicture(path, page, kPdfDotsPerInch);
    if (loaded.problem != PictureProblem::None)
        return finer;
    const QImage &rgb = loaded.image;
    finer.grid = ecg::FindGrid({rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.constBits()});
    finer.picture = loaded.image;
    return finer;
}

OpenedFile openTracingOrPicture(const QString &path)
{
    // A file that cannot be opened counts as no picture, so it goes to openTracingFile.
    if (looksLikePicture(path))
        return openPictureFile(path);
    return openTracingFile(path);
}

} // namespace tolvenar::ui::tracing
