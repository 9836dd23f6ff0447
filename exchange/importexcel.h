// The spreadsheet import without its window: the preview of up to four
// columns read from workbook ranges, its checks and the copy of its rows
// into the sheet or part table.
#pragma once

#include <array>
#include <string>

#include "core/job.h"
#include "core/limits.h"
#include "exchange/workbook/workbook.h"

// Language texts of the import.
constexpr int kMsgPreviewTitle = 163;
constexpr int kMsgWorkbookMissing = 234;   // followed by "(" path ")"
constexpr int kMsgLinkFailed = 235;
constexpr int kMsgNotNumber = 236;         // followed by column "," row
constexpr int kMsgNotWholeNumber = 237;    // followed by column "," row
constexpr int kMsgTooManyColumns = 238;
constexpr int kMsgNoApplication = 239;
constexpr int kMsgRangeUnreadable = 242;
constexpr int kMsgTableRowsExceeded = 396; // a range or an import past 499 rows
constexpr int kMsgWorkbookUnreadable = 397;// followed by " (" path ")"

// The preview grid: column 0 a marker, columns 1 to 4 the data, row 0 the
// source ranges, rows 1 to 499 the cell texts.
constexpr int kPreviewCols = 5;
constexpr int kPreviewRows = kTableRows;

// The remembered link of one half: workbook path (" " for none), worksheet
// name and the ranges of the four columns.
struct ImportLink {
    std::string workbook = " ";
    std::string worksheet;
    std::array<std::string, 4> ranges;
};

enum class ImportTarget { Sheets, Parts };

// Every comma turned into a point when `on`.
std::string ConvertCommas(std::string text, bool on);

// Puts the first column of `range` into preview column `col` (1 to 4),
// rows 1 to n; `rows` receives n. Returns 0, or 396 when the range has more
// rows than a table holds (nothing is changed then).
int ReadPreviewColumn(TextGrid& preview, int col, const workbook::Range& range, bool convertCommas, int& rows);

// The preview of a selection: 0, 238 (more than four columns) or 396 (more
// rows than a table holds); nothing is changed on a refusal. Columns 1 to
// the selection's width take its columns, their header cells and `ranges`
// their addresses ("B3:B10"); the other columns keep theirs. `rows`
// receives the selection's row count.
int PreviewSelection(TextGrid& preview, std::array<std::string, 4>& ranges, const workbook::Range& selection,
                     bool convertCommas, int& rows);

// The first preview cell (column by column, rows 1 to n) that the import
// refuses: columns 1 and 2 need a decimal number, column 3 a whole number,
// each as the table takes the text (ImportPreviewRows).
struct PreviewCheck {
    int message = 0;  // 0, 236 or 237
    int col = 0;
    int row = 0;
};
PreviewCheck CheckPreview(const TextGrid& preview, int n);

// The message text of a refused cell: the language text, then "col,row".
std::string PreviewCheckText(const Job& job, const PreviewCheck& check);

// Copies preview rows 1 to n after row `start` of the table: columns 1 to 4
// as text; parts also get rotation lock "0" and band 0 on every edge. The
// count and the quantity total follow. Returns 0, or 396 (nothing changed)
// when the rows would go past the table's 499. The texts follow the same
// entry limits as typed ones (core/limits.h): `shortened`, when given,
// receives how many were cut and `changes` which. A number is never cut:
// one longer than a cell keeps is written by its value.
int ImportPreviewRows(Job& job, ImportTarget target, const TextGrid& preview, int n, int start,
                      int* shortened = nullptr, IncomingChanges* changes = nullptr);
