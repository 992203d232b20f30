// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace tolvenar::ui {

// One colour channel of a cross-fade: the current line weighted by `level`
// percent plus the previous one by the rest, each term truncated on its own
// (so a 50 % mix of 255 and 255 gives 254, not 255).
constexpr int fadeMixChannel(int current, int previous, int level)
{
    return current * level / 100 + previous * (100 - level) / 100;
}

// Mixes two frames of the same size pixel by pixel and channel by channel;
// the result is 24-bit colour.
QImage fadeMixImages(const QImage &current, const QImage &previous, int level);

// Where a text block `blockHeight` high starts in a line `lineHeight` high:
// centred, rounding toward zero, so a block taller than the line is cut
// equally at the top and the bottom.
constexpr int fadeTextTop(int lineHeight, int blockHeight)
{
    return (lineHeight - blockHeight) / 2;
}

// The fader's clock-free state machine. The timer calls tick() and waits for
// the interval it returns before calling it again; tests call it directly.
class FadeSequence
{
public:
    struct Settings
    {
        int lineDelay = 2000; // ms a line stays fully shown
        int fadeDelay = 30;   // ms between two steps of a fade
        int fadeStep = 4;     // percentage points per step
        int repeatCount = 0;  // passes before stopping; 0 = never stop
    };

    static constexpr int kFirstTick = 5; // ms from activation to the first tick
    static constexpr int kStopped = -1;

    FadeSequence() = default;
    FadeSequence(QStringList lines, Settings settings);

    // Advances one step and returns the interval before the next tick in ms,
    // or kStopped once the passes are used up (or when there is nothing to show).
    int tick();

    const QStringList &lines() const { return m_lines; }
    const Settings &settings() const { return m_settings; }
    int index() const { return m_index; } // -1 before the first line
    int level() const { return m_level; }
    int passes() const { return m_passes; }
    QString current() const { return m_current; }
    QString previous() const { return m_previous; }

private:
    QStringList m_lines;
    Settings m_settings;
    QString m_current;
    QString m_previous;
    int m_index = -1;
    int m_level = 100;
    int m_passes = 0;
    int m_interval = kFirstTick;
};

// Renders one frame of the fading line over `background`: at level 100 the
// current line alone, otherwise the mix of the background with the previous
// line and the background with the current one. Lines are centred, wrapped
// at the frame width and centred vertically with fadeTextTop().
QImage composeFadeFrame(const QImage &background, const QString &current, const QString &previous,
                        int level, const QFont &font, QColor color);

// A line of text cycling through its lines by cross-fading from one to the
// next, over whatever lies behind it in its window. It runs from activation
// whether or not the window is shown; hiding and showing do not restart it.
class TextFader : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TextFader)
public:
    explicit TextFader(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    void setSettings(const FadeSequence::Settings &settings);
    void setColor(QColor color);
    QColor color() const { return m_color; }

    // Starts the clock (first tick kFirstTick ms later) or stops it.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    const FadeSequence &sequence() const { return m_sequence; }
    // The delay before the next tick in ms, or -1 when no tick is scheduled.
    int scheduledInterval() const { return m_timer.isActive() ? m_timer.interval() : -1; }
    // One tick, as the timer does it; the timer is rescheduled only while active.
    void advance();

    // The frame as drawn now, built over the captured background.
    QImage currentFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage captureBackground();

    FadeSequence m_sequence;
    QTimer m_timer;
    QColor m_color = Qt::black;
    bool m_active = false;
};

} // namespace tolvenar::ui
