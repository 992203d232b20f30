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
    explicit ReferenceDialog(QWidget *parent = nullptr);

    // Centres the window over `mainWindow` and shows it modally; returns once
    // it is closed.
    void showModalOver(QWidget *mainWindow);

public slots:
    // The empty context menu's pop-up: closes the window instead.
    void PopupMenu1Popup();

protected:
    // The windows' gradient bands: white at both ends to grey in the middle,
    // with a sunken edge.
    static GradPan *addBand(QWidget *parent, const char *name, QRect geometry);

    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tolvenar::ui
