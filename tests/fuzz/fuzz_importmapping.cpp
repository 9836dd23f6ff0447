// The import's cell mapping on any input: a worksheet range becomes preview
// columns, the preview is checked and its rows go into a table. The first
// line is the range ("B2:E40"), the second line flags (c: commas become
// points, p: into the part table, a: after 497 rows already there), the rest
// the worksheet as delimited text. A refused step changes nothing; a taken
// one gives the rows (each cell as an entry takes it), totals and run the
// checks promised.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "exchange/importexcel.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string_view NextLine(std::string_view& text)
{
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

bool SameColumn(const TextGrid& a, const TextGrid& b, int col)
{
    for (int r = 0; r < a.RowCount(); ++r)
        if (a.cell(col, r) != b.cell(col, r))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view rangeText = NextLine(input);
    const std::string_view flags = NextLine(input);
    const bool commas = flags.find('c') != std::string_view::npos;
    const bool parts = flags.find('p') != std::string_view::npos;
    const int start = flags.find('a') != std::string_view::npos ? 497 : 0;

    workbook::CellRange area;
    if (!workbook::ParseRange(rangeText, area))
        return 0;
    std::shared_ptr<workbook::Workbook> book;
    try {
        book = workbook::Workbook::FromCsv(input, "fuzz.csv");
    } catch (const workbook::Error&) {
        return 0;
    }
    const workbook::Worksheet& sheet = book->SheetAt(0);
    const workbook::Range selection(sheet, area);

    // The preview of the selection.
    TextGrid preview(kPreviewCols, kPreviewRows);
    for (int c = 1; c < kPreviewCols; ++c)
        preview.cell(c, 0) = "old";
    const TextGrid before = preview;
    std::array<std::string, 4> ranges = {"r1", "r2", "r3", "r4"};
    int rows = -1;
    const int shown = PreviewSelection(preview, ranges, selection, commas, rows);
    if (shown != 0) {
        Check(shown == (selection.Columns() > 4 ? kMsgTooManyColumns : kMsgTableRowsExceeded));
        Check(rows == -1 && ranges[0] == "r1");
        for (int c = 1; c < kPreviewCols; ++c)
            Check(SameColumn(preview, before, c));
        return 0;
    }
    Check(selection.Columns() <= 4 && rows == selection.Rows() && rows <= kMaxTableDataRows);
    for (int c = 1; c <= 4; ++c) {
        if (c > selection.Columns()) {
            Check(SameColumn(preview, before, c) && ranges[size_t(c - 1)] == "r" + IntToStr(c));
            continue;
        }
        Check(ranges[size_t(c - 1)] == preview.cell(c, 0));
        Check(preview.cell(c, 0) ==
              workbook::Address(workbook::CellRef{area.firstRow, area.firstCol + c - 1}) + ":" +
                  workbook::Address(workbook::CellRef{area.lastRow, area.firstCol + c - 1}));
        for (int r = 1; r <= rows; ++r)
            Check(preview.cell(c, r) == ConvertCommas(selection.Text(r, c), commas));
    }

    // The check stops at the first cell, column by column, that the tables
    // would not read as they take it.
    auto cellOk = [&](int c, int r) {
        const std::string text = EntryText(preview.cell(c, r), kMaxNumberChars);
        double value = 0;
        int32_t q = 0;
        if (c < 3)
            return TryStrToFloat(text, value);
        if (c == 3)
            return ReadQuantity(text, q) && q >= 0;
        return true;
    };
    const PreviewCheck check = CheckPreview(preview, rows);
    bool earlierOk = true;
    for (int c = 1; c <= 4 && earlierOk; ++c)
        for (int r = 1; r <= rows && earlierOk; ++r)
            if (!cellOk(c, r)) {
                Check(check.col == c && check.row == r &&
                      check.message == (c < 3 ? kMsgNotNumber : kMsgNotWholeNumber));
                earlierOk = false;
            }
    if (earlierOk)
        Check(check.message == 0);
    else
        return 0;

    // The rows go after `start` rows; past row 499 nothing changes.
    Job job;
    job.BandCount = 1;
    job.BandTable[0] = BandType{"B0", "0.4", "*", "30", "2"};
    TextGrid& table = parts ? job.PartTable : job.SheetTable;
    for (int r = 1; r <= start; ++r) {
        table.cell(1, r) = "10";
        table.cell(2, r) = "10";
        table.cell(3, r) = "1";
    }
    (parts ? job.PartRowCount : job.SheetRowCount) = start;
    const int64_t totalBefore = start;
    (parts ? job.PartQtyTotal : job.SheetQtyTotal) = totalBefore;
    int shortened = -1;
    const int imported =
        ImportPreviewRows(job, parts ? ImportTarget::Parts : ImportTarget::Sheets, preview, rows, start, &shortened);
    const int count = parts ? job.PartRowCount : job.SheetRowCount;
    const int64_t total = parts ? job.PartQtyTotal : job.SheetQtyTotal;
    if (imported != 0) {
        Check(imported == kMsgTableRowsExceeded && start + rows > kMaxTableDataRows);
        Check(count == start && total == totalBefore && table.cell(1, kMaxTableDataRows) == "");
        Check(shortened == -1);
        return 0;
    }
    Check(count == start + rows);
    // Each cell goes in as an entry takes it (no control characters, cut at
    // its column's limit), and every cell so changed is counted.
    int64_t expected = totalBefore;
    int changed = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 4; ++c) {
            const std::string& cell = table.cell(c, start + r);
            const std::string entered = EntryText(preview.cell(c, r), parts ? PartColumnLimit(c) : SheetColumnLimit(c));
            Check(cell == entered);
            changed += cell != preview.cell(c, r);
        }
        if (parts)
            Check(table.cell(pcRotationLock, start + r) == "0" && table.cell(pcBandCode1, start + r) == "B0");
        expected += CountedQuantity(table.cell(3, start + r));
    }
    Check(shortened == changed);
    Check(total == expected);

    // The run reads every quantity the check let through.
    TextGrid& other = parts ? job.SheetTable : job.PartTable;
    other.cell(1, 1) = "100";
    other.cell(2, 1) = "50";
    other.cell(3, 1) = "1";
    (parts ? job.SheetRowCount : job.PartRowCount) = 1;
    TextGrid& partTable = job.PartTable;
    for (int r = 1; r <= job.PartRowCount; ++r) {
        partTable.cell(pcRotationLock, r) = "0";
        for (int c = pcBandThick1; c < pcBandThick1 + 4; ++c)
            partTable.cell(c, r) = "0";
    }
    try {
        const int prepared = PrepareOptimizerInput(job);
        if (prepared == 0 && parts)
            Check(job.PartQtySum == expected);
        else if (prepared == 0)
            Check(int64_t(job.SheetInstances.size()) == expected);
    } catch (const ConversionError&) {
        Check(false);
    }
    return 0;
}
