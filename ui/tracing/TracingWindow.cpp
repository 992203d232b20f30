// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingWindow.h"

#include "MeasuresPanel.h"
#include "PaperView.h"
#include "PictureTools.h"
#include "resources/Fonts.h"
#include "ui/CommandBoundary.h"
#include "ui/WindowLook.h"
#include "ui/widgets/GradPan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace tolvenar::ui::tracing {

using resources::arial;

namespace {

// Joins the toolbar, the paper and the measures panel around one source, which the window owns and
// the paper and panel reach by plain pointer. A file passes through the opener to setSource(),
// which hands the new source to both. Afterwards the paper's signals drive the texts: moved marks
// refresh the measures, and calipers, the chosen mark and the scale each have their own line.
// Values the panel transfers leave through the host's callback.
constexpr int kToolbarHeight = 40;
constexpr QColor kRefusalColour(170, 0, 0);

QLabel *panelLabel(QWidget *parent, const char *name, const QFont &font)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    // Plain text, so that a file name containing markup characters is shown as it is written.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

} // namespace

TracingWindow::TracingWindow(TracingHost host, FileOpener opener, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(std::move(host)), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("MesureTrace"));
    setWindowTitle(QStringLiteral("Mesure sur le tracé"));
    // Closing only hides the window: the main window's hook keeps it and shows it again with its
    // tracing still loaded.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order matters twice. Each builder appends to the column, which sets the order from top
    // to bottom, and buildMeasures() connects the boxes that buildToolbar() made. The signals
    // connected further down need m_paper, which buildMeasures() creates.
    buildToolbar();
    buildBanner();
    buildMeasures();
    m_pictureTools = new PictureTools(this);
    // Index 0 is the toolbar and 1 the banner, so inserting at 2 puts the picture tools above the
    // paper and pushes the measures to 3.
    column->insertWidget(2, m_pictureTools);

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        // An empty std::function throws when called, so a host without help leaves F1 without
        // effect.
        if (m_host.showHelp)
            runCommand([this] { m_host.showHelp(QStringLiteral("trace.html")); });
    });
    auto *open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(open, &QShortcut::activated, this, commandSlot(this, &TracingWindow::chooseFile));

    connect(m_paper, &PaperView::marksMoved, this, &TracingWindow::refreshMeasures);
    connect(m_paper, &PaperView::calipersChanged, this, &TracingWindow::showCalipers);
    connect(m_paper, &PaperView::markSelected, this, &TracingWindow::showMark);
    // Second slot on this signal, run after refreshMeasures() because Qt calls direct connections
    // in the order they were made.
    connect(m_paper, &PaperView::marksMoved, this, &TracingWindow::showMark);
    // The zoom is a factor shown as a rounded percentage: 1.25 reads "125 %". The description
    // names the scale, so it is rebuilt too once there is a source.
    connect(m_paper, &PaperView::scaleChanged, this, [this] {
        m_zoom->setText(QString::number(qRound(m_paper->zoom() * 100)) + QStringLiteral(" %"));
        if (m_source != nullptr)
            m_description->setText(m_source->description(m_paper->scale()));
    });
    if (const QScreen *s = screen())
        m_paper->setPhysicalDpi(s->physicalDotsPerInchX());
    resize(1200, 820);
    // No signal has fired yet, so these calls put the initial texts in the panel: with no source
    // or caliper, the two lines show their hints.
    refreshMeasures();
    showCalipers();
    showMark();
}

TracingWindow::~TracingWindow() = default;

