// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceDialog.h"

#include "WindowLook.h"

#include "widgets/CentredOver.h"
#include "widgets/GradPan.h"

#include <QContextMenuEvent>

namespace tolvenar::ui {

// Takes a modal window from late building to closing. Showing it passes through setVisible(),
// which has buildContents() call the subclass's makeContents() once; exec() then holds
// showModalOver() until a context-menu request ends in reject().
ReferenceDialog::ReferenceDialog(QWidget *parent) : QDialog(parent) {}

void ReferenceDialog::buildContents()
{
    if (m_built)
        return;
    // Set first, so that a call coming back here from within makeContents() returns instead of
    // building twice.
    m_built = true;
    makeContents();
}

void ReferenceDialog::setVisible(bool visible)
{
    // Every way of showing the window passes here, before its first paint.
    if (visible)
        buildContents();
    QDialog::setVisible(visible);
}

void ReferenceDialog::showModalOver(QWidget *mainWindow)
{
    // Centring uses the size held before exec() builds any late contents, so makeContents() must
    // not change it.
    if (mainWindow != nullptr)
        move(centredOver(mainWindow->frameGeometry(), frameGeometry().size()));
    exec();
}

GradPan *ReferenceDialog::addBand(QWidget *parent, const char *name, QRect geometry)
{
    auto *pan = new GradPan(parent);
    pan->setObjectName(QLatin1String(name));
    pan->setGeometry(geometry);
    pan->setColorStart(Qt::white);
    pan->setColorEnd(kBandGrey);
    pan->setBorderStyle(GradPan::BorderStyle::Sunken);
    return pan;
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
