// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tolvenar::ui {

enum class MsgDlgType
{
    Confirmation,
    Information
};
enum class MsgDlgButtons
{
    YesNo,
    Ok
};
// The button the dialog was closed with; a dialog closed by other means
// (window manager, Alt+F4) gives Cancel.
enum class ModalResult
{
    Yes,
    No,
    Ok,
    Cancel
};

// The main window's message dialog: modal, centred over `mainWindow`.
// Confirmation: caption "Confirmation", question icon, "&Oui" (default,
// Enter) and "&Non" (Escape). Information: caption "Information",
// information icon, one "OK" (Enter and Escape). The help context is
// accepted and ignored.
ModalResult CenteredMessageDlg(QWidget *mainWindow, const QString &message, MsgDlgType type,
                               MsgDlgButtons buttons, int helpContext = 0);

} // namespace tolvenar::ui
