// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseWindow.h"

#include "AnalyseCharts.h"
#include "AnalyseOutput.h"
#include "ValueTable.h"
#include "resources/Fonts.h"
#include "ui/CommandBoundary.h"
#include "ui/ExportCommand.h"
#include "ui/FormulaNames.h"
#include "ui/MessageDlg.h"
#include "ui/WindowLook.h"
#include "ui/analyse/AnalyseSettings.h"
#include "ui/widgets/GradPan.h"
#include "ui/widgets/Magnetic.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

namespace tolvenar::ui {

using resources::arial;

namespace {

// Every row of both tables in view at once, on screen and on paper.
constexpr int kRowHeight = 14;
constexpr int kTextLeft = 12;
constexpr int kTextWidth = TAnalyseForm::kSheetWidth - 2 * kTextLeft;
// The charts have a fixed height; the row they stand in grows only with the keys placed 2 pixels
// under them.
constexpr int kChartHeight = 318;
// Splits the sheet between the two tables: the corrected one spans x = 8 to 592, the statistics
// start at 600 and stop 8 pixels before the right edge.
constexpr int kCorrectedTableWidth = 592;
constexpr char kCaveat[] =
    "Orientation, pas un diagnostic : près d'un seuil, ou si les formules divergent, revenir "
    "au tracé.";
// Like the main window's questions, widened by its trailing blanks.
constexpr char kPrintAnalyseQuestion[] = "Imprimer l'analyse de l'intervalle QT ?         ";

// The length is passed along because a string_view need not end in a zero byte.
QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Wrapped onto as many lines as the text needs: the sheet lays them out by
// their height for the width (layOutSheet).
QLabel *label(QWidget *parent, const QString &name, const QFont &font, QColor colour = Qt::black)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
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

QString ms(int value)
{
    return shownNumber(value) + QStringLiteral(" ms");
}

} // namespace

// Builds first and fills last. The criteria set is read before anything else because buildToolbar
// selects it in its list, and refresh writes into widgets that buildToolbar and buildSheet must
// already have made.
TAnalyseForm::TAnalyseForm(const AnalyseHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host), m_set(&chosenCriteriaSet())
{
    setObjectName(QStringLiteral("AnalyseForm"));
    setWindowTitle(QStringLiteral("Analyse de l'intervalle QT"));
    // Closing only hides the window, so its selection and widgets are still there when it is shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // Made before buildToolbar and buildSheet, which both attach widgets to it.
    m_magnetic = new Magnetic(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar();
    buildSheet();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("DefilementFeuille"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The sheet keeps the size layOutSheet gives it; otherwise the scroll area would stretch it to
    // the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_sheet);
    // The band built by buildToolbar is fetched by its object name, so that name and the order of
    // these steps must hold.
    column->addWidget(findChild<GradPan *>(QStringLiteral("GradPanOutils")));
    column->addWidget(m_scroll, 1);
    // Closed from the keyboard too: without a window manager, there is no
    // other way out (Alt+F4 as in the help window).
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
          QKeySequence(Qt::Key_F2), QKeySequence(Qt::ALT | Qt::Key_F4)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The shortcut works whichever child has the focus, as long as this window is the active
        // one.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    // Also gives the sheet its first real height, which sizeHint reads.
    refresh();
}

// The scroll bar's width is added so that the sheet is not cut at the side when the bar shows. The
// height is that of the last layout, so the hint varies with the texts and table rows.
QSize TAnalyseForm::sizeHint() const
{
    return QSize(kSheetWidth + m_scroll->verticalScrollBar()->sizeHint().width(),
                 kToolbarHeight + m_sheet->height());
}

// Describes the values of the last refresh, the ones on screen, but reads the clock at the time of
// the call. TOLVENAR_VERSION must be a string literal, as it is joined to the text at compile
// time.
QString TAnalyseForm::contextLine() const
{
    const QString sex =
        m_data.sexText.isEmpty() ? QStringLiteral("sexe non choisi") : m_data.sexText;
    // Read once, so that date and time belong to the same instant even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return sex + QStringLiteral(", ") + shownNumber(m_data.heartRate) +
           QStringLiteral(" bats/min, QT max ") + ms(m_data.qtMax) + QStringLiteral(", QT min ") +
           ms(m_data.qtMin) + QStringLiteral(" – critères ") + utf8(m_set->title) +
           QStringLiteral(" – le ") + now.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" à ") + now.toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" – Tolvenar " TOLVENAR_VERSION);
}

TAnalyseForm::~TAnalyseForm() = default;

// Both lists carry a key as item data, the set's short name or the field's component name. The
// handlers work from that key, so the shown texts can change without affecting them.
void TAnalyseForm::buildToolbar()
{
    GradPan *bar = addToolBand(this, kToolbarHeight);
    // An unchecked cast: the band from addToolBand must have a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(bar->layout());
    m_magnetic->attach(bar);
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
    // Row 0 means no formula and carries an empty key. selectFormula counts on it being first,
    // since it takes only an index above 0 as a choice.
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

    // activated is emitted for a user's choice and not for setCurrentIndex, so setCriteriaSet and
    // selectFormula can move the lists without being called again.
    connect(m_criteria, &QComboBox::activated, this,
            [this](int index) { runCommand([this, index] { chooseCriteria(index); }); });
    connect(m_formula, &QComboBox::activated, this, [this](int index) {
        runCommand([this, index] { selectFormula(m_formula->itemData(index).toString()); });
    });
}

// Goes from the row to the set through the stored short name; a name that is not found leaves the
// current set in place.
void TAnalyseForm::chooseCriteria(int index)
{
    const QByteArray name = m_criteria->itemData(index).toString().toUtf8();
    if (const calc::QtcCriteriaSet *set =
            calc::FindQtcCriteriaSet(std::string_view(name.constData(), size_t(name.size()))))
        setCriteriaSet(*set);
}

// Creates the sheet's widgets once. Only the two charts get their final geometry here; the banner,
// texts, keys and tables are placed by layOutSheet after each refresh, so the heights given to
// keys and tables are provisional.
void TAnalyseForm::buildSheet()
{
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("Feuille"));
    m_sheet->setAutoFillBackground(true);

