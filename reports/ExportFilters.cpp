// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportFilters.h"

#include "PagePainter.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <stdexcept>

namespace tolvenar::reports {

namespace {

// Throws std::runtime_error with the text as UTF-8. In ExportToFilter this happens before
// WriteWholeFile is called, so a refused PDF leaves the disk untouched.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

QByteArray TQRPDFDocumentFilter::render(const ReportDocument &document) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter, then the writer, before the bytes are returned.
        // Declared in this order, the painter also goes first when fail() throws.
        QPdfWriter writer(&buffer);
        // At 1200 dots per inch, one millimetre is about 47 device units.
        writer.setResolution(1200);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Tolvenar"));
        // Full sheet, no margins: paintPage places everything from the paper corner.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                 QPageLayout::Millimeter);
        if (!writer.setPageLayout(layout))
            fail(QStringLiteral("Impossible de créer le fichier %1 : mise en page A4 refusée")
                     .arg(fileName()));
        QPainter painter;
        if (!painter.begin(&writer))
            fail(QStringLiteral("Impossible de créer le fichier %1 : dessin du document PDF refusé")
                     .arg(fileName()));
        for (qsizetype i = 0; i < document.pages.size(); ++i) {
            // The writer opens on its first page, so three pages need two calls; a call at i = 0
            // would put a blank sheet in front.
            if (i > 0)
                writer.newPage();
            paintPage(painter, document, document.pages[i]);
        }
        // Ending the painter completes the PDF in the buffer; until then the bytes are not a whole
        // file.
        painter.end();
    }
    return bytes;
}

QString exportSuffix(int filterIndex)
{
    // The order must follow ExportType, whose values start at 1: index 4 (Pdf) reads suffixes[3],
    // "pdf", while 0 and 9 give an empty string.
    static constexpr std::array<const char *, kExportTypeCount> suffixes = {
        "csv", "doc", "html", "pdf", "rtf", "txt", "xls", "xml"};
    if (filterIndex < 1 || filterIndex > kExportTypeCount)
        return QString();
    return QLatin1String(suffixes[static_cast<std::size_t>(filterIndex - 1)]);
}

int exportTypeOfName(const QString &fileName)
{
    // Without a slash, lastIndexOf gives -1 and mid(0) keeps the whole name. Dropping the folders
    // lets the length test below see "/tmp/.pdf" as ".pdf", which has no extension.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    for (int index = 1; index <= kExportTypeCount; ++index) {
        const QString ending = QLatin1Char('.') + exportSuffix(index);
        // "rapport.pdf" is a PDF; ".pdf" alone is a hidden file without extension.
        if (name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive))
            return index;
    }
    // The short form many tools still write.
    if (name.size() > 4 && name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return int(ExportType::Html);
    return 0;
}

std::unique_ptr<QRExportFilter> createExportFilter(int filterIndex, const QString &fileName)
{
    // An index outside 1 to 8, such as the 0 of exportTypeOfName, matches no case and reaches the
    // throw below.
    switch (static_cast<ExportType>(filterIndex)) {
    case ExportType::Csv:
        return std::make_unique<TQRCommaSeparatedFilter>(fileName);
    // Both types get the same filter, so their files differ only in name.
    case ExportType::Doc:
    case ExportType::Rtf:
        return std::make_unique<TQRRTFExportFilter>(fileName);
    case ExportType::Html:
        return std::make_unique<TQRGHTMLDocumentFilter>(fileName);
    case ExportType::Pdf:
        return std::make_unique<TQRPDFDocumentFilter>(fileName);
    case ExportType::Text:
        return std::make_unique<TQRAsciiExportFilter>(fileName);
    case ExportType::Xls:
        return std::make_unique<TQRXLSFilter>(fileName);
    case ExportType::Xml:
        return std::make_unique<TQRXDocumentFilter>(fileName);
    }
    throw std::invalid_argument("unknown export file type");
}

QString ExportToFilter(QuickRep &report, const QRExportFilter &filter, const WriteRules &rules)
{
    // The document is generated and rendered in memory first; an exception in either step means no
    // write is attempted.
    const ReportDocument document = report.generate();
    const QByteArray bytes = filter.render(document);
    return WriteWholeFile(filter.fileName(), bytes, rules);
}

} // namespace tolvenar::reports
