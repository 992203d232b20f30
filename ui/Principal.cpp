// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frame, decoration, icon row and the commands it starts.

#include "Principal.h"
#include "PrincipalLayout.h"

#include "Application.h"
#include "ClipboardSummary.h"
#include "CommandBoundary.h"
#include "ExportCommand.h"
#include "Formules.h"
#include "HelpViewer.h"
#include "PrintSending.h"
#include "Propos.h"
#include "analyse/AnalyseHook.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/Printing.h"
#include "resources/Help.h"
#include "tracing/TracingHook.h"
#include "tracing/Transfer.h"
#include "widgets/AsUrlLabel.h"
#include "widgets/CentredOver.h"
#include "widgets/ClickImage.h"
#include "widgets/Decoration.h"
#include "widgets/DialogFrame.h"
#include "widgets/FlatEdit.h"
#include "widgets/GradPan.h"
#include "widgets/IconRow.h"
#include "widgets/Magnetic.h"
#include "widgets/SpinEditInteger.h"
#include "widgets/WavePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

namespace tolvenar::ui {

using namespace layout;
using resources::Picture;

namespace {

struct Icon
{
    const char *name;
    int left;
    Picture picture;
    void (TForm1::*handler)();
    const char *action;  // its accessible name (UTF-8)
    QKeyCombination key; // the shortcut, or none
    const char *keyText; // how the tooltip writes it (UTF-8)
};

constexpr int kIconTop = 458;
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

const Icon kIcons[] = {
    {"Image16", 202, Picture::IconReset, &TForm1::Image16Click, "Réinitialiser les mesures", kNoKey,
     ""},
    {"Image8", 242, Picture::IconCopy, &TForm1::Image8Click, "Copier les résultats",
     Qt::CTRL | Qt::SHIFT | Qt::Key_C, "Ctrl+Maj+C"},
    {"Image6", 282, Picture::IconSave, &TForm1::Image6Click, "Enregistrer les résultats",
     Qt::CTRL | Qt::Key_S, "Ctrl+S"},
    {"Image2", 322, Picture::IconPrint, &TForm1::Image2Click, "Imprimer les résultats",
     Qt::CTRL | Qt::Key_P, "Ctrl+P"},
    {"Image10", 362, Picture::IconPrevious, &TForm1::Image10Click, "Page précédente",
     QKeyCombination(Qt::Key_PageUp), "Pg préc"},
    {"Image11", 398, Picture::IconNext, &TForm1::Image11Click, "Page suivante",
     QKeyCombination(Qt::Key_PageDown), "Pg suiv"},
    {"Image3", 438, Picture::IconFormulas, &TForm1::Image3Click, "Liste des formules", kNoKey, ""},
    // F1 itself is the help by context, which shows the same index.
    {"Image5", 478, Picture::IconHelp, &TForm1::Image5Click, "Aide", kNoKey, "F1"},
    {"Image7", 518, Picture::IconAbout, &TForm1::Image7Click, "À propos", kNoKey, ""},
    {"Image9", 558, Picture::IconQuit, &TForm1::Image9Click, "Quitter le programme",
     Qt::CTRL | Qt::Key_Q, "Ctrl+Q"},
};

} // namespace

TForm1::TForm1(char decimalSeparator, QWidget *parent, HiddenCaptions hiddenCaptions)
    : QWidget(parent), m_decimalSeparator(decimalSeparator)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" TOLVENAR ( Version 1.0 , ") + QString::fromUtf8(kMakerNotice) +
                   QStringLiteral(" )"));
    // The caption is never seen; task bars show the application title.
    setWindowIconText(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(QIcon(resources::pixmap(Picture::AppIcon)));
    setFont(defaultFont());
    m_client = installDialogFrame(this, QSize(kClientWidth, kClientHeight));
    m_client->setFont(defaultFont());
    m_magnetic = new Magnetic(this);
    m_magnetic->attach(m_client);

    buildDecoration();
    buildInputArea();
    buildPages(hiddenCaptions);
    buildIconRow();

    // The clipboard buffer stands right of the client area, so it is never
    // seen; it never takes the keyboard either, which would give an edit menu
    // of invisible text to the context-menu key.
    m_richEdit = new FlatEdit(m_client);
    m_richEdit->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit->setFocusPolicy(Qt::NoFocus);
    m_richEdit->setGeometry(920, 40, 281, 409);
    m_richEdit->setText(QStringLiteral("RichEdit1"));

    // Each field was made from its catalogue entry; one left out would take
    // no text, in any build.
    for (const FlatEdit *field : m_fields) {
        if (field == nullptr)
            throw std::logic_error("a result field of the main window was not made");
    }

    // F1 without modifiers, wherever the focus is in this window.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this,
            [this] { runCommand([this] { showHelpContext(0); }); });

    m_analyse = new AnalyseHook(
        this,
        AnalyseHost{[this](const QString &name) { return fieldText(name); }, m_decimalSeparator},
        m_fields);
    m_tracing = new TracingHook(this, tracing::TracingHost{[this](const tracing::Transfer &t) {
                                                               enterMeasures(t.sex, t.rate, t.qtMax,
                                                                             t.qtMin);
                                                           },
                                                           [this](const QString &page) {
                                                               showHelp(resources::helpDirectory() +
                                                                        QLatin1Char('/') + page);
                                                           }});

    FormCreate();
}

