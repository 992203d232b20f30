// SPDX-License-Identifier: GPL-3.0-or-later
// The About and formula windows made with their contents for later: nothing
// but the frame until then, and once shown the very pixels and children of a
// window made at once. The program makes them after the main window's first
// frame, which the work queued for then must follow.

#include "tests/support/GuiTest.h"
#include "ui/FirstFrame.h"
#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/widgets/TextFader.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include <memory>

using tolvenar::ui::ReferenceDialog;

namespace {

std::unique_ptr<ReferenceDialog> make(const QString &which, ReferenceDialog::Contents contents)
{
    if (which == QLatin1String("propos"))
        return std::make_unique<tolvenar::ui::TProposForm>(nullptr, contents);
    return std::make_unique<tolvenar::ui::TFormuleForm>(nullptr, contents);
}

// The window as painted, its fading line (which moves with time) left out.
QImage picture(ReferenceDialog &window)
{
    for (auto *fader : window.findChildren<tolvenar::ui::TextFader *>())
        fader->hide();
    return window.grab().toImage();
}

QStringList childNames(const ReferenceDialog &window)
{
    QStringList names;
    for (const QObject *child : window.findChildren<QObject *>())
        names << QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(':') +
                     child->objectName();
    return names;
}

// Each label of each result page with its page and place, in making order.
QStringList pageLabels(const tolvenar::ui::TForm1 &form)
{
    QStringList labels;
    const auto *notebook = form.client()->findChild<QStackedWidget *>(QStringLiteral("Notebook1"));
    for (int page = 0; page < notebook->count(); ++page) {
        for (const QLabel *label : notebook->widget(page)->findChildren<QLabel *>()) {
            const QRect r = label->geometry();
            labels << QStringLiteral("%1 %2 %3,%4 %5x%6")
                          .arg(page)
                          .arg(label->text())
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        }
    }
    return labels;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestLaterContents : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void shownLaterAsMadeAtOnce_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("About") << QStringLiteral("propos");
        QTest::newRow("formulas") << QStringLiteral("formules");
    }

    void shownLaterAsMadeAtOnce()
    {
        QFETCH(QString, which);
        const auto now = make(which, ReferenceDialog::Contents::Now);
        const auto later = make(which, ReferenceDialog::Contents::Later);
        QVERIFY(now->contentsBuilt());
        QVERIFY(!later->contentsBuilt());
        QCOMPARE(later->size(), now->size());
        QVERIFY(childNames(*later).size() < childNames(*now).size());

        // Shown without a call of buildContents, as any opening may be.
        later->show();
        QVERIFY(later->contentsBuilt());
        QVERIFY(QTest::qWaitForWindowExposed(later.get()));
        QCOMPARE(childNames(*later), childNames(*now));
        later->hide();
        const QImage expected = picture(*now);
        QVERIFY(!expected.isNull());
        QVERIFY(picture(*later) == expected);
        // A second call makes nothing more.
        const qsizetype children = childNames(*later).size();
        later->buildContents();
        QCOMPARE(childNames(*later).size(), children);
    }

    // The captions of the pages not shown take their width once the first
    // frame is shown, or when their page is turned to before that: the same
    // widths, and the same stacking, as when made with the window.
    void hiddenCaptionsSizedLaterAsAtOnce()
    {
        using tolvenar::ui::TForm1;
        TForm1 now(',');
        const QStringList expected = pageLabels(now);
        // Some caption of a later page is wider than the narrowest width.
        const auto wide = std::find_if(expected.begin(), expected.end(), [](const QString &l) {
            const QString size = l.section(QLatin1Char(' '), -1);
            return !l.startsWith(QLatin1Char('0')) &&
                   size.section(QLatin1Char('x'), 0, 0).toInt() > 169;
        });
        QVERIFY(wide != expected.end());

        TForm1 shown(',', nullptr, TForm1::HiddenCaptions::SizedAfterFirstFrame);
        QVERIFY(pageLabels(shown) != expected);
        shown.show();
        QTRY_COMPARE(pageLabels(shown), expected);

        TForm1 turned(',', nullptr, TForm1::HiddenCaptions::SizedAfterFirstFrame);
        turned.Image11Click();
        QCOMPARE(turned.pageIndex(), 1);
        QCOMPARE(pageLabels(turned), expected);
    }

    void workFollowsTheFirstFrame()
    {
        QWidget window;
        window.resize(200, 100);
        PaintCounter counter;
        window.installEventFilter(&counter);
        int paintsBefore = -1;
        int runs = 0;
        tolvenar::ui::afterFirstFrame(&window, [&] {
            paintsBefore = counter.paints;
            ++runs;
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0); // not shown, not painted: nothing runs
        window.show();
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsBefore >= 1);
        window.update();
        QTRY_VERIFY(counter.paints > paintsBefore);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1); // once only
    }
};

TOLVENAR_GUI_TEST_MAIN(TestLaterContents)
#include "tst_LaterContents.moc"
