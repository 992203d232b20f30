// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsUrlLabel.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace tolvenar::ui {

// Makes a label act as a link, driven by a hover flag and a press flag. Enter, leave and hide
// events go through setHovered, which swaps the caption and has applyLook derive colour and
// underline from the current state; the colour setters call applyLook too, so a new colour shows
// at once. A left press and a release inside the label emit clicked, then open the stored address.
AsUrlLabel::AsUrlLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    applyLook();
}

void AsUrlLabel::setHoverCaption(const QString &caption)
{
    m_hoverCaption = caption;
}

void AsUrlLabel::setNormalColor(QColor color)
{
    m_normalColor = color;
    applyLook();
}

void AsUrlLabel::setHoverColor(QColor color)
{
    m_hoverColor = color;
    applyLook();
}

bool AsUrlLabel::openAddress(const QString &url)
{
    const QString address = url.trimmed();
    if (address.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void AsUrlLabel::applyLook()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_hovered ? m_hoverColor : m_normalColor);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(m_hovered);
    setFont(f);
}

void AsUrlLabel::setHovered(bool hovered)
{
    // Without this test a second enter in a row would save the hover caption as the normal one,
    // and leaving could not bring the original text back.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (hovered)
        m_normalCaption = text();
    if (!m_hoverCaption.isEmpty())
        setText(hovered ? m_hoverCaption : m_normalCaption);
    applyLook();
}

void AsUrlLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    setHovered(true);
}

void AsUrlLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    setHovered(false);
}

void AsUrlLabel::hideEvent(QHideEvent *event)
{
    // Closing the window under the mouse sends no leave: the mouse has left
    // all the same, and the link must not open again looking hovered.
    QLabel::hideEvent(event);
    setHovered(false);
}

void AsUrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void AsUrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release on the label, as for a button.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // Qt sends the release to the widget that took the press, even when the mouse is outside
        // it, so dragging off the label before letting go cancels the click.
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
            openAddress(m_url);
        }
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void AsUrlLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored event is passed on by Qt to the parent widget.
    event->ignore();
}

} // namespace tolvenar::ui
