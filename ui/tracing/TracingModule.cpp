// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring library's entry points (TracingView.h).

#include "GridWords.h"
#include "PictureFile.h"
#include "PictureLoader.h"
#include "TracingView.h"
#include "TracingWindow.h"

#include <type_traits>

namespace tolvenar::ui::tracing {

namespace {

// Exports two functions in a constant table: one makes the tracing window with an opener for
// pictures and recordings, the other loads a picture page and looks for its grid.
TracingView *createView(const TracingHost &host, QWidget *parent)
{
    return new TracingWindow(host, openTracingOrPicture, parent);
}

GridReading readGrid(const QString &path, int page)
{
    const LoadedPicture picture = LoadPicture(path, page);
    if (picture.problem != PictureProblem::None)
        return {PictureProblemText(picture), {}, {}};
    const QImage &image = picture.image;
    // Borrows the image's pixels without copying, so `picture` must outlive the search.
    // bytesPerLine goes along because QImage may pad a row beyond its width.
    const ecg::RgbPicture view{image.width(), image.height(), image.bytesPerLine(),
                               image.constBits()};
    GridReading reading{{}, ecg::FindGrid(view), {}};
    if (reading.grid.status != ecg::GridStatus::Found)
        reading.problem = GridProblemText(reading.grid.status);
    else
        reading.colourWord = GridColourWord(reading.grid.colour);
    return reading;
}

} // namespace

} // namespace tolvenar::ui::tracing

extern "C" __attribute__((visibility("default"))) const tolvenar::ui::tracing::TracingModule *
tolvenar_tracing_module()
{
    using namespace tolvenar::ui::tracing;
    // Static, so the returned address stays valid. The assertion ties the symbol to the type the
    // loader casts it to.
    static constexpr TracingModule module{&createView, &readGrid};
    static_assert(std::is_same_v<decltype(&tolvenar_tracing_module), TracingModuleFn>);
    return &module;
}
