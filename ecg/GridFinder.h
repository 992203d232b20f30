// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds the millimetre grid of ECG paper on a picture of it (a scan, a phone
// photo, a rendered PDF page) so that a caliper on the picture reads in mm and
// then in ms and mV. The paper's 1 mm lines and every fifth, heavier, 5 mm
// line are what is looked for: both must be there on both axes, which is what
// tells ECG paper from text lines, tiles or other regular patterns.
//
// Geometry. Picture coordinates are pixels, x to the right, y downwards, pixel
// (0, 0) covering [0, 1) x [0, 1). The paper's time axis points along
// (cos a, sin a) where a is the rotation: positive a turns the strip clockwise
// on screen. A line is given by its offset in pixels from the picture's
// centre (width / 2, height / 2) along its normal:
//   time lines (the "vertical" ones, constant time):
//       (x - cx) cos a + (y - cy) sin a = offset
//   amplitude lines (the "horizontal" ones, constant voltage):
//      -(x - cx) sin a + (y - cy) cos a = offset
// each family with its own angle, which differ a little in perspective.
//
// Cost: one read of a quarter of the pixels (the paper's brightness), one of
// all of them, then work on sums an eighth of the picture's size; memory
// about half a byte per pixel. Pictures above GridLimits::maxPixels are
// refused unread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvenar::ecg {

// A view of 8-bit RGB pixels, row after row, `stride` bytes from one row to
// the next (at least 3 * width). The finder never writes to it.
struct RgbPicture
{
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    const std::uint8_t *pixels = nullptr;
};

enum class GridStatus
{
    Found,
    NoGrid,       // no 1 mm / 5 mm grid on both axes
    EmptyPicture, // no pixels, or a stride too small for the width
    TooSmall,     // fewer pixels than a few centimetres of paper need
    TooLarge,     // more pixels than GridLimits::maxPixels
};

enum class GridColour
{
    Red,
    Pink,
    Orange,
    Green,
    Blue,
    Grey,
    Black,
    Other,
};

struct GridLine
{
    double offset = 0;  // px from the picture's centre along the family's normal
    bool major = false; // a 5 mm line
};

// One family of parallel lines.
struct GridAxis
{
    double pixelsPerMm = 0; // along the normal, i.e. on the straightened paper
    double angleDegrees = 0;
    std::vector<GridLine> lines; // by increasing offset
};

struct GridResult
{
    GridStatus status = GridStatus::NoGrid;
    GridAxis time;              // lines of constant time: pixelsPerMm along the time axis
    GridAxis amplitude;         // lines of constant voltage: pixelsPerMm along the voltage axis
    double rotationDegrees = 0; // the paper's, the mean of the two families' angles
    GridColour colour = GridColour::Other;
    double confidence = 0; // 0 (barely) to 1 (every line sharp and where expected)
};

struct GridLimits
{
    // 40 million pixels takes an A4 page scanned at 600 dpi (35 million).
    std::int64_t maxPixels = 40'000'000;
};

// The widest rotation looked for, either way.
inline constexpr double kMaxGridRotationDegrees = 5.0;
// The finest and the coarsest grids found, in pixels per mm: 3 px/mm is paper
// scanned at 76 dpi; 40 px/mm a close-up photo of a 4 cm wide piece of paper.
inline constexpr double kMinPixelsPerMm = 3.0;
inline constexpr double kMaxPixelsPerMm = 40.0;

GridResult FindGrid(const RgbPicture &picture, const GridLimits &limits = {});

// A line's two ends where it leaves the picture, for drawing it: false when it
// misses the picture.
struct GridSegment
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
bool LineSegment(const GridAxis &axis, bool timeLine, const GridLine &line, int width, int height,
                 GridSegment &segment);

} // namespace tolvenar::ecg
