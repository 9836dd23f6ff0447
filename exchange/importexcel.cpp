/*
 * Carries spreadsheet cells into the sheet or part table in three steps: read into the preview
 * grid as text, check, copy. The readers hand back a row count, which the caller passes on to the
 * later steps. CheckPreview has to pass before ImportPreviewRows, which converts overlong numbers
 * without testing them. Refusals are numbers of language texts, with 0 for success.
 */
#include "exchange/importexcel.h"

#include <algorithm>

#include "core/convert.h"
#include "core/limits.h"
#include "core/tables.h"

std::string ConvertCommas(std::string text, bool on)
{
    // Text is changed as well as numbers: "oak, white" becomes "oak. white".
    if (on)
        std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

int ReadPreviewColumn(TextGrid& preview, int col, const workbook::Range& range, bool convertCommas, int& rows)
{
    const int n = range.Rows();
    // One row less than the grid has, because row 0 holds the source ranges.
    if (n > kPreviewRows - 1)
        return kMsgTableRowsExceeded;
    for (int r = 1; r <= n; ++r)
        preview.cell(col, r) = ConvertCommas(range.Text(r, 1), convertCommas);
    // Rows past n keep what an earlier, longer range left there, so later steps must stop at this
    // count.
    rows = n;
    return 0;
}

int PreviewSelection(TextGrid& preview, std::array<std::string, 4>& ranges, const workbook::Range& selection,
                     bool convertCommas, int& rows)
{
    const int cols = selection.Columns();
    const int n = selection.Rows();
    if (cols > 4)
        return kMsgTooManyColumns;
    if (n > kPreviewRows - 1)
        return kMsgTableRowsExceeded;
    for (int c = 1; c <= cols; ++c) {
        // Each column gets its own address, from its first and last cell, so it can be linked
        // separately. The ranges array counts from 0, the preview columns from 1.
        const std::string address = selection.Cell(1, c).Address() + ":" + selection.Cell(n, c).Address();
        preview.cell(c, 0) = address;
        ranges[size_t(c - 1)] = address;
        for (int r = 1; r <= n; ++r)
            preview.cell(c, r) = ConvertCommas(selection.Text(r, c), convertCommas);
    }
    rows = n;
    return 0;
}

PreviewCheck CheckPreview(const TextGrid& preview, int n)
{
    // Column 4 is free text and is not checked. A bad cell in column 1, row 9 is reported before
    // one in column 2, row 1.
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= n; ++r) {
            // The text as the table takes it (both tables' number columns
            // have one limit): a number cut to blanks there is refused here.
            const std::string text = EntryText(preview.cell(c, r), kMaxNumberChars);
            if (c < 3) {
                double value;
                if (!TryStrToFloat(text, value))
                    return {kMsgNotNumber, c, r};
            } else {
                // Read as the tables and the run read it; a table takes no
                // negative quantity.
                int32_t value;
                if (!ReadQuantity(text, value) || value < 0)
                    return {kMsgNotWholeNumber, c, r};
            }
        }
    }
    return {};
}

std::string PreviewCheckText(const Job& job, const PreviewCheck& check)
{
    return job.Text(check.message) + IntToStr(check.col) + "," + IntToStr(check.row);
}

int ImportPreviewRows(Job& job, ImportTarget target, const TextGrid& preview, int n, int start, int* shortened,
                      IncomingChanges* changes)
{
    // All limits are tested before the first write. With 499 table rows, 9 rows after row 490 fit
    // and 10 are refused.
    if (n < 0 || start < 0 || start + n > kMaxTableDataRows || n >= preview.RowCount())
        return kMsgTableRowsExceeded;
    TextGrid& table = target == ImportTarget::Sheets ? job.SheetTable : job.PartTable;
    int cut = 0;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= 4; ++c) {
            std::string& cell = table.cell(c, start + r);
            cell = preview.cell(c, r);
            table.DropExact(c, start + r);
            // The check has passed: a number has a value to be written by.
            if (c <= 3 && CharCount(cell) > size_t(kMaxNumberChars))
                cell = c == 3 ? IntToStr(QuantityOf(cell)) : FloatToStrG(StrToFloat(cell), 15);
            // Runs after long numbers are rewritten by value, so it does not cut their digits. The
            // recorded row is the table's, not the preview's.
            if (LimitText(cell, target == ImportTarget::Sheets ? SheetColumnLimit(c) : PartColumnLimit(c))) {
                ++cut;
                if (changes)
                    changes->push_back({target == ImportTarget::Parts, c, start + r, 0, {}});
            }
        }
        if (target == ImportTarget::Parts) {
            table.cell(pcRotationLock, start + r) = "0";
            for (int c = pcBandCode1; c < pcBandCode1 + 4; ++c)
                SetPartBand(job, c, 0, start + r);
        }
    }
    if (target == ImportTarget::Sheets) {
        // The count is set, not raised: importing 3 rows after row 5 of a 20-row table leaves 8
        // rows. It must be set before the total is rebuilt.
        job.SheetRowCount = start + n;
        RebuildSheetTotal(job);
    } else {
        job.PartRowCount = start + n;
        RebuildPartTotal(job);
    }
    if (shortened)
        *shortened = cut;
    return 0;
}
