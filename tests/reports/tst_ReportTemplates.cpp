// SPDX-License-Identifier: GPL-3.0-or-later
// The two report templates: the generation contract, what each value label
// shows for a few clinical cases, and the page layout the reports rely on.

#include "ReportFixture.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolvenar;
using reports::ReportPage;
using test::FieldTexts;

namespace {

// Gives UTF-8, which matches the accented literals in this source and is readable in GoogleTest's
// failure messages.
std::string str(const QString &s)
{
    return s.toStdString();
}

// An absent label yields a marker such as "<missing QRLabel4>" instead of a null pointer, so the
// comparison fails with a message that names the label.
std::string labelText(const ReportPage &page, const char *name)
{
    const reports::PageLabel *label = test::findLabel(page, QString::fromLatin1(name));
    return label ? str(label->text) : std::string("<missing ") + name + ">";
}

// --- generation contract ----------------------------------------------------

TEST(Generation, CallsTheHandlerTwiceAndOutputsTheFirstCallsTexts)
{
    auto fields = std::make_shared<FieldTexts>(test::fieldTexts("Masculin", 60, 400, 400));
    reports::TQuickReportImage report(test::sourceOf(fields));

    std::vector<bool> moreDataSeen;
    // Keeps the handler that the template installed, because the replacement below still needs it
    // to fill the labels.
    const auto handler = report.OnNeedData;
    report.OnNeedData = [&](QObject *sender, bool &MoreData) {
        // Recorded before the template's handler can change it, so the list shows what generate()
        // passes in: true on the first call, false on the second. The band is printed between the
        // two calls, after the first one has set the texts.
        moreDataSeen.push_back(MoreData);
        handler(sender, MoreData);
        EXPECT_EQ(sender, &report);
        // What the main window shows after the band was printed must not reach the page.
        (*fields)[QStringLiteral("EDITFREQUENCE")] = QStringLiteral("61");
    };
    const reports::ReportDocument document = report.generate();

    EXPECT_EQ(moreDataSeen, (std::vector<bool>{true, false}));
    ASSERT_EQ(document.pages.size(), 1);
    // The field already held 61 when the band was printed, but the label still had the text set
    // during the first call, and that is what the page keeps.
    EXPECT_EQ(labelText(document.pages[0], "QRLabel4"), "60 bats/min");
    // The second call rewrote the label after printing.
    EXPECT_EQ(str(report.label(QStringLiteral("QRLabel4"))->caption), "61 bats/min");
    EXPECT_EQ(str(document.title), " Aperçu avant impression");
}

// A handler that clears MoreData on the first call prevents the band from being printed. The
// document still has its one page, just without labels, so code that reads pages[0] works in this
// case too.
TEST(Generation, AHandlerThatStopsAtOnceGivesOneEmptyPage)
{
    reports::TQuickReportImage report(nullptr);
    int calls = 0;
    report.OnNeedData = [&](QObject *, bool &MoreData) {
        ++calls;
        MoreData = false;
    };
    const reports::ReportDocument document = report.generate();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(document.pages.size(), 1);
    EXPECT_TRUE(document.pages[0].labels.isEmpty());
}

// A band taller than the printable height stays on the page it starts; a
// band that merely does not fit in what is left goes to a new page.
struct PagingCase
{
    const char *name;
    // Replaces the height of the template's band. The printable height it competes with is 277 mm,
    // the 297 mm of the paper less 10 mm at the top and at the bottom.
    qreal bandHeight; // mm
    int bands;
    // Bands expected on each page in order, so its length is also the expected number of pages.
    std::vector<int> bandsPerPage;
};

class Paging : public ::testing::TestWithParam<PagingCase>
{
};

TEST_P(Paging, PlacesBandsOnPages)
{
    const PagingCase &c = GetParam();
    reports::TQuickReportImageBis report(nullptr);
    // Only the height of the band changes. The labels keep their places, so each printed band
    // still brings its title along.
    report.DetailBand1().size.setHeight(c.bandHeight);
    int printed = 0;
    // MoreData arrives true on the first call, before anything is printed, and false on later
    // ones, so a false value means one more band is done. With three bands the calls leave printed
    // at 0, 1, 2 and 3; the first three ask for a band and the fourth ends the report.
    report.OnNeedData = [&](QObject *, bool &MoreData) {
        if (!MoreData)
            ++printed;
        MoreData = printed < c.bands;
    };
    const reports::ReportDocument document = report.generate();
    std::vector<int> perPage;
    for (const ReportPage &page : document.pages) {
        // Each band carries this title once, so counting titles counts bands.
        const auto titles = std::count_if(page.labels.begin(), page.labels.end(), [](auto &l) {
            return l.text == QStringLiteral("Evaluer l' intervalle QT théorique");
        });
        perPage.push_back(static_cast<int>(titles));
    }
    EXPECT_EQ(perPage, c.bandsPerPage);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, Paging,
    ::testing::Values(
        // The templates' own band: 286.28 mm, more than the 277 mm printable height.
        PagingCase{"TallBandAlone", 286.28, 1, {1}},
        PagingCase{"TallBandsOnePerPage", 286.28, 2, {1, 1}},
        // 2 x 100 mm fit in 277 mm, the third starts a page.
        PagingCase{"ShortBandsFill", 100.0, 3, {2, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- label texts ------------------------------------------------------------

struct TextCase
{
    const char *name;
    bool predicted;
    const char *sex;
    // Beats per minute, then the longest and the shortest measured QT in ms. The order is that of
    // the fieldTexts() arguments, and as plain ints they can be swapped unnoticed.
    int rate, maximal, minimal;
    // Only the labels listed here are compared; others on the page may hold anything.
    std::vector<std::pair<const char *, const char *>> expected; // label -> text
};

class LabelTexts : public ::testing::TestWithParam<TextCase>
{
};

// Covers the whole way from the clinical inputs through the computed fields to the printed text,
// for whichever template the case selects.
TEST_P(LabelTexts, CopyTheFieldsWithTheirUnits)
{
    const TextCase &c = GetParam();
    auto fields = std::make_shared<FieldTexts>(
        test::fieldTexts(QString::fromUtf8(c.sex), c.rate, c.maximal, c.minimal));
    std::unique_ptr<reports::QuickRep> report;
    if (c.predicted)
        report = std::make_unique<reports::TQuickReportImageBis>(test::sourceOf(fields));
    else
        report = std::make_unique<reports::TQuickReportImage>(test::sourceOf(fields));
    const reports::ReportDocument document = report->generate();
    // Stops the test before pages[0] is read from an empty document.
    ASSERT_EQ(document.pages.size(), 1);
    for (const auto &[label, text] : c.expected)
        EXPECT_EQ(labelText(document.pages[0], label), text) << label;
}

// The 27 value labels of the corrected report.
const char *const kCorrectedValueLabels[] = {
    "QRLabel47", "QRLabel64", "QRLabel29", "QRLabel49", "QRLabel48", "QRLabel8",  "QRLabel10",
    "QRLabel30", "QRLabel21", "QRLabel50", "QRLabel58", "QRLabel60", "QRLabel66", "QRLabel51",
    "QRLabel68", "QRLabel52", "QRLabel31", "QRLabel53", "QRLabel34", "QRLabel70", "QRLabel54",
    "QRLabel55", "QRLabel35", "QRLabel62", "QRLabel38", "QRLabel56", "QRLabel57"};

// Built in a function because the 27 formula labels are added by a loop to the six input labels.
// At 60 beats/min the RR interval is 60000 / 60 = 1000 ms, or one second; Bazett's division by the
// square root of RR in seconds, for example, is then a division by 1.
TextCase startUpCase()
{
    TextCase c{"StartUp",
               false,
               "Masculin",
               60,
               400,
               400,
               {{"QRLabel3", "Masculin"},
                {"QRLabel4", "60 bats/min"},
                {"QRLabel5", "1000 ms"},
                {"QRLabel14", "400 ms"},
                {"QRLabel2", "400 ms"},
                {"QRLabel1", "0 ms"}}};
    // At 60 beats/min every correction leaves 400 ms unchanged.
    for (const char *label : kCorrectedValueLabels)
        c.expected.push_back({label, "400 ms"});
    return c;
}

// In the second case KOVACS (450 ms) and LARSEN (445 ms) differ, so exchanging their fields shows,
// which the start-up case with its equal values cannot reveal. In the third, 400 - 420 has to
// print as -20 ms. Each case name becomes part of a test name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTexts,
    ::testing::Values(
        startUpCase(),
        // LARSEN has its own field, next to KOVACS.
        TextCase{"WomanKovacsLarsen",
                 false,
                 "Féminin",
                 75,
                 420,
                 380,
                 {{"QRLabel3", "Féminin"},
                  {"QRLabel4", "75 bats/min"},
                  {"QRLabel5", "800 ms"},
                  {"QRLabel1", "40 ms"},
                  {"QRLabel58", "450 ms"},
                  {"QRLabel60", "445 ms"}}},
        // QT minimal above QT maximal: the dispersion keeps its sign.
        TextCase{"NegativeDispersion",
                 false,
                 "Masculin",
                 60,
                 400,
                 420,
                 {{"QRLabel14", "400 ms"}, {"QRLabel2", "420 ms"}, {"QRLabel1", "-20 ms"}}},
        TextCase{"PredictedInputs",
                 true,
                 "Féminin",
                 75,
                 420,
                 380,
                 {{"QRLabel3", "Féminin"},
                  {"QRLabel4", "75 bats/min"},
                  {"QRLabel5", "800 ms"},
                  {"QRLabel14", "420 ms"},
                  {"QRLabel2", "380 ms"},
                  {"QRLabel1", "40 ms"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Which field each value label reads, checked with values that differ from row to row.
struct FieldOfLabel
{
    const char *label;
    const char *field;
};

// Generates the report once and compares each listed label with the raw text of its field plus the
// unit. A wrong link shows only if the fields differ from one another, which the caller has to
// arrange.
void expectLabelsReadFields(reports::QuickRep &report, const FieldTexts &fields,
                            std::initializer_list<FieldOfLabel> rows)
{
    const reports::ReportDocument document = report.generate();
    for (const FieldOfLabel &row : rows) {
        EXPECT_EQ(labelText(document.pages[0], row.label),
                  str(fields.value(QString::fromLatin1(row.field)) + QStringLiteral(" ms")))
            << row.label;
    }
}

// The two fields without the final 2 are decoys: a label that reads the corrected value would
// print "EditADAMS ms" instead of "EditADAMS2 ms".
TEST(LabelFields, PredictedReportReadsThePredictedFields)
{
    auto fields = std::make_shared<FieldTexts>();
    // Tag every field with its own name so a mix-up shows.
    for (const char *f : {"EditADAMS2", "EditAKHRAS2", "EditASHMAN2", "EditBAZETT2",
                          "EditFRIDERICIA2", "EditLJUNG2", "EditRAUTAHARJU2", "EditSCHLAMOWITZ2",
                          "EditSHIPLEY2", "EditADAMS", "EDITBAZETT"})
        (*fields)[QString::fromLatin1(f)] = QString::fromLatin1(f);
    reports::TQuickReportImageBis report(test::sourceOf(fields));
    expectLabelsReadFields(report, *fields,
                           {{"QRLabel47", "EditADAMS2"},
                            {"QRLabel64", "EditAKHRAS2"},
                            {"QRLabel48", "EditASHMAN2"},
                            {"QRLabel29", "EditBAZETT2"},
                            {"QRLabel8", "EditFRIDERICIA2"},
                            {"QRLabel51", "EditLJUNG2"},
                            {"QRLabel31", "EditRAUTAHARJU2"},
                            {"QRLabel54", "EditSCHLAMOWITZ2"},
                            {"QRLabel55", "EditSHIPLEY2"}});
}

TEST(LabelFields, EmptyFieldsGiveTheUnitAlone)
{
    // A source that answers every request with an empty string, whichever field is asked for.
    reports::TQuickReportImage report([](const QString &) { return QString(); });
    const ReportPage page = report.generate().pages[0];
    // The sex is printed without a unit, so nothing remains. The other two keep the blank that
    // stands before their unit.
    EXPECT_EQ(labelText(page, "QRLabel3"), "");
    EXPECT_EQ(labelText(page, "QRLabel4"), " bats/min");
    EXPECT_EQ(labelText(page, "QRLabel57"), " ms");
}

// The same report object is generated three times. The first two runs must agree, so nothing may
// build up in the labels between runs. The third must follow the map, whose content was replaced
// behind the same pointer.
TEST(LabelFields, EachGenerationReadsTheWindowAfresh)
{
    auto fields = std::make_shared<FieldTexts>(test::fieldTexts("Masculin", 60, 400, 400));
    reports::TQuickReportImage report(test::sourceOf(fields));
    const ReportPage first = report.generate().pages[0];
    const ReportPage again = report.generate().pages[0];
    *fields = test::fieldTexts("Masculin", 61, 400, 400);
    const ReportPage changed = report.generate().pages[0];
    // Indexes both pages with the count of the first, which presumes that a second run yields at
    // least as many labels.
    for (qsizetype i = 0; i < first.labels.size(); ++i)
        EXPECT_EQ(str(first.labels[i].text), str(again.labels[i].text));
    EXPECT_EQ(labelText(changed, "QRLabel4"), "61 bats/min");
    // 60000 / 61 is not a whole number, so the expected text is taken from the field and the
    // rounding is left to it.
    EXPECT_EQ(labelText(changed, "QRLabel5"), str(fields->value("EDITINTERVALLE") + " ms"));
}

// --- layout -----------------------------------------------------------------

// Tops of the value labels of the formula rows, in mm on the paper.
std::vector<qreal> formulaValueTops(const ReportPage &page)
{
    std::vector<qreal> tops;
    for (const reports::PageLabel &l : page.labels) {
        // The width singles out the formula values: they are 29.90 mm wide, while those of the
        // input block measure 53.18 mm. Labels without a name are left out. Giving another named
        // label this width would change the counts expected below.
        if (!l.name.isEmpty() && qFuzzyCompare(l.box.width(), 29.90))
            tops.push_back(l.box.top());
    }
    // The step between rows is taken from neighbouring entries, so the result must not depend on
    // the order of the labels on the page.
    std::sort(tops.begin(), tops.end());
    return tops;
}

TEST(Layout, FormulaRowsKeepTheirPitchAndTheKovacsGap)
{
    // A null source is enough here, since only positions are looked at and not the texts of the
    // values.
    reports::TQuickReportImage corrected(nullptr);
    const std::vector<qreal> tops = formulaValueTops(corrected.generate().pages[0]);
    // Has to stop the test on failure, because front() needs at least one entry.
    ASSERT_EQ(tops.size(), 27u);
    EXPECT_NEAR(tops.front(), 10 + 86.52, 1e-9);
    for (std::size_t i = 1; i < tops.size(); ++i) {
        // KLINGFIELD (10th row) to KOVACS (11th): 8.47 mm; every other step 6.35 mm.
        EXPECT_NEAR(tops[i] - tops[i - 1], i == 10 ? 8.47 : 6.35, 1e-6) << "row " << i;
    }

    reports::TQuickReportImageBis predicted(nullptr);
    const ReportPage page = predicted.generate().pages[0];
    const std::vector<qreal> predictedTops = formulaValueTops(page);
    ASSERT_EQ(predictedTops.size(), 9u);
    // Nine rows with an even step: 86.52 + 8 x 6.35 = 137.32 mm, plus the 10 mm of the band. The
    // predicted report has no wider gap.
    EXPECT_NEAR(predictedTops.back(), 10 + 137.32, 1e-9);
    for (const reports::PageLabel &l : page.labels)
        EXPECT_FALSE(l.text.startsWith(QStringLiteral("Rapport"))) << str(l.text);
}

// Expected geometry and type style of one label. Positions include the 10 mm offset of the band,
// so QRLabel58 with its template top of 152.14 appears here at 162.14.
struct BoxCase
{
    const char *what; // label name or caption text
    QRectF box;       // mm on the paper: band at (10, 10)
    Qt::Alignment alignment;
    qreal pointSize;
    bool bold;
    bool transparent;
};

TEST(Layout, LabelsStandWhereTheTemplateSays)
{
    reports::TQuickReportImage report(nullptr);
    const ReportPage page = report.generate().pages[0];
    const BoxCase cases[] = {
        {"Evaluer l' intervalle QT corrigé",
         {24.82, 38.05, 173.83, 9.00},
         Qt::AlignHCenter,
         18,
         false,
         true},
        {"Sexe", {35.40, 49.95, 53.18, 5.03}, Qt::AlignLeft, 12, false, false},
        {"Intervalle QT maximal mesuré",
         {35.40, 69.00, 70.11, 5.03},
         Qt::AlignLeft,
         12,
         false,
         false},
        {"Dispersion de l' intervalle QT",
         {35.40, 81.70, 57.41, 5.03},
         Qt::AlignLeft,
         12,
         false,
         false},
        {"Calcul de l' intervalle QT corrigé",
         {35.40, 90.17, 76.46, 5.29},
         Qt::AlignLeft,
         12,
         true,
         false},
        {"Formule de VAN DE WATER", {35.40, 251.04, 57.41, 5.03}, Qt::AlignLeft, 12, false, false},
        {"QRLabel3", {133.83, 49.95, 53.18, 5.29}, Qt::AlignRight, 12, true, false},
        {"QRLabel1", {133.83, 81.70, 53.18, 5.29}, Qt::AlignRight, 12, true, false},
        {"QRLabel58", {157.11, 162.14, 29.90, 5.29}, Qt::AlignRight, 12, true, false},
    };
    for (const BoxCase &c : cases) {
        const QString what = QString::fromUtf8(c.what);
        // The name is tried first and the caption text second, so one table can hold value labels
        // by name and fixed captions by what they say.
        const reports::PageLabel *l = test::findLabel(page, what);
        if (l == nullptr)
            l = test::findCaption(page, what);
        ASSERT_NE(l, nullptr) << c.what;
        // The tolerance only absorbs the floating-point error of adding the band's offset; a shift
        // of a hundredth of a millimetre fails.
        EXPECT_NEAR(l->box.left(), c.box.left(), 1e-9) << c.what;
        EXPECT_NEAR(l->box.top(), c.box.top(), 1e-9) << c.what;
        EXPECT_NEAR(l->box.width(), c.box.width(), 1e-9) << c.what;
        EXPECT_NEAR(l->box.height(), c.box.height(), 1e-9) << c.what;
        EXPECT_EQ(l->alignment, c.alignment) << c.what;
        EXPECT_EQ(l->pointSize, c.pointSize) << c.what;
        EXPECT_EQ(l->bold, c.bold) << c.what;
        EXPECT_EQ(l->transparent, c.transparent) << c.what;
    }
    // Input and formula values share one right edge.
    EXPECT_NEAR(test::findLabel(page, "QRLabel3")->box.right(), 10 + 177.01, 1e-9);
    // The widths differ but the sums agree: 133.83 + 53.18 and 157.11 + 29.90 both give 187.01 mm.
    EXPECT_NEAR(test::findLabel(page, "QRLabel58")->box.right(), 10 + 177.01, 1e-9);
}

TEST(Layout, PicturesTakeTheirImagesSizeAndTheStripStartsAboveTheBand)
{
    reports::TQuickReportImageBis report(nullptr);
    const ReportPage page = report.generate().pages[0];
    // The band ends at 296.28 mm, below the printable area that stops at 287 mm but still on the
    // 297 mm sheet.
    EXPECT_EQ(page.bandRect, QRectF(10, 10, 189.97, 286.28));
    // Without this check a page with no pictures would pass the loop below.
    ASSERT_EQ(page.pictures.size(), 2);
    for (const reports::PagePicture &p : page.pictures) {
        // Any name other than QRImage2 is held against the strip. The strip starts 2.38 mm above
        // the band and ends at 7.62 + 291.04 = 298.66 mm, so its box reaches past both ends of the
        // band.
        const QRectF expected = p.name == QStringLiteral("QRImage2")
                                    ? QRectF(50.22, 14.23, 123.03, 23.55)
                                    : QRectF(10.00, 7.62, 13.23, 291.04);
        EXPECT_NEAR(p.box.left(), expected.left(), 0.01) << str(p.name);
        EXPECT_NEAR(p.box.top(), expected.top(), 0.01) << str(p.name);
        EXPECT_NEAR(p.box.width(), expected.width(), 0.01) << str(p.name);
        EXPECT_NEAR(p.box.height(), expected.height(), 0.01) << str(p.name);
    }
}

} // namespace
