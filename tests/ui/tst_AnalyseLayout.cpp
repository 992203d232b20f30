// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window as it is read: the lead conclusion on the set's own
// formula in words, the rate note, implausible values left unclassified; a
// window changed step by step draws what a freshly opened one draws (resets
// from every corner of the domain included); no text cut at the domain's
// extremes under any set; a small screen scrolls; the keys that close it.

#include "AnalyseTable.h"
#include "tests/support/GuiTest.h"

#include "ui/Principal.h"
#include "ui/analyse/AnalyseHook.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QValueAxis>

#include <memory>

using namespace tolvenar;
using tolvenar::testing::Table;
using ui::SpinEditInteger;
using ui::TForm1;

namespace {

constexpr int kCorners[][3] = {{10, 50, 50},  {10, 50, 1000},  {10, 1000, 50},  {10, 1000, 1000},
                               {500, 50, 50}, {500, 50, 1000}, {500, 1000, 50}, {500, 1000, 1000}};

const char *const kSets[] = {"schwartz1985", "schwartz1993", "ich-e14", "esc2005", "goldenberg2006",
                             "aha2009",      "gollob2011",   "esc2015", "tolvenar"};

// Every event the changes set off delivered (a chart's scene reports its
// changes a turn later).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The sheet as the screen shows it, in the scrolled area.
QImage onScreen(QWidget *window)
{
    auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("DefilementFeuille"));
    [&] { QVERIFY(scroll != nullptr); }();
    settle();
    const QWidget *view = scroll->viewport();
    const QPoint at = view->mapTo(window, QPoint());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), view->width(), view->height())
        .toImage();
}

// Texts of the window that do not fit where they are drawn: labels, table
// cells, chart keys, the measured point's label.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty())
            continue;
        const bool fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                        : l->fontMetrics().horizontalAdvance(l->text()) <=
                                              l->contentsRect().width();
        if (!fits)
            cut << QStringLiteral("label: ") + l->text();
    }
    for (const char *name : {"TableCorriges", "TableStatistiques"})
        cut << Table(window->findChild<QWidget *>(QLatin1String(name))).clippedTexts();
    for (const char *name : {"LegendeCorriges", "LegendeTheoriques"}) {
        QWidget *key = window->findChild<QWidget *>(QLatin1String(name));
        int needed = 0;
        QMetaObject::invokeMethod(key, "neededHeight", Q_RETURN_ARG(int, needed));
        if (needed > key->height())
            cut << QStringLiteral("key ") + QLatin1String(name);
    }
    auto *view = window->findChild<QChartView *>(QStringLiteral("ChartTheoriques"));
    for (QAbstractSeries *s : view->chart()->series()) {
        auto *point = qobject_cast<QScatterSeries *>(s);
        if (point == nullptr || !point->pointLabelsVisible() || point->points().isEmpty())
            continue;
        // Centred above the marker, as the chart draws it.
        const QPointF at = view->mapFromScene(
            view->chart()->mapToScene(view->chart()->mapToPosition(point->at(0), point)));
        const QFontMetrics metrics(point->pointLabelsFont());
        const int half = metrics.horizontalAdvance(point->pointLabelsFormat()) / 2;
        const double top = at.y() - point->markerSize() / 2 - metrics.height();
        if (at.x() - half < 0 || at.x() + half > view->width() || top < 0)
            cut << QStringLiteral("point label: ") + point->pointLabelsFormat();
    }
    return cut;
}

} // namespace

