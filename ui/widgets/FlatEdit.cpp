#include "FlatEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace tolvenar::ui {

FlatEdit::FlatEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    setCursor(Qt::ArrowCursor);
    setAcceptDrops(false);
    setDragEnabled(false);
    applyPalette();
}

void FlatEdit::setColor(QColor color)
{
    m_color = color;
    applyPalette();
    update();
}

void FlatEdit::setBorderColor(QColor color)
{
    m_borderColor = color;
    update();
}

void FlatEdit::applyPalette()
{
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, m_color);
        pal.setColor(group, QPalette::Window, m_color);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(pal);
}

void FlatEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setPen(m_borderColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool FlatEdit::typesCharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false; // modifiers, function and navigation keys
    for (QChar c : text) {
        if (c == QLatin1Char('\b') || c.unicode() >= 0x20)
            return c.unicode() != 0x7f;
    }
    return false;
}

void FlatEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_editorEnabled || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->ignore(); // the spin edit steps
        return;
    }
    const bool edits = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                       event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
                       event->matches(QKeySequence::Delete) ||
                       event->matches(QKeySequence::DeleteEndOfWord) ||
                       event->matches(QKeySequence::DeleteStartOfWord) ||
                       event->matches(QKeySequence::DeleteEndOfLine) ||
                       event->matches(QKeySequence::DeleteCompleteLine);
    if (edits) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typesCharacter(*event)) {
        QApplication::beep();
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->key() != Qt::Key_Return &&
        event->key() != Qt::Key_Enter && event->key() != Qt::Key_Escape) {
        event->accept(); // other control characters change nothing either
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FlatEdit::mousePressEvent(QMouseEvent *event)
{
    // Left: the automatic drag that nobody accepts. Middle: the X11 selection
    // paste, which would type into the field.
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void FlatEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void FlatEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FlatEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

QMenu *FlatEdit::createEditMenu()
{
    // The desktop's usual edit menu, in French like the rest of the program.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("FlatEditContextMenu"));
    const bool writable = m_editorEnabled && !isReadOnly();
    auto add = [menu](const char *name, const QString &text, bool enabled, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, slot);
        return action;
    };
    add("edit-undo", QStringLiteral("&Annuler"), writable && isUndoAvailable(), [this] { undo(); });
    menu->addSeparator();
    add("edit-cut", QStringLiteral("Co&uper"), writable && hasSelectedText(), [this] { cut(); });
    add("edit-copy", QStringLiteral("&Copier"), hasSelectedText(), [this] { copy(); });
    const QClipboard *clipboard = QGuiApplication::clipboard();
    add("edit-paste", QStringLiteral("C&oller"), writable && !clipboard->text().isEmpty(),
        [this] { paste(); });
    add("edit-delete", QStringLiteral("&Supprimer"), writable && hasSelectedText(),
        [this] { del(); });
    menu->addSeparator();
    add("select-all", QStringLiteral("Sélec&tionner tout"),
        !text().isEmpty() && selectedText() != text(), [this] { selectAll(); });
    return menu;
}

void FlatEdit::contextMenuEvent(QContextMenuEvent *event)
{
    setFocus(Qt::PopupFocusReason);
    QMenu *menu = createEditMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace tolvenar::ui
