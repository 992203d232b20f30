// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>

namespace tolvenar::ui {

class GradPan;

// What the About and formula windows share: opened modally from the main
// window's icons, centred over it at every opening (outer rectangles), and
// closed by any context-menu request (the empty context menu's pop-up) and by
// nothing else, Escape included.
class ReferenceDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ReferenceDialog)
public:
    // When the window's contents (bands, pictures, texts) are made: with the
    // window, or later, at buildContents() or at the latest when it is shown.
    // The program makes them after the main window's first frame, which
    // needs none of them.
    enum class Contents
    {
        Now,
        Later
    };

    explicit ReferenceDialog(QWidget *parent = nullptr);

    // Centres the window over `mainWindow` and shows it modally; returns once
    // it is closed.
    void showModalOver(QWidget *mainWindow);

    // Makes the contents if they are not made yet; does nothing after.
    void buildContents();
    bool contentsBuilt() const { return m_built; }

    void setVisible(bool visible) override;

public slots:
    // The empty context menu's pop-up: closes the window instead.
    void PopupMenu1Popup();

protected:
    // The windows' gradient bands: white at both ends to grey in the middle,
    // with a sunken edge.
    static GradPan *addBand(QWidget *parent, const char *name, QRect geometry);

    // The contents, made once by buildContents().
    virtual void makeContents() = 0;

    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_built = false;
};

} // namespace tolvenar::ui
