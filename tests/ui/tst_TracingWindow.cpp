// SPDX-License-Identifier: GPL-3.0-or-later
// "Mesure sur le tracé" as the user works it: reached from the main window,
// a mark dragged with the mouse or stepped with the keys moves the QT of its
// lead and QT max, a lead set aside leaves QT max and QT min, a caliper
// measures, and "Reporter dans le calculateur" fills the three inputs (and
// the sex) so that the 40 results follow, or refuses with its reason.

#include "tests/support/SyntheticEcg.h"
#include "tests/ui/PrincipalFixture.h"

#include "cli/EcgMessages.h"

#include "ui/tracing/PaperView.h"
#include "ui/tracing/RecordingSource.h"
#include "ui/tracing/TracingHook.h"
#include "ui/tracing/TracingWindow.h"

#include <QComboBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

using namespace tolvenar;
using namespace tolvenar::test::principal;
using ui::tracing::MarkSpot;
using ui::tracing::PaperView;
using ui::tracing::RecordingSource;
using ui::tracing::TracingWindow;

namespace {

constexpr int kV2 = 7;
constexpr int kV3 = 8;

std::unique_ptr<RecordingSource> synthetic(double bpm = 72, ecg::Sex sex = ecg::Sex::Female)
{
    test::SyntheticEcg e = test::makeSyntheticEcg(bpm, 10, 1000, sex);
    return std::make_unique<RecordingSource>(std::move(e.recording), std::move(e.delineation));
}

// The drawn copy of a mark on its median beat: the lowest on the paper.
MarkSpot medianSpot(const PaperView &view, int mark)
{
    MarkSpot found;
    for (const MarkSpot &s : view.source()->markSpots(view.scale())) {
        if (s.mark == mark && (found.mark < 0 || s.topMm > found.topMm))
            found = s;
    }
    return found;
}

QPoint spotPx(const PaperView &view, const MarkSpot &s)
{
    return view.toPx(QPointF(s.xMm, (s.topMm + s.bottomMm) / 2)).toPoint();
}

// A left-button drag through the window system's three events.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A source such as a calibrated picture would be: printed at 50 mm/s, its
// own grid, no marks, and measures that calipers gave.
class PrintedSource final : public ui::tracing::TracingSource
{
public:
    QSizeF paperSizeMm(const ui::tracing::PaperScale &) const override { return {200, 100}; }
    QPointF stretchOriginMm() const override { return {}; }
    std::optional<double> fixedSpeedMmPerS() const override { return 50.0; }
    bool drawsOwnGrid() const override { return true; }
    void paint(QPainter &, const ui::tracing::PaperScale &, const QRectF &) const override {}
    QString description(const ui::tracing::PaperScale &) const override
    {
        return QStringLiteral("image");
    }
    std::vector<MarkSpot> markSpots(const ui::tracing::PaperScale &) const override { return {}; }
    bool moveMark(int, double) override { return false; }
    QString markName(int) const override { return {}; }
    std::vector<ui::tracing::LeadRow> leadRows() const override { return {}; }
    void setLeadExcluded(int, bool) override {}
    ecg::Sex sex() const override { return ecg::Sex::Unknown; }
    ecg::QtSummary summary() const override
    {
        ecg::QtSummary s;
        s.heartRate = 75.4;
        s.qtMaxMs = 402;
        s.qtMinMs = 377.5;
        return s;
    }
    QString machineMeasures() const override { return {}; }
};

} // namespace

class TestTracingWindow : public PrincipalFixture
{
    Q_OBJECT

