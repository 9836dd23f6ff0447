/*
 * Holds the shared printer, fits its margins to the chosen output and gives it a fresh engine
 * after a failed print. RenewEngineOnItsQueue reaches the printer through QueueSwitch alone, and
 * PrinterQueueSwitch carries the steps out on a QPrinter. NewEngine must come before Choose,
 * because it saves the output file name that Choose puts back.
 */
#include "printing/programprinter.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

QPrinter& ProgramPrinter()
{
    // Built at the first call and kept until the program ends; all callers change the same object.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

std::function<QMarginsF(const QPrinter&)>& PrinterBorderSeam()
{
    static std::function<QMarginsF(const QPrinter&)> seam;
    return seam;
}

QMarginsF PrinterBorderPoints(const QPrinter& printer)
{
    if (PrinterBorderSeam())
        return PrinterBorderSeam()(printer);
    // A file has no border, whatever the queue chosen before it left in the layout.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QMarginsF();
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    return layout.minimumMargins();
}

std::optional<QString> RenewEngineOnItsQueue(QueueSwitch& printer)
{
    const QString queue = printer.Queue();
    // A printer set to a PDF file returns an empty queue name here, which is never known, so it is
    // left alone.
    if (!printer.Known(queue))
        return std::nullopt;
    printer.NewEngine();
    printer.Choose(queue);
    // Choosing reports no failure, so the queue is read back to see whether it was taken.
    if (printer.ToQueue() && printer.Queue() == queue)
        return std::nullopt;
    // The queue went in the meantime: the user learns where prints go now.
    return printer.ToQueue() ? printer.Queue() : QString();
}

bool PrinterQueueSwitch::ToQueue() const { return printer_.outputFormat() == QPrinter::NativeFormat; }

QString PrinterQueueSwitch::Queue() const { return ToQueue() ? printer_.printerName() : QString(); }

bool PrinterQueueSwitch::Known(const QString& queue) const
{
    return !queue.isEmpty() && !QPrinterInfo::printerInfo(queue).isNull();
}

void PrinterQueueSwitch::NewEngine()
{
    // Native printing is renewed through PDF.
    file_ = printer_.outputFileName();
    // Qt ignores a format that is already set, so the change to PDF is what makes the second call
    // build a new native engine.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFormat(QPrinter::NativeFormat);
}

void PrinterQueueSwitch::Choose(const QString& queue)
{
    printer_.setPrinterName(queue);
    if (!file_.isEmpty())
        printer_.setOutputFileName(file_);
}

void FitMarginsToPrinter(QPrinter& printer)
{
    constexpr double kMarginPoints = 10;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QMarginsF border = PrinterBorderPoints(printer);
    // Each side is decided on its own: with a border of 14 points on the left and 5 elsewhere, the
    // margins are 14 and 10.
    const QMarginsF margins(std::max(kMarginPoints, border.left()), std::max(kMarginPoints, border.top()),
                            std::max(kMarginPoints, border.right()), std::max(kMarginPoints, border.bottom()));
    if (toFile) {
        // A file keeps the border of the queue chosen before it otherwise.
        layout.setMinimumMargins(QMarginsF());
        // Must follow the lowered minimum: the layout refuses margins below its minimum, so an old
        // border of 14 points would turn down the 10 set here.
        layout.setMargins(margins);
        printer.setPageLayout(layout);
    } else {
        printer.setPageMargins(margins, QPageLayout::Point);
    }
}
