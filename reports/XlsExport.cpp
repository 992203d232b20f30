// SPDX-License-Identifier: GPL-3.0-or-later
// A legacy Excel worksheet: a BIFF8 workbook stream ("Workbook") inside a
// minimal OLE2 compound file. One row per report line, one cell per label,
// with the labels' fonts and alignments. Strings are written as UTF-16.

#include "ExportFilters.h"
#include "PageLines.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>

namespace tolvenar::reports {

namespace {

class Bytes
{
public:
    void u8(quint8 v) { m_data.append(static_cast<char>(v)); }
    void u16(quint16 v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void raw(const QByteArray &b) { m_data.append(b); }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    void zeros(qsizetype n) { m_data.append(QByteArray(n, '\0')); }
    qsizetype size() const { return m_data.size(); }
    QByteArray &data() { return m_data; }

private:
    QByteArray m_data;
};

// --- BIFF8 -----------------------------------------------------------------

void record(Bytes &out, quint16 type, Bytes body)
{
    out.u16(type);
    out.u16(static_cast<quint16>(body.size()));
    out.raw(body.data());
}

Bytes bof(quint16 kind)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x00000006);
    return b;
}

Bytes font(qreal pointSize, bool bold)
{
    Bytes b;
    b.u16(static_cast<quint16>(std::lround(pointSize * 20))); // twips
    b.u16(bold ? 0x0001 : 0);                                 // bold flag, not italic
    b.u16(0x7FFF);                                            // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0); // no escapement
    b.u8(0);  // no underline
    b.u8(2);  // swiss family
    b.u8(0);  // ANSI character set
    b.u8(0);
    const QString name = QStringLiteral("Arial");
    b.u8(static_cast<quint8>(name.size()));
    b.u8(1); // UTF-16
    b.utf16(name);
    return b;
}

// Horizontal alignment codes of an XF record.
quint8 alignmentCode(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return 3;
    if (a & Qt::AlignHCenter)
        return 2;
    return 1;
}

Bytes xf(quint16 fontIndex, bool style, quint8 horizontal)
{
    Bytes b;
    b.u16(fontIndex);
    b.u16(0); // General number format
    // Locked; style XFs have no parent (0xFFF), cell XFs inherit from style 0.
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(horizontal); // vertical alignment top (0), no wrap
    b.u8(0);          // no rotation
    b.u8(0);
    // Cell XFs state their own font and alignment.
    b.u8(style ? 0 : 0x18);
    b.u32(0);                  // no borders
    b.u32(0);                  // no border colours, no fill pattern
    b.u16(0x40 | (0x41 << 7)); // default pattern colours
    return b;
}

Bytes xlString(const QString &s)
{
    Bytes b;
    b.u16(static_cast<quint16>(s.size()));
    b.u8(1);
    b.utf16(s);
    return b;
}

struct Cell
{
    quint16 row;
    quint16 column;
    quint16 xf;
    QString text;
};

struct Style
{
    qreal pointSize;
    bool bold;
    quint8 horizontal;
    bool operator<(const Style &o) const
    {
        return std::tie(pointSize, bold, horizontal) < std::tie(o.pointSize, o.bold, o.horizontal);
    }
};

// The report read as worksheet cells: one row per report line, one cell per
// label, and the fonts and cell formats (XF records) the cells use.
struct Worksheet
{
    QList<Cell> cells;
    QList<std::pair<quint16, qreal>> rowHeights; // row, mm (the line's tallest label)
    quint16 rows = 0;
    quint16 columns = 1;
    std::map<std::pair<qreal, bool>, quint16> fontIndex; // (size, bold) -> FONT index
    std::map<Style, quint16> styleXf;                    // style -> XF index
};

Worksheet readCells(const ReportDocument &document)
{
    // Excel expects the first four font records; index 4 does not exist.
    constexpr quint16 kFirstOwnFont = 5;
    constexpr quint16 kFirstCellXf = 16;
    Worksheet sheet;
    quint16 row = 0;
    for (const ReportPage &page : document.pages) {
        for (const PageLine &line : pageLines(page)) {
            quint16 column = 0;
            qreal height = 0;
            for (const PageLabel *label : line.labels) {
                const auto fontKey = std::make_pair(label->pointSize, label->bold);
                if (!sheet.fontIndex.count(fontKey)) {
                    const auto next = static_cast<quint16>(kFirstOwnFont + sheet.fontIndex.size());
                    sheet.fontIndex[fontKey] = next;
                }
                const Style style{label->pointSize, label->bold, alignmentCode(label->alignment)};
                if (!sheet.styleXf.count(style)) {
                    const auto next = static_cast<quint16>(kFirstCellXf + sheet.styleXf.size());
                    sheet.styleXf[style] = next;
                }
                sheet.cells.append({row, column, sheet.styleXf[style], label->text});
                height = std::max(height, label->box.height());
                ++column;
            }
            sheet.columns = std::max(sheet.columns, column);
            sheet.rowHeights.append({row, height});
            ++row;
        }
    }
    sheet.rows = row;
    return sheet;
}

Bytes window1()
{
    Bytes b;
    b.u16(0);
    b.u16(0);
    b.u16(0x3A5C);
    b.u16(0x2328);
    b.u16(0x0038);
    b.u16(0);
    b.u16(0);
    b.u16(1);
    b.u16(0x0258);
    return b;
}

// The workbook globals: code page, window, fonts, cell formats, the one
// style and the sheet's BOUNDSHEET. `boundSheetOffset` receives where the
// sheet's stream position is to be written once it is known.
Bytes globalsSubstream(const Worksheet &sheet, qsizetype &boundSheetOffset)
{
    Bytes globals;
    record(globals, 0x0809, bof(0x0005));
    {
        Bytes b;
        b.u16(1200); // code page: UTF-16
        record(globals, 0x0042, b);
    }
    record(globals, 0x003D, window1());
    for (int i = 0; i < 4; ++i)
        record(globals, 0x0031, font(12, false));
    std::vector<std::pair<quint16, std::pair<qreal, bool>>> fonts;
    for (const auto &[key, index] : sheet.fontIndex)
        fonts.push_back({index, key});
    std::sort(fonts.begin(), fonts.end());
    for (const auto &[index, key] : fonts)
        record(globals, 0x0031, font(key.first, key.second));
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xf(0, true, 0));
    record(globals, 0x00E0, xf(0, false, 0));
    std::vector<std::pair<quint16, Style>> xfs;
    for (const auto &[style, index] : sheet.styleXf)
        xfs.push_back({index, style});
    std::sort(xfs.begin(), xfs.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, style] : xfs)
        record(globals, 0x00E0,
               xf(sheet.fontIndex.at({style.pointSize, style.bold}), false, style.horizontal));
    {
        Bytes b; // STYLE: built-in "Normal" on XF 0
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        record(globals, 0x0293, b);
    }
    boundSheetOffset = globals.size() + 4; // lbPlyPos, after the record header
    {
        Bytes b;
        b.u32(0);
        b.u16(0); // visible worksheet
        const QString name = QStringLiteral("Rapport");
        b.u8(static_cast<quint8>(name.size()));
        b.u8(1);
        b.utf16(name);
        record(globals, 0x0085, b);
    }
    record(globals, 0x000A, Bytes());
    return globals;
}

