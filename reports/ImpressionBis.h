#pragma once

#include "QuickRep.h"

namespace tolvenar::reports {

// The predicted-QT report: the sex, the measures and the 9 predicted values.
class TQuickReportImageBis : public QuickRep
{
    Q_OBJECT
public:
    explicit TQuickReportImageBis(FieldTextSource source, QObject *parent = nullptr);

    // Copies the fields' current texts into the value labels; leaves MoreData alone.
    void QuickRepNeedData(QObject *sender, bool &MoreData);

private:
    FieldTextSource m_source;
};

} // namespace tolvenar::reports
