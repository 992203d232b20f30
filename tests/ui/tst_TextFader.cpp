// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/TextFader.h"

using tolvenar::ui::composeFadeFrame;
using tolvenar::ui::fadeMixChannel;
using tolvenar::ui::fadeMixImages;
using tolvenar::ui::FadeSequence;
using tolvenar::ui::fadeTextTop;
using tolvenar::ui::TextFader;

namespace {

QFont faderFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    return f;
}

// As large as the fader in the widget test. The fill is required because a new QImage holds
// uninitialised pixels, and inkRows() takes anything but white as ink.
QImage whiteBackground()
{
    QImage bg(349, 25, QImage::Format_RGB32);
    bg.fill(Qt::white);
    return bg;
}

// Rows of `frame` holding any non-white pixel.
QList<int> inkRows(const QImage &frame)
{
    QList<int> rows;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixelColor(x, y) != QColor(Qt::white)) {
                // One ink pixel is enough, so a row is listed once. The list is ascending, which
                // lets callers use first() and last() as the top and bottom of the text.
                rows << y;
                break;
            }
    return rows;
}

// Only the hold time of a full line is set. The other values stay at their defaults, which the
// tests below expect to be a step of 4 %, 30 between steps and no repeat limit.
FadeSequence::Settings aboutSettings()
{
    FadeSequence::Settings s;
    s.lineDelay = 1250;
    return s;
}

QStringList nineLines()
{
    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("ligne %1").arg(i);
    return lines;
}

} // namespace

