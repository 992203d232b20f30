// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of the catalogue must come out of the compiled-in resources
// (a static library's resources are easy to lose at link time) at its size,
// with something drawn, and with the background its place needs: the window
// pictures sit on gradients and the button face, so their corners are
// transparent; the report's two pictures stand in for opaque JPEGs.

#include "resources/Pictures.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QPixmapCache>
#include <QSvgRenderer>

using tolvenar::resources::Picture;

Q_DECLARE_METATYPE(Picture)

namespace {

// Share of pixels that are not fully transparent.
double coverage(const QImage &img)
{
    qint64 drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            drawn += qAlpha(img.pixel(x, y)) != 0;
    return double(drawn) / (qint64(img.width()) * img.height());
}

bool fullyOpaque(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void rendersFromResources_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opaque");
        // Sizes are those of the window and report layouts.
        QTest::newRow("icon-reset") << Picture::IconReset << QSize(22, 22) << false;
        QTest::newRow("icon-copy") << Picture::IconCopy << QSize(22, 22) << false;
        QTest::newRow("icon-save") << Picture::IconSave << QSize(22, 22) << false;
        QTest::newRow("icon-print") << Picture::IconPrint << QSize(22, 22) << false;
        QTest::newRow("icon-previous") << Picture::IconPrevious << QSize(22, 22) << false;
        QTest::newRow("icon-next") << Picture::IconNext << QSize(22, 22) << false;
        QTest::newRow("icon-formulas") << Picture::IconFormulas << QSize(22, 22) << false;
        QTest::newRow("icon-help") << Picture::IconHelp << QSize(22, 22) << false;
        QTest::newRow("icon-about") << Picture::IconAbout << QSize(22, 22) << false;
        QTest::newRow("icon-quit") << Picture::IconQuit << QSize(22, 22) << false;
        QTest::newRow("person-alert") << Picture::PersonAlert << QSize(19, 19) << false;
        QTest::newRow("app-icon") << Picture::AppIcon << QSize(32, 32) << false;
        QTest::newRow("banner-main") << Picture::BannerMain << QSize(465, 89) << false;
        QTest::newRow("banner-report") << Picture::BannerReport << QSize(465, 89) << true;
        QTest::newRow("banner-small") << Picture::BannerSmall << QSize(306, 54) << false;
        QTest::newRow("report-strip") << Picture::ReportStrip << QSize(50, 1100) << true;
        QTest::newRow("male") << Picture::MaleSymbol << QSize(16, 16) << false;
        QTest::newRow("female") << Picture::FemaleSymbol << QSize(16, 16) << false;
        QTest::newRow("arrow-left") << Picture::ArrowLeft << QSize(22, 22) << false;
        QTest::newRow("arrow-right") << Picture::ArrowRight << QSize(22, 22) << false;
    }

    void rendersFromResources()
    {
        QFETCH(Picture, picture);
        QFETCH(QSize, size);
        QFETCH(bool, opaque);

        const QString path = tolvenar::resources::picturePath(picture);
        QVERIFY2(QFile::exists(path), qPrintable(path + " is not in the resources"));
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        // The drawing's own size matches the layout, so nothing is stretched.
        QCOMPARE(renderer.defaultSize(), size);

        for (const qreal scale : {1.0, 2.0}) {
            const QImage img = tolvenar::resources::image(picture, scale);
            QCOMPARE(img.size(), size * scale);
            QVERIFY2(coverage(img) > 0.05, "the picture is (almost) empty");
            if (opaque) {
                QVERIFY2(fullyOpaque(img), "a report picture must be opaque");
            } else {
                for (const QPoint corner :
                     {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                      QPoint(img.width() - 1, img.height() - 1)})
                    QCOMPARE(qAlpha(img.pixel(corner)), 0);
            }
        }
        const QPixmap pm = tolvenar::resources::pixmap(picture, 2.0);
        QCOMPARE(pm.deviceIndependentSize().toSize(), size);
    }

