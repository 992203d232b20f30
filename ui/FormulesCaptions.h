// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace tolvenar::ui {

// The fixed texts of the formula reference window, one entry per label, in
// the order they are created (and so drawn). Texts are UTF-8 and exact to the
// character: doubled and trailing blanks, decimal comma or point as written.
struct FormuleCaption
{
    enum class Color
    {
        Heading,
        Black,
        Maroon,
        DarkGreen,
        WindowText
    };
    enum class Kind
    {
        Plain,
        Markup
    };
    // Which caption of a sex-variant row this is; None for every other label.
    enum class Variant
    {
        None,
        Male,
        Female
    };

    int page; // 0, 1 or 2
    const char *objectName;
    int x;
    int y;
    int width;
    int height;
    Color color;
    Kind kind;
    Variant variant;
    const char *text;
};

std::span<const FormuleCaption> formuleCaptions();

} // namespace tolvenar::ui
