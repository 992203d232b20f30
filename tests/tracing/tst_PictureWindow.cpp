// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of a tracing in "Mesure sur le tracé", as the user works it: our
// own pictures of the real recording python3-pydicom ships, opened as
// `tolvenar FICHIER` opens them; the calibration shown; calipers laid with
// the mouse on the machine's own sample positions read against them; the
// guided QT reported to the calculator; a picture without a grid calibrated
// by hand; what is refused.

#include "tests/ui/PrincipalFixture.h"
#include "tracing/PaperRenderer.h"

#include "ui/tracing/GridWords.h"
#include "ui/tracing/PaperView.h"
#include "ui/tracing/PictureLoader.h"
#include "ui/tracing/PictureSource.h"
#include "ui/tracing/PictureTools.h"
#include "ui/tracing/TracingHook.h"
#include "ui/tracing/TracingWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace tolvenar;
using namespace tolvenar::test::principal;
using ui::tracing::PaperView;
using ui::tracing::PictureSource;
using ui::tracing::PictureTools;
using ui::tracing::TracingWindow;

namespace {

// Press, move and release at exact positions, as a fine pointer gives them.
void drag(QWidget *w, QPointF from, QPointF to)
{
    // The events carry QPointF positions, so fractions of a view pixel survive, which QTest's
    // whole-pixel mouse helpers would drop. sendEvent delivers each one before it returns, so what
    // the drag changes can be read on the line after the call.
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // A move has no button of its own, but the left one must stay in the held set, or the event
    // describes a hover instead of a drag.
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A click is a drag of zero length: the view still gets a move between press and release, at the
// same point.
void clickAt(QWidget *w, QPointF at)
{
    drag(w, at, at);
}

} // namespace

// The tests share one path: scan() paints the recording on a sheet and writes it as an image, the
// window opens that file, samplePx() turns a sample position into a point of the view, and what
// the tools read there is compared with sampleMs(), within about one picture pixel.
class TestPictureWindow : public PrincipalFixture
{
    Q_OBJECT

    std::optional<test::Waveform> m_waveform;
    // One directory serves all the tests of the run, so each test writes under file names of its
    // own.
    QTemporaryDir m_dir;
    // Photograph() sets this for the picture just made. samplePx() therefore speaks of the latest
    // scan(), and the picture open in the window must be that one.
    QTransform m_mmToPixel;
    // Kept after scan() returns because samplePx() asks the sheet where it drew each sample.
    std::unique_ptr<test::EcgSheet> m_sheet;