Bytes window2()
{
    Bytes b;
    b.u16(0x06B6);
    b.u16(0);
    b.u16(0);
    b.u16(0x40);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u32(0);
    return b;
}

// The worksheet: column widths, dimensions, row heights, the cells.
Bytes sheetSubstream(const Worksheet &sheet)
{
    Bytes out;
    record(out, 0x0809, bof(0x0010));
    for (quint16 c = 0; c < sheet.columns; ++c) {
        Bytes b; // COLINFO: the caption column wide, the others for values
        b.u16(c);
        b.u16(c);
        b.u16(c == 0 ? 40 * 256 : 18 * 256);
        b.u16(15);
        b.u16(0);
        b.u16(0);
        record(out, 0x007D, b);
    }
    {
        Bytes b; // DIMENSIONS
        b.u32(0);
        b.u32(sheet.rows);
        b.u16(0);
        b.u16(sheet.columns);
        b.u16(0);
        record(out, 0x0200, b);
    }
    for (const auto &[r, heightMm] : sheet.rowHeights) {
        Bytes b; // ROW with the line's height
        b.u16(r);
        b.u16(0);
        b.u16(sheet.columns);
        b.u16(static_cast<quint16>(std::lround(heightMm * 1440.0 / 25.4)));
        b.u16(0);
        b.u16(0);
        b.u16(0x0140); // custom height
        b.u16(0x000F);
        record(out, 0x0208, b);
    }
    for (const Cell &cell : sheet.cells) {
        Bytes b; // LABEL
        b.u16(cell.row);
        b.u16(cell.column);
        b.u16(cell.xf);
        b.raw(xlString(cell.text).data());
        record(out, 0x0204, b);
    }
    record(out, 0x023E, window2());
    record(out, 0x000A, Bytes());
    return out;
}

