// The delimited-text reader on any bytes, and the strict range parser on
// its first line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/workbook/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    workbook::CellRange range;
    if (workbook::ParseRange(bytes.substr(0, bytes.find('\n')), range) &&
        (range.firstRow > range.lastRow || range.firstCol > range.lastCol || range.lastRow > workbook::kMaxRows))
        __builtin_trap();
    workbook::Limits limits;
    limits.maxCells = 200000;
    try {
        auto book = workbook::Workbook::FromCsv(bytes, "fuzz.csv", limits);
        book->Sheet("fuzz").CellText(1, 1);
    } catch (const workbook::Error&) {
    }
    return 0;
}
