// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpinEditInteger.h"

#include "FlatEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tolvenar::ui {

// Implements an integer field whose value lives as text in a FlatEdit, with two buttons painted
// and hit-tested by this widget. Steps from buttons, the repeat timer and keys go through stepBy,
// which reads value(), moves it with spinStep and writes it back through setValue and setText.
// Typed digits take another path: they gather as a draft in the field, and commitDraft checks,
// rounds and stores them. The draft is cleared before a new value is set. m_pressed ties the
// mouse, the timer and the painting together.
int spinStep(int value, int delta, int minValue, int maxValue)
{
    const long long next = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(next, minValue, maxValue));
}

int spinValueOf(const QString &text, int minValue, int maxValue)
{
    bool ok = false;
    // A number too large for int also fails to parse, so it gives minValue rather than maxValue.
    const int parsed = text.trimmed().toInt(&ok); // C locale digits, no grouping
    if (!ok)
        return minValue;
    return std::clamp(parsed, minValue, maxValue);
}

int spinRounded(int value, int minValue, int maxValue, int increment)
{
    if (increment <= 1)
        return std::clamp(value, minValue, maxValue);
    // In 64 bits, because the distance between two ints may not fit in an int.
    const long long offset = static_cast<long long>(value) - minValue;
    // From 0 by 10, 25 gives (25 + 5) / 10 = 3 steps, so 30. The last grid point may lie past the
    // maximum: from 0 to 13 by 5, 13 rounds to 15 and the clamp brings it back to 13.
    const long long steps = offset >= 0 ? (offset + increment / 2) / increment
                                        : -((-offset + increment / 2 - 1) / increment);
    return static_cast<int>(
        std::clamp<long long>(minValue + steps * increment, minValue, maxValue));
}

SpinEditInteger::SpinEditInteger(QWidget *parent) : QWidget(parent), m_edit(new FlatEdit(this))
{
    m_edit->setEditorEnabled(false);
    // Out of the Tab order; a click on the text or a button gives the field
    // the keyboard, so that Up and Down step it from then on.
    m_edit->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_edit);
    setCursor(Qt::ArrowCursor);
    // Set before the connection below, so the initial text does not raise changed().
    m_edit->setText(QString::number(m_min));
    connect(m_edit, &FlatEdit::textChanged, this, &SpinEditInteger::changed);
    m_repeatTimer.setSingleShot(false);
    connect(&m_repeatTimer, &QTimer::timeout, this, &SpinEditInteger::repeat);
}

void SpinEditInteger::setRange(int minValue, int maxValue)
{
    m_min = minValue;
    // Keeps the bounds ordered, as std::clamp requires. The text is not rewritten: with "80" in
    // the field and a new range of 0 to 50, value() gives 50 while text() still gives "80".
    m_max = std::max(minValue, maxValue);
}

int SpinEditInteger::value() const
{
    return spinValueOf(m_edit->text(), m_min, m_max);
}

void SpinEditInteger::setValue(int value)
{
    setText(QString::number(std::clamp(value, m_min, m_max)));
}

QString SpinEditInteger::text() const
{
    return m_edit->text();
}

void SpinEditInteger::setText(const QString &text)
{
    // Text equal to the present one is not handed to the field, so a step at a bound sets nothing.
    if (text != m_edit->text())
        m_edit->setText(text);
}

void SpinEditInteger::stepUp()
{
    stepBy(m_increment);
}

void SpinEditInteger::stepDown()
{
    stepBy(-m_increment);
}

void SpinEditInteger::stepBy(int delta)
{
    // The step counts from the set value, not from the typed digits: with 40 set, 7 typed and an
    // increment of 1, Up gives 41.
    m_edit->clearDraft();
    setValue(spinStep(value(), delta, m_min, m_max));
}

QString SpinEditInteger::draft() const
{
    return m_edit->hasDraft() ? m_edit->displayText() : QString();
}

void SpinEditInteger::typeDigit(QChar digit)
{
    const QString typed = draft();
    // Six digits reach 999999 at most, so commitDraft can always parse a full draft into an int.
    if (typed.size() >= kMaxTypedDigits) {
        QApplication::beep();
        return;
    }
    m_edit->setDraft(typed + digit);
}

void SpinEditInteger::commitDraft()
{
    const QString typed = draft();
    // Cleared after reading and before the early returns, so a refused number leaves no draft
    // behind either.
    m_edit->clearDraft();
    bool ok = false;
    const int number = typed.toInt(&ok); // digits only, at most six
    if (!ok)
        return;
    // Tested before rounding, so a number just past a bound is refused and not rounded back into
    // the range.
    if (number < m_min || number > m_max) {
        emit entryRefused(number);
        return;
    }
    const int rounded = spinRounded(number, m_min, m_max, m_increment);
    setValue(rounded);
}

