#include "printing/programprinter.h"

#include <QPageLayout>
#include <QPrinter>
#include <algorithm>

QPrinter& ProgramPrinter()
{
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

void FitMarginsToPrinter(QPrinter& printer)
{
    constexpr double kMarginPoints = 10;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QMarginsF border = PrinterBorderPoints(printer);
    const QMarginsF margins(std::max(kMarginPoints, border.left()), std::max(kMarginPoints, border.top()),
                            std::max(kMarginPoints, border.right()), std::max(kMarginPoints, border.bottom()));
    if (toFile) {
        // A file keeps the border of the queue chosen before it otherwise.
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(margins);
        printer.setPageLayout(layout);
    } else {
        printer.setPageMargins(margins, QPageLayout::Point);
    }
}
