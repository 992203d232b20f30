// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSending.h"

#include <QProgressDialog>

namespace tolvenar::ui {

// Raises a modal busy box over the window at the first showSending() call; while that box exists,
// further calls return at once and their callback is ignored.
PrintSending::PrintSending(QWidget *window) : m_window(window) {}

PrintSending::~PrintSending()
{
    // If the window, its parent, went first it took the box along; the QPointer is then null and
    // this does nothing.
    delete m_box;
}

void PrintSending::showSending(const std::function<void()> &cancel)
{
    if (m_box != nullptr)
        return;
    m_box = new QProgressDialog(QStringLiteral("Envoi du travail au service d'impression…"),
                                QStringLiteral("Annuler"), 0, 0, m_window);
    m_box->setObjectName(QLatin1String(kObjectName));
    m_box->setWindowTitle(QStringLiteral("Impression"));
    // Modal, so that no second print starts, but the window behind repaints.
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->setMinimumDuration(0);
    m_box->setAutoClose(false);
    m_box->setAutoReset(false);
    QObject::connect(m_box, &QProgressDialog::canceled, m_box, [cancel] { cancel(); });
    m_box->show();
}

} // namespace tolvenar::ui
