// The sheet and part tables as data: appending from the entry boxes, the
// cell checks, deleting and clearing rows, the totals and their captions.
// Every operation returns 0 / true on success or the language-text index of
// the message the window shows; a refused operation changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/job.h"
#include "core/limits.h"

// Language texts of the table messages.
constexpr int kMsgEntryRefused = 2;      // length or width missing, quantity not above 0
constexpr int kMsgRowNotUsed = 13;       // a row below the used rows
constexpr int kMsgBandCount = 18;        // band count must be 0, 1 or 2
constexpr int kMsgQuantityNotNumber = 207;
constexpr int kMsgNotInteger = 272;
constexpr int kMsgTableFull = 391;       // the table already holds 499 data rows
constexpr int kMsgUnknownBandCode = 406; // a typed band code the band table lacks
constexpr int kMsgLengthNotPositive = 407;

// The texts of the sheet entry boxes (Edit1 description, Edit2 length,
// Edit3 width, Edit4 quantity).
struct SheetEntry {
    std::string description;
    std::string length;
    std::string width;
    std::string quantity;
    // Exact lengths behind the boxes' texts after a unit change; the new row keeps them.
    ExactLength lengthExact = {};
    ExactLength widthExact = {};
};

// The texts of the part entry boxes (Edit5 initials, Edit6 length, Edit7
// width, Edit8 quantity, Edit16/Edit17 banded edge counts) and the index of
// the band chosen in ComboBox2 (-1 when none is chosen).
struct PartEntry {
    std::string initials;
    std::string length;
    std::string width;
    std::string quantity;
    std::string lengthEdges = "0";
    std::string widthEdges = "0";
    int band = 0;
    ExactLength lengthExact = {};
    ExactLength widthExact = {};
};

// A sheet or part length as the tables take it: CheckLengthText, and above
// zero. Returns 0 or the message index.
int CheckTableLength(std::string_view text, std::string& canonical, int unit);

// The one reading of a quantity cell, shared by the entry checks, the
// totals, the import and the run: the run time's integer conversion (blanks
// around, an optional sign, decimal digits or "$" and hex digits, within 32
// bits). False when the text is no quantity.
bool ReadQuantity(std::string_view text, int32_t& value);
// The same for the run: raises ConversionError for a text that is no quantity.
int32_t QuantityOf(std::string_view text);
// What a quantity cell counts for in the totals and the run: a negative
// quantity gives nothing, an unreadable one too.
int64_t CountedQuantity(std::string_view text);

// Appends one row from the entry boxes. Returns 0, or 2, 207, 391 or the
// message of a length CheckTableLength refuses.
int AppendSheetRow(Job& job, const SheetEntry& entry);
int AppendPartRow(Job& job, const PartEntry& entry);

// Writes band type k (code, thickness, mark) into part row `row` at edge
// column `col` (6..9) and the two cells that belong to it. A band index
// outside the loaded bands writes empty cells.
void SetPartBand(Job& job, int col, int band, int row);

// The banded-edge count of Edit16/Edit17 must be exactly "0", "1" or "2".
// Returns 0 or 18.
int CheckBandCount(std::string_view text);

// Normalises a length entry box when it is left. An empty box stays empty;
// a valid length becomes its canonical text (returns 0); an invalid one
// empties the box and returns the message index. A length the preparation
// could not read back counts as invalid. An exact value behind the text
// stays behind its canonical form.
int NormalizeEntryBox(std::string& text, int unit);
int NormalizeEntryBox(std::string& text, ExactLength& exact, int unit);

// Checks an edited cell; on failure restores `textBefore` (the cell's text
// when its editing began) into the cell and sets `message`. Length columns are normalised and must read back as
// a length above zero; a quantity cell must be an integer, not negative, and
// rebuilds the total. A part's band code must name a band of the band table,
// whose thickness and mark it then takes.
bool ValidateSheetCell(Job& job, const std::string& textBefore, int col, int row, int* message = nullptr);
bool ValidatePartCell(Job& job, const std::string& textBefore, int col, int row, int* message = nullptr);

// What a click or key move onto a table cell does.
struct CellSelection {
    bool allowed = false;      // the selection moves to the cell
    int message = 0;           // language text to show, 0 for none
    bool toggled = false;      // the rotation lock cell was flipped
    bool bandEditor = false;   // lay the band choice over the target cell
};
// `editorOpen` with `curCol`/`curRow` describes the cell being edited, whose
// text before editing `textBefore` holds; a move allowed puts the target
// cell's text there.
CellSelection SelectSheetCell(Job& job, std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                              int curRow);
CellSelection SelectPartCell(Job& job, std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                             int curRow, bool banding);

// Removes one used row, moving the rows below it up. False when `row` is no
// used row.
bool DeleteSheetRow(Job& job, int row);
// Unlinks the result's sheets from a sheet row that is gone (0: every row) and
// follows the rows that moved up into its place.
void ForgetResultSheetRow(Job& job, int row);
bool DeletePartRow(Job& job, int row);

void ClearSheetTable(Job& job);
void ClearPartTable(Job& job);

// Sets (state 1) or clears (state 0) every rotation lock and flips the
// state. Returns the image index the grain button shows next (11 or 10).
int ToggleAllGrain(Job& job, int& state);

// Totals rebuilt from the quantity column of the used rows.
void RebuildSheetTotal(Job& job);
void RebuildPartTotal(Job& job);

// Captions of the two tables (Label15, Label21): title and total ("Sheets (12)").
std::string SheetTableCaption(const Job& job);
std::string PartTableCaption(const Job& job);

// The first cell the preparation refuses: a length or width that is no
// length above zero, or a part's band thickness that is no length; sheets
// first. False when there is none.
struct CellAddress {
    bool parts = false;
    int col = 0;
    int row = 0;
};
bool FirstUnreadableLength(const Job& job, CellAddress& at);
// The check behind it for one cell: columns 1 and 2 hold a length above
// zero, any other column a length (a band thickness may be 0).
bool ReadableForRun(const TextGrid& grid, int col, int row, int unit);

// Checks the number cells of rows that came in from a file, in the file's
// unit, as the grid checks a cell left: lengths and widths a length above
// zero, band thicknesses a length, quantities a whole number not below zero.
// A refused cell is left empty (a quantity "0", which every reader takes)
// and noted with the grid's message. With `overLongOnly` only cells past
// the number limit are looked at. A number past the limit is never cut: it
// is read by its value (a quantity's integer, a length's exact value in its
// shortest text), or refused when it has none.
void CheckIncomingNumbers(Job& job, int unit, int firstSheetRow, int firstPartRow, IncomingChanges& changes,
                          bool overLongOnly = false);

// The notice lines for what came in changed: first the refused values
// under their heading, then the cut texts under theirs, each line naming
// the field and row; at most `maxLines` lines of cells, then "...".
std::string IncomingChangesText(const Job& job, const IncomingChanges& changes, int maxLines = 20);

// Language texts of those notices.
constexpr int kTextValuesRefused = 565;   // heading of the refused values
constexpr int kTextRow = 566;
constexpr int kTextProjectProperties = 567;
constexpr int kTextStatistics = 568;
constexpr int kTextBandMark = 569;

// Fills row 0 of both tables with the column titles.
void SetTableTitles(Job& job);
