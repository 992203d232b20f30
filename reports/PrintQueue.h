// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The print service's side of printing: a PDF handed to the default queue
// through libcups. It lives in a library of its own (libtolvenar-printing.so)
// that Printing.cpp opens with the first job, so that libcups and what it
// needs (GnuTLS, Kerberos, Avahi) cost nothing at start-up.

#include "Printing.h"

#include <QByteArray>

#include <chrono>
#include <functional>

namespace tolvenar::reports {

// Sends the PDF document `makePdf` returns to the default queue as one job
// named `jobName`: A4 portrait, one copy, given up after `timeout`. The
// document is made only once a queue that accepts jobs is there, on this
// thread; nothing is done without any printer. Throws as Print does.
using SendToDefaultPrinterFn = void (*)(const QString &jobName,
                                        const std::function<QByteArray()> &makePdf,
                                        PrintProgress *progress, std::chrono::milliseconds timeout);
inline constexpr char kSendToDefaultPrinterSymbol[] = "tolvenar_send_to_default_printer";

} // namespace tolvenar::reports
