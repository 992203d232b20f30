// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormulaNames.h"

#include "calc/FormulaCatalogue.h"

#include <string_view>

namespace tolvenar::ui {

using calc::QTField;

QString formulaName(QTField field)
{
    // The catalogue's author reads "de BAZETT" or "d' ADAMS".
    std::string_view author = calc::CatalogueEntryOf(field).author;
    if (const auto blank = author.find(' '); blank != std::string_view::npos)
        author.remove_prefix(blank + 1);
    return QString::fromUtf8(author.data(), qsizetype(author.size()));
}

bool predictedDependsOnSex(QTField field)
{
    // The engine's sex-dependent predicted group (its corrected Adams too).
    return field == QTField::EditADAMS2 || field == QTField::EditASHMAN2 ||
           field == QTField::EditBAZETT2 || field == QTField::EditSHIPLEY2;
}

double predictedValue(const calc::TQTResults &r, QTField field)
{
    return r.*calc::CatalogueEntryOf(field).result;
}

QString componentName(QTField field)
{
    const std::string_view name = calc::ComponentName(field);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace tolvenar::ui
