#include "tests/support/GuiTest.h"

#include "calc/QTCalculation.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "resources/Help.h"
#include "ui/ExportCommand.h"
#include "ui/Formules.h"
#include "ui/HelpViewer.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/widgets/DialogFrame.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBrowser>

#include <memory>

using namespace tolvenar;
using tolvenar::ui::FlatEdit;
using tolvenar::ui::SpinEditInteger;
using tolvenar::ui::TForm1;

namespace {

// Not the C locale's: the window must show the separator it was given.
constexpr char kSeparator = ',';

calc::TQTTexts expectedTexts(const char *sex, int hr, int qtMax, int qtMin)
{
    calc::TQTMeasures m;
    m.SEX = sex;
    m.FREQUENCE = hr;
    m.MAXIMAL = qtMax;
    m.MINIMAL = qtMin;
    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(m, results, texts, kSeparator);
    return texts;
}

QString name(calc::QTField f)
{
    const auto n = calc::ComponentName(f);
    return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// Every one of the 40 fields holds the text of the calculation, by component name.
void compareAllFields(const TForm1 &form, const calc::TQTTexts &texts)
{
    for (int i = 0; i < calc::QTFieldCount; ++i) {
        const auto f = static_cast<calc::QTField>(i);
        auto *field = form.client()->findChild<FlatEdit *>(name(f));
        QVERIFY2(field != nullptr, qPrintable(name(f)));
        QCOMPARE(field->text(), QString::fromStdString(texts[f]));
    }
}

QString joinLines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

const QString kQuit = QStringLiteral("Voulez vous vraiment quitter le programme ?           ");
const QString kCopy = QStringLiteral("Copier les résultats vers le presse papiers ?             ");

} // namespace

class TestPrincipal : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;

    template <typename T> T *child(const char *objectName)
    {
        T *w = m_form->client()->findChild<T *>(QString::fromLatin1(objectName));
        if (w == nullptr)
            qWarning("no child %s", objectName);
        return w;
    }
    SpinEditInteger *spin(const char *n) { return child<SpinEditInteger>(n); }
    void click(const char *icon) { QTest::mouseClick(child<QWidget>(icon), Qt::LeftButton); }
    QString text(const char *field) { return child<FlatEdit>(field)->text(); }
    // A right press and release through the window system, as a mouse does.
    void rightClickAt(QWidget *target, QPoint pos)
    {
        QWindow *window = m_form->windowHandle();
        const QPoint inWindow = target->mapTo(m_form.get(), pos);
        QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
    }
    void answerNext(const QString &message, const QString &button)
    {
        tolvenar::test::expectModal([message, button](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(), message);
            QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
            tolvenar::test::clickDialogButton(dialog, button);
        });
    }

