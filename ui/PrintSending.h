// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/Printing.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace tolvenar::ui {

// Shows, over `window`, that a print job is on its way when the print
// service is slow to take it: a small modal box the window keeps painting
// behind, with "Annuler" to stop waiting. Gone when the object is.
class PrintSending : public reports::PrintProgress
{
public:
    explicit PrintSending(QWidget *window);
    ~PrintSending() override;
    PrintSending(const PrintSending &) = delete;
    PrintSending &operator=(const PrintSending &) = delete;

    void showSending(const std::function<void()> &cancel) override;

    static constexpr const char *kObjectName = "PrintSending";

private:
    QPointer<QWidget> m_window;
    QPointer<QProgressDialog> m_box;
};

} // namespace tolvenar::ui
