// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QMenu;

namespace tolvenar::ui {

// The flat one-line field of the main window. Its text is only ever set by
// the program (results, derived values, spin edit values): the user cannot
// type, paste, cut or delete in it. It shows a one-pixel border in its own
// colour on a fixed background that does not change on focus or hover, and
// the arrow pointer.
//
// Automatic drag mode: a left press starts a drag nobody accepts, so the
// field cannot be clicked into or selected with the mouse. With the keyboard
// focus (Tab, or the right click that opens its edit menu) the whole text can
// be selected and copied. Setting the text only stores it: the layout waits
// for the paint, so the 40 fields of a recalculation cost almost nothing.
//
// With the editor disabled (the text of a spin edit) the keys of a typed entry
// (digits, Backspace, Enter, Escape, Page Up/Down, Home, End) and Up and Down
// are left to the spin edit, which shows the digits typed so far as a draft;
// other characters are refused with a beep. Ctrl+C copies the whole value,
// selected or not: a field holds one value.
//
// To assistive technologies the field is a read-only text with a value
// (FieldAccessible.h); every change of its text is announced.
class FlatEdit : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FlatEdit)
public:
    static constexpr int kTextMargin = 3;

    explicit FlatEdit(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Emits textChanged() when the text differs; clears the selection.
    void setText(const QString &text);
    // What the field shows instead of its text while the user types an
    // entry; the text and textChanged() are left alone.
    void setDraft(const QString &draft);
    void clearDraft();
    bool hasDraft() const { return m_drafting; }
    QString displayText() const { return m_drafting ? m_draft : m_text; }

    void setColor(QColor color);
    QColor color() const { return m_color; }
    void setBorderColor(QColor color);
    QColor borderColor() const { return m_borderColor; }

    void setEditorEnabled(bool enabled) { m_editorEnabled = enabled; }
    // Whether `event` is one of the entry keys a spin edit takes.
    static bool isEntryKey(const QKeyEvent &event);
    bool editorEnabled() const { return m_editorEnabled; }

    bool hasSelectedText() const { return m_selected && !m_text.isEmpty(); }
    QString selectedText() const { return hasSelectedText() ? m_text : QString(); }
    void selectAll();
    void deselect();
    // Puts the selected text on the clipboard.
    void copy() const;
    // Puts the whole text on the clipboard (Ctrl+C).
    void copyValue() const;

    // Whether a key press types a character (backspace included): refused
    // with a beep when the editor is disabled.
    static bool typesCharacter(const QKeyEvent &event);

    // The edit context menu a right click shows: undo, cut, copy, paste,
    // delete, select all; all that would change the text is off.
    QMenu *createEditMenu();

    QSize sizeHint() const override;

signals:
    void textChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void announceTextChange(const QString &before);

    QString m_text;
    QString m_draft;
    bool m_drafting = false;
    QColor m_color = Qt::white;
    QColor m_borderColor = QColor(160, 150, 131);
    bool m_editorEnabled = true;
    bool m_selected = false;
};

} // namespace tolvenar::ui
