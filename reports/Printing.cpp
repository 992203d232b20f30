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

} // namespace

void Print(QuickRep &report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(report.ReportTitle());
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

} // namespace tolvenar::reports
