// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Mesure sur le tracé" as the main window and `tolvenar --grille` see it. The
// window, the picture loader and the ECG readers live in a library of their
// own (libtolvenar-tracing.so) that is loaded on first use (TracingHook), so
// that poppler, DCMTK, libxml2 and EDFlib cost nothing at start-up; this
// header is the whole contract between the two.

#include "ecg/GridFinder.h"

#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace tolvenar::ui::tracing {

struct Transfer;

// The local file a drag carries, or empty: the first one when it carries several.
QString droppedFile(const QMimeData *data);

// What the window asks of the main window.
struct TracingHost
{
    // Puts the values into the calculator's inputs, which recalculate once.
    std::function<void(const Transfer &)> report;
    // Opens a help page by its file name ("trace.html").
    std::function<void(const QString &page)> showHelp;
};

class TracingView
{
public:
    virtual ~TracingView() = default;
    // The top-level window; deleting it deletes the view.
    virtual QWidget *widget() = 0;
    // Opens `path` (a picture or a recording); false, with the reason shown
    // in the window, when it cannot be opened.
    virtual bool openFile(const QString &path) = 0;
    // The file dialog, then the file chosen.
    virtual void chooseFile() = 0;
};

// The grid found on page `page` (from 1) of a picture or PDF, or the French
// reason there is none (without the file's name).
struct GridReading
{
    QString problem;
    ecg::GridResult grid;
    QString colourWord; // "rouge", "rose", "vert"...
};

struct TracingModule
{
    // A new window, opening files as picture or recording by what they hold.
    TracingView *(*createView)(const TracingHost &host, QWidget *parent);
    GridReading (*readGrid)(const QString &path, int page);
};

// The library's one entry point, looked up by name.
using TracingModuleFn = const TracingModule *(*)();
inline constexpr char kTracingModuleSymbol[] = "tolvenar_tracing_module";

// The library's entry points, loaded the first time. A library that cannot
// be loaded throws std::runtime_error with the French reason.
const TracingModule &tracingModule();

} // namespace tolvenar::ui::tracing
