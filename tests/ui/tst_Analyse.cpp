// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window as the user reaches it from the main window: F2 and a
// double-click on a result, live updates, the criteria set kept between runs
// (in a temporary settings folder), the charts against the table, and the
// saved and copied pictures read back.

#include "AnalyseTable.h"
#include "tests/support/Files.h"
#include "tests/support/GuiTest.h"

#include "ui/Principal.h"
#include "ui/analyse/AnalyseData.h"
#include "ui/analyse/AnalyseHook.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QAccessible>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineSeries>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QScreen>
#include <QSettings>
#include <QToolTip>
#include <QValueAxis>

#include <cmath>
#include <memory>
#include <tuple>

using namespace tolvenar;
using tolvenar::testing::Table;
using ui::FlatEdit;
using ui::SpinEditInteger;
using ui::TForm1;

namespace {

using test::runTool;

// Answers the save dialog with `path`, once it has checked the dialog opened
// where the main window's export dialog opens: ~/Tolvenar, else home.
void answerSaveDialog(const QString &path)
{
    test::expectModal([path](QWidget *dialog) {
        auto *fd = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(fd != nullptr);
        const QString own = QDir::home().filePath(QStringLiteral("Tolvenar"));
        QCOMPARE(fd->directory().absolutePath(),
                 QFileInfo(own).isDir() ? own : QDir::home().absolutePath());
        fd->selectFile(path);
        // Queued: a question the dialog asks on accepting (replace the
        // file?) must find the watcher free to answer it.
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
    });
}

} // namespace

