#pragma once

#include <QColor>
#include <QLineEdit>

class QMenu;

namespace tolvenar::ui {

// The flat one-line field of the main window: a one-pixel border in its own
// colour, a fixed background that does not change on focus or hover, and the
// arrow pointer.
//
// Automatic drag mode: a left press on the text starts a drag nobody accepts,
// so the field cannot be clicked into or selected with the mouse. A right
// click gives it the focus and shows the edit context menu.
//
// With the editor disabled (the spin edits) typed characters are refused with
// a beep and paste, cut and delete do nothing; Up and Down are left to the
// parent.
class FlatEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(FlatEdit)
public:
    explicit FlatEdit(QWidget *parent = nullptr);

    void setColor(QColor color);
    QColor color() const { return m_color; }
    void setBorderColor(QColor color);
    QColor borderColor() const { return m_borderColor; }

    void setEditorEnabled(bool enabled) { m_editorEnabled = enabled; }
    bool editorEnabled() const { return m_editorEnabled; }

    // Whether a key press would be refused with a beep when the editor is
    // disabled: anything that types a character (backspace included).
    static bool typesCharacter(const QKeyEvent &event);

    // The edit context menu a right click shows: undo, cut, copy, paste,
    // delete, select all; whatever would change the text is off when the
    // field is read-only or its editor disabled.
    QMenu *createEditMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyPalette();

    QColor m_color = Qt::white;
    QColor m_borderColor = QColor(160, 150, 131);
    bool m_editorEnabled = true;
};

} // namespace tolvenar::ui
