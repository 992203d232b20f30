// SPDX-License-Identifier: GPL-3.0-or-later
// Each value stands beside its own formula's name: on the result pages, read
// by position as the eye reads them, and in the clipboard summary, line by
// line. The names and places are the window's published layout; the values
// are the reference runs, in which no two fields read alike.

#include "tests/support/GuiTest.h"
#include "tests/support/ReferenceSheet.h"

#include "calc/QTCalculation.h"
#include "ui/ClipboardSummary.h"
#include "ui/Principal.h"
#include "ui/widgets/FlatComboBox.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QLabel>
#include <QStackedWidget>

#include <memory>
#include <span>

using namespace tolvenar;
using tolvenar::ui::FlatEdit;
using tolvenar::ui::TForm1;

namespace {

// Drives the main window TForm1 with reference inputs and checks that the results appear in the
// right places. The constant tables give the expected layout of the three notebook pages and of
// the two clipboard summaries; object names link a table row to its reference text. For each run,
// init builds and shows a new form, enter() sets the four inputs, and the test then reads either
// the widgets at the tabled positions or the split summary text. enter() has to come first, as the
// results are read straight after it with no further trigger.
struct PageRow
{
    int page;
    bool right; // right column
    // Shared by the caption, the field and the unit of a row; rows are 24 pixels apart.
    int top;
    const char *caption;
    // Object name, which is also the key for the reference text. Compared with case, so EditADAMS
    // and EDITBAZETT must keep their different spellings.
    const char *field;
};

// clang-format off
constexpr PageRow kPageRows[] = {
    {0, false, 24, "Formule d' ADAMS", "EditADAMS"},
    {0, false, 48, "Formule d' ARROWOOD", "EditARROWOOD"},
    {0, false, 72, "Formule de BAZETT", "EDITBAZETT"},
    {0, false, 96, "Formule de BOUDOLAS", "EditBOUDOLAS"},
    {0, false, 120, "Formule de COBOS", "EditCOBOS"},
    {0, false, 144, "Formule de FRIDERICIA", "EDITFRIDERICIA"},
    {0, false, 168, "Formule de HODGES", "EDITHODGES"},
    {0, false, 192, "Formule de KARJALAINEN", "EDITKARJALAINEN"},
    {0, false, 216, "Formule de KAWATAKI", "EditKAWATAKI"},
    {0, false, 240, "Formule de KLINGFIELD", "EditKLINGFIELD"},
    {0, true, 24, "Formule de KOVACS", "EditKOVACS"},
    {0, true, 48, "Formule de LARSEN", "EditLARSEN"},
    {0, true, 72, "Formule de LECOCQ", "EditLECOCQ"},
    {0, true, 96, "Formule de LJUNG", "EditLJUNG"},
    {0, true, 120, "Formule de MALIK", "EditMALIK"},
    {0, true, 144, "Formule de MAYEDA", "EditMAYEDA"},
    {0, true, 168, "Formule de RAUTAHARJU", "EDITRAUTAHARJU"},
    {0, true, 192, "Formule de RICKARDS", "EditRICKARDS"},
    {0, true, 216, "Formule de SAGIE", "EDITSAGIE"},
    {0, true, 240, "Formule de SARMA", "EditSARMA"},
    {1, false, 24, "Formule de SCHLAMOWITZ", "EditSCHLAMOWITZ"},
    {1, false, 48, "Formule de SIMONSON", "EditSIMONSON"},
    {1, false, 72, "Formule de TABO", "EditTABO"},
    {1, false, 96, "Formule de TODT", "EditTODT"},
    {1, false, 120, "Formule de VAN DE WATER", "EditVANDEWATER"},
    {1, false, 144, "Formule de WOHLFART", "EditWOHLFART"},
    {1, false, 168, "Formule de YOSHINAGA", "EditYOSHINAGA"},
    {1, true, 24, "Rapport QTmax / QT corrigé", "EditMAXCOR"},
    {2, false, 24, "Formule d' ADAMS", "EditADAMS2"},
    {2, false, 48, "Formule d' AKHRAS", "EditAKHRAS2"},
    {2, false, 72, "Formule d' ASHMAN", "EditASHMAN2"},
    {2, false, 96, "Formule de BAZETT", "EditBAZETT2"},
    {2, false, 120, "Formule de FRIDERICIA", "EditFRIDERICIA2"},
    {2, false, 144, "Formule de LJUNG", "EditLJUNG2"},
    {2, false, 168, "Formule de RAUTAHARJU", "EditRAUTAHARJU2"},
    {2, false, 192, "Formule de SCHLAMOWITZ", "EditSCHLAMOWITZ2"},
    {2, false, 216, "Formule de SHIPLEY", "EditSHIPLEY2"},
    {2, true, 24, "Rapport QTmax / QT théorique", "EditQTINDEX"},
};

struct SummaryLine
{
    const char *label;
    const char *field;
};

// Lines 10 on of each summary; Rautaharju's label has no blank before its colon.
constexpr SummaryLine kCorrectedLines[] = {
    {"Formule d' ADAMS : ", "EditADAMS"},         {"Formule d' ARROWOOD : ", "EditARROWOOD"},
    {"Formule de BAZETT : ", "EDITBAZETT"},       {"Formule de BOUDOLAS : ", "EditBOUDOLAS"},
    {"Formule de COBOS : ", "EditCOBOS"},         {"Formule de FRIDERICIA : ", "EDITFRIDERICIA"},
    {"Formule de HODGES : ", "EDITHODGES"},       {"Formule de KARJALAINEN : ", "EDITKARJALAINEN"},
    {"Formule de KAWATAKI : ", "EditKAWATAKI"},   {"Formule de KLINGFIELD : ", "EditKLINGFIELD"},
    {"Formule de KOVACS : ", "EditKOVACS"},       {"Formule de LARSEN : ", "EditLARSEN"},
    {"Formule de LECOCQ : ", "EditLECOCQ"},       {"Formule de LJUNG : ", "EditLJUNG"},
    {"Formule de MALIK : ", "EditMALIK"},         {"Formule de MAYEDA : ", "EditMAYEDA"},
    {"Formule de RAUTAHARJU: ", "EDITRAUTAHARJU"},{"Formule de RICKARDS : ", "EditRICKARDS"},
    {"Formule de SAGIE : ", "EDITSAGIE"},         {"Formule de SARMA : ", "EditSARMA"},
    {"Formule de SCHLAMOWITZ : ", "EditSCHLAMOWITZ"}, {"Formule de SIMONSON : ", "EditSIMONSON"},
    {"Formule de TABO : ", "EditTABO"},           {"Formule de TODT : ", "EditTODT"},
    {"Formule de VAN DE WATER : ", "EditVANDEWATER"}, {"Formule de WOHLFART : ", "EditWOHLFART"},
    {"Formule de YOSHINAGA : ", "EditYOSHINAGA"},
};
// The same formula has a different field here: Bazett is EDITBAZETT among the corrected lines and
// EditBAZETT2 among these, so a summary that reads the wrong one fails on the value.
constexpr SummaryLine kPredictedLines[] = {
    {"Formule d' ADAMS : ", "EditADAMS2"},         {"Formule d' AKHRAS : ", "EditAKHRAS2"},
    {"Formule d' ASHMAN : ", "EditASHMAN2"},       {"Formule de BAZETT : ", "EditBAZETT2"},
    {"Formule de FRIDERICIA : ", "EditFRIDERICIA2"}, {"Formule de LJUNG : ", "EditLJUNG2"},
    {"Formule de RAUTAHARJU: ", "EditRAUTAHARJU2"}, {"Formule de SCHLAMOWITZ : ", "EditSCHLAMOWITZ2"},
    {"Formule de SHIPLEY : ", "EditSHIPLEY2"},
};
// clang-format on

constexpr int kCaptionLeft[] = {0, 376};
// Indexed like the captions, 0 for the left column and 1 for the right. Units and fields move by
// 384 pixels between columns but captions by 376, so one common offset would not do.
constexpr int kUnitLeft[] = {200, 584};
constexpr int kFieldLeft[] = {256, 640};

// Finds the widget of type T whose top left corner is exactly at the given point of the page, or
// nullptr when there is none or more than one.
template <typename T> T *childAt(QWidget *page, QPoint topLeft)
{
    T *found = nullptr;
    // Direct children have their geometry in the page's own coordinates; a deeper widget would be
    // measured from another parent and could match by chance.
    for (T *w : page->findChildren<T *>(Qt::FindDirectChildrenOnly)) {
        if (w->geometry().topLeft() == topLeft) {
            if (found != nullptr)
                return nullptr; // two at one place: neither is the row's
            found = w;
        }
    }
    return found;
}

QString reference(const char *field, std::size_t run)
{
    return QString::fromUtf8(test::referenceText(field, run));
}

// Both tests use these rows. The column type must match the streamed value and the QFETCH type
// exactly, hence std::size_t throughout.
void addRunRows()
{
    QTest::addColumn<std::size_t>("run");
    for (const std::size_t run : test::kDistinguishingRuns)
        QTest::newRow(test::kRuns[run].name) << run;
}

} // namespace