TForm1::~TForm1()
{
    // The help windows this window opened go with it.
    delete m_help.data();
}

void TForm1::buildDecoration()
{
    auto *banner = new GradPan(m_client);
    banner->setObjectName(QStringLiteral("GradPan1"));
    banner->setGeometry(-29, -8, 849, 105);
    banner->setBorderStyle(GradPan::BorderStyle::Single);
    banner->setColorStart(Qt::white);
    banner->setColorEnd(kBandGrey);
    m_magnetic->attach(banner);
    auto *image1 = new ClickImage(Picture::BannerMain, banner);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->move(banner->clientOffset() + QPoint(190, 10));
    m_magnetic->attach(image1);

    auto *strip = new GradPan(m_client);
    strip->setObjectName(QStringLiteral("GradPan2"));
    strip->setGeometry(0, 492, 793, 10);
    strip->setBorderStyle(GradPan::BorderStyle::Single);
    strip->setColorStart(Qt::white);
    strip->setColorEnd(QColor(0, 128, 192));
    m_magnetic->attach(strip);
    // Larger than the strip: cut at its border, as the band shows inside it.
    m_magnetic->attach(strip->inside());
    auto *wave = new WavePanel(strip->inside());
    wave->setObjectName(QStringLiteral("WavePanel1"));
    wave->setGeometry(-3, -11, 792, 17);
    wave->setFromColor(kBandGrey);
    wave->setToColor(Qt::white);
    wave->setStepSize(15);
    wave->setStepColor(5);
    wave->setActive(true);
    m_magnetic->attach(wave);

    QLabel *credit = addLabel(m_client, QStringLiteral("Label1"), QString::fromUtf8(kCreditLine),
                              QRect(139, 508, 513, 25), arial(19), Qt::black, Qt::AlignCenter);
    m_magnetic->attach(credit);

    auto *mail = new AsUrlLabel(m_client);
    mail->setObjectName(QStringLiteral("AsUrlLabel1"));
    mail->setFont(arial(19));
    mail->setAlignment(Qt::AlignCenter);
    mail->setText(QString::fromUtf8(kMailCaption));
    mail->setHoverCaption(QString::fromUtf8(kMailHoverCaption));
    mail->setUrl(QString::fromUtf8(kMailAddress));
    mail->setNormalColor(kMaroon);
    mail->setHoverColor(kMaroon);
    mail->setGeometry(273, 528, 245, 25);
    // Like every label, a drag from it moves the window, and opens nothing.
    m_magnetic->attach(mail);
}

void TForm1::buildIconRow()
{
    auto *row = new IconRow(this);
    for (const Icon &icon : kIcons) {
        auto *image = new ClickImage(icon.picture, m_client);
        image->setObjectName(QString::fromLatin1(icon.name));
        image->setGeometry(icon.left, kIconTop, 22, 22);
        image->setCursor(Qt::PointingHandCursor);
        const QString action = QString::fromUtf8(icon.action);
        image->setAccessibleName(action);
        const QString keyText = QString::fromUtf8(icon.keyText);
        image->setToolTip(keyText.isEmpty()
                              ? action
                              : action + QStringLiteral(" (") + keyText + QLatin1Char(')'));
        connect(image, &ClickImage::clicked, this, commandSlot(this, icon.handler));
        if (icon.key != kNoKey) {
            image->setShortcut(QKeySequence(icon.key));
            // Through the same command as a click, with its question.
            auto *shortcut = new QShortcut(QKeySequence(icon.key), this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, commandSlot(this, icon.handler));
        } else if (icon.handler == &TForm1::Image5Click) {
            image->setShortcut(QKeySequence(Qt::Key_F1));
        }
        m_magnetic->attach(image);
        row->add(image);
    }
    QLabel *notice = addLabel(m_client, QStringLiteral("Label3"), QString::fromUtf8(kMakerNotice),
                              QRect(636, 458, 139, 25), arial(19), Qt::black, Qt::AlignCenter);
    m_magnetic->attach(notice);
}

void TForm1::setReferenceWindows(TProposForm *propos, TFormuleForm *formules)
{
    m_propos = propos;
    m_formules = formules;
}

void TForm1::setReports(reports::TQuickReportImage *corrected,
                        reports::TQuickReportImageBis *predicted)
{
    m_corrected = corrected;
    m_predicted = predicted;
}