    TracingWindow *window() { return qobject_cast<TracingWindow *>(m_form->tracing()->window()); }
    PaperView *paper() { return window()->paper(); }
    QString label(const char *name)
    {
        return window()->findChild<QLabel *>(QLatin1String(name))->text();
    }
    TracingWindow *openSynthetic(double bpm = 72, ecg::Sex sex = ecg::Sex::Female)
    {
        auto *w = qobject_cast<TracingWindow *>(m_form->tracing()->open());
        w->setSource(synthetic(bpm, sex), QStringLiteral("synthétique"));
        // Four times true size: a pixel is under 3 ms at 25 mm/s.
        w->paper()->setZoom(4.0);
        return w;
    }

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void f3AndCtrlOOpenTheWindow()
    {
        QCOMPARE(window(), nullptr);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QTest::keyClick(m_form.get(), Qt::Key_F3);
        QVERIFY(window() != nullptr);
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->windowTitle(), QStringLiteral("Mesure sur le tracé"));
        QVERIFY(!window()->isModal());
        // Nothing open yet: nothing to report, and the button says so by being off.
        QVERIFY(!window()->findChild<QPushButton *>(QStringLiteral("BoutonReporter"))->isEnabled());
        TracingWindow *first = window();
        window()->hide();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Ctrl+O shows the same window with its file dialog.
        bool asked = false;
        test::expectModal([&asked](QWidget *dialog) {
            asked = qobject_cast<QFileDialog *>(dialog) != nullptr;
            dialog->close();
        });
        QTest::keyClick(m_form.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(asked);
        QCOMPARE(window(), first);
        QVERIFY(window()->isVisible());
    }

