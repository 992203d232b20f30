// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeasuresPanel.h"

#include "resources/Fonts.h"
#include "ui/CommandBoundary.h"
#include "ui/WindowLook.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvenar::ui::tracing {

using resources::arial;

namespace {

// Shows the measures of a TracingSource and hands them, rounded, to the calculator. refresh() is
// the centre: it reads the source again, refills the table and the labels, then asks plan()
// whether a report is possible and sets the button and the report line to match. Ticking a box
// goes to the source first and comes back through refresh(), so the panel keeps no copy of the
// measures. What it does remember is the last report, m_reported, and whether the line holds a
// refusal, m_refused; both are set through showReportLine().
constexpr QColor kRefusalColour(170, 0, 0);

// A lead that is kept has no reason to show, so the remark stays empty and fillTable() can put its
// own note there.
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

// Plain text, because some labels show words that come from the source, which must not be read as
// markup. Wrapping is needed as the panel's width is fixed.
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

// Compares the values sent, not the exact measures, so a mark moved too little to change them
// leaves the report line standing.
bool sameTransfer(const Transfer &a, const Transfer &b)
{
    return a.sex == b.sex && a.rate == b.rate && a.qtMax == b.qtMax && a.qtMin == b.qtMin;
}

void setTextColour(QLabel *label, QColor colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

MeasuresPanel::MeasuresPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanneauMesures"));
    setFixedWidth(kWidth);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(10, 8, 10, 8);
    auto *heading = new QLabel(QStringLiteral("QT par dérivation"), this);
    heading->setFont(arial(13, true));
    col->addWidget(heading);
    m_table = new QTableWidget(0, 4, this);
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
    heading->setBuddy(m_table);
    col->addWidget(m_table, 1);
    // itemChanged also fires when fillTable() writes a cell, hence the m_filling test; without it
    // each fill would call the source and refresh() again. The row number is passed on as the
    // lead's index, so the table must keep the order of leadRows().
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() != 2 || m_source == nullptr)
            return;
        m_source->setLeadExcluded(item->row(), item->checkState() != Qt::Checked);
        // The panel is brought up to date before the signal, so a slot that asks for plan() or
        // looks at the panel finds the new state.
        refresh();
        emit leadsChanged();
    });

    const QFont font = arial(12);
    m_rate = panelLabel(this, "LabelFrequence", font);
    m_qtMax = panelLabel(this, "LabelQtMax", font);
    m_qtMin = panelLabel(this, "LabelQtMin", font);
    m_qtGlobal = panelLabel(this, "LabelQtGlobal", font);
    m_sex = panelLabel(this, "LabelSexe", font);
    m_machine = panelLabel(this, "LabelAppareil", arial(12, true));
    setTextColour(m_machine, kMaroon);
    m_caliper = panelLabel(this, "LabelEtrier", font);
    m_mark = panelLabel(this, "LabelMarque", font);
    for (QLabel *l : {m_rate, m_qtMax, m_qtMin, m_qtGlobal, m_sex, m_machine, m_caliper, m_mark})
        col->addWidget(l);
    m_report = new QPushButton(QStringLiteral("Reporter dans le calculateur"), this);
    m_report->setObjectName(QStringLiteral("BoutonReporter"));
    m_report->setFont(arial(13, true));
    connect(m_report, &QPushButton::clicked, this,
            commandSlot(this, &MeasuresPanel::reportToCalculator));
    col->addWidget(m_report);
    m_reportLine = panelLabel(this, "LabelReport", font);
    col->addWidget(m_reportLine);
    refresh();
}

void MeasuresPanel::setSource(TracingSource *source)
{
    // Only the pointer is kept, so the source must stay alive until another one, or null, is set
    // here.
    m_source = source;
    // Drops the report made from the former source before refresh() can compare it with the new
    // one's measures.
    showReportLine(QString(), false);
    refresh();
}

void MeasuresPanel::setCaliperText(const QString &text)
{
    m_caliper->setText(text);
}

void MeasuresPanel::setMarkText(const QString &text)
{
    m_mark->setText(text);
}

// Both the button's state and the report itself come from here, so they follow the same rules.
TransferPlan MeasuresPanel::plan() const
{
    if (m_source == nullptr) {
        TransferPlan none;
        none.refusal = QStringLiteral("Aucun tracé n'est ouvert.");
        return none;
    }
    return planTransfer(m_source->sex(), m_source->summary());
}

