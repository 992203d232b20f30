// SPDX-License-Identifier: GPL-3.0-or-later
#include "Formules.h"

#include "FormulesCaptions.h"
#include "WindowLook.h"
#include "calc/FormulaCatalogue.h"
#include "resources/Fonts.h"
#include "resources/Pictures.h"
#include "widgets/ClickImage.h"
#include "widgets/DialogFrame.h"
#include "widgets/GradPan.h"
#include "widgets/SymbLabel.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

#include <functional>
#include <stdexcept>
#include <string_view>

namespace tolvenar::ui {

namespace {

using resources::arial;
using resources::Picture;

// Shows the formulas as captions on stacked pages, with arrows to turn the pages and icons that
// switch some formulas between a male and a female form. The contents can be built in the
// constructor or later: setPageIndex and showVariant call buildContents before they touch the
// widgets. Captions must exist before the name labels and variant rows are looked up by object
// name. A variant click then swaps the visibility of two captions kept in m_rows, while an arrow
// click goes through setPageIndex.
constexpr QSize kClientSize(758, 531);
constexpr int kMaleIconX = 200;
constexpr int kFemaleIconX = 224;

QColor captionColor(FormuleCaption::Color color)
{
    switch (color) {
    case FormuleCaption::Color::Heading:
        return kHeading;
    case FormuleCaption::Color::Black:
        return Qt::black;
    case FormuleCaption::Color::Maroon:
        return kMaroon;
    case FormuleCaption::Color::DarkGreen:
        return kDarkGreen;
    case FormuleCaption::Color::WindowText:
        break;
    }
    // WindowText captions take the application palette's colour, read once when the caption is
    // built.
    return QApplication::palette().color(QPalette::WindowText);
}

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Without a handler, as for the banner, the picture gets no hand cursor and no click connection.
QLabel *pictureLabel(QWidget *parent, const char *name, Picture picture, QPoint at,
                     std::function<void()> onClick = {})
{
    auto *image = new ClickImage(picture, parent);
    image->setObjectName(QLatin1String(name));
    image->move(at);
    if (onClick) {
        image->setCursor(Qt::PointingHandCursor);
        QObject::connect(image, &ClickImage::clicked, image, std::move(onClick));
    }
    return image;
}

QWidget *captionLabel(QWidget *page, const FormuleCaption &c)
{
    const QString text = QString::fromUtf8(c.text);
    const QColor color = captionColor(c.color);
    QWidget *w = nullptr;
    // Markup captions need a SymbLabel, which takes separate fonts for its small, strong and
    // symbol parts.
    if (c.kind == FormuleCaption::Kind::Markup) {
        auto *label = new SymbLabel(page);
        label->setText(text);
        label->setColor(color);
        label->setSmallFont(arial(13, true), Qt::black);
        label->setStrongFont(arial(19, true), Qt::black);
        QFont symbol(QStringLiteral("Symbol"));
        symbol.setPixelSize(19);
        symbol.setBold(true);
        label->setSymbolFont(symbol, QColor(0, 0, 255));
        w = label;
    } else {
        w = addLabel(page, QString(), text, QRect(c.x, c.y, c.width, c.height), arial(16, true),
                     color, Qt::AlignLeft | Qt::AlignTop);
    }
    // buildPages finds the name labels and the variant captions by this name, so it must match the
    // names used there.
    w->setObjectName(QLatin1String(c.objectName));
    w->setFont(arial(16, true));
    w->setGeometry(c.x, c.y, c.width, c.height);
    // Female forms start hidden, so a variant row opens on its male form.
    w->setVisible(c.variant != FormuleCaption::Variant::Female);
    return w;
}

} // namespace

TFormuleForm::TFormuleForm(QWidget *parent, Contents contents) : ReferenceDialog(parent)
{
    setObjectName(QStringLiteral("FormuleForm"));
    // Without a title bar, the window is named for screen readers only.
    setAccessibleName(QStringLiteral("Liste des formules"));
    m_client = installDialogFrame(this, kClientSize);
    if (contents == Contents::Now)
        buildContents();
}

void TFormuleForm::makeContents()
{
    QWidget *client = m_client;

    addBand(client, "GradPan2", QRect(0, 0, kClientSize.width(), 10));
    // 461 + 70 = 531, the client height, so the band ends at the bottom edge.
    GradPan *bottom = addBand(client, "GradPan1", QRect(0, 461, kClientSize.width(), 70));
    pictureLabel(bottom, "Image4", Picture::BannerSmall, bottom->clientOffset() + QPoint(224, 6));

    buildPages(client);
    buildIcons(client);
}

void TFormuleForm::buildPages(QWidget *client)
{
    m_notebook = new QStackedWidget(client);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    m_notebook->setGeometry(24, 20, 710, 405);
    std::array<QWidget *, kPageCount> pages{};
    for (int i = 0; i < kPageCount; ++i) {
        // Made without a parent: addWidget hands the page to the stack, which then owns it.
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("Page%1").arg(i + 1));
        m_notebook->addWidget(pages[i]);
    }