    // The pictures ship rendered to PNG at the screen and report scales; they
    // must be exactly what the SVG source gives (not missing, not stale, not
    // another scale's), and any other scale is still rendered from the source.
    void shippedPngsAreTheSourceRendered()
    {
        using namespace tolvenar::resources;
        for (int i = 0; i < kPictureCount; ++i) {
            const auto picture = static_cast<Picture>(i);
            for (const int scale : kRenderedScales) {
                const QString path = renderedPath(picture, scale);
                QVERIFY2(QFile::exists(path), qPrintable(path + " is not in the resources"));
                const QImage shipped = renderedImage(picture, scale);
                QVERIFY2(!shipped.isNull(), qPrintable(path + " does not decode"));
                QCOMPARE(shipped.format(), QImage::Format_ARGB32_Premultiplied);
                QVERIFY2(shipped == renderSource(picture, scale), qPrintable(path));
                // Our decoder reads what Qt's own reader reads.
                QVERIFY(shipped == QImage(path).convertToFormat(shipped.format()));
            }
        }
        const QImage odd = image(Picture::BannerMain, 1.5);
        QCOMPARE(odd.size(), QSize(698, 134));
        QVERIFY(odd == renderSource(Picture::BannerMain, 1.5));
    }

    // Asked again, a pixmap comes from the cache, still at its pixel density.
    void pixmapsAreCachedPerDensity()
    {
        using namespace tolvenar::resources;
        const QPixmap first = pixmap(Picture::BannerSmall, 2.0);
        const QPixmap again = pixmap(Picture::BannerSmall, 2.0);
        QCOMPARE(again.cacheKey(), first.cacheKey());
        const QPixmap single = pixmap(Picture::BannerSmall, 1.0);
        QVERIFY(single.cacheKey() != first.cacheKey());
        QCOMPARE(single.devicePixelRatio(), 1.0);
        QCOMPARE(single.size(), QSize(306, 54));
        QCOMPARE(again.devicePixelRatio(), 2.0);
        QCOMPARE(again.size(), QSize(612, 108));
    }

    // Pictures decoded ahead on another thread are the same pixels, each the
    // picture asked for, and only at the scale decoded: another scale is still
    // rendered for its density.
    void decodedAheadAreTheSamePictures()
    {
        using namespace tolvenar::resources;
        QPixmapCache::clear();
        const Picture order[] = {Picture::IconQuit, Picture::ArrowLeft, Picture::MaleSymbol,
                                 Picture::BannerSmall};
        startDecoding({order[0], order[1], order[2], order[3]});
        const QPixmap doubled = pixmap(Picture::ArrowLeft, 2.0);
        QCOMPARE(doubled.size(), QSize(44, 44));
        QVERIFY(doubled.toImage() == image(Picture::ArrowLeft, 2.0));
        for (const Picture picture : order) {
            const QPixmap pm = pixmap(picture, 1.0);
            QCOMPARE(pm.devicePixelRatio(), 1.0);
            QVERIFY(pm.toImage() == image(picture, 1.0));
        }
    }

    // The strip is near white at both ends and mid grey in the middle; the
    // formula window's symbols and arrows are black.
    void coloursOfTheirDescription()
    {
        const QImage strip = tolvenar::resources::image(Picture::ReportStrip);
        for (const int y : {0, strip.height() - 1})
            QVERIFY2(qGray(strip.pixel(25, y)) >= 235, "strip ends should be near white");
        const int middle = qGray(strip.pixel(25, strip.height() / 2));
        QVERIFY2(middle > 100 && middle < 170, "strip middle should be mid grey");

        for (const Picture p : {Picture::MaleSymbol, Picture::FemaleSymbol, Picture::ArrowLeft,
                                Picture::ArrowRight}) {
            const QImage img = tolvenar::resources::image(p);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb px = img.pixel(x, y);
                    if (qAlpha(px) == 255)
                        QCOMPARE(qRgb(qRed(px), qGreen(px), qBlue(px)), qRgb(0, 0, 0));
                }
        }
    }

    // The two page arrows of the main window point the right way: the left
    // one has its mass on the right (its flat side), and the reverse.
    void arrowsPointTheirWay_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<bool>("pointsLeft");
        QTest::newRow("icon-previous") << Picture::IconPrevious << true;
        QTest::newRow("icon-next") << Picture::IconNext << false;
        QTest::newRow("arrow-left") << Picture::ArrowLeft << true;
        QTest::newRow("arrow-right") << Picture::ArrowRight << false;
    }

    void arrowsPointTheirWay()
    {
        QFETCH(Picture, picture);
        QFETCH(bool, pointsLeft);
        const QImage img = tolvenar::resources::image(picture);
        qint64 left = 0;
        qint64 right = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                (x < img.width() / 2 ? left : right) += qAlpha(img.pixel(x, y));
        QCOMPARE(right > left, pointsLeft);
    }
};

TOLVENAR_GUI_TEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
