// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReferenceDialog.h"

namespace tolvenar::ui {

class TextFader;

// The About window: the banner, who made the program, a line cycling
// through what it offers and two links. Created once at start-up and only
// hidden when closed; its fading line runs from creation on, shown or not,
// so reopening the window continues the sequence. Any context-menu request,
// on a link too, closes the window (and opens nothing).
class TProposForm : public ReferenceDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TProposForm)
public:
    explicit TProposForm(QWidget *parent = nullptr);

    TextFader *textFader() const { return m_fader; }

    // The lines the fading line cycles through, in order.
    static QStringList qualificationLines();

private:
    TextFader *m_fader = nullptr;
};

} // namespace tolvenar::ui