class TestResultPairing : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by init for each data row, so no input or result carries over from one run to the
    // next.
    std::unique_ptr<TForm1> m_form;

    // The inputs of a reference run, entered through the window's own controls.
    void enter(std::size_t run)
    {
        const test::Inputs &in = test::kRuns[run];
        auto *client = m_form->client();
        client->findChild<QComboBox *>(QStringLiteral("COMBOSEX"))
            ->setCurrentText(QString::fromUtf8(in.sex));
        // The reference table holds these as double, while the spin fields take int; the cast
        // below drops any fraction.
        const std::pair<const char *, double> spins[] = {
            {"EDITFREQUENCE", in.hr}, {"EDITMAXIMAL", in.qtMax}, {"EditMINIMAL", in.qtMin}};
        for (const auto &[name, value] : spins)
            client->findChild<ui::SpinEditInteger *>(QString::fromLatin1(name))
                ->setValue(static_cast<int>(value));
    }

private slots:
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

    void eachRowShowsItsOwnValue_data() { addRunRows(); }
    // Finds a row's widgets by position first and checks caption and object name afterwards: two
    // fields swapped on the page would be found, but under the wrong name.
    void eachRowShowsItsOwnValue()
    {
        QFETCH(std::size_t, run);
        enter(run);
        auto *notebook = m_form->client()->findChild<QStackedWidget *>(QStringLiteral("Notebook1"));
        QVERIFY(notebook != nullptr);
        for (const PageRow &row : kPageRows) {
            const QString where = QStringLiteral("%1 (page %2, top %3)")
                                      .arg(QString::fromUtf8(row.caption))
                                      .arg(row.page)
                                      .arg(row.top);
            QWidget *page = notebook->widget(row.page);
            const int column = row.right ? 1 : 0;
            auto *caption = childAt<QLabel>(page, QPoint(kCaptionLeft[column], row.top));
            auto *field = childAt<FlatEdit>(page, QPoint(kFieldLeft[column], row.top));
            QVERIFY2(caption != nullptr && field != nullptr, qPrintable(where));
            QCOMPARE(caption->text(), QString::fromUtf8(row.caption));
            QCOMPARE(field->objectName(), QString::fromLatin1(row.field));
            QVERIFY2(field->text() == reference(row.field, run),
                     qPrintable(where + QStringLiteral(" shows ") + field->text()));
            // The ratio rows carry no unit; every other row "ms".
            auto *unit = childAt<QLabel>(page, QPoint(kUnitLeft[column], row.top));
            // Captions begin with Formule except the two Rapport rows, at the top right of pages 1
            // and 2.
            const bool ratio = !QByteArray(row.caption).startsWith("Formule");
            // Checks both ways: a unit beside a ratio fails, and so does a formula row without
            // one.
            QCOMPARE(unit == nullptr, ratio);
            if (unit != nullptr)
                QCOMPARE(unit->text(), QStringLiteral("ms"));
        }
        // Nothing else stands on the pages: every field is one of the rows.
        int fields = 0;
        // This search goes through nested children too, unlike childAt, so a field placed deeper
        // in a page still counts.
        for (int p = 0; p < notebook->count(); ++p)
            fields += static_cast<int>(notebook->widget(p)->findChildren<FlatEdit *>().size());
        QCOMPARE(fields, static_cast<int>(std::size(kPageRows)));
    }

    void eachSummaryLineShowsItsOwnValue_data() { addRunRows(); }
    void eachSummaryLineShowsItsOwnValue()
    {
        QFETCH(std::size_t, run);
        enter(run);
        // The summary reads its values through this lookup by object name, here answered by the
        // form as it stands after enter().
        const auto lookup = [this](const QString &name) { return m_form->fieldText(name); };
        const struct
        {
            ui::SummaryKind kind;
            // A span, because the two tables differ in length, 27 and 9 lines, and one loop
            // handles both.
            std::span<const SummaryLine> lines;
        } summaries[] = {{ui::SummaryKind::Corrected, kCorrectedLines},
                         {ui::SummaryKind::Predicted, kPredictedLines}};
        for (const auto &summary : summaries) {
            const QStringList lines =
                ui::clipboardSummary(summary.kind, lookup).split(QStringLiteral("\r\n"));
            // Nine lines come before the results, giving 36 for the corrected and 18 for the
            // predicted summary. A line break at the very end would add an empty item and fail
            // here; the check also keeps the at() calls below in range.
            QCOMPARE(lines.size(), 9 + static_cast<int>(summary.lines.size()));
            QCOMPARE(lines.at(2), QStringLiteral("Intervalle RR : ") +
                                      reference("EDITINTERVALLE", run) + QStringLiteral(" ms"));
            QCOMPARE(lines.at(5), QStringLiteral("Dispersion de l' intervalle QT : ") +
                                      reference("EditDISPERSION", run) + QStringLiteral(" ms"));
            for (std::size_t i = 0; i < summary.lines.size(); ++i) {
                const SummaryLine &line = summary.lines[i];
                // Table entry i is list index 9 + i: Rautaharju is entry 16 of the corrected table
                // and so index 25, but entry 6 of the predicted one and so index 15.
                QCOMPARE(lines.at(9 + static_cast<int>(i)), QString::fromUtf8(line.label) +
                                                                reference(line.field, run) +
                                                                QStringLiteral(" ms"));
            }
        }
    }
};

TOLVENAR_GUI_TEST_MAIN(TestResultPairing)
#include "tst_ResultPairing.moc"
