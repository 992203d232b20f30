// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracing/GridChecks.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace tolvenar::test {

// Runs the grid finder on a picture and measures its result against the geometry the picture was
// made with. The image is converted to RGB888 and passed as a view into its pixels, so the
// converted copy has to live until the finder returns; the row stride goes along because QImage
// pads its rows. CheckCalibration() then tests scale, rotation, beat intervals and line positions
// in turn, and the first check that fails returns from it.
ecg::GridResult FindGridIn(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const ecg::RgbPicture view{rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.constBits()};
    return ecg::FindGrid(view);
}

void CheckCalibration(const ecg::GridResult &grid, const QImage &picture, const EcgSheet &sheet,
                      const QTransform &mmToPixel, double dpi, double rotationDegrees,
                      const char *tag, double rotationTolerance)
{
    // Comes first because the scales used as divisors below mean something only for a grid that
    // was found.
    QCOMPARE(int(grid.status), int(ecg::GridStatus::Found));
    // Pixels per millimetre: 300 dpi gives 300 / 25.4 = 11.81, so the 1 % limit allows about 0.12
    // either way.
    const double truth = dpi / 25.4;
    const double errorX = grid.time.pixelsPerMm / truth - 1;
    const double errorY = grid.amplitude.pixelsPerMm / truth - 1;
    QVERIFY2(std::abs(errorX) < 0.01, qPrintable(QString::number(grid.time.pixelsPerMm)));
    QVERIFY2(std::abs(errorY) < 0.01, qPrintable(QString::number(grid.amplitude.pixelsPerMm)));
    QVERIFY2(std::abs(grid.rotationDegrees - rotationDegrees) < rotationTolerance,
             qPrintable(QString::number(grid.rotationDegrees)));

    // A caliper across two sample positions of the rhythm strip, read along
    // the time axis the grid gives.
    const double angle = grid.time.angleDegrees * std::numbers::pi / 180;
    const QPointF normal(std::cos(angle), std::sin(angle));
    auto caliperMs = [&](int from, int to) {
        const QPointF a = mmToPixel.map(sheet.rhythmPointMm(from));
        const QPointF b = mmToPixel.map(sheet.rhythmPointMm(to));
        const QPointF d = b - a;
        // Projecting onto the unit vector of the time axis drops the part of the distance due to
        // differing voltages. The found scale, not the true one, turns pixels into mm, so its
        // error shows up in the interval.
        const double mm = (d.x() * normal.x() + d.y() * normal.y()) / grid.time.pixelsPerMm;
        return mm / kMmPerSecond * 1000;
    };
    const double rate = sheet.waveform().rateHz;
    // The time one pixel spans at the true scale; it is the tolerance for each interval.
    const double pixelMs = 1000 / (kMmPerSecond * truth);
    const auto &beats = sheet.waveform().beats;
    double worst = 0;
    for (std::size_t k = 0; k < beats.size(); ++k) {
        const auto [onset, offset] = beats[k];
        const double qt = (offset - onset) / rate * 1000;
        const double qtError = caliperMs(onset, offset) - qt;
        QVERIFY2(std::abs(qtError) <= pixelMs,
                 qPrintable(QStringLiteral("beat %1: QT off by %2 ms").arg(k).arg(qtError)));
        worst = std::max(worst, std::abs(qtError));
        // The last beat has no successor, so it is checked for QT only.
        if (k + 1 < beats.size()) {
            const int next = beats[k + 1].first;
            const double rr = (next - onset) / rate * 1000;
            const double rrError = caliperMs(onset, next) - rr;
            QVERIFY2(std::abs(rrError) <= pixelMs,
                     qPrintable(QStringLiteral("beat %1: RR off by %2 ms").arg(k).arg(rrError)));
            worst = std::max(worst, std::abs(rrError));
        }
    }

    // The 5 mm time lines found lie on the sheet's, whose grid starts at
    // x = 10 mm: each sheet line's offset taken where it crosses the row
    // through the picture's centre.
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    const double centreRowMm = mmToPixel.inverted().map(centre).y();
    // Offset of sheet line k from the picture's centre along the time axis, the measure
    // line.offset is compared with.
    auto sheetLineOffset = [&](int k) {
        const QPointF p = mmToPixel.map(QPointF(10 + 5 * k, centreRowMm)) - centre;
        return p.x() * normal.x() + p.y() * normal.y();
    };
    const double majorPx = 5 * truth;
    double lineError = 0;
    int majors = 0;
    for (const ecg::GridLine &line : grid.time.lines) {
        if (!line.major)
            continue;
        ++majors;
        const int k = int(std::lround((line.offset - sheetLineOffset(0)) / majorPx));
        lineError = std::max(lineError, std::abs(line.offset - sheetLineOffset(k)));
    }
    // Without a minimum count, a grid with no major lines would pass the next check with an error
    // of 0.
    QVERIFY2(majors >= 10, qPrintable(QString::number(majors)));
    // poppler moves thin lines onto whole pixels.
    QVERIFY2(lineError <= 1.5, qPrintable(QStringLiteral("a 5 mm line %1 px off").arg(lineError)));
    qInfo("%s: px/mm error x %+.3f %%, y %+.3f %%, rotation %+.3f deg (true %+.2f), "
          "worst caliper %.2f ms (1 px = %.2f ms), 5 mm lines within %.2f px, confidence %.2f",
          tag, errorX * 100, errorY * 100, grid.rotationDegrees, rotationDegrees, worst, pixelMs,
          lineError, grid.confidence);
}

} // namespace tolvenar::test
