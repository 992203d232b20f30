// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingHook.h"

#include "resources/PrivateLibrary.h"
#include "ui/CommandBoundary.h"
#include "ui/widgets/CentredOver.h"
#include "ui/widgets/Decoration.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

namespace tolvenar::ui {

namespace tracing {

// Loads the measuring library on demand and opens its window from shortcuts and from drops on the
// main window. Each route ends in view(), which makes the window if there is none, then shows and
// raises it. droppedFile() also serves the tracing window's own drops and skips URLs that are not
// local files.
QString droppedFile(const QMimeData *data)
{
    if (data == nullptr)
        return {};
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

const TracingModule &tracingModule()
{
    // The trailing call runs the entry point found by name; its table is kept for the life of the
    // process. If loading throws, the static stays unset and the next call tries again.
    static const TracingModule *module =
        reinterpret_cast<TracingModuleFn>(resources::privateLibraryEntry(
            QStringLiteral("libtolvenar-tracing.so"), kTracingModuleSymbol,
            QStringLiteral("Impossible de charger la mesure sur le tracé")))();
    return *module;
}

} // namespace tracing

TracingHook::TracingHook(QWidget *window, tracing::TracingHost host)
    : QObject(window), m_window(window), m_host(std::move(host))
{
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), window);
    f3->setContext(Qt::WindowShortcut);
    // A failed library load throws from here, and Qt's event loop does not support exceptions
    // passing through it, hence runCommand.
    connect(f3, &QShortcut::activated, this, [this] { runCommand([this] { open(); }); });
    auto *ctrlO = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), window);
    ctrlO->setContext(Qt::WindowShortcut);
    connect(ctrlO, &QShortcut::activated, this,
            [this] { runCommand([this] { openAndChoose(); }); });
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

TracingHook::~TracingHook() = default;

tracing::TracingView *TracingHook::view()
{
    // The QPointer is tested because it turns null if the window is deleted, while m_view would
    // dangle.
    if (m_viewWindow.isNull()) {
        m_view = tracing::tracingModule().createView(m_host, m_window);
        m_viewWindow = m_view->widget();
        // First opening only, centred over the main window by its outer frame.
        const QMargins decoration = expectedDecoration(m_viewWindow).value_or(QMargins());
        // The window has no frame until it is shown, so the expected decoration is added to its
        // size; an unknown one counts as zero.
        const QSize frame = m_viewWindow->size().grownBy(decoration);
        QPoint topLeft = centredOver(outerFrame(m_window), frame);
        if (const QScreen *screen = m_window->screen())
            topLeft = keptOnScreen(topLeft, frame, screen->availableGeometry());
        m_viewWindow->move(topLeft + QPoint(decoration.left(), decoration.top()));
    }
    m_viewWindow->show();
    m_viewWindow->raise();
    m_viewWindow->activateWindow();
    return m_view;
}

QWidget *TracingHook::open()
{
    return view()->widget();
}

void TracingHook::openAndChoose()
{
    view()->chooseFile();
}

bool TracingHook::openFile(const QString &path)
{
    return view()->openFile(path);
}

bool TracingHook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!tracing::droppedFile(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        // Consumed even without a local file; the drag is then simply not accepted.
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
