// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the measuring window without a window: paper speed and
// gain, the grid, the calipers, the layout of the leads, the lines drawn
// through the samples, and the rounding and refusals of "Reporter".

#include "tests/support/SyntheticEcg.h"
#include "ui/tracing/Calipers.h"
#include "ui/tracing/PaperScale.h"
#include "ui/tracing/PaperView.h"
#include "ui/tracing/RecordingSource.h"
#include "ui/tracing/Transfer.h"

#include <QTest>

#include <algorithm>

using namespace tolvenar::ui::tracing;
using tolvenar::ecg::QtSummary;
using tolvenar::ecg::Sex;

namespace {

PaperScale paper(double speed, double gain, double pxPerMm = 4.0)
{
    return PaperScale{speed, gain, pxPerMm};
}

} // namespace

class TestTracingArithmetic : public QObject
{
    Q_OBJECT
private slots:
    // ECG paper's own reading: at 25 mm/s a small square is 40 ms and a large
    // one 200 ms; at 50 mm/s half that. At 10 mm/mV a large square is 0.5 mV.
    void paperUnits_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("mmPerSmallSquareMs"); // ms of 1 mm
        QTest::addColumn<double>("uvOfLargeSquare");    // µV of 5 mm
        QTest::newRow("25 mm/s, 10 mm/mV") << 25.0 << 10.0 << 40.0 << 500.0;
        QTest::newRow("50 mm/s, 10 mm/mV") << 50.0 << 10.0 << 20.0 << 500.0;
        QTest::newRow("25 mm/s, 5 mm/mV") << 25.0 << 5.0 << 40.0 << 1000.0;
        QTest::newRow("25 mm/s, 20 mm/mV") << 25.0 << 20.0 << 40.0 << 250.0;
    }
    void paperUnits()
    {
        QFETCH(double, speed);
        QFETCH(double, gain);
        QFETCH(double, mmPerSmallSquareMs);
        QFETCH(double, uvOfLargeSquare);
        const PaperScale s = paper(speed, gain);
        QCOMPARE(mmToMs(1.0, s), mmPerSmallSquareMs);
        QCOMPARE(msToMm(mmPerSmallSquareMs, s), 1.0);
        QCOMPARE(uvToMm(uvOfLargeSquare, s), 5.0);
        // A second of strip: 25 or 50 mm, at 4 px/mm.
        QCOMPARE(msToPx(1000, s), speed * 4.0);
        QCOMPARE(pxToMs(speed * 4.0, s), 1000.0);
    }

    void trueSize()
    {
        // 96 dpi: 96 px in 25.4 mm. At zoom 2 a millimetre takes twice that.
        QCOMPARE(pxPerMmOf(96, 1), 96 / 25.4);
        QCOMPARE(pxPerMmOf(254, 2), 20.0);
        QCOMPARE(rateOfIntervalMs(1000), 60.0);
        QCOMPARE(rateOfIntervalMs(400), 150.0);
        QCOMPARE(rateOfIntervalMs(0), 0.0);
    }

    void grid()
    {
        QCOMPARE(gridLines(0, 12, 5), (std::vector<double>{0, 5, 10}));
        QCOMPARE(gridLines(3.2, 7.9, 1), (std::vector<double>{4, 5, 6, 7}));
        QCOMPARE(gridLines(-6, 4, 5), (std::vector<double>{-5, 0}));
        QVERIFY(gridLines(5, 4, 1).empty());
        QVERIFY(gridLines(0, 10, 0).empty());
        // Counted from the origin: the 2000th line of a long strip lies on 2000 mm exactly.
        const std::vector<double> far = gridLines(1999.5, 2000.5, 1);
        QCOMPARE(far.size(), std::size_t(1));
        QCOMPARE(far.front(), 2000.0);
    }

    void zoomSteps()
    {
        QCOMPARE(nextZoom(1.0, 1), 1.25);
        QCOMPARE(nextZoom(1.0, -1), 0.75);
        QCOMPARE(nextZoom(1.1, 0), 1.0);
        QCOMPARE(nextZoom(8.0, 3), 8.0);
        QCOMPARE(nextZoom(0.25, -2), 0.25);
    }

    void caliperInterval()
    {
        // 25 mm at 25 mm/s is one second whichever way the legs were laid.
        QCOMPARE(caliperMs(Caliper{10, 35, 0}, 25), 1000.0);
        QCOMPARE(caliperMs(Caliper{35, 10, 0}, 25), 1000.0);
        QCOMPARE(caliperMs(Caliper{10, 20, 0}, 50), 200.0);
        QCOMPARE(caliperReadout(1000), QStringLiteral("1000 ms · 60 bats/min"));
        QCOMPARE(caliperReadout(412.4), QStringLiteral("412 ms · 145 bats/min"));
        QCOMPARE(caliperReadout(0), QStringLiteral("0 ms"));
    }

    void marching()
    {
        // Legs every 20 mm from 30 mm, both ways, within 0..100.
        QCOMPARE(marchingLegs(Caliper{30, 50, 0}, 0, 100),
                 (std::vector<double>{10, 30, 50, 70, 90}));
        QCOMPARE(marchingLegs(Caliper{50, 30, 0}, 0, 100),
                 (std::vector<double>{10, 30, 50, 70, 90}));
        QVERIFY(marchingLegs(Caliper{30, 30.5, 0}, 0, 100).empty());
    }

    void caliperHits()
    {
        CaliperSet set;
        set.add(Caliper{10, 30, 50});
        set.add(Caliper{29, 60, 80});
        // Nearest leg wins: 29.8 is 0.2 from the first caliper's 30 and 0.8 from the second's 29.
        auto hit = set.hitTest(29.8, 10, 1.0);
        QVERIFY(hit);
        QCOMPARE(hit->index, 0);
        QCOMPARE(hit->part, CaliperHit::SecondLeg);
        hit = set.hitTest(45, 80.5, 1.0);
        QVERIFY(hit);
        QCOMPARE(hit->index, 1);
        QCOMPARE(hit->part, CaliperHit::Bar);
        QVERIFY(!set.hitTest(45, 60, 1.0));
        set.moveLeg(0, CaliperHit::FirstLeg, 5);
        QCOMPARE(set.calipers()[0].leftMm, 5.0);
        set.moveBy(1, 10, -5);
        QCOMPARE(set.calipers()[1].leftMm, 39.0);
        QCOMPARE(set.calipers()[1].barMm, 75.0);
        // 25 -> 50 mm/s from a 5 mm margin: a leg 25 mm into the paper goes 50 mm in.
        set.rescale(5, 2, 5, 1);
        QCOMPARE(set.calipers()[0].leftMm, 5.0);
        QCOMPARE(set.calipers()[0].rightMm, 55.0);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("qt");
        QTest::newRow("exact") << 60.0 << 60 << 60;
        QTest::newRow("below half") << 61.4 << 61 << 60;
        QTest::newRow("half goes up") << 62.5 << 63 << 65;
        QTest::newRow("QT 407.4 to 405") << 407.4 << 407 << 405;
        QTest::newRow("QT 407.5 to 410") << 407.5 << 408 << 410;
        QTest::newRow("QT 412.49 to 410") << 412.49 << 412 << 410;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, rate);
        QFETCH(int, qt);
        QCOMPARE(roundedRate(value), rate);
        QCOMPARE(roundedQt(value), qt);
    }

    void transfer_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("qtMax");
        QTest::addColumn<double>("qtMin");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("in range") << 61.1 << 412.3 << 377.6 << QString();
        QTest::newRow("edges of the domain") << 10.0 << 1000.0 << 50.0 << QString();
        QTest::newRow("rate under 10")
            << 9.6 << 500.0 << 400.0
            << QStringLiteral("La fréquence cardiaque mesurée (9,6 bats/min) est hors du domaine "
                              "du calculateur (10 à 500 bats/min).");
        QTest::newRow("rate over 500") << 512.0 << 300.0 << 250.0
                                       << QStringLiteral("La fréquence cardiaque mesurée (512,0 "
                                                         "bats/min) est hors du domaine du "
                                                         "calculateur (10 à 500 bats/min).");
        // 1002 ms would round to 1000, which the calculator takes: still refused.
        QTest::newRow("QT max over 1000")
            << 40.0 << 1002.0 << 600.0
            << QStringLiteral("Le QT maximal mesuré (1002,0 ms) est hors du domaine du calculateur "
                              "(50 à 1000 ms).");
        QTest::newRow("QT min under 50")
            << 100.0 << 300.0 << 48.0
            << QStringLiteral("Le QT minimal mesuré (48,0 ms) est hors du domaine du calculateur "
                              "(50 à 1000 ms).");
    }
    void transfer()
    {
        QFETCH(double, rate);
        QFETCH(double, qtMax);
        QFETCH(double, qtMin);
        QFETCH(QString, refusal);
        QtSummary s;
        s.heartRate = rate;
        s.qtMaxMs = qtMax;
        s.qtMinMs = qtMin;
        const TransferPlan plan = planTransfer(Sex::Female, s);
        QCOMPARE(plan.refusal, refusal);
        QCOMPARE(plan.transfer.has_value(), refusal.isEmpty());
        if (plan.transfer) {
            QCOMPARE(plan.transfer->sex, QStringLiteral("Féminin"));
            QCOMPARE(plan.transfer->rate, roundedRate(rate));
            QCOMPARE(plan.transfer->qtMax, roundedQt(qtMax));
            QCOMPARE(plan.transfer->qtMin, roundedQt(qtMin));
        }
    }

    void transferNeedsMeasures()
    {
        QtSummary s;
        QVERIFY(!planTransfer(Sex::Male, s).transfer);
        s.heartRate = 70;
        const TransferPlan noQt = planTransfer(Sex::Male, s);
        QVERIFY(!noQt.transfer);
        QCOMPARE(noQt.refusal, QStringLiteral("Aucune dérivation retenue n'a de QT mesuré."));
        s.qtMaxMs = 400;
        s.qtMinMs = 380;
        // A file that does not give the sex leaves the calculator's as it is.
        QCOMPARE(planTransfer(Sex::Unknown, s).transfer->sex, QString());
        QCOMPARE(planTransfer(Sex::Male, s).transfer->sex, QStringLiteral("Masculin"));
    }

    void layout()
    {
        // 12 leads of 10 s at 25 mm/s, 10 mm/mV: four columns of 2.5 s (62.5 mm),
        // three rows of 30 mm, the rhythm strip under them, two rows of median beats.
        const PaperLayout l = layoutPaper(12, 10000, 1200, 1, paper(25, 10));
        QCOMPARE(l.traces.size(), std::size_t(12 + 1 + 12));
        const TraceBox &aVR = l.traces[3]; // top of the second column
        QCOMPARE(aVR.kind, TraceBox::Strip);
        QCOMPARE(aVR.t0Ms, 2500.0);
        QCOMPARE(aVR.leftMm, kMarginMm + 62.5);
        QCOMPARE(aVR.topMm, kMarginMm);
        const TraceBox &III = l.traces[2];
        QCOMPARE(III.topMm, kMarginMm + 60.0);
        const TraceBox &rhythm = l.traces[12];
        QCOMPARE(rhythm.kind, TraceBox::Rhythm);
        QCOMPARE(rhythm.lead, 1);
        QCOMPARE(rhythm.topMm, kMarginMm + 90.0);
        QCOMPARE(rhythm.durationMs, 10000.0);
        const TraceBox &v1Median = l.traces[13 + 6]; // seventh median beat: second row
        QCOMPARE(v1Median.kind, TraceBox::Median);
        QCOMPARE(v1Median.leftMm, kMarginMm);
        QCOMPARE(l.widthMm, 2 * kMarginMm + 250.0);
        // At 50 mm/s and 20 mm/mV the paper doubles both ways from its margin.
        const PaperLayout big = layoutPaper(12, 10000, 1200, 1, paper(50, 20));
        QCOMPARE(big.traces[3].leftMm - kMarginMm, 2 * 62.5);
        QCOMPARE(big.traces[2].topMm - kMarginMm, 2 * 60.0);
    }

    void marksOnThePaper()
    {
        tolvenar::test::SyntheticEcg e = tolvenar::test::makeSyntheticEcg(60, 10, 1000);
        // The machine's QRS onset of a beat, at 1234 ms of the strip.
        e.recording.machineFiducials.push_back(
            {tolvenar::ecg::FiducialKind::QrsOnset, 1234, false, ""});
        e.recording.machineFiducials.push_back(
            {tolvenar::ecg::FiducialKind::TOffset, 100, true, ""}); // on its median beat: not drawn
        RecordingSource source(std::move(e.recording), std::move(e.delineation));
        const PaperScale s = paper(25, 10);
        const std::vector<MarkSpot> spots = source.markSpots(s);
        std::vector<MarkSpot> machine;
        int v3End = 0;
        for (const MarkSpot &spot : spots) {
            if (!spot.editable)
                machine.push_back(spot);
            else if (spot.mark == RecordingSource::markOf(8, MarkSpot::TEnd))
                ++v3End;
        }
        QCOMPARE(machine.size(), std::size_t(1));
        QCOMPARE(machine[0].xMm, kMarginMm + 1234 * 25 / 1000.0);
        // V3's T end: on its median beat, and on the beats of its column of
        // the strip (5000 to 7500 ms): R at 5600 and 6600 ms end their T
        // 392 ms later, inside it; R at 7600 ms ends past it. The rhythm strip
        // is lead II's.
        QCOMPARE(v3End, 1 + 2);
        // A mark moved by the user becomes the user's, on every copy.
        QVERIFY(source.moveMark(RecordingSource::markOf(8, MarkSpot::TEnd), 5));
        QVERIFY(!source.moveMark(RecordingSource::markOf(8, MarkSpot::QrsOnset), 500));
        QCOMPARE(source.delineation().leads[8].tEnd.method, tolvenar::ecg::PointMethod::Manual);
        QCOMPARE(source.delineation().leads[8].qrsOnset.method,
                 tolvenar::ecg::PointMethod::SpatialVelocityOnset);
        QCOMPARE(source.markName(RecordingSource::markOf(8, MarkSpot::TEnd)),
                 QStringLiteral("V3, fin de T"));
    }

    void polylineKeepsPeaks()
    {
        // 1000 samples, one spike at 500; drawn at 0.1 px a sample (10 a column).
        std::vector<float> samples(1000, 0.0f);
        samples[500] = 1000.0f;
        samples[730] = -400.0f;
        const QPolygonF line = tracePolyline(samples, 0, samples.size(), 0, 0.1, 100, 0.01);
        QVERIFY(line.size() <= 4 * 100);
        double top = 100;
        double bottom = 100;
        for (const QPointF &p : line) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        QCOMPARE(top, 90.0);     // 1000 µV up at 0.01 px/µV
        QCOMPARE(bottom, 104.0); // 400 µV down
        // Points stay in time order, so the line never doubles back.
        for (qsizetype i = 1; i < line.size(); ++i)
            QVERIFY(line[i].x() >= line[i - 1].x());
        // Far enough apart, every sample is a point.
        QCOMPARE(tracePolyline(samples, 100, 50, 0, 2.0, 0, 1).size(), qsizetype(50));
        QVERIFY(tracePolyline(samples, 2000, 50, 0, 2.0, 0, 1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTracingArithmetic)
#include "tst_TracingArithmetic.moc"
