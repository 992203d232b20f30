#include "Printing.h"

#include "PagePainter.h"
#include "QuickRep.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

namespace tolvenar::reports {

namespace {

[[noreturn]] void fail(const QString &printerName)
{
    throw std::runtime_error(
        QStringLiteral("Impossible d'imprimer sur l'imprimante %1").arg(printerName).toStdString());
}

// One A4 portrait copy, on the whole sheet, in a job named `jobName`.
void setUp(QPrinter &printer, const QPrinterInfo &info, const QString &jobName)
{
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Tolvenar"));
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPaperSource(QPrinter::Auto);
    printer.setPrintRange(QPrinter::AllPages);
    // Drivers may insist on wider margins than ours and would silently keep
    // theirs: draw on the whole sheet and place everything ourselves.
    printer.setFullPage(true);
    if (!printer.setPageSize(QPageSize(QPageSize::A4)) ||
        !printer.setPageOrientation(QPageLayout::Portrait))
        fail(info.printerName());
}

} // namespace

void Print(QuickRep &report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    setUp(printer, info, report.ReportTitle());

    const ReportDocument document = report.generate();
    QPainter painter;
    if (!painter.begin(&printer))
        fail(info.printerName());
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !printer.newPage())
            fail(info.printerName());
        paintPage(painter, document, document.pages[i]);
    }
    if (!painter.end())
        fail(info.printerName());
}

void PrintPage(const QString &jobName,
               const std::function<void(QPainter &painter, const QRectF &sheet)> &paint)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    setUp(printer, info, jobName);
    QPainter painter;
    if (!painter.begin(&printer))
        fail(info.printerName());
    paint(painter, printer.pageRect(QPrinter::DevicePixel));
    if (!painter.end())
        fail(info.printerName());
}

} // namespace tolvenar::reports
