// SPDX-License-Identifier: GPL-3.0-or-later
// HTML: each page a fixed-layout table whose columns are cut at every
// label's left and right edge, one row per report line, so browsers and
// simpler HTML readers alike keep the columns. A row's height takes in the
// gap above its line, its texts sitting at the bottom; widths are given in
// CSS millimetres and, for readers without CSS, in 96-dpi pixels.

#include "ExportFilters.h"
#include "PageLines.h"

#include <QBuffer>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolvenar::reports {

namespace {

QString mm(qreal value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// Column edges in mm, from the band's left to its right edge.
std::vector<qreal> columnEdges(const ReportPage &page)
{
    const QRectF band = page.bandRect;
    std::vector<qreal> edges{band.left(), band.right()};
    for (const PageLabel &label : page.labels) {
        edges.push_back(std::clamp(label.box.left(), band.left(), band.right()));
        edges.push_back(std::clamp(label.box.right(), band.left(), band.right()));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end(),
                            [](qreal a, qreal b) { return std::abs(a - b) < 0.005; }),
                edges.end());
    return edges;
}

int edgeIndex(const std::vector<qreal> &edges, qreal x)
{
    const auto it = std::min_element(edges.begin(), edges.end(), [x](qreal a, qreal b) {
        return std::abs(a - x) < std::abs(b - x);
    });
    return static_cast<int>(it - edges.begin());
}

// A picture as a PNG data address, encoded once per run.
const QString &pictureData(resources::Picture picture)
{
    static QHash<int, QString> cache;
    const int key = static_cast<int>(picture);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        resources::image(picture).save(&buffer, "PNG");
        it = cache.insert(key, QStringLiteral("data:image/png;base64,") +
                                   QString::fromLatin1(png.toBase64()));
    }
    return *it;
}

int pixels(qreal mm)
{
    return static_cast<int>(std::lround(mm * 96.0 / 25.4));
}

QString emptyCells(int span)
{
    return span > 0 ? QStringLiteral("<td colspan=\"%1\"></td>").arg(span) : QString();
}

} // namespace

QByteArray TQRGHTMLDocumentFilter::render(const ReportDocument &document) const
{
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n<title>") +
        document.title.toHtmlEscaped() +
        QStringLiteral("</title>\n<style>\n"
                       "body { margin: 0; padding: 8mm 0; background: #e0e0e0; }\n"
                       ".page { overflow: hidden; margin: 0 auto 8mm; "
                       "background-color: #ffffff; box-sizing: border-box; "
                       "font-family: Arial, \"Liberation Sans\", sans-serif; color: #000000; }\n"
                       "table { border-collapse: collapse; table-layout: fixed; }\n"
                       "td { padding: 0; vertical-align: bottom; overflow: hidden; "
                       "line-height: 1.15; }\n"
                       // On paper each page is one A4 sheet, edge to edge, and
                       // nothing spills onto another sheet.
                       "@page { size: A4 portrait; margin: 0; }\n"
                       "@media print {\n"
                       "  html, body { margin: 0; padding: 0; background: none; }\n"
                       "  .page { margin: 0; break-after: page; "
                       "-webkit-print-color-adjust: exact; print-color-adjust: exact; }\n"
                       "  .page:last-child { break-after: auto; }\n"
                       "}\n"
                       "</style>\n</head>\n<body>\n");

    for (const ReportPage &page : document.pages) {
        const std::vector<qreal> edges = columnEdges(page);
        const int columns = static_cast<int>(edges.size()) - 1;
        // The pictures as backgrounds of the page, where they stand on paper
        // (the page clips what sticks out); readers without CSS keep the text alone.
        QStringList images, positions, sizes;
        for (const PagePicture &picture : page.pictures) {
            images << QStringLiteral("url(%1)").arg(pictureData(picture.picture));
            positions << mm(picture.box.left()) + QLatin1Char(' ') + mm(picture.box.top());
            sizes << mm(picture.box.width()) + QLatin1Char(' ') + mm(picture.box.height());
        }
        QString background;
        if (!images.isEmpty()) {
            background =
                QStringLiteral(" background-image: %1; background-position: %2; "
                               "background-size: %3; background-repeat: no-repeat;")
                    .arg(images.join(QStringLiteral(", ")), positions.join(QStringLiteral(", ")),
                         sizes.join(QStringLiteral(", ")));
        }
        out += QStringLiteral("<div class=\"page\" style=\"width: %1; height: %2; "
                              "padding: %3 0 0 %4;%5\">\n")
                   .arg(mm(document.paperSize.width()), mm(document.paperSize.height()),
                        mm(page.bandRect.top()), mm(page.bandRect.left()), background);
        out += QStringLiteral("<table width=\"%1\" cellpadding=\"0\" cellspacing=\"0\" "
                              "style=\"width: %2;\">\n<colgroup>")
                   .arg(pixels(page.bandRect.width()))
                   .arg(mm(page.bandRect.width()));
        for (int c = 0; c < columns; ++c) {
            const qreal width = edges[c + 1] - edges[c];
            out += QStringLiteral("<col width=\"%1\" style=\"width: %2;\">")
                       .arg(pixels(width))
                       .arg(mm(width));
        }
        out += QStringLiteral("</colgroup>\n");

        qreal y = page.bandRect.top();
        for (const PageLine &line : pageLines(page)) {
            qreal height = 0;
            for (const PageLabel *label : line.labels)
                height = std::max(height, label->box.height());
            out += QStringLiteral("<tr style=\"height: %1;\">").arg(mm(line.top - y + height));
            int at = 0;
            for (const PageLabel *label : line.labels) {
                const int from = std::max(at, edgeIndex(edges, label->box.left()));
                const int to = std::max(from + 1, edgeIndex(edges, label->box.right()));
                if (to > columns)
                    break; // no room left on this line
                out += emptyCells(from - at);
                out += QStringLiteral("<td colspan=\"%1\" style=\"font-size: %2pt; font-weight: "
                                      "%3; text-align: %4;\">")
                           .arg(to - from)
                           .arg(label->pointSize)
                           .arg(label->bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                                alignmentName(label->alignment)) +
                       label->text.toHtmlEscaped() + QStringLiteral("</td>");
                at = to;
            }
            out += emptyCells(columns - at) + QStringLiteral("</tr>\n");
            y = line.top + height;
        }
        out += QStringLiteral("</table>\n</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

} // namespace tolvenar::reports
