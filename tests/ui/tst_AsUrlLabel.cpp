// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/AsUrlLabel.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QUrl>

using tolvenar::ui::AsUrlLabel;

// Takes the place of the desktop's browser and mail program.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name, given as "open" in init(), so the name, the
    // QUrl parameter and Q_OBJECT must all stay.
    void open(const QUrl &url) { opened << url; }
};

// Stands for the window: records what reaches it.
class ContextSink : public QWidget
{
public:
    int contextMenus = 0;

protected:
    // Reached when a child leaves the event unaccepted. Accepting it here ends its way up, so one
    // click counts once.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ++contextMenus;
        event->accept();
    }
};

class TestAsUrlLabel : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. The recorder is shared by all of them, so addresses left by
    // the previous test are dropped first.
    void init()
    {
        m_recorder.opened.clear();
        // While these handlers are set, openUrl() for the three schemes calls the recorder and
        // starts no outside program.
        for (const char *scheme : {"https", "http", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_recorder, "open");
    }
    // Runs even when the test failed, so no handler stays registered after its test or points to
    // the recorder once it is gone.
    void cleanup()
    {
        for (const char *scheme : {"https", "http", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        TOLVENAR_VERIFY_DIALOGS();
    }

    void hoverShowsHoverLookAndLeaveRestores()
    {
        AsUrlLabel label;
        label.setText(QStringLiteral("contact"));
        label.setNormalColor(Qt::black);
        label.setHoverColor(QColor(128, 0, 0));
        label.setHoverCaption(QStringLiteral("écrire"));

        // The label is never shown, so no real pointer can enter it. The event is sent directly,
        // and sendEvent() returns after it has been handled, so the checks can follow without
        // waiting.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&label, &enter);
        QVERIFY(label.isHovered());
        QCOMPARE(label.text(), QStringLiteral("écrire"));
        QVERIFY(label.font().underline());
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(128, 0, 0));

        // Leaving must bring back caption, underline and colour together; the two captions and
        // colours differ, so a part not restored shows.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);
        QVERIFY(!label.isHovered());
        QCOMPARE(label.text(), QStringLiteral("contact"));
        QVERIFY(!label.font().underline());
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    // No hover caption is set here: the text must then stay instead of going blank, while the
    // underline still appears.
    void emptyHoverCaptionKeepsText()
    {
        AsUrlLabel label;
        label.setText(QStringLiteral("tolvenar.example.org"));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&label, &enter);
        QCOMPARE(label.text(), QStringLiteral("tolvenar.example.org"));
        QVERIFY(label.font().underline());
    }

    void leftClickOpensTrimmedAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("web") << QStringLiteral("https://tolvenar.example.org")
                             << QUrl(QStringLiteral("https://tolvenar.example.org"));
        // The blanks at both ends must be gone from the address that is opened.
        QTest::newRow("blanks around mailto")
            << QStringLiteral("  mailto:contact@tolvenar.example.org ")
            << QUrl(QStringLiteral("mailto:contact@tolvenar.example.org"));
    }
    void leftClickOpensTrimmedAddress()
    {
        QFETCH(QString, address);
        QFETCH(QUrl, expected);
        AsUrlLabel label;
        label.resize(200, 18);
        label.setUrl(address);
        // The click is a press and a release at the same point, well inside the 200 x 18 label.
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 9));
        // Comparing the whole list also checks that the address is opened once and not on both
        // press and release.
        QCOMPARE(m_recorder.opened, QList<QUrl>{expected});
    }

    void releaseOutsideOrOtherButtonOpensNothing()
    {
        AsUrlLabel label;
        label.resize(200, 18);
        label.setUrl(QStringLiteral("https://tolvenar.example.org"));
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 9));
        // x = 300 is beyond the width of 200. A label that opened on the press, or on a release
        // anywhere, would fail here.
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 9));
        // This click lies wholly inside the label, so the button is the only reason for it to open
        // nothing.
        QTest::mouseClick(&label, Qt::MiddleButton, {}, QPoint(10, 9));
        QVERIFY(m_recorder.opened.isEmpty());
    }

    void failedOpenIsSilent()
    {
        // No handler for this scheme and nothing sensible to open: no dialog, no crash.
        QVERIFY(!AsUrlLabel::openAddress(QStringLiteral("   ")));
        AsUrlLabel label;
        label.resize(200, 18);
        // An empty address takes the same path through a real click: nothing may reach the
        // recorder, and cleanup() checks the dialogs.
        label.setUrl(QString());
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 9));
        QVERIFY(m_recorder.opened.isEmpty());
    }

    void contextMenuReachesWindowAndOpensNothing()
    {
        ContextSink window;
        window.resize(300, 100);
        // The window owns the label and deletes it when it goes out of scope.
        auto *label = new AsUrlLabel(&window);
        label->setGeometry(10, 10, 200, 18);
        label->setUrl(QStringLiteral("https://tolvenar.example.org"));
        window.show();
        // The click below goes to the native window handle, which needs the window to be on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sent to the window and not to the label, so that Qt itself finds the widget under the
        // pointer and passes the context menu event up from it. The label starts at (10, 10), so
        // (20, 19) is its own point (10, 9).
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(20, 19));
        QCOMPARE(window.contextMenus, 1);
        QVERIFY(m_recorder.opened.isEmpty());
    }

private:
    // Declared in the test object, so it outlives each test and the handlers that refer to it.
    UrlRecorder m_recorder;
};

TOLVENAR_GUI_TEST_MAIN(TestAsUrlLabel)
#include "tst_AsUrlLabel.moc"