    m_banner = new GradPan(m_sheet);
    m_banner->setObjectName(QStringLiteral("GradPanTitre"));
    m_banner->setBorderStyle(GradPan::BorderStyle::None);
    m_banner->setColorStart(Qt::white);
    m_banner->setColorEnd(kBandGrey);
    m_magnetic->attach(m_banner);
    m_title = label(m_banner, QStringLiteral("LabelTitre"), arial(19, true), kHeading);
    m_title->setText(QStringLiteral("Analyse de l'intervalle QT"));
    m_summary = label(m_banner, QStringLiteral("LabelMesures"), arial(13, true));
    m_lead = label(m_banner, QStringLiteral("LabelConclusion"), arial(13, true), kMaroon);
    m_rateNote = label(m_banner, QStringLiteral("LabelFrequence"), arial(11), kMaroon);
    m_setLine = label(m_banner, QStringLiteral("LabelCriteres"), arial(11));
    for (QLabel *l : {m_title, m_summary, m_lead, m_rateNote, m_setLine})
        m_magnetic->attach(l);

    // Charts and keys share this parent so that copying and saving take them together, without the
    // banner and the tables. Printing renders the whole of m_sheet instead.
    m_charts = new QWidget(m_sheet);
    m_charts->setObjectName(QStringLiteral("Graphiques"));
    m_corrected = new CorrectedChart(m_charts);
    m_corrected->setObjectName(QStringLiteral("ChartCorriges"));
    m_corrected->setGeometry(0, 0, 560, kChartHeight);
    m_predicted = new PredictedChart(m_charts);
    m_predicted->setObjectName(QStringLiteral("ChartTheoriques"));
    m_predicted->setGeometry(560, 0, 440, kChartHeight);
    auto key = [this](const char *name, QRect box) {
        auto *k = new ChartKey(arial(11), m_charts);
        k->setObjectName(QLatin1String(name));
        k->setGeometry(box);
        return k;
    };
    m_correctedKey = key("LegendeCorriges", QRect(12, kChartHeight + 2, 540, 58));
    m_predictedKey = key("LegendeTheoriques", QRect(572, kChartHeight + 2, 420, 58));

