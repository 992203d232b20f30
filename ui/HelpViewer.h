#pragma once

#include <QWidget>

class QTextBrowser;

namespace tolvenar::ui {

// The program's help window: shows the pages of the help file. A file that
// is missing or unreadable is reported inside the window itself, so the
// program goes on as if nothing happened.
class HelpViewer : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(HelpViewer)
public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // Shows the page at `path` (absolute file path, optionally "#anchor")
    // and raises the window.
    void showPage(const QString &path);

    // The text the window shows when `path` cannot be read.
    static QString missingFileText(const QString &path);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace tolvenar::ui
