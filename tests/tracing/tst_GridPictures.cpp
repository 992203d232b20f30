// SPDX-License-Identifier: GPL-3.0-or-later
// The grid finder on pictures of a real ECG printed by our own renderer: the
// calibration it finds against the renderer's resolution, and a caliper laid
// on the machine's QRS onsets and T offsets read through that calibration
// against the recording's own sample positions.

#include "ecg/GridFinder.h"
#include "support/GuiTest.h"
#include "tracing/GridChecks.h"
#include "tracing/PaperRenderer.h"

#include <QFont>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <optional>
#include <random>

using namespace tolvenar;
using test::Shot;

class tst_GridPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void calibration_data();
    void calibration();
    void noGrid_data();
    void noGrid();

private:
    // Filled once by initTestCase(), which Qt Test runs first. If it fails, Qt Test skips the
    // other functions, so they can dereference this without a check.
    std::optional<test::Waveform> m_waveform;
};

void tst_GridPictures::initTestCase()
{
    QString problem;
    m_waveform = test::LoadDicomWaveform(problem);
    QVERIFY2(m_waveform, qPrintable(problem));
    // Pins the recording the cases are built on: one sample per millisecond and ten beats.
    QCOMPARE(m_waveform->rateHz, 1000.0);
    QCOMPARE(m_waveform->beats.size(), std::size_t(10));
}

void tst_GridPictures::calibration_data()
{
    // The names and types here must match the QFETCH calls in calibration(), and the order must
    // match the values streamed in row().
    QTest::addColumn<QString>("look");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("light");
    QTest::addColumn<int>("jpeg");
    QTest::addColumn<double>("noise");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<int>("colour");
    QTest::addColumn<double>("keystone");
    QTest::addColumn<double>("desk");
    // A null rectangle counts as empty, which Photograph() takes as the whole sheet.
    const QRectF all;
    // The lower half of the sheet, rhythm strip included: 600 dpi A4 is 35 Mpx.
    const QRectF lower(0, 100, 297, 110);
    using C = ecg::GridColour;
    // A row without a colour is stored as -1, which tells calibration() to leave the colour
    // unchecked. The photo rows do so, as uneven light also tints the paper.
    auto row = [](const char *name, const char *look, double dpi, double rotation, double light,
                  int jpeg, double noise, QRectF crop, std::optional<C> colour, double keystone = 0,
                  double desk = 0) {
        QTest::newRow(name) << QString::fromLatin1(look) << dpi << rotation << light << jpeg
                            << noise << crop << (colour ? int(*colour) : -1) << keystone << desk;
    };
    row("pink, 100 dpi", "pink", 100, 0, 0, -1, 0, all, C::Pink);
    row("red, 150 dpi, JPEG 85", "red", 150, 0, 0, 85, 0, all, C::Red);
    row("green, 100 dpi, +2.5 deg, JPEG 75", "green", 100, 2.5, 0, 75, 0, all, C::Green);
    row("pink, 300 dpi, +3 deg, JPEG 80", "pink", 300, 3, 0, 80, 0, all, C::Pink);
    row("green, 300 dpi, -3 deg, uneven light", "green", 300, -3, 0.4, -1, 0, all, C::Green);
    row("orange, 300 dpi, +1.2 deg", "orange", 300, 1.2, 0, -1, 0, all, C::Orange);
    row("grey, 300 dpi, -0.7 deg, JPEG 70", "grey", 300, -0.7, 0, 70, 0, all, C::Grey);
    row("black, 300 dpi, +2 deg", "black", 300, 2, 0, -1, 0, all, C::Black);
    row("red, 600 dpi, -1.5 deg", "red", 600, -1.5, 0, -1, 0, lower, C::Red);
    // What a phone gives: turned, lit from one side, noisy, compressed hard.
    row("photo: pink, 150 dpi, -2.2 deg, light, noise, JPEG 60", "pink", 150, -2.2, 0.45, 60, 4,
        all, std::nullopt);
    row("photo: red, 300 dpi, +2.8 deg, light, noise, JPEG 50", "red", 300, 2.8, 0.5, 50, 6, all,
        std::nullopt);
    // Held a little askew: the scale changes by 0.6 % from the middle to an edge.
    row("photo in perspective: green, 200 dpi, +1 deg, light, JPEG 70", "green", 200, 1, 0.3, 70, 2,
        all, std::nullopt, 0.006);
    // Lying on a dark desk that fills half of the picture.
    row("photo on a desk: grey, 150 dpi, -1.8 deg, light, JPEG 70", "grey", 150, -1.8, 0.3, 70, 2,
        all, std::nullopt, 0, 0.2);
}

