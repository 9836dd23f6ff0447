// The .xlsx reader on any bytes: it must refuse or read, never crash or stall.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/workbook/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    workbook::Limits limits;
    limits.maxPartBytes = 4 << 20;
    limits.maxTotalBytes = 16 << 20;
    limits.maxCells = 200000;
    try {
        auto book = workbook::Workbook::FromXlsx(std::string_view(reinterpret_cast<const char*>(data), size), limits);
        for (size_t i = 0; i < book->SheetCount(); ++i) {
            const workbook::Worksheet& s = book->SheetAt(i);
            workbook::Range(s, workbook::CellRange{1, 1, 5, 4}).Text(5, 4);
        }
    } catch (const workbook::Error&) {
    }
    return 0;
}
