// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseWindow.h"

#include "AnalyseCharts.h"
#include "AnalyseOutput.h"
#include "ValueTable.h"
#include "resources/Fonts.h"
#include "ui/CommandBoundary.h"
#include "ui/FormulaNames.h"
#include "ui/MessageDlg.h"
#include "ui/WindowLook.h"
#include "ui/analyse/AnalyseSettings.h"
#include "ui/widgets/GradPan.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace tolvenar::ui {

using resources::arial;

namespace {

constexpr int kToolbarHeight = 40;
// Every row of both tables in view at once, on screen and on paper.
constexpr int kRowHeight = 14;
constexpr int kTableTop = 448;
constexpr int kTableHeight = calc::kCorrectedCount * kRowHeight + kRowHeight + 8;
// Like the main window's questions, widened by its trailing blanks.
constexpr char kPrintAnalyseQuestion[] = "Imprimer l'analyse de l'intervalle QT ?         ";

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QLabel *label(QWidget *parent, const QString &text, QRect box, const QFont &font,
              QColor colour = Qt::black)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setGeometry(box);
    return l;
}

ValueTable *table(QWidget *parent, const QString &name, const QStringList &headers,
                  const std::vector<int> &widths, QRect box)
{
    auto *t = new ValueTable(headers, widths, kRowHeight, arial(11), arial(11, true), parent);
    t->setObjectName(name);
    t->setGeometry(box);
    return t;
}

} // namespace

TAnalyseForm::TAnalyseForm(const AnalyseHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host), m_set(&chosenCriteriaSet())
{
    setObjectName(QStringLiteral("AnalyseForm"));
    setWindowTitle(QStringLiteral("Analyse de l'intervalle QT"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(kSheetWidth, kSheetHeight + kToolbarHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    buildToolbar();
    buildSheet();
    refresh();
}

TAnalyseForm::~TAnalyseForm() = default;

void TAnalyseForm::buildToolbar()
{
    auto *bar = new GradPan(this);
    bar->setObjectName(QStringLiteral("GradPanOutils"));
    bar->setGeometry(0, 0, kSheetWidth, kToolbarHeight);
    bar->setBorderStyle(GradPan::BorderStyle::Single);
    bar->setColorStart(Qt::white);
    bar->setColorEnd(QColor(0, 128, 192));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    const QFont bold = arial(13, true);

    auto *criteriaCaption = new QLabel(QStringLiteral("Critères"), bar);
    criteriaCaption->setFont(bold);
    row->addWidget(criteriaCaption);
    m_criteria = new QComboBox(bar);
    m_criteria->setObjectName(QStringLiteral("ComboCriteres"));
    m_criteria->setFont(arial(12));
    for (const calc::QtcCriteriaSet &set : calc::QtcCriteriaSets())
        m_criteria->addItem(utf8(set.title), utf8(set.shortName));
    m_criteria->setCurrentIndex(m_criteria->findData(utf8(m_set->shortName)));
    row->addWidget(m_criteria);
    row->addSpacing(12);

    auto *formulaCaption = new QLabel(QStringLiteral("Formule"), bar);
    formulaCaption->setFont(bold);
    row->addWidget(formulaCaption);
    m_formula = new QComboBox(bar);
    m_formula->setObjectName(QStringLiteral("ComboFormule"));
    m_formula->setFont(arial(12));
    m_formula->addItem(QStringLiteral("(aucune)"), QString());
    for (calc::QTField f : calc::kCorrectedFields)
        m_formula->addItem(formulaName(f) + QStringLiteral(" (QT corrigé)"), componentName(f));
    for (calc::QTField f : kPredictedFields)
        m_formula->addItem(formulaName(f) + QStringLiteral(" (QT théorique)"), componentName(f));
    row->addWidget(m_formula);
    row->addStretch(1);

    struct Button
    {
        const char *name;
        const char *text;
        void (TAnalyseForm::*slot)();
    };
    const Button buttons[] = {
        {"BoutonCopier", "Copier les graphiques", &TAnalyseForm::copyCharts},
        {"BoutonEnregistrer", "Enregistrer…", &TAnalyseForm::saveChartsDialog},
        {"BoutonImprimer", "Imprimer", &TAnalyseForm::printSheet},
    };
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), bar);
        button->setObjectName(QLatin1String(b.name));
        button->setFont(arial(12));
        connect(button, &QPushButton::clicked, this, commandSlot(this, b.slot));
        row->addWidget(button);
    }

    connect(m_criteria, &QComboBox::activated, this,
            [this](int index) { runCommand([this, index] { chooseCriteria(index); }); });
    connect(m_formula, &QComboBox::activated, this, [this](int index) {
        runCommand([this, index] { selectFormula(m_formula->itemData(index).toString()); });
    });
}

void TAnalyseForm::chooseCriteria(int index)
{
    const QByteArray name = m_criteria->itemData(index).toString().toUtf8();
    if (const calc::QtcCriteriaSet *set =
            calc::FindQtcCriteriaSet(std::string_view(name.constData(), size_t(name.size()))))
        setCriteriaSet(*set);
}

