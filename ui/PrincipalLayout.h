// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the files that lay out the main window.

#include "WindowLook.h"
#include "resources/Fonts.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

#include <string_view>

namespace tolvenar::ui::layout {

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

} // namespace tolvenar::ui::layout
