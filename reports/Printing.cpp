// SPDX-License-Identifier: GPL-3.0-or-later
#include "Printing.h"

#include "ExportFilters.h"
#include "QuickRep.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cups/cups.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tolvenar::reports {

namespace {

[[noreturn]] void fail(const char *printerName, const QString &reason)
{
    throw std::runtime_error(QStringLiteral("Impossible d'imprimer sur l'imprimante %1 : %2")
                                 .arg(QString::fromUtf8(printerName), reason)
                                 .toStdString());
}

// The scheduler's refusal of a request, in French.
QString refusal()
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("elle n'accepte pas de travaux");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("elle n'existe plus");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("accès refusé");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("le service d'impression ne répond pas");
    default:
        return QStringLiteral("le travail a été refusé (%1)")
            .arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

bool succeeded(ipp_status_t status)
{
    // "ok", "ok but some attributes ignored or substituted" and the like.
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

struct Destinations
{
    int count = 0;
    cups_dest_t *list = nullptr;
    ~Destinations() { cupsFreeDests(count, list); }
};

struct Destination
{
    cups_dest_t *dest = nullptr;
    ~Destination() { cupsFreeDests(dest ? 1 : 0, dest); }
};

// Sends the PDF document `makePdf` returns to the default queue as one job
// named `jobName`: A4 portrait, one copy. The document is made only once a
// queue that accepts jobs is there; nothing is done without any printer.
void sendToDefaultPrinter(const QString &jobName, const std::function<QByteArray()> &makePdf)
{
    Destination queue;
    queue.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (queue.dest == nullptr) {
        Destinations all;
        all.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &all.list);
        if (all.count == 0)
            return; // no printer at all: nothing to do, nothing to say
        throw std::runtime_error(
            "Aucune imprimante par d\u00e9faut n'est d\u00e9finie : choisissez-en une dans les "
            "r\u00e9glages d'impression du syst\u00e8me");
    }
    const char *name = queue.dest->name;
    // A queue that refuses jobs would drop this one without a word; a stopped
    // queue keeps it until it is started again, which is fine.
    const char *accepting =
        cupsGetOption("printer-is-accepting-jobs", queue.dest->num_options, queue.dest->options);
    if (accepting != nullptr && QByteArray(accepting) == "false")
        fail(name, QStringLiteral("elle n'accepte pas de travaux"));

    const QByteArray pdf = makePdf();

    // A4 portrait, one copy, not collated, one-sided, automatic paper source.
    cups_option_t *options = nullptr;
    int count = 0;
    count = cupsAddOption("copies", "1", count, &options);
    count = cupsAddOption("collate", "false", count, &options);
    count = cupsAddOption("media", "iso_a4_210x297mm", count, &options);
    count = cupsAddOption("orientation-requested", "3", count, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    count = cupsAddOption("media-source", "auto", count, &options);
    const std::unique_ptr<cups_option_t, void (*)(cups_option_t *)> freeOptions(
        options, [](cups_option_t *o) { cupsFreeOptions(1, o); });
    const QByteArray title = jobName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name, title.constData(), count, options);
    if (job == 0)
        fail(name, refusal());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name, job, title.constData(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE ||
        !succeeded(cupsFinishDocument(CUPS_HTTP_DEFAULT, name))) {
        const QString reason = refusal();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name, job, 0);
        fail(name, reason);
    }
}

} // namespace

void Print(QuickRep &report)
{
    sendToDefaultPrinter(report.ReportTitle(), [&report] {
        const ReportDocument document = report.generate();
        return TQRPDFDocumentFilter(QString()).render(document);
    });
}

void PrintPage(const QString &jobName,
               const std::function<void(QPainter &painter, const QRectF &sheet)> &paint)
{
    // Made like the reports: a one-page A4 portrait PDF handed to the queue.
    sendToDefaultPrinter(jobName, [&] {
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
        paint(painter, QRectF(QPointF(), writer.pageLayout().fullRectPixels(600).size()));
        painter.end();
        return pdf;
    });
}

} // namespace tolvenar::reports
