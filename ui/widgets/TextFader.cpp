// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFader.h"

#include <QPainter>

#include <algorithm>

namespace tolvenar::ui {

// Cross-fades a list of text lines over whatever is painted behind the widget. A single-shot timer
// calls advance(), which ticks the FadeSequence, requests a repaint and waits for the interval the
// tick returned. Painting only reads the sequence's lines and level: it captures the background,
// draws the previous and current line on separate copies and mixes the two by level.
QImage fadeMixImages(const QImage &current, const QImage &previous, int level)
{
    const QImage cur = current.convertToFormat(QImage::Format_RGB888);
    const QImage prev = previous.convertToFormat(QImage::Format_RGB888);
    QImage out(cur.size(), QImage::Format_RGB888);
    // Scan lines may be padded, so rows are fetched one by one and only their width * 3 colour
    // bytes are mixed. The previous frame must be at least as large as the current one.
    const int bytes = cur.width() * 3;
    for (int y = 0; y < cur.height(); ++y) {
        const uchar *c = cur.constScanLine(y);
        const uchar *p = prev.constScanLine(y);
        uchar *o = out.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            o[i] = static_cast<uchar>(fadeMixChannel(c[i], p[i], level));
    }
    return out;
}

FadeSequence::FadeSequence(QStringList lines, Settings settings)
    : m_lines(std::move(lines)), m_settings(settings)
{
}

int FadeSequence::tick()
{
    if (m_lines.isEmpty())
        return kStopped;
    if (m_level == 100) {
        int next = m_index + 1;
        if (next >= m_lines.size()) {
            next = 0;
            if (m_index >= 0) {
                ++m_passes;
                // Stopping leaves index, level and text untouched, so the last line stays fully
                // shown.
                if (m_settings.repeatCount > 0 && m_passes >= m_settings.repeatCount)
                    return kStopped;
            }
        }
        m_previous = m_current;
        m_index = static_cast<int>(next);
        m_current = m_lines.at(m_index);
        m_level = 0;
        m_interval = m_settings.fadeDelay;
    }
    // The tick that loads a line also takes its first step. With the default step of 4, ticks 1 to
    // 24 return 30 ms and the 25th reaches 100 and returns 2000 ms.
    m_level = std::min(m_level + m_settings.fadeStep, 100);
    if (m_level == 100)
        m_interval = m_settings.lineDelay;
    return m_interval;
}

namespace {

void drawLine(QImage &image, const QString &text, const QFont &font, QColor color)
{
    if (text.isEmpty())
        return;
    QPainter p(&image);
    p.setFont(font);
    p.setPen(color);
    constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const int width = image.width();
    // Measures the wrapped height first, as the vertical centring depends on it: 16 pixels of text
    // in a 40-pixel image start at 12, 60 pixels at -10.
    const int height = p.boundingRect(QRect(0, 0, width, 0), flags, text).height();
    const int top = fadeTextTop(image.height(), height);
    p.drawText(QRect(0, top, width, height), flags, text);
}

} // namespace

QImage composeFadeFrame(const QImage &background, const QString &current, const QString &previous,
                        int level, const QFont &font, QColor color)
{
    QImage now = background.convertToFormat(QImage::Format_RGB32);
    if (level >= 100) {
        drawLine(now, current, font, color);
        return now.convertToFormat(QImage::Format_RGB888);
    }
    // The copy must be taken before either line is drawn, or one text would show up in both
    // frames.
    QImage before = now.copy();
    drawLine(before, previous, font, color);
    drawLine(now, current, font, color);
    return fadeMixImages(now, before, level);
}

TextFader::TextFader(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TextFader::advance);
}

void TextFader::setLines(const QStringList &lines)
{
    m_sequence = FadeSequence(lines, m_sequence.settings());
    update();
}

void TextFader::setSettings(const FadeSequence::Settings &settings)
{
    m_sequence = FadeSequence(m_sequence.lines(), settings);
    update();
}

void TextFader::setColor(QColor color)
{
    m_color = color;
    update();
}

void TextFader::setActive(bool active)
{
    // The sequence is not reset, so activation resumes at the same line, level and pass count.
    m_active = active;
    if (active)
        m_timer.start(FadeSequence::kFirstTick);
    else
        m_timer.stop();
}

void TextFader::advance()
{
    const int next = m_sequence.tick();
    update();
    if (next == FadeSequence::kStopped) {
        m_active = false;
        m_timer.stop();
    } else if (m_active) {
        m_timer.start(next);
    }
}

QImage TextFader::captureBackground()
{
    // The window's own background, then every visible sibling created before
    // us (so drawn below us) that overlaps our rectangle. Rendering the parent
    // with its children would paint us into our own background.
    QImage bg(size(), QImage::Format_RGB32);
    bg.fill(palette().color(QPalette::Button));
    QWidget *parent = parentWidget();
    if (parent == nullptr)
        return bg;
    const QRect own = geometry();
    parent->render(&bg, QPoint(), QRegion(own), QWidget::DrawWindowBackground);
    for (QObject *child : parent->children()) {
        if (child == this)
            break;
        auto *sibling = qobject_cast<QWidget *>(child);
        if (sibling == nullptr || sibling->isWindow() || sibling->isHidden())
            continue;
        const QRect overlap = sibling->geometry() & own;
        if (overlap.isEmpty())
            continue;
        // The offset is in our coordinates, the region in the sibling's. With us at (30,5) and a
        // sibling at (10,0), an overlap starting at (30,5) is read from (20,5) and drawn at (0,0).
        sibling->render(&bg, overlap.topLeft() - own.topLeft(),
                        QRegion(overlap.translated(-sibling->pos())),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return bg;
}

QImage TextFader::currentFrame()
{
    return composeFadeFrame(captureBackground(), m_sequence.current(), m_sequence.previous(),
                            m_sequence.level(), font(), m_color);
}

void TextFader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, currentFrame());
}

} // namespace tolvenar::ui
