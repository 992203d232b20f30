// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldAccessible.h"

#include "FlatEdit.h"
#include "SpinEditInteger.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

#include <charconv>
#include <string>

namespace tolvenar::ui {

// Presents the flat fields and spin edits to assistive technologies through a single accessible
// class. Once the factory is installed, Qt calls it with a class name and an object, and it wraps
// a matching widget in a FieldAccessible. The constructor settles which text field and which spin
// edit the object speaks for, and the other methods branch on that: without a spin edit the field
// is read-only text, with one it is a spin box that can be set. What is reported comes from the
// text on display, so a draft being typed is included. The function below supplies a plain field's
// numeric value by parsing that same text.
QVariant fieldValue(const FlatEdit &field)
{
    std::string text = field.displayText().trimmed().toStdString();
    // std::from_chars accepts only a point as decimal separator, whatever the locale.
    for (char &c : text) {
        if (c == ',')
            c = '.';
    }
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must take up the whole text: "12,5" gives 12.5, while "12 kg" stops at the space
    // and gives no value.
    if (text.empty() || ec != std::errc() || ptr != end)
        return {};
    return value;
}

namespace {

// One class for the three kinds: a field on its own, a spin edit, and the
// text of a spin edit, which speaks for the spin edit since it holds the
// keyboard.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleValueInterface
{
public:
    explicit FieldAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::EditableText)
    {
        // Both pointers are settled here for the object's lifetime. For a spin edit the text comes
        // from its editor; for a field, the parent is examined to see whether the field belongs to
        // a spin edit.
        if (auto *spin = qobject_cast<SpinEditInteger *>(widget)) {
            m_spin = spin;
            m_edit = spin->editor();
        } else {
            m_edit = static_cast<FlatEdit *>(widget);
            m_spin = qobject_cast<SpinEditInteger *>(widget->parentWidget());
            // Being a child of a spin edit is not enough: only its actual editor speaks for it,
            // and another field inside it stays a plain one.
            if (m_spin != nullptr && m_spin->editor() != m_edit)
                m_spin = nullptr;
        }
    }

    // The casts matter because the result travels as void*: each interface is a separate base at
    // its own address, and the caller would otherwise use the wrong one.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::Role role() const override
    {
        return m_spin != nullptr ? QAccessible::SpinBox : QAccessible::EditableText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = m_spin == nullptr;
        s.editable = m_spin != nullptr;
        s.selectableText = true;
        // The keyboard focus sits on the inner text, so the spin edit has to be reported as
        // focused on its behalf.
        if (m_spin != nullptr && widget() == m_spin && m_edit->hasFocus())
            s.focused = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // The text of a spin edit has no name of its own.
        QWidget *named = m_spin != nullptr ? static_cast<QWidget *>(m_spin) : widget();
        switch (t) {
        case QAccessible::Name:
            return named->accessibleName();
        case QAccessible::Description:
            return named->accessibleDescription();
        case QAccessible::Value:
            return m_edit->displayText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Text: one line, all selected or nothing, the caret at the start or
    // after the digits being typed.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && m_edit->hasSelectedText())
            *endOffset = characterCount();
    }
    int selectionCount() const override { return m_edit->hasSelectedText() ? 1 : 0; }
    // The field selects all or nothing, so the offsets are ignored here, and setSelection() widens
    // any non-empty range to the whole text.
    void addSelection(int, int) override { m_edit->selectAll(); }
    void removeSelection(int) override { m_edit->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        if (endOffset > startOffset)
            m_edit->selectAll();
        else
            m_edit->deselect();
    }
    int cursorPosition() const override { return m_edit->hasDraft() ? characterCount() : 0; }
    // The caret follows from the draft state alone, so a request to move it has no effect.
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = m_edit->displayText();
        // An end beyond the text is allowed, since mid() stops at the last character: "120" from 1
        // to 9 gives "20".
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return {};
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(m_edit->displayText().size()); }
    QRect characterRect(int offset) const override
    {
        const QString shown = m_edit->displayText();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics fm(m_edit->font());
        // Starts from the same margin as FlatEdit::paintEvent(), then adds the width of the
        // characters before the offset.
        const int left = FlatEdit::kTextMargin + fm.horizontalAdvance(shown.left(offset));
        const int top = (m_edit->height() - fm.height()) / 2;
        const QRect local(left, top, fm.horizontalAdvance(shown.at(offset)), fm.height());
        return QRect(m_edit->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QString shown = m_edit->displayText();
        const QFontMetrics fm(m_edit->font());
        const int x = m_edit->mapFromGlobal(point).x() - FlatEdit::kTextMargin;
        for (int i = 0; i < shown.size(); ++i) {
            // Finds the first character whose right edge lies beyond x. With digits 7 pixels wide,
            // x = 10 is not below 7 but is below 14, giving offset 1. Points left of the text or
            // past its end give -1; the vertical position is not considered.
            if (x < fm.horizontalAdvance(shown.left(i + 1)))
                return x < 0 ? -1 : i;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes, whatever offset is asked about.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Value: a spin edit's is its value, set as by a typed entry held in the
    // range; a field's is the number it shows, and cannot be set.
    QVariant currentValue() const override
    {
        if (m_spin != nullptr)
            return m_spin->value();
        return fieldValue(*m_edit);
    }
    void setCurrentValue(const QVariant &value) override
    {
        if (m_spin == nullptr)
            return;
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that does not convert to a number is dropped. The fraction is cut before
        // rounding to the step, so 12.9 goes in as 12.
        if (ok)
            m_spin->setValue(
                spinRounded(int(v), m_spin->minValue(), m_spin->maxValue(), m_spin->increment()));
    }
    // A plain field has no range or step; the invalid QVariant says so, here and in the two
    // methods below.
    QVariant maximumValue() const override
    {
        return m_spin != nullptr ? QVariant(m_spin->maxValue()) : QVariant();
    }
    QVariant minimumValue() const override
    {
        return m_spin != nullptr ? QVariant(m_spin->minValue()) : QVariant();
    }
    QVariant minimumStepSize() const override
    {
        return m_spin != nullptr ? QVariant(m_spin->increment()) : QVariant();
    }

private:
    FlatEdit *m_edit = nullptr;
    // Null marks a plain field, and every choice between text and spin box rests on it.
    SpinEditInteger *m_spin = nullptr;
};

// Qt also tries the names of an object's base classes, so a subclass of either widget arrives here
// too. Returning nullptr leaves other classes to Qt's remaining factories.
QAccessibleInterface *fieldInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(FlatEdit::staticMetaObject.className()) ||
        className == QLatin1String(SpinEditInteger::staticMetaObject.className()))
        return new FieldAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installFieldAccessibility()
{
    // Each FlatEdit constructor calls this; the static initialiser runs once, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(fieldInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tolvenar::ui