    m_table = table(m_sheet, QStringLiteral("TableCorriges"),
                    {QStringLiteral("Rang"), QStringLiteral("Formule (* : celle du jeu)"),
                     QStringLiteral("QTc (ms)"), QStringLiteral("Classe (contrôle)")},
                    {40, 170, 64}, QRect(8, 0, kCorrectedTableWidth - 8, 100));
    // The row count is set once; fillTables writes these rows by index and does not change their
    // number, unlike the statistics table's.
    m_table->setRowCount(calc::kCorrectedCount);
    m_table->setAccessibleName(
        QStringLiteral("QT corrigés des 27 formules et leur classe, en contrôle"));

    m_statistics =
        table(m_sheet, QStringLiteral("TableStatistiques"),
              {QStringLiteral("Statistiques des 27 QTc"), QStringLiteral("Valeur")}, {220},
              QRect(kCorrectedTableWidth + 8, 0, kSheetWidth - kCorrectedTableWidth - 16, 100));
    m_statistics->setAccessibleName(QStringLiteral("Statistiques des 27 QTc"));
}

// Runs at the end of each refresh, because the texts, key entries and statistics rows decide the
// heights. A running y carries each block's end to the next one.
void TAnalyseForm::layOutSheet()
{
    // Top to bottom, each text as tall as its lines at the sheet's width.
    int y = 4;
    // An empty text takes neither a line nor a gap. With labels 24 and 16 pixels tall, the first
    // sits at y = 4, the second at 4 + 24 + 2 = 30, and y goes on at 48.
    for (QLabel *l : {m_title, m_summary, m_lead, m_rateNote, m_setLine}) {
        l->setVisible(!l->text().isEmpty());
        if (l->text().isEmpty())
            continue;
        const int h = l->heightForWidth(kTextWidth);
        l->setGeometry(kTextLeft, y, kTextWidth, h);
        y += h + 2;
    }
    // The labels are placed in the banner's coordinates; as the banner starts at the sheet's
    // origin, the same y serves the sheet from here on.
    m_banner->setGeometry(0, 0, kSheetWidth, y + 3);
    y += 5;

    // Both keys take the height of the taller one, at least 14. If they need 30 and 44, both get
    // 44 and the charts' block is 318 + 2 + 44 + 2 = 366 tall.
    const int keyHeight =
        std::max({m_correctedKey->neededHeight(), m_predictedKey->neededHeight(), 14});
    m_correctedKey->setGeometry(12, kChartHeight + 2, 540, keyHeight);
    m_predictedKey->setGeometry(572, kChartHeight + 2, 420, keyHeight);
    m_charts->setGeometry(0, y, kSheetWidth, kChartHeight + 2 + keyHeight + 2);
    y += m_charts->height() + 4;

    // The longer table decides for both, so they end on the same line even when the statistics
    // gain rows for a selected formula.
    const int tableHeight = std::max(m_table->requiredHeight(), m_statistics->requiredHeight());
    m_table->setGeometry(8, y, kCorrectedTableWidth - 8, tableHeight);
    m_statistics->setGeometry(kCorrectedTableWidth + 8, y, kSheetWidth - kCorrectedTableWidth - 16,
                              tableHeight);
    y += tableHeight + 8;
    // The scroll area does not resize the sheet, so its full height is fixed here for scrolling,
    // sizeHint and printing.
    m_sheet->resize(kSheetWidth, y);
}

void TAnalyseForm::setCriteriaSet(const calc::QtcCriteriaSet &set)
{
    // Compares addresses, not contents: a copy of the current set would count as a change. Since
    // m_set keeps the pointer, the set passed in must outlive its use by this window.
    if (m_set == &set)
        return;
    m_set = &set;
    // Needed for callers other than the list itself, whose row would otherwise still show the
    // former set.
    m_criteria->setCurrentIndex(m_criteria->findData(utf8(set.shortName)));
    saveChosenCriteriaSet(set);
    refresh();
}

// findData gives -1 for an unknown name and 0 for the empty one; both clear the selection and show
// row 0, as max(-1, 0) = 0. An index of 5 keeps the name and shows row 5. The match is
// case-sensitive, so the name must be spelt as componentName spells it.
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

