// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatEdit.h"

#include "FieldAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace tolvenar::ui {

// Draws and runs a one-line field whose text the program sets and the user can only select and
// copy. The stored text and an optional draft are kept apart, and displayText() picks the one to
// paint and announce; selection is a single flag covering the whole text. Setters change this
// state, schedule a repaint and, where the shown text changes, tell assistive technologies. A key
// passes through event() first, which claims entry keys from the window's shortcuts when the
// editor is disabled, then through keyPressEvent(), which passes those keys on to the parent.
FlatEdit::FlatEdit(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    // Qt no longer clears the background, so paintEvent() has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks do not give focus; the right click takes it explicitly in contextMenuEvent().
    setFocusPolicy(Qt::TabFocus);
    installFieldAccessibility();
}

void FlatEdit::setText(const QString &text)
{
    // Setting the same text again emits no signal and leaves the selection as it is.
    if (text == m_text)
        return;
    // The old text is kept only for a listening assistive technology: the 40
    // fields of a recalculation pay nothing otherwise.
    const bool announce = !m_drafting && QAccessible::isActive();
    // During a draft the display does not change with the text, so there is nothing to announce
    // until the draft is cleared.
    const QString before = announce ? m_text : QString();
    m_text = text;
    m_selected = false;
    update();
    if (announce)
        announceTextChange(before);
    // Emitted last, so that slots find the new text and the cleared selection already in place.
    emit textChanged(m_text);
}

void FlatEdit::setDraft(const QString &draft)
{
    // Taken before the draft is replaced: displayText() changes with the assignments below, and
    // the announcement needs both versions.
    const QString before = displayText();
    m_draft = draft;
    // A separate flag, because an empty draft still counts as one and hides the text.
    m_drafting = true;
    m_selected = false;
    update();
    announceTextChange(before);
}

void FlatEdit::clearDraft()
{
    if (!m_drafting)
        return;
    const QString before = displayText();
    m_drafting = false;
    m_draft.clear();
    update();
    announceTextChange(before);
}

void FlatEdit::announceTextChange(const QString &before)
{
    // A draft equal to the text it replaces changes nothing on display and is not announced.
    if (!QAccessible::isActive() || before == displayText())
        return;
    QAccessibleTextUpdateEvent text(this, 0, before, displayText());
    QAccessible::updateAccessibility(&text);
    QAccessibleValueChangeEvent value(this, fieldValue(*this));
    QAccessible::updateAccessibility(&value);
}

void FlatEdit::setColor(QColor color)
{
    m_color = color;
    update();
}

void FlatEdit::setBorderColor(QColor color)
{
    m_borderColor = color;
    update();
}

void FlatEdit::selectAll()
{
    // On an empty text the flag is set but hasSelectedText() stays false, so nothing is copied or
    // highlighted.
    m_selected = true;
    update();
}

void FlatEdit::deselect()
{
    m_selected = false;
    update();
}

void FlatEdit::copy() const
{
    // The stored text is copied, not a draft in progress; the same holds for copyValue().
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(m_text);
}

void FlatEdit::copyValue() const
{
    if (!m_text.isEmpty())
        QGuiApplication::clipboard()->setText(m_text);
}

QSize FlatEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    // The extra 2 is the border on each side: a text 40 pixels wide asks for 40 + 6 + 2 = 48.
    return {fm.horizontalAdvance(m_text) + 2 * kTextMargin + 2, fm.height() + 6};
}

void FlatEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_color);
    p.setPen(m_borderColor);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so without the -1
    // the right and bottom edges would fall outside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    const QRect textBox = r.adjusted(kTextMargin, 1, -kTextMargin, -1);
    // Keeps a text too long for the field from running over the border.
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    p.setFont(font());
    const QFontMetrics fm(font());
    // The + 1 rounds an odd remainder up: a box of 19 with a font height of 14 leaves 5, and the
    // line starts 3 pixels down.
    const int baselineTop = textBox.top() + (textBox.height() - fm.height() + 1) / 2;
    const QRect line(textBox.left(), baselineTop, textBox.width(), fm.height());
    // A selection shows only while the field has the focus.
    if (hasSelectedText() && hasFocus()) {
        const QRect band(line.left(), line.top(), fm.horizontalAdvance(m_text), line.height());
        p.fillRect(band, palette().color(QPalette::Active, QPalette::Highlight));
        p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setPen(Qt::black);
    }
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayText());
    if (m_drafting && hasFocus()) {
        // The caret follows the digits being typed.
        const int x = line.left() + fm.horizontalAdvance(m_draft);
        p.setPen(Qt::black);
        p.drawLine(x, line.top(), x, line.bottom());
    } else if (hasFocus() && !hasSelectedText()) {
        // The caret stands at the start: nothing moves it but the keyboard's Home.
        p.setPen(Qt::black);
        p.drawLine(line.left(), line.top(), line.left(), line.bottom());
    }
}

