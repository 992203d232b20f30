// SPDX-License-Identifier: GPL-3.0-or-later
// The grid finder on arbitrary pixels. Input: two bytes of width (1 to 512),
// one of row padding (0 to 7 bytes), then the pixels, as many whole rows as
// there are. Whatever the pixels, the finder answers with a code, and a grid
// it reports is one the window can draw: finite scales in the range it looks
// in, a turn within the one it looks for, lines in order, segments inside
// the picture.

#include "ecg/GridFinder.h"
#include "FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using tolvenar::fuzz::Check;
namespace ecg = tolvenar::ecg;

void CheckAxis(const ecg::GridAxis &axis, bool timeLines, int width, int height)
{
    Check(std::isfinite(axis.pixelsPerMm) && axis.pixelsPerMm >= 0.99 * ecg::kMinPixelsPerMm &&
              axis.pixelsPerMm <= ecg::kMaxPixelsPerMm,
          "the scale lies in the range looked in");
    Check(std::abs(axis.angleDegrees) <= ecg::kMaxGridRotationDegrees + 1e-9,
          "the turn lies in the range looked in");
    Check(!axis.lines.empty(), "a grid found has lines");
    for (std::size_t k = 0; k < axis.lines.size(); ++k) {
        const ecg::GridLine &line = axis.lines[k];
        Check(std::isfinite(line.offset), "a line's offset is a number");
        Check(k == 0 || line.offset > axis.lines[k - 1].offset, "lines come in order");
        ecg::GridSegment s;
        if (ecg::LineSegment(axis, timeLines, line, width, height, s)) {
            for (double x : {s.x1, s.x2})
                Check(x >= -1e-6 && x <= width + 1e-6, "a segment stays inside the picture");
            for (double y : {s.y1, s.y2})
                Check(y >= -1e-6 && y <= height + 1e-6, "a segment stays inside the picture");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int width = 1 + ((data[0] | data[1] << 8) % 512);
    const std::ptrdiff_t stride = 3 * width + data[2] % 8;
    const std::size_t rows = (size - 3) / std::size_t(stride);
    if (rows == 0)
        return 0;
    // A copy of exactly the rows given, so that a read past them is caught.
    std::vector<std::uint8_t> pixels(data + 3, data + 3 + rows * std::size_t(stride));
    const ecg::RgbPicture picture{width, int(rows), stride, pixels.data()};
    const ecg::GridResult grid = ecg::FindGrid(picture);
    switch (grid.status) {
    case ecg::GridStatus::Found:
        CheckAxis(grid.time, true, width, int(rows));
        CheckAxis(grid.amplitude, false, width, int(rows));
        Check(grid.confidence >= 0 && grid.confidence <= 1, "the confidence lies in [0, 1]");
        Check(std::abs(grid.rotationDegrees) <= ecg::kMaxGridRotationDegrees + 1e-9,
              "the paper's turn lies in the range looked in");
        break;
    case ecg::GridStatus::NoGrid:
    case ecg::GridStatus::TooSmall:
        Check(grid.time.lines.empty() && grid.amplitude.lines.empty(), "no lines without a grid");
        break;
    case ecg::GridStatus::EmptyPicture:
    case ecg::GridStatus::TooLarge:
        tolvenar::fuzz::Broken("a picture of whole rows within the limit is neither empty nor "
                               "too large");
    }
    return 0;
}
