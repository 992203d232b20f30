// SPDX-License-Identifier: GPL-3.0-or-later
// The exporters that write text: CSV, plain text and XML. Each reads
// the generated pages, never a painter.

#include "ExportFilters.h"
#include "PageLines.h"
#include "RegionalSettings.h"

#include <QDate>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tolvenar::reports {

namespace {

QString csvField(const QString &text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    for (QChar c : text) {
        if (special.contains(c)) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

QString mm(qreal value)
{
    return QString::number(value, 'f', 2);
}

// Plain-text layout: one character cell is 1/12 inch, counted from the band's
// left edge, so captions and values keep their columns.
constexpr qreal kCellMm = 25.4 / 12.0;

int column(qreal mmFromBand)
{
    return static_cast<int>(std::lround(mmFromBand / kCellMm));
}

// Editors and word processors wrap at 80 columns.
constexpr int kLineWidth = 80;

// A label's text at its column, before the lines are fitted to the width.
struct Piece
{
    int start;
    QString text;
};

QList<Piece> linePieces(const PageLine &line, qreal bandLeft)
{
    QList<Piece> pieces;
    int end = 0;
    for (const PageLabel *label : line.labels) {
        const QString text = label->text.simplified();
        const int length = static_cast<int>(text.size());
        int start = column(label->box.left() - bandLeft);
        if (label->alignment & Qt::AlignRight)
            start = column(label->box.right() - bandLeft) - length;
        else if (label->alignment & Qt::AlignHCenter)
            start = column(label->box.center().x() - bandLeft) - length / 2;
        // Never let two texts run into each other.
        start = std::max(start, pieces.isEmpty() ? 0 : end + 1);
        pieces.append({start, text});
        end = start + length;
    }
    return pieces;
}

// A text longer than a whole line, cut at blanks (or, lacking any, anywhere).
QStringList wrapped(const QString &text)
{
    QStringList parts;
    QString rest = text;
    while (rest.size() > kLineWidth) {
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), kLineWidth);
        if (cut <= 0)
            cut = kLineWidth;
        parts << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    parts << rest;
    return parts;
}

// Lays the pieces out on lines of at most kLineWidth characters. A label's
// text is never split (a value keeps its sign and unit); one that would reach
// past the width goes to a line of its own, as far right as it fits.
QStringList fittedLines(const QList<Piece> &pieces, int indent)
{
    QStringList lines;
    QString out;
    for (const Piece &piece : pieces) {
        for (const QString &text : wrapped(piece.text)) {
            const int length = static_cast<int>(text.size());
            int start = std::max(0, piece.start - indent);
            if (!out.isEmpty())
                start = std::max(start, static_cast<int>(out.size()) + 1);
            if (start + length > kLineWidth && !out.isEmpty()) {
                lines << out;
                out.clear();
                start = std::max(0, piece.start - indent);
            }
            start = std::min(start, kLineWidth - length);
            out += QString(start - out.size(), QLatin1Char(' ')) + text;
        }
    }
    lines << out;
    return lines;
}

} // namespace

QByteArray TQRCommaSeparatedFilter::render(const ReportDocument &document) const
{
    QString out;
    for (const ReportPage &page : document.pages) {
        for (const PageLine &line : pageLines(page)) {
            QStringList fields;
            for (const PageLabel *label : line.labels)
                fields << csvField(label->text);
            out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
    }
    // The byte-order mark lets spreadsheets see UTF-8 instead of guessing a
    // legacy code page and mangling the accents.
    return "\xEF\xBB\xBF" + out.toUtf8();
}

QByteArray TQRAsciiExportFilter::render(const ReportDocument &document) const
{
    // Columns as on paper, less the margin every line shares, so the page
    // keeps its shape within the width.
    QList<QList<Piece>> lines;
    int indent = INT_MAX;
    for (const ReportPage &page : document.pages) {
        for (const PageLine &line : pageLines(page)) {
            lines.append(linePieces(line, page.bandRect.left()));
            if (!lines.last().isEmpty())
                indent = std::min(indent, lines.last().first().start);
        }
    }
    if (indent == INT_MAX)
        indent = 0;
    QString out;
    for (const QList<Piece> &pieces : lines) {
        for (const QString &line : fittedLines(pieces, indent))
            out += line + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// The schema is reports/ReportDocument.xsd.
QByteArray TQRXDocumentFilter::render(const ReportDocument &document) const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("title"), document.title);
    xml.writeAttribute(QStringLiteral("date"), FormatShortDate(QDate::currentDate()));
    xml.writeAttribute(QStringLiteral("units"), QStringLiteral("mm"));
    int number = 0;
    for (const ReportPage &page : document.pages) {
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(++number));
        xml.writeAttribute(QStringLiteral("width"), mm(document.paperSize.width()));
        xml.writeAttribute(QStringLiteral("height"), mm(document.paperSize.height()));
        xml.writeAttribute(QStringLiteral("marginLeft"), mm(document.margins.left()));
        xml.writeAttribute(QStringLiteral("marginTop"), mm(document.margins.top()));
        xml.writeAttribute(QStringLiteral("marginRight"), mm(document.margins.right()));
        xml.writeAttribute(QStringLiteral("marginBottom"), mm(document.margins.bottom()));
        const auto box = [&xml](const QRectF &r) {
            xml.writeAttribute(QStringLiteral("left"), mm(r.left()));
            xml.writeAttribute(QStringLiteral("top"), mm(r.top()));
            xml.writeAttribute(QStringLiteral("width"), mm(r.width()));
            xml.writeAttribute(QStringLiteral("height"), mm(r.height()));
        };
        for (const PagePicture &picture : page.pictures) {
            xml.writeEmptyElement(QStringLiteral("picture"));
            xml.writeAttribute(QStringLiteral("name"), picture.name);
            box(picture.box);
        }
        for (const PageLine &line : pageLines(page)) {
            for (const PageLabel *label : line.labels) {
                xml.writeStartElement(QStringLiteral("label"));
                if (!label->name.isEmpty())
                    xml.writeAttribute(QStringLiteral("name"), label->name);
                box(label->box);
                xml.writeAttribute(QStringLiteral("align"), alignmentName(label->alignment));
                xml.writeAttribute(QStringLiteral("font"), QStringLiteral("Arial"));
                xml.writeAttribute(QStringLiteral("size"), QString::number(label->pointSize));
                xml.writeAttribute(QStringLiteral("bold"),
                                   label->bold ? QStringLiteral("true") : QStringLiteral("false"));
                xml.writeAttribute(QStringLiteral("transparent"), label->transparent
                                                                      ? QStringLiteral("true")
                                                                      : QStringLiteral("false"));
                xml.writeCharacters(label->text);
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace tolvenar::reports