    void itsHelpButtonOpensItsPage()
    {
        auto *w = qobject_cast<TracingWindow *>(m_form->tracing()->open());
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BoutonAide")),
                          Qt::LeftButton);
        ui::HelpViewer *viewer = m_form->helpViewer();
        QVERIFY(viewer != nullptr);
        // The page, or the notice naming it where this test's folder has no help.
        const QString page = resources::helpDirectory() + QStringLiteral("/trace.html");
        const bool shown =
            viewer->browser()->source() == QUrl::fromLocalFile(page) ||
            viewer->browser()->toPlainText() == ui::HelpViewer::missingFileText(page);
        QVERIFY2(shown, qPrintable(viewer->browser()->toPlainText()));
    }

    void aFileDroppedOnTheMainWindowOpensInIt()
    {
        // A file that is no recording: the window opens and says why.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas un ECG\n");
        f.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(QPoint(120, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &move);
        QVERIFY(move.isAccepted());
        // A drag of text alone is no file: not taken.
        QMimeData text;
        text.setText(QStringLiteral("400"));
        QDragEnterEvent textEnter(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, {});
        textEnter.setAccepted(false);
        QApplication::sendEvent(m_form.get(), &textEnter);
        QVERIFY(!textEnter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &drop);
        QVERIFY(window() != nullptr);
        QVERIFY(window()->isVisible());
        // The readers' own words, naming the file.
        const std::string unknown = cli::EcgReadReason([] {
            ecg::ReadError e;
            e.code = ecg::ErrorCode::UnknownFormat;
            return e;
        }());
        QCOMPARE(label("LabelErreur"),
                 QString::fromStdString(cli::EcgFileMessage("note.txt", unknown)));
        QVERIFY(label("LabelErreur").startsWith(QStringLiteral("'note.txt' : ")));
        QVERIFY(window()->source() == nullptr);
    }

    void aMarkDraggedMovesQtMax()
    {
        TracingWindow *w = openSynthetic();
        // V3 ends its T 392 ms after R, its QRS begins 40 ms before: QT 432 ms.
        QCOMPARE(*w->source()->summary().qtMaxMs, 432.0);
        QCOMPARE(w->source()->summary().qtMaxLead, std::string("V3"));
        const int mark = RecordingSource::markOf(kV3, MarkSpot::TEnd);
        const MarkSpot before = medianSpot(*paper(), mark);
        QVERIFY(before.mark == mark);
        const QPoint at = spotPx(*paper(), before);
        const int dx = 12; // pixels to the right
        const double movedMs = std::round(ui::tracing::pxToMs(dx, paper()->scale()));
        QVERIFY(movedMs > 20); // the drag must be worth a clear change
        drag(paper(), at, at + QPoint(dx, 0));
        QCOMPARE(*w->source()->summary().qtMaxMs, 432.0 + movedMs);
        const auto rows = w->source()->leadRows();
        QVERIFY(rows[kV3].manual);
        QCOMPARE(*rows[kV3].qtMs, 432.0 + movedMs);
        // The table and the line under it show it.
        auto *table = w->findChild<QTableWidget *>(QStringLiteral("TableQT"));
        QCOMPARE(table->item(kV3, 1)->text(), QString::number(432 + int(movedMs)));
        QCOMPARE(table->item(kV3, 3)->text(), QStringLiteral("marque déplacée"));
        QVERIFY2(
            label("LabelQtMax")
                .startsWith(QStringLiteral("QT maximal : %1,0 ms (V3)").arg(432 + int(movedMs))),
            qPrintable(label("LabelQtMax")));
        // The copies of the mark on the strip followed.
        QCOMPARE(medianSpot(*paper(), mark).manual, true);

        // Then the arrow keys, a millisecond a press; the QRS onset of V6
        // (QT 388 ms, the shortest) moves QT min.
        const int onset = RecordingSource::markOf(11, MarkSpot::QrsOnset);
        const QPoint onsetAt = spotPx(*paper(), medianSpot(*paper(), onset));
        QTest::mouseClick(paper(), Qt::LeftButton, {}, onsetAt);
        QCOMPARE(paper()->selectedMark(), onset);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(paper(), Qt::Key_Right);
        QCOMPARE(*w->source()->summary().qtMinMs, 385.0);
        // Shift: 10 ms. V6 then lasts 395 ms and aVL (T end 352 ms after R,
        // QT 392 ms) becomes the shortest.
        QTest::keyClick(paper(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(*w->source()->leadRows()[11].qtMs, 395.0);
        QCOMPARE(*w->source()->summary().qtMinMs, 392.0);
        QCOMPARE(w->source()->summary().qtMinLead, std::string("aVL"));

        // The keyboard alone: Down chooses the next mark, V6's T end after its
        // onset, then wraps to I's onset; the line says which it is.
        QCOMPARE(label("LabelMarque"), QStringLiteral("Marque choisie : V6, début du QRS"));
        QTest::keyClick(paper(), Qt::Key_Down);
        QCOMPARE(paper()->selectedMark(), RecordingSource::markOf(11, MarkSpot::TEnd));
        QCOMPARE(label("LabelMarque"), QStringLiteral("Marque choisie : V6, fin de T"));
        QTest::keyClick(paper(), Qt::Key_Down);
        QCOMPARE(paper()->selectedMark(), RecordingSource::markOf(0, MarkSpot::QrsOnset));
        QTest::keyClick(paper(), Qt::Key_Up);
        QCOMPARE(paper()->selectedMark(), RecordingSource::markOf(11, MarkSpot::TEnd));
        QTest::keyClick(paper(), Qt::Key_Left);
        QCOMPARE(*w->source()->leadRows()[11].qtMs, 394.0);
    }

    void aLeadSetAsideLeavesTheSummary()
    {
        TracingWindow *w = openSynthetic();
        auto *table = w->findChild<QTableWidget *>(QStringLiteral("TableQT"));
        QCOMPARE(table->rowCount(), 12);
        QCOMPARE(table->item(kV3, 0)->text(), QStringLiteral("V3"));
        table->item(kV3, 2)->setCheckState(Qt::Unchecked);
        // Without V3, V2 (T end 380 ms after R) is the longest: 420 ms.
        QCOMPARE(*w->source()->summary().qtMaxMs, 420.0);
        QCOMPARE(w->source()->summary().qtMaxLead, std::string("V2"));
        QCOMPARE(table->item(kV3, 1)->text(), QString());
        QCOMPARE(table->item(kV3, 3)->text(), QStringLiteral("écartée à la main"));
        table->item(kV3, 2)->setCheckState(Qt::Checked);
        QCOMPARE(*w->source()->summary().qtMaxMs, 432.0);
        Q_UNUSED(kV2);
    }

    void aCaliperMeasuresTimeAndRate()
    {
        TracingWindow *w = openSynthetic();
        const ui::tracing::PaperScale s = paper()->scale();
        // From an empty spot of paper (the blank band above the median beats),
        // one second's worth of pixels.
        const QPoint from = paper()->toPx(QPointF(40, 2)).toPoint();
        const int dx = int(std::lround(ui::tracing::msToPx(1000, s)));
        drag(paper(), from, from + QPoint(dx, 0));
        QCOMPARE(paper()->calipers().calipers().size(), std::size_t(1));
        const double ms = ui::tracing::pxToMs(dx, s);
        QCOMPARE(label("LabelEtrier"),
                 QStringLiteral("Étrier : ") + ui::tracing::caliperReadout(ms));
        QVERIFY(label("LabelEtrier").endsWith(QStringLiteral(" · 60 bats/min")));
        // Its second leg dragged back by half: 500 ms, 120 beats/min.
        const QPoint leg = from + QPoint(dx, 40);
        drag(paper(), leg, leg - QPoint(dx / 2, 0));
        QCOMPARE(paper()->calipers().calipers().size(), std::size_t(1));
        QVERIFY2(label("LabelEtrier").endsWith(QStringLiteral(" · 120 bats/min")),
                 qPrintable(label("LabelEtrier")));
        // A click alone lays no caliper.
        QTest::mouseClick(paper(), Qt::LeftButton, {}, paper()->toPx(QPointF(200, 2)).toPoint());
        QCOMPARE(paper()->calipers().calipers().size(), std::size_t(1));
        Q_UNUSED(w);
    }

    void fasterPaperAndOtherGainsKeepTheCalipersTimes()
    {
        TracingWindow *w = openSynthetic();
        // A caliper of 400 ms at 25 mm/s: 10 mm.
        paper()->addCaliper({55, 65, 20});
        QVERIFY(label("LabelEtrier").startsWith(QStringLiteral("Étrier : 400 ms")));
        const QSizeF before = w->source()->paperSizeMm(paper()->scale());
        auto *speed = w->findChild<QComboBox *>(QStringLiteral("ComboVitesse"));
        auto *gain = w->findChild<QComboBox *>(QStringLiteral("ComboAmplitude"));
        QCOMPARE(speed->currentText(), QStringLiteral("25 mm/s"));
        QCOMPARE(gain->currentText(), QStringLiteral("10 mm/mV"));
        speed->setCurrentIndex(speed->findData(50));
        emit speed->activated(speed->currentIndex());
        gain->setCurrentIndex(gain->findData(20));
        emit gain->activated(gain->currentIndex());
        QCOMPARE(paper()->scale().speedMmPerS, 50.0);
        QCOMPARE(paper()->scale().gainMmPerMv, 20.0);
        // Twice the paper in time, twice the rows in height (from the margins).
        const QSizeF after = w->source()->paperSizeMm(paper()->scale());
        const double margins = 2 * ui::tracing::kMarginMm;
        QCOMPARE(after.width() - margins, 2 * (before.width() - margins));
        QCOMPARE(after.height() - margins, 2 * (before.height() - margins));
        // The caliper spans 20 mm now, still 400 ms; the paper's size follows in pixels.
        const ui::tracing::Caliper &c = paper()->calipers().calipers().front();
        QCOMPARE(c.rightMm - c.leftMm, 20.0);
        QCOMPARE(ui::tracing::caliperMs(c, 50), 400.0);
        QCOMPARE(paper()->width(), paper()->sizeHint().width());
        QVERIFY(label("LabelEchelle").startsWith(QStringLiteral("50 mm/s · 20 mm/mV")));
        gain->setCurrentIndex(gain->findData(5));
        emit gain->activated(gain->currentIndex());
        QCOMPARE(paper()->scale().gainMmPerMv, 5.0);
    }

    // The seam a picture of a paper ECG will use: its speed, not the user's,
    // times the calipers, and "Reporter" takes its measures as a recording's.
    void aSourceOfFixedSpeedMeasuresAndReportsAsARecordingDoes()
    {
        auto *w = qobject_cast<TracingWindow *>(m_form->tracing()->open());
        w->setSource(std::make_unique<PrintedSource>(), QStringLiteral("scan.png"));
        auto *speed = w->findChild<QComboBox *>(QStringLiteral("ComboVitesse"));
        speed->setCurrentIndex(speed->findData(25));
        emit speed->activated(speed->currentIndex());
        QCOMPARE(paper()->scale().speedMmPerS, 50.0);
        paper()->addCaliper({20, 40, 10});
        QCOMPARE(label("LabelEtrier"), QStringLiteral("Étrier : 400 ms · 150 bats/min"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BoutonReporter")),
                          Qt::LeftButton);
        // 75.4 -> 75, 402 -> 400, 377.5 -> 380; the sex stays Masculin.
        compareAllFields(*m_form, expectedTexts("Masculin", 75, 400, 380));
    }

    void reportFillsTheInputsAndTheResultsFollow()
    {
        TracingWindow *w = openSynthetic(72, ecg::Sex::Female);
        // 72 beats/min, QT max 432 (V3) and QT min 388 (V6): 72, 430 and 390
        // with the sex of the file; the main window starts at Masculin, 60, 400, 400.
        QCOMPARE(m_form->fieldText(QStringLiteral("COMBOSEX")), QStringLiteral("Masculin"));
        auto *report = w->findChild<QPushButton *>(QStringLiteral("BoutonReporter"));
        QVERIFY(report->isEnabled());
        QTest::mouseClick(report, Qt::LeftButton);
        QCOMPARE(m_form->fieldText(QStringLiteral("COMBOSEX")), QStringLiteral("Féminin"));
        QCOMPARE(spin("EDITFREQUENCE")->value(), 72);
        QCOMPARE(spin("EDITMAXIMAL")->value(), 430);
        QCOMPARE(spin("EditMINIMAL")->value(), 390);
        compareAllFields(*m_form, expectedTexts("Féminin", 72, 430, 390));
        // Bazett reads the rate and QT max; the dispersion QT max and QT min.
        QCOMPARE(text("EDITBAZETT"), QString::fromStdString(expectedTexts(
                                         "Féminin", 72, 430, 390)[calc::QTField::EDITBAZETT]));
        QCOMPARE(text("EditDISPERSION"), QStringLiteral("40"));
        // The exact measures and their rounding stay in the window.
        QVERIFY2(
            label("LabelQtMax").startsWith(QStringLiteral("QT maximal : 432,0 ms (V3) → 430 ms")),
            qPrintable(label("LabelQtMax")));
        QVERIFY2(
            label("LabelQtMin").startsWith(QStringLiteral("QT minimal : 388,0 ms (V6) → 390 ms")),
            qPrintable(label("LabelQtMin")));
        QVERIFY2(label("LabelFrequence").startsWith(QStringLiteral("Fréquence : 72,0 bats/min")),
                 qPrintable(label("LabelFrequence")));
        QCOMPARE(label("LabelReport"),
                 QStringLiteral("Reporté : Féminin, 72 bats/min, QT maximal 430 ms, QT minimal "
                                "390 ms."));
        // A mark moved back by a millisecond still rounds to 430: the line
        // stays; moved 10 ms on, QT max is 441 ms, 440 once rounded: it goes.
        paper()->selectMark(RecordingSource::markOf(kV3, MarkSpot::TEnd));
        paper()->setFocus();
        QTest::keyClick(paper(), Qt::Key_Left);
        QCOMPARE(*w->source()->summary().qtMaxMs, 431.0);
        QVERIFY(label("LabelReport").startsWith(QStringLiteral("Reporté : ")));
        QTest::keyClick(paper(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(*w->source()->summary().qtMaxMs, 441.0);
        QCOMPARE(label("LabelReport"), QString());
        // The calculator keeps what was reported until the next click.
        QCOMPARE(spin("EDITMAXIMAL")->value(), 430);
    }

    void aFileWithoutSexLeavesTheSex()
    {
        TracingWindow *w = openSynthetic(90, ecg::Sex::Unknown);
        // Féminin chosen by the user stays so.
        m_form->enterMeasures(QStringLiteral("Féminin"), 60, 400, 400);
        w->reportToCalculator();
        QCOMPARE(m_form->fieldText(QStringLiteral("COMBOSEX")), QStringLiteral("Féminin"));
        QCOMPARE(spin("EDITFREQUENCE")->value(), 90);
        compareAllFields(*m_form, expectedTexts("Féminin", 90, 430, 390));
    }

    // The real resting ECG Debian ships with pydicom (a woman of 42; the
    // machine measured RR 982 ms and QT 368 ms), as `tolvenar FICHIER` opens it.
    void theRealRecordingOpensAndReports()
    {
        const QString path = qEnvironmentVariable("TOLVENAR_ECG_DICOM");
        if (path.isEmpty())
            QSKIP("TOLVENAR_ECG_DICOM names no recording");
        QVERIFY(m_form->tracing()->openFile(path));
        TracingWindow *w = window();
        QVERIFY(w->isVisible());
        QCOMPARE(label("LabelFichier"), QStringLiteral("waveform_ecg.dcm"));
        QCOMPARE(w->source()->leadRows().size(), std::size_t(12));
        QVERIFY2(label("LabelAppareil").contains(QStringLiteral("QT 368 ms")),
                 qPrintable(label("LabelAppareil")));
        QVERIFY2(label("LabelSexe").contains(QStringLiteral("Féminin")),
                 qPrintable(label("LabelSexe")));
        const ecg::QtSummary s = w->source()->summary();
        QVERIFY(s.globalQtMs && std::abs(*s.globalQtMs - 368) <= 10);
        // Every retained lead has both marks drawn on its median beat.
        const auto rows = w->source()->leadRows();
        for (int lead = 0; lead < 12; ++lead) {
            if (!rows[std::size_t(lead)].qtMs)
                continue;
            for (auto kind : {MarkSpot::QrsOnset, MarkSpot::TEnd})
                QVERIFY2(medianSpot(*paper(), RecordingSource::markOf(lead, kind)).mark >= 0,
                         qPrintable(rows[std::size_t(lead)].lead));
        }
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BoutonReporter")),
                          Qt::LeftButton);
        // 60 000 / 982 ms: 61 beats/min; the QTs to the nearest 5 ms.
        const int qtMax = 5 * int(std::floor(*s.qtMaxMs / 5 + 0.5));
        const int qtMin = 5 * int(std::floor(*s.qtMinMs / 5 + 0.5));
        QCOMPARE(spin("EDITFREQUENCE")->value(), 61);
        QCOMPARE(spin("EDITMAXIMAL")->value(), qtMax);
        QCOMPARE(spin("EditMINIMAL")->value(), qtMin);
        compareAllFields(*m_form, expectedTexts("Féminin", 61, qtMax, qtMin));
    }

    void aMeasureOutsideTheDomainIsRefused()
    {
        // 8 beats/min: under the calculator's 10.
        TracingWindow *w = openSynthetic(8);
        auto *report = w->findChild<QPushButton *>(QStringLiteral("BoutonReporter"));
        QVERIFY(!report->isEnabled());
        const QString reason =
            QStringLiteral("La fréquence cardiaque mesurée (8,0 bats/min) est "
                           "hors du domaine du calculateur (10 à 500 bats/min).");
        QCOMPARE(label("LabelReport"), reason);
        w->reportToCalculator();
        QCOMPARE(spin("EDITFREQUENCE")->value(), 60);
        QCOMPARE(m_form->fieldText(QStringLiteral("COMBOSEX")), QStringLiteral("Masculin"));
        compareAllFields(*m_form, expectedTexts("Masculin", 60, 400, 400));
        QCOMPARE(label("LabelReport"), reason);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestTracingWindow)
#include "tst_TracingWindow.moc"
