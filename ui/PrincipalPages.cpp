// SPDX-License-Identifier: GPL-3.0-or-later
// The three result pages of the main window (Notebook1).

#include "Principal.h"
#include "PrincipalLayout.h"

#include "FirstFrame.h"
#include "calc/FormulaCatalogue.h"
#include "widgets/FlatEdit.h"
#include "widgets/Magnetic.h"

#include <QStackedWidget>

namespace tolvenar::ui {

using namespace layout;

namespace {

// Builds the stacked result pages from the formula catalogue, where a row gives a caption, an
// optional unit and a field, placed by page, column and row number. buildPages stores each field
// in m_fields under its QTField, where the calculation later writes its text. Captions of pages
// not shown at first can wait unmeasured in m_unsizedCaptions; sizeHiddenCaptions settles them
// after the first frame or at the first page turn, whichever comes first.
struct Page
{
    const char *name;
    const char *heading; // UTF-8
};

// The position here becomes the page's index in m_notebook. buildPages looks pages up by the value
// of ResultPage, and Image6Click and Image2Click take index 2 for PREDICTED, so the order has to
// follow both.
constexpr Page kPages[] = {
    {"CORRECTED1", "Calcul de l' intervalle QT corrigé "},
    {"CORRECTED2", "Calcul de l' intervalle QT corrigé"},
    {"PREDICTED", "Calcul de l' intervalle QT théorique"},
};

// Page coordinates of a row's parts, by column.
constexpr int kCaptionLeft[] = {0, 376};
constexpr int kUnitLeft[] = {200, 584};
constexpr int kFieldLeft[] = {256, 640};
constexpr int kUnitWidth = 41;
constexpr int kFirstRowTop = 24;
constexpr int kRowPitch = 24;
constexpr int kCaptionHeight = 17;
constexpr int kMinCaptionWidth = 169;

} // namespace

void TForm1::buildPages(HiddenCaptions hiddenCaptions)
{
    m_notebook = new QStackedWidget(m_client);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    m_notebook->setGeometry(24, 188, 745, 269);
    m_notebook->setFrameShape(QFrame::NoFrame);
    m_magnetic->attach(m_notebook);

    const QFont bold = arial(16, true);
    for (const Page &p : kPages) {
        auto *page = new QWidget(m_notebook);
        page->setObjectName(QString::fromLatin1(p.name));
        addLabel(page, QString(), QString::fromUtf8(p.heading), QRect(0, 0, 265, 21), bold,
                 kHeading);
        m_notebook->addWidget(page);
        m_magnetic->attach(page);
    }

    // Page order, so that the Tab key walks the rows as they are read.
    for (const calc::CatalogueEntry &row : calc::kCatalogue) {
        if (row.page == calc::ResultPage::InputArea)
            continue;
        QWidget *page = m_notebook->widget(static_cast<int>(row.page));
        const int column = row.column == calc::PageColumn::Left ? 0 : 1;
        // Row number 3 stands at 24 + 3 * 24 = 96. The notebook is 269 high, so 9 is the last
        // number whose field fits: it ends at 240 + 19 = 259, where 10 would end at 283.
        const int top = kFirstRowTop + row.row * kRowPitch;
        const QColor colour = row.emphasised ? kMaroon : QColor(Qt::black);
        // Made here all the same, so that they stack as they always do.
        const bool sizedLater = hiddenCaptions == HiddenCaptions::SizedAfterFirstFrame &&
                                row.page != calc::ResultPage::CORRECTED1;
        // Width 0 makes the label take the width of its text, and the resize below raises a short
        // one to 169. A caption sized later starts at 169, which spares the measuring for now.
        QLabel *caption = addLabel(
            page, QString(), qtText(row.caption),
            QRect(kCaptionLeft[column], top, sizedLater ? kMinCaptionWidth : 0, kCaptionHeight),
            bold, colour);
        if (sizedLater)
            m_unsizedCaptions.push_back(caption);
        else
            caption->resize(std::max(caption->width(), kMinCaptionWidth), kCaptionHeight);
        m_magnetic->attach(caption);
        if (row.unit != calc::Unit::None) {
            QLabel *unit = addLabel(page, QString(), qtText(calc::UnitText(row.unit)),
                                    QRect(kUnitLeft[column], top, kUnitWidth, kCaptionHeight), bold,
                                    colour, Qt::AlignRight | Qt::AlignVCenter);
            m_magnetic->attach(unit);
        }
        auto *field = new FlatEdit(page);
        field->setObjectName(qtText(row.component));
        field->setFont(defaultFont());
        field->setGeometry(kFieldLeft[column], top, 105, 19);
        field->setColor(row.highlighted ? kPaleYellow : QColor(Qt::white));
        field->setBorderColor(kFieldBorder);
        field->setFocusPolicy(Qt::TabFocus);
        describeForAccessibility(field, qtText(row.caption), qtText(calc::UnitText(row.unit)));
        m_fields[static_cast<std::size_t>(row.field)] = field;
    }
    m_notebook->setCurrentIndex(0);
    if (!m_unsizedCaptions.empty()) {
        // Turning the page happens before it is painted.
        connect(m_notebook, &QStackedWidget::currentChanged, this, &TForm1::sizeHiddenCaptions);
        afterFirstFrame(this, [this] { sizeHiddenCaptions(); });
    }
}

void TForm1::sizeHiddenCaptions()
{
    // Measuring lays each text out, which the first frame can do without.
    for (QLabel *caption : m_unsizedCaptions)
        caption->resize(std::max(caption->sizeHint().width(), kMinCaptionWidth), kCaptionHeight);
    // The page-turn connection stays in place, so this method is called again at later turns; the
    // emptied list leaves those calls nothing to do.
    m_unsizedCaptions.clear();
}

int TForm1::pageIndex() const
{
    // QStackedWidget ignores an index that has no page, so Image10Click on page 0, which asks for
    // -1, leaves the page as it is.
    return m_notebook->currentIndex();
}

} // namespace tolvenar::ui
