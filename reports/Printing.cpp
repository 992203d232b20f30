// SPDX-License-Identifier: GPL-3.0-or-later
#include "Printing.h"

#include "ExportFilters.h"
#include "PrintQueue.h"
#include "QuickRep.h"
#include "resources/PrivateLibrary.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <atomic>
#include <stdexcept>

namespace tolvenar::reports {

namespace {

// Turns a report or a single drawn page into a PDF and hands it to the default printer. Both entry
// points give one shared helper a callback that makes the PDF; the helper passes it on, with the
// progress object and the chosen time limit, to a function found in a separate library. The
// callback runs before the send returns, so it may capture the caller's arguments by reference.
std::atomic<long long> g_chosenTimeoutMs{kDefaultPrintTimeout.count()};

void sendToDefaultPrinter(const QString &jobName, const std::function<QByteArray()> &makePdf,
                          PrintProgress *progress)
{
    // Looked up once and kept; if the lookup throws, the static stays unset and the next job tries
    // again.
    static const auto send =
        reinterpret_cast<SendToDefaultPrinterFn>(resources::privateLibraryEntry(
            QStringLiteral("libtolvenar-printing.so"), kSendToDefaultPrinterSymbol,
            QStringLiteral("Impossible d'imprimer")));
    send(jobName, makePdf, progress, std::chrono::milliseconds(g_chosenTimeoutMs.load()));
}

} // namespace

void SetPrintTimeout(std::chrono::milliseconds timeout)
{
    // Read when a job is sent, so a change applies from the next job on.
    g_chosenTimeoutMs = timeout.count();
}

void Print(QuickRep &report, PrintProgress *progress)
{
    sendToDefaultPrinter(
        report.ReportTitle(),
        [&report] {
            const ReportDocument document = report.generate();
            return TQRPDFDocumentFilter(QString()).render(document);
        },
        progress);
}

void PrintPage(const QString &jobName,
               const std::function<void(QPainter &painter, const QRectF &sheet)> &paint,
               PrintProgress *progress)
{
    // Made like the reports: a one-page A4 portrait PDF handed to the queue.
    sendToDefaultPrinter(
        jobName,
        [&] {
            QByteArray pdf;
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setCreator(QStringLiteral("Tolvenar"));
            writer.setTitle(jobName);
            writer.setResolution(600);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(), QPageLayout::Millimeter));
            QPainter painter;
            if (!painter.begin(&writer))
                throw std::runtime_error("Impossible de pr\u00e9parer la page \u00e0 imprimer");
            // The 600 must match the writer's resolution above, or the rectangle would not cover
            // the sheet in the painter's units.
            paint(painter, QRectF(QPointF(), writer.pageLayout().fullRectPixels(600).size()));
            // Ending the painter completes the PDF in the buffer, so it has to come before the
            // bytes are returned.
            painter.end();
            return pdf;
        },
        progress);
}

} // namespace tolvenar::reports
