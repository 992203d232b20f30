// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TracingSource.h"
#include "TracingView.h"
#include "Transfer.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;

namespace tolvenar::ui::tracing {

class MeasuresPanel;
class PaperView;
class PictureTools;

// A file opened: the source to show, or the French reason there is none;
// `note` says what the user should know of a source that opened (a part of
// the file left unread, a recording on which no beat was found).
struct OpenedFile
{
    std::unique_ptr<TracingSource> source;
    QString error;
    QString note;
};
using FileOpener = std::function<OpenedFile(const QString &path)>;

// "Mesure sur le tracé": a tracing on ECG paper with its marks and calipers,
// the QT of every lead, and the button that hands rate, QT max and QT min to
// the calculator. Modeless and kept: it is hidden when closed, and opening
// another file replaces what it shows.
class TracingWindow : public QWidget, public TracingView
{
    Q_OBJECT
    Q_DISABLE_COPY(TracingWindow)
public:
    TracingWindow(TracingHost host, FileOpener opener, QWidget *parent = nullptr);
    ~TracingWindow() override;

    QWidget *widget() override { return this; }
    // Opens `path`; a file that cannot be opened leaves its reason in the
    // window (and what was shown before stays shown). True when it opened.
    bool openFile(const QString &path) override;
    // Shows `source` under `title` (a file name, or what the picture was).
    void setSource(std::unique_ptr<TracingSource> source, const QString &title);
    TracingSource *source() const { return m_source.get(); }
    PaperView *paper() const { return m_paper; }
    PictureTools *pictureTools() const { return m_pictureTools; }
    // A line in red under the banner, until the next source.
    void showMessage(const QString &text);

    // What "Reporter" would do now.
    TransferPlan plan() const;

signals:
    void sourceChanged();

public slots:
    void chooseFile() override;
    void reportToCalculator();
    void refreshMeasures();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildToolbar();
    void buildBanner();
    void buildMeasures();
    void showCalipers();
    void showMark();
    void zoomBy(int steps);
    void trueSize();

    TracingHost m_host;
    FileOpener m_opener;
    std::unique_ptr<TracingSource> m_source;
    QString m_lastFolder;

    QComboBox *m_speed = nullptr;
    QComboBox *m_gain = nullptr;
    QLabel *m_zoom = nullptr;
    QCheckBox *m_marching = nullptr;
    QLabel *m_file = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_error = nullptr;
    QScrollArea *m_scroll = nullptr;
    PaperView *m_paper = nullptr;
    MeasuresPanel *m_panel = nullptr;
    PictureTools *m_pictureTools = nullptr;
};

} // namespace tolvenar::ui::tracing
