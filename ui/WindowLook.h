// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the windows share in look: their colours, the one way a fixed text
// label is made, and the band of tools under the banner of the analysis and
// measuring windows.

#include "ui/widgets/GradPan.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QRect>
#include <QString>

namespace tolvenar::ui {

inline constexpr QColor kMaroon(128, 0, 0);         // emphasised captions, links
inline constexpr QColor kHeading(148, 39, 48);      // page headings
inline constexpr QColor kDarkGreen(0, 85, 0);       // the Karjalainen rows of the formula window
inline constexpr QColor kNavy(0, 0, 128);           // the About window's web link
inline constexpr QColor kPaleYellow(255, 248, 179); // highlighted fields and the inputs
inline constexpr QColor kFieldBorder(160, 150, 131);
inline constexpr QColor kBandGrey(128, 128, 128); // the far end of the gradient bands

// A plain-text label on `parent` with a transparent background. A box of
// width 0 takes the text's width, a height of 0 the font's; `name`, when
// given, becomes its objectName.
inline QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, QRect box,
                        const QFont &font, QColor color = Qt::black,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    label->setAlignment(alignment);
    label->setAutoFillBackground(false);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    // Measuring lays the text out: only when the box leaves a side open.
    if (box.width() <= 0 || box.height() <= 0) {
        const QSize hint = label->sizeHint();
        box.setSize({box.width() > 0 ? box.width() : hint.width(),
                     box.height() > 0 ? box.height() : hint.height()});
    }
    label->setGeometry(box);
    return label;
}

// The band of tools under a window's banner, `height` pixels high; its
// controls go in its layout, a row.
inline GradPan *addToolBand(QWidget *parent, int height)
{
    auto *bar = new GradPan(parent);
    bar->setObjectName(QStringLiteral("GradPanOutils"));
    bar->setFixedHeight(height);
    bar->setBorderStyle(GradPan::BorderStyle::Single);
    bar->setColorStart(Qt::white);
    bar->setColorEnd(QColor(0, 128, 192));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    return bar;
}

} // namespace tolvenar::ui