private slots:
    void init()
    {
        m_form = std::make_unique<TForm1>(kSeparator);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        m_form.reset();
        TOLVENAR_VERIFY_DIALOGS();
    }

    void startState()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(ui::dialogClient(m_form.get())->size(), QSize(792, 566));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize()); // cannot be resized
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_form->pageIndex(), 0);
        QCOMPARE(child<QComboBox>("COMBOSEX")->currentText(), QStringLiteral("Masculin"));
        QCOMPARE(spin("EDITFREQUENCE")->text(), QStringLiteral("60"));
        QCOMPARE(spin("EDITMAXIMAL")->text(), QStringLiteral("400"));
        QCOMPARE(spin("EditMINIMAL")->text(), QStringLiteral("400"));
        compareAllFields(*m_form, expectedTexts("Masculin", 60, 400, 400));
        // A few digits a clinician reads, from the worked example of the defaults.
        QCOMPARE(text("EDITINTERVALLE"), QStringLiteral("1000"));
        QCOMPARE(text("EditDISPERSION"), QStringLiteral("0"));
        QCOMPARE(text("EditRAUTAHARJU2"), QStringLiteral("410"));
        QCOMPARE(text("EditBAZETT2"), QStringLiteral("370"));
        // No visible control has the focus, nor the off-screen buffer: the
        // window itself has it.
        QCOMPARE(m_form->focusWidget(), m_form.get());
    }

    void centredOnScreen()
    {
        const QRect screen = m_form->screen()->geometry();
        const QRect frame = m_form->frameGeometry();
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    }

    void recalculatesOnEveryInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("steps"); // spin steps, or the sex item for COMBOSEX
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("hr");
        QTest::addColumn<int>("qtMax");
        QTest::addColumn<int>("qtMin");
        QTest::newRow("sex") << "COMBOSEX" << 1 << "Féminin" << 60 << 400 << 400;
        QTest::newRow("heart rate up") << "EDITFREQUENCE" << 1 << "Masculin" << 61 << 400 << 400;
        QTest::newRow("heart rate down") << "EDITFREQUENCE" << -3 << "Masculin" << 57 << 400 << 400;
        QTest::newRow("QT max by 5") << "EDITMAXIMAL" << 2 << "Masculin" << 60 << 410 << 400;
        // QT min above QT max is allowed: the dispersion goes negative.
        QTest::newRow("QT min above max") << "EditMINIMAL" << 3 << "Masculin" << 60 << 400 << 415;
    }
    void recalculatesOnEveryInput()
    {
        QFETCH(QString, input);
        QFETCH(int, steps);
        QFETCH(QString, sex);
        QFETCH(int, hr);
        QFETCH(int, qtMax);
        QFETCH(int, qtMin);
        // On the predicted page, so the corrected fields are written while hidden.
        click("Image11");
        click("Image11");
        QCOMPARE(m_form->pageIndex(), 2);
        if (input == QLatin1String("COMBOSEX")) {
            child<QComboBox>("COMBOSEX")->setCurrentIndex(steps);
        } else {
            SpinEditInteger *s = spin(input.toLatin1().constData());
            for (int i = 0; i < qAbs(steps); ++i)
                QTest::keyClick(s->editor(), steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        }
        compareAllFields(*m_form, expectedTexts(sex.toUtf8().constData(), hr, qtMax, qtMin));
        QCOMPARE(m_form->pageIndex(), 2);
    }

    void spinButtonsStopAtBounds_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("heart rate at 500") << "EDITFREQUENCE" << 500 << true << "500";
        QTest::newRow("heart rate at 10") << "EDITFREQUENCE" << 10 << false << "10";
        QTest::newRow("QT max at 1000") << "EDITMAXIMAL" << 1000 << true << "1000";
        QTest::newRow("QT min 50 down") << "EditMINIMAL" << 50 << false << "50";
        QTest::newRow("QT max step 5") << "EDITMAXIMAL" << 400 << true << "405";
    }
    void spinButtonsStopAtBounds()
    {
        QFETCH(QString, input);
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        SpinEditInteger *s = spin(input.toLatin1().constData());
        s->setValue(start);
        const QString before = text("EDITBAZETT");
        const QRect button = up ? s->upButtonRect() : s->downButtonRect();
        QTest::mouseClick(s, Qt::LeftButton, {}, button.center());
        QCOMPARE(s->text(), expected);
        if (expected == QString::number(start))
            QCOMPARE(text("EDITBAZETT"), before);
        const int hr = spin("EDITFREQUENCE")->value();
        compareAllFields(*m_form, expectedTexts("Masculin", hr, spin("EDITMAXIMAL")->value(),
                                                spin("EditMINIMAL")->value()));
    }

    void resetKeepsSexAndPage()
    {
        child<QComboBox>("COMBOSEX")->setCurrentIndex(1);
        click("Image11");
        spin("EDITFREQUENCE")->setValue(120);
        spin("EDITMAXIMAL")->setValue(600);
        spin("EditMINIMAL")->setValue(350);
        click("Image16");
        QCOMPARE(child<QComboBox>("COMBOSEX")->currentText(), QStringLiteral("Féminin"));
        QCOMPARE(m_form->pageIndex(), 1);
        QCOMPARE(spin("EDITFREQUENCE")->text(), QStringLiteral("60"));
        QCOMPARE(spin("EDITMAXIMAL")->text(), QStringLiteral("400"));
        QCOMPARE(spin("EditMINIMAL")->text(), QStringLiteral("400"));
        compareAllFields(*m_form, expectedTexts("Féminin", 60, 400, 400));
    }

    void resetRecalculatesWithUnchangedInputs()
    {
        // Inputs already at 60, 400, 400: no text changes, yet the fields are rewritten.
        child<FlatEdit>("EDITBAZETT")->setText(QStringLiteral("stale"));
        child<FlatEdit>("EditQTINDEX")->setText(QStringLiteral("stale"));
        click("Image16");
        compareAllFields(*m_form, expectedTexts("Masculin", 60, 400, 400));
    }

    void navigationStopsAtBothEnds()
    {
        child<FlatEdit>("EDITBAZETT")->setText(QStringLiteral("unchanged"));
        click("Image10");
        QCOMPARE(m_form->pageIndex(), 0);
        const int expected[] = {1, 2, 2, 2};
        for (int page : expected) {
            click("Image11");
            QCOMPARE(m_form->pageIndex(), page);
        }
        click("Image10");
        QCOMPARE(m_form->pageIndex(), 1);
        auto *notebook = child<QStackedWidget>("Notebook1");
        QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("CORRECTED2"));
        // Changing the page does not recalculate.
        QCOMPARE(text("EDITBAZETT"), QStringLiteral("unchanged"));
    }

    void copySummary_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("CORRECTED1") << 0 << 36;
        QTest::newRow("CORRECTED2: the same 27 values") << 1 << 36;
        QTest::newRow("PREDICTED") << 2 << 18;
    }
    void copySummary()
    {
        QFETCH(int, page);
        QFETCH(int, lineCount);
        for (int i = 0; i < page; ++i)
            click("Image11");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        answerNext(kCopy, QStringLiteral("&Oui"));
        click("Image8");
        const QString copied = QGuiApplication::clipboard()->text();
        const QStringList lines = copied.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), lineCount);
        QVERIFY(!copied.endsWith(QLatin1Char('\n')));
        QVERIFY(!copied.contains(QStringLiteral("Rapport")));
        if (page == 2) {
            // The worked example: defaults shown on PREDICTED.
            const QString expected = joinLines({
                QStringLiteral("Sexe : Masculin"),
                QStringLiteral("Fréquence cardiaque : 60 bats/min"),
                QStringLiteral("Intervalle RR : 1000 ms"),
                QStringLiteral("Intervalle QT maximal mesuré : 400 ms"),
                QStringLiteral("Intervalle QT minimal mesuré : 400 ms"),
                QStringLiteral("Dispersion de l' intervalle QT : 0 ms"),
                QString(),
                QStringLiteral("Calcul de l' intervalle QT théorique"),
                QString(),
                QStringLiteral("Formule d' ADAMS : 399 ms"),
                QStringLiteral("Formule d' AKHRAS : 409 ms"),
                QStringLiteral("Formule d' ASHMAN : 391 ms"),
                QStringLiteral("Formule de BAZETT : 370 ms"),
                QStringLiteral("Formule de FRIDERICIA : 375 ms"),
                QStringLiteral("Formule de LJUNG : 380 ms"),
                QStringLiteral("Formule de RAUTAHARJU: 410 ms"),
                QStringLiteral("Formule de SCHLAMOWITZ : 372 ms"),
                QStringLiteral("Formule de SHIPLEY : 397 ms"),
            });
            QCOMPARE(copied, expected);
        } else {
            QCOMPARE(lines.at(7), QStringLiteral("Calcul de l' intervalle QT corrigé"));
            QCOMPARE(lines.at(25), QStringLiteral("Formule de RAUTAHARJU: ") +
                                       text("EDITRAUTAHARJU") + QStringLiteral(" ms"));
            QCOMPARE(lines.last(),
                     QStringLiteral("Formule de YOSHINAGA : ") + text("EditYOSHINAGA") + " ms");
        }
        // Copying again gives the same text, and the fields are untouched.
        answerNext(kCopy, QStringLiteral("&Oui"));
        QGuiApplication::clipboard()->clear();
        click("Image8");
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(m_form->pageIndex(), page);
    }

    void copyDeclinedLeavesClipboard_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Non") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("closed") << 2;
    }
    void copyDeclinedLeavesClipboard()
    {
        QFETCH(int, how);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        tolvenar::test::expectModal([how](QWidget *dialog) {
            if (how == 0)
                tolvenar::test::clickDialogButton(dialog, QStringLiteral("&Non"));
            else if (how == 1)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });
        click("Image8");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void quitAsksFirst()
    {
        QSignalSpy quit(m_form.get(), &TForm1::quitRequested);
        answerNext(kQuit, QStringLiteral("&Non"));
        click("Image9");
        QCOMPARE(quit.count(), 0);
        answerNext(kQuit, QStringLiteral("&Oui"));
        click("Image9");
        QCOMPARE(quit.count(), 1);
    }

    void printDeclinedDoesNothing()
    {
        answerNext(QStringLiteral("Imprimer le contenu de la fiche en cours ?         "),
                   QStringLiteral("&Non"));
        click("Image2");
        QCOMPARE(m_form->pageIndex(), 0);
    }

    void rightClickOnSurfaceAsksToQuit_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("window surface") << "";
        QTest::newRow("banner") << "GradPan1";
        QTest::newRow("banner picture") << "Image1";
        QTest::newRow("credit label") << "Label1";
        QTest::newRow("decorative picture") << "Image4";
        QTest::newRow("icon") << "Image16";
        QTest::newRow("result page") << "CORRECTED1";
    }
    void rightClickOnSurfaceAsksToQuit()
    {
        QFETCH(QString, target);
        QWidget *w = target.isEmpty() ? m_form->client() : child<QWidget>(target.toLatin1());
        // The surface: a spot of the client area with nothing on it.
        QPoint at(5, 5);
        if (target.isEmpty())
            at = QPoint(10, 300);
        else if (target == QLatin1String("CORRECTED1"))
            at = QPoint(300, 5); // right of the heading
        else if (target == QLatin1String("GradPan1"))
            at = QPoint(60, 40); // the panel overhangs the window
        QSignalSpy quit(m_form.get(), &TForm1::quitRequested);
        answerNext(kQuit, QStringLiteral("&Non"));
        rightClickAt(w, at);
        QTRY_COMPARE(tolvenar::test::ModalWatcher::instance().pendingCount(), 0);
        QCOMPARE(quit.count(), 0);
    }

    void rightClickOnFieldShowsEditMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("result field") << "EditADAMS";
        QTest::newRow("derived field") << "EDITINTERVALLE";
        QTest::newRow("spin edit") << "EDITFREQUENCE";
    }
    void rightClickOnFieldShowsEditMenu()
    {
        QFETCH(QString, target);
        QWidget *w = child<QWidget>(target.toLatin1());
        QWidget *edit = w;
        if (auto *s = qobject_cast<SpinEditInteger *>(w))
            edit = s->editor();
        rightClickAt(w, QPoint(10, 5));
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
        QCOMPARE(m_form->focusWidget(), edit);
        QApplication::activePopupWidget()->close();
    }

    void layoutMatchesTheTables_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QRect>("box"); // client coordinates
        QTest::newRow("COMBOSEX") << "COMBOSEX" << QRect(280, 112, 105, 19);
        QTest::newRow("EDITFREQUENCE") << "EDITFREQUENCE" << QRect(280, 136, 105, 20);
        QTest::newRow("EDITINTERVALLE") << "EDITINTERVALLE" << QRect(280, 160, 105, 19);
        QTest::newRow("EditMINIMAL") << "EditMINIMAL" << QRect(664, 136, 105, 20);
        QTest::newRow("EditDISPERSION") << "EditDISPERSION" << QRect(664, 160, 105, 19);
        QTest::newRow("Image4") << "Image4" << QRect(244, 111, 19, 19);
        QTest::newRow("Notebook1") << "Notebook1" << QRect(24, 188, 745, 269);
        // Page fields: the notebook's origin plus the page coordinates.
        QTest::newRow("EditADAMS, left top") << "EditADAMS" << QRect(280, 212, 105, 19);
        QTest::newRow("EditSARMA, right bottom") << "EditSARMA" << QRect(664, 428, 105, 19);
        QTest::newRow("EditYOSHINAGA") << "EditYOSHINAGA" << QRect(280, 356, 105, 19);
        QTest::newRow("EditQTINDEX") << "EditQTINDEX" << QRect(664, 212, 105, 19);
        QTest::newRow("Image16") << "Image16" << QRect(202, 458, 22, 22);
        QTest::newRow("Image9") << "Image9" << QRect(558, 458, 22, 22);
        QTest::newRow("Label3") << "Label3" << QRect(636, 458, 139, 25);
        QTest::newRow("AsUrlLabel1") << "AsUrlLabel1" << QRect(273, 528, 245, 25);
        // The banner overhangs the window; the strip's wave sits inside its border.
        QTest::newRow("GradPan1") << "GradPan1" << QRect(-29, -8, 849, 105);
        QTest::newRow("Image1 in the banner") << "Image1" << QRect(-28 + 190, -7 + 10, 465, 89);
        QTest::newRow("GradPan2") << "GradPan2" << QRect(0, 492, 793, 10);
        QTest::newRow("WavePanel1") << "WavePanel1" << QRect(1 - 3, 493 - 11, 792, 17);
        QTest::newRow("RichEdit1, off the client") << "RichEdit1" << QRect(920, 40, 281, 409);
    }
    void layoutMatchesTheTables()
    {
        QFETCH(QString, component);
        QFETCH(QRect, box);
        QWidget *w = child<QWidget>(component.toLatin1());
        QVERIFY(w != nullptr);
        QCOMPARE(QRect(w->mapTo(m_form->client(), QPoint(0, 0)), w->size()), box);
    }

    void rowsLookAsTheTablesSay_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("captionColour");
        QTest::addColumn<bool>("hasUnit");
        QTest::addColumn<QColor>("background");
        const QColor maroon(128, 0, 0);
        const QColor yellow(255, 248, 179);
        QTest::newRow("Bazett") << "EDITBAZETT"
                                << "Formule de BAZETT" << maroon << true << yellow;
        QTest::newRow("Arrowood") << "EditARROWOOD"
                                  << "Formule d' ARROWOOD" << QColor(Qt::black) << true
                                  << QColor(Qt::white);
        QTest::newRow("Sagie, right column")
            << "EDITSAGIE"
            << "Formule de SAGIE" << QColor(Qt::black) << true << yellow;
        QTest::newRow("Kawataki") << "EditKAWATAKI"
                                  << "Formule de KAWATAKI" << maroon << true << QColor(Qt::white);
        QTest::newRow("corrected ratio")
            << "EditMAXCOR"
            << "Rapport QTmax / QT corrigé" << maroon << false << yellow;
        QTest::newRow("predicted Rautaharju")
            << "EditRAUTAHARJU2"
            << "Formule de RAUTAHARJU" << maroon << true << yellow;
        QTest::newRow("predicted ratio")
            << "EditQTINDEX"
            << "Rapport QTmax / QT théorique" << maroon << false << yellow;
    }
    void rowsLookAsTheTablesSay()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QColor, captionColour);
        QFETCH(bool, hasUnit);
        QFETCH(QColor, background);
        auto *edit = child<FlatEdit>(field.toLatin1());
        QWidget *page = edit->parentWidget();
        const bool left = edit->x() == 256; // right column: field at 640
        const int captionLeft = left ? 0 : 376;
        const int unitLeft = left ? 200 : 584;
        QLabel *captionLabel = nullptr;
        QLabel *unitLabel = nullptr;
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->y() != edit->y())
                continue;
            if (label->x() == captionLeft)
                captionLabel = label;
            else if (label->x() == unitLeft)
                unitLabel = label;
        }
        QVERIFY(captionLabel != nullptr);
        QCOMPARE(captionLabel->text(), caption);
        QCOMPARE(captionLabel->palette().color(QPalette::WindowText), captionColour);
        QCOMPARE(captionLabel->font().pixelSize(), 16);
        QVERIFY(captionLabel->font().bold());
        QCOMPARE(unitLabel != nullptr, hasUnit);
        if (unitLabel != nullptr) {
            QCOMPARE(unitLabel->text(), QStringLiteral("ms"));
            QCOMPARE(unitLabel->palette().color(QPalette::WindowText), captionColour);
        }
        // Show the field's page, then read its background and border off the screen.
        auto *notebook = child<QStackedWidget>("Notebook1");
        notebook->setCurrentWidget(page);
        const QImage shot = edit->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 4, shot.height() / 2), background);
        QCOMPARE(shot.pixelColor(0, shot.height() / 2), QColor(160, 150, 131));
    }

    void dragByLabelsAndPicturesMovesTheWindow_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::newRow("credit label") << "Label1";
        QTest::newRow("banner") << "GradPan1";
        // A drag that starts on an icon moves the window and is no click:
        // the quit icon asks nothing.
        QTest::newRow("quit icon") << "Image9";
    }
    void dragByLabelsAndPicturesMovesTheWindow()
    {
        QFETCH(QString, surface);
        QWidget *w = child<QWidget>(surface.toLatin1());
        const QPoint start = m_form->frameGeometry().topLeft();
        const QPoint at = surface == QLatin1String("GradPan1") ? QPoint(60, 40) : QPoint(5, 5);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        // Far from every screen edge, so nothing snaps.
        const QPointF to = QPointF(at) + QPointF(-37, -23);
        QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(w, &move);
        // The window followed the mouse, so the release falls on the same spot.
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QCOMPARE(m_form->frameGeometry().topLeft(), start + QPoint(-37, -23));
    }

    void fieldsCannotBeSelectedWithTheMouse()
    {
        auto *edit = child<FlatEdit>("EditADAMS");
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(8, 9));
        QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(2, 9));
        QTest::mouseMove(edit, QPoint(90, 9));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(90, 9));
        QVERIFY(edit->selectedText().isEmpty());
        QVERIFY(m_form->focusWidget() != edit);
    }

    void iconsOpenTheReferenceWindows()
    {
        ui::TProposForm propos;
        ui::TFormuleForm formules;
        m_form->setReferenceWindows(&propos, &formules);
        const QWidget *main = m_form.get();
        for (QDialog *expected :
             {static_cast<QDialog *>(&formules), static_cast<QDialog *>(&propos)}) {
            for (int opening = 0; opening < 2; ++opening) {
                QWidget *opened = nullptr;
                QPoint offset;
                tolvenar::test::expectModal([&opened, &offset, main](QWidget *dialog) {
                    opened = dialog;
                    offset = dialog->frameGeometry().center() - main->frameGeometry().center();
                    dialog->close();
                });
                click(expected == &propos ? "Image7" : "Image3");
                QCOMPARE(opened, expected);
                QVERIFY2(offset.manhattanLength() <= 2,
                         qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
                QVERIFY(!expected->isVisible());
                QVERIFY(expected->windowFlags() & Qt::FramelessWindowHint);
            }
        }
        m_form->setReferenceWindows(nullptr, nullptr);
    }

    void exportProposesTheShownPagesReport_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("CORRECTED1") << 0 << "Intervalle QT corrigé_";
        QTest::newRow("CORRECTED2") << 1 << "Intervalle QT corrigé_";
        QTest::newRow("PREDICTED") << 2 << "Intervalle QT théorique_";
    }
    void exportProposesTheShownPagesReport()
    {
        QFETCH(int, page);
        QFETCH(QString, prefix);
        TForm1 *form = m_form.get();
        auto fields = [form](const QString &name) { return form->fieldText(name); };
        reports::TQuickReportImage corrected(fields);
        reports::TQuickReportImageBis predicted(fields);
        m_form->setReports(&corrected, &predicted);
        for (int i = 0; i < page; ++i)
            click("Image11");
        QString proposed;
        tolvenar::test::expectModal([&proposed](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (files != nullptr)
                proposed = files->selectedFiles().value(0);
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject(); // cancelled: nothing written, no notice
        });
        click("Image6");
        QCOMPARE(QFileInfo(proposed).fileName().left(prefix.size()), prefix);
        // The dated name, with the extension of the file type the dialog shows.
        QVERIFY2(
            QFileInfo(proposed).fileName().startsWith(ui::ExportCommand::proposedFileName(prefix)),
            qPrintable(proposed));
        m_form->setReports(nullptr, nullptr);
    }

    void helpOpensIndexAndContextZero()
    {
        click("Image5");
        ui::HelpViewer *viewer = m_form->helpViewer();
        QVERIFY(viewer != nullptr);
        QVERIFY(viewer->isVisible());
        const QString index = resources::helpIndexPath();
        const bool shown =
            viewer->browser()->source() == QUrl::fromLocalFile(index) ||
            viewer->browser()->toPlainText() == ui::HelpViewer::missingFileText(index);
        QVERIFY2(shown, qPrintable(viewer->browser()->toPlainText()));

        viewer->hide();
        QApplication::setActiveWindow(m_form.get());
        // F1 with a modifier is not the help key.
        QTest::keyClick(m_form.get(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(!viewer->isVisible());
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QVERIFY(viewer->isVisible());
        const QString topic = resources::helpContextPath(0);
        const QUrl source = viewer->browser()->source();
        const bool topicShown = source.toLocalFile() == topic.section(QLatin1Char('#'), 0, 0) ||
                                viewer->browser()->toPlainText().startsWith(
                                    QStringLiteral("Impossible d'ouvrir le fichier d'aide"));
        QVERIFY2(topicShown, qPrintable(source.toString()));

        // The help window goes with the main window.
        QPointer<ui::HelpViewer> guard(viewer);
        m_form.reset();
        QVERIFY(guard.isNull());
    }
};

TOLVENAR_GUI_TEST_MAIN(TestPrincipal)
#include "tst_Principal.moc"