    // c.page indexes the array directly, so it must lie between 0 and kPageCount - 1.
    for (const FormuleCaption &c : formuleCaptions())
        captionLabel(pages[c.page], c);
    m_notebook->setCurrentIndex(0);

    // Each formula's name label is the one named after its result field
    // ("NomBAZETT" for EDITBAZETT); screen readers say the caption the
    // result pages use, without the label's own trailing blanks.
    for (const calc::CatalogueEntry &entry : calc::kCatalogue) {
        if (entry.kind != calc::FieldKind::Corrected && entry.kind != calc::FieldKind::Predicted)
            continue;
        const QString name = QStringLiteral("Nom") + utf8(entry.stem());
        // The search covers all pages; a missing label stops the build with an exception instead
        // of leaving a formula without its spoken name.
        auto *label = m_notebook->findChild<QWidget *>(name);
        if (label == nullptr)
            throw std::logic_error("the formula window has no name label for a formula");
        label->setAccessibleName(utf8(entry.caption));
    }

    using Handler = void (TFormuleForm::*)();
    // Ties a formula's two captions to the two icons that choose between them; page and y place
    // those icons.
    struct VariantRow
    {
        Row row;
        int page;
        int y;
        calc::QTField field;
        const char *maleCaption;
        const char *femaleCaption;
        const char *maleIcon;
        Handler maleClick;
        const char *femaleIcon;
        Handler femaleClick;
    };
    static constexpr std::array<VariantRow, RowCount> kVariantRows = {{
        {AdamsCorrected, 0, 32, calc::QTField::EditADAMS, "FormuleADAMS", "FormuleADAMSF", "Image2",
         &TFormuleForm::Image2Click, "Image1", &TFormuleForm::Image1Click},
        {AdamsPredicted, 2, 32, calc::QTField::EditADAMS2, "FormuleADAMS2", "FormuleADAMS2F",
         "Image6", &TFormuleForm::Image6Click, "Image5", &TFormuleForm::Image5Click},
        {Ashman, 2, 80, calc::QTField::EditASHMAN2, "FormuleASHMAN2", "FormuleASHMAN2F", "Image12",
         &TFormuleForm::Image12Click, "Image9", &TFormuleForm::Image9Click},
        {BazettPredicted, 2, 104, calc::QTField::EditBAZETT2, "FormuleBAZETT2", "FormuleBAZETT2F",
         "Image16", &TFormuleForm::Image16Click, "Image15", &TFormuleForm::Image15Click},
        {Shipley, 2, 224, calc::QTField::EditSHIPLEY2, "FormuleSHIPLEY2", "FormuleSHIPLEY2F",
         "Image18", &TFormuleForm::Image18Click, "Image17", &TFormuleForm::Image17Click},
    }};
    // m_rows is filled by v.row, not by position, so the table's order is free, but each Row value
    // must appear for showVariant to find its captions.
    for (const VariantRow &v : kVariantRows) {
        QWidget *page = pages[v.page];
        m_rows[v.row] = {page->findChild<QWidget *>(QLatin1String(v.maleCaption)),
                         page->findChild<QWidget *>(QLatin1String(v.femaleCaption))};
        // showVariant uses both pointers without a check, so a missing caption has to be caught
        // here.
        if (m_rows[v.row].male == nullptr || m_rows[v.row].female == nullptr)
            throw std::logic_error("a sex-variant row of the formula window lacks a caption");
        const QString caption = utf8(calc::CatalogueEntryOf(v.field).caption);
        // The handler is copied into the lambda because v ends with its loop pass, while clicks
        // come later. For Ashman the icons stand at (200, 80) and (224, 80) on page index 2.
        pictureLabel(page, v.maleIcon, Picture::MaleSymbol, {kMaleIconX, v.y},
                     [this, click = v.maleClick] { (this->*click)(); })
            ->setAccessibleName(caption + QStringLiteral(" chez l' homme"));
        pictureLabel(page, v.femaleIcon, Picture::FemaleSymbol, {kFemaleIconX, v.y},
                     [this, click = v.femaleClick] { (this->*click)(); })
            ->setAccessibleName(caption + QStringLiteral(" chez la femme"));
    }
}

