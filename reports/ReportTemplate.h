// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuickRep.h"
#include "calc/FormulaCatalogue.h"

#include <span>

namespace tolvenar::reports {

// A one-page report of the main window's results: the sex, the measures and
// every formula of one kind, each value copied from its field with its unit.
// The formulas, their captions, value labels and order come from the
// catalogue; the two templates differ only in kind, title and heading.
class ReportTemplate : public QuickRep
{
    Q_OBJECT
public:
    // Copies the fields' current texts into the value labels; leaves MoreData alone.
    void QuickRepNeedData(QObject *sender, bool &MoreData);

protected:
    ReportTemplate(calc::FieldKind kind, FieldTextSource source, const QString &title,
                   const QString &heading, QObject *parent);

private:
    std::span<const calc::CatalogueEntry *const> m_formulas;
    FieldTextSource m_source;
};

} // namespace tolvenar::reports
