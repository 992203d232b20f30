#include "HelpViewer.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tolvenar::ui {

HelpViewer::HelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Aide de TOLVENAR"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 560);
}

QString HelpViewer::missingFileText(const QString &path)
{
    return QStringLiteral("Impossible d'ouvrir le fichier d'aide « %1 ».").arg(path);
}

void HelpViewer::showPage(const QString &path)
{
    // "file#anchor" names a place in a page; a file name may hold a '#' too.
    QString filePath = path;
    QString anchor;
    const qsizetype hash = path.lastIndexOf(QLatin1Char('#'));
    if (hash > 0 && !QFileInfo::exists(path)) {
        filePath = path.left(hash);
        anchor = path.mid(hash + 1);
    }
    QUrl url = QUrl::fromLocalFile(filePath);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    const QFileInfo file(filePath);
    if (!file.isFile() || !file.isReadable()) {
        m_browser->clear();
        m_browser->setPlainText(missingFileText(file.filePath()));
    } else {
        m_browser->setSource(url);
    }
    show();
    raise();
    activateWindow();
}

} // namespace tolvenar::ui
