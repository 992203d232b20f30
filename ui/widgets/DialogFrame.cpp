// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFrame.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace tolvenar::ui {

namespace {

constexpr const char *kClientName = "tolvenarDialogClient";

// Paints the border on the window's own paint event, before nothing else
// paints there (the client widget covers the rest).
class FramePainter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(watched);
            QPainter p(w);
            const QPalette &pal = w->palette();
            const QRect r = w->rect();
            p.fillRect(r, pal.color(QPalette::Button));
            // Outer light/dark pair, then an inner one: the classic raised dialog edge.
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(pal.color(QPalette::Shadow));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            const QRect inner = r.adjusted(1, 1, -1, -1);
            p.setPen(pal.color(QPalette::Midlight));
            p.drawLine(inner.topLeft(), inner.topRight());
            p.drawLine(inner.topLeft(), inner.bottomLeft());
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(inner.bottomLeft(), inner.bottomRight());
            p.drawLine(inner.topRight(), inner.bottomRight());
        }
        return false;
    }
};

} // namespace

QWidget *installDialogFrame(QWidget *window, QSize clientSize)
{
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setFixedSize(clientSize + QSize(2 * kDialogBorder, 2 * kDialogBorder));
    window->installEventFilter(new FramePainter(window));

    auto *client = new QWidget(window);
    client->setObjectName(QLatin1String(kClientName));
    client->setGeometry(kDialogBorder, kDialogBorder, clientSize.width(), clientSize.height());
    // The client shows the button-face colour but keeps the Window role: a
    // Button background role would be inherited by every label, whose text
    // would then be drawn in ButtonText instead of its own WindowText colour.
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    return client;
}

QWidget *dialogClient(const QWidget *window)
{
    return window->findChild<QWidget *>(QLatin1String(kClientName), Qt::FindDirectChildrenOnly);
}

} // namespace tolvenar::ui
