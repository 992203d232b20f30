// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace tolvenar::ui {

namespace {

// Shows a picture that can be clicked, and describes it to assistive technologies as a button or a
// plain graphic depending on whether clicked is connected. Mouse and keyboard emit clicked
// directly from their event handlers. An accessibility press goes from doAction to pressLater,
// which queues it and checks again, when it runs, that the image may still take input. The first
// image constructed installs the factory that creates the accessible interface.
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
        // The bus waits for the reply: a command that opens a dialog would
        // hold it until the dialog is closed.
        if (actionName == pressAction() && image()->isCommand())
            image()->pressLater();
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction() && !image()->shortcut().isEmpty())
            return {image()->shortcut().toString(QKeySequence::NativeText)};
        return {};
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Accelerator && !image()->shortcut().isEmpty())
            return image()->shortcut().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

private:
    // The cast holds because clickImageInterface creates this interface only for the ClickImage
    // class name.
    ClickImage *image() const { return static_cast<ClickImage *>(widget()); }
};

QAccessibleInterface *clickImageInterface(const QString &className, QObject *object)
{
    // Qt asks the installed factories for each class name up the object's inheritance chain, so a
    // null result for other classes lets the search go on.
    if (className == QLatin1String(ClickImage::staticMetaObject.className()))
        return new ClickImageAccessible(static_cast<ClickImage *>(object));
    return nullptr;
}

} // namespace

ClickImage::ClickImage(resources::Picture picture, QWidget *parent)
    : QLabel(parent), m_picture(picture)
{
    // A static local is initialised once per process, so the factory is not installed again for
    // each image.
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
    // Any connection to clicked counts, whatever its receiver does.
    return isSignalConnected(QMetaMethod::fromSignal(&ClickImage::clicked));
}

bool ClickImage::isBlockedByModal() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    // An image inside the modal window itself is not blocked, so a picture in an open dialog keeps
    // working.
    return modal != nullptr && modal != window() && !modal->isAncestorOf(this);
}

void ClickImage::pressLater()
{
    // A zero timer fires once control is back in the event loop. Passing this as context drops the
    // call if the image is destroyed first, and the enabled and modal states are read only when it
    // fires, as both may have changed since the request.
    QTimer::singleShot(0, this, [self = QPointer<ClickImage>(this)] {
        if (self && self->isEnabled() && !self->isBlockedByModal())
            emit self->clicked();
    });
}

void ClickImage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height: for a 40 by
    // 20 image the rectangle must be 39 by 19, or the right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ClickImage::keyPressEvent(QKeyEvent *event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is allowed; with Ctrl, Shift or Alt
    // held, or with no command connected, the key goes on to QLabel.
    if (press && isCommand() && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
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
        // Cleared even when the release falls outside, so an abandoned press cannot complete a
        // later click.
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace tolvenar::ui
