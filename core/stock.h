// Booking a result into the sheet table: usable offcuts in, used sheets out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/job.h"

struct StockResult {
    std::string sheetTableCaption;  // the sheet table's new caption, with its total
    int message = 0;                // 0, or the language-text index of a notice to show
    int rowsChanged = 0;            // rows appended, or rows removed
};

// Usable size of an offcut: the kerf of the cut comes off every side but
// the sheet's own far edges.
int64_t UsableOffcutLength(const OffcutRect& o, LengthTenths sheetLength, int kerf);
int64_t UsableOffcutWidth(const OffcutRect& o, LengthTenths sheetWidth, int kerf);
// False for a free strip no wider than the kerf: the optimiser keeps such
// strips, but nothing can be cut from them, so no drawing or label shows one.
bool OffcutHasUsableSize(const OffcutRect& o, const SheetInstance& sheet, int kerf);

// The offcuts of the result at least Visak long and Visak2 wide, in result
// order, with their usable sizes (offcuts of unknown sheets are passed over).
struct UsableOffcut {
    int64_t length = 0;
    int64_t width = 0;
};
std::vector<UsableOffcut> UsableOffcuts(const Job& job);

// Language text shown when the sheet table had no room for every usable offcut.
constexpr int kTextSheetTableFull = 390;

// Appends every usable offcut of the result to the sheet table as a row of
// quantity 1 (BitBtn15Click). Rows beyond the table's capacity are not
// written; the result then carries kTextSheetTableFull.
StockResult AddUsableOffcutsToStock(Job& job);

// Takes one unit from the first matching sheet row for every used sheet and
// removes the rows that reach 0 (TableMinusClick). A quantity that is not a
// whole number throws ConversionError; the subtractions made so far stay.
StockResult SubtractUsedSheets(Job& job);
