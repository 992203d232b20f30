// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpViewer.h"

#include "resources/Help.h"
#include "widgets/Magnetic.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tolvenar::ui {

namespace {

// Makes one button of the help bar. The bar is its parent and deletes it, so callers keep the
// pointer only to connect it and lay it out. The name is read as Latin-1 and serves as the object
// name; the visible text comes as a QString because it may hold accents.
QPushButton *barButton(QWidget *bar, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, bar);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the whole window but neither loads a page nor shows itself; showPage does both.
// Qt::Window makes it a window of its own even with a parent, which still deletes it. The browser,
// the bar, the grip and the shortcuts are all children of this window, so no destructor is needed
// for them.
HelpViewer::HelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)), m_magnetic(new Magnetic(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Aide de TOLVENAR"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to other schemes, such as http, go to the desktop's own browser instead of being
    // loaded in this one.
    m_browser->setOpenExternalLinks(true);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("HelpBar"));
    // Child widgets inherit this cursor, so the buttons are given the arrow back below; otherwise
    // they too would look like a place to drag.
    bar->setCursor(Qt::SizeAllCursor);
    m_magnetic->attach(bar);
    QPushButton *back = barButton(bar, "HelpBack", QStringLiteral("Précédent"));
    QPushButton *forward = barButton(bar, "HelpForward", QStringLiteral("Suivant"));
    QPushButton *index = barButton(bar, "HelpIndex", QStringLiteral("Sommaire"));
    QPushButton *close = barButton(bar, "HelpClose", QStringLiteral("Fermer"));
    for (QPushButton *b : {back, forward, index, close})
        b->setCursor(Qt::ArrowCursor);
    // The history is empty at the start and the browser signals only later changes, so the first
    // state is set by hand. From then on backwardAvailable and forwardAvailable switch the two
    // buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // The path is asked for at each click, and going through showPage means that a missing index
    // gets the same message as any other page.
    connect(index, &QPushButton::clicked, this, [this] { showPage(resources::helpIndexPath()); });
    // No delete-on-close attribute is set here, so closing only hides the window; the browser
    // keeps its page and history for the next showPage.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    barLayout->addWidget(back);
    barLayout->addWidget(forward);
    barLayout->addWidget(index);
    // The stretch takes the spare width, which keeps the close button at the right edge, apart
    // from the other three.
    barLayout->addStretch(1);
    barLayout->addWidget(close);

    auto *grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("HelpSizeGrip"));

    // A one-pixel outline: without a window manager's frame, the window
    // would not stand out from the main window under it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // With stretch 1 the browser takes all the extra height when the window grows; the bar and the
    // grip keep theirs.
    layout->addWidget(m_browser, 1);
    layout->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);

    // Escape as in any viewer; Alt+F4 for when no window manager takes it.
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_F4)}) {
        auto *shortcut = new QShortcut(key, this);
        // The keys work wherever the focus is inside this window, the browser included, but not
        // while another window is active.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    setMinimumSize(kMinimumSize);
    resize(kStartSize);
}

// Draws the outline in the one-pixel margin that the constructor's layout leaves free. With a
// margin of 0 the child widgets would cover it.
void HelpViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Shadow));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. At
    // 640 x 480 the rectangle is cut to 639 x 479, so the edges fall on column 639 and row 479,
    // still inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The path is put in as given. showPage passes the file path with any split-off anchor removed, so
// the message names the file that was looked for.
QString HelpViewer::missingFileText(const QString &path)
{
    return QStringLiteral("Impossible d'ouvrir le fichier d'aide « %1 ».").arg(path);
}

// Splits off the anchor, checks the file, then loads the page or puts the error text in its place.
// Either way the window is shown and brought forward, so a failure is visible to the user and the
// caller gets no result to test.
void HelpViewer::showPage(const QString &path)
{
    // "file#anchor" names a place in a page; a file name may hold a '#' too.
    QString filePath = path;
    QString anchor;
    const qsizetype hash = path.lastIndexOf(QLatin1Char('#'));
    // The whole path wins if such a file exists. Otherwise the last '#' splits it:
    // "/aide/qt.html#bazett" gives the file "/aide/qt.html" and the anchor "bazett". Without a '#'
    // the index is -1, and at 0 the file name would be empty, so neither case is split.
    if (hash > 0 && !QFileInfo::exists(path)) {
        filePath = path.left(hash);
        anchor = path.mid(hash + 1);
    }
    // fromLocalFile encodes a '#' in the file name as part of the path, so the anchor has to be
    // set apart as the fragment rather than left in the string.
    QUrl url = QUrl::fromLocalFile(filePath);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    const QFileInfo file(filePath);
    // A directory can exist and be readable, hence the isFile test as well.
    if (!file.isFile() || !file.isReadable()) {
        m_browser->clear();
        // Set as plain text, so a path holding '<' or '&' appears as it is and is not taken for
        // HTML.
        m_browser->setPlainText(missingFileText(file.filePath()));
    } else {
        m_browser->setSource(url);
    }
    // show alone would not bring forward a window that is already open behind another one; raise
    // and activateWindow do that and ask for the keyboard focus.
    show();
    raise();
    activateWindow();
}

} // namespace tolvenar::ui
