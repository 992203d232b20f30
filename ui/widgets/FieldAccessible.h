// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariant>

namespace tolvenar::ui {

class FlatEdit;

// What a screen reader is given of the program's fields. A result or derived
// field is a read-only text whose value is the number it shows; a spin edit
// (and its text, which has the keyboard) is a spin box with its value, range
// and step, which assistive technologies may also set. Installed once, by the
// first field made.
void installFieldAccessibility();

// The number `field` shows (a ratio's decimal comma read as a point), or no
// value when it shows none.
QVariant fieldValue(const FlatEdit &field);

} // namespace tolvenar::ui
