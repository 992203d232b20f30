// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceWindowTest.h"
#include "tests/support/GuiTest.h"
#include "ui/Formules.h"
#include "ui/widgets/DialogFrame.h"
#include "ui/widgets/SymbLabel.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QStackedWidget>

using tolvenar::ui::SymbLabel;
using tolvenar::ui::TFormuleForm;

namespace {

// Checks the window that lists the QT formulas on three pages. The kCaptions table states what
// each label must look like, and everyCaptionExact() compares it with the real widgets in both
// directions. The other tests drive the window as a user would: arrows change the page, sex icons
// swap the two variants of a row, and a context-menu request closes it. The helpers find captions
// by text and judge visibility relative to the parent, so many checks run on a form that is never
// shown.
enum Kind
{
    P,
    M
};

// One expected label. Positions are relative to the label's parent, and two rows may share a
// position when they are the male and female variants of one formula, of which only one starts
// visible.
struct Caption
{
    int page;
    int x;
    int y;
    int width; // -1: a name column, whose width only has to fall in its page's range
    int height;
    // An invalid colour stands for the palette's window text and is replaced when the test runs.
    QColor color;
    // Selects the widget class to expect and so which set of checks applies: SymbLabel for M,
    // QLabel for P. The TODT row is M though its text has no exponent, so the text alone does not
    // tell.
    Kind kind;
    bool visibleAtStart;
    // UTF-8, compared with the widget's raw text: the $ marks around exponents are part of it, and
    // so are trailing spaces.
    const char *text;
};

const QColor kHeading(148, 39, 48);
const QColor kBlack(0, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kDarkGreen(0, 85, 0);
const QColor kWindowText; // invalid: the system window-text colour, resolved at run time

// Every label of the window, page by page, as the clinicians read them.
const Caption kCaptions[] = {
    {0, 0, 0, 265, 21, kHeading, P, true, "Calcul de l' intervalle QT corrigé "},
    {0, 0, 32, -1, 18, kBlack, P, true, "Formule d' ADAMS"},
    {0, 248, 32, 425, 18, kBlack, P, true, "QTc = QT maximal + 0,1536 x ( 1000 - intervalle RR )"},
    {0, 248, 32, 425, 18, kBlack, P, false, "QTc = QT maximal + 0,1259 x ( 1000 - intervalle RR )"},
    {0, 0, 56, -1, 18, kBlack, P, true, "Formule d' ARROWOOD"},
    {0, 248, 56, 457, 18, kBlack, M, true,
     "QTc = QT maximal + 304 - ( 492 x e $>- 0,008 x fréquence cardiaque $)"},
    {0, 0, 80, -1, 18, kMaroon, P, true, "Formule de BAZETT "},
    {0, 248, 80, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,5"},
    {0, 0, 104, -1, 18, kMaroon, P, true, "Formule de BOUDOLAS"},
    {0, 248, 104, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,398"},
    {0, 0, 128, -1, 18, kBlack, P, true, "Formule de COBOS"},
    {0, 248, 128, 369, 18, kBlack, P, true, "QTc = QT maximal / (( 1000 + RR ) / 2 ) x 1000  "},
    {0, 0, 152, -1, 18, kMaroon, P, true, "Formule de FRIDERICIA"},
    {0, 248, 152, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,333"},
    {0, 0, 176, -1, 18, kBlack, P, true, "Formule de HODGES"},
    {0, 248, 176, 361, 18, kBlack, P, true, "QTc = QT maximal + ( 1,75 x ( fréquence - 60 ))"},
    {0, 0, 200, -1, 18, kDarkGreen, P, true, "Formule de KARJALAINEN"},
    {0, 0, 224, -1, 18, kDarkGreen, P, true, "fréquence < 60 bats/min"},
    {0, 248, 224, 441, 18, kDarkGreen, P, true,
     "QTc = QT maximal x 392 / ( 0,116 x ( intervalle  RR ) + 277 )"},
    {0, 0, 248, -1, 18, kDarkGreen, P, true, "fréquence > 59 bats/min"},
    {0, 248, 248, 441, 18, kDarkGreen, P, true,
     "QTc = QT maximal x 392 / ( 0,156 x ( intervalle  RR ) + 236 )"},
    {0, 0, 272, -1, 18, kDarkGreen, P, true, "fréquence > 99 bats/min"},
    // 441 like the other Karjalainen rows: "... + 99 )" needs 431 pixels.
    {0, 248, 272, 441, 18, kDarkGreen, P, true,
     "QTc = QT maximal x 392 / ( 0,384 x ( intervalle  RR ) + 99 )"},
    {0, 0, 296, -1, 18, kMaroon, P, true, "Formule de KAWATAKI"},
    {0, 248, 296, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,25"},
    {0, 0, 320, -1, 18, kBlack, P, true, "Formule de KLINGFIELD"},
    {0, 248, 320, 441, 18, kBlack, P, true,
     "QTc = QT maximal + ( 1,32 x ( fréquence cardiaque - 60 ))"},
    {0, 0, 344, -1, 18, kBlack, P, true, "Formule de KOVACS"},
    {0, 248, 344, 433, 18, kBlack, P, true,
     "QTc = QT maximal - 120 + ( 120 / intervalle RR x 1000 )"},
    {0, 0, 368, -1, 18, kBlack, P, true, "Formule de LARSEN"},
    {0, 248, 368, 433, 18, kBlack, P, true,
     "QTc = QT maximal + 125 x ( 1 - intervalle RR / 1000 )"},
    {1, 0, 0, 265, 21, kHeading, P, true, "Calcul de l' intervalle QT corrigé "},
    {1, 0, 32, -1, 18, kBlack, P, true, "Formule de LECOCQ"},
    {1, 248, 32, 441, 18, kBlack, M, true,
     "QTc = QT maximal + 17 + ( 704 x e $>- 3,7 x intervalle RR / 1000 $)"},
    {1, 0, 56, -1, 18, kBlack, P, true, "Formule de LJUNG"},
    // 385, not 369: the closing brackets need 379.
    {1, 248, 56, 385, 18, kBlack, P, true, "QTc = QT maximal + ( 0,2 x ( 1000 - intervalle RR ))"},
    {1, 0, 80, -1, 18, kMaroon, P, true, "Formule de MALIK"},
    {1, 248, 80, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,37"},
    {1, 0, 104, -1, 18, kMaroon, P, true, "Formule de MAYEDA"},
    {1, 248, 104, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,604"},
    {1, 0, 128, -1, 18, kBlack, P, true, "Formule de RAUTAHARJU"},
    {1, 248, 128, 433, 18, kBlack, P, true,
     "QTc = QT maximal + ( 410 - 656 / (1 + fréquence / 100 ))"},
    {1, 0, 152, -1, 18, kBlack, P, true, "Formule de RICKARDS"},
    {1, 248, 152, 369, 18, kBlack, P, true, "QTc = QT maximal + ( 1.87 x ( fréquence - 60 ))"},
    {1, 0, 176, -1, 18, kBlack, P, true, "Formule de SAGIE"},
    {1, 248, 176, 425, 18, kBlack, P, true,
     "QTc = QT maximal + ( 0,154 x ( 1000 - intervalle RR ))"},
    {1, 0, 200, -1, 18, kBlack, P, true, "Formule de SARMA"},
    {1, 248, 200, 441, 18, kBlack, M, true,
     "QTc = QT maximal - 44,6 x ( 1 - e $> 2,7 x intervalle RR / 1000 $)"},
    {1, 0, 224, -1, 18, kBlack, P, true, "Formule de SCHLAMOWITZ"},
    {1, 248, 224, 425, 18, kBlack, P, true,
     "QTc = QT maximal + ( 0,205 x ( 1000 - intervalle RR ))"},
    {1, 0, 248, -1, 18, kBlack, P, true, "Formule de SIMONSON"},
    {1, 248, 248, 425, 18, kBlack, P, true,
     "QTc = QT maximal + ( 0,14 x ( 1000 - intervalle RR ))"},
    {1, 0, 272, -1, 18, kMaroon, P, true, "Formule de TABO"},
    {1, 248, 272, 345, 18, kMaroon, M, true, "QTc = QT maximal / Intervalle RR $>0,3879"},
    {1, 0, 296, -1, 18, kBlack, P, true, "Formule de TODT"},
    {1, 248, 296, 369, 18, kBlack, M, true, "QTc = QT maximal + 0.1 x ( 1000 - intervalle RR )"},
    {1, 0, 320, -1, 18, kBlack, P, true, "Formule de VAN DE WATER"},
    {1, 248, 320, 425, 18, kBlack, M, true,
     "QTc = QT maximal - ( 0,087 x ( intervalle RR - 1000))"},
    {1, 0, 344, -1, 18, kBlack, P, true, "Formule de WOHLFART"},
    {1, 248, 344, 441, 18, kBlack, P, true,
     "QTc = QT maximal + ( 1,23 x ( fréquence cardiaque - 60 ))"},
    {1, 0, 368, -1, 18, kMaroon, P, true, "Formule de YOSHINAGA"},
    {1, 248, 368, 345, 18, kMaroon, M, true, "QTc = QT maximal / intervalle RR $>0,31"},
    {2, 0, 0, 273, 21, kHeading, P, true, "Calcul de l' intervalle QT théorique "},
    {2, 0, 32, -1, 17, kWindowText, P, true, "Formule d' ADAMS"},
    {2, 248, 32, 369, 18, kBlack, P, true, "QT = ( 0,1536 x intervalle RR ) + 246,2"},
    {2, 248, 32, 369, 18, kBlack, P, false, "QT = ( 0,1259 x intervalle RR ) + 278,9"},
    {2, 0, 56, -1, 17, kWindowText, P, true, "Formule d' AKHRAS"},
    {2, 248, 56, 345, 18, kBlack, P, true, "QT = 522 - ( 1,87 x fréquence cardiaque )"},
    {2, 0, 80, -1, 17, kWindowText, P, true, "Formule d' ASHMAN"},
    {2, 248, 80, 425, 18, kBlack, P, true,
     "QT = 380 x ( log10 ( ( intervalle RR / 1000 + 0.07 ) x 10 ))) "},
    {2, 248, 80, 425, 18, kBlack, P, false,
     "QT = 390 x ( log10 ( ( intervalle RR / 1000 + 0.07 ) x 10 ))) "},
    {2, 0, 104, -1, 17, kWindowText, P, true, "Formule de BAZETT"},
    {2, 248, 104, 257, 18, kBlack, M, true, "QT = 370 x intervalle RR $>0,5"},
    {2, 248, 104, 257, 18, kBlack, M, false, "QT = 400 x intervalle RR $>0,5"},
    {2, 0, 128, -1, 17, kWindowText, P, true, "Formule de FRIDERICIA"},
    {2, 248, 128, 345, 18, kBlack, M, true, "QT = 82.2 x intervalle RR $>0,333"},
    {2, 0, 152, -1, 17, kWindowText, P, true, "Formule de LJUNG"},
    {2, 248, 152, 353, 18, kBlack, P, true, "QT = ( 0.200 x intervalle RR ) + 180"},
    {2, 0, 176, -1, 17, kMaroon, P, true, "Formule de RAUTAHARJU"},
    {2, 248, 176, 353, 18, kMaroon, P, true, "QT = 656 / (1 + fréquence cardiaque / 100 )"},
    {2, 0, 200, -1, 17, kWindowText, P, true, "Formule de SCHLAMOWITZ"},
    {2, 248, 200, 353, 18, kBlack, P, true, "QT = ( 0.205 x intervalle RR ) + 167"},
    {2, 0, 224, -1, 17, kWindowText, P, true, "Formule de SHIPLEY"},
    {2, 248, 224, 257, 18, kBlack, M, true, "QT = 397 x intervalle RR $>0,5"},
    {2, 248, 224, 257, 18, kBlack, M, false, "QT = 415 x intervalle RR $>0,5"},
    {2, 0, 260, 673, 18, kMaroon, P, true,
     "L' intervalle QTc est long lorsqu' il est > 440 ms chez l' homme > 460 ms chez la femme"},
    {2, 0, 280, 673, 18, kMaroon, P, true,
     "L' intervalle QTc est court lorsqu' il est < 350 ms dans les 2 sexes"},
    {2, 0, 300, 673, 18, kMaroon, P, true,
     "La dispersion de l' intervalle QT est pathologique au delà de 70 ms"},
};

QWidget *page(TFormuleForm &form, int index)
{
    return form.findChild<QStackedWidget *>(QStringLiteral("Notebook1"))->widget(index);
}

// Reads either label class. Any other widget gives an empty string, which the count at the end of
// everyCaptionExact() relies on to skip icons and containers.
QString captionText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *symb = qobject_cast<const SymbLabel *>(w))
        return symb->text();
    return {};
}

// The caption widget of `form` showing `text` (UTF-8); fails the test if not exactly one.
QWidget *captionWidget(TFormuleForm &form, const char *text)
{
    // The search covers all pages, so only texts unique in the whole window can be looked up.
    // "Formule d' ADAMS", for one, stands on pages 0 and 2 and would be found twice.
    QList<QWidget *> found;
    for (QWidget *w : form.findChildren<QWidget *>())
        if (captionText(w) == QString::fromUtf8(text))
            found << w;
    if (found.size() != 1)
        qWarning("caption \"%s\" found %d times", text, int(found.size()));
    // value(0) gives null for an empty list instead of asserting.
    return found.value(0);
}

// Asks whether the widget would show if its parent did. isVisible() would be false for every
// caption of an unshown form or of a page that is not current.
bool shownOnPage(const QWidget *w)
{
    return w->isVisibleTo(w->parentWidget());
}

} // namespace

class TestFormules : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    // Works in two directions: each table row must find its widget, then the number of captions on
    // the pages must equal the number of rows. The first catches a missing or altered label, the
    // second an extra one.
    void everyCaptionExact()
    {
        TFormuleForm form;
        const QColor windowText = QApplication::palette().color(QPalette::WindowText);
        QList<QWidget *> seen;
        for (const Caption &c : kCaptions) {
            const QString text = QString::fromUtf8(c.text);
            QWidget *w = nullptr;
            // The position is part of the match, so a caption that has moved is reported as
            // missing, with its text as the message.
            for (QWidget *candidate : page(form, c.page)->findChildren<QWidget *>())
                if (captionText(candidate) == text && candidate->pos() == QPoint(c.x, c.y))
                    w = candidate;
            QVERIFY2(w != nullptr, c.text);
            seen << w;
            if (c.width >= 0) {
                QCOMPARE(w->width(), c.width);
            } else {
                // Accepted widths of the name column, both ends included: 220 passes on pages 0
                // and 1 but is too wide on page 2.
                const auto [low, high] = c.page < 2 ? std::pair(169, 225) : std::pair(177, 217);
                QVERIFY2(w->width() >= low && w->width() <= high, c.text);
            }
            QCOMPARE(w->height(), c.height);
            // Holds for the hidden variants too: they must exist from the start, not be created on
            // the first icon click.
            QCOMPARE(shownOnPage(w), c.visibleAtStart);
            QCOMPARE(w->font().family(), QStringLiteral("Arial"));
            QCOMPARE(w->font().pixelSize(), 16);
            QVERIFY(w->font().bold());
            const QColor expected = c.color.isValid() ? c.color : windowText;
            if (c.kind == M) {
                auto *symb = qobject_cast<SymbLabel *>(w);
                QVERIFY2(symb != nullptr, c.text);
                QCOMPARE(symb->color(), expected);
                // Exponents are small and black whatever the row's colour.
                QCOMPARE(symb->fonts().small.font.pixelSize(), 13);
                QVERIFY(symb->fonts().small.font.bold());
                QCOMPARE(symb->fonts().small.color, kBlack);
            } else {
                auto *label = qobject_cast<QLabel *>(w);
                QVERIFY2(label != nullptr, c.text);
                QCOMPARE(label->palette().color(QPalette::WindowText), expected);
                // Several captions contain < or >, as in "fréquence < 60 bats/min"; plain text
                // stops Qt from guessing whether they are markup.
                QCOMPARE(label->textFormat(), Qt::PlainText);
                QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            }
            // And it is the colour that reaches the screen.
            const QImage shot = w->grab().toImage();
            // Counts the pixels that have exactly the expected colour. grab() renders hidden
            // widgets as well, so both variants of a row are covered.
            int ink = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    ink += shot.pixelColor(x, y).rgb() == expected.rgb();
            // Smoothed glyph edges blend with the background and do not count, so the threshold
            // asks only for a modest number of pure pixels rather than the full area of the text.
            QVERIFY2(ink > 20, c.text);
        }
        // Nothing on the pages beyond the table.
        int captions = 0;
        for (int i = 0; i < TFormuleForm::kPageCount; ++i)
            for (QWidget *w : page(form, i)->findChildren<QWidget *>())
                captions += !captionText(w).isEmpty();
        // Hidden variants are counted on both sides. A label added to a page without a row in
        // kCaptions makes the left side one larger and fails here.
        QCOMPARE(captions, int(seen.size()));
    }

    void pagesDoNotWrap()
    {
        TFormuleForm form;
        auto *previous = form.findChild<QWidget *>(QStringLiteral("Image10"));
        auto *next = form.findChild<QWidget *>(QStringLiteral("Image11"));
        QVERIFY(previous && next);
        // The two arrows span 348 to 410, whose middle, 379, is half the 758-pixel client width.
        QCOMPARE(previous->geometry(), QRect(348, 430, 22, 22));
        QCOMPARE(next->geometry(), QRect(388, 430, 22, 22));
        QCOMPARE(form.pageIndex(), 0);

        // On the first page, going back must do nothing rather than jump to the last page.
        QTest::mouseClick(previous, Qt::LeftButton, {}, QPoint(11, 11));
        QCOMPARE(form.pageIndex(), 0);
        // Four clicks from page 0: two advance, and the two beyond the last page leave the index
        // at 2.
        const QList<int> forward{1, 2, 2, 2};
        for (int expected : forward) {
            QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(11, 11));
            QCOMPARE(form.pageIndex(), expected);
        }
        // A single step back must reach page 1 at once, which shows that the surplus clicks above
        // were not stored up.
        QTest::mouseClick(previous, Qt::LeftButton, {}, QPoint(11, 11));
        QCOMPARE(form.pageIndex(), 1);
        // Only the shown page is visible.
        auto *notebook = form.findChild<QStackedWidget *>(QStringLiteral("Notebook1"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page(form, i)->isVisibleTo(notebook), i == 1);
    }

    void sexIconsToggleOnlyTheirRow_data()
    {
        QTest::addColumn<QString>("maleIcon");
        QTest::addColumn<QString>("femaleIcon");
        // Index into kRows of the test function; the order of the rows there and here must agree.
        QTest::addColumn<int>("row");
        QTest::newRow("corrected Adams") << "Image2"
                                         << "Image1" << 0;
        QTest::newRow("predicted Adams") << "Image6"
                                         << "Image5" << 1;
        QTest::newRow("Ashman") << "Image12"
                                << "Image9" << 2;
        QTest::newRow("predicted Bazett") << "Image16"
                                          << "Image15" << 3;
        QTest::newRow("Shipley") << "Image18"
                                 << "Image17" << 4;
    }
    void sexIconsToggleOnlyTheirRow()
    {
        QFETCH(QString, maleIcon);
        QFETCH(QString, femaleIcon);
        QFETCH(int, row);
        // Male variant first, female second. The strings must equal the captions in the window to
        // the character, since captionWidget() compares whole texts; the Ashman pair, for example,
        // differs only in 380 against 390.
        static const char *const kRows[5][2] = {
            {"QTc = QT maximal + 0,1536 x ( 1000 - intervalle RR )",
             "QTc = QT maximal + 0,1259 x ( 1000 - intervalle RR )"},
            {"QT = ( 0,1536 x intervalle RR ) + 246,2", "QT = ( 0,1259 x intervalle RR ) + 278,9"},
            {"QT = 380 x ( log10 ( ( intervalle RR / 1000 + 0.07 ) x 10 ))) ",
             "QT = 390 x ( log10 ( ( intervalle RR / 1000 + 0.07 ) x 10 ))) "},
            {"QT = 370 x intervalle RR $>0,5", "QT = 400 x intervalle RR $>0,5"},
            {"QT = 397 x intervalle RR $>0,5", "QT = 415 x intervalle RR $>0,5"},
        };
        // A new form for each data row, so all five formulas start on their male variant.
        TFormuleForm form;
        auto *male = form.findChild<QWidget *>(maleIcon);
        auto *female = form.findChild<QWidget *>(femaleIcon);
        QVERIFY(male && female);
        QCOMPARE(male->size(), QSize(16, 16));
        // With icons 16 wide, a step of 24 leaves a gap of 8. The female icon then ends at 200 +
        // 24 + 16 = 240, 8 pixels short of the formula column at 248.
        QCOMPARE(female->x() - male->x(), 24);
        QCOMPARE(male->x(), 200);
        QCOMPARE(male->cursor().shape(), Qt::PointingHandCursor);

        // Names the variant on display. When both captions or neither are visible it returns a
        // third text that matches no expectation, so every comparison also checks that exactly one
        // is shown. Words rather than booleans make a failure readable.
        auto shown = [&](int r) {
            const bool m = shownOnPage(captionWidget(form, kRows[r][0]));
            const bool f = shownOnPage(captionWidget(form, kRows[r][1]));
            return m == f ? QStringLiteral("both or neither")
                          : (f ? QStringLiteral("female") : QStringLiteral("male"));
        };
        const QString m = QStringLiteral("male");
        const QString f = QStringLiteral("female");
        // Twice each: clicking the variant already shown changes nothing.
        for (QWidget *icon : {female, female, male, male, female}) {
            QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(8, 8));
            QCOMPARE(shown(row), icon == female ? f : m);
            // No other icon was clicked on this form, so the remaining formulas must still show
            // the male variant.
            for (int other = 0; other < 5; ++other)
                if (other != row)
                    QCOMPARE(shown(other), m);
        }
    }

    // Opens the same form twice over a main window that moves and shrinks in between. The position
    // must be worked out afresh at each opening, while the page and the chosen variant must
    // persist.
    void opensCentredOverMovedMainAndKeepsState()
    {
        QWidget main;
        main.setGeometry(100, 50, 800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TFormuleForm form;
        // The male caption shows first whatever the main window holds.
        QVERIFY(shownOnPage(captionWidget(form, "QT = ( 0,1536 x intervalle RR ) + 246,2")));

        // Filled in by the handler and checked after showModalOver() returns. A failing QVERIFY
        // inside the handler would leave only the handler, before the dialog had been closed.
        QRect seen;
        QSize client;
        bool modal = false;
        bool closed = false;
        // Registered before showModalOver(), which blocks until the dialog closes; nothing after
        // that call could answer it.
        tolvenar::test::expectModal([&](QWidget *dlg) {
            seen = dlg->frameGeometry();
            client = tolvenar::ui::dialogClient(dlg)->size();
            modal =
                QApplication::activeModalWidget() == dlg && dlg->windowModality() != Qt::NonModal;
            auto *f = static_cast<TFormuleForm *>(dlg);
            // Two steps forward reach page 2, and Image5 selects the female variant of the
            // predicted Adams formula. The second opening looks for exactly this state.
            f->Image11Click();
            f->Image11Click();
            f->Image5Click();
            // Closing comes last: it ends the modal call, so everything to be measured must have
            // been read by now.
            closed = tolvenar::test::rightClickCloses(dlg, QPoint(400, 200));
        });
        form.showModalOver(&main);
        // 100 + (800 - 764) / 2 and 50 + (600 - 537) / 2, outer sizes.
        QCOMPARE(seen, QRect(118, 81, 764, 537));
        // The border takes 3 pixels on each side: 764 - 6 = 758 and 537 - 6 = 531.
        QCOMPARE(client, QSize(758, 531));
        // Without a system frame, frameGeometry() is the window's own rectangle, so the sizes
        // above do not depend on the window manager.
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(modal);
        QVERIFY(closed);

        // Moved and made smaller than the window: it overhangs the main window,
        // the odd pixel lost toward zero (-37 / 2 = -18).
        main.setGeometry(400, 300, 700, 500);
        // No page has this index, so a handler that never ran cannot pass the check below.
        int pageAtOpening = -1;
        bool femaleShown = false;
        // Still true from the first opening; left so, it would hide a second dialog that failed to
        // close.
        closed = false;
        tolvenar::test::answerReopening(&form, [&](QWidget *dlg) {
            seen = dlg->frameGeometry();
            pageAtOpening = static_cast<TFormuleForm *>(dlg)->pageIndex();
            // Read while the dialog is open, before the right click, to capture what the user sees
            // on reopening.
            femaleShown =
                shownOnPage(captionWidget(form, "QT = ( 0,1259 x intervalle RR ) + 278,9"));
            closed = tolvenar::test::rightClickCloses(dlg, QPoint(400, 200));
        });
        form.showModalOver(&main);
        QVERIFY(closed);
        // 400 + (700 - 764) / 2 = 368 and 300 + (500 - 537) / 2 = 282. Rounding down instead of
        // toward zero would give 281.
        QCOMPARE(seen, QRect(368, 282, 764, 537));
        QCOMPARE(pageAtOpening, 2);
        QVERIFY(femaleShown);
    }

    void anyContextMenuRequestCloses_data()
    {
        QTest::addColumn<QPoint>("at");
        // Client coordinates; the border adds 3 on each side.
        QTest::newRow("formula text") << QPoint(24 + 300, 20 + 64);
        // Centre column of the male icon of the corrected Adams row, which spans 200 to 216 on the
        // page.
        QTest::newRow("sex icon") << QPoint(24 + 208, 20 + 40);
        QTest::newRow("page background") << QPoint(24 + 600, 20 + 380);
        // Centre of the next arrow: 388 + 11 and 430 + 11.
        QTest::newRow("next arrow") << QPoint(399, 441);
        QTest::newRow("top band") << QPoint(100, 5);
        QTest::newRow("banner") << QPoint(379, 461 + 30);
        QTest::newRow("bottom band") << QPoint(20, 500);
    }
    // At each point a left click must leave the window open and a right click must close it. The
    // left click may still act on what it hits: on the next arrow it turns the page before the
    // right click arrives.
    void anyContextMenuRequestCloses()
    {
        QFETCH(QPoint, at);
        QWidget main;
        main.setGeometry(100, 50, 800, 600);
        main.show();
        TFormuleForm form;
        bool stayedOpenOnLeftClick = false;
        bool closed = false;
        tolvenar::test::expectModal([&](QWidget *dlg) {
            // From client to window coordinates, past the border.
            const QPoint p = at + QPoint(3, 3);
            // Goes to the native window, so Qt picks the child under the point as it would for a
            // real mouse. Sending it to the dialog widget would bypass the labels and icons this
            // test is about.
            QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, p);
            stayedOpenOnLeftClick = dlg->isVisible();
            closed = tolvenar::test::rightClickCloses(dlg, p);
        });
        form.showModalOver(&main);
        QVERIFY(stayedOpenOnLeftClick);
        QVERIFY(closed);
        // The right click must close the window without also leaving a context menu on screen.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    void contextMenuKeyClosesEscapeDoesNot()
    {
        QWidget main;
        main.setGeometry(100, 50, 800, 600);
        main.show();
        TFormuleForm form;
        bool stayedOpenOnEscape = false;
        bool closed = false;
        tolvenar::test::expectModal([&](QWidget *dlg) {
            // QDialog rejects itself on Escape by default, so staying open is behaviour the form
            // has to provide.
            QTest::keyClick(dlg->windowHandle(), Qt::Key_Escape);
            stayedOpenOnEscape = dlg->isVisible();
            // The platform turns the context-menu key into this event, sent to
            // the widget with the focus (none here: the window itself).
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dlg;
            // Marked as coming from the keyboard: closing must not depend on a mouse button or on
            // the position.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                      dlg->mapToGlobal(QPoint(0, 0)));
            // sendEvent() returns once the event has been handled, so visibility can be read on
            // the next line.
            QApplication::sendEvent(target, &request);
            closed = !dlg->isVisible();
            // Ends the modal loop when the request did not, so the test fails at the checks below
            // instead of hanging.
            if (!closed)
                static_cast<QDialog *>(dlg)->reject();
        });
        form.showModalOver(&main);
        QVERIFY(stayedOpenOnEscape);
        QVERIFY(closed);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestFormules)
#include "tst_Formules.moc"
