// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic behind the widgets and the application object, as pure
// functions: edge snapping, spin steps, gradient colours, the travelling
// band, the error box's period and the regional separator. No window needed.

#include "ui/Application.h"
#include "ui/widgets/CentredOver.h"
#include "ui/widgets/GradPan.h"
#include "ui/widgets/Magnetic.h"
#include "ui/widgets/SpinEditInteger.h"
#include "ui/widgets/SymbLabel.h"
#include "ui/widgets/WavePanel.h"

#include <QColor>
#include <QLocale>
#include <QRect>
#include <QTest>

#include <limits>

using namespace tolvenar;
using tolvenar::ui::besideWindow;
using tolvenar::ui::gradPanColorAt;
using tolvenar::ui::magneticSnap;
using tolvenar::ui::spinStep;
using tolvenar::ui::spinValueOf;
using tolvenar::ui::spokenSymbCaption;
using tolvenar::ui::wavePanelAdvance;

class TestWidgetArithmetic : public QObject
{
    Q_OBJECT
private slots:
    // --- the analysis window beside the main one ---

    void beside_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("own");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("at");
        const QRect fullHd(0, 0, 1920, 1080);
        // 1,122 px free to the right of a main window at the left: beside it, top aligned.
        QTest::newRow("right") << QRect(0, 100, 798, 572) << QSize(1016, 900) << fullHd
                               << QPoint(798, 100);
        // No room on the right: on the left.
        QTest::newRow("left") << QRect(1100, 100, 798, 572) << QSize(1016, 900) << fullHd
                              << QPoint(84, 100);
        // Beside, but pushed up to stay on the screen: still clear of the main window.
        QTest::newRow("right, kept on screen")
            << QRect(0, 500, 798, 572) << QSize(1016, 900) << fullHd << QPoint(798, 180);
        // Neither side free, room below.
        QTest::newRow("below") << QRect(400, 0, 800, 300) << QSize(900, 700)
                               << QRect(0, 0, 1280, 1024) << QPoint(380, 300);
        // Nowhere free (1280 x 1024, the window wider than the room on
        // either side): as far right as the screen lets it, which covers
        // 936 - 264 = 672 px of the main window's width instead of all 798.
        QTest::newRow("least overlap") << QRect(138, 173, 798, 572) << QSize(1016, 947)
                                       << QRect(0, 0, 1280, 1024) << QPoint(264, 77);
    }
    void beside()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, own);
        QFETCH(QRect, screen);
        QFETCH(QPoint, at);
        QCOMPARE(besideWindow(main, own, screen), at);
        QVERIFY(screen.contains(QRect(at, own)));
    }

    // --- edge snapping (Magnetic) ---

    void snap_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        // Screen 1280 x 1024; task bar 30 px high at the bottom: work area to y 994.
        QTest::newRow("far from every edge") << QRect(200, 200, 798, 572) << QPoint(200, 200);
        QTest::newRow("10 px from the left snaps") << QRect(10, 200, 798, 572) << QPoint(0, 200);
        QTest::newRow("11 px from the left stays") << QRect(11, 200, 798, 572) << QPoint(11, 200);
        QTest::newRow("past the left edge snaps back")
            << QRect(-8, 200, 798, 572) << QPoint(0, 200);
        QTest::newRow("right edge") << QRect(475, 200, 798, 572) << QPoint(482, 200);
        QTest::newRow("top edge") << QRect(200, 4, 798, 572) << QPoint(200, 0);
        // Bottom 6 px above the task bar: snaps onto the task bar's edge.
        QTest::newRow("task bar edge") << QRect(200, 416, 798, 572) << QPoint(200, 422);
        // Bottom 8 px over the task bar, 22 from the screen's: the task bar's edge wins.
        QTest::newRow("over the task bar") << QRect(200, 430, 798, 572) << QPoint(200, 422);
        QTest::newRow("screen bottom") << QRect(200, 447, 798, 572) << QPoint(200, 452);
        QTest::newRow("corner") << QRect(-5, 7, 798, 572) << QPoint(0, 0);
    }

    void snap()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        const QRect screen(0, 0, 1280, 1024);
        const QRect workArea(0, 0, 1280, 994);
        QCOMPARE(magneticSnap(frame, screen, workArea, 10), expected);
    }

    void screenAtAnOffset()
    {
        // A second screen right of the first; its left edge is at 1280.
        const QRect screen(1280, 0, 1920, 1080);
        QCOMPARE(magneticSnap(QRect(1275, 300, 798, 572), screen, screen, 10), QPoint(1280, 300));
    }

    // --- spin edit steps (SpinEditInteger) ---

    void step_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 400 << 5 << 405;
        QTest::newRow("onto the top") << 995 << 5 << 1000;
        QTest::newRow("at the top") << 1000 << 5 << 1000;
        QTest::newRow("past the top lands on it") << 998 << 5 << 1000;
        QTest::newRow("50 down by 5") << 50 << -5 << 50;
        QTest::newRow("past the bottom lands on it") << 52 << -5 << 50;
        // No overflow for huge steps.
        QTest::newRow("int overflow") << 1000 << std::numeric_limits<int>::max() << 1000;
    }

    void step()
    {
        QFETCH(int, value);
        QFETCH(int, delta);
        QFETCH(int, expected);
        QCOMPARE(spinStep(value, delta, 50, 1000), expected);
    }

    void valueOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << "60" << 60;
        QTest::newRow("not a number reads as the minimum") << "abc" << 10;
        QTest::newRow("empty reads as the minimum") << "" << 10;
        QTest::newRow("decimal reads as the minimum") << "60,5" << 10;
        QTest::newRow("above the range is held") << "9999" << 500;
        QTest::newRow("below the range is held") << "3" << 10;
    }

    void valueOfText()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(spinValueOf(text, 10, 500), expected);
    }

    // --- gradient bands (GradPan) ---

    void colorAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<QColor>("expected");
        const QColor grey(128, 128, 128);
        // White at both edges, grey in the middle; odd width has one centre column.
        QTest::newRow("left edge") << 0 << 11 << QColor(Qt::white);
        QTest::newRow("right edge") << 10 << 11 << QColor(Qt::white);
        QTest::newRow("centre, odd width") << 5 << 11 << grey;
        // 255 + (128 - 255) * 4 / 10 = 255 - 50.8, the step truncated toward zero: 205.
        QTest::newRow("two fifths") << 2 << 11 << QColor(205, 205, 205);
        QTest::newRow("two fifths, mirrored") << 8 << 11 << QColor(205, 205, 205);
        // Even width: the two centre columns share 255 - 127 * 8 / 9 = 143.
        QTest::newRow("even width, left centre") << 4 << 10 << QColor(143, 143, 143);
        QTest::newRow("even width, right centre") << 5 << 10 << QColor(143, 143, 143);
        QTest::newRow("one column") << 0 << 1 << grey;
    }

    void colorAt()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(QColor, expected);
        QCOMPARE(gradPanColorAt(x, width, Qt::white, QColor(128, 128, 128)), expected);
    }

    void colorAtChannelsIndependent()
    {
        // Main window strip: white to RGB(0, 128, 192); each channel moves on its own.
        const QColor mid = gradPanColorAt(396, 793, Qt::white, QColor(0, 128, 192));
        QCOMPARE(mid, QColor(0, 128, 192));
        const QColor quarter = gradPanColorAt(198, 793, Qt::white, QColor(0, 128, 192));
        QCOMPARE(quarter, QColor(128, 192, 224));
    }

    // --- travelling band (WavePanel) ---

    void advance_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        QTest::newRow("15 px a tick") << 0 << 15;
        QTest::newRow("just before the edge") << 776 << 791;
        QTest::newRow("wraps at the right edge") << 780 << 3;
        QTest::newRow("lands on the edge: wraps to 0") << 777 << 0;
    }

    void advance()
    {
        QFETCH(int, position);
        QFETCH(int, expected);
        QCOMPARE(wavePanelAdvance(position, 15, 792), expected);
    }

    // --- error box text and regional separator (Application) ---

    void periodRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter gains a period") << "Erreur d'écriture"
                                               << "Erreur d'écriture.";
        QTest::newRow("accented letter sorts after") << "Impossible de créer"
                                                     << "Impossible de créer.";
        QTest::newRow("question mark sorts after") << "Quoi ?"
                                                   << "Quoi ?.";
        QTest::newRow("period stays") << "Fini."
                                      << "Fini.";
        QTest::newRow("exclamation sorts before") << "Erreur !"
                                                  << "Erreur !";
        QTest::newRow("trailing blank") << "Erreur "
                                        << "Erreur ";
        QTest::newRow("empty") << ""
                               << "";
    }

    void periodRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ui::errorBoxText(message), shown);
    }

    void decimalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<char>("expected");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << ',';
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
        QTest::newRow("C") << QLocale::c() << '.';
    }

    void decimalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(char, expected);
        QCOMPARE(ui::decimalSeparatorOf(locale), expected);
    }

    // --- what a screen reader says of a markup caption (SymbLabel) ---
    void spokenCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("exponent") << "QTc = QT maximal / intervalle RR $>0,5"
                                  << "QTc = QT maximal / intervalle RR exposant 0,5";
        // The closing piece goes back to the base font and is kept.
        QTest::newRow("exponent closed") << "492 x e $>- 0,008 x fréquence cardiaque $)"
                                         << "492 x e exposant - 0,008 x fréquence cardiaque )";
        QTest::newRow("index") << "QT$<c"
                               << "QT indice c";
        QTest::newRow("strong and symbol markers dropped") << "$!Note$ : $~a"
                                                           << "Note : a";
        QTest::newRow("no markup, blanks run together") << "QT  maximal "
                                                        << "QT maximal";
    }
    void spokenCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(spokenSymbCaption(caption), spoken);
    }
};

QTEST_GUILESS_MAIN(TestWidgetArithmetic)
#include "tst_WidgetArithmetic.moc"
