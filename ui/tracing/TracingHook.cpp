// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingHook.h"

#include "ui/CommandBoundary.h"
#include "ui/widgets/CentredOver.h"
#include "ui/widgets/Decoration.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScreen>
#include <QShortcut>

namespace tolvenar::ui {

TracingHook::TracingHook(QWidget *window, tracing::TracingHost host, tracing::FileOpener opener)
    : QObject(window), m_window(window), m_host(std::move(host)), m_opener(std::move(opener))
{
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), window);
    f3->setContext(Qt::WindowShortcut);
    connect(f3, &QShortcut::activated, this, [this] { runCommand([this] { open(); }); });
    auto *ctrlO = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), window);
    ctrlO->setContext(Qt::WindowShortcut);
    connect(ctrlO, &QShortcut::activated, this,
            [this] { runCommand([this] { openAndChoose(); }); });
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

TracingHook::~TracingHook() = default;

tracing::TracingWindow *TracingHook::open()
{
    if (m_view.isNull()) {
        m_view = new tracing::TracingWindow(m_host, m_opener, m_window);
        // First opening only, centred over the main window by its outer frame.
        const QMargins decoration = expectedDecoration(m_view).value_or(QMargins());
        const QSize frame = m_view->size().grownBy(decoration);
        QPoint topLeft = centredOver(outerFrame(m_window), frame);
        if (const QScreen *screen = m_window->screen())
            topLeft = keptOnScreen(topLeft, frame, screen->availableGeometry());
        m_view->move(topLeft + QPoint(decoration.left(), decoration.top()));
    }
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
    return m_view;
}

void TracingHook::openAndChoose()
{
    open()->chooseFile();
}

bool TracingHook::openFile(const QString &path)
{
    return open()->openFile(path);
}

bool TracingHook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!tracing::droppedFile(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        return true;
    }
    if (watched == m_window && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = tracing::droppedFile(drop->mimeData());
        if (!path.isEmpty()) {
            drop->acceptProposedAction();
            runCommand([this, path] { openFile(path); });
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvenar::ui
