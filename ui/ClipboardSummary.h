// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace tolvenar::ui {

// Text of a main-window field by component name ("EDITFREQUENCE", "EditADAMS2").
using FieldLookup = std::function<QString(const QString &componentName)>;

enum class SummaryKind
{
    Corrected,
    Predicted
};

// The kind the result page `pageIndex` copies: pages 0 and 1 the corrected
// QT, page 2 the predicted QT.
SummaryKind summaryKindOfPage(int pageIndex);

// The plain-text summary of the inputs and of the results of one kind, built
// from the field texts as they stand: lines joined by CR LF, none after the
// last (36 lines corrected, 18 predicted).
QString clipboardSummary(SummaryKind kind, const FieldLookup &fieldText);

} // namespace tolvenar::ui