void TracingWindow::buildToolbar()
{
    GradPan *bar = addToolBand(this, kToolbarHeight);
    auto *row = static_cast<QHBoxLayout *>(bar->layout());
    const QFont bold = arial(13, true);
    const QFont plain = arial(12);

    // Adds the button to the row at once, so the order of the calls is the order on the toolbar.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QLatin1String(name));
        b->setFont(plain);
        row->addWidget(b);
        return b;
    };
    connect(button("BoutonOuvrir", QStringLiteral("Ouvrir…")), &QPushButton::clicked, this,
            commandSlot(this, &TracingWindow::chooseFile));
    row->addSpacing(12);

    auto combo = [&](const char *name, const QString &caption, const QList<int> &values,
                     const QString &unit, int chosen) {
        auto *c = new QLabel(caption, bar);
        c->setFont(bold);
        row->addWidget(c);
        auto *box = new QComboBox(bar);
        box->setObjectName(QLatin1String(name));
        box->setFont(plain);
        // Each item carries its bare number as data, which is what the paper receives; the text
        // with its unit is only for display.
        for (int v : values)
            box->addItem(QString::number(v) + unit, v);
        // Selects by value: 10 among {5, 10, 20} is index 1. A value not in the list would give
        // -1, which leaves the box with nothing chosen.
        box->setCurrentIndex(static_cast<int>(values.indexOf(chosen)));
        c->setBuddy(box);
        row->addWidget(box);
        row->addSpacing(8);
        return box;
    };
    m_speed =
        combo("ComboVitesse", QStringLiteral("Vitesse"), {25, 50}, QStringLiteral(" mm/s"), 25);
    m_gain = combo("ComboAmplitude", QStringLiteral("Amplitude"), {5, 10, 20},
                   QStringLiteral(" mm/mV"), 10);

    auto *zoomCaption = new QLabel(QStringLiteral("Zoom"), bar);
    zoomCaption->setFont(bold);
    row->addWidget(zoomCaption);
    QPushButton *zoomOut = button("BoutonZoomMoins", QStringLiteral("−"));
    zoomOut->setFixedWidth(28);
    zoomOut->setAccessibleName(QStringLiteral("Réduire"));
    // m_paper does not exist yet while the toolbar is built; the lambdas read it only when
    // clicked, by which time buildMeasures() has set it.
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(-1); });
    m_zoom = new QLabel(QStringLiteral("100 %"), bar);
    m_zoom->setObjectName(QStringLiteral("LabelZoom"));
    m_zoom->setFont(plain);
    m_zoom->setMinimumWidth(44);
    m_zoom->setAlignment(Qt::AlignCenter);
    row->addWidget(m_zoom);
    QPushButton *zoomIn = button("BoutonZoomPlus", QStringLiteral("+"));
    zoomIn->setFixedWidth(28);
    zoomIn->setAccessibleName(QStringLiteral("Agrandir"));
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(1); });
    connect(button("BoutonTailleReelle", QStringLiteral("Taille réelle")), &QPushButton::clicked,
            this, [this] { trueSize(); });
    row->addSpacing(12);

    m_marching = new QCheckBox(QStringLiteral("Étriers en marche"), bar);
    m_marching->setObjectName(QStringLiteral("CaseMarche"));
    m_marching->setFont(plain);
    row->addWidget(m_marching);
    connect(button("BoutonEffacerEtriers", QStringLiteral("Effacer les étriers")),
            &QPushButton::clicked, this, [this] { m_paper->clearCalipers(); });
    row->addStretch(1);
    connect(button("BoutonAide", QStringLiteral("Aide")), &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            runCommand([this] { m_host.showHelp(QStringLiteral("trace.html")); });
    });
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void TracingWindow::buildBanner()
{
    auto *banner = new GradPan(this);
    banner->setObjectName(QStringLiteral("GradPanTitre"));
    banner->setFixedHeight(66);
    banner->setBorderStyle(GradPan::BorderStyle::None);
    banner->setColorStart(Qt::white);
    banner->setColorEnd(kBandGrey);
    auto *lines = new QVBoxLayout(banner);
    lines->setContentsMargins(12, 4, 12, 4);
    lines->setSpacing(1);
    auto *title = new QLabel(QStringLiteral("Mesure sur le tracé"), banner);
    title->setFont(arial(19, true));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, kHeading);
    title->setPalette(pal);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    m_file = panelLabel(banner, "LabelFichier", arial(13, true));
    // The name stays on one line beside the title, taking the width left over through its stretch
    // of 1.
    m_file->setWordWrap(false);
    top->addSpacing(16);
    top->addWidget(m_file, 1);
    lines->addLayout(top);
    m_description = panelLabel(banner, "LabelEchelle", arial(11));
    lines->addWidget(m_description);
    m_error = panelLabel(banner, "LabelErreur", arial(12, true));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, kRefusalColour);
    m_error->setPalette(red);
    // A hidden widget takes no room in the layout, so the line opens up only when there is
    // something to say.
    m_error->hide();
    lines->addWidget(m_error);
    static_cast<QVBoxLayout *>(layout())->addWidget(banner);
}

void TracingWindow::buildMeasures()
{
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("DefilementPapier"));
    // The paper keeps its own size and the area scrolls over it, instead of squeezing it into the
    // viewport.
    m_scroll->setWidgetResizable(false);
    // Made without a parent because setWidget() takes ownership of it.
    m_paper = new PaperView;
    m_scroll->setWidget(m_paper);
    body->addWidget(m_scroll, 1);

    m_panel = new MeasuresPanel(this);
    // Excluding or keeping a lead needs the paper only to repaint. The empty qOverload picks the
    // update() without arguments among its overloads.
    connect(m_panel, &MeasuresPanel::leadsChanged, m_paper, qOverload<>(&QWidget::update));
    connect(m_panel, &MeasuresPanel::transferred, this, [this](const Transfer &t) {
        if (m_host.report)
            m_host.report(t);
    });
    body->addWidget(m_panel);
    static_cast<QVBoxLayout *>(layout())->addLayout(body, 1);

    // `activated` fires for a choice made by the user, not for an index set in code, so filling
    // the boxes never reaches the paper.
    connect(m_speed, &QComboBox::activated, this,
            [this] { m_paper->setSpeed(m_speed->currentData().toDouble()); });
    connect(m_gain, &QComboBox::activated, this,
            [this] { m_paper->setGain(m_gain->currentData().toDouble()); });
    connect(m_marching, &QCheckBox::toggled, m_paper, &PaperView::setMarching);
}

void TracingWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag left unaccepted here gets no drop event afterwards.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TracingWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    runCommand([this, path] { openFile(path); });
}

