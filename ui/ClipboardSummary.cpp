// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardSummary.h"

#include "calc/FormulaCatalogue.h"

#include <QStringList>

#include <span>

namespace tolvenar::ui {

namespace {

// Builds the plain text of the inputs and results from the texts the fields hold, without
// computing a value itself. A page index picks the kind; clipboardSummary then writes the fixed
// input table, a heading between two blank lines, and a line for each listed formula of that kind.
// Field texts come through the caller's lookup, by component name.
struct SummaryLine
{
    const char *label; // UTF-8
    const char *field;
    const char *unit;
};

constexpr SummaryLine kInputLines[] = {
    {"Sexe : ", "COMBOSEX", ""},
    {"Fréquence cardiaque : ", "EDITFREQUENCE", " bats/min"},
    {"Intervalle RR : ", "EDITINTERVALLE", " ms"},
    {"Intervalle QT maximal mesuré : ", "EDITMAXIMAL", " ms"},
    {"Intervalle QT minimal mesuré : ", "EditMINIMAL", " ms"},
    {"Dispersion de l' intervalle QT : ", "EditDISPERSION", " ms"},
};

void appendLines(QStringList &lines, std::span<const SummaryLine> table,
                 const FieldLookup &fieldText)
{
    // A field whose text is empty still gives its line, with label and unit.
    for (const SummaryLine &line : table)
        lines << QString::fromUtf8(line.label) + fieldText(QString::fromLatin1(line.field)) +
                     QString::fromUtf8(line.unit);
}

QString utf8(std::string_view text)
{
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One line per formula, in the summary's order: "Formule de BAZETT : 469 ms".
template <std::size_t N>
void appendFormulaLines(QStringList &lines,
                        const std::array<const calc::CatalogueEntry *, N> &listed,
                        const FieldLookup &fieldText)
{
    for (const calc::CatalogueEntry *entry : listed)
        lines << utf8(entry->caption) + utf8(entry->summaryColon) +
                     fieldText(utf8(entry->component)) + QLatin1Char(' ') +
                     utf8(calc::UnitText(entry->unit));
}

} // namespace

SummaryKind summaryKindOfPage(int pageIndex)
{
    // Any index but 2, even -1, gives the corrected kind.
    return pageIndex == 2 ? SummaryKind::Predicted : SummaryKind::Corrected;
}

QString clipboardSummary(SummaryKind kind, const FieldLookup &fieldText)
{
    // Six input lines, two blanks, the heading and nine predicted formulas make the 18 lines of
    // that kind.
    QStringList lines;
    appendLines(lines, kInputLines, fieldText);
    lines << QString();
    lines << (kind == SummaryKind::Corrected
                  ? QStringLiteral("Calcul de l' intervalle QT corrigé")
                  : QStringLiteral("Calcul de l' intervalle QT théorique"));
    lines << QString();
    if (kind == SummaryKind::Corrected)
        appendFormulaLines(lines, calc::ListedEntries<calc::FieldKind::Corrected>(), fieldText);
    else
        appendFormulaLines(lines, calc::ListedEntries<calc::FieldKind::Predicted>(), fieldText);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace tolvenar::ui
