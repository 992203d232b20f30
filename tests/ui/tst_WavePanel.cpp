// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/WavePanel.h"

using tolvenar::ui::WavePanel;
using tolvenar::ui::wavePanelAdvance;
using tolvenar::ui::wavePanelColorAt;

// Checks the band's colour falloff through a pure function, then runs a shown panel whose timer
// must move the band while active and leave it still afterwards.
class TestWavePanel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void bandFadesFromCentre()
    {
        const QColor grey(128, 128, 128);
        QCOMPARE(wavePanelColorAt(0, 15, 5, grey, Qt::white), QColor(Qt::white));
        QCOMPARE(wavePanelColorAt(-16, 15, 5, grey, Qt::white),
                 wavePanelColorAt(16, 15, 5, grey, Qt::white));
        // Far from the centre the blend must stop exactly at grey, without running past it.
        QCOMPARE(wavePanelColorAt(10000, 15, 5, grey, Qt::white), grey);
        QVERIFY(wavePanelColorAt(30, 15, 5, grey, Qt::white).red() <
                wavePanelColorAt(15, 15, 5, grey, Qt::white).red());
    }

    void timerMovesTheBand()
    {
        WavePanel panel;
        panel.resize(792, 17);
        panel.setStepSize(15);
        panel.setActive(true);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(panel.position() > 0);
        // Holds only before the first wrap: at width 792, position 780 steps to 795 and wraps to
        // 3, no longer a multiple of 15.
        QCOMPARE(panel.position() % 15, 0);
        panel.setActive(false);
        const int stopped = panel.position();
        // Three tick periods give a timer still running time to show itself.
        QTest::qWait(3 * WavePanel::kTickMs);
        QCOMPARE(panel.position(), stopped);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestWavePanel)
#include "tst_WavePanel.moc"
