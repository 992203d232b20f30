// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

namespace tolvenar::ui {

// The four fonts of a markup label and the colour each one draws in.
enum class SymbFontRole
{
    Base,
    Small,
    Strong,
    Symbol
};

struct SymbFont
{
    QFont font;
    QColor color;
};

struct SymbFonts
{
    SymbFont base;
    SymbFont small;
    SymbFont strong;
    SymbFont symbol;

    const SymbFont &operator[](SymbFontRole role) const;
};

// One piece of a caption, placed in the label's text block (pixels, top-left
// origin).
struct SymbPiece
{
    SymbFontRole role = SymbFontRole::Base;
    QString text;
    bool lowered = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const SymbPiece &) const = default;
};

struct SymbLayout
{
    std::vector<SymbPiece> pieces;
    QSize blockSize; // sum of the widths; max((height * 4) / 3)
};

// Lays out a caption with "$" markup. Every "$" starts a new piece and is
// never drawn; empty pieces are skipped. A piece's first character picks its
// font for that piece only: ">" small and raised, "<" small and lowered, "!"
// strong, "~" symbol (the marker is dropped); anything else is the base font
// and is kept. Pieces follow one another from x = 0; all hang from the top of
// the block except lowered ones, which sit on its bottom.
SymbLayout layoutSymbCaption(const QString &caption, const SymbFonts &fonts);

// The caption as a screen reader should say it: the markup dropped, a raised
// piece read as an exponent ("intervalle RR exposant 0,5"), a lowered one as
// an index, blanks run together.
QString spokenSymbCaption(const QString &caption);

// A fixed-size, transparent, left-aligned label drawing a caption with the
// markup above: exponents such as "intervalle RR $>0,5" are written as the
// small font hanging from the top of the line. Its accessible name is the
// spoken form of its caption.
class SymbLabel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SymbLabel)
public:
    explicit SymbLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }

    // The base font is the widget's font(); its colour is set here.
    void setColor(QColor color);
    QColor color() const { return m_color; }
    void setSmallFont(const QFont &font, QColor color);
    void setStrongFont(const QFont &font, QColor color);
    void setSymbolFont(const QFont &font, QColor color);

    SymbFonts fonts() const;
    SymbLayout textLayout() const { return layoutSymbCaption(m_text, fonts()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color = Qt::black;
    SymbFont m_small;
    SymbFont m_strong;
    SymbFont m_symbol;
};

} // namespace tolvenar::ui