class TestTextFader : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void mixChannel_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("expected");
        // Each term is truncated before the sum, so equal inputs can lose one.
        QTest::newRow("half of white and white") << 255 << 255 << 50 << 254;
        QTest::newRow("half of white and black") << 255 << 0 << 50 << 127;
        // Black at 4 % adds 0, and white at 96 % is 244.8, cut to 244.
        QTest::newRow("first step over white") << 0 << 255 << 4 << 244;
        // At 100 and 0 one term vanishes and the other divides exactly, so a finished fade shows
        // the unaltered image.
        QTest::newRow("full level is current") << 17 << 200 << 100 << 17;
        QTest::newRow("zero level is previous") << 17 << 200 << 0 << 200;
        // 127.68 and 3.96 are cut to 127 and 3, giving 130. Truncating only after the sum would
        // give 131.
        QTest::newRow("96 % of 133 and 4 % of 99") << 133 << 99 << 96 << 127 + 3;
    }
    void mixChannel()
    {
        QFETCH(int, current);
        QFETCH(int, previous);
        QFETCH(int, level);
        QFETCH(int, expected);
        QCOMPARE(fadeMixChannel(current, previous, level), expected);
    }

    void mixImagesPerChannel()
    {
        QImage cur(2, 1, QImage::Format_RGB32);
        // The two inputs differ in format on purpose: the mix has to work on colours whatever the
        // layout of each image, and its result is RGB888 in either case.
        QImage prev(2, 1, QImage::Format_ARGB32);
        cur.setPixelColor(0, 0, QColor(255, 0, 100));
        cur.setPixelColor(1, 0, QColor(10, 20, 30));
        prev.setPixelColor(0, 0, QColor(0, 255, 100));
        prev.setPixelColor(1, 0, QColor(10, 20, 30));
        const QImage out = fadeMixImages(cur, prev, 50);
        QCOMPARE(out.format(), QImage::Format_RGB888);
        QCOMPARE(out.pixelColor(0, 0), QColor(127, 127, 100));
        // The halves 5, 10 and 15 are whole numbers, so mixing equal pixels loses nothing here.
        QCOMPARE(out.pixelColor(1, 0), QColor(10, 20, 30));
    }

    void textTop_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("expected");
        // Half of the free height: (25 - 15) / 2 = 5.
        QTest::newRow("one line of 15") << 15 << 5;
        QTest::newRow("even gap rounds down") << 16 << 4;
        QTest::newRow("exact fit") << 25 << 0;
        // Taller than the line: cut equally, rounding toward zero like the division.
        QTest::newRow("two lines of 15") << 30 << -2;
        // (25 - 32) / 2 is -3.5 and integer division gives -3. Rounding down, as a right shift
        // would, gives -4.
        QTest::newRow("odd overflow") << 32 << -3;
    }
    void textTop()
    {
        QFETCH(int, block);
        QFETCH(int, expected);
        QCOMPARE(fadeTextTop(25, block), expected);
    }

    void sequenceFadesEachLineIn25Steps()
    {
        FadeSequence seq(nineLines(), aboutSettings());
        // Index -1 means that no line has been shown yet. The level starts at 100, as after a
        // finished fade, so the first tick moves to a new line just as later changes do.
        QCOMPARE(seq.index(), -1);
        QCOMPARE(seq.level(), 100);

        // The first tick switches to the first line, faded in from nothing.
        QCOMPARE(seq.tick(), 30);
        QCOMPARE(seq.index(), 0);
        QCOMPARE(seq.level(), 4);
        QCOMPARE(seq.current(), QStringLiteral("ligne 1"));
        QCOMPARE(seq.previous(), QString());
        // Steps 2 to 24 are 23 ticks of 4 %, which take the level from 4 to 96. The value tick()
        // returns is the delay before the next one.
        for (int step = 2; step < 25; ++step)
            QCOMPARE(seq.tick(), 30);
        QCOMPARE(seq.level(), 96);
        // The 25th step reaches full level and holds.
        QCOMPARE(seq.tick(), 1250);
        QCOMPARE(seq.level(), 100);
        QCOMPARE(seq.index(), 0);

        // Changing line and taking its first step happen in the same tick, so the level is never
        // seen at 0. The line that was current becomes the one faded out.
        QCOMPARE(seq.tick(), 30);
        QCOMPARE(seq.index(), 1);
        QCOMPARE(seq.previous(), QStringLiteral("ligne 1"));
        QCOMPARE(seq.current(), QStringLiteral("ligne 2"));
        QCOMPARE(seq.level(), 4);
    }

    void sequenceCyclesForeverWithoutRepeatCount()
    {
        FadeSequence seq(nineLines(), aboutSettings());
        QList<int> shown;
        // At 25 ticks a line, these 500 ticks show 20 lines. Level 4 occurs once per line, at its
        // first step, so each line is recorded once.
        for (int i = 0; i < 25 * 20; ++i) {
            QVERIFY(seq.tick() > 0);
            if (seq.level() == 4)
                shown << seq.index();
        }
        QCOMPARE(shown.size(), 20);
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown[i], i % 9);
        QCOMPARE(seq.previous(), QStringLiteral("ligne 1"));
        QCOMPARE(seq.current(), QStringLiteral("ligne 2"));
        // 20 lines are two full passes of nine and two lines of a third, which is why "ligne 2" is
        // current.
        QCOMPARE(seq.passes(), 2);
    }

    void sequenceStopsAfterRepeatCount()
    {
        FadeSequence::Settings s = aboutSettings();
        s.repeatCount = 1;
        FadeSequence seq({QStringLiteral("a"), QStringLiteral("b")}, s);
        // Two lines of 25 steps make one pass. The 50th tick still returns a positive delay, so
        // the last line gets its hold; the stop comes with the tick after it.
        for (int i = 0; i < 50; ++i)
            QVERIFY(seq.tick() > 0);
        QCOMPARE(seq.current(), QStringLiteral("b"));
        QCOMPARE(seq.tick(), FadeSequence::kStopped);
        QCOMPARE(seq.current(), QStringLiteral("b"));
        QCOMPARE(seq.level(), 100);

        // With no lines there is nothing to move to, so the very first tick stops.
        QCOMPARE(FadeSequence({}, s).tick(), FadeSequence::kStopped);
    }

    void halfwayBothLinesAtHalfStrength()
    {
        // Upright strokes and underscores leave ink in different places, so some pixels belong to
        // one line only.
        const QString before = QStringLiteral("IIIIIIIIII");
        const QString after = QStringLiteral("__________");
        const QImage bg = whiteBackground();
        // At level 100 with an empty previous text, the frame is the given line alone at full
        // strength. These two frames are the inputs from which the half-way frame is recomputed.
        const QImage oldOnly = composeFadeFrame(bg, before, QString(), 100, faderFont(), Qt::black);
        const QImage newOnly = composeFadeFrame(bg, after, QString(), 100, faderFont(), Qt::black);
        const QImage half = composeFadeFrame(bg, after, before, 50, faderFont(), Qt::black);
        int oldInk = 0;
        int newInk = 0;
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 349; ++x) {
                const int o = oldOnly.pixelColor(x, y).red();
                const int n = newOnly.pixelColor(x, y).red();
                QCOMPARE(half.pixelColor(x, y).red(), fadeMixChannel(n, o, 50));
                // Counts pixels that are dark in one line and nearly blank in the other; the
                // limits 64 and 192 leave out blended edges. Without such pixels the comparison
                // could pass on frames that hold no text.
                oldInk += (o < 64 && n > 192);
                newInk += (n < 64 && o > 192);
            }
        }
        // Both lines left solid ink somewhere, now shown at 127 grey.
        QVERIFY(oldInk > 0);
        QVERIFY(newInk > 0);
    }

    void longLineWrapsAndStaysCentred()
    {
        const QImage bg = whiteBackground();
        const QImage shortLine = composeFadeFrame(bg, QStringLiteral("Électrocardiogramme"),
                                                  QString(), 100, faderFont(), Qt::black);
        const QList<int> rows = inkRows(shortLine);
        // Checked first, since first() and last() need a list that is not empty.
        QVERIFY(!rows.isEmpty());
        // One line of 13-pixel text sits in the middle band, clear of both ends.
        QVERIFY(rows.first() >= 3);
        QVERIFY(rows.last() <= 21);

        const QString longText = QStringLiteral(
            "Calcul de l'intervalle QT corrigé par vingt-sept formules et de l'intervalle "
            "théorique");
        const QImage wrapped =
            composeFadeFrame(bg, longText, QString(), 100, faderFont(), Qt::black);
        const QList<int> wrappedRows = inkRows(wrapped);
        // Two lines of about 15 pixels in 25: the block is cut at both ends.
        QVERIFY(wrappedRows.contains(0) || wrappedRows.contains(1));
        // Either of the last two rows will do, because the exact rows with ink depend on the
        // font's glyphs.
        QVERIFY(wrappedRows.contains(24) || wrappedRows.contains(23));
        // Horizontally centred: ink starts about as far from the left as it ends from the right.
        int left = 349, right = -1;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 349; ++x)
                if (shortLine.pixelColor(x, y) != QColor(Qt::white)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Column 348 is the last, so 348 - right is the right margin. Three pixels allow for glyph
        // bearings and rounding. A blank frame would give 349 - 349 = 0 and pass, which the
        // isEmpty() check above prevents.
        QVERIFY(std::abs(left - (348 - right)) <= 3);
    }

    void widgetDrawsOverCapturedBackground()
    {
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(10, 120, 200));
        window.setPalette(pal);
        window.resize(401, 236);
        auto *below = new QWidget(&window); // a control under the line's left end
        below->setAutoFillBackground(true);
        QPalette red = below->palette();
        red.setColor(QPalette::Window, Qt::red);
        below->setPalette(red);
        // Covers x 0 to 39 and y 130 to 169 of the window, so it lies under the fader's first 14
        // columns over their whole height.
        below->setGeometry(0, 130, 40, 40);
        auto *fader = new TextFader(&window);
        fader->setGeometry(26, 136, 349, 25);
        fader->setFont(faderFont());
        fader->setLines({QStringLiteral("un"), QStringLiteral("deux")});

        QCOMPARE(fader->scheduledInterval(), -1);
        fader->setActive(true);
        QCOMPARE(fader->scheduledInterval(), FadeSequence::kFirstTick);
        // Called directly in place of the timer, so the test runs no event loop and does not
        // depend on real time.
        fader->advance();
        QCOMPARE(fader->scheduledInterval(), 30);
        fader->setActive(false);
        // An inactive fader still takes the step, which brings the level from 4 to 8, but
        // schedules no further one.
        fader->advance();
        QCOMPARE(fader->scheduledInterval(), -1);
        QCOMPARE(fader->sequence().level(), 8);

        const QImage frame = fader->currentFrame();
        QCOMPARE(frame.size(), QSize(349, 25));
        // Mid-fade even the bare background goes through the mix, each term
        // truncated: red 255 comes out 254.
        auto mixed = [](QColor c) {
            // Mixes a colour with itself at level 8: 255 gives 20 + 234 = 254, and the window's
            // 10, 120, 200 becomes 9, 119, 200.
            return QColor(fadeMixChannel(c.red(), c.red(), 8),
                          fadeMixChannel(c.green(), c.green(), 8),
                          fadeMixChannel(c.blue(), c.blue(), 8));
        };
        // Column 5 lies over the red control and column 300 over the bare window; the short
        // centred text reaches neither. The literal value is there so that the check does not rest
        // on fadeMixChannel() alone.
        QCOMPARE(frame.pixelColor(5, 2), QColor(254, 0, 0));
        QCOMPARE(frame.pixelColor(5, 2), mixed(Qt::red));
        QCOMPARE(frame.pixelColor(300, 2), mixed(QColor(10, 120, 200)));
        // What the window shows at that place is the frame.
        const QImage shown = window.grab(QRect(26, 136, 349, 25)).toImage();
        // QImage compares formats as well as pixels, so the grabbed image is first brought to the
        // frame's RGB888.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB888), frame);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestTextFader)
#include "tst_TextFader.moc"