QByteArray workbookStream(const ReportDocument &document)
{
    const Worksheet sheet = readCells(document);
    qsizetype boundSheetOffset = 0;
    QByteArray stream = globalsSubstream(sheet, boundSheetOffset).data();
    // The BOUNDSHEET record points at the worksheet, which follows the globals.
    qToLittleEndian<quint32>(static_cast<quint32>(stream.size()), stream.data() + boundSheetOffset);
    stream += sheetSubstream(sheet).data();
    return stream;
}

// --- OLE2 compound file ----------------------------------------------------

constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSectorSize = 512;
constexpr int kMiniStreamCutoff = 4096;

void directoryEntry(Bytes &out, const QString &name, quint8 type, quint32 child, quint32 start,
                    quint32 size)
{
    const qsizetype before = out.size();
    if (!name.isEmpty()) {
        out.utf16(name);
        out.u16(0);
    }
    out.zeros(64 - (out.size() - before));
    out.u16(name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
    out.u8(type);
    out.u8(1); // black
    out.u32(kNoStream);
    out.u32(kNoStream);
    out.u32(child);
    out.zeros(16 + 4 + 8 + 8); // CLSID, state bits, times
    out.u32(start);
    out.u32(size);
    out.u32(0);
}

QByteArray compoundFile(QByteArray stream)
{
    // Streams under the cut-off would belong in the mini stream; padding
    // keeps the file to ordinary sectors (readers ignore bytes past the last EOF).
    if (stream.size() < kMiniStreamCutoff)
        stream.append(QByteArray(kMiniStreamCutoff - stream.size(), '\0'));
    const quint32 streamSectors =
        static_cast<quint32>((stream.size() + kSectorSize - 1) / kSectorSize);
    stream.append(QByteArray(streamSectors * kSectorSize - stream.size(), '\0'));

    // Layout: FAT sectors, one directory sector, the stream.
    quint32 fatSectors = 1;
    while (fatSectors * (kSectorSize / 4) < fatSectors + 1 + streamSectors)
        ++fatSectors;
    Q_ASSERT(fatSectors <= 109);
    const quint32 directorySector = fatSectors;
    const quint32 firstStreamSector = fatSectors + 1;

    Bytes header;
    header.raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.zeros(16);
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    header.u16(9); // 512-byte sectors
    header.u16(6); // 64-byte mini sectors
    header.zeros(6);
    header.u32(0);
    header.u32(fatSectors);
    header.u32(directorySector);
    header.u32(0);
    header.u32(kMiniStreamCutoff);
    header.u32(kEndOfChain); // no mini FAT
    header.u32(0);
    header.u32(kEndOfChain); // no DIFAT sectors
    header.u32(0);
    for (quint32 i = 0; i < 109; ++i)
        header.u32(i < fatSectors ? i : kFreeSector);

    Bytes fat;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat.u32(kFatSector);
    fat.u32(kEndOfChain); // directory
    for (quint32 i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? firstStreamSector + i + 1 : kEndOfChain);
    while (fat.size() < static_cast<qsizetype>(fatSectors) * kSectorSize)
        fat.u32(kFreeSector);

    Bytes directory;
    directoryEntry(directory, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directoryEntry(directory, QStringLiteral("Workbook"), 2, kNoStream, firstStreamSector,
                   static_cast<quint32>(stream.size()));
    directoryEntry(directory, QString(), 0, kNoStream, 0, 0);
    directoryEntry(directory, QString(), 0, kNoStream, 0, 0);

    QByteArray file = header.data();
    file += fat.data();
    file += directory.data();
    file += stream;
    return file;
}

} // namespace

QByteArray TQRXLSFilter::render(const ReportDocument &document) const
{
    return compoundFile(workbookStream(document));
}

} // namespace tolvenar::reports