class TestAnalyseLayout : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;

    template <class T> T *child(TForm1 &form, const char *name) const
    {
        return form.client()->findChild<T *>(QLatin1String(name));
    }
    void enter(TForm1 &form, int sex, int rate, int qtMax, int qtMin)
    {
        child<QComboBox>(form, "COMBOSEX")->setCurrentIndex(sex);
        child<SpinEditInteger>(form, "EDITFREQUENCE")->setValue(rate);
        child<SpinEditInteger>(form, "EDITMAXIMAL")->setValue(qtMax);
        child<SpinEditInteger>(form, "EditMINIMAL")->setValue(qtMin);
    }
    QWidget *window() const { return m_form->analyse()->view()->window(); }
    void chooseSet(QWidget *window, const QString &shortName)
    {
        auto *combo = window->findChild<QComboBox *>(QStringLiteral("ComboCriteres"));
        const int index = combo->findData(shortName);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    QString labelText(const char *name) const
    {
        auto *l = window()->findChild<QLabel *>(QLatin1String(name));
        return l != nullptr && l->isVisibleTo(window()) ? l->text() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    void init()
    {
        m_form = std::make_unique<TForm1>(',');
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        if (m_form && m_form->analyse()->view() != nullptr)
            chooseSet(window(), QStringLiteral("aha2009"));
        m_form.reset();
        TOLVENAR_VERIFY_DIALOGS();
    }

    // Inputs, the set, the lead sentence expected from the criteria and
    // tracings where the formulas disagree, and the rate note's presence.
    void leadsWithTheSetsFormula_data()
    {
        QTest::addColumn<int>("sex"); // -1 none, 0 man, 1 woman
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("qtMax");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("rateNote");
        // Fridericia 452 is in the > 450 category, Bazett 509 past 500: the
        // lead is Fridericia's, Bazett beside it; 120 beats/min is above 90.
        QTest::newRow("woman 120/360, ICH E14")
            << 1 << 120 << 360 << "ich-e14"
            << "Selon ICH E14 / FDA 2005, sur la formule de FRIDERICIA : 452 ms, catégorie > "
               "450 ms ; BAZETT à côté : 509 ms, catégorie > 500 ms."
            << "au-dessus de 90 : la correction de Bazett y surcorrige";
        // Sagie 300 + 154 x 0.6 = 392 is not <= 390: normal, though Hodges
        // 457 is long; no count of formulas is given as the answer.
        QTest::newRow("man 150/300, AHA")
            << 0 << 150 << 300 << "aha2009"
            << "Selon AHA/ACCF/HRS 2009, sur la formule de SAGIE (Framingham) : 392 ms, normal ; "
               "HODGES à côté : 457 ms, allongé (une correction par régression linéaire plutôt "
               "que Bazett)."
            << "au-dessus de 90";
        // At 60 beats/min every QTc is the QT: 350 ms, 341-360 under ESC 2015.
        QTest::newRow("man 60/350, ESC 2015")
            << 0 << 60 << 350 << "esc2015"
            << "Selon ESC 2015 (QT court), sur la formule de BAZETT : 350 ms, court si mutation, "
               "antécédent familial ou arrêt cardiaque ressuscité."
            << "";
        QTest::newRow("woman 60/470, Schwartz 1993")
            << 1 << 60 << 470 << "schwartz1993"
            << "Selon Schwartz 1993 (score du QT long), sur la formule de BAZETT : 470 ms, 2 "
               "points (le score compte le QTc de Bazett, hors médicament allongeant le QT)."
            << "";
        // 10/50: every QTc is below 200 ms (Bazett 50 / sqrt(6) = 20).
        QTest::newRow("woman 10/50, Goldenberg")
            << 1 << 10 << 50 << "goldenberg2006"
            << "Selon Goldenberg 2006 (adultes), sur la formule de BAZETT : 20 ms, hors plage "
               "physiologique : non classé."
            << "sous 60 : la correction de Bazett y sous-corrige";
        QTest::newRow("no sex 75/420, Tolvenar")
            << -1 << 75 << 420 << "tolvenar"
            << "Les Repères Tolvenar ne désignent pas de formule : les 27 valeurs ci-dessous sont "
               "chacune confrontées à leurs seuils, sans conclusion d'ensemble."
            << "";
    }
    void leadsWithTheSetsFormula()
    {
        QFETCH(int, sex);
        QFETCH(int, rate);
        QFETCH(int, qtMax);
        QFETCH(QString, set);
        QFETCH(QString, lead);
        QFETCH(QString, rateNote);
        enter(*m_form, sex, rate, qtMax, qtMax);
        m_form->analyse()->open();
        chooseSet(window(), set);
        QCOMPARE(labelText("LabelConclusion"), lead);
        if (rateNote.isEmpty()) {
            QCOMPARE(labelText("LabelFrequence"), QString());
        } else {
            const QString note = labelText("LabelFrequence");
            QVERIFY2(note.contains(rateNote), qPrintable(note));
            QVERIFY2(note.contains(QStringLiteral("SAGIE")), qPrintable(note));
        }
        // The criteria line says the table is a cross-check and ends on the caveat.
        const QString criteria = labelText("LabelCriteres");
        QVERIFY2(criteria.contains(QStringLiteral("en contrôle : ce n'est pas un vote")),
                 qPrintable(criteria));
        QVERIFY(criteria.endsWith(QStringLiteral(
            "Orientation, pas un diagnostic : près d'un seuil, ou si les formules divergent, "
            "revenir au tracé.")));
    }

    // Woman 10/50/1000: 27 QTc from -975 to 33 ms, none classified, shown
    // with the minus sign; the predicted chart draws nothing below zero.
    void implausibleValuesAreNotClassified()
    {
        enter(*m_form, 1, 10, 50, 1000);
        m_form->analyse()->open();
        const Table table(window()->findChild<QWidget *>(QStringLiteral("TableCorriges")));
        QCOMPARE(table.text(0, 2), QStringLiteral("\u2212975"));
        for (int r = 0; r < 27; ++r)
            QCOMPARE(table.text(r, 3), QStringLiteral("hors plage physiologique : non classé"));
        // The QTc axis goes below zero for them, its labels with the same minus sign.
        QChart *corrected =
            window()->findChild<QChartView *>(QStringLiteral("ChartCorriges"))->chart();
        QVERIFY(qobject_cast<QValueAxis *>(corrected->axes(Qt::Vertical).front())->min() < 0);
        QVERIFY(corrected->localizeNumbers());
        QCOMPARE(corrected->locale().toString(-975.0, 'f', 0), QStringLiteral("\u2212975"));
        auto *view = window()->findChild<QChartView *>(QStringLiteral("ChartTheoriques"));
        const auto *y = qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).front());
        QVERIFY(y->min() >= 0);
        for (QAbstractSeries *s : view->chart()->series())
            for (const QPointF &p : static_cast<QXYSeries *>(s)->points())
                QVERIFY2(p.y() >= 0, qPrintable(s->name()));
    }

    // Each step's inputs; the window after them must be pixel for pixel the
    // one a fresh window opened on the final inputs draws.
    void anUpdatedWindowDrawsLikeAFreshOne_data()
    {
        QTest::addColumn<QStringList>("steps");
        // "sex:N", "rate:N", "max:N", "min:N", "reset", "set:NAME", "select:NAME".
        for (const auto &c : kCorners) {
            const QString corner = QStringLiteral("%1/%2/%3").arg(c[0]).arg(c[1]).arg(c[2]);
            QTest::addRow("reset from %s", qPrintable(corner))
                << QStringList{QStringLiteral("sex:1"), QStringLiteral("rate:%1").arg(c[0]),
                               QStringLiteral("max:%1").arg(c[1]),
                               QStringLiteral("min:%1").arg(c[2]), QStringLiteral("reset")};
        }
        QTest::newRow("one step") << QStringList{"sex:0", "rate:75", "max:420", "rate:76"};
        QTest::newRow("across the rate span")
            << QStringList{"sex:1", "rate:140", "max:470", "rate:141", "rate:140"};
        QTest::newRow("below the first span") << QStringList{"rate:50", "rate:49", "max:300"};
        QTest::newRow("change of sex") << QStringList{"sex:0", "max:470", "sex:1", "sex:0"};
        QTest::newRow("change of set")
            << QStringList{"sex:1", "max:470", "set:ich-e14", "set:schwartz1993", "rate:120"};
        QTest::newRow("selection, then reset")
            << QStringList{"select:EDITBAZETT", "rate:500", "max:1000", "reset", "select:"};
    }
    void anUpdatedWindowDrawsLikeAFreshOne()
    {
        QFETCH(QStringList, steps);
        constexpr QSize kSize(1020, 1400);
        m_form->analyse()->open();
        window()->resize(kSize);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        const QImage before = onScreen(window());
        QString selected;
        for (const QString &step : steps) {
            const QString what = step.section(u':', 0, 0);
            const QString value = step.section(u':', 1);
            if (what == QLatin1String("sex"))
                child<QComboBox>(*m_form, "COMBOSEX")->setCurrentIndex(value.toInt());
            else if (what == QLatin1String("rate"))
                child<SpinEditInteger>(*m_form, "EDITFREQUENCE")->setValue(value.toInt());
            else if (what == QLatin1String("max"))
                child<SpinEditInteger>(*m_form, "EDITMAXIMAL")->setValue(value.toInt());
            else if (what == QLatin1String("min"))
                child<SpinEditInteger>(*m_form, "EditMINIMAL")->setValue(value.toInt());
            else if (what == QLatin1String("reset"))
                QTest::mouseClick(child<QWidget>(*m_form, "Image16"), Qt::LeftButton);
            else if (what == QLatin1String("set"))
                chooseSet(window(), value);
            else if (what == QLatin1String("select"))
                m_form->analyse()->view()->selectFormula(selected = value);
            settle();
        }
        const QImage updated = onScreen(window());
        QVERIFY(updated != before || steps.contains(QStringLiteral("reset")));

        TForm1 fresh(',');
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        enter(fresh, child<QComboBox>(*m_form, "COMBOSEX")->currentIndex(),
              child<SpinEditInteger>(*m_form, "EDITFREQUENCE")->value(),
              child<SpinEditInteger>(*m_form, "EDITMAXIMAL")->value(),
              child<SpinEditInteger>(*m_form, "EditMINIMAL")->value());
        fresh.analyse()->open(selected);
        QWidget *freshWindow = fresh.analyse()->view()->window();
        freshWindow->resize(kSize);
        QVERIFY(QTest::qWaitForWindowExposed(freshWindow));
        const QImage freshImage = onScreen(freshWindow);
        if (updated != freshImage && qEnvironmentVariableIsSet("TOLVENAR_KEEP_IMAGES")) {
            updated.save(QStringLiteral("/tmp/updated.png"));
            freshImage.save(QStringLiteral("/tmp/fresh.png"));
        }
        QCOMPARE(updated, freshImage);
    }

    // Every corner of the domain, for either sex and none, under every set,
    // with a formula selected (the longest statistics table): no text cut.
    void noTextIsCutAtTheExtremes()
    {
        m_form->analyse()->open(QStringLiteral("EditTODT"));
        for (const char *set : kSets) {
            chooseSet(window(), QLatin1String(set));
            for (int sex : {-1, 0, 1}) {
                for (const auto &c : kCorners) {
                    enter(*m_form, sex, c[0], c[1], c[2]);
                    const QStringList cut = cutTexts(window());
                    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 sex %2 at %3/%4/%5: %6")
                                                           .arg(QLatin1String(set))
                                                           .arg(sex)
                                                           .arg(c[0])
                                                           .arg(c[1])
                                                           .arg(c[2])
                                                           .arg(cut.join(QStringLiteral(" | ")))));
                }
            }
        }
    }

    // On a 1024 x 768 screen the window is smaller than its sheet: it
    // scrolls to the longest QTc, rank 27.
    void aSmallWindowScrollsToEveryRow()
    {
        m_form->analyse()->open();
        window()->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        auto *scroll = window()->findChild<QScrollArea *>(QStringLiteral("DefilementFeuille"));
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY(bar->isVisible());
        bar->setValue(bar->maximum());
        QWidget *table = window()->findChild<QWidget *>(QStringLiteral("TableCorriges"));
        const QPoint bottom = table->mapTo(scroll->viewport(), QPoint(0, table->height() - 1));
        QVERIFY2(bottom.y() < scroll->viewport()->height(),
                 qPrintable(QString::number(bottom.y())));
        QVERIFY(window()->minimumWidth() <= 700 && window()->minimumHeight() <= 480);
        // Opened on a screen, it is never larger than the screen's work area.
        const QRect available = window()->screen()->availableGeometry();
        QVERIFY(window()->frameGeometry().height() <= available.height());
    }

    void closesWithEscapeCtrlWAndF2()
    {
        for (const QKeySequence &keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
              QKeySequence(Qt::Key_F2), QKeySequence(Qt::ALT | Qt::Key_F4)}) {
            m_form->analyse()->open();
            QVERIFY(QTest::qWaitForWindowExposed(window()));
            // The platform used here does not move the focus by itself.
            QApplication::setActiveWindow(window());
            QVERIFY(QTest::qWaitForWindowActive(window()));
            QTest::keySequence(window()->windowHandle(), keys);
            QVERIFY2(!window()->isVisible(), qPrintable(keys.toString()));
        }
    }

    // The QT max line is dotted and its key says so; the thresholds differ
    // from one another, and from it, by their dashes too.
    void linesDifferByTheirStyle()
    {
        enter(*m_form, 1, 75, 470, 400);
        m_form->analyse()->open();
        chooseSet(window(), QStringLiteral("ich-e14"));
        auto *view = window()->findChild<QChartView *>(QStringLiteral("ChartCorriges"));
        QList<Qt::PenStyle> styles;
        Qt::PenStyle qtMax = Qt::NoPen;
        for (QAbstractSeries *s : view->chart()->series()) {
            auto *line = qobject_cast<QLineSeries *>(s);
            if (line == nullptr || line->name().isEmpty())
                continue;
            if (line->name().startsWith(QStringLiteral("QT max")))
                qtMax = line->pen().style();
            else
                styles << line->pen().style();
        }
        QCOMPARE(qtMax, Qt::DotLine);
        QCOMPARE(styles.size(), 3);
        QVERIFY(styles[0] != styles[1] && styles[1] != styles[2] && styles[0] != styles[2]);
        QVERIFY(!styles.contains(Qt::DotLine));
        QString key;
        QMetaObject::invokeMethod(window()->findChild<QWidget *>(QStringLiteral("LegendeCorriges")),
                                  "text", Q_RETURN_ARG(QString, key));
        // The key says the QT max line is dotted, as it is drawn.
        QVERIFY2(key.contains(QStringLiteral("QT max mesuré (non corrigé) : 470 ms (pointillés)")),
                 qPrintable(key));
        // No count of formulas beside the classes in the key.
        QVERIFY2(
            !key.contains(QRegularExpression(QStringLiteral("catégorie > \\d+ ms \\(\\d+\\)"))),
            qPrintable(key));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestAnalyseLayout)
#include "tst_AnalyseLayout.moc"
