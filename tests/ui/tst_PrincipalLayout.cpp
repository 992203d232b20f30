// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window's parts stand and how they look, and how it is
// dragged.

#include "PrincipalFixture.h"

using namespace tolvenar;
using namespace tolvenar::test::principal;

// Checks the geometry, colours and drag behaviour of the main window. Each test is a pair: the
// `_data` slot fills a table, and the slot of the same name runs once per row, finding its widget
// by object name with `child`. Boxes are compared in client coordinates, looks through label
// properties and pixels of a grabbed field, and drags through mouse events sent to one widget. A
// last test without a table checks that the mouse neither selects a field's text nor gives the
// field the focus.
class TestPrincipalLayout : public PrincipalFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls `init` and `cleanup` around each data row, not just once per function, so a
    // window moved by one row is closed before the next row opens its own.
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void layoutMatchesTheTables_data()
    {
        // Names and types here must agree with the QFETCH lines, and rows stream their values in
        // this order. A mismatch only shows when the test runs, not when it is built.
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
        // The notebook stands at (24, 188), so 24 + 640 = 664 and 188 + 240 = 428. The 640 is the
        // right column's field position that rowsLookAsTheTablesSay relies on.
        QTest::newRow("EditSARMA, right bottom") << "EditSARMA" << QRect(664, 428, 105, 19);
        QTest::newRow("EditYOSHINAGA") << "EditYOSHINAGA" << QRect(280, 356, 105, 19);
        QTest::newRow("EditQTINDEX") << "EditQTINDEX" << QRect(664, 212, 105, 19);
        QTest::newRow("Image16") << "Image16" << QRect(202, 458, 22, 22);
        QTest::newRow("Image9") << "Image9" << QRect(558, 458, 22, 22);
        QTest::newRow("Label3") << "Label3" << QRect(636, 458, 139, 25);
        QTest::newRow("AsUrlLabel1") << "AsUrlLabel1" << QRect(273, 528, 245, 25);
        // The banner overhangs the window; the strip's wave sits inside its border.
        QTest::newRow("GradPan1") << "GradPan1" << QRect(-29, -8, 849, 105);
        // The banner's inside starts one pixel in from its corner, at (-28, -7). The picture is
        // placed from there, which puts it at (162, 3) in the client.
        QTest::newRow("Image1 in the banner") << "Image1" << QRect(-28 + 190, -7 + 10, 465, 89);
        QTest::newRow("GradPan2") << "GradPan2" << QRect(0, 492, 793, 10);
        // Measured from the strip's inside corner (1, 493), this gives (-2, 482). The panel covers
        // rows 482 to 498, so it starts above the strip, whose top row is 492.
        QTest::newRow("WavePanel1") << "WavePanel1" << QRect(1 - 3, 493 - 11, 792, 17);
        QTest::newRow("RichEdit1, off the client") << "RichEdit1" << QRect(920, 40, 281, 409);
    }

    void layoutMatchesTheTables()
    {
        QFETCH(QString, component);
        QFETCH(QRect, box);
        QWidget *w = child<QWidget>(component.toLatin1());
        QVERIFY(w != nullptr);
        // `mapTo` adds up the offsets of all parents in between, so a field on a notebook page and
        // a direct child of the client compare in the same coordinates. It needs the client to be
        // an ancestor of the widget.
        QCOMPARE(QRect(w->mapTo(m_form->client(), QPoint(0, 0)), w->size()), box);
    }

    void rowsLookAsTheTablesSay_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        // Also the expected colour of the unit label, where the row has one.
        QTest::addColumn<QColor>("captionColour");
        QTest::addColumn<bool>("hasUnit");
        QTest::addColumn<QColor>("background");
        const QColor maroon(128, 0, 0);
        const QColor yellow(255, 248, 179);
        // Caption colour and background vary independently: the first four rows cover maroon and
        // black captions, each on yellow and on white.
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
        // The right column is not a plain shift of the left: field and unit move by 384 (256 to
        // 640, 200 to 584), the caption by only 376.
        const int unitLeft = left ? 200 : 584;
        QLabel *captionLabel = nullptr;
        QLabel *unitLabel = nullptr;
        // Labels are recognised by position alone: the same y as the field, then the exact x of
        // the caption or unit. A label moved by one pixel is therefore not found.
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
        // Works both ways: a ratio row fails if a label does stand in the unit's place.
        QCOMPARE(unitLabel != nullptr, hasUnit);
        if (unitLabel != nullptr) {
            QCOMPARE(unitLabel->text(), QStringLiteral("ms"));
            QCOMPARE(unitLabel->palette().color(QPalette::WindowText), captionColour);
        }
        // Show the field's page, then read its background and border off the screen.
        auto *notebook = child<QStackedWidget>("Notebook1");
        notebook->setCurrentWidget(page);
        const QImage shot = edit->grab().toImage();
        // For a field of 105 by 19 this reads pixel (101, 9), near the right end and clear of the
        // border. The next check reads column 0, the border itself.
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
        // The banner starts at (-29, -8), so (5, 5) on it would lie outside the client, at (-24,
        // -3). (60, 40) lies inside, and left of the picture, which begins at column 191 of the
        // banner.
        const QPoint at = surface == QLatin1String("GradPan1") ? QPoint(60, 40) : QPoint(5, 5);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        // Far from every screen edge, so nothing snaps.
        const QPointF to = QPointF(at) + QPointF(-37, -23);
        // A move event names no button as its cause but lists the left one as held, which makes it
        // a drag. The global position is worked out here, before the window moves.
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
        // Both usual ways to select are tried: a double click, which picks a word in an ordinary
        // line edit, then a drag across most of the field's width.
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(8, 9));
        QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(2, 9));
        QTest::mouseMove(edit, QPoint(90, 9));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(90, 9));
        QVERIFY(edit->selectedText().isEmpty());
        // Asks the form for its own focus child, which does not depend on the window being active.
        QVERIFY(m_form->focusWidget() != edit);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestPrincipalLayout)
#include "tst_PrincipalLayout.moc"
