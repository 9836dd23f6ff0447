#include "printing/programprinter.h"

#include <QPrinter>

QPrinter& ProgramPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}
