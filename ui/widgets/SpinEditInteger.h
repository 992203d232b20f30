// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace tolvenar::ui {

class FlatEdit;

// The next value of a spin edit stepped by `delta` from `value`, held within
// minValue..maxValue: a step past a bound lands on the bound.
int spinStep(int value, int delta, int minValue, int maxValue);
// The value a spin edit text stands for: the integer it spells, held within
// the range, or minValue when it spells none.
int spinValueOf(const QString &text, int minValue, int maxValue);
// `value` on the grid of `increment` from minValue (halves upwards), held
// within the range: 402 by steps of 5 from 50 is 400, 403 is 405.
int spinRounded(int value, int minValue, int maxValue, int increment);

// Integer spin edit: a flat field and two stacked buttons at its right. The
// buttons and Up/Down step by the increment (holding a button repeats after
// 400 ms, then every 100 ms), Page Up/Down by ten increments, Home and End go
// to the bounds. Digits typed are shown as a draft until Enter sets them,
// rounded to the increment; a number outside the range is refused
// (entryRefused) and the value stays. Escape, Backspace down to nothing, a
// step or leaving the field drop the draft. Nothing else can be typed,
// pasted or cut. Out of the Tab order; a click on it gives it the focus.
class SpinEditInteger : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SpinEditInteger)
public:
    static constexpr int kButtonWidth = 15;
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;
    static constexpr int kPageSteps = 10;
    // More digits than any range needs are refused as they are typed.
    static constexpr int kMaxTypedDigits = 6;

    explicit SpinEditInteger(QWidget *parent = nullptr);

    void setRange(int minValue, int maxValue);
    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    void setIncrement(int increment) { m_increment = increment; }
    int increment() const { return m_increment; }

    int value() const;
    // Held within the range; raises changed() when the text changes.
    void setValue(int value);
    QString text() const;
    void setText(const QString &text);

    void stepUp();
    void stepDown();
    // The digits typed since the last set value; empty when none.
    QString draft() const;

    void setColor(QColor color);
    FlatEdit *editor() const { return m_edit; }
    // The two button areas, in widget coordinates.
    QRect upButtonRect() const;
    QRect downButtonRect() const;

signals:
    // The text changed (by a step, a key or setText).
    void changed();
    // Enter on typed digits outside the range; the value is left as it was.
    void entryRefused(int typed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void repeat();
    void stepBy(int delta);
    void typeDigit(QChar digit);
    void commitDraft();

    FlatEdit *m_edit = nullptr;
    QTimer m_repeatTimer;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_pressed = 0; // +1 up button held, -1 down button held
    QColor m_color = Qt::white;
};

} // namespace tolvenar::ui
