// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageDlg.h"

#include "widgets/CentredOver.h"
#include "widgets/Decoration.h"

#include <QCloseEvent>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include <optional>

namespace tolvenar::ui {

namespace {

// The decoration the window manager put around the last box, if any: when
// the manager cannot tell a box's decoration before it shows, the box is
// placed with this one in mind, so that it need not move once shown.
QMargins s_decoration;

// Centred on the main window's outer frame, whatever decoration the boxes
// get. Qt's own placement assumes a 10 x 40 pixel decoration when the main
// window (frameless) shows it none. The window manager is asked for the
// box's decoration before the box maps; one that cannot tell leaves it to
// the previous box's, and the box is placed again when first exposed if its
// own turns out different. A box the user has dragged since keeps its
// decoration and stays where it was put.
// Also tells a close through the window manager from a button press.
class MessageBox : public QMessageBox
{
public:
    explicit MessageBox(QWidget *mainWindow) : QMessageBox(mainWindow), m_main(mainWindow) {}
    bool closedByWindow() const { return m_closed; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous() || windowHandle() == nullptr)
            return;
        windowHandle()->installEventFilter(this);
        if (const std::optional<QMargins> told = expectedDecoration(this))
            s_decoration = *told;
        centre(s_decoration);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::Expose)
            recentreOnNewDecoration();
        return QMessageBox::eventFilter(watched, event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        m_closed = true;
        QMessageBox::closeEvent(event);
    }

private:
    void centre(QMargins decoration)
    {
        m_centredWith = decoration;
        if (m_main == nullptr)
            return;
        // The box's outer frame goes where centring puts it; its client
        // area sits inside the decoration.
        const QSize frame = size().grownBy(decoration);
        const QPoint topLeft = centredOver(outerFrame(m_main->window()), frame);
        windowHandle()->setPosition(topLeft + QPoint(decoration.left(), decoration.top()));
    }
    void recentreOnNewDecoration()
    {
        if (!isVisible())
            return;
        const QMargins decoration = windowHandle()->frameMargins();
        if (decoration == m_centredWith)
            return;
        s_decoration = decoration;
        centre(decoration);
    }

    QPointer<QWidget> m_main;
    QMargins m_centredWith;
    bool m_closed = false;
};

} // namespace

ModalResult CenteredMessageDlg(QWidget *mainWindow, const QString &message, MsgDlgType type,
                               MsgDlgButtons buttons, int /*helpContext*/)
{
    MessageBox box(mainWindow);
    box.setObjectName(QStringLiteral("CenteredMessageDlg"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    if (type == MsgDlgType::Confirmation) {
        box.setWindowTitle(QStringLiteral("Confirmation"));
        box.setIcon(QMessageBox::Question);
    } else {
        box.setWindowTitle(QStringLiteral("Information"));
        box.setIcon(QMessageBox::Information);
    }
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    QPushButton *ok = nullptr;
    if (buttons == MsgDlgButtons::YesNo) {
        yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    if (box.closedByWindow())
        return ModalResult::Cancel;
    const auto *clicked = box.clickedButton();
    if (clicked != nullptr && clicked == yes)
        return ModalResult::Yes;
    if (clicked != nullptr && clicked == no)
        return ModalResult::No;
    if (clicked != nullptr && clicked == ok)
        return ModalResult::Ok;
    return ModalResult::Cancel;
}

} // namespace tolvenar::ui
