// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingWindow.h"

#include "PaperView.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvenar::ui::tracing {

using resources::arial;

namespace {

constexpr int kToolbarHeight = 40;
constexpr int kPanelWidth = 340;
constexpr QColor kRefusalColour(170, 0, 0);

QString exclusionText(ecg::LeadExclusion e)
{
    switch (e) {
    case ecg::LeadExclusion::None:
        return {};
    case ecg::LeadExclusion::Missing:
        return QStringLiteral("sans signal");
    case ecg::LeadExclusion::Clipped:
        return QStringLiteral("signal saturé");
    case ecg::LeadExclusion::FlatT:
        return QStringLiteral("onde T trop plate");
    case ecg::LeadExclusion::Noisy:
        return QStringLiteral("trop de bruit");
    case ecg::LeadExclusion::Outlier:
        return QStringLiteral("fin de T loin des autres");
    case ecg::LeadExclusion::ByUser:
        return QStringLiteral("écartée à la main");
    }
    return {};
}

QLabel *panelLabel(QWidget *parent, const char *name, const QFont &font)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QString ms(double value)
{
    return frenchNumber(value, 1) + QStringLiteral(" ms");
}

} // namespace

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

TracingWindow::TracingWindow(TracingHost host, FileOpener opener, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(std::move(host)), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("MesureTrace"));
    setWindowTitle(QStringLiteral("Mesure sur le tracé"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar();
    buildBanner();
    buildMeasures();

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        if (m_host.showHelp)
            runCommand([this] { m_host.showHelp(QStringLiteral("trace.html")); });
    });
    auto *open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(open, &QShortcut::activated, this, commandSlot(this, &TracingWindow::chooseFile));

    connect(m_paper, &PaperView::marksMoved, this, &TracingWindow::refreshMeasures);
    connect(m_paper, &PaperView::calipersChanged, this, &TracingWindow::showCalipers);
    connect(m_paper, &PaperView::scaleChanged, this, [this] {
        m_zoom->setText(QString::number(qRound(m_paper->zoom() * 100)) + QStringLiteral(" %"));
        if (m_source != nullptr)
            m_description->setText(m_source->description(m_paper->scale()));
    });
    if (const QScreen *s = screen())
        m_paper->setPhysicalDpi(s->physicalDotsPerInchX());
    resize(1200, 820);
    refreshMeasures();
}

TracingWindow::~TracingWindow() = default;

void TracingWindow::buildToolbar()
{
    auto *bar = new GradPan(this);
    bar->setObjectName(QStringLiteral("GradPanOutils"));
    bar->setFixedHeight(kToolbarHeight);
    bar->setBorderStyle(GradPan::BorderStyle::Single);
    bar->setColorStart(Qt::white);
    bar->setColorEnd(QColor(0, 128, 192));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    const QFont bold = arial(13, true);
    const QFont plain = arial(12);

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
        for (int v : values)
            box->addItem(QString::number(v) + unit, v);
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
    m_scroll->setWidgetResizable(false);
    m_paper = new PaperView;
    m_scroll->setWidget(m_paper);
    body->addWidget(m_scroll, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanneauMesures"));
    panel->setFixedWidth(kPanelWidth);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(10, 8, 10, 8);
    auto *heading = new QLabel(QStringLiteral("QT par dérivation"), panel);
    heading->setFont(arial(13, true));
    col->addWidget(heading);
    m_table = new QTableWidget(0, 4, panel);
    m_table->setObjectName(QStringLiteral("TableQT"));
    m_table->setFont(arial(12));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Dérivation"), QStringLiteral("QT (ms)"),
                                        QStringLiteral("Retenue"), QStringLiteral("Remarque")});
    m_table->horizontalHeader()->setFont(arial(11, true));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setColumnWidth(0, 70);
    m_table->setColumnWidth(1, 62);
    m_table->setColumnWidth(2, 58);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(QStringLiteral("QT de chaque dérivation"));
    col->addWidget(m_table, 1);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == 2)
            excludeRow(item->row(), item->checkState() != Qt::Checked);
    });

    const QFont font = arial(12);
    m_rate = panelLabel(panel, "LabelFrequence", font);
    m_qtMax = panelLabel(panel, "LabelQtMax", font);
    m_qtMin = panelLabel(panel, "LabelQtMin", font);
    m_qtGlobal = panelLabel(panel, "LabelQtGlobal", font);
    m_sex = panelLabel(panel, "LabelSexe", font);
    m_machine = panelLabel(panel, "LabelAppareil", arial(12, true));
    QPalette maroon = m_machine->palette();
    maroon.setColor(QPalette::WindowText, kMaroon);
    m_machine->setPalette(maroon);
    m_caliper = panelLabel(panel, "LabelEtrier", font);
    for (QLabel *l : {m_rate, m_qtMax, m_qtMin, m_qtGlobal, m_sex, m_machine, m_caliper})
        col->addWidget(l);
    m_report = new QPushButton(QStringLiteral("Reporter dans le calculateur"), panel);
    m_report->setObjectName(QStringLiteral("BoutonReporter"));
    m_report->setFont(arial(13, true));
    connect(m_report, &QPushButton::clicked, this,
            commandSlot(this, &TracingWindow::reportToCalculator));
    col->addWidget(m_report);
    m_reportLine = panelLabel(panel, "LabelReport", font);
    col->addWidget(m_reportLine);
    body->addWidget(panel);
    static_cast<QVBoxLayout *>(layout())->addLayout(body, 1);

    connect(m_speed, &QComboBox::activated, this,
            [this] { m_paper->setSpeed(m_speed->currentData().toDouble()); });
    connect(m_gain, &QComboBox::activated, this,
            [this] { m_paper->setGain(m_gain->currentData().toDouble()); });
    connect(m_marching, &QCheckBox::toggled, m_paper, &PaperView::setMarching);
}