ModalResult TForm1::CenteredMessageDlg(const QString &message, MsgDlgType type,
                                       MsgDlgButtons buttons, int helpContext)
{
    return ui::CenteredMessageDlg(this, message, type, buttons, helpContext);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *s = screen()) {
            const QRect area = s->geometry();
            move(area.x() + (area.width() - width()) / 2,
                 area.y() + (area.height() - height()) / 2);
        }
        if (windowHandle() != nullptr)
            windowHandle()->installEventFilter(this);
        // No visible control has the focus at start: the window itself has
        // it, so the context-menu key asks to quit, like a right click.
        setFocus(Qt::OtherFocusReason);
    }
    XiButton5Click();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // A window manager that frames the window at its first mapping may leave
    // Qt believing it stands at the screen's corner, and every list, menu
    // and dialog placed from it would open off by that much: placing it
    // again where it is makes the window manager tell where it stands.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_placeConfirmed) {
        m_placeConfirmed = true;
        windowHandle()->setPosition(geometry().topLeft());
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back from a dialog or another window, Qt gives the keyboard to no one
    // when the window itself had it; it takes it back, once Qt is done.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow() && QApplication::focusWidget() == nullptr)
                setFocus(Qt::ActiveWindowFocusReason);
        });
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    // The window's context menu has no entries: its pop-up asks to quit.
    event->accept();
    Image9Click();
}

void TForm1::Image16Click()
{
    m_frequence->setText(QStringLiteral("60"));
    m_maximal->setText(QStringLiteral("400"));
    m_minimal->setText(QStringLiteral("400"));
    // Once more, for when no text changed.
    XiButton5Click();
}

void TForm1::Image8Click()
{
    if (CenteredMessageDlg(QString::fromUtf8(kCopyQuestion), MsgDlgType::Confirmation,
                           MsgDlgButtons::YesNo) != ModalResult::Yes)
        return;
    const QString summary = clipboardSummary(
        summaryKindOfPage(pageIndex()), [this](const QString &name) { return fieldText(name); });
    m_richEdit->setText(summary);
    // The plain text goes to the clipboard as is, CR LF line ends included.
    QGuiApplication::clipboard()->setText(summary);
}

ExportCommand *TForm1::exportCommand()
{
    // Made at the first export: its file dialog is costly to build, and most
    // runs never save a file.
    if (m_export == nullptr)
        m_export = new ExportCommand(this);
    return m_export;
}

void TForm1::Image6Click()
{
    if (pageIndex() == 2) {
        if (m_predicted != nullptr)
            exportCommand()->run(*m_predicted, QStringLiteral("Intervalle QT théorique_"),
                                 [this](const QString &notice) {
                                     CenteredMessageDlg(notice, MsgDlgType::Information,
                                                        MsgDlgButtons::Ok);
                                 });
    } else if (m_corrected != nullptr) {
        exportCommand()->run(
            *m_corrected, QStringLiteral("Intervalle QT corrigé_"), [this](const QString &notice) {
                CenteredMessageDlg(notice, MsgDlgType::Information, MsgDlgButtons::Ok);
            });
    }
}

void TForm1::Image2Click()
{
    if (CenteredMessageDlg(QString::fromUtf8(kPrintQuestion), MsgDlgType::Confirmation,
                           MsgDlgButtons::YesNo) != ModalResult::Yes)
        return;
    PrintSending sending(this);
    if ((pageIndex() == 0 || pageIndex() == 1) && m_corrected != nullptr)
        reports::Print(*m_corrected, &sending);
    if (pageIndex() == 2 && m_predicted != nullptr)
        reports::Print(*m_predicted, &sending);
}

void TForm1::Image10Click()
{
    m_notebook->setCurrentIndex(pageIndex() - 1);
}

void TForm1::Image11Click()
{
    m_notebook->setCurrentIndex(pageIndex() + 1);
}

void TForm1::Image3Click()
{
    if (m_formules != nullptr)
        m_formules->showModalOver(this);
}

void TForm1::Image7Click()
{
    if (m_propos != nullptr)
        m_propos->showModalOver(this);
}

HelpViewer *TForm1::helpViewer() const
{
    return m_help.data();
}

void TForm1::Image5Click()
{
    showHelp(resources::helpIndexPath());
}

void TForm1::showHelpContext(int context)
{
    showHelp(resources::helpContextPath(context));
}

void TForm1::showHelp(const QString &path)
{
    if (m_help.isNull()) {
        m_help = new HelpViewer(this);
        // First opening centred over the program by its outer frame; later
        // ones where the user left it. The native window exists once its
        // decoration is asked, so the position given is its client area's.
        const QMargins decoration = expectedDecoration(m_help).value_or(QMargins());
        m_help->move(centredOver(outerFrame(this), m_help->size().grownBy(decoration)) +
                     QPoint(decoration.left(), decoration.top()));
    }
    m_help->showPage(path);
}

void TForm1::Image9Click()
{
    if (CenteredMessageDlg(QString::fromUtf8(kQuitQuestion), MsgDlgType::Confirmation,
                           MsgDlgButtons::YesNo) == ModalResult::Yes)
        emit quitRequested();
}

} // namespace tolvenar::ui