    TracingWindow *window() { return qobject_cast<TracingWindow *>(m_form->tracing()->window()); }
    PaperView *paper() { return window()->paper(); }
    // Null when the window shows nothing or a source of another kind, so the tests check it after
    // opening a file before they rely on it.
    PictureSource *picture() { return dynamic_cast<PictureSource *>(window()->source()); }
    QString label(const char *name)
    {
        return window()->findChild<QLabel *>(QLatin1String(name))->text();
    }
    template <typename T> T *tool(const char *name)
    {
        // Gives null when no child has both this object name and this type.
        return window()->findChild<T *>(QLatin1String(name));
    }
    // The sheet "scanned" and written where `tolvenar FICHIER` would read it.
    QString scan(const char *file, double dpi, double rotation, bool withGrid = true)
    {
        m_sheet =
            std::make_unique<test::EcgSheet>(*m_waveform, test::PaperLookNamed("pink"), withGrid);
        test::Shot shot;
        shot.dpi = dpi;
        shot.rotationDegrees = rotation;
        const QImage image = test::Photograph(*m_sheet, shot, m_mmToPixel);
        const QString path = m_dir.filePath(QLatin1String(file));
        // An empty path reports a failed write. QVERIFY cannot be used here: it leaves the
        // function with a bare return, and this one returns a string.
        if (!image.save(path))
            return {};
        return path;
    }
    // Where a sample of the rhythm strip lies on the paper view.
    QPointF samplePx(int samplePosition)
    {
        // Three steps: millimetres on the sheet to a pixel of the picture, that pixel to the
        // paper's coordinates, then to the view. The last depends on the zoom, so points are
        // computed after setZoom() and not kept across a change.
        const QPointF pixel = m_mmToPixel.map(m_sheet->rhythmPointMm(samplePosition));
        return paper()->toPx(picture()->toPaper(pixel));
    }
    // The time one picture pixel covers, used as tolerance. At 25 mm/s, 300 dpi gives 11.81 px/mm,
    // so 1000 / (25 x 11.81) = 3.39 ms; 200 dpi gives 5.08 ms.
    double pixelMs(double dpi) { return 1000.0 / (test::kMmPerSecond * dpi / 25.4); }
    double lastCaliperMs()
    {
        // Reads the newest time caliper, so one must have been laid. The speed is taken from the
        // paper at each call: the same caliper gives another time once the speed is changed.
        return ui::tracing::caliperMs(paper()->calipers().calipers().back(),
                                      paper()->scale().speedMmPerS);
    }
    double sampleMs(int from, int to) { return (to - from) / m_waveform->rateHz * 1000; }

private slots:
    void initTestCase()
    {
        QString problem;
        // Loaded once for the run. If this fails, Qt Test runs none of the test functions, so they
        // can dereference m_waveform without asking.
        m_waveform = test::LoadDicomWaveform(problem);
        QVERIFY2(m_waveform, qPrintable(problem));
        QVERIFY(m_dir.isValid());
    }
    // Qt Test calls init() and cleanup() around every test, so each one starts with a new main
    // window and no picture open. The recording, the directory and the last sheet carry over.
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void aScanOpensWithItsGridAndACaliperReadsTheRecordingsTime()
    {
        const QString path = scan("scan.png", 300, 1.5);
        QVERIFY(!path.isEmpty());
        QVERIFY(m_form->tracing()->openFile(path));
        QVERIFY(picture() != nullptr);
        QVERIFY(tool<PictureTools>("OutilsImage")->isVisible());
        // 300 dpi is 11.81 px/mm; the paper's usual speed and gain.
        const QString line = label("LabelEchelle");
        QVERIFY2(line.startsWith(QStringLiteral("25 mm/s · 10 mm/mV · 11,8 px/mm · grille "
                                                "détectée (rose, rotation 1,5°")),
                 qPrintable(line));
        QVERIFY(!tool<QPushButton>("BoutonCalibrer")->isChecked());

        // Eight times true size: a view pixel is well under a picture pixel.
        paper()->setZoom(8.0);
        const auto &beats = m_waveform->beats;
        // Each beat is a pair of sample positions, onset and end. An early and a late beat are
        // measured, so that a leftover tilt or scale error at one end of the strip would show.
        for (std::size_t k : {std::size_t(1), std::size_t(6)}) {
            const auto [onset, offset] = beats[k];
            drag(paper(), samplePx(onset), samplePx(offset));
            QVERIFY2(std::abs(lastCaliperMs() - sampleMs(onset, offset)) <= pixelMs(300),
                     qPrintable(QString::number(lastCaliperMs())));
        }
        // From beat 2 to beat 7 is five cycles under the same one-pixel tolerance: an error in
        // px/mm too small to show on one beat adds up over this length.
        const int from = beats[2].first;
        const int to = beats[7].first;
        drag(paper(), samplePx(from), samplePx(to));
        QVERIFY(std::abs(lastCaliperMs() - sampleMs(from, to)) <= pixelMs(300));
        // Printed at 50 mm/s, the same caliper on the same picture is half as long a time.
        const double at25 = lastCaliperMs();
        auto *speed = tool<QComboBox>("ComboVitesse");
        speed->setCurrentIndex(speed->findData(50));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it.
        emit speed->activated(speed->currentIndex());
        QCOMPARE(paper()->scale().speedMmPerS, 50.0);
        // The caliper keeps its millimetres and only the divisor doubles, so this holds to
        // rounding error and needs no pixel tolerance.
        QVERIFY(std::abs(lastCaliperMs() - at25 / 2) < 1e-6);
        QVERIFY(label("LabelEchelle").startsWith(QStringLiteral("50 mm/s")));
        speed->setCurrentIndex(speed->findData(25));
        emit speed->activated(speed->currentIndex());

        // The amplitude caliper, from the baseline before a QRS to its R peak.
        tool<QPushButton>("BoutonAmplitude")->click();
        // Both ends are placed with samplePx(), so this row must be the lead drawn on the rhythm
        // strip for the two amplitudes to be comparable.
        const auto &lead = m_waveform->microvolts[1];
        int peak = beats[3].first;
        // Sample positions count from 1 and the array from 0, hence the s - 1. The strict
        // comparison keeps the first of several equal maxima.
        for (int s = beats[3].first; s < beats[3].first + 120; ++s)
            if (lead[std::size_t(s - 1)] > lead[std::size_t(peak - 1)])
                peak = s;
        const int base = beats[3].first - 10;
        drag(paper(), samplePx(base), samplePx(peak));
        const auto &amplitude = picture()->amplitudeCalipers();
        // The time calipers laid above are not counted here: the two kinds are held in separate
        // lists.
        QCOMPARE(amplitude.size(), std::size_t(1));
        const double mv = picture()->mvBetween(amplitude[0].first, amplitude[0].second);
        // The samples are in microvolts, the caliper in millivolts. Taking peak minus base gives
        // an upward wave a positive value, the sign mvBetween() must also return.
        const double trueMv = (lead[std::size_t(peak - 1)] - lead[std::size_t(base - 1)]) / 1000;
        // A pixel is 1/11.8 mm, 0.0085 mV at 10 mm/mV.
        QVERIFY2(std::abs(mv - trueMv) <= 0.1 / 11.8 * 1.0,
                 qPrintable(QStringLiteral("%1 against %2").arg(mv).arg(trueMv)));
    }

