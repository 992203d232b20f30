// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace tolvenar::ui {

class Magnetic;

// The program's help window: shows the pages of the help file. A file that
// is missing or unreadable is reported inside the window itself, so the
// program goes on as if nothing happened.
//
// It is a help viewer of its own, not a dialog: it leaves the main window
// usable, and it can be closed, moved and resized from inside, for a desktop
// without a window manager (a kiosk, a remote session) gives it no title bar
// to do so: a close button and Escape close it, a drag on its button bar
// moves it, the grip in its corner resizes it.
class HelpViewer : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(HelpViewer)
public:
    static constexpr QSize kStartSize{640, 480};
    static constexpr QSize kMinimumSize{360, 240};

    explicit HelpViewer(QWidget *parent = nullptr);

    // Shows the page at `path` (absolute file path, optionally "#anchor")
    // and raises the window.
    void showPage(const QString &path);

    // The text the window shows when `path` cannot be read.
    static QString missingFileText(const QString &path);

    QTextBrowser *browser() const { return m_browser; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTextBrowser *m_browser;
    Magnetic *m_magnetic;
};

} // namespace tolvenar::ui
