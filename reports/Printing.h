// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace tolvenar::reports {

class QuickRep;

// Generates the report and hands its page to the system's default printer as
// one job named after the report title: A4 portrait, one copy, no dialog, no
// preview. With no printer installed it does nothing and reports nothing.
// Throws std::runtime_error (French) when printers exist but none is the
// default, when the default queue does not accept jobs, or when the print
// service refuses the job. A stopped queue that holds the job is no failure.
void Print(QuickRep &report);

// The same for one page drawn by `paint` on the whole A4 sheet (`sheet` in
// device units, the painter untransformed), in a job named `jobName`.
void PrintPage(const QString &jobName,
               const std::function<void(QPainter &painter, const QRectF &sheet)> &paint);

} // namespace tolvenar::reports
