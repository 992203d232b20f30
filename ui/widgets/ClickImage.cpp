#include "ClickImage.h"

#include <QMouseEvent>

namespace tolvenar::ui {

ClickImage::ClickImage(resources::Picture picture, QWidget *parent)
    : QLabel(parent), m_picture(picture)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(resources::pictureSize(picture));
    render();
}

void ClickImage::render()
{
    setPixmap(resources::pixmap(m_picture, devicePixelRatioF()));
}

void ClickImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace tolvenar::ui