void MeasuresPanel::fillTable()
{
    m_filling = true;
    const std::vector<LeadRow> rows =
        m_source != nullptr ? m_source->leadRows() : std::vector<LeadRow>();
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const LeadRow &r = rows[static_cast<std::size_t>(i)];
        auto cell = [&](int column, const QString &text) {
            // Items are reused, not replaced: the user's tick leads here from within the item's
            // own change signal, and setItem() would delete the item still being handled.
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
        // A kept lead can always be set aside, but one set aside gets a working box only if the
        // source says it can be included; otherwise the box shows empty and cannot be ticked.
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

void MeasuresPanel::refresh()
{
    fillTable();
    const ecg::QtSummary s = m_source != nullptr ? m_source->summary() : ecg::QtSummary{};
    const QString dash = QStringLiteral("—");
    // The mean RR is worked back from the rate: 75 beats/min shows 60000 / 75 = 800 ms. The number
    // after the arrow is the rounded one.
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
        // One arg() call fills all three places in a single pass, so a percent sign in a lead's
        // name is not taken for a place marker.
        return caption +
               QStringLiteral("%1 (%2) → %3 ms")
                   .arg(ms(*v), QString::fromStdString(lead), QString::number(roundedQt(*v)));
    };
    m_qtMax->setText(qtLine(QStringLiteral("QT maximal : "), s.qtMaxMs, s.qtMaxLead));
    m_qtMin->setText(qtLine(QStringLiteral("QT minimal : "), s.qtMinMs, s.qtMinLead));
    m_qtGlobal->setText(QStringLiteral("QT global (premier début de QRS à dernière fin de T) : ") +
                        (s.globalQtMs ? ms(*s.globalQtMs) : dash));
    const ecg::Sex sex = m_source != nullptr ? m_source->sex() : ecg::Sex::Unknown;
    // Tells apart no source, which shows a dash, and a file that does not give the sex, where the
    // calculator's own stands.
    m_sex->setText(m_source == nullptr ? QStringLiteral("Sexe : ") + dash
                   : sex == ecg::Sex::Male
                       ? QStringLiteral("Sexe : Masculin (donné par le fichier)")
                   : sex == ecg::Sex::Female
                       ? QStringLiteral("Sexe : Féminin (donné par le fichier)")
                       : QStringLiteral("Sexe : non donné par le fichier, le calculateur garde "
                                        "le sien"));
    const QString machine = m_source != nullptr ? m_source->machineMeasures() : QString();
    m_machine->setText(machine);
    m_machine->setVisible(!machine.isEmpty());

    // The refusal follows the measures as they move; the line saying what
    // was reported goes once the measures no longer round to it.
    const TransferPlan p = plan();
    m_report->setEnabled(p.transfer.has_value());
    // Without a source the line stays blank instead of showing a refusal, though the button is
    // disabled all the same. Setting m_refused even then is harmless, as the next valid plan just
    // clears the line.
    if (!p.transfer)
        showReportLine(m_source != nullptr ? p.refusal : QString(), true);
    else if (m_refused || (m_reported && !sameTransfer(*m_reported, *p.transfer)))
        showReportLine(QString(), false);
}

void MeasuresPanel::showReportLine(const QString &text, bool refusal)
{
    m_refused = refusal;
    // Any new text ends the former report, so a caller that reports must set m_reported after this
    // call, not before.
    m_reported.reset();
    setTextColour(m_reportLine, refusal ? kRefusalColour : palette().color(QPalette::WindowText));
    m_reportLine->setText(text);
}

void MeasuresPanel::reportToCalculator()
{
    // Planned afresh, as this is a public slot and can be called without the button, whatever its
    // state.
    const TransferPlan p = plan();
    if (!p.transfer) {
        showReportLine(p.refusal, true);
        return;
    }
    // Slots connected directly run before the line says "Reporté". The plan is a local copy, so a
    // refresh() they cause does not change the values written below.
    emit transferred(*p.transfer);
    const Transfer &t = *p.transfer;
    showReportLine(QStringLiteral("Reporté : %1%2 bats/min, QT maximal %3 ms, QT minimal %4 ms.")
                       .arg(t.sex.isEmpty() ? QString() : t.sex + QStringLiteral(", "))
                       .arg(t.rate)
                       .arg(t.qtMax)
                       .arg(t.qtMin),
                   false);
    // Must follow showReportLine(), which clears it. Left empty, it would give refresh() nothing
    // to compare, and the line would stay after the measures had changed.
    m_reported = t;
}

} // namespace tolvenar::ui::tracing
