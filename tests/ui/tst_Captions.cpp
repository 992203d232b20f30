// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"

#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/widgets/AsUrlLabel.h"
#include "ui/widgets/SymbLabel.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <memory>

using namespace tolvenar;

namespace {

// The program's three windows, built once as at start-up.
struct Windows
{
    ui::TForm1 form1{','};
    ui::TProposForm propos;
    ui::TFormuleForm formules;
};

Windows &windows()
{
    static auto w = std::make_unique<Windows>();
    return *w;
}

QString captionOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *symb = qobject_cast<const ui::SymbLabel *>(w))
        return symb->text();
    return {};
}

Qt::Alignment alignmentOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->alignment();
    return Qt::AlignLeft | Qt::AlignTop; // markup labels hang from the top left
}

// Where the ink of `w`'s caption falls, in the label's own coordinates, had
// the label no edges: the label is drawn in a box grown away from the side
// its text is anchored to (both ways when centred), so the text stands where
// it stands on screen and nothing of it is cut.
QRect inkOf(QWidget *w)
{
    constexpr int grow = 400;
    const QRect box = w->geometry();
    const Qt::Alignment a = alignmentOf(w);
    QRect wide = box;
    QPoint origin; // the label's own top-left within the wide box
    if (a & Qt::AlignRight) {
        wide.setLeft(box.left() - grow);
        origin.rx() = grow;
    } else if (a & Qt::AlignHCenter) {
        wide.adjust(-grow, 0, grow, 0);
        origin.rx() = grow;
    } else {
        wide.setRight(box.right() + grow);
    }
    if (a & Qt::AlignBottom) {
        wide.setTop(box.top() - grow);
        origin.ry() = grow;
    } else if (a & Qt::AlignVCenter) {
        wide.adjust(0, -grow, 0, grow);
        origin.ry() = grow;
    } else {
        wide.setBottom(box.bottom() + grow);
    }
    w->setGeometry(wide);
    QImage image(wide.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    w->setGeometry(box);

    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 64) // antialiasing fringe
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-origin);
}

QString describe(const QWidget *w)
{
    return w->objectName().isEmpty() ? QStringLiteral("\"%1\"").arg(captionOf(w)) : w->objectName();
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void everyCaptionFitsItsLabel_data()
    {
        QTest::addColumn<QWidget *>("label");
        QTest::addColumn<bool>("hovered"); // a link shows its hover caption
        const std::pair<const char *, QWidget *> tops[] = {
            {"main", &windows().form1},
            {"about", &windows().propos},
            {"formulas", &windows().formules},
        };
        QStringList rows;
        for (const auto &[windowName, top] : tops) {
            for (QWidget *w : top->findChildren<QWidget *>()) {
                if (captionOf(w).isEmpty())
                    continue; // pictures
                const QString row =
                    QStringLiteral("%1 %2").arg(QLatin1String(windowName), describe(w));
                QTest::newRow(qPrintable(row)) << w << false;
                if (qobject_cast<ui::AsUrlLabel *>(w) != nullptr)
                    QTest::newRow(qPrintable(row + QStringLiteral(" hovered"))) << w << true;
                rows << row;
            }
        }
        // Among them the captions once cut: the closing brackets of LJUNG and
        // of the third KARJALAINEN band, the descenders of the author line.
        for (const char *cut :
             {"formulas FormuleLJUNG", "formulas FormuleKARJALAINEN99", "about Label5"})
            QVERIFY2(rows.contains(QLatin1String(cut)), cut);
    }
    void everyCaptionFitsItsLabel()
    {
        QFETCH(QWidget *, label);
        QFETCH(bool, hovered);
        if (hovered) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)));
            QApplication::sendEvent(label, &enter);
            QVERIFY(static_cast<ui::AsUrlLabel *>(label)->isHovered());
        }
        const QRect ink = inkOf(label);
        const QString caption = captionOf(label);
        if (hovered) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(label, &leave);
        }
        QVERIFY2(!ink.isEmpty(), qPrintable(caption));
        const QRect box(QPoint(0, 0), label->size());
        QVERIFY2(box.contains(ink),
                 qPrintable(QStringLiteral("\"%1\": ink %2..%3 x %4..%5 in %6 x %7")
                                .arg(caption)
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(box.width())
                                .arg(box.height())));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestCaptions)
#include "tst_Captions.moc"