void SpinEditInteger::setColor(QColor color)
{
    m_color = color;
    m_edit->setColor(color);
    update();
}

QRect SpinEditInteger::upButtonRect() const
{
    const int top = height() / 2;
    return QRect(width() - kButtonWidth, 0, kButtonWidth, top);
}

QRect SpinEditInteger::downButtonRect() const
{
    const int top = height() / 2;
    // Takes the odd pixel: a height of 21 gives 10 rows to the upper button and 11 to this one.
    return QRect(width() - kButtonWidth, top, kButtonWidth, height() - top);
}

void SpinEditInteger::resizeEvent(QResizeEvent *)
{
    // One pixel wider than the space left of the buttons, so both share a column: at width 100 the
    // field covers columns 0 to 85 and the buttons start at 85.
    m_edit->setGeometry(0, 0, width() - kButtonWidth + 1, height());
}

void SpinEditInteger::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor border = m_edit->borderColor();
    auto button = [&](QRect r, bool up) {
        const bool down = (m_pressed == (up ? 1 : -1));
        p.fillRect(r, down ? palette().color(QPalette::Mid) : palette().color(QPalette::Button));
        p.setPen(border);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // A small filled triangle, centred.
        const QPoint c = r.center() + QPoint(down ? 1 : 0, down ? 1 : 0);
        QPolygon arrow;
        if (up)
            arrow << QPoint(c.x() - 3, c.y() + 1) << QPoint(c.x() + 3, c.y() + 1)
                  << QPoint(c.x(), c.y() - 2);
        else
            arrow << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1)
                  << QPoint(c.x(), c.y() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? Qt::black : Qt::gray);
        p.drawPolygon(arrow);
        p.setBrush(Qt::NoBrush);
    };
    // Stretched one row down onto the lower button, which is painted afterwards, so a single line
    // separates the two.
    button(upButtonRect().adjusted(0, 0, 0, 1), true);
    button(downButtonRect(), false);
}

void SpinEditInteger::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (upButtonRect().contains(pos))
        m_pressed = 1;
    else if (downButtonRect().contains(pos))
        m_pressed = -1;
    else
        return;
    event->accept();
    update();
    // The first step comes with the press itself; the timer adds the later ones.
    m_pressed > 0 ? stepUp() : stepDown();
    m_repeatTimer.start(kRepeatDelayMs);
}

void SpinEditInteger::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that got the press, so this ends the repeat even when the
    // pointer has left the button.
    if (event->button() == Qt::LeftButton && m_pressed != 0) {
        m_pressed = 0;
        m_repeatTimer.stop();
        update();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SpinEditInteger::repeat()
{
    if (m_pressed == 0) {
        m_repeatTimer.stop();
        return;
    }
    // The short interval stays until the next press starts the timer with the long delay again.
    m_repeatTimer.setInterval(kRepeatIntervalMs);
    m_pressed > 0 ? stepUp() : stepDown();
}

void SpinEditInteger::keyPressEvent(QKeyEvent *event)
{
    const bool drafting = m_edit->hasDraft();
    // Accepted up front for the cases that return; those that break out of the switch undo it
    // below and pass the key on, such as Enter or Escape without a draft.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        return;
    case Qt::Key_Down:
        stepDown();
        return;
    case Qt::Key_PageUp:
        stepBy(kPageSteps * m_increment);
        return;
    case Qt::Key_PageDown:
        stepBy(-kPageSteps * m_increment);
        return;
    case Qt::Key_Home:
        m_edit->clearDraft();
        setValue(m_min);
        return;
    case Qt::Key_End:
        m_edit->clearDraft();
        setValue(m_max);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (drafting) {
            commitDraft();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (drafting) {
            m_edit->clearDraft();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (drafting) {
            const QString typed = draft().chopped(1);
            // An empty draft is cleared rather than stored, so that hasDraft() does not stay true
            // with nothing typed.
            typed.isEmpty() ? m_edit->clearDraft() : m_edit->setDraft(typed);
        } else {
            QApplication::beep();
        }
        return;
    default:
        if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
            // Qt numbers the digit keys consecutively, so Key_7 - Key_0 is 7 and gives the
            // character '7'.
            typeDigit(QChar(u'0' + (event->key() - Qt::Key_0)));
            return;
        }
        break;
    }
    event->ignore();
    QWidget::keyPressEvent(event);
}

void SpinEditInteger::contextMenuEvent(QContextMenuEvent *event)
{
    // On the buttons as on the text: the field's edit menu.
    QContextMenuEvent forwarded(event->reason(), m_edit->mapFromGlobal(event->globalPos()),
                                event->globalPos(), event->modifiers());
    // sendEvent delivers before it returns, which is why an event on the stack will do.
    QApplication::sendEvent(m_edit, &forwarded);
    event->accept();
}

} // namespace tolvenar::ui
