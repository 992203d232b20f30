// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbLabel.h"

#include "resources/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tolvenar::ui {

namespace {

using resources::arial;

// Draws a one-line caption that mixes four fonts, switched by markers after a '$'.
// layoutSymbCaption cuts the caption into pieces and measures them, and paintEvent draws each
// piece at the place it was given. The layout is not cached but rebuilt at each paint, so the
// setters merely store a value and call update(). setText also derives a plain-words version for
// accessibility, which parses the same markers separately: a new marker has to be added in both
// functions.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextExpandTabs;

} // namespace

const SymbFont &SymbFonts::operator[](SymbFontRole role) const
{
    switch (role) {
    case SymbFontRole::Small:
        return small;
    case SymbFontRole::Strong:
        return strong;
    case SymbFontRole::Symbol:
        return symbol;
    case SymbFontRole::Base:
        break;
    }
    return base;
}

SymbLayout layoutSymbCaption(const QString &caption, const SymbFonts &fonts)
{
    SymbLayout layout;
    int x = 0;
    int blockHeight = 0;
    // "H$<2$O" gives "H", "<2" and "O": base, lowered small, base. Skipping empty parts makes
    // front() valid below and means "$$" yields nothing. The first part is tested for a marker
    // too, so a caption may open with one without a '$'.
    const QStringList parts = caption.split(QLatin1Char('$'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        SymbPiece piece;
        piece.text = part;
        switch (part.front().unicode()) {
        case '>':
            piece.role = SymbFontRole::Small;
            break;
        case '<':
            piece.role = SymbFontRole::Small;
            piece.lowered = true;
            break;
        case '!':
            piece.role = SymbFontRole::Strong;
            break;
        case '~':
            piece.role = SymbFontRole::Symbol;
            break;
        default:
            piece.role = SymbFontRole::Base;
            break;
        }
        // A part that is just a marker becomes an empty piece, which has no width but still counts
        // towards the block height.
        if (piece.role != SymbFontRole::Base)
            piece.text.remove(0, 1);
        // The advance (tabs expanded) so pieces abut exactly; the height is the
        // font's ascent plus descent, whatever the text.
        const QFontMetrics fm(fonts[piece.role].font);
        piece.x = x;
        piece.width = fm.horizontalAdvance(piece.text);
        piece.height = fm.height();
        x += piece.width;
        // The extra third leaves room for lowered pieces. A base height of 21 gives a block of 28,
        // so a lowered piece 15 high starts at y = 13.
        blockHeight = std::max(blockHeight, piece.height * 4 / 3);
        layout.pieces.push_back(piece);
    }
    // Lowered pieces hang from the bottom, which is known only now.
    for (SymbPiece &piece : layout.pieces)
        piece.y = piece.lowered ? blockHeight - piece.height : 0;
    layout.blockSize = QSize(x, blockHeight);
    return layout;
}

SymbLabel::SymbLabel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    m_small = {arial(13, true), Qt::black};
    m_strong = {arial(19, true), Qt::black};
    QFont symbol(QStringLiteral("Symbol"));
    symbol.setPixelSize(19);
    symbol.setBold(true);
    m_symbol = {symbol, QColor(0, 0, 255)};
}

QString spokenSymbCaption(const QString &caption)
{
    QString spoken;
    for (const QString &piece : caption.split(QLatin1Char('$'), Qt::SkipEmptyParts)) {
        const QChar marker = piece.front();
        if (marker == QLatin1Char('>'))
            spoken += QStringLiteral(" exposant ") + piece.mid(1);
        else if (marker == QLatin1Char('<'))
            spoken += QStringLiteral(" indice ") + piece.mid(1);
        else if (marker == QLatin1Char('!') || marker == QLatin1Char('~'))
            spoken += piece.mid(1);
        else
            spoken += piece;
    }
    // Collapses the doubled spaces the inserted words can leave: "x $>2" becomes "x exposant 2".
    return spoken.simplified();
}

void SymbLabel::setText(const QString &text)
{
    m_text = text;
    // The caption is painted by hand, so assistive tools need this name to read it.
    setAccessibleName(spokenSymbCaption(text));
    update();
}

void SymbLabel::setColor(QColor color)
{
    m_color = color;
    update();
}

void SymbLabel::setSmallFont(const QFont &font, QColor color)
{
    m_small = {font, color};
    update();
}

void SymbLabel::setStrongFont(const QFont &font, QColor color)
{
    m_strong = {font, color};
    update();
}

void SymbLabel::setSymbolFont(const QFont &font, QColor color)
{
    m_symbol = {font, color};
    update();
}

SymbFonts SymbLabel::fonts() const
{
    // The base font is read from the widget at each call, while the other three are stored copies
    // that do not follow setFont().
    return {{font(), m_color}, m_small, m_strong, m_symbol};
}

void SymbLabel::changeEvent(QEvent *event)
{
    // A repaint is enough, since painting measures the pieces again with the new font.
    if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void SymbLabel::paintEvent(QPaintEvent *)
{
    // One set of fonts serves both measuring and drawing, so the pieces fit the widths computed
    // for them.
    const SymbFonts f = fonts();
    const SymbLayout layout = layoutSymbCaption(m_text, f);
    QPainter p(this);
    p.setClipRect(rect());
    for (const SymbPiece &piece : layout.pieces) {
        p.setFont(f[piece.role].font);
        p.setPen(f[piece.role].color);
        p.drawText(QRect(piece.x, piece.y, piece.width, piece.height),
                   Qt::AlignLeft | Qt::AlignTop | kTextFlags, piece.text);
    }
}

} // namespace tolvenar::ui
