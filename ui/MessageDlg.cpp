#include "MessageDlg.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace tolvenar::ui {

namespace {

// Tells a close through the window manager from a button press.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool closedByWindow() const { return m_closed; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_closed = true;
        QMessageBox::closeEvent(event);
    }

private:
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
