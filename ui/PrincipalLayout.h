#pragma once

// Small helpers shared by the files that lay out the main window.

#include "resources/Fonts.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

#include <string_view>

namespace tolvenar::ui::layout {

inline constexpr QRgb kPaleYellow = qRgb(255, 248, 179);
inline constexpr QRgb kFieldBorder = qRgb(160, 150, 131);
inline constexpr QRgb kMaroon = qRgb(128, 0, 0);
inline constexpr QRgb kHeading = qRgb(148, 39, 48);

using resources::arial;

inline QString qtText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// What a screen reader says of a control: its caption, then its unit.
inline void describeForAccessibility(QWidget *widget, const QString &name,
                                     const QString &description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

// The window's default font, MS Sans Serif 8 pt.
inline QFont defaultFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// A transparent label. A box of width 0 takes the text's width; a height of
// 0 the font's.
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

} // namespace tolvenar::ui::layout
