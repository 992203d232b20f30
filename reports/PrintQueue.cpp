// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tolvenar::reports {

namespace {

QString failure(const char *printerName, const QString &reason)
{
    return QStringLiteral("Impossible d'imprimer sur l'imprimante %1 : %2")
        .arg(QString::fromUtf8(printerName), reason);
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

using Clock = std::chrono::steady_clock;

// The limit of the job on its way, for its messages too.
std::atomic<long long> g_timeoutMs{kDefaultPrintTimeout.count()};

// How long a request of libcups may wait, checked by it every quarter second.
struct Wait
{
    const std::atomic<bool> *cancelled = nullptr;
    Clock::time_point deadline;
    bool over() const { return (cancelled && *cancelled) || Clock::now() >= deadline; }
};

int keepWaiting(http_t *, void *data)
{
    return static_cast<const Wait *>(data)->over() ? 0 : 1;
}

// What the thread that speaks to the print service and the thread that
// asked share; it lives as long as the longer of the two needs it.
struct Exchange
{
    std::atomic<bool> cancelled{false};
    Wait wait;
    http_t *http = nullptr;
    ~Exchange()
    {
        if (http != nullptr)
            httpClose(http);
    }
};

// Whether the last request failed for want of an answer from the service.
bool serviceLost()
{
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL ||
           status == IPP_STATUS_ERROR_TIMEOUT;
}

// Whether a print service is meant to be there: named by the environment or
// a client configuration, or installed on this machine. Without any, an
// unreachable service is simply no printer.
bool serviceExpected()
{
    if (!qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return true;
    for (const QString &file : {QStringLiteral("/etc/cups/client.conf"),
                                QDir::home().filePath(QStringLiteral(".cups/client.conf")),
                                QStringLiteral("/usr/sbin/cupsd")}) {
        if (QFileInfo::exists(file))
            return true;
    }
    return false;
}

QString seconds()
{
    return QString::number((g_timeoutMs.load() + 999) / 1000);
}

QString unreachable()
{
    return QStringLiteral("Impossible d'imprimer : le service d'impression ne peut pas être "
                          "joint (%1)")
        .arg(QString::fromUtf8(cupsServer()));
}

QString tooLate(const char *printerName)
{
    const QString what = QStringLiteral("le service d'impression n'a pas pris le travail en %1 s ; "
                                        "voyez la file d'attente avant d'imprimer à nouveau")
                             .arg(seconds());
    if (printerName == nullptr || *printerName == '\0')
        return QStringLiteral("Impossible d'imprimer : ") + what;
    return QStringLiteral("Impossible d'imprimer sur l'imprimante %1 : %2")
        .arg(QString::fromUtf8(printerName), what);
}

enum class Lookup
{
    Ready,
    NoPrinter,
    Failed, // `error` says why
    Cancelled,
};

// On the service's thread: the default queue, ready to take a job.
Lookup findQueue(Exchange &x, std::string &printer, QString &error)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(x.wait.deadline - Clock::now());
    x.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          int(std::max<long long>(left.count(), 1)), nullptr);
    if (x.http == nullptr) {
        if (x.cancelled)
            return Lookup::Cancelled;
        if (!serviceExpected())
            return Lookup::NoPrinter; // no printer at all: nothing to do, nothing to say
        error = x.wait.over() ? tooLate(nullptr) : unreachable();
        return Lookup::Failed;
    }
    httpSetTimeout(x.http, 0.25, keepWaiting, &x.wait);
    const auto lost = [&x, &error] {
        if (x.cancelled)
            return Lookup::Cancelled;
        error = x.wait.over() ? tooLate(nullptr) : unreachable();
        return Lookup::Failed;
    };
    Destination queue;
    queue.dest = cupsGetNamedDest(x.http, nullptr, nullptr);
    if (queue.dest == nullptr) {
        if (x.wait.over() || serviceLost())
            return lost();
        Destinations all;
        all.count = cupsGetDests2(x.http, &all.list);
        if (x.wait.over() || (all.count == 0 && serviceLost()))
            return lost();
        if (all.count == 0)
            return Lookup::NoPrinter;
        error = QStringLiteral("Aucune imprimante par d\u00e9faut n'est d\u00e9finie : "
                               "choisissez-en une dans les r\u00e9glages d'impression du "
                               "syst\u00e8me");
        return Lookup::Failed;
    }
    printer = queue.dest->name;
    // A queue that refuses jobs would drop this one without a word; a stopped
    // queue keeps it until it is started again, which is fine.
    const char *accepting =
        cupsGetOption("printer-is-accepting-jobs", queue.dest->num_options, queue.dest->options);
    if (accepting != nullptr && QByteArray(accepting) == "false") {
        error = failure(printer.c_str(), QStringLiteral("elle n'accepte pas de travaux"));
        return Lookup::Failed;
    }
    return Lookup::Ready;
}

// On the service's thread: the job itself. Returns why it failed, or nothing.
QString sendJob(Exchange &x, const std::string &printer, const QByteArray &title,
                const QByteArray &pdf)
{
    const char *name = printer.c_str();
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
    const int job = cupsCreateJob(x.http, name, title.constData(), count, options);
    const auto reason = [&x, name] {
        if (x.cancelled)
            return QString();
        return x.wait.over() ? tooLate(name) : failure(name, refusal());
    };
    if (job == 0)
        return reason();
    if (cupsStartDocument(x.http, name, job, title.constData(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(x.http, pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE ||
        !succeeded(cupsFinishDocument(x.http, name))) {
        const QString why = reason();
        // Withdrawn if the service still answers, within a short wait of its own.
        Wait withdraw{nullptr, Clock::now() + std::chrono::seconds(2)};
        httpSetTimeout(x.http, 0.25, keepWaiting, &withdraw);
        cupsCancelJob2(x.http, name, job, 0);
        httpSetTimeout(x.http, 0.25, keepWaiting, &x.wait);
        return why;
    }
    return {};
}

// Runs `work` on a thread of its own while this thread handles its events:
// all of them once `progress` shows the job, none from the user before (the
// window must not start a second print meanwhile). Returns false when the
// work had to be left running, past its deadline.
bool runAside(const std::shared_ptr<Exchange> &x, std::function<void()> work,
              PrintProgress *progress, bool &shown)
{
    if (QCoreApplication::instance() == nullptr) {
        work();
        return true;
    }
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    QThread *thread = QThread::create([work = std::move(work), finished] {
        work();
        *finished = true;
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject waker; // its queued slot wakes the loop below when the thread ends
    QObject::connect(thread, &QThread::finished, &waker, [] {});

    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &waker, [&] {
        if (progress != nullptr && !shown && !*finished) {
            shown = true;
            progress->showSending([x] { x->cancelled = true; });
        }
    });
    show.start(std::chrono::milliseconds(300));
    // The service's requests give up at the deadline; this is for a call
    // that would not.
    bool gaveUp = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &waker, [&gaveUp] { gaveUp = true; });
    guard.start(
        std::chrono::duration_cast<std::chrono::milliseconds>(x->wait.deadline - Clock::now()) +
        std::chrono::seconds(3));

    thread->start();
    while (!*finished && !gaveUp) {
        QCoreApplication::processEvents(
            (shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
            QEventLoop::WaitForMoreEvents);
    }
    return *finished;
}

// Sends the PDF document `makePdf` returns to the default queue as one job
// named `jobName`: A4 portrait, one copy. The document is made only once a
// queue that accepts jobs is there, on this thread; nothing is done without
// any printer.
void sendToDefaultPrinter(const QString &jobName, const std::function<QByteArray()> &makePdf,
                          PrintProgress *progress, std::chrono::milliseconds timeout)
{
    g_timeoutMs = timeout.count();
    const auto x = std::make_shared<Exchange>();
    x->wait = {&x->cancelled, Clock::now() + std::chrono::milliseconds(g_timeoutMs.load())};
    bool shown = false;

    // Both results are read only once the thread that wrote them has ended.
    const auto printer = std::make_shared<std::string>();
    const auto error = std::make_shared<QString>();
    const auto found = std::make_shared<Lookup>(Lookup::Failed);
    if (!runAside(
            x, [x, printer, error, found] { *found = findQueue(*x, *printer, *error); }, progress,
            shown))
        throw std::runtime_error(tooLate(nullptr).toStdString());
    if (*found == Lookup::NoPrinter || *found == Lookup::Cancelled)
        return;
    if (*found == Lookup::Failed)
        throw std::runtime_error(error->toStdString());

    const QByteArray pdf = makePdf();
    const QByteArray title = jobName.toUtf8();
    if (!runAside(
            x, [x, printer, error, title, pdf] { *error = sendJob(*x, *printer, title, pdf); },
            progress, shown))
        throw std::runtime_error(tooLate(printer->c_str()).toStdString());
    if (!error->isEmpty())
        throw std::runtime_error(error->toStdString());
}

} // namespace

} // namespace tolvenar::reports

// Looked up when the first job is sent.
extern "C" __attribute__((visibility("default"))) void
tolvenar_send_to_default_printer(const QString &jobName, const std::function<QByteArray()> &makePdf,
                                 tolvenar::reports::PrintProgress *progress,
                                 std::chrono::milliseconds timeout)
{
    tolvenar::reports::sendToDefaultPrinter(jobName, makePdf, progress, timeout);
}
static_assert(std::is_same_v<decltype(&tolvenar_send_to_default_printer),
                             tolvenar::reports::SendToDefaultPrinterFn>);
