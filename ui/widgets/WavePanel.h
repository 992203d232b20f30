// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace tolvenar::ui {

// Where the band of a wave panel `width` pixels wide stands after one more
// tick from `position`: `step` pixels further, wrapping past the right edge.
int wavePanelAdvance(int position, int step, int width);
// The colour at `distance` pixels from the band's centre: `to` at the centre,
// moving towards `from` by `stepColor` percent of the difference every `step`
// pixels, `from` beyond.
QColor wavePanelColorAt(int distance, int step, int stepColor, QColor from, QColor to);

// A travelling colour band: on every tick of its 50 ms timer the band moves
// StepSize pixels left to right and wraps at the right edge. Draws no text.
class WavePanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(WavePanel)
public:
    static constexpr int kTickMs = 50;

    explicit WavePanel(QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_timer.isActive(); }
    void setFromColor(QColor color);
    void setToColor(QColor color);
    void setStepSize(int pixels) { m_stepSize = pixels; }
    int stepSize() const { return m_stepSize; }
    void setStepColor(int percent) { m_stepColor = percent; }
    // Kept for the settings' sake; nothing draws it.
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }

    // Horizontal centre of the band, in pixels.
    int position() const { return m_position; }
    // One timer tick.
    void advance();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    QColor m_from = QColor(128, 128, 128);
    QColor m_to = Qt::white;
    int m_stepSize = 15;
    int m_stepColor = 5;
    int m_position = 0;
    QString m_caption;
};

} // namespace tolvenar::ui
