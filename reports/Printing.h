// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>

class QPainter;

namespace tolvenar::reports {

class QuickRep;

// The window's side of a job on its way to the print service.
class PrintProgress
{
public:
    virtual ~PrintProgress() = default;
    // The job has been on its way for a moment: show it until the object is
    // destroyed, keeping the window from starting another. `cancel` stops
    // the wait (the job, if the service took it, is withdrawn).
    virtual void showSending(const std::function<void()> &cancel) = 0;
};

// How long the print service may take to take a job before it is given up.
inline constexpr std::chrono::milliseconds kDefaultPrintTimeout{20000};
void SetPrintTimeout(std::chrono::milliseconds timeout);

// Generates the report and hands its page to the system's default printer as
// one job named after the report title: A4 portrait, one copy, no dialog, no
// preview. With no printer installed it does nothing and reports nothing.
// The service is spoken to on a thread of its own, so that the calling
// thread keeps handling its events (its user input once `progress` shows);
// it returns once the job is taken, refused or given up. Throws
// std::runtime_error (French) when the print service cannot be reached or
// does not take the job in time, when printers exist but none is the
// default, when the default queue does not accept jobs, or when the service
// refuses the job. A stopped queue that holds the job is no failure.
void Print(QuickRep &report, PrintProgress *progress = nullptr);

// The same for one page drawn by `paint` on the whole A4 sheet (`sheet` in
// device units, the painter untransformed), in a job named `jobName`.
void PrintPage(const QString &jobName,
               const std::function<void(QPainter &painter, const QRectF &sheet)> &paint,
               PrintProgress *progress = nullptr);

} // namespace tolvenar::reports
