// The one printer every print of the program uses; the printer setup
// command changes it.
#pragma once

#include <QMarginsF>
#include <functional>

class QPrinter;

QPrinter& ProgramPrinter();

// Sets the page margins for the printer now chosen: the program's margins of
// 10 points, or the printer's unprintable border where that is wider. Qt
// keeps the margins of the printer chosen before (a wider border stays after
// a change to a printer without one), so every print calls this once its
// printer is known. A PDF file has no border.
void FitMarginsToPrinter(QPrinter& printer);

// The printer's unprintable border in points: a queue's minimum margins, none
// for a PDF file. Tests stand in a printer of their own through the seam.
QMarginsF PrinterBorderPoints(const QPrinter& printer);
std::function<QMarginsF(const QPrinter&)>& PrinterBorderSeam();
