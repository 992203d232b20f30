// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// ECG paper drawn by plain arithmetic, without Qt: each pixel covered by the
// 1 mm and 5 mm lines of a grid turned about the picture's centre, so that
// the layer's own tests and the fuzz seeds need no painter.

#include <cmath>
#include <cstdint>
#include <vector>

namespace tolvenar::test {

struct SyntheticGrid
{
    int width = 600;
    int height = 400;
    double pixelsPerMmX = 8; // across the time lines
    double pixelsPerMmY = 8;
    double rotationDegrees = 0;
    bool minorLines = true;
    bool majorLines = true;
    double minorWidth = 1.0; // px
    double majorWidth = 2.0;
};

inline std::vector<std::uint8_t> Draw(const SyntheticGrid &g)
{
    std::vector<std::uint8_t> rgb(std::size_t(g.width) * g.height * 3);
    const double a = g.rotationDegrees * 3.14159265358979323846 / 180;
    const double c = std::cos(a), s = std::sin(a);
    // How much of a pixel a line of width w at distance d (px) covers.
    auto cover = [](double d, double w) { return std::fmin(1.0, std::fmax(0.0, w / 2 + 0.5 - d)); };
    auto family = [&](double offset, double pxPerMm) {
        const double mm = offset / pxPerMm;
        const double nearest = std::round(mm);
        const double d = std::abs(mm - nearest) * pxPerMm;
        const bool major = std::fmod(std::abs(nearest), 5.0) == 0;
        if (major && g.majorLines)
            return 0.75 * cover(d, g.majorWidth);
        return g.minorLines ? 0.4 * cover(d, g.minorWidth) : 0.0;
    };
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const double dx = x + 0.5 - g.width / 2.0;
            const double dy = y + 0.5 - g.height / 2.0;
            const double u = dx * c + dy * s;
            const double v = -dx * s + dy * c;
            const double ink = std::fmax(family(u, g.pixelsPerMmX), family(v, g.pixelsPerMmY));
            // Red ink on white paper: green and blue absorbed.
            std::uint8_t *p = &rgb[(std::size_t(y) * g.width + x) * 3];
            p[0] = std::uint8_t(std::lround(255 - 40 * ink));
            p[1] = p[2] = std::uint8_t(std::lround(255 - 230 * ink));
        }
    }
    return rgb;
}

} // namespace tolvenar::test
