// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/SymbLabel.h"

#include <QFontMetrics>

using tolvenar::ui::layoutSymbCaption;
using tolvenar::ui::SymbFontRole;
using tolvenar::ui::SymbFonts;
using tolvenar::ui::SymbLabel;
using tolvenar::ui::SymbLayout;

namespace {

// Sized in pixels, so the font does not grow with the screen's dpi as a point size would. Calls in
// this file all take the bold default.
QFont arial(int px, bool bold = true)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The fonts every markup caption of the formula window uses.
SymbFonts formulaFonts()
{
    QFont symbol(QStringLiteral("Symbol"));
    symbol.setPixelSize(19);
    symbol.setBold(true);
    // The entries are filled by position, so their order must match the members of SymbFonts. The
    // sizes 16, 13 and 19 give the roles different metrics, which helps geometry() notice a piece
    // measured in the wrong font.
    return {{arial(16), QColor(128, 0, 0)},
            {arial(13), Qt::black},
            {arial(19), Qt::black},
            {symbol, QColor(0, 0, 255)}};
}

// What pieces() compares for one piece of a caption. Position and size are left out because they
// depend on the installed fonts; geometry() covers them.
struct Expected
{
    SymbFontRole role;
    QString text;
    bool lowered;
};

} // namespace

// Needed so that a data column can hold this list. It has to stand outside the namespaces, after
// Expected is complete and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(QList<Expected>)

