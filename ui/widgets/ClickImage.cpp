// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaMethod>
#include <QMouseEvent>

namespace tolvenar::ui {

namespace {

class ClickImageAccessible : public QAccessibleWidget
{
public:
    explicit ClickImageAccessible(ClickImage *image) : QAccessibleWidget(image) {}

    // Asked each time: the command may be connected after the first query.
    QAccessible::Role role() const override
    {
        return image()->isCommand() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override
    {
        if (image()->isCommand())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && image()->isCommand())
            emit image()->clicked();
    }

private:
    ClickImage *image() const { return static_cast<ClickImage *>(widget()); }
};

QAccessibleInterface *clickImageInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(ClickImage::staticMetaObject.className()))
        return new ClickImageAccessible(static_cast<ClickImage *>(object));
    return nullptr;
}

} // namespace

ClickImage::ClickImage(resources::Picture picture, QWidget *parent)
    : QLabel(parent), m_picture(picture)
{
    static const bool accessible = [] {
        QAccessible::installFactory(clickImageInterface);
        return true;
    }();
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(resources::pictureSize(picture));
    render();
}

bool ClickImage::isCommand() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ClickImage::clicked));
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