void TracingWindow::dragEnterEvent(QDragEnterEvent *event)
{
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
    OpenedFile opened = m_opener ? m_opener(path) : OpenedFile{};
    if (opened.source == nullptr) {
        m_error->setText(opened.error.isEmpty()
                             ? QStringLiteral("%1 : ce fichier ne peut pas être ouvert.")
                                   .arg(QFileInfo(path).fileName())
                             : opened.error);
        m_error->show();
        return false;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    setSource(std::move(opened.source), QFileInfo(path).fileName());
    return true;
}

void TracingWindow::setSource(std::unique_ptr<TracingSource> source, const QString &title)
{
    m_paper->setSource(nullptr);
    m_source = std::move(source);
    m_paper->setSource(m_source.get());
    m_file->setText(title);
    m_error->hide();
    m_error->clear();
    m_reportLine->clear();
    m_description->setText(m_source != nullptr ? m_source->description(m_paper->scale())
                                               : QString());
    refreshMeasures();
}

void TracingWindow::chooseFile()
{
    QFileDialog dialog(this, QStringLiteral("Ouvrir un électrocardiogramme"), m_lastFolder,
                       QStringLiteral("Électrocardiogrammes (*.dcm *.xml *.edf *.csv *.txt);;"
                                      "Tous les fichiers (*)"));
    dialog.setObjectName(QStringLiteral("DialogueOuvrir"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openFile(dialog.selectedFiles().constFirst());
}

void TracingWindow::zoomBy(int steps)
{
    m_paper->setZoom(nextZoom(m_paper->zoom(), steps));
}

void TracingWindow::trueSize()
{
    if (const QScreen *s = screen())
        m_paper->setPhysicalDpi(s->physicalDotsPerInchX());
    m_paper->setZoom(1.0);
}

void TracingWindow::excludeRow(int row, bool excluded)
{
    if (m_source == nullptr)
        return;
    m_source->setLeadExcluded(row, excluded);
    m_paper->update();
    refreshMeasures();
}

void TracingWindow::fillTable()
{
    m_filling = true;
    const std::vector<LeadRow> rows =
        m_source != nullptr ? m_source->leadRows() : std::vector<LeadRow>();
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const LeadRow &r = rows[static_cast<std::size_t>(i)];
        auto cell = [&](int column, const QString &text) {
            QTableWidgetItem *item = m_table->item(i, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                m_table->setItem(i, column, item);
            }
            item->setText(text);
            return item;
        };
        cell(0, r.lead);
        cell(1, r.qtMs ? frenchNumber(*r.qtMs, 0) : QString())
            ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QTableWidgetItem *kept = cell(2, QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (r.canInclude || r.exclusion == ecg::LeadExclusion::None)
            flags |= Qt::ItemIsUserCheckable;
        kept->setFlags(flags);
        kept->setCheckState(r.exclusion == ecg::LeadExclusion::None ? Qt::Checked : Qt::Unchecked);
        QString note = exclusionText(r.exclusion);
        if (r.manual)
            note = note.isEmpty() ? QStringLiteral("marque déplacée")
                                  : note + QStringLiteral(", marque déplacée");
        cell(3, note);
    }
    m_filling = false;
}

void TracingWindow::refreshMeasures()
{
    fillTable();
    const ecg::QtSummary s = m_source != nullptr ? m_source->summary() : ecg::QtSummary{};
    const TransferPlan p = plan();
    const Transfer *t = p.transfer ? &*p.transfer : nullptr;
    const QString dash = QStringLiteral("—");
    if (s.heartRate)
        m_rate->setText(QStringLiteral("Fréquence : %1 bats/min (RR moyen %2) → %3 bats/min")
                            .arg(frenchNumber(*s.heartRate, 1), ms(60000.0 / *s.heartRate),
                                 QString::number(roundedRate(*s.heartRate))));
    else
        m_rate->setText(QStringLiteral("Fréquence : ") + dash);
    auto qtLine = [&](const QString &caption, const std::optional<double> &v,
                      const std::string &lead) {
        if (!v)
            return caption + dash;
        return caption +
               QStringLiteral("%1 (%2) → %3 ms")
                   .arg(ms(*v), QString::fromStdString(lead), QString::number(roundedQt(*v)));
    };
    m_qtMax->setText(qtLine(QStringLiteral("QT maximal : "), s.qtMaxMs, s.qtMaxLead));
    m_qtMin->setText(qtLine(QStringLiteral("QT minimal : "), s.qtMinMs, s.qtMinLead));
    m_qtGlobal->setText(QStringLiteral("QT global (premier début de QRS à dernière fin de T) : ") +
                        (s.globalQtMs ? ms(*s.globalQtMs) : dash));
    const ecg::Sex sex = m_source != nullptr ? m_source->sex() : ecg::Sex::Unknown;
    m_sex->setText(sex == ecg::Sex::Male ? QStringLiteral("Sexe : Masculin (donné par le fichier)")
                   : sex == ecg::Sex::Female
                       ? QStringLiteral("Sexe : Féminin (donné par le fichier)")
                       : QStringLiteral("Sexe : non donné par le fichier, le "
                                        "calculateur garde le sien"));
    const QString machine = m_source != nullptr ? m_source->machineMeasures() : QString();
    m_machine->setText(machine);
    m_machine->setVisible(!machine.isEmpty());
    m_report->setEnabled(t != nullptr);
    if (t == nullptr) {
        QPalette red = m_reportLine->palette();
        red.setColor(QPalette::WindowText, kRefusalColour);
        m_reportLine->setPalette(red);
        m_reportLine->setText(m_source != nullptr ? p.refusal : QString());
    } else if (m_reportLine->palette().color(QPalette::WindowText) == kRefusalColour) {
        m_reportLine->setPalette(palette());
        m_reportLine->clear();
    }
    showCalipers();
}

void TracingWindow::showCalipers()
{
    const auto &calipers = m_paper->calipers().calipers();
    if (calipers.empty()) {
        m_caliper->setText(QStringLiteral("Étrier : glisser sur le papier pour en poser un"));
        return;
    }
    const Caliper &last = calipers.back();
    m_caliper->setText(QStringLiteral("Étrier : ") +
                       caliperReadout(caliperMs(last, m_paper->scale().speedMmPerS)));
}

TransferPlan TracingWindow::plan() const
{
    if (m_source == nullptr) {
        TransferPlan none;
        none.refusal = QStringLiteral("Aucun tracé n'est ouvert.");
        return none;
    }
    return planTransfer(m_source->sex(), m_source->summary());
}

void TracingWindow::reportToCalculator()
{
    const TransferPlan p = plan();
    if (!p.transfer) {
        m_reportLine->setText(p.refusal);
        return;
    }
    if (m_host.report)
        m_host.report(*p.transfer);
    const Transfer &t = *p.transfer;
    m_reportLine->setPalette(palette());
    m_reportLine->setText(
        QStringLiteral("Reporté : %1%2 bats/min, QT maximal %3 ms, QT minimal %4 ms.")
            .arg(t.sex.isEmpty() ? QString() : t.sex + QStringLiteral(", "))
            .arg(t.rate)
            .arg(t.qtMax)
            .arg(t.qtMin));
}

} // namespace tolvenar::ui::tracing
