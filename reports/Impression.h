#pragma once

#include "QuickRep.h"

namespace tolvenar::reports {

// The corrected-QT report: the sex, the measures and the 27 corrected values,
// each copied from the main window's field with its unit.
class TQuickReportImage : public QuickRep
{
    Q_OBJECT
public:
    explicit TQuickReportImage(FieldTextSource source, QObject *parent = nullptr);

    // Copies the fields' current texts into the value labels; leaves MoreData alone.
    void QuickRepNeedData(QObject *sender, bool &MoreData);

private:
    FieldTextSource m_source;
};

} // namespace tolvenar::reports
