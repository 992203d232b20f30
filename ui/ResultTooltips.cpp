// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultTooltips.h"

#include "FormulaNames.h"
#include "analyse/AnalyseData.h"
#include "calc/FormulaCatalogue.h"
#include "calc/QtcStatistics.h"

#include <algorithm>
#include <charconv>

namespace tolvenar::ui {

// Composes a result field's tooltip in three steps: the formula's caption, a verdict, then how to
// open the analysis. isCorrectedField() picks the branch in resultTooltip(): a corrected value is
// read back from its displayed text and classified under the criteria set, while any other field
// gets a fixed note. Nothing is kept between calls.
bool isCorrectedField(calc::QTField field)
{
    return std::find(calc::kCorrectedFields.begin(), calc::kCorrectedFields.end(), field) !=
           calc::kCorrectedFields.end();
}

bool isFormulaField(calc::QTField field)
{
    return isCorrectedField(field) || std::find(kPredictedFields.begin(), kPredictedFields.end(),
                                                field) != kPredictedFields.end();
}

QString formulaCaption(calc::QTField field)
{
    const std::string_view caption = calc::CatalogueEntryOf(field).caption;
    return QString::fromUtf8(caption.data(), qsizetype(caption.size()));
}

QString resultTooltip(calc::QTField field, const QString &valueText,
                      const calc::QtcCriteriaSet &set, calc::QtcSex sex)
{
    QString tip = formulaCaption(field);
    if (isCorrectedField(field)) {
        // Held in a variable because `end` and the pointer returned by from_chars() both point
        // into it.
        const QByteArray bytes = valueText.toLatin1();
        int value = 0;
        const char *end = bytes.constData() + bytes.size();
        const auto parsed = std::from_chars(bytes.constData(), end, value);
        // Whether the set was written for this formula, or the value is only
        // a cross-check against rows meant for another one.
        const bool own =
            std::find(set.formulas.begin(), set.formulas.end(), field) != set.formulas.end();
        tip += QStringLiteral(" : QT corrigé\n") +
               QString::fromUtf8(set.title.data(), qsizetype(set.title.size())) +
               (own ? QStringLiteral(" (formule du jeu) : ") : QStringLiteral(" (contrôle) : "));
        // The whole text must be one integer that fits an int: "412" is classified, but "412 ms"
        // stops from_chars() at the space, short of `end`, and counts as no value.
        if (!bytes.isEmpty() && parsed.ec == std::errc() && parsed.ptr == end)
            tip += classLabel(calc::ClassifyQtc(set, value, sex), set);
        else
            tip += QStringLiteral("pas de valeur");
        // Last, where the eye leaves the tip.
        return tip + QStringLiteral("\nDouble-clic : analyse\nOrientation, pas un diagnostic");
    }
    // Any field that is not corrected lands here; the value, set and sex play no part.
    tip += QStringLiteral(" : QT théorique\nnon classé (les seuils portent sur un QT corrigé)");
    return tip + QStringLiteral("\nDouble-clic : analyse");
}

} // namespace tolvenar::ui
