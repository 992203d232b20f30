#include "ReferenceDialog.h"

#include "widgets/CentredOver.h"

#include <QContextMenuEvent>

namespace tolvenar::ui {

ReferenceDialog::ReferenceDialog(QWidget *parent) : QDialog(parent) {}

void ReferenceDialog::showModalOver(QWidget *mainWindow)
{
    if (mainWindow != nullptr)
        move(centredOver(mainWindow->frameGeometry(), frameGeometry().size()));
    exec();
}

void ReferenceDialog::PopupMenu1Popup()
{
    reject();
}

void ReferenceDialog::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    PopupMenu1Popup();
}

void ReferenceDialog::keyPressEvent(QKeyEvent *event)
{
    // A QDialog would reject on Escape; skip its handling.
    QWidget::keyPressEvent(event);
}

} // namespace tolvenar::ui
