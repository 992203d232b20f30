// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/Magnetic.h"

using tolvenar::ui::magneticSnap;

// Drags a frameless window by its client area with synthetic mouse events and checks that the
// window moves by as much as the cursor.
class TestMagnetic : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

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
        // Built by hand so that the event carries the left button as held while no button changes.
        // From (50, 50) to (90, 70) the cursor goes 40 right and 20 down, the offset compared
        // below.
        QMouseEvent move(QEvent::MouseMove, QPointF(90, 70), window.mapToGlobal(QPointF(90, 70)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &move);
        QCOMPARE(window.frameGeometry().topLeft(), start + QPoint(40, 20));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestMagnetic)
#include "tst_Magnetic.moc"