bool FlatEdit::typesCharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    for (QChar c : text) {
        // Backspace is named because it lies below 0x20, the start of the printable characters.
        // Delete (0x7f), the carriage return of Enter and the control code of Ctrl+C (0x03) do not
        // count as typing.
        if (c == QLatin1Char('\b') || (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            return true;
    }
    return false; // modifiers, function and navigation keys, control codes
}

bool FlatEdit::isEntryKey(const QKeyEvent &event)
{
    // Shift is let through because some layouts, the French one among them, need it for the
    // digits, and the keypad flag comes with keypad digits. With Ctrl or Alt held the key is not
    // an entry.
    if (event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9;
    }
}

bool FlatEdit::event(QEvent *event)
{
    // The window's shortcuts (Page Up/Down change the page) yield to the
    // spin edit's entry keys while it has the keyboard.
    if (event->type() == QEvent::ShortcutOverride && !m_editorEnabled &&
        isEntryKey(*static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering the shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void FlatEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyValue();
        event->accept();
        return;
    }
    // Has to come before the switch, which would otherwise take Home and End as selection keys. An
    // ignored key event goes on to the parent widget.
    if (!m_editorEnabled && isEntryKey(*event)) {
        event->ignore(); // the spin edit's typed entry
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        event->ignore(); // the spin edit steps; the window handles the rest
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // There is no caret to move, so extending the selection with Shift takes the whole text
        // and a plain move drops it.
        if (event->modifiers() & Qt::ShiftModifier)
            selectAll();
        else
            deselect();
        event->accept();
        return;
    default:
        break;
    }
    if (!m_editorEnabled && typesCharacter(*event))
        QApplication::beep();
    event->accept(); // nothing else may change the text
}

void FlatEdit::focusInEvent(QFocusEvent *event)
{
    // As an edit field does: reaching it with Tab selects its text.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_selected = true;
    update();
    QWidget::focusInEvent(event);
}

void FlatEdit::focusOutEvent(QFocusEvent *event)
{
    // Opening the edit menu takes the focus with the popup reason; clearing the selection then
    // would leave its Copy action with nothing to copy.
    if (event->reason() != Qt::PopupFocusReason) {
        m_selected = false;
        clearDraft(); // an entry is set by Enter only
    }
    update();
    QWidget::focusOutEvent(event);
}

void FlatEdit::mousePressEvent(QMouseEvent *event)
{
    // Left: the automatic drag that nobody accepts; nothing is selected.
    event->accept();
}

void FlatEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// The enabled states are fixed when the menu is built, so a new one is needed for each opening.
// The menu is a child of the field, and the caller arranges for any earlier deletion.
QMenu *FlatEdit::createEditMenu()
{
    // The desktop's usual edit menu, in French like the rest of the program.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("FlatEditContextMenu"));
    auto add = [menu](const char *name, const QString &text, bool enabled) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    add("edit-undo", QStringLiteral("&Annuler"), false);
    menu->addSeparator();
    add("edit-cut", QStringLiteral("Co&uper"), false);
    connect(add("edit-copy", QStringLiteral("&Copier"), hasSelectedText()), &QAction::triggered,
            this, &FlatEdit::copy);
    add("edit-paste", QStringLiteral("C&oller"), false);
    add("edit-delete", QStringLiteral("&Supprimer"), false);
    menu->addSeparator();
    // Off when there is no text or when it is already selected.
    connect(add("select-all", QStringLiteral("Sélec&tionner tout"),
                !m_text.isEmpty() && !hasSelectedText()),
            &QAction::triggered, this, &FlatEdit::selectAll);
    return menu;
}

void FlatEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // With this reason focusInEvent() does not select the text, as it would for Tab.
    setFocus(Qt::PopupFocusReason);
    QMenu *menu = createEditMenu();
    // popup() returns at once, so the menu must delete itself on closing; otherwise one would pile
    // up under the field with each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace tolvenar::ui