    void theGuidedQtIsReportedToTheCalculator()
    {
        QVERIFY(m_form->tracing()->openFile(scan("guided.png", 300, -1.0)));
        paper()->setZoom(4.0);
        tool<QPushButton>("BoutonQtGuide")->click();
        QCOMPARE(window()->pictureTools()->mode(), PictureTools::Mode::Peaks);
        const auto &beats = m_waveform->beats;
        // Five clicks bound four cycles. They fall on the beats' onsets and not on the R peaks,
        // which leaves the intervals as they are, since the same point is taken in each beat.
        for (std::size_t k = 1; k <= 5; ++k)
            clickAt(paper(), samplePx(beats[k].first));
        tool<QPushButton>("BoutonQtSuivant")->click();
        QCOMPARE(window()->pictureTools()->mode(), PictureTools::Mode::Qt);
        // Lead II over beat 2, ended where its QT is 370 ms; "V5" over beat 6,
        // ended for 330 ms: the middle of the calculator's 5 ms steps.
        tool<QComboBox>("DerivationQt")->setCurrentText(QStringLiteral("II"));
        // The lead is chosen before its two clicks, onset first and T end second. The recording
        // has 1000 samples a second, so adding 370 samples adds 370 ms.
        clickAt(paper(), samplePx(beats[2].first));
        clickAt(paper(), samplePx(beats[2].first + 370));
        tool<QComboBox>("DerivationQt")->setCurrentText(QStringLiteral("V5"));
        // V5 is only the label given to this measure: the clicks fall on the same rhythm strip, at
        // another beat.
        clickAt(paper(), samplePx(beats[6].first));
        clickAt(paper(), samplePx(beats[6].first + 330));
        const ecg::QtSummary s = picture()->summary();
        // Beats 1 to 5 are four cycles apart, hence the division by 4. The rate is turned back
        // into milliseconds below so that the pixel tolerance applies to it.
        const double rr = sampleMs(beats[1].first, beats[5].first) / 4;
        QVERIFY(s.heartRate && std::abs(60000 / *s.heartRate - rr) <= pixelMs(300));
        QVERIFY(s.qtMaxMs && std::abs(*s.qtMaxMs - 370) <= pixelMs(300));
        QVERIFY(s.qtMinMs && std::abs(*s.qtMinMs - 330) <= pixelMs(300));
        QCOMPARE(s.qtMaxLead, std::string("II"));
        QCOMPARE(s.qtMinLead, std::string("V5"));
        // The leads measured fill the measures table.
        auto *table = window()->findChild<QTableWidget *>(QStringLiteral("TableQT"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("V5"));

        const int rate = int(std::lround(60000 / rr));
        QTest::mouseClick(tool<QPushButton>("BoutonReporter"), Qt::LeftButton);
        QCOMPARE(spin("EDITFREQUENCE")->value(), rate);
        QCOMPARE(spin("EDITMAXIMAL")->value(), 370);
        QCOMPARE(spin("EditMINIMAL")->value(), 330);
        // A picture says nothing of the sex: the calculator keeps its own.
        compareAllFields(*m_form, expectedTexts("Masculin", rate, 370, 330));

        // A T end stepped with the keys moves QT max by whole milliseconds.
        const double before = *picture()->summary().qtMaxMs;
        // Mark 0 is the onset and mark 1 the T end of the first QT, the one in lead II, which is
        // the longest. Moving it therefore changes QT max and not QT min.
        paper()->selectMark(1);
        paper()->setFocus();
        QTest::keyClick(paper(), Qt::Key_Right, Qt::ShiftModifier);
        // The key steps in time and not in pixels: 10 ms is about three pixels at 300 dpi, yet the
        // change must be exact.
        QVERIFY(std::abs(*picture()->summary().qtMaxMs - (before + 10)) < 1e-6);

        // Saved: the picture with its marks at the scan's resolution, and the measures.
        const QString png = m_dir.filePath(QStringLiteral("mesure.png"));
        QVERIFY(window()->pictureTools()->saveTo(png));
        const QImage saved(png);
        // The saved width may differ by less than a twentieth of the picture's: 149 pixels at most
        // for one 3000 wide. A copy at the size of the view would fall outside that.
        QVERIFY(std::abs(saved.width() - picture()->picture().width()) <
                picture()->picture().width() / 20);
        const QString txt = m_dir.filePath(QStringLiteral("mesure.txt"));
        QVERIFY(window()->pictureTools()->saveTo(txt));
        QFile text(txt);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(text.readAll());
        // The text stops after two digits, which leaves the last one free: 330 and 333 both match.
        QVERIFY2(content.contains(QStringLiteral("QT en V5 : 33")), qPrintable(content));
        QVERIFY(content.contains(QStringLiteral("Calibration : 25 mm/s")));
        const QString pdf = m_dir.filePath(QStringLiteral("mesure.pdf"));
        QVERIFY(window()->pictureTools()->saveTo(pdf));
        // The PDF is read back through the program's own loader, which shows that it can be opened
        // and holds a single page.
        const ui::LoadedPicture page = ui::LoadPicture(pdf, 1, 50);
        QCOMPARE(page.problem, ui::PictureProblem::None);
        QCOMPARE(page.pageCount, 1);
    }

    void aPrintoutWithoutGridIsCalibratedByHand()
    {
        QVERIFY(m_form->tracing()->openFile(scan("plain.png", 200, 0, false)));
        // A missing grid is no refusal: the file opens and its picture is shown, only without a
        // scale.
        QVERIFY(picture() != nullptr);
        QVERIFY(label("LabelErreur").contains(ui::GridProblemText(ecg::GridStatus::NoGrid)));
        QVERIFY(label("LabelEchelle").contains(QStringLiteral("non calibrée")));
        QCOMPARE(window()->pictureTools()->mode(), PictureTools::Mode::Calibrate);
        // Nothing is measured before the calibration.
        tool<QPushButton>("BoutonQtGuide")->click();
        QCOMPARE(window()->pictureTools()->mode(), PictureTools::Mode::Calibrate);

        paper()->setZoom(4.0);
        const auto &beats = m_waveform->beats;
        // One second of the strip, from its own samples.
        const int from = beats[1].first;
        // In this mode the drag marks the reference length and lays no caliper. It spans 1000
        // samples, one second, which is the value typed and applied next.
        drag(paper(), samplePx(from), samplePx(from + 1000));
        tool<QDoubleSpinBox>("ValeurCalibration")->setValue(1);
        tool<QComboBox>("UniteCalibration")->setCurrentText(QStringLiteral("s"));
        QTest::mouseClick(tool<QPushButton>("BoutonAppliquerCalibration"), Qt::LeftButton);
        // One second at 200 dpi is 196.85 pixels; over 25 mm that makes 7.87 px/mm, shown as 7,9.
        // Only a time was given, and the usual 10 mm/mV stands.
        QVERIFY2(label("LabelEchelle")
                     .startsWith(QStringLiteral("25 mm/s · 10 mm/mV · 7,9 px/mm · calibrée à la "
                                                "main (temps sur 1 s)")),
                 qPrintable(label("LabelEchelle")));
        // Applying leaves the calibration mode, so the next drag lays an ordinary caliper again.
        QCOMPARE(window()->pictureTools()->mode(), PictureTools::Mode::None);
        const auto [onset, offset] = beats[4];
        drag(paper(), samplePx(onset), samplePx(offset));
        QVERIFY2(std::abs(lastCaliperMs() - sampleMs(onset, offset)) <= pixelMs(200),
                 qPrintable(QString::number(lastCaliperMs())));
    }

    void aPictureThatIsNoEcgDroppedSaysSoAndOffersTheHandCalibration()
    {
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(QColor(240, 236, 228));
        {
            // The painter lives in its own block because it must have ended before the image is
            // saved.
            QPainter p(&photo);
            p.setFont(QFont(QStringLiteral("Liberation Sans"), 18));
            // Evenly spaced lines of text and a filled disc give the grid search something regular
            // to look at, and the answer must still be that there is no grid.
            for (int line = 0; line < 20; ++line)
                p.drawText(60, 60 + 40 * line,
                           QStringLiteral("Compte rendu de consultation, ligne %1").arg(line));
            p.setBrush(QColor(40, 120, 200));
            p.drawEllipse(QPoint(900, 450), 150, 150);
        }
        const QString path = m_dir.filePath(QStringLiteral("lettre.jpg"));
        QVERIFY(photo.save(path, "JPEG", 85));
        // Dropped on the main window, as a file from the desktop.
        QMimeData data;
        // The events hold only a pointer to this data, so it has to outlive both of them.
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &enter);
        // In a real drag Qt offers the drop only to a widget that accepted the enter. sendEvent()
        // skips that rule, so the acceptance is checked here.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &drop);
        QVERIFY(window() != nullptr && window()->isVisible());
        QVERIFY(picture() != nullptr);
        QVERIFY(label("LabelErreur").startsWith(QStringLiteral("'lettre.jpg' : ")));
        QVERIFY(label("LabelErreur").contains(ui::GridProblemText(ecg::GridStatus::NoGrid)));
        QVERIFY(tool<QPushButton>("BoutonCalibrer")->isChecked());
        QVERIFY(tool<QDoubleSpinBox>("ValeurCalibration")->isVisible());
        QVERIFY(!tool<QPushButton>("BoutonReporter")->isEnabled());
    }