class TestSymbLabel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this slot after each test function, and once per row for data-driven ones, so
    // a failure here points at the row that just ran.
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    // A "$" ends one piece and starts the next, whose first character may choose the font: ">"
    // small, "<" small and lowered, "!" strong, "~" symbol. With no marker the piece is base text
    // and keeps its first character.
    void pieces_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<Expected>>("expected");
        using R = SymbFontRole;
        const auto s = [](const char *t) { return QString::fromUtf8(t); };
        QTest::newRow("Boudolas exponent")
            << s("QTc = QT maximal / intervalle RR $>0,398")
            << QList<Expected>{{R::Base, s("QTc = QT maximal / intervalle RR "), false},
                               {R::Small, s("0,398"), false}};
        // "$)" goes back to the base font and the ")" is drawn.
        QTest::newRow("Arrowood")
            << s("QTc = QT maximal + 304 - ( 492 x e $>- 0,008 x fréquence cardiaque $)")
            << QList<Expected>{{R::Base, s("QTc = QT maximal + 304 - ( 492 x e "), false},
                               {R::Small, s("- 0,008 x fréquence cardiaque "), false},
                               {R::Base, s(")"), false}};
        QTest::newRow("Lecocq")
            << s("QTc = QT maximal + 17 + ( 704 x e $>- 3,7 x intervalle RR / 1000 $)")
            << QList<Expected>{{R::Base, s("QTc = QT maximal + 17 + ( 704 x e "), false},
                               {R::Small, s("- 3,7 x intervalle RR / 1000 "), false},
                               {R::Base, s(")"), false}};
        // The blank after ">" belongs to the exponent.
        QTest::newRow("Sarma")
            << s("QTc = QT maximal - 44,6 x ( 1 - e $> 2,7 x intervalle RR / 1000 $)")
            << QList<Expected>{{R::Base, s("QTc = QT maximal - 44,6 x ( 1 - e "), false},
                               {R::Small, s(" 2,7 x intervalle RR / 1000 "), false},
                               {R::Base, s(")"), false}};
        // Without a "$" the whole caption is one base piece, and its parentheses are plain text.
        QTest::newRow("no markup, Todt")
            << s("QTc = QT maximal + 0.1 x ( 1000 - intervalle RR )")
            << QList<Expected>{
                   {R::Base, s("QTc = QT maximal + 0.1 x ( 1000 - intervalle RR )"), false}};
        // Cut at each "$", the caption gives "", "a", "", "<b", "!c", "~d" and "". The three empty
        // parts vanish, and a marker holds for its own piece only, so "c" is no longer lowered.
        QTest::newRow("every marker, empty pieces skipped")
            << s("$a$$<b$!c$~d$")
            << QList<Expected>{{R::Base, s("a"), false},
                               {R::Small, s("b"), true},
                               {R::Strong, s("c"), false},
                               {R::Symbol, s("d"), false}};
        // A marker is read only at the start of a piece.
        QTest::newRow("marker inside a piece is text")
            << s("a>b$<c>d")
            << QList<Expected>{{R::Base, s("a>b"), false}, {R::Small, s("c>d"), true}};
        // Four empty parts give an empty list, not one empty base piece.
        QTest::newRow("only dollars") << s("$$$") << QList<Expected>{};
    }
    void pieces()
    {
        QFETCH(QString, caption);
        QFETCH(QList<Expected>, expected);
        const SymbLayout layout = layoutSymbCaption(caption, formulaFonts());
        // Compared before the loop, because QCOMPARE leaves the function on a mismatch; otherwise
        // a short result would be indexed past its end.
        QCOMPARE(int(layout.pieces.size()), int(expected.size()));
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(int(layout.pieces[i].role), int(expected[i].role));
            QCOMPARE(layout.pieces[i].text, expected[i].text);
            QCOMPARE(layout.pieces[i].lowered, expected[i].lowered);
        }
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("Boudolas") << QStringLiteral("QTc = QT maximal / intervalle RR $>0,398");
        QTest::newRow("Sarma") << QString::fromUtf8(
            "QTc = QT maximal - 44,6 x ( 1 - e $> 2,7 x intervalle RR / 1000 $)");
        // Five pieces that go through all four fonts. This is the only row with a lowered piece,
        // so the only one to test the bottom alignment.
        QTest::newRow("lowered and strong") << QStringLiteral("H$<2$O$!x$~p");
    }
    void geometry()
    {
        // Every piece is measured in its own font and follows the previous one;
        // the block is as high as the tallest piece times 4/3, in integers.
        QFETCH(QString, caption);
        // The same fonts feed the layout and the expected values, so the test still holds where
        // Arial or Symbol is replaced by another font.
        const SymbFonts fonts = formulaFonts();
        const SymbLayout layout = layoutSymbCaption(caption, fonts);
        int x = 0;
        // The height needs a pass of its own, since a lowered piece is placed from the bottom of
        // the finished block. The product comes before the division: a font 22 high gives 88 / 3 =
        // 29.
        int height = 0;
        for (const auto &piece : layout.pieces)
            height = std::max(height, QFontMetrics(fonts[piece.role].font).height() * 4 / 3);
        for (const auto &piece : layout.pieces) {
            const QFontMetrics fm(fonts[piece.role].font);
            QCOMPARE(piece.x, x);
            QCOMPARE(piece.height, fm.height());
            QCOMPARE(piece.width, fm.horizontalAdvance(piece.text));
            // In a block 29 high, a lowered piece 15 high starts at 14 and ends on the bottom
            // edge; other pieces hang from 0.
            QCOMPARE(piece.y, piece.lowered ? height - piece.height : 0);
            x += piece.width;
        }
        QCOMPARE(layout.blockSize, QSize(x, height));
    }

    // The width gained over "ab" is the tab's own. It must exceed one blank, which rules out a tab
    // dropped or drawn as a single space.
    void tabIsExpanded()
    {
        const SymbFonts fonts = formulaFonts();
        const int withTab = layoutSymbCaption(QStringLiteral("a\tb"), fonts).blockSize.width();
        const int without = layoutSymbCaption(QStringLiteral("ab"), fonts).blockSize.width();
        QVERIFY(withTab >
                without + QFontMetrics(fonts.base.font).horizontalAdvance(QLatin1Char(' ')));
    }

    void exponentDrawnSmallBlackAtTop()
    {
        // Maroon base text, black exponent hanging from the top; nothing filled behind.
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(0, 200, 0));
        parent.setPalette(pal);
        // Parent and label share size and origin, so the layout's coordinates can be used directly
        // on the grabbed image.
        parent.resize(345, 18);
        auto *label = new SymbLabel(&parent);
        label->setGeometry(0, 0, 345, 18);
        label->setFont(arial(16));
        label->setColor(QColor(128, 0, 0));
        label->setText(QStringLiteral("QTc = QT maximal / intervalle RR $>0,398"));
        const SymbLayout layout = label->textLayout();
        QCOMPARE(int(layout.pieces.size()), 2);

        const QImage img = parent.grab().toImage();
        // Counts exact colour matches only, so blended glyph edges are left out. The upper bounds
        // are exclusive, which keeps the base text's columns apart from the exponent's.
        auto countInk = [&](int x0, int x1, int y0, int y1, QColor ink) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    n += img.pixelColor(x, y) == ink;
            return n;
        };
        const auto &base = layout.pieces[0];
        const auto &exponent = layout.pieces[1];
        QVERIFY(countInk(base.x, base.x + base.width, 0, 18, QColor(128, 0, 0)) > 50);
        QCOMPARE(countInk(base.x, base.x + base.width, 0, 18, Qt::black), 0);
        QVERIFY(countInk(exponent.x, exponent.x + exponent.width, 0, 18, Qt::black) > 10);
        // The exponent's 13-pixel glyphs end above the base text's descent line.
        QCOMPARE(countInk(exponent.x, 345, exponent.height, 18, Qt::black), 0);
        // The top right corner lies past the text. If the label painted its own background, the
        // parent's green would not show here.
        QCOMPARE(img.pixelColor(344, 1), QColor(0, 200, 0));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestSymbLabel)
#include "tst_SymbLabel.moc"