// The arrows are children of the client area, not of a page, so they stay when the page changes.
// Their y of 430 lies between the notebook's end, 20 + 405 = 425, and the bottom band at 461.
void TFormuleForm::buildIcons(QWidget *client)
{
    pictureLabel(client, "Image10", Picture::ArrowLeft, {348, 430}, [this] {
        Image10Click();
    })->setAccessibleName(QStringLiteral("Page précédente"));
    pictureLabel(client, "Image11", Picture::ArrowRight, {388, 430}, [this] {
        Image11Click();
    })->setAccessibleName(QStringLiteral("Page suivante"));
}

int TFormuleForm::pageIndex() const
{
    // The first page is the one the contents open on.
    return m_notebook != nullptr ? m_notebook->currentIndex() : 0;
}

void TFormuleForm::setPageIndex(int index)
{
    // An index outside the pages is ignored before anything is built: the left arrow on page 0
    // asks for -1 and nothing changes, so pages do not wrap round.
    if (index < 0 || index >= kPageCount)
        return;
    buildContents();
    m_notebook->setCurrentIndex(index);
}

void TFormuleForm::Image10Click()
{
    setPageIndex(pageIndex() - 1);
}
void TFormuleForm::Image11Click()
{
    setPageIndex(pageIndex() + 1);
}

// Leaves one caption of the row shown and the other hidden. Rows are independent, and turning the
// page does not reset the choice.
void TFormuleForm::showVariant(Row row, bool female)
{
    buildContents();
    m_rows[row].male->setVisible(!female);
    m_rows[row].female->setVisible(female);
}

// In each icon pair the higher number is the male form: 2 and 1, 6 and 5, 12 and 9, 16 and 15, 18
// and 17.
void TFormuleForm::Image2Click()
{
    showVariant(AdamsCorrected, false);
}
void TFormuleForm::Image1Click()
{
    showVariant(AdamsCorrected, true);
}
void TFormuleForm::Image6Click()
{
    showVariant(AdamsPredicted, false);
}
void TFormuleForm::Image5Click()
{
    showVariant(AdamsPredicted, true);
}
void TFormuleForm::Image12Click()
{
    showVariant(Ashman, false);
}
void TFormuleForm::Image9Click()
{
    showVariant(Ashman, true);
}
void TFormuleForm::Image16Click()
{
    showVariant(BazettPredicted, false);
}
void TFormuleForm::Image15Click()
{
    showVariant(BazettPredicted, true);
}
void TFormuleForm::Image18Click()
{
    showVariant(Shipley, false);
}
void TFormuleForm::Image17Click()
{
    showVariant(Shipley, true);
}

} // namespace tolvenar::ui
