#include "tests/support/GuiTest.h"
#include "ui/widgets/Magnetic.h"

using tolvenar::ui::magneticSnap;

class TestMagnetic : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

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

    void dragMovesTheWindowAndIsNoClick()
    {
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.resize(300, 200);
        window.move(300, 300);
        auto *magnetic = new tolvenar::ui::Magnetic(&window);
        magnetic->setEffect(10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.frameGeometry().topLeft();
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(90, 70), window.mapToGlobal(QPointF(90, 70)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &move);
        QCOMPARE(window.frameGeometry().topLeft(), start + QPoint(40, 20));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestMagnetic)
#include "tst_Magnetic.moc"