// The host's fields are read once into m_data, and everything after that draws from it. The order
// matters: the charts must have their data before their keys are asked for, and layOutSheet comes
// last because it measures the texts, keys and tables filled before it.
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
    layOutSheet();
}

void TAnalyseForm::fillSummary()
{
    const QString sex =
        m_data.sexText.isEmpty() ? QStringLiteral("sexe non choisi") : m_data.sexText;
    m_summary->setText(sex + QStringLiteral(" – fréquence cardiaque ") +
                       shownNumber(m_data.heartRate) + QStringLiteral(" bats/min – QT max ") +
                       ms(m_data.qtMax) + QStringLiteral(" – QT min ") + ms(m_data.qtMin));
    m_lead->setText(leadConclusion(m_data, *m_set));
    // An empty note is fine: layOutSheet hides the label and closes the gap.
    m_rateNote->setText(rateNote(m_data));
    QString line = QStringLiteral("Critères : ") + utf8(m_set->title) + QStringLiteral(". ");
    // The blank comes with the caveat, so a set without one leaves no double space.
    if (!m_set->caveat.empty())
        line += utf8(m_set->caveat) + QLatin1Char(' ');
    // The 27 formulas and the 200 to 800 ms range are plain text here, not taken from calc, so a
    // change there has to be repeated by hand.
    line += QStringLiteral("Le tableau confronte les 27 formules aux mêmes seuils, en contrôle : "
                           "ce n'est pas un vote. Hors de 200 à 800 ms, un QTc n'est pas "
                           "physiologique et n'est pas classé. ") +
            QString::fromUtf8(kCaveat);
    m_setLine->setText(line);
}

void TAnalyseForm::fillTables()
{
    for (int i = 0; i < int(m_data.corrected.size()); ++i) {
        const CorrectedEntry &e = m_data.corrected[size_t(i)];
        // A formula is starred when its field also appears among the lead entries, which is what
        // the column's heading announces.
        const bool own = std::any_of(m_data.lead.begin(), m_data.lead.end(),
                                     [&e](const LeadEntry &l) { return l.field == e.field; });
        // The rank is the position in m_data.corrected, which is not sorted here: entry 0 shows as
        // 1, in the order analyseFields gave.
        m_table->setCell(i, 0, QString::number(i + 1), Qt::AlignRight | Qt::AlignVCenter);
        m_table->setCell(i, 1, own ? e.name + QStringLiteral(" *") : e.name);
        m_table->setCell(i, 2, shownNumber(e.valueMs), Qt::AlignRight | Qt::AlignVCenter);
        m_table->setCell(i, 3, classLabel(e.cls, *m_set));
        m_table->setForeground(i, 3, classColor(e.cls));
        const bool selected = componentName(e.field) == m_selected;
        // White is set explicitly, so that the row highlighted by an earlier refresh loses its
        // colour.
        m_table->setRowBackground(i, selected ? kPaleYellow : QColor(Qt::white));
        m_table->setRowData(i, componentName(e.field));
    }

    const calc::QtcStatistics &s = m_data.statistics;
    const char separator = m_host.decimalSeparator;
    // Collected first because the number of rows varies with the selection. The whole-number
    // values go through ms, while quartiles, median, mean and deviation go through statisticText
    // with the host's decimal separator.
    std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Minimum"), ms(s.minimum)},
        {QStringLiteral("Maximum"), ms(s.maximum)},
        {QStringLiteral("Étendue (maximum − minimum)"), ms(s.spread)},
        {QStringLiteral("Premier quartile"),
         statisticText(s.firstQuartile, separator) + QStringLiteral(" ms")},
        {QStringLiteral("Médiane"), statisticText(s.median, separator) + QStringLiteral(" ms")},
        {QStringLiteral("Troisième quartile"),
         statisticText(s.thirdQuartile, separator) + QStringLiteral(" ms")},
        {QStringLiteral("Moyenne"), statisticText(s.mean, separator) + QStringLiteral(" ms")},
        {QStringLiteral("Écart type (de la population des 27)"),
         statisticText(s.standardDeviation, separator) + QStringLiteral(" ms")},
    };
    // What the counts are not: the sets were each written for one formula.
    rows.emplace_back(QStringLiteral("Répartition des 27 formules (contrôle, pas un vote)"),
                      QString());
    // The four leading blanks indent these rows under their heading, which has an empty value
    // cell.
    for (const calc::QtcClassCount &c : m_data.counts)
        rows.emplace_back(QStringLiteral("    ") + classLabel(c.cls, *m_set),
                          QString::number(c.count));
    rows.emplace_back(QStringLiteral("Dispersion du QT (repère de ") +
                          QString::number(calc::kDispersionLandmarkMs) + QStringLiteral(" ms)"),
                      ms(m_data.dispersion) + QStringLiteral(", ") +
                          utf8(calc::DispersionClassLabel(m_data.dispersionClass)));
    // The selected formula under every set: where its value stands for each.
    const auto selected = std::find_if(
        m_data.corrected.begin(), m_data.corrected.end(),
        [this](const CorrectedEntry &e) { return componentName(e.field) == m_selected; });
    // With no selection, or with a predicted formula selected, no corrected entry matches and this
    // section is left out.
    if (selected != m_data.corrected.end()) {
        rows.emplace_back(selected->name + QStringLiteral(" (") + ms(selected->valueMs) +
                              QStringLiteral(") selon chaque jeu, en contrôle"),
                          QString());
        // The value stays the same while the set changes, and each class is worded by the set that
        // gave it, not by the current one.
        for (const calc::QtcCriteriaSet &set : calc::QtcCriteriaSets())
            rows.emplace_back(
                QStringLiteral("    ") + utf8(set.title),
                classLabel(calc::ClassifyQtc(set, selected->valueMs, m_data.sex), set));
    }
    // The count may differ from the last refresh, so it is set before the cells are written.
    m_statistics->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        m_statistics->setCell(i, 0, rows[size_t(i)].first);
        m_statistics->setCell(i, 1, rows[size_t(i)].second);
    }
}

