// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuickRep.h"
#include "WholeFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tolvenar::reports {

// An export filter: bound to one path, serves one export, never reused.
// render() turns a generated document into the file's bytes without touching
// the disk, so each format can be checked as plain bytes.
class QRExportFilter
{
public:
    explicit QRExportFilter(QString fileName) : m_fileName(std::move(fileName)) {}
    virtual ~QRExportFilter() = default;
    QRExportFilter(const QRExportFilter &) = delete;
    QRExportFilter &operator=(const QRExportFilter &) = delete;

    const QString &fileName() const { return m_fileName; }
    virtual QByteArray render(const ReportDocument &document) const = 0;

private:
    QString m_fileName;
};

// Comma-separated values, RFC 4180 quoting, UTF-8 behind a byte-order mark
// (spreadsheets guess another encoding without it), one record per report line.
class TQRCommaSeparatedFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// Rich Text Format (also what the Word entry writes).
class TQRRTFExportFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// HTML, UTF-8, the labels in page order.
class TQRGHTMLDocumentFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// PDF, A4, selectable text with embedded fonts: the same drawing as the printer's.
class TQRPDFDocumentFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// Plain text, UTF-8, one line per report line, none longer than 80 characters.
class TQRAsciiExportFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// A legacy Excel worksheet (BIFF8 in an OLE2 compound file), one row per report line.
class TQRXLSFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// Our own XML document (schema in reports/ReportDocument.xsd).
class TQRXDocumentFilter : public QRExportFilter
{
public:
    using QRExportFilter::QRExportFilter;
    QByteArray render(const ReportDocument &document) const override;
};

// The save dialog's file types, by their 1-based index.
enum class ExportType
{
    Csv = 1,
    Doc,
    Html,
    Pdf,
    Rtf,
    Text,
    Xls,
    Xml
};
constexpr int kExportTypeCount = 8;

// The extension of a file type, lower case without the dot ("csv"...).
QString exportSuffix(int filterIndex);
// The file-type index whose extension `fileName` ends with (case-insensitive;
// ".htm" is HTML too), or 0 when it ends with none of the eight.
int exportTypeOfName(const QString &fileName);

// A fresh filter of the dialog's file-type index (1 to 8) bound to `fileName`.
std::unique_ptr<QRExportFilter> createExportFilter(int filterIndex, const QString &fileName);

inline QString exportSuffix(ExportType type)
{
    return exportSuffix(static_cast<int>(type));
}
inline std::unique_ptr<QRExportFilter> createExportFilter(ExportType type, const QString &fileName)
{
    return createExportFilter(static_cast<int>(type), fileName);
}

// Generates the report into the filter and writes the file whole or not at
// all (WriteWholeFile): a failure never leaves a truncated or temporary file
// nor touches an existing one, and only a regular file is replaced (see
// WriteWholeFile for `rules`). Throws std::runtime_error (French, UTF-8)
// naming the file and the reason. Returns what of a replaced file could not
// be kept (its owner, its group), in French; empty otherwise.
QString ExportToFilter(QuickRep &report, const QRExportFilter &filter,
                       const WriteRules &rules = {});

} // namespace tolvenar::reports