// Photographs the sheet with known settings, runs the finder on the picture alone and checks its
// answer against the transform that made the picture.
void tst_GridPictures::calibration()
{
    QFETCH(QString, look);
    QFETCH(double, dpi);
    QFETCH(double, rotation);
    QFETCH(double, light);
    QFETCH(int, jpeg);
    QFETCH(double, noise);
    QFETCH(QRectF, crop);
    QFETCH(int, colour);
    QFETCH(double, keystone);
    QFETCH(double, desk);

    const test::EcgSheet sheet(*m_waveform, test::PaperLookNamed(look));
    // Filled by position, so the values must keep the order of Shot's members. Several are
    // doubles, and a swap would compile.
    const Shot shot{dpi, rotation, light, jpeg, noise, crop, keystone, desk};
    QTransform mmToPixel;
    const QImage picture = test::Photograph(sheet, shot, mmToPixel);
    const ecg::GridResult grid = test::FindGridIn(picture);
    // With keystone the scale varies over the picture, so that case passes 0.3 where the flat ones
    // pass 0.1.
    test::CheckCalibration(grid, picture, sheet, mmToPixel, dpi, rotation, QTest::currentDataTag(),
                           keystone > 0 ? 0.3 : 0.1);
    // A failed check inside a helper returns only from the helper, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;
    if (colour >= 0)
        QCOMPARE(int(grid.colour), colour);
}

// The kind picks a branch in noGrid(). "blobs" has no test of its own there: whatever is not one
// of the other three lands in the last branch.
void tst_GridPictures::noGrid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the trace printed on plain paper") << "plain";
    QTest::newRow("a page of text") << "text";
    QTest::newRow("squared paper without heavier lines") << "squares";
    QTest::newRow("a photo-like picture: soft blobs and noise") << "blobs";
}

void tst_GridPictures::noGrid()
{
    QFETCH(QString, kind);
    QImage picture(1240, 1754, QImage::Format_RGB888); // A4 at 150 dpi
    picture.fill(Qt::white);
    if (kind == QLatin1String("plain")) {
        // With the grid off the look's colours aren't used: only the trace, the pulses and the
        // text remain, on white.
        const test::EcgSheet sheet(*m_waveform, test::PaperLookNamed("red"), false);
        QTransform mmToPixel;
        // Replaces the portrait picture with a landscape one of 1754 x 1240 pixels, turned by 1
        // degree. The transform is a required output that this test doesn't read.
        picture = test::Photograph(sheet, Shot{150, 1.0, 0, 85, 0, {}}, mmToPixel);
    } else {
        // Lives only in this branch, so painting is finished before the finder reads the picture.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        if (kind == QLatin1String("text")) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(22);
            painter.setFont(font);
            // The last baseline is at 120 + 59 * 26 = 1654, still on the page of 1754 rows.
            for (int line = 0; line < 60; ++line) {
                painter.drawText(QPointF(120, 120 + line * 26),
                                 QStringLiteral("Ligne %1 : le compte rendu de l'examen, "
                                                "fr\u00e9quence 61/min, QT 368 ms.")
                                     .arg(line + 1));
            }
        } else if (kind == QLatin1String("squares")) {
            // A 5.9 px grid of equal lines: regular, but no 5 mm lines.
            painter.setPen(QPen(QColor(240, 150, 150), 0.8));
            // 5.9 pixels are about 1 mm at 150 dpi, so the spacing is that of real ECG paper and
            // only the heavier lines are missing.
            for (double x = 0; x < picture.width(); x += 5.9)
                painter.drawLine(QPointF(x, 0), QPointF(x, picture.height()));
            for (double y = 0; y < picture.height(); y += 5.9)
                painter.drawLine(QPointF(0, y), QPointF(picture.width(), y));
        } else {
            // The fixed seed paints the same blobs on each run.
            std::mt19937 random(7);
            std::uniform_real_distribution<double> unit(0, 1);
            for (int i = 0; i < 80; ++i) {
                const QPointF c(unit(random) * picture.width(), unit(random) * picture.height());
                QRadialGradient gradient(c, 40 + 200 * unit(random));
                gradient.setColorAt(0, QColor::fromHsvF(unit(random), 0.6, 0.8));
                // Fades to transparent, and past its radius the gradient keeps that last colour.
                // Each fill therefore covers the whole picture yet leaves the earlier blobs
                // visible around its own.
                gradient.setColorAt(1, QColor(0, 0, 0, 0));
                painter.fillRect(picture.rect(), gradient);
            }
        }
    }
    const ecg::GridResult grid = test::FindGridIn(picture);
    QCOMPARE(int(grid.status), int(ecg::GridStatus::NoGrid));
}

TOLVENAR_GUI_TEST_MAIN(tst_GridPictures)
#include "tst_GridPictures.moc"
