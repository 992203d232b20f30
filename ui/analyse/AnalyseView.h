// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The analysis window as the main window sees it. The window itself, with
// its charts, lives in a library of its own that is loaded on first use
// (AnalyseHook), so the charts cost nothing until they are asked for; this
// header is the whole contract between the two.

#include <QString>

#include <functional>

class QWidget;

namespace tolvenar::ui {

// What the window reads from the main window.
struct AnalyseHost
{
    // Text of the input control or field of that component name (TForm1::fieldText).
    std::function<QString(const QString &componentName)> fieldText;
    // The one decimals are shown with (the regional one, as for the ratios).
    char decimalSeparator = ',';
};

class AnalyseView
{
public:
    virtual ~AnalyseView() = default;
    // The top-level window; deleting it deletes the view.
    virtual QWidget *window() = 0;
    // The inputs or results changed: read them again and redraw.
    virtual void refresh() = 0;
    // Marks the formula of a corrected or predicted field ("EDITBAZETT", "EditBAZETT2").
    virtual void selectFormula(const QString &componentName) = 0;
    virtual QString selectedFormula() const = 0;
};

// The library's one entry point, looked up by name.
using CreateAnalyseViewFn = AnalyseView *(*)(const AnalyseHost *host, QWidget *parent);
inline constexpr char kCreateAnalyseViewSymbol[] = "tolvenar_create_analyse_view";

} // namespace tolvenar::ui
