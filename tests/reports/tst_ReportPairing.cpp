// SPDX-License-Identifier: GPL-3.0-or-later
// Each report row prints its own formula's value: read by position on the
// generated page, caption and value on one line, for both templates and the
// reference runs in which no two fields read alike.

#include "ReportFixture.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "tests/support/ReferenceSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tolvenar;

namespace {

// One expected line of a report: where it stands, what its caption says, which label prints the
// value and which field that value comes from.
struct ReportRow
{
    double top; // mm from the band's top; the band stands 10 mm from the paper's
    const char *caption;
    const char *label;
    const char *field;
};

// clang-format off
const std::vector<ReportRow> kCorrectedRows = {
    {86.52, "Formule d' ADAMS", "QRLabel47", "EditADAMS"},
    {92.87, "Formule d' ARROWOOD", "QRLabel64", "EditARROWOOD"},
    {99.22, "Formule de BAZETT", "QRLabel29", "EDITBAZETT"},
    {105.57, "Formule de BOUDOLAS", "QRLabel49", "EditBOUDOLAS"},
    {111.92, "Formule de COBOS", "QRLabel48", "EditCOBOS"},
    {118.27, "Formule de FRIDERICIA", "QRLabel8", "EDITFRIDERICIA"},
    {124.62, "Formule de HODGES", "QRLabel10", "EDITHODGES"},
    {130.97, "Formule de KARJALAINEN", "QRLabel30", "EDITKARJALAINEN"},
    {137.32, "Formule de KAWATAKI", "QRLabel21", "EditKAWATAKI"},
    {143.67, "Formule de KLINGFIELD", "QRLabel50", "EditKLINGFIELD"},
    {152.14, "Formule de KOVACS", "QRLabel58", "EditKOVACS"},
    {158.49, "Formule de LARSEN", "QRLabel60", "EditLARSEN"},
    {164.84, "Formule de LECOCQ", "QRLabel66", "EditLECOCQ"},
    {171.19, "Formule de LJUNG", "QRLabel51", "EditLJUNG"},
    {177.54, "Formule de MALIK", "QRLabel68", "EditMALIK"},
    {183.89, "Formule de MAYEDA", "QRLabel52", "EditMAYEDA"},
    {190.24, "Formule de RAUTAHARJU", "QRLabel31", "EDITRAUTAHARJU"},
    {196.59, "Formule de RICKARDS", "QRLabel53", "EditRICKARDS"},
    {202.94, "Formule de SAGIE", "QRLabel34", "EDITSAGIE"},
    {209.29, "Formule de SARMA", "QRLabel70", "EditSARMA"},
    {215.64, "Formule de SCHLAMOWITZ", "QRLabel54", "EditSCHLAMOWITZ"},
    {221.99, "Formule de SIMONSON", "QRLabel55", "EditSIMONSON"},
    {228.34, "Formule de TABO", "QRLabel35", "EditTABO"},
    {234.69, "Formule de TODT", "QRLabel62", "EditTODT"},
    {241.04, "Formule de VAN DE WATER", "QRLabel38", "EditVANDEWATER"},
    {247.39, "Formule de WOHLFART", "QRLabel56", "EditWOHLFART"},
    {253.74, "Formule de YOSHINAGA", "QRLabel57", "EditYOSHINAGA"},
};
// A table of its own because the templates give the same label name to different formulas:
// QRLabel48 is COBOS in the corrected report and ASHMAN here, QRLabel55 is SIMONSON there and
// SHIPLEY here. The fields are the ones ending in 2.
const std::vector<ReportRow> kPredictedRows = {
    {86.52, "Formule d' ADAMS", "QRLabel47", "EditADAMS2"},
    {92.87, "Formule d' AKHRAS", "QRLabel64", "EditAKHRAS2"},
    {99.22, "Formule d' ASHMAN", "QRLabel48", "EditASHMAN2"},
    {105.57, "Formule de BAZETT", "QRLabel29", "EditBAZETT2"},
    {111.92, "Formule de FRIDERICIA", "QRLabel8", "EditFRIDERICIA2"},
    {118.27, "Formule de LJUNG", "QRLabel51", "EditLJUNG2"},
    {124.62, "Formule de RAUTAHARJU", "QRLabel31", "EditRAUTAHARJU2"},
    {130.97, "Formule de SCHLAMOWITZ", "QRLabel54", "EditSCHLAMOWITZ2"},
    {137.32, "Formule de SHIPLEY", "QRLabel55", "EditSHIPLEY2"},
};
// clang-format on

// The label whose box starts at `left`, `top` (mm on the paper), or null.
const reports::PageLabel *labelAt(const reports::ReportPage &page, double left, double top)
{
    // The result points into page.labels, so it is valid only as long as the page is.
    const reports::PageLabel *found = nullptr;
    for (const reports::PageLabel &label : page.labels) {
        // The tables give hundredths of a millimetre, and half of one is enough to absorb
        // rounding. Neighbouring rows are at least 6.35 mm apart and cannot be confused.
        if (std::abs(label.box.left() - left) < 0.005 && std::abs(label.box.top() - top) < 0.005) {
            // Two labels on the same spot would print over each other. Returning null makes the
            // caller's check fail instead of picking one of them.
            if (found != nullptr)
                return nullptr;
            found = &label;
        }
    }
    return found;
}

// Both the left and the top offset of the band on the paper, in mm. Page labels carry paper
// positions, so it is added to each template coordinate.
constexpr double kMargin = 10;
constexpr double kCaptionLeft = kMargin + 25.40;
// 157.11 mm on the paper, the left edge of the formula values. The values of the input block start
// further left, at 133.83 mm.
constexpr double kValueLeft = kMargin + 147.11;

// One template combined with one entry of test::kRuns; run is the index into that table.
struct PairingCase
{
    bool predicted;
    std::size_t run;
};

class ReportPairing : public ::testing::TestWithParam<PairingCase>
{
};

// Finds labels by position first and compares names and texts afterwards. Looking them up by name
// would miss a value that is printed correctly but beside the wrong caption.
TEST_P(ReportPairing, EachRowPrintsItsOwnValue)
{
    const PairingCase c = GetParam();
    const test::Inputs &in = test::kRuns[c.run];
    auto fields = std::make_shared<test::FieldTexts>(
        test::fieldTexts(QString::fromUtf8(in.sex), static_cast<int>(in.hr),
                         static_cast<int>(in.qtMax), static_cast<int>(in.qtMin)));
    std::unique_ptr<reports::QuickRep> report;
    if (c.predicted)
        report = std::make_unique<reports::TQuickReportImageBis>(test::sourceOf(fields));
    else
        report = std::make_unique<reports::TQuickReportImage>(test::sourceOf(fields));
    const reports::ReportDocument document = report->generate();
    ASSERT_EQ(document.pages.size(), 1);
    // A reference into document, which therefore has to outlive the caption and value pointers
    // taken below.
    const reports::ReportPage &page = document.pages[0];

    const std::vector<ReportRow> &rows = c.predicted ? kPredictedRows : kCorrectedRows;
    for (const ReportRow &row : rows) {
        const double top = kMargin + row.top;
        const reports::PageLabel *caption = labelAt(page, kCaptionLeft, top);
        const reports::PageLabel *value = labelAt(page, kValueLeft, top);
        // ASSERT rather than EXPECT, because the pointers are dereferenced in the next lines.
        ASSERT_NE(caption, nullptr) << row.caption;
        ASSERT_NE(value, nullptr) << row.caption;
        EXPECT_EQ(caption->text.toStdString(), row.caption);
        EXPECT_EQ(value->name.toStdString(), row.label) << row.caption;
        // The expected number comes from the reference sheet, not from the fields fed to the
        // report, so an error in calculating a field shows up here as well.
        EXPECT_EQ(value->text.toStdString(),
                  std::string(test::referenceText(row.field, c.run)) + " ms")
            << row.caption;
    }
    // No value stands in the formula column but on these rows.
    int formulaValues = 0;
    // Catches a value that has no row in the table. The count has to be 27 for the corrected
    // report and 9 for the predicted one.
    for (const reports::PageLabel &label : page.labels)
        formulaValues += std::abs(label.box.left() - kValueLeft) < 0.005 ? 1 : 0;
    EXPECT_EQ(formulaValues, static_cast<int>(rows.size()));

    // The derived rows of the input block.
    EXPECT_EQ(labelAt(page, kMargin + 123.83, kMargin + 52.65)->text.toStdString(),
              std::string(test::referenceText("EDITINTERVALLE", c.run)) + " ms");
    // This is the spot (133.83, 81.70) on the paper, where the dispersion stands.
    EXPECT_EQ(labelAt(page, kMargin + 123.83, kMargin + 71.70)->text.toStdString(),
              std::string(test::referenceText("EditDISPERSION", c.run)) + " ms");
}

// Pairs each distinguishing run with both templates, so n runs give 2n cases.
std::vector<PairingCase> allCases()
{
    std::vector<PairingCase> cases;
    for (const bool predicted : {false, true}) {
        for (const std::size_t run : test::kDistinguishingRuns)
            cases.push_back({predicted, run});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, ReportPairing, ::testing::ValuesIn(allCases()),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once. The prefix keeps the two templates of one run
                             // apart, and the run names have to keep to the same characters.
                             return std::string(info.param.predicted ? "Predicted" : "Corrected") +
                                    test::kRuns[info.param.run].name;
                         });

} // namespace