void TAnalyseForm::buildSheet()
{
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("Feuille"));
    m_sheet->setGeometry(0, kToolbarHeight, kSheetWidth, kSheetHeight);
    m_sheet->setAutoFillBackground(true);

    auto *banner = new GradPan(m_sheet);
    banner->setObjectName(QStringLiteral("GradPanTitre"));
    banner->setGeometry(0, 0, kSheetWidth, 62);
    banner->setBorderStyle(GradPan::BorderStyle::None);
    banner->setColorStart(Qt::white);
    banner->setColorEnd(kBandGrey);
    label(banner, QStringLiteral("Analyse de l'intervalle QT"), QRect(12, 4, 400, 24),
          arial(19, true), kHeading);
    m_summary = label(banner, QString(), QRect(12, 30, 980, 16), arial(13, true));
    m_summary->setObjectName(QStringLiteral("LabelMesures"));
    m_setLine = label(banner, QString(), QRect(12, 46, 980, 15), arial(11));
    m_setLine->setObjectName(QStringLiteral("LabelCriteres"));

    m_charts = new QWidget(m_sheet);
    m_charts->setObjectName(QStringLiteral("Graphiques"));
    m_charts->setGeometry(0, 64, kSheetWidth, 380);
    m_corrected = new CorrectedChart(m_charts);
    m_corrected->setObjectName(QStringLiteral("ChartCorriges"));
    m_corrected->setGeometry(0, 0, 560, 318);
    m_predicted = new PredictedChart(m_charts);
    m_predicted->setObjectName(QStringLiteral("ChartTheoriques"));
    m_predicted->setGeometry(560, 0, 440, 318);
    auto key = [this](const char *name, QRect box) {
        auto *k = new ChartKey(arial(11), m_charts);
        k->setObjectName(QLatin1String(name));
        k->setGeometry(box);
        return k;
    };
    m_correctedKey = key("LegendeCorriges", QRect(12, 320, 540, 58));
    m_predictedKey = key("LegendeTheoriques", QRect(572, 320, 420, 58));

    m_table = table(m_sheet, QStringLiteral("TableCorriges"),
                    {QStringLiteral("Rang"), QStringLiteral("Formule"), QStringLiteral("QTc (ms)"),
                     QStringLiteral("Classe")},
                    {44, 130, 70}, QRect(8, kTableTop, 560, kTableHeight));
    m_table->setRowCount(calc::kCorrectedCount);
    m_table->setAccessibleName(QStringLiteral("QT corrigés des 27 formules et leur classe"));

    m_statistics = table(m_sheet, QStringLiteral("TableStatistiques"),
                         {QStringLiteral("Statistique des 27 QTc"), QStringLiteral("Valeur")},
                         {250}, QRect(576, kTableTop, 416, kTableHeight));
    m_statistics->setAccessibleName(QStringLiteral("Statistiques des 27 QTc"));
}

void TAnalyseForm::setCriteriaSet(const calc::QtcCriteriaSet &set)
{
    if (m_set == &set)
        return;
    m_set = &set;
    m_criteria->setCurrentIndex(m_criteria->findData(utf8(set.shortName)));
    saveChosenCriteriaSet(set);
    refresh();
}

void TAnalyseForm::selectFormula(const QString &componentName)
{
    const int index = m_formula->findData(componentName);
    m_selected = index > 0 ? componentName : QString();
    m_formula->setCurrentIndex(std::max(index, 0));
    refresh();
}

QString TAnalyseForm::selectedFormula() const
{
    return m_selected;
}

void TAnalyseForm::refresh()
{
    m_data = analyseFields(m_host.fieldText, *m_set);
    fillSummary();
    m_corrected->showData(m_data, *m_set, m_selected);
    m_predicted->showData(m_data, m_selected);
    // Laid out now, not on a later turn of the event loop: painted before
    // it, a chart showed its new range with the old tick labels for a frame,
    // and was painted twice.
    for (QChartView *view :
         {static_cast<QChartView *>(m_corrected), static_cast<QChartView *>(m_predicted)})
        QCoreApplication::sendPostedEvents(view->chart(), QEvent::LayoutRequest);
    m_correctedKey->setEntries(m_corrected->key());
    m_predictedKey->setEntries(m_predicted->key());
    fillTables();
}

void TAnalyseForm::fillSummary()
{
    const QString sex =
        m_data.sexText.isEmpty() ? QStringLiteral("sexe non choisi") : m_data.sexText;
    m_summary->setText(sex + QStringLiteral(" – fréquence cardiaque ") +
                       QString::number(m_data.heartRate) + QStringLiteral(" bats/min – QT max ") +
                       QString::number(m_data.qtMax) + QStringLiteral(" ms – QT min ") +
                       QString::number(m_data.qtMin) + QStringLiteral(" ms"));
    QString line = QStringLiteral("Critères : ") + utf8(m_set->title);
    if (!m_set->caveat.empty())
        line += QStringLiteral(" (") + utf8(m_set->caveat) + QLatin1Char(')');
    line += QStringLiteral(". Orientation, pas un diagnostic : près d'un seuil, ou si les "
                           "formules divergent, revenir au tracé.");
    m_setLine->setText(line);
}

