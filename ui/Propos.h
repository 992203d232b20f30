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
    explicit TProposForm(QWidget *parent = nullptr, Contents contents = Contents::Now);

    // The fading line; null until the contents are made.
    TextFader *textFader() const { return m_fader; }

    // The lines the fading line cycles through, in order.
    static QStringList qualificationLines();

protected:
    void makeContents() override;

private:
    QWidget *m_client = nullptr;
    TextFader *m_fader = nullptr;
};

} // namespace tolvenar::ui
