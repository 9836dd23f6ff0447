// Booking a result into the sheet table: usable offcuts in, used sheets out.
#pragma once

#include <string>

#include "core/job.h"

struct StockResult {
    std::string label15;  // new caption of the sheet table (Label15)
    int message = 0;      // 0, or the language-text index of a notice to show
    int rowsChanged = 0;  // rows appended, or rows removed
};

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

// Label15: language text 130 + " (" + SheetQtyTotal + ")".
std::string SheetTableCaption(const Job& job);
