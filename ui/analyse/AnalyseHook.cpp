// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseHook.h"

#include "AnalyseSettings.h"
#include "resources/PrivateLibrary.h"
#include "ui/CommandBoundary.h"
#include "ui/ResultTooltips.h"
#include "ui/widgets/CentredOver.h"
#include "ui/widgets/Decoration.h"
#include "ui/widgets/FlatEdit.h"

#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>

namespace tolvenar::ui {

namespace {

// The static is set on the first call, so the library is looked up only when the window is first
// wanted. If that call throws, the static stays unset and the next call tries again. The cast is
// unchecked: the exported function must have exactly the type CreateAnalyseViewFn.
CreateAnalyseViewFn loadAnalyseLibrary()
{
    static const auto create = reinterpret_cast<CreateAnalyseViewFn>(resources::privateLibraryEntry(
        QStringLiteral("libtolvenar-analyse.so"), kCreateAnalyseViewSymbol,
        QStringLiteral("Impossible d'ouvrir la fenêtre d'analyse")));
    return create;
}

} // namespace

// Parented to the window, which therefore deletes it. The entries of `fields` for formula fields
// must not be null, as the filter is installed on them here.
AnalyseHook::AnalyseHook(QWidget *window, AnalyseHost host,
                         const std::array<FlatEdit *, calc::QTFieldCount> &fields)
    : QObject(window), m_window(window), m_host(std::move(host)), m_fields(fields)
{
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), window);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, [this] { runCommand([this] { open(); }); });
    for (int i = 0; i < calc::QTFieldCount; ++i) {
        if (isFormulaField(static_cast<calc::QTField>(i)))
            m_fields[i]->installEventFilter(this);
    }
}

AnalyseHook::~AnalyseHook() = default;

// Nothing here resets m_view, so m_viewWindow decides whether the pointer may still be used.
AnalyseView *AnalyseHook::view() const
{
    return m_viewWindow.isNull() ? nullptr : m_view;
}

// The view is created once and then reused. F2 passes no name and so leaves the selected formula
// alone.
void AnalyseHook::open(const QString &componentName)
{
    if (m_viewWindow.isNull()) {
        // The view receives the address of m_host, so this object has to live as long as the view
        // uses it.
        m_view = loadAnalyseLibrary()(&m_host, m_window);
        m_viewWindow = m_view->window();
        placeBesideMainWindow(m_viewWindow);
    }
    if (!componentName.isEmpty())
        m_view->selectFormula(componentName);
    QWidget *w = m_view->window();
    w->show();
    w->raise();
    w->activateWindow();
}

void AnalyseHook::placeBesideMainWindow(QWidget *w) const
{
    // First opening only: later ones keep where the user left it. As large
    // as the whole sheet where the screen has room, else the screen's work
    // area (the sheet scrolls), and beside the main window rather than over
    // it. Placed by its outer frame, which the window manager adds around
    // the position given for the client area.
    const QMargins decoration = expectedDecoration(w).value_or(QMargins());
    const QRect main = outerFrame(m_window);
    const QScreen *screen = m_window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), w->sizeHint());
    // With a hint of 1200x900, a work area of 1366x768 and a decoration of 30 on top and 1
    // elsewhere, the client becomes 1200x737. The minimum size is applied afterwards and wins,
    // even over the screen.
    QSize client = w->sizeHint().boundedTo(available.size().shrunkBy(decoration));
    client = client.expandedTo(w->minimumSize());
    w->resize(client);
    const QSize frame = client.grownBy(decoration);
    const QPoint topLeft = besideWindow(main, frame, available);
    // besideWindow places the outer frame; adding the left and top decoration turns that corner
    // into the client's.
    w->move(topLeft + QPoint(decoration.left(), decoration.top()));
}

void AnalyseHook::resultsChanged()
{
    if (AnalyseView *v = view())
        v->refresh();
}

QString AnalyseHook::tooltipText(const QString &componentName) const
{
    // Must stay a named variable: the string_view below points into its bytes.
    const QByteArray name = componentName.toLatin1();
    const std::optional<calc::QTField> field =
        calc::FieldByComponentName(std::string_view(name.constData(), size_t(name.size())));
    if (!field || !isFormulaField(*field))
        return {};
    // Read afresh at each call, so a change of sex shows in the next tooltip.
    const calc::QtcSex sex =
        calc::QtcSexFromItemText(m_host.fieldText(QStringLiteral("COMBOSEX")).toStdString());
    return resultTooltip(*field, m_host.fieldText(componentName), chosenCriteriaSet(), sex);
}

// Relies on each watched field's object name being its component name. Returning true keeps the
// event from the field itself.
bool AnalyseHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        runCommand([this, watched] { open(watched->objectName()); });
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        // An empty text makes QToolTip hide any tip already showing.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           tooltipText(watched->objectName()), static_cast<QWidget *>(watched));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvenar::ui