void TAnalyseForm::fillTables()
{
    for (int i = 0; i < int(m_data.corrected.size()); ++i) {
        const CorrectedEntry &e = m_data.corrected[size_t(i)];
        m_table->setCell(i, 0, QString::number(i + 1), Qt::AlignRight | Qt::AlignVCenter);
        m_table->setCell(i, 1, e.name);
        m_table->setCell(i, 2, QString::number(e.valueMs), Qt::AlignRight | Qt::AlignVCenter);
        m_table->setCell(i, 3, classLabel(e.cls, *m_set));
        m_table->setForeground(i, 3, classColor(e.cls));
        const bool selected = componentName(e.field) == m_selected;
        m_table->setRowBackground(i, selected ? kPaleYellow : QColor(Qt::white));
        m_table->setRowData(i, componentName(e.field));
    }

    const calc::QtcStatistics &s = m_data.statistics;
    std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Minimum"), QString::number(s.minimum) + QStringLiteral(" ms")},
        {QStringLiteral("Maximum"), QString::number(s.maximum) + QStringLiteral(" ms")},
        {QStringLiteral("Étendue (maximum − minimum)"),
         QString::number(s.spread) + QStringLiteral(" ms")},
        {QStringLiteral("Premier quartile"),
         statisticText(s.firstQuartile, m_host.decimalSeparator) + QStringLiteral(" ms")},
        {QStringLiteral("Médiane"),
         statisticText(s.median, m_host.decimalSeparator) + QStringLiteral(" ms")},
        {QStringLiteral("Troisième quartile"),
         statisticText(s.thirdQuartile, m_host.decimalSeparator) + QStringLiteral(" ms")},
        {QStringLiteral("Moyenne"),
         statisticText(s.mean, m_host.decimalSeparator) + QStringLiteral(" ms")},
        {QStringLiteral("Écart type"),
         statisticText(s.standardDeviation, m_host.decimalSeparator) + QStringLiteral(" ms")},
    };
    for (const calc::QtcClassCount &c : m_data.counts)
        rows.emplace_back(QStringLiteral("Formules « ") + classLabel(c.cls, *m_set) +
                              QStringLiteral(" »"),
                          QString::number(c.count));
    rows.emplace_back(QStringLiteral("Dispersion du QT (repère > ") +
                          QString::number(calc::kDispersionLandmarkMs) + QStringLiteral(" ms)"),
                      QString::number(m_data.dispersion) + QStringLiteral(" ms, ") +
                          utf8(calc::DispersionClassLabel(m_data.dispersionClass)));
    // The selected formula under every set: where its value stands for each.
    const auto selected = std::find_if(
        m_data.corrected.begin(), m_data.corrected.end(),
        [this](const CorrectedEntry &e) { return componentName(e.field) == m_selected; });
    if (selected != m_data.corrected.end()) {
        rows.emplace_back(selected->name + QStringLiteral(" (") +
                              QString::number(selected->valueMs) +
                              QStringLiteral(" ms) selon chaque jeu"),
                          QString());
        for (const calc::QtcCriteriaSet &set : calc::QtcCriteriaSets())
            rows.emplace_back(
                QStringLiteral("    ") + utf8(set.title),
                classLabel(calc::ClassifyQtc(set, selected->valueMs, m_data.sex), set));
    }
    m_statistics->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        m_statistics->setCell(i, 0, rows[size_t(i)].first);
        m_statistics->setCell(i, 1, rows[size_t(i)].second);
    }
}

void TAnalyseForm::copyCharts()
{
    QGuiApplication::clipboard()->setImage(chartsImage(m_charts));
}

void TAnalyseForm::saveChartsDialog()
{
    QFileDialog dialog(this, QStringLiteral("Enregistrer les graphiques"));
    dialog.setObjectName(QStringLiteral("SaveDialogGraphiques"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Image PNG (*.png)"),
                           QStringLiteral("Dessin SVG (*.svg)"),
                           QStringLiteral("Document PDF (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QStringLiteral("Analyse QT.png"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        dialog.setDefaultSuffix(filter.mid(star + 2, 3));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveCharts(m_charts, dialog.selectedFiles().constFirst());
}

void TAnalyseForm::printSheet()
{
    if (CenteredMessageDlg(this, QString::fromUtf8(kPrintAnalyseQuestion), MsgDlgType::Confirmation,
                           MsgDlgButtons::YesNo) != ModalResult::Yes)
        return;
    ui::printSheet(m_sheet, QStringLiteral(" Analyse de l'intervalle QT"));
}

} // namespace tolvenar::ui

extern "C" __attribute__((visibility("default"))) tolvenar::ui::AnalyseView *
tolvenar_create_analyse_view(const tolvenar::ui::AnalyseHost *host, QWidget *parent)
{
    return new tolvenar::ui::TAnalyseForm(*host, parent);
}
