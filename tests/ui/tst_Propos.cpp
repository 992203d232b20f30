// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceWindowTest.h"
#include "tests/support/GuiTest.h"
#include "ui/Propos.h"
#include "ui/widgets/AsUrlLabel.h"
#include "ui/widgets/DialogFrame.h"
#include "ui/widgets/GradPan.h"
#include "ui/widgets/TextFader.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QUrl>

using tolvenar::ui::AsUrlLabel;
using tolvenar::ui::GradPan;
using tolvenar::ui::TextFader;
using tolvenar::ui::TProposForm;

// Tests the dialog TProposForm: the placing, fonts and colours of its labels, its two gradient
// bands, the running text fader and the two links. A test builds its own form, finds the widgets
// by object name and compares them with fixed values. The modal tests register a callback first
// and then call showModalOver, which blocks until the callback has closed the dialog. The links
// are really clicked, but init routes https and mailto to the shared UrlRecorder, so no browser or
// mail program starts, and cleanup takes those handlers away again.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the string "open" given in init, so a rename here still
    // compiles and fails only at run time.
    void open(const QUrl &url) { opened << url; }
};

class TestPropos : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // One test object serves the whole run, so addresses from an earlier test would still be
        // in the list without this.
        m_recorder.opened.clear();
        for (const char *scheme : {"https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_recorder, "open");
    }
    void cleanup()
    {
        // Left in place, a handler would still point at m_recorder after this object is gone.
        for (const char *scheme : {"https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        TOLVENAR_VERIFY_DIALOGS();
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // empty size: sized to its text
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        // Held as a plain int: QTest checks that a streamed value has exactly the column's type,
        // which is why the mail link's flags are cast.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("text"); // empty: ours to choose
        const int centred = Qt::AlignHCenter | Qt::AlignTop;
        const int left = Qt::AlignLeft | Qt::AlignTop;
        QTest::newRow("developer") << "Label6" << QRect(55, 72, 289, 22) << 16 << true << centred
                                   << QString::fromUtf8("Logiciel développé par le");
        QTest::newRow("author") << "Label5" << QRect(55, 92, 289, 24) << 21 << false << centred
                                << QString();
        QTest::newRow("specialty")
            << "Label2" << QRect(55, 116, 289, 22) << 16 << false << centred << QString();
        // QRect(60, 184, 0, 0) is empty but still carries its top left corner, so the position is
        // checked and the size comes from the size hint.
        QTest::newRow("web caption") << "Label4" << QRect(60, 184, 0, 0) << 16 << true << left
                                     << QStringLiteral("Site Web :");
        QTest::newRow("mail caption")
            << "Label1" << QRect(74, 204, 0, 0) << 16 << true << left << QStringLiteral("E mail :");
        QTest::newRow("web link") << "AsUrlLabel3" << QRect(143, 184, 206, 18) << 16 << false
                                  << left << QString();
        QTest::newRow("mail link") << "AsUrlLabel2" << QRect(135, 204, 200, 18) << 16 << false
                                   << int(Qt::AlignLeft | Qt::AlignVCenter) << QString();
    }
    // Runs once per row on a new form that is never shown, so the geometry must already be right
    // after construction.
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(int, alignment);
        QFETCH(QString, text);
        TProposForm form;
        QCOMPARE(tolvenar::ui::dialogClient(&form)->size(), QSize(401, 236));
        auto *label = form.findChild<QLabel *>(name);
        // QVERIFY leaves the test function on failure, so the pointer is not used below when the
        // name finds nothing.
        QVERIFY(label);
        QCOMPARE(label->pos(), geometry.topLeft());
        if (geometry.isEmpty())
            QCOMPARE(label->size(), label->sizeHint());
        else
            QCOMPARE(label->size(), geometry.size());
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(int(label->alignment()), alignment);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        if (!text.isEmpty())
            QCOMPARE(label->text(), text);
        else
            QVERIFY(!label->text().isEmpty());
        // Every text fits its box: nothing is cut at the right.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }

    // Both bands are wider than the 401 pixel client: from -6 they reach to 408, so they overhang
    // by 6 pixels on the left and 7 on the right, and their side edges fall outside the view.
    void bandsOverhangTheSides()
    {
        TProposForm form;
        auto *header = form.findChild<GradPan *>(QStringLiteral("GradPan1"));
        auto *separator = form.findChild<GradPan *>(QStringLiteral("GradPan2"));
        QVERIFY(header && separator);
        QCOMPARE(header->geometry(), QRect(-6, 0, 414, 64));
        QCOMPARE(separator->geometry(), QRect(-6, 170, 414, 10));
        QCOMPARE(header->borderStyle(), GradPan::BorderStyle::Sunken);
        QCOMPARE(header->colorStart(), QColor(Qt::white));
        QCOMPARE(header->colorEnd(), QColor(128, 128, 128));
        auto *banner = form.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(banner && banner->parentWidget() == header);
        QCOMPARE(banner->geometry(), QRect(header->clientOffset() + QPoint(52, 3), QSize(306, 54)));
    }

    // The form is not shown here: the fader must be active as soon as the form is constructed.
    void faderRunsFromCreation()
    {
        TProposForm form;
        auto *fader = form.findChild<TextFader *>(QStringLiteral("TextFader1"));
        QVERIFY(fader && fader == form.textFader());
        QCOMPARE(fader->geometry(), QRect(26, 136, 349, 25));
        QCOMPARE(fader->font().pixelSize(), 13);
        QVERIFY(!fader->font().bold());
        QVERIFY(fader->isActive());
        QCOMPARE(fader->scheduledInterval(), 5);
        QCOMPARE(fader->sequence().lines(), TProposForm::qualificationLines());
        QCOMPARE(fader->sequence().lines().size(), 9);
        QCOMPARE(fader->sequence().settings().lineDelay, 1250);
        QCOMPARE(fader->sequence().settings().fadeDelay, 30);
        QCOMPARE(fader->sequence().settings().fadeStep, 4);
        QCOMPARE(fader->sequence().settings().repeatCount, 0);
        // A line taller than the fader would be cut: every one fits on one line.
        for (const QString &line : TProposForm::qualificationLines())
            QVERIFY2(fader->fontMetrics().horizontalAdvance(line) <= 349, qPrintable(line));
    }

    // Hiding and showing the same form must not restart the text: the position reached by the
    // first showing is the one the second starts from.
    void reopeningContinuesTheSequence()
    {
        QWidget main;
        // With a width of 801 the spare 801 - 407 = 394 halves evenly, so the centred position
        // does not depend on rounding.
        main.setGeometry(100, 50, 801, 600);
        main.show();
        TProposForm form;
        TextFader *fader = form.textFader();
        fader->setActive(false); // the test drives the clock
        // A fade step of 4 takes a line to 100 in 25 advances; three lines use 75, and the
        // remaining 10 bring line index 3 to level 40.
        for (int i = 0; i < 25 * 3 + 10; ++i)
            fader->advance();
        QCOMPARE(fader->sequence().index(), 3);
        QCOMPARE(fader->sequence().level(), 40);

        QRect seen;
        bool closed = false;
        // Registered before showModalOver, since that call blocks and the callback is what acts on
        // the dialog meanwhile.
        tolvenar::test::expectModal([&](QWidget *dlg) {
            seen = dlg->frameGeometry();
            fader->advance(); // time goes on while it is shown
            closed = tolvenar::test::rightClickCloses(dlg, QPoint(200, 100));
        });
        form.showModalOver(&main);
        QVERIFY(closed);
        // 100 + (801 - 407) / 2 and 50 + (600 - 242) / 2.
        QCOMPARE(seen, QRect(297, 229, 407, 242));
        QCOMPARE(fader->sequence().index(), 3);
        // The single advance made inside the callback adds one step, 40 + 4 = 44.
        QCOMPARE(fader->sequence().level(), 44);

        closed = false;
        int indexAtReopening = -1;
        int levelAtReopening = -1;
        tolvenar::test::answerReopening(&form, [&](QWidget *dlg) {
            indexAtReopening = fader->sequence().index();
            levelAtReopening = fader->sequence().level();
            closed = tolvenar::test::rightClickCloses(dlg, QPoint(200, 100));
        });
        form.showModalOver(&main);
        QVERIFY(closed);
        QCOMPARE(indexAtReopening, 3);
        QCOMPARE(levelAtReopening, 44);
    }

    // The fader is left active here, unlike in the test above, and must still have a tick
    // scheduled after the dialog has closed while the form lives on.
    void clockKeepsRunningWhileHidden()
    {
        QWidget main;
        main.setGeometry(100, 50, 800, 600);
        main.show();
        TProposForm form;
        bool closed = false;
        tolvenar::test::expectModal([&](QWidget *dlg) {
            closed = tolvenar::test::rightClickCloses(dlg, {200, 100});
        });
        form.showModalOver(&main);
        QVERIFY(closed);
        QVERIFY(form.textFader()->isActive());
        QVERIFY(form.textFader()->scheduledInterval() > 0);
    }

    void hoverLooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("hover");
        QTest::newRow("web turns navy") << "AsUrlLabel3" << QColor(0, 0, 128);
        QTest::newRow("mail turns maroon") << "AsUrlLabel2" << QColor(128, 0, 0);
    }
    void hoverLooks()
    {
        QFETCH(QString, name);
        QFETCH(QColor, hover);
        TProposForm form;
        auto *link = form.findChild<AsUrlLabel *>(name);
        QVERIFY(link);
        const QString text = link->text();
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // The form is hidden, so no real pointer can enter the link; the events are made by hand,
        // and sendEvent handles them before it returns.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->palette().color(QPalette::WindowText), hover);
        QVERIFY(link->font().underline());
        QCOMPARE(link->text(), text);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!link->font().underline());
    }

    void linksOpenTheirAddresses()
    {
        TProposForm form;
        QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("AsUrlLabel3")), Qt::LeftButton,
                          {}, QPoint(10, 9));
        QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("AsUrlLabel2")), Qt::LeftButton,
                          {}, QPoint(10, 9));
        QCOMPARE(m_recorder.opened.size(), 2);
        QCOMPARE(m_recorder.opened[0].scheme(), QStringLiteral("https"));
        QVERIFY(m_recorder.opened[0].host().endsWith(QLatin1String("example.org")));
        QCOMPARE(m_recorder.opened[1].scheme(), QStringLiteral("mailto"));
        // A mailto address has no host part: QUrl keeps the mailbox and domain in path(), so the
        // domain is looked for there.
        QVERIFY(m_recorder.opened[1].path().endsWith(QLatin1String("example.org")));
    }

    void rightClickOnLinkClosesWithoutOpening_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("web") << "AsUrlLabel3";
        QTest::newRow("mail") << "AsUrlLabel2";
    }
    void rightClickOnLinkClosesWithoutOpening()
    {
        QFETCH(QString, name);
        QWidget main;
        main.setGeometry(100, 50, 800, 600);
        main.show();
        TProposForm form;
        bool closed = false;
        bool hovered = false;
        AsUrlLabel *link = form.findChild<AsUrlLabel *>(name);
        tolvenar::test::expectModal([&](QWidget *dlg) {
            // mapTo turns link coordinates into dialog coordinates, the ones both the mouse moves
            // and the right click use.
            const QPoint at = link->mapTo(dlg, QPoint(10, link->height() / 2));
            // First to a corner away from the link, so that the second move crosses its edge and
            // produces an enter event.
            QTest::mouseMove(dlg->windowHandle(), QPoint(5, 5));
            QTest::mouseMove(dlg->windowHandle(), at);
            // Read while the dialog is up, because closing it clears the hover state.
            hovered = link->isHovered();
            closed = tolvenar::test::rightClickCloses(dlg, at);
        });
        form.showModalOver(&main);
        QVERIFY(hovered);
        QVERIFY(closed);
        // The window closed under the mouse: the link opens next time unhovered.
        QVERIFY(!link->isHovered());
        QVERIFY(!link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(m_recorder.opened.isEmpty());
        // The right click must close the dialog and not open a context menu.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

private:
    UrlRecorder m_recorder;
};

TOLVENAR_GUI_TEST_MAIN(TestPropos)
#include "tst_Propos.moc"