    void refusals()
    {
        // A picture that cannot be decoded: its reason, the file named, nothing shown.
        const QString broken = m_dir.filePath(QStringLiteral("abime.png"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The PNG signature is right and what follows is not, so the file is recognised as a
        // picture and fails only in decoding.
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x'));
        // Closing writes out the buffered bytes before the window reads the file.
        f.close();
        QVERIFY(!m_form->tracing()->openFile(broken));
        QVERIFY2(label("LabelErreur").startsWith(QStringLiteral("'abime.png' : L’image est")),
                 qPrintable(label("LabelErreur")));
        // This holds because the broken file is the first one opened in this test; the window had
        // no earlier picture.
        QVERIFY(window()->source() == nullptr);

        // R peaks seven seconds apart: 8.6 beats/min, under the calculator's 10.
        QVERIFY(m_form->tracing()->openFile(scan("lent.png", 150, 0)));
        paper()->setZoom(2.0);
        tool<QPushButton>("BoutonQtGuide")->click();
        const int r = m_waveform->beats[1].first;
        clickAt(paper(), samplePx(r));
        // 7000 samples are 7 s, and 60000 / 7000 = 8.57, shown as 8,6.
        clickAt(paper(), samplePx(r + 7000));
        tool<QPushButton>("BoutonQtSuivant")->click();
        // A plausible QT of 400 ms is measured as well, so the heart rate alone stands in the way
        // of the report.
        clickAt(paper(), samplePx(m_waveform->beats[2].first));
        clickAt(paper(), samplePx(m_waveform->beats[2].first + 400));
        QVERIFY(!tool<QPushButton>("BoutonReporter")->isEnabled());
        QVERIFY2(label("LabelReport")
                     .startsWith(QStringLiteral("La fréquence cardiaque mesurée "
                                                "(8,6 bats/min) est hors du "
                                                "domaine")),
                 qPrintable(label("LabelReport")));
        // Called directly, past the disabled button: the report must refuse by itself and leave
        // the calculator's starting rate of 60.
        window()->reportToCalculator();
        QCOMPARE(spin("EDITFREQUENCE")->value(), 60);

        // An empty clipboard pastes nothing and says so.
        QApplication::clipboard()->clear();
        QVERIFY(!window()->pictureTools()->paste());
        QCOMPARE(label("LabelErreur"),
                 QStringLiteral("Le presse-papiers ne contient pas d'image."));
    }

    void aPdfShowsAtOnceThenAtFullResolutionAndEveryPage()
    {
        // Page 1 the sheet with vector traces, page 2 a letter.
        m_sheet = std::make_unique<test::EcgSheet>(*m_waveform, test::PaperLookNamed("red"));
        const QString path = m_dir.filePath(QStringLiteral("deux-pages.pdf"));
        {
            // The block ends the painter first and the writer after it, in reverse order of
            // declaration, so the PDF is complete before it is opened.
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter p(&pdf);
            // From here one unit is a millimetre, the unit the sheet is painted in. With the
            // margins at zero, the origin is the corner of the page.
            p.scale(pdf.resolution() / 25.4, pdf.resolution() / 25.4);
            m_sheet->paint(p);
            pdf.newPage();
            p.setFont(QFont(QStringLiteral("Liberation Sans"), 4));
            p.drawText(QPointF(20, 20), QStringLiteral("Compte rendu"));
        }
        QVERIFY(m_form->tracing()->openFile(path));
        QVERIFY(picture() != nullptr);
        auto *page = tool<QSpinBox>("ChoixPage");
        QVERIFY(page->isVisible());
        QCOMPARE(page->maximum(), 2);
        // First the quick look at 80 dpi, 936 pixels wide.
        QVERIFY(picture()->awaitsFinerPage);
        // 297 mm at 80 dpi is 935.4 pixels, taken up to the next whole one.
        QCOMPARE(picture()->picture().width(), 936);
        // The page at 300 dpi arrives from its own thread: 297 mm is 3508 pixels.
        QTRY_VERIFY_WITH_TIMEOUT(!picture()->awaitsFinerPage, 60000);
        // The wait above runs the event loop, which lets the finer page be put in place of the
        // quick one.
        QCOMPARE(picture()->picture().width(), 3508);
        QVERIFY2(label("LabelEchelle").contains(QStringLiteral("11,8 px/mm · grille détectée")),
                 qPrintable(label("LabelEchelle")));
        page->setValue(2);
        // setValue() does not emit editingFinished(), so the test does it as the end of a typed
        // entry would.
        emit page->editingFinished();
        QCOMPARE(picture()->page(), 2);
        QVERIFY(label("LabelFichier").endsWith(QStringLiteral("page 2")));
        // Each page is judged by itself: the grid found on page 1 does not calibrate the letter.
        QVERIFY(label("LabelErreur").contains(ui::GridProblemText(ecg::GridStatus::NoGrid)));
        QCOMPARE(window()->pictureTools()->mode(), PictureTools::Mode::Calibrate);
    }

    void ctrlVPastesAPicture()
    {
        QVERIFY(!scan("copie.png", 150, 0).isEmpty());
        QApplication::clipboard()->setImage(QImage(m_dir.filePath(QStringLiteral("copie.png"))));
        auto *w = qobject_cast<TracingWindow *>(m_form->tracing()->open());
        // A shortcut of a window works only while that window is active, so the key is sent once
        // the activation has taken effect.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(QApplication::activeWindow(), w);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(picture() != nullptr, qPrintable(label("LabelErreur")));
        QVERIFY(label("LabelFichier").startsWith(QStringLiteral("Image collée (")));
        // 150 dpi is 5.9 px/mm.
        QVERIFY(label("LabelEchelle").contains(QStringLiteral("5,9 px/mm · grille détectée")));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestPictureWindow)
#include "tst_PictureWindow.moc"
