// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextLayouts.h"

#include <QColor>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <vector>

namespace tolvenar::ui {

// The sample of a series, drawn as a shape: the fonts the package depends on
// have no glyph for the circles and heavy lines.
enum class KeyMark
{
    Disc,
    Square,
    Ring,
    Line, // drawn in the entry's line style
};

// One entry of a chart's key: a mark in the series' colour and its name.
struct KeyEntry
{
    QColor colour;
    KeyMark mark;
    QString name;
    Qt::PenStyle lineStyle = Qt::SolidLine; // of a Line mark, as the series draws it
    bool operator==(const KeyEntry &) const = default;
};

// The key under a chart, entries flowing left to right and wrapped whole:
// the chart's own legend cuts long names short. Laid out again only when
// an entry changes, which a rich-text label does at every text it is given.
class ChartKey : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ChartKey)
public:
    explicit ChartKey(const QFont &font, QWidget *parent = nullptr);

    void setEntries(const std::vector<KeyEntry> &entries);
    // The key as plain text, each name with its mark in words, entries apart
    // by three blanks (invokable: the class is private to the analysis library).
    Q_INVOKABLE QString text() const;
    // The width of a mark's sample, in pixels.
    static double markWidth(KeyMark mark, double lineHeight);
    // The height the entries take at the key's width, in pixels: the sheet
    // gives the key that much, so that no entry is cut (invokable for the
    // layout tests).
    Q_INVOKABLE int neededHeight() const { return m_neededHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed
    {
        QStaticText name;
        QPointF at;
        double nameOffset;
    };
    void layOut();

    std::vector<KeyEntry> m_entries;
    std::vector<Placed> m_placed;
    TextLayouts m_layouts;
    int m_neededHeight = 0;
};

} // namespace tolvenar::ui