void TAnalyseForm::copyCharts()
{
    QGuiApplication::clipboard()->setImage(chartsImage(m_charts, contextLine()));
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
    // Where the main window's export dialog opens.
    dialog.setDirectory(ExportCommand::initialFolder());
    dialog.selectFile(QStringLiteral("Analyse QT.png"));
    // saveCharts picks the format from the suffix alone, so the default suffix has to follow the
    // filter: a name typed without one under the PDF filter must end in .pdf.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        // Takes the three letters after the star and dot. In "Dessin SVG (*.svg)" the star is at
        // 12, so mid(14, 3) gives "svg"; a filter with a longer suffix would be cut.
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        dialog.setDefaultSuffix(filter.mid(star + 2, 3));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The context is built after the dialog closes, so the time in the title is that of saving,
    // not of opening the dialog.
    saveCharts(m_charts, contextLine(), dialog.selectedFiles().constFirst());
}

void TAnalyseForm::printSheet()
{
    // Any answer other than Yes ends here, with nothing printed.
    if (CenteredMessageDlg(this, QString::fromUtf8(kPrintAnalyseQuestion), MsgDlgType::Confirmation,
                           MsgDlgButtons::YesNo) != ModalResult::Yes)
        return;
    // The ui:: is required, as a bare printSheet would name this method. The whole sheet is
    // rendered, including what is scrolled out of view.
    ui::printSheet(m_sheet, QStringLiteral(" Analyse de l'intervalle QT"), contextLine());
}

} // namespace tolvenar::ui

// C linkage keeps the name unmangled and the visibility attribute exports it, since it is looked
// up by name: it must stay equal to kCreateAnalyseViewSymbol. The lookup checks no types, so the
// signature must also match CreateAnalyseViewFn.
extern "C" __attribute__((visibility("default"))) tolvenar::ui::AnalyseView *
tolvenar_create_analyse_view(const tolvenar::ui::AnalyseHost *host, QWidget *parent)
{
    // `host` must not be null. A non-null parent owns the new window, as with other Qt widgets;
    // without one, the caller has to delete it.
    return new tolvenar::ui::TAnalyseForm(*host, parent);
}
