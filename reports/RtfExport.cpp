// SPDX-License-Identifier: GPL-3.0-or-later
// Rich Text Format: one paragraph per report line, tab stops at the labels'
// columns, exact line heights and spacing taken from the page; the pictures
// float behind the text where they stand on paper.

#include "ExportFilters.h"
#include "PageLines.h"

#include <QBuffer>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace tolvenar::reports {

namespace {

int twips(qreal mm)
{
    return static_cast<int>(std::lround(mm * 1440.0 / 25.4));
}

// 7-bit text with RTF escapes; every other character as \uN followed by its
// Latin-1 byte (or '?') for readers that skip Unicode (\uc1).
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            out += ' ';
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + "\\'";
            out += u <= 0xFF ? QByteArray::number(u, 16).rightJustified(2, '0') : "3f";
        }
    }
    return out;
}

// A picture's PNG in hexadecimal, encoded once per run.
const QByteArray &pngHex(resources::Picture picture, const QImage &image)
{
    static QHash<int, QByteArray> cache;
    const int key = static_cast<int>(picture);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        it = cache.insert(key, png.toHex());
    }
    return *it;
}

// A picture as a floating frame behind the text, placed on the page where it
// stands on paper, its PNG embedded (\\pngblip: read by Word and LibreOffice).
QByteArray pictureShape(const PagePicture &picture)
{
    const QImage image = resources::image(picture.picture);
    const QByteArray &hex = pngHex(picture.picture, image);
    const QRectF box = picture.box;
    const QByteArray width = QByteArray::number(twips(box.width()));
    const QByteArray height = QByteArray::number(twips(box.height()));
    QByteArray out = "{\\shp{\\*\\shpinst\\shpleft" + QByteArray::number(twips(box.left())) +
                     "\\shptop" + QByteArray::number(twips(box.top())) + "\\shpright" +
                     QByteArray::number(twips(box.right())) + "\\shpbottom" +
                     QByteArray::number(twips(box.bottom())) +
                     "\\shpbxpage\\shpbypage\\shpwr3\\shpfblwtxt1\\shpz0"
                     "{\\sp{\\sn shapeType}{\\sv 75}}"
                     "{\\sp{\\sn fBehindDocument}{\\sv 1}}"
                     "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" +
                     QByteArray::number(image.width()) + "\\pich" +
                     QByteArray::number(image.height()) + "\\picwgoal" + width + "\\pichgoal" +
                     height + "\n";
    for (qsizetype at = 0; at < hex.size(); at += 128)
        out += hex.mid(at, 128) + "\n";
    out += "}}}}}";
    return out;
}

struct TabbedText
{
    int stop;         // twips from the left margin
    const char *kind; // "" left, "\\tqr" right, "\\tqc" centred
    const PageLabel *label;
};

} // namespace

QByteArray TQRRTFExportFilter::render(const ReportDocument &document) const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                     "{\\colortbl;\\red0\\green0\\blue0;}\n";
    out += "{\\info{\\title " + rtfText(document.title) + "}}\n";
    out += "\\paperw" + QByteArray::number(twips(document.paperSize.width())) + "\\paperh" +
           QByteArray::number(twips(document.paperSize.height())) + "\\margl" +
           QByteArray::number(twips(document.margins.left())) + "\\margr" +
           QByteArray::number(twips(document.margins.right())) + "\\margt" +
           QByteArray::number(twips(document.margins.top())) + "\\margb" +
           QByteArray::number(twips(document.margins.bottom())) + "\n";

    bool firstPage = true;
    for (const ReportPage &page : document.pages) {
        if (!firstPage)
            out += "\\page\n";
        firstPage = false;
        qreal previousBottom = page.bandRect.top();
        bool firstLine = true;
        for (const PageLine &line : pageLines(page)) {
            qreal height = 0;
            QList<TabbedText> texts;
            for (const PageLabel *label : line.labels) {
                height = std::max(height, label->box.height());
                const qreal left = label->box.left() - page.bandRect.left();
                if (label->alignment & Qt::AlignRight)
                    texts.append({twips(left + label->box.width()), "\\tqr", label});
                else if (label->alignment & Qt::AlignHCenter)
                    texts.append({twips(left + label->box.width() / 2), "\\tqc", label});
                else
                    texts.append({twips(left), "", label});
            }
            std::stable_sort(
                texts.begin(), texts.end(),
                [](const TabbedText &a, const TabbedText &b) { return a.stop < b.stop; });

            const int spaceBefore = std::max(0, twips(line.top - previousBottom));
            previousBottom = line.top + height;
            out += "\\pard\\plain\\f0\\sb" + QByteArray::number(spaceBefore) + "\\sa0\\sl-" +
                   QByteArray::number(twips(height)) + "\\slmult0";
            for (const TabbedText &t : texts)
                out += QByteArray(t.kind) + "\\tx" + QByteArray::number(t.stop);
            // The pictures are anchored to the page's first paragraph.
            if (firstLine) {
                for (const PagePicture &picture : page.pictures)
                    out += pictureShape(picture);
                firstLine = false;
            }
            for (const TabbedText &t : texts) {
                out += "\\tab{\\fs" + QByteArray::number(std::lround(t.label->pointSize * 2));
                out += t.label->bold ? "\\b " : " ";
                out += rtfText(t.label->text) + "}";
            }
            out += "\\par\n";
        }
    }
    out += "}\n";
    return out;
}

} // namespace tolvenar::reports