class TestAnalyse : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;

    template <class T> T *child(const char *name) const
    {
        return m_form->client()->findChild<T *>(QLatin1String(name));
    }
    FlatEdit *field(const char *name) const { return child<FlatEdit>(name); }
    QWidget *window() const
    {
        ui::AnalyseView *view = m_form->analyse()->view();
        [&] { QVERIFY2(view != nullptr, "the analysis window is not open"); }();
        return view != nullptr ? view->window() : m_form.get();
    }
    template <class T> T *inWindow(const char *name) const
    {
        T *w = window()->findChild<T *>(QLatin1String(name));
        [&] { QVERIFY2(w != nullptr, name); }();
        return w;
    }

    // The woman of the worked check: 75 beats/min, QT max 470 ms, QT min 400 ms.
    void enterWoman75At470()
    {
        child<QComboBox>("COMBOSEX")->setCurrentIndex(1);
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(75);
        child<SpinEditInteger>("EDITMAXIMAL")->setValue(470);
        child<SpinEditInteger>("EditMINIMAL")->setValue(400);
    }

    void chooseSet(const char *shortName)
    {
        auto *combo = inWindow<QComboBox>("ComboCriteres");
        const int index = combo->findData(QLatin1String(shortName));
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // The class series of the corrected chart: every scatter series but the ring.
    QList<QScatterSeries *> classSeries() const
    {
        QList<QScatterSeries *> out;
        auto *view = inWindow<QChartView>("ChartCorriges");
        for (QAbstractSeries *s : view->chart()->series()) {
            auto *scatter = qobject_cast<QScatterSeries *>(s);
            if (scatter != nullptr && scatter->brush().style() != Qt::NoBrush)
                out.append(scatter);
        }
        return out;
    }
    QScatterSeries *ring() const
    {
        auto *view = inWindow<QChartView>("ChartCorriges");
        for (QAbstractSeries *s : view->chart()->series()) {
            auto *scatter = qobject_cast<QScatterSeries *>(s);
            if (scatter != nullptr && scatter->brush().style() == Qt::NoBrush)
                return scatter;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Never the user's settings.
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
        m_form.reset();
        TOLVENAR_VERIFY_DIALOGS();
    }

    void f2OpensTheWindowWithNoFormulaSelected()
    {
        QCOMPARE(m_form->analyse()->view(), nullptr);
        m_form->activateWindow();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        QVERIFY(m_form->analyse()->view() != nullptr);
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->windowTitle(), QStringLiteral("Analyse de l'intervalle QT"));
        // Modeless: the main window still takes input.
        QVERIFY(!window()->isModal());
        QCOMPARE(m_form->analyse()->view()->selectedFormula(), QString());
        QVERIFY(ring()->points().isEmpty());
        // A second F2 shows the same window.
        QWidget *first = window();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        QCOMPARE(window(), first);
    }

    void laterOpeningsKeepWhereTheUserLeftIt()
    {
        m_form->analyse()->open();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        const QPoint userPlace(23, 41);
        window()->move(userPlace);
        window()->close();
        QVERIFY(!window()->isVisible());
        m_form->move(m_form->pos() + QPoint(37, 19)); // a new centre, ignored now
        m_form->analyse()->open(QStringLiteral("EDITBAZETT"));
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->pos(), userPlace);
    }

    void doubleClickOnBazettSelectsIt()
    {
        enterWoman75At470();
        QTest::mouseDClick(field("EDITBAZETT"), Qt::LeftButton);
        QVERIFY(m_form->analyse()->view() != nullptr);
        QCOMPARE(m_form->analyse()->view()->selectedFormula(), QStringLiteral("EDITBAZETT"));
        QCOMPARE(inWindow<QComboBox>("ComboFormule")->currentData().toString(),
                 QStringLiteral("EDITBAZETT"));
        // The ring stands on Bazett's value: 470 / sqrt(0.8 s) = 525 ms.
        QCOMPARE(field("EDITBAZETT")->text(), QStringLiteral("525"));
        const QList<QPointF> ringed = ring()->points();
        QCOMPARE(ringed.size(), 1);
        QCOMPARE(ringed.front().y(), 525.0);
        // The table row at that rank is Bazett's, highlighted.
        const Table table(inWindow<QWidget>("TableCorriges"));
        const int row = int(ringed.front().x()) - 1;
        QCOMPARE(table.text(row, 1), QStringLiteral("BAZETT")); // not the default set's formula
        QCOMPARE(table.text(row, 2), QStringLiteral("525"));
        QCOMPARE(table.background(row), QColor(255, 248, 179));

        // Where 525 ms stands under each set, a woman's: long beyond 440
        // (Schwartz 1985) and beyond 470 (Goldenberg 2006, women), in the
        // > 500 category (ICH E14), and no point under Gollob 2011.
        const Table stats(inWindow<QWidget>("TableStatistiques"));
        QMap<QString, QString> bySet; // by the set's title up to its first parenthesis
        for (int r = 0; r < stats.rowCount(); ++r)
            bySet[stats.text(r, 0).section(u'(', 0, 0).trimmed()] = stats.text(r, 1);
        bool heading = false;
        for (int r = 0; r < stats.rowCount(); ++r)
            heading |=
                stats.text(r, 0) == QStringLiteral("BAZETT (525 ms) selon chaque jeu, en contrôle");
        QVERIFY(heading);
        QVERIFY(bySet.value(QStringLiteral("Schwartz 1985")).startsWith(QStringLiteral("allongé")));
        QVERIFY(
            bySet.value(QStringLiteral("Goldenberg 2006")).startsWith(QStringLiteral("allongé")));
        QCOMPARE(bySet.value(QStringLiteral("ICH E14 / FDA 2005")),
                 QStringLiteral("catégorie > 500 ms"));
        QCOMPARE(bySet.value(QStringLiteral("Gollob 2011")), QStringLiteral("0 point"));
    }

    void doubleClickOnAPredictedFieldSelectsItsCurve()
    {
        enterWoman75At470();
        m_form->Image11Click();
        m_form->Image11Click();
        QTest::mouseDClick(field("EditSHIPLEY2"), Qt::LeftButton);
        QCOMPARE(m_form->analyse()->view()->selectedFormula(), QStringLiteral("EditSHIPLEY2"));
        // No corrected formula is ringed; Shipley's curve is the thick one.
        QVERIFY(ring()->points().isEmpty());
        auto *view = inWindow<QChartView>("ChartTheoriques");
        int thick = 0;
        for (QAbstractSeries *s : view->chart()->series()) {
            if (auto *line = qobject_cast<QLineSeries *>(s);
                line != nullptr && !qobject_cast<QScatterSeries *>(s) && line->pen().widthF() > 3) {
                ++thick;
                QCOMPARE(line->name(), QStringLiteral("SHIPLEY"));
            }
        }
        QCOMPARE(thick, 1);
        // A double-click on a derived field opens nothing else.
        QTest::mouseDClick(
            m_form->client()->findChild<FlatEdit *>(QStringLiteral("EditDISPERSION")),
            Qt::LeftButton);
        QCOMPARE(m_form->analyse()->view()->selectedFormula(), QStringLiteral("EditSHIPLEY2"));
    }

    void followsAnInputChange()
    {
        enterWoman75At470();
        QTest::mouseDClick(field("EDITFRIDERICIA"), Qt::LeftButton);
        const Table table(inWindow<QWidget>("TableCorriges"));
        for (int step = 0; step < 2; ++step) {
            if (step == 1) {
                // With the window open: the heart rate and QT max change.
                child<SpinEditInteger>("EDITFREQUENCE")->setValue(120);
                child<SpinEditInteger>("EDITMAXIMAL")->setValue(360);
            }
            // Every row holds the text its field shows now.
            for (int row = 0; row < table.rowCount(); ++row) {
                const QString name = table.rowData(row).toString();
                QCOMPARE(table.text(row, 2), m_form->fieldText(name));
            }
            auto *predicted = inWindow<QChartView>("ChartTheoriques");
            QScatterSeries *measured = nullptr;
            for (QAbstractSeries *s : predicted->chart()->series())
                if (auto *sc = qobject_cast<QScatterSeries *>(s))
                    measured = sc;
            QVERIFY(measured != nullptr);
            QCOMPARE(measured->points(),
                     (QList<QPointF>{step == 0 ? QPointF(75, 470) : QPointF(120, 360)}));
            QCOMPARE(ring()->points().front().y(),
                     m_form->fieldText(QStringLiteral("EDITFRIDERICIA")).toDouble());
        }
    }

    // The window redrawn after input changes (new axis ranges and labels, a
    // wider rate range, the grid under them, table cells repainted one by
    // one) looks exactly like a window opened on the new inputs: read from
    // what is on screen, so that a cell or a point left unrepainted shows.
    void anUpdatedWindowDrawsLikeAFreshOne()
    {
        // Every event the changes set off delivered (a chart's scene reports
        // its changes a turn later), then the sheet as the screen shows it.
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        const auto onScreen = [&settle](QWidget *window) {
            QWidget *sheet = window->findChild<QWidget *>(QStringLiteral("Feuille"));
            [&] { QVERIFY(sheet != nullptr); }();
            settle();
            return window->screen()
                ->grabWindow(window->winId(), sheet->x(), sheet->y(), sheet->width(),
                             sheet->height())
                .toImage();
        };
        m_form->analyse()->open(QStringLiteral("EDITBAZETT"));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        const QImage before = onScreen(window());
        enterWoman75At470();
        settle();
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(148);
        settle();
        child<SpinEditInteger>("EDITMAXIMAL")->setValue(560);
        settle();
        // Back inside the curves' range, then the measured point alone moves.
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(120);
        settle();
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(118);
        const QImage updated = onScreen(window());
        QVERIFY(updated != before); // the inputs do change the picture

        TForm1 fresh(',');
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        auto freshChild = [&fresh](const char *name) {
            return fresh.client()->findChild<SpinEditInteger *>(QLatin1String(name));
        };
        fresh.client()->findChild<QComboBox *>(QStringLiteral("COMBOSEX"))->setCurrentIndex(1);
        freshChild("EDITFREQUENCE")->setValue(118);
        freshChild("EDITMAXIMAL")->setValue(560);
        freshChild("EditMINIMAL")->setValue(400);
        fresh.analyse()->open(QStringLiteral("EDITBAZETT"));
        QWidget *freshWindow = fresh.analyse()->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(freshWindow));
        QCOMPARE(updated, onScreen(freshWindow));
    }

    // Under AHA/ACCF/HRS 2009 a woman's QTc is long from 460 ms and short up
    // to 390 ms; the chart's 27 points carry the colour of their table row.
    void chartPointsMatchTheTable()
    {
        enterWoman75At470();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        chooseSet("aha2009");
        const Table table(inWindow<QWidget>("TableCorriges"));
        QCOMPARE(table.rowCount(), 27);
        int points = 0;
        int longOnes = 0;
        for (QScatterSeries *series : classSeries()) {
            for (const QPointF &p : series->points()) {
                ++points;
                const int row = int(p.x()) - 1;
                QCOMPARE(table.text(row, 2).toInt(), int(p.y()));
                QCOMPARE(table.foreground(row, 3), series->color());
                const QString cls = table.text(row, 3);
                if (p.y() >= 460) {
                    ++longOnes;
                    QVERIFY2(cls.startsWith(QStringLiteral("allongé")), qPrintable(cls));
                } else if (p.y() <= 390) {
                    QVERIFY2(cls.startsWith(QStringLiteral("court")), qPrintable(cls));
                } else {
                    QVERIFY2(cls.startsWith(QStringLiteral("normal")), qPrintable(cls));
                }
            }
        }
        QCOMPARE(points, 27);
        QVERIFY(longOnes > 0);
        // Sorted: the ranks run from the shortest to the longest.
        for (int row = 1; row < 27; ++row)
            QVERIFY(table.text(row - 1, 2).toInt() <= table.text(row, 2).toInt());
        // The woman's long threshold is drawn; the man's is not.
        QStringList lines;
        for (QAbstractSeries *s : inWindow<QChartView>("ChartCorriges")->chart()->series())
            if (!qobject_cast<QScatterSeries *>(s))
                lines << s->name();
        QVERIFY2(lines.join(u'|').contains(QStringLiteral("460")), qPrintable(lines.join(u'|')));
        QVERIFY2(!lines.join(u'|').contains(QStringLiteral("450")), qPrintable(lines.join(u'|')));
    }

    // The rate axis keeps 40 to 150 beats/min until the measured rate comes
    // within 10 of an end, then takes the next whole span, its ticks on
    // round rates; the curves cover the span from the engine's lowest rate.
    // Rates far from 75 also spread the QT values far apart.
    void rateAxisWidensBySpansWithRoundTicks_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("apart");
        QTest::newRow("10") << 10 << 0 << 160 << 20;
        QTest::newRow("49") << 49 << 0 << 160 << 20;
        QTest::newRow("50") << 50 << 40 << 150 << 10;
        QTest::newRow("140") << 140 << 40 << 150 << 10;
        QTest::newRow("141") << 141 << 40 << 260 << 20;
        QTest::newRow("250") << 250 << 40 << 260 << 20;
        QTest::newRow("251") << 251 << 40 << 370 << 30;
        QTest::newRow("470") << 470 << 40 << 480 << 40;
        // The last span goes past the highest rate: the point's label is not
        // cut at the plot's right edge.
        QTest::newRow("471") << 471 << 0 << 600 << 50;
        QTest::newRow("500") << 500 << 0 << 600 << 50;
    }
    void rateAxisWidensBySpansWithRoundTicks()
    {
        QFETCH(int, rate);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, apart);
        enterWoman75At470();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(rate);
        auto *view = inWindow<QChartView>("ChartTheoriques");
        const auto axes = view->chart()->axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        auto *axis = qobject_cast<QValueAxis *>(axes.front());
        QVERIFY(axis != nullptr);
        QCOMPARE(axis->min(), double(from));
        QCOMPARE(axis->max(), double(to));
        QCOMPARE(axis->tickCount(), (to - from) / apart + 1);
        // Each curve spans the rates up to where its QT would go below zero,
        // which no curve draws.
        for (QAbstractSeries *s : view->chart()->series()) {
            if (qobject_cast<QScatterSeries *>(s))
                continue;
            const QList<QPointF> points = static_cast<QLineSeries *>(s)->points();
            QVERIFY(!points.isEmpty());
            QCOMPARE(points.front().x(), double(std::max(from, 10)));
            QVERIFY2(points.back().x() == double(to) || points.back().y() < 60,
                     qPrintable(s->name()));
            for (const QPointF &p : points)
                QVERIFY2(p.y() >= 0, qPrintable(s->name()));
        }
        // Whatever the span of the values, the QT axes of both charts keep
        // labels on round values (at most 13 ticks, 10 ms apart or a
        // multiple of it, from a multiple of that) and every point in view;
        // they go below zero only for a value that does (at extreme rates
        // linear formulas do).
        for (const char *chart : {"ChartCorriges", "ChartTheoriques"}) {
            QChart *c = inWindow<QChartView>(chart)->chart();
            const auto vertical = c->axes(Qt::Vertical);
            QCOMPARE(vertical.size(), 1);
            const auto *y = qobject_cast<QValueAxis *>(vertical.front());
            QVERIFY(y != nullptr);
            QVERIFY2(y->tickCount() >= 3 && y->tickCount() <= 13, chart);
            const double apart = (y->max() - y->min()) / (y->tickCount() - 1);
            QVERIFY2(apart >= 10 && std::fmod(apart, 10) == 0, qPrintable(QString::number(apart)));
            QVERIFY2(std::fmod(y->min(), apart) == 0, qPrintable(QString::number(y->min())));
            double lowest = 1e9;
            for (QAbstractSeries *s : c->series()) {
                for (const QPointF &p : static_cast<QXYSeries *>(s)->points()) {
                    lowest = std::min(lowest, p.y());
                    QVERIFY2(
                        p.y() >= y->min() && p.y() <= y->max(),
                        qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(chart)).arg(p.y())));
                }
            }
            QVERIFY2(lowest < 0 || y->min() >= 0, qPrintable(QString::number(y->min())));
        }
    }

    // The predicted chart's QT axis spans both sexes' curves: a man's,
    // a woman's and the sex-independent curves read on one scale, and a
    // change of sex does not lay the chart out again.
    // At 10 beats/min with QT max 50 ms, linear corrections go below zero
    // (Hodges: 50 + 1.75 x (10 - 60) = -37.5 ms): every point stays in view.
    void valuesBelowZeroStayInView()
    {
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(10);
        child<SpinEditInteger>("EDITMAXIMAL")->setValue(50);
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        auto *view = inWindow<QChartView>("ChartCorriges");
        const auto *y = qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).front());
        QVERIFY(y != nullptr);
        double lowest = 0;
        for (QScatterSeries *series : classSeries()) {
            for (const QPointF &p : series->points()) {
                lowest = std::min(lowest, p.y());
                QVERIFY2(p.y() >= y->min() && p.y() <= y->max(),
                         qPrintable(QString::number(p.y())));
            }
        }
        QVERIFY(lowest < 0);
    }

    void predictedAxisIsTheSameForEitherSex()
    {
        enterWoman75At470();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        auto *view = inWindow<QChartView>("ChartTheoriques");
        const auto yAxis = [view] {
            auto *y = qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).front());
            return std::tuple(y->min(), y->max(), y->tickCount());
        };
        const auto woman = yAxis();
        // Every curve of either sex inside it.
        for (int sex : {0, 1}) {
            child<QComboBox>("COMBOSEX")->setCurrentIndex(sex);
            QCOMPARE(yAxis(), woman);
            for (QAbstractSeries *s : view->chart()->series()) {
                if (qobject_cast<QScatterSeries *>(s))
                    continue;
                for (const QPointF &p : static_cast<QLineSeries *>(s)->points())
                    QVERIFY(p.y() >= std::get<0>(woman) && p.y() <= std::get<1>(woman));
            }
        }
    }

    void predictedCurvesSpanTheRatesWithTheMeasuredPoint()
    {
        enterWoman75At470();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        auto *view = inWindow<QChartView>("ChartTheoriques");
        QList<QLineSeries *> curves;
        for (QAbstractSeries *s : view->chart()->series())
            if (!qobject_cast<QScatterSeries *>(s))
                curves << static_cast<QLineSeries *>(s);
        QCOMPARE(curves.size(), 9);
        for (QLineSeries *c : curves) {
            QVERIFY(c->points().front().x() <= 40);
            QVERIFY(c->points().back().x() >= 150);
            // Bazett's predicted QT for a woman is 400 ms at 60 beats/min (RR 1 s).
            if (c->name() == QStringLiteral("BAZETT")) {
                bool found = false;
                for (const QPointF &p : c->points())
                    if (p.x() == 60) {
                        QCOMPARE(p.y(), 400.0);
                        found = true;
                    }
                QVERIFY(found);
            }
        }
        // A man's Bazett is 370 ms there.
        child<QComboBox>("COMBOSEX")->setCurrentIndex(0);
        for (QAbstractSeries *s : view->chart()->series())
            if (s->name() == QStringLiteral("BAZETT"))
                for (const QPointF &p : static_cast<QLineSeries *>(s)->points())
                    if (p.x() == 60)
                        QCOMPARE(p.y(), 370.0);
    }

    void statisticsAndDispersionAreShown()
    {
        enterWoman75At470();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        const Table stats(inWindow<QWidget>("TableStatistiques"));
        QStringList rows;
        for (int r = 0; r < stats.rowCount(); ++r)
            rows << stats.text(r, 0) + QStringLiteral(" = ") + stats.text(r, 1);
        const QString all = rows.join(u'\n');
        const Table table(inWindow<QWidget>("TableCorriges"));
        QVERIFY2(
            all.contains(QStringLiteral("Minimum = ") + table.text(0, 2) + QStringLiteral(" ms")),
            qPrintable(all));
        QVERIFY2(
            all.contains(QStringLiteral("Maximum = ") + table.text(26, 2) + QStringLiteral(" ms")),
            qPrintable(all));
        // The median of 27 is the 14th.
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("Médiane = ") + table.text(13, 2) +
                                                 QStringLiteral(",0 ms"))),
                 qPrintable(all));
        // 470 - 400 = 70 ms: at the landmark, not above it.
        QVERIFY2(
            all.contains(QStringLiteral("Dispersion du QT (repère de 70 ms) = 70 ms, normale")),
            qPrintable(all));
        // The population SD, said so; the counts under a heading saying what they are not.
        QVERIFY2(all.contains(QStringLiteral("Écart type (de la population des 27) = ")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("(contrôle, pas un vote)")), qPrintable(all));
        QCOMPARE(stats.headerText(0), QStringLiteral("Statistiques des 27 QTc"));
        child<SpinEditInteger>("EditMINIMAL")->setValue(395);
        QCOMPARE(stats.text(stats.rowCount() - 1, 1),
                 QStringLiteral("75 ms, au-delà du repère de 70 ms"));
        // Swapped: a negative dispersion, with the typographic minus.
        child<SpinEditInteger>("EditMINIMAL")->setValue(520);
        QCOMPARE(stats.text(stats.rowCount() - 1, 1),
                 QStringLiteral("\u221250 ms, négative (QT min > QT max)"));
    }

    // A screen reader is told each table row with its column names, and
    // the keys under the charts.
    void tablesAndKeysReachAScreenReader()
    {
        enterWoman75At470();
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        QAccessibleInterface *table =
            QAccessible::queryAccessibleInterface(inWindow<QWidget>("TableCorriges"));
        QVERIFY(table != nullptr);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name),
                 QStringLiteral("QT corrigés des 27 formules et leur classe, en contrôle"));
        // 470 / sqrt(0.8 s) = 525 ms, long for a woman under AHA/ACCF/HRS 2009.
        const QString rows = table->text(QAccessible::Description);
        QVERIFY2(rows.contains(QRegularExpression(
                     QStringLiteral("Rang : \\d+, Formule \\(\\* : celle du jeu\\) : BAZETT, "
                                    "QTc \\(ms\\) : 525, Classe \\(contrôle\\) : allongé"))),
                 qPrintable(rows));
        QCOMPARE(rows.count(u'\n'), 26);
        QAccessibleInterface *key =
            QAccessible::queryAccessibleInterface(inWindow<QWidget>("LegendeTheoriques"));
        QVERIFY(key != nullptr);
        QVERIFY2(key->text(QAccessible::Name).contains(QStringLiteral("BAZETT")) &&
                     key->text(QAccessible::Name).contains(QStringLiteral("mesuré")),
                 qPrintable(key->text(QAccessible::Name)));

        // The table takes the focus, and the arrows walk its cells, each read
        // on its own with its column's name.
        QAccessibleTableInterface *cells = table->tableInterface();
        QVERIFY(cells != nullptr);
        QCOMPARE(cells->rowCount(), 27);
        QCOMPARE(cells->columnCount(), 4);
        QWidget *tableWidget = inWindow<QWidget>("TableCorriges");
        QVERIFY(tableWidget->focusPolicy() & Qt::TabFocus);
        QApplication::setActiveWindow(tableWidget->window());
        QVERIFY(QTest::qWaitForWindowActive(tableWidget->window()));
        tableWidget->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tableWidget->hasFocus());
        int bazettRow = -1;
        for (int r = 0; r < 27 && bazettRow < 0; ++r) {
            if (cells->cellAt(r, 1)->text(QAccessible::Name) == QStringLiteral("BAZETT"))
                bazettRow = r;
        }
        QVERIFY(bazettRow >= 0);
        for (int r = 0; r < bazettRow; ++r)
            QTest::keyClick(tableWidget, Qt::Key_Down);
        QTest::keyClick(tableWidget, Qt::Key_Right);
        QTest::keyClick(tableWidget, Qt::Key_Right);
        QAccessibleInterface *current = table->focusChild();
        QVERIFY(current != nullptr);
        QCOMPARE(current->role(), QAccessible::Cell);
        QCOMPARE(current->text(QAccessible::Name), QStringLiteral("525"));
        QCOMPARE(current->text(QAccessible::Description), QStringLiteral("QTc (ms)"));
        QCOMPARE(current->tableCellInterface()->rowIndex(), bazettRow);
        QCOMPARE(table->indexOfChild(current), bazettRow * 4 + 2);
    }

    // The keys' samples are shapes: the middle of the first one is painted
    // in its colour, where a font without the glyph would leave an empty box.
    void keySamplesAreDrawn()
    {
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        for (const char *name : {"LegendeCorriges", "LegendeTheoriques"}) {
            QWidget *key = inWindow<QWidget>(name);
            QVERIFY2(key != nullptr, name);
            // Only what the font itself holds, as on a system with no other font.
            QFont own = key->font();
            own.setStyleStrategy(QFont::NoFontMerging);
            key->setFont(own);
            const QImage image = key->grab().toImage();
            const double line = QFontMetricsF(key->font()).lineSpacing();
            const QColor background = image.pixelColor(image.width() - 1, 0);
            // A disc or ring is 0.7 line wide, a line sample 2.2: both cover
            // this point of the first entry's sample.
            const QPoint middle(int(0.35 * line), int(line / 2));
            bool painted = false;
            for (int dx = -1; dx <= 1; ++dx)
                painted = painted || image.pixelColor(middle + QPoint(dx, 0)) != background;
            QVERIFY2(painted, name);
        }
    }

    void keepsTheChosenSetAcrossARestart()
    {
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        QCOMPARE(inWindow<QComboBox>("ComboCriteres")->currentData().toString(),
                 QStringLiteral("aha2009"));
        chooseSet("schwartz1985");
        m_form.reset();
        // A new run: a fresh main window reads the saved choice.
        m_form = std::make_unique<TForm1>(',');
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        enterWoman75At470();
        QVERIFY(m_form->analyse()
                    ->tooltipText(QStringLiteral("EDITBAZETT"))
                    .contains(QStringLiteral("Schwartz 1985")));
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        QCOMPARE(inWindow<QComboBox>("ComboCriteres")->currentData().toString(),
                 QStringLiteral("schwartz1985"));
        QSettings saved(m_dir.path() + QStringLiteral("/tolvenar/tolvenar.conf"),
                        QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("analyse/criteres")).toString(),
                 QStringLiteral("schwartz1985"));
        chooseSet("aha2009");
    }

    void tooltipsNameTheFormulaAndItsClass()
    {
        enterWoman75At470();
        const QString bazett = m_form->analyse()->tooltipText(QStringLiteral("EDITBAZETT"));
        // Not the set's formula: a cross-check, and the caveat last.
        QCOMPARE(bazett, QStringLiteral("Formule de BAZETT : QT corrigé\n"
                                        "AHA/ACCF/HRS 2009 (contrôle) : allongé\n"
                                        "Double-clic : analyse\n"
                                        "Orientation, pas un diagnostic"));
        QVERIFY(m_form->analyse()
                    ->tooltipText(QStringLiteral("EDITSAGIE"))
                    .contains(QStringLiteral("AHA/ACCF/HRS 2009 (formule du jeu) : allongé\n")));
        // Outside 200-800 ms: not classified, in the tooltip too.
        child<SpinEditInteger>("EDITFREQUENCE")->setValue(10);
        child<SpinEditInteger>("EDITMAXIMAL")->setValue(50);
        QVERIFY(m_form->analyse()
                    ->tooltipText(QStringLiteral("EDITBAZETT"))
                    .contains(QStringLiteral(" : hors plage physiologique : non classé\n")));
        enterWoman75At470();
        const QString adams = m_form->analyse()->tooltipText(QStringLiteral("EditADAMS2"));
        QVERIFY2(adams.startsWith(QStringLiteral("Formule d' ADAMS : QT théorique\n")),
                 qPrintable(adams));
        QVERIFY(adams.endsWith(QStringLiteral("\nDouble-clic : analyse")));
        QCOMPARE(m_form->analyse()->tooltipText(QStringLiteral("EditDISPERSION")), QString());
        // The tooltip event shows it on the field itself.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5),
                        field("EDITBAZETT")->mapToGlobal(QPoint(5, 5)));
        QVERIFY(QCoreApplication::sendEvent(field("EDITBAZETT"), &help));
        QCOMPARE(QToolTip::text(), bazett);
    }

    void savesAndCopiesTheCharts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("png") << QStringLiteral("analyse.png");
        QTest::newRow("svg") << QStringLiteral("analyse.svg");
        QTest::newRow("pdf") << QStringLiteral("analyse.pdf");
    }

    void savesAndCopiesTheCharts()
    {
        QFETCH(QString, file);
        enterWoman75At470();
        QTest::mouseDClick(field("EDITBAZETT"), Qt::LeftButton);
        const QString path = m_dir.filePath(file);
        QFile::remove(path);
        answerSaveDialog(path);
        inWindow<QPushButton>("BoutonEnregistrer")->click();
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        const QWidget *charts = inWindow<QWidget>("Graphiques");
        const QColor longColour = ui::classColor({calc::QtcKind::Long});

        if (file.endsWith(QLatin1String(".png"))) {
            QImage image(path);
            // The charts under a title line of at least one text line.
            QCOMPARE(image.width(), charts->width() * 2);
            QVERIFY(image.height() >= (charts->height() + 16) * 2);
            // The long class is there in its own colour, and the page is not blank.
            int longPixels = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    longPixels += image.pixelColor(x, y).rgb() == longColour.rgb();
            QVERIFY2(longPixels > 50, qPrintable(QString::number(longPixels)));
            // And the clipboard takes the same picture.
            inWindow<QPushButton>("BoutonCopier")->click();
            QCOMPARE(QGuiApplication::clipboard()->image().size(), image.size());
        } else if (file.endsWith(QLatin1String(".svg"))) {
            int status = -1;
            runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &status);
            QCOMPARE(status, 0);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString svg = QString::fromUtf8(f.readAll());
            QVERIFY(svg.contains(QStringLiteral("QT corrigé des 27 formules")));
            QVERIFY(svg.contains(QStringLiteral("BAZETT : 525 ms")));
            // The context: the four inputs, the set, the date, the version.
            QVERIFY2(svg.contains(QStringLiteral("Féminin, 75 bats/min, QT max 470 ms, QT min "
                                                 "400 ms – critères AHA/ACCF/HRS 2009 – le ") +
                                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                     qPrintable(svg.left(2000)));
            QVERIFY(svg.contains(QStringLiteral("Tolvenar ")));
            QVERIFY(svg.contains(longColour.name(), Qt::CaseInsensitive));
        } else {
            int status = -1;
            const QString info =
                QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}, &status));
            QCOMPARE(status, 0);
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                     qPrintable(info));
            const QString text = QString::fromUtf8(
                runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
            QVERIFY2(text.contains(QStringLiteral("QT théorique selon la fréquence cardiaque")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("QT max 470 ms")), qPrintable(text));
            QVERIFY2(text.simplified().contains(
                         QStringLiteral("critères AHA/ACCF/HRS 2009 – le ") +
                         QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                     qPrintable(text));
        }
    }

    // A file that cannot be written (here a full disk: the name leads to
    // /dev/full) or of an unknown type is reported in the error box, never
    // taken for saved.
    void aFailedSaveIsReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("png, disk full")
            << QStringLiteral("plein.png") << QStringLiteral("Impossible d'enregistrer le fichier");
        QTest::newRow("svg, disk full")
            << QStringLiteral("plein.svg") << QStringLiteral("Impossible d'enregistrer le fichier");
        QTest::newRow("pdf, disk full")
            << QStringLiteral("plein.pdf") << QStringLiteral("Impossible d'enregistrer le fichier");
        QTest::newRow("unknown type")
            << QStringLiteral("analyse.txt") << QStringLiteral("Type de fichier inconnu");
    }

    void aFailedSaveIsReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(file);
        const bool full = file.startsWith(QLatin1String("plein"));
        QFile::remove(path);
        if (full)
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        answerSaveDialog(path);
        if (full) {
            // The name exists: the dialog asks before replacing it.
            test::expectModal([](QWidget *box) {
                auto *question = qobject_cast<QMessageBox *>(box);
                QVERIFY(question != nullptr);
                question->button(QMessageBox::Yes)->click();
            });
        }
        QString shown;
        test::expectModal([&shown](QWidget *box) {
            auto *error = qobject_cast<QMessageBox *>(box);
            QVERIFY(error != nullptr);
            shown = error->text();
            test::clickDialogButton(box, QStringLiteral("OK"));
        });
        inWindow<QPushButton>("BoutonEnregistrer")->click();
        QVERIFY2(shown.startsWith(message) && shown.contains(path), qPrintable(shown));
        if (!full)
            QVERIFY(!QFileInfo::exists(path));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestAnalyse)
#include "tst_Analyse.moc"
