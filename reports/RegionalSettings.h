// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace tolvenar::reports {

// The process-wide date separator. Until something sets it, dates use the
// separator of the regional short date format; the first export sets a blank
// and it stays for the rest of the run.
void SetDateSeparator(QChar separator);
// The separator in force: the one set, else the regional format's own.
QChar DateSeparator(const QLocale &locale = QLocale());

// `date` in the regional short date format, every date separator replaced by
// DateSeparator() ("dd/MM/yyyy" and a blank: "05 03 2013").
QString FormatShortDate(const QDate &date, const QLocale &locale = QLocale());

// For tests: forget the separator set, back to the regional one.
void ResetDateSeparatorForTest();

} // namespace tolvenar::reports