bool TracingWindow::openFile(const QString &path)
{
    // Without an opener the result is empty, which has a null source and so takes the refusal path
    // with the general message.
    OpenedFile opened = m_opener ? m_opener(path) : OpenedFile{};
    // A refusal returns before setSource(), so the tracing already open stays, with its title and
    // marks, under the error line.
    if (opened.source == nullptr) {
        m_error->setText(opened.error.isEmpty()
                             ? QStringLiteral("%1 : ce fichier ne peut pas être ouvert.")
                                   .arg(QFileInfo(path).fileName())
                             : opened.error);
        m_error->show();
        return false;
    }
    // Remembered only after a success; the next file dialog starts there.
    m_lastFolder = QFileInfo(path).absolutePath();
    setSource(std::move(opened.source), QFileInfo(path).fileName());
    // Must follow setSource(), which clears the line that the note is written on.
    if (!opened.note.isEmpty())
        showMessage(opened.note);
    return true;
}

void TracingWindow::setSource(std::unique_ptr<TracingSource> source, const QString &title)
{
    // The paper has to let go of its pointer first, since the assignment below deletes the old
    // source.
    m_paper->setSource(nullptr);
    m_source = std::move(source);
    m_paper->setSource(m_source.get());
    m_file->setText(title);
    m_error->hide();
    m_error->clear();
    // The panel gets the new pointer before refreshMeasures() asks it to read the source again.
    m_panel->setSource(m_source.get());
    showMark();
    // A null source has to blank the line here, because refreshMeasures() leaves the description
    // alone when there is none.
    m_description->setText(m_source != nullptr ? m_source->description(m_paper->scale())
                                               : QString());
    refreshMeasures();
    emit sourceChanged();
}

void TracingWindow::showMessage(const QString &text)
{
    m_error->setText(text);
    // Notes and refusals share this one line; an empty text hides it.
    m_error->setVisible(!text.isEmpty());
}

void TracingWindow::chooseFile()
{
    QFileDialog dialog(this, QStringLiteral("Ouvrir un électrocardiogramme"), m_lastFolder,
                       QStringLiteral("Électrocardiogrammes (*.dcm *.DCM *.xml *.XML *.edf *.EDF "
                                      "*.csv *.CSV *.txt *.TXT);;"
                                      "Images et PDF (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.tif "
                                      "*.TIF *.tiff *.TIFF *.bmp *.BMP *.pdf *.PDF);;"
                                      "Tous les fichiers (*)"));
    dialog.setObjectName(QStringLiteral("DialogueOuvrir"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // exec() blocks until the dialog closes. Cancelling changes nothing, neither the tracing nor
    // the remembered folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The result can be dropped: on failure openFile() has already put the reason in the banner.
    openFile(dialog.selectedFiles().constFirst());
}

void TracingWindow::zoomBy(int steps)
{
    // The sign gives the direction, -1 from the minus button and 1 from the plus; the next level
    // depends on the current zoom.
    m_paper->setZoom(nextZoom(m_paper->zoom(), steps));
}

void TracingWindow::trueSize()
{
    // Read again because the window may have moved to another screen since it was built. Density
    // decides the size: at 96 dots per inch a millimetre takes 96 / 25.4, about 3.8 pixels.
    if (const QScreen *s = screen())
        m_paper->setPhysicalDpi(s->physicalDotsPerInchX());
    m_paper->setZoom(1.0);
}

void TracingWindow::refreshMeasures()
{
    m_panel->refresh();
    // A picture's calibration and paper speed change what its measures read.
    if (m_source != nullptr)
        m_description->setText(m_source->description(m_paper->scale()));
}

void TracingWindow::showMark()
{
    const int mark = m_paper->selectedMark();
    // A negative number means that no mark is chosen. Testing the source first also keeps
    // markName() from being called through a null pointer.
    if (m_source == nullptr || mark < 0) {
        m_panel->setMarkText(QStringLiteral("Marque : cliquer dessus ou Haut / Bas pour la "
                                            "choisir, puis Gauche / Droite (1 ms)"));
        return;
    }
    m_panel->setMarkText(QStringLiteral("Marque choisie : ") + m_source->markName(mark));
}

void TracingWindow::showCalipers()
{
    const auto &calipers = m_paper->calipers().calipers();
    if (calipers.empty()) {
        m_panel->setCaliperText(QStringLiteral("Étrier : glisser sur le papier pour en poser un"));
        return;
    }
    // Only the last caliper in the list is read out. The paper speed turns its width into time: 10
    // mm at 25 mm/s are 400 ms, and at 50 mm/s 200 ms.
    const Caliper &last = calipers.back();
    m_panel->setCaliperText(QStringLiteral("Étrier : ") +
                            caliperReadout(caliperMs(last, m_paper->scale().speedMmPerS)));
}

TransferPlan TracingWindow::plan() const
{
    return m_panel->plan();
}

void TracingWindow::reportToCalculator()
{
    m_panel->reportToCalculator();
}

} // namespace tolvenar::ui::tracing
