// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/GradPan.h"

using tolvenar::ui::GradPan;
using tolvenar::ui::gradPanColorAt;

// Compares the rendered pixels of a panel that paints a horizontal gradient inside an optional
// border. Each test grabs the panel into an image without showing it and takes the expected
// gradient colours from gradPanColorAt(), so what is checked is where the panel places the
// gradient, its border and its children.
class TestGradPan : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void paintsGradientInsideBorder_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("border");
        QTest::newRow("none") << int(GradPan::BorderStyle::None) << 0;
        QTest::newRow("single") << int(GradPan::BorderStyle::Single) << 1;
        QTest::newRow("sunken") << int(GradPan::BorderStyle::Sunken) << 2;
    }
    void paintsGradientInsideBorder()
    {
        QFETCH(int, style);
        QFETCH(int, border);
        GradPan pan;
        pan.setBorderStyle(GradPan::BorderStyle(style));
        pan.setColorStart(Qt::white);
        pan.setColorEnd(QColor(128, 128, 128));
        pan.resize(104, 20);
        QCOMPARE(pan.borderWidth(), border);
        QCOMPARE(pan.clientOffset(), QPoint(border, border));

        const QImage img = pan.grab().toImage();
        // The gradient spans the width between the borders, not the whole panel: 104, 102 or 100
        // pixels for the three styles.
        const int inside = 104 - 2 * border;
        // Both ends and two points between. With the sunken border these are 0, 25, 50 and 99,
        // read at image columns 2, 27, 52 and 101.
        for (int x : {0, inside / 4, inside / 2, inside - 1}) {
            const QColor expected = gradPanColorAt(x, inside, Qt::white, QColor(128, 128, 128));
            QCOMPARE(img.pixelColor(border + x, 10), expected);
        }
        if (style == int(GradPan::BorderStyle::Single)) {
            QCOMPARE(img.pixelColor(0, 10), QColor(Qt::black));
            QCOMPARE(img.pixelColor(103, 10), QColor(Qt::black));
            QCOMPARE(img.pixelColor(50, 0), QColor(Qt::black));
        }
        if (style == int(GradPan::BorderStyle::Sunken)) {
            // Dark above, light below: the edge reads as sunken.
            const QPalette &pal = pan.palette();
            QCOMPARE(img.pixelColor(50, 0).rgb(), pal.color(QPalette::Dark).rgb());
            QCOMPARE(img.pixelColor(50, 19).rgb(), pal.color(QPalette::Light).rgb());
            // Second line of the two-pixel border, just inside the dark one.
            QCOMPARE(img.pixelColor(50, 1).rgb(), pal.color(QPalette::Shadow).rgb());
        }
    }

    void childrenDrawOverGradient()
    {
        GradPan pan;
        pan.resize(100, 40);
        auto *child = new QWidget(&pan);
        // Without this the child would paint no background, and the gradient would show through.
        child->setAutoFillBackground(true);
        QPalette pal = child->palette();
        pal.setColor(QPalette::Window, Qt::red);
        child->setPalette(pal);
        child->setGeometry(40, 10, 20, 20);
        const QImage img = pan.grab().toImage();
        QCOMPARE(img.pixelColor(50, 20), QColor(Qt::red));
        // No colours were set on this panel, so this also pins the defaults, white to mid grey.
        QCOMPARE(img.pixelColor(5, 20), gradPanColorAt(5, 100, Qt::white, QColor(128, 128, 128)));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestGradPan)
#include "tst_GradPan.moc"
