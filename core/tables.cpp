#include "core/tables.h"

#include "core/convert.h"
#include "core/limits.h"

namespace {

constexpr int kRotationCol = pcRotationLock;

bool IsUsedRow(int row, int count) { return row >= 1 && row <= count; }

// The checks shared by both entry rows: 0 when the row may be appended.
int CheckEntry(int usedRows, const std::string& length, const std::string& width,
               const std::string& quantity, int unit, int32_t& qty)
{
    if (usedRows >= kMaxTableDataRows)
        return kMsgTableFull;
    if (length.empty() || width.empty())
        return kMsgEntryRefused;
    std::string canonical;
    for (const std::string* size : {&length, &width})
        if (int k = CheckTableLength(*size, canonical, unit))
            return k;
    if (ReadQuantity(quantity, qty))
        return qty > 0 ? 0 : kMsgEntryRefused;
    // A number that is no quantity: one of 0 or less is refused like 0.
    double value = 0;
    if (TryStrToFloat(quantity, value) && value <= 0)
        return kMsgEntryRefused;
    return kMsgQuantityNotNumber;
}

int64_t SumQuantities(const TextGrid& grid, int count)
{
    int64_t total = 0;
    for (int r = 1; r <= count && r < grid.RowCount(); ++r)
        total += CountedQuantity(grid.cell(3, r));
    return total;
}

// Writes the bands of two edges from a banded-edge count text.
void WriteEdgeBands(Job& job, const std::string& count, int band, int firstCol, int row)
{
    if (count == "0") {
        SetPartBand(job, firstCol, 0, row);
        SetPartBand(job, firstCol + 1, 0, row);
    } else if (count == "1") {
        SetPartBand(job, firstCol, band, row);
        SetPartBand(job, firstCol + 1, 0, row);
    } else if (count == "2") {
        SetPartBand(job, firstCol, band, row);
        SetPartBand(job, firstCol + 1, band, row);
    }
}

bool ValidateCell(Job& job, const std::string& textBefore, TextGrid& grid, int count, int64_t& total, int col,
                  int row, int* message)
{
    if (message)
        *message = 0;
    if (!IsUsedRow(row, count) || col < 0 || col >= grid.ColCount())
        return true;
    std::string& text = grid.cell(col, row);
    if (col == 1 || col == 2) {
        const std::optional<LengthTenths> exact = grid.Exact(col, row);
        std::string canonical;
        int k = CheckTableLength(text, canonical, job.settings.JedMere);
        if (k > 0) {
            if (message)
                *message = k;
            text = textBefore;
            return false;
        }
        text = canonical;
        // Another text typed drops the exact value, even one that reads the same.
        if (exact)
            grid.SetExact(col, row, *exact);
        else
            grid.DropExact(col, row);
        return true;
    }
    if (col == 3) {
        int32_t q = 0;
        if (!ReadQuantity(text, q) || q < 0) {
            if (message)
                *message = kMsgNotInteger;
            text = textBefore;
            return false;
        }
        // A quantity longer than a cell keeps is kept by its value.
        if (CharCount(text) > size_t(kMaxNumberChars))
            text = IntToStr(q);
        total = SumQuantities(grid, count);
    }
    return true;
}

bool DeleteRow(TextGrid& grid, int& count, int64_t& total, int row, int lastCol)
{
    if (!IsUsedRow(row, count))
        return false;
    for (int r = row; r <= count; ++r)
        for (int c = 1; c <= lastCol; ++c) {
            if (r + 1 < grid.RowCount()) {
                grid.CopyCell(c, r + 1, c, r);
            } else {
                grid.cell(c, r).clear();
                grid.DropExact(c, r);
            }
        }
    --count;
    total = SumQuantities(grid, count);
    return true;
}

}  // namespace

int CheckTableLength(std::string_view text, std::string& canonical, int unit)
{
    std::string checked;
    if (int k = CheckLengthText(text, checked, unit))
        return k;
    // Nothing can be cut to a size of zero or less.
    if (ParseLength(unit, checked) <= 0)
        return kMsgLengthNotPositive;
    canonical = checked;
    return 0;
}

bool ReadQuantity(std::string_view text, int32_t& value)
{
    return TryStrToInt(text, value);
}

int32_t QuantityOf(std::string_view text)
{
    return StrToInt(text);
}

int64_t CountedQuantity(std::string_view text)
{
    int32_t q = 0;
    return ReadQuantity(text, q) && q > 0 ? q : 0;
}

int AppendSheetRow(Job& job, const SheetEntry& entry)
{
    int32_t qty = 0;
    if (int k = CheckEntry(job.SheetRowCount, entry.length, entry.width, entry.quantity, job.settings.JedMere, qty))
        return k;
    int r = ++job.SheetRowCount;
    job.SheetQtyTotal += qty;
    auto& t = job.SheetTable;
    t.SetLength(scLength, r, entry.length, entry.lengthExact);
    t.SetLength(scWidth, r, entry.width, entry.widthExact);
    t.cell(scQuantity, r) = entry.quantity;
    t.cell(scDescription, r) = EntryText(entry.description, kMaxSheetDescriptionChars);
    return 0;
}

int AppendPartRow(Job& job, const PartEntry& entry)
{
    int32_t qty = 0;
    if (int k = CheckEntry(job.PartRowCount, entry.length, entry.width, entry.quantity, job.settings.JedMere, qty))
        return k;
    int r = ++job.PartRowCount;
    job.PartQtyTotal += qty;
    auto& t = job.PartTable;
    t.SetLength(pcLength, r, entry.length, entry.lengthExact);
    t.SetLength(pcWidth, r, entry.width, entry.widthExact);
    t.cell(pcQuantity, r) = entry.quantity;
    t.cell(pcInitials, r) = EntryText(entry.initials, kMaxInitialsChars);
    t.cell(pcRotationLock, r) = "0";
    WriteEdgeBands(job, entry.lengthEdges, entry.band, pcBandCode1, r);
    WriteEdgeBands(job, entry.widthEdges, entry.band, pcBandCode1 + 2, r);
    return 0;
}

void SetPartBand(Job& job, int col, int band, int row)
{
    static const BandType none;
    const BandType& b = band >= 0 && band < job.BandCount ? job.BandTable[size_t(band)] : none;
    job.PartTable.cell(col, row) = b.code;
    job.PartTable.SetLength(col + 4, row, b.thickness, b.thicknessExact);
    job.PartTable.cell(col + 8, row) = b.mark;
}

int CheckBandCount(std::string_view text)
{
    return text == "0" || text == "1" || text == "2" ? 0 : kMsgBandCount;
}

int NormalizeEntryBox(std::string& text, int unit)
{
    ExactLength none;
    return NormalizeEntryBox(text, none, unit);
}

int NormalizeEntryBox(std::string& text, ExactLength& exact, int unit)
{
    if (text.empty()) {
        exact.Drop();
        return 0;
    }
    const std::optional<LengthTenths> known = exact.For(text);
    std::string canonical;
    int k = CheckTableLength(text, canonical, unit);
    if (k > 0) {
        text.clear();
        exact.Drop();
        return k;
    }
    text = canonical;
    if (known)
        exact.Note(*known, text);
    else
        exact.Drop();
    return 0;
}

bool ValidateSheetCell(Job& job, const std::string& textBefore, int col, int row, int* message)
{
    return ValidateCell(job, textBefore, job.SheetTable, job.SheetRowCount, job.SheetQtyTotal, col, row, message);
}

bool ValidatePartCell(Job& job, const std::string& textBefore, int col, int row, int* message)
{
    if (col >= pcBandCode1 && col < pcBandThick1 && IsUsedRow(row, job.PartRowCount)) {
        if (message)
            *message = 0;
        const std::string& typed = job.PartTable.cell(col, row);
        // A code left as it was keeps its thickness and mark, known or not.
        if (typed == textBefore)
            return true;
        for (int k = 0; k < job.BandCount && k < kBandTypes; ++k)
            if (job.BandTable[size_t(k)].code == typed) {
                SetPartBand(job, col, k, row);
                return true;
            }
        if (message)
            *message = kMsgUnknownBandCode;
        job.PartTable.cell(col, row) = textBefore;
        return false;
    }
    return ValidateCell(job, textBefore, job.PartTable, job.PartRowCount, job.PartQtyTotal, col, row, message);
}

CellSelection SelectSheetCell(Job& job, std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                              int curRow)
{
    CellSelection s;
    if (row > job.SheetRowCount) {
        s.message = kMsgRowNotUsed;
        return s;
    }
    if ((col == 1 || col == 2) && editorOpen && !ValidateSheetCell(job, textBefore, curCol, curRow, &s.message))
        return s;
    s.allowed = true;
    textBefore = job.SheetTable.cell(col, row);
    return s;
}

CellSelection SelectPartCell(Job& job, std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                             int curRow, bool banding)
{
    CellSelection s;
    if (row > job.PartRowCount) {
        s.message = kMsgRowNotUsed;
        return s;
    }
    if ((col == 1 || col == 2) && editorOpen && !ValidatePartCell(job, textBefore, curCol, curRow, &s.message))
        return s;
    if (col == kRotationCol) {
        std::string& cell = job.PartTable.cell(col, row);
        cell = cell == "0" ? "1" : "0";
        s.toggled = true;
        return s;
    }
    s.allowed = true;
    textBefore = job.PartTable.cell(col, row);
    s.bandEditor = banding && col >= pcBandCode1;
    return s;
}

namespace {
// The result keeps naming its own rows: a report built again later (another
// unit, font or area unit) must not describe a sheet or part of the result
// with the row that moved up into its place. A row that is gone names nothing.
template <typename Records>
void ForgetResultRow(Records& records, int row)
{
    for (auto& rec : records) {
        if (row == 0 || rec.gridRow == row)
            rec.gridRow = 0;
        else if (rec.gridRow > row)
            --rec.gridRow;
    }
}
}  // namespace

void ForgetResultSheetRow(Job& job, int row) { ForgetResultRow(job.SheetInstances, row); }

bool DeleteSheetRow(Job& job, int row)
{
    if (!DeleteRow(job.SheetTable, job.SheetRowCount, job.SheetQtyTotal, row, scDescription))
        return false;
    ForgetResultSheetRow(job, row);
    return true;
}

bool DeletePartRow(Job& job, int row)
{
    if (!DeleteRow(job.PartTable, job.PartRowCount, job.PartQtyTotal, row, kPartCols - 1))
        return false;
    ForgetResultRow(job.PlacedParts, row);
    return true;
}

void ClearSheetTable(Job& job)
{
    for (int r = 1; r <= job.SheetRowCount && r < kTableRows; ++r)
        for (int c = 0; c < kSheetCols; ++c) {
            job.SheetTable.cell(c, r) = " ";
            job.SheetTable.DropExact(c, r);
        }
    job.SheetRowCount = 0;
    job.SheetQtyTotal = 0;
    ForgetResultRow(job.SheetInstances, 0);
}

void ClearPartTable(Job& job)
{
    for (int r = 1; r <= job.PartRowCount && r < kTableRows; ++r)
        for (int c = 1; c < kPartCols; ++c) {
            job.PartTable.cell(c, r).clear();
            job.PartTable.DropExact(c, r);
        }
    job.PartRowCount = 0;
    job.PartQtyTotal = 0;
    ForgetResultRow(job.PlacedParts, 0);
}

int ToggleAllGrain(Job& job, int& state)
{
    const bool lock = state != 0;
    for (int r = 1; r <= job.PartRowCount && r < kTableRows; ++r)
        job.PartTable.cell(kRotationCol, r) = lock ? "1" : "0";
    state = lock ? 0 : 1;
    return lock ? 11 : 10;
}

void RebuildSheetTotal(Job& job) { job.SheetQtyTotal = SumQuantities(job.SheetTable, job.SheetRowCount); }
void RebuildPartTotal(Job& job) { job.PartQtyTotal = SumQuantities(job.PartTable, job.PartRowCount); }

std::string SheetTableCaption(const Job& job)
{
    return job.Text(130) + " (" + IntToStr(job.SheetQtyTotal) + ")";
}

std::string PartTableCaption(const Job& job)
{
    return job.Text(131) + " (" + IntToStr(job.PartQtyTotal) + ")";
}

bool ReadableForRun(const TextGrid& grid, int col, int row, int unit)
{
    const LengthTenths v = ParseLength(unit, grid.cell(col, row));
    return col == 1 || col == 2 ? v > 0 : v != -1;
}

bool FirstUnreadableLength(const Job& job, CellAddress& at)
{
    const int unit = job.settings.JedMere;
    auto scan = [&](const TextGrid& grid, int count, std::initializer_list<int> cols, bool parts) {
        for (int r = 1; r <= count && r < grid.RowCount(); ++r)
            for (int c : cols)
                if (!ReadableForRun(grid, c, r, unit)) {
                    at = {parts, c, r};
                    return true;
                }
        return false;
    };
    return scan(job.SheetTable, job.SheetRowCount, {scLength, scWidth}, false) ||
           scan(job.PartTable, job.PartRowCount,
                {pcLength, pcWidth, pcBandThick1, pcBandThick1 + 1, pcBandThick1 + 2, pcBandThick1 + 3}, true);
}

void SetTableTitles(Job& job)
{
    for (int c = 1; c <= 4; ++c)
        job.SheetTable.cell(c, 0) = job.Text(101 + c);
    for (int c = 1; c <= 5; ++c)
        job.PartTable.cell(c, 0) = job.Text(105 + c);
    for (int c = 6; c <= 9; ++c)
        job.PartTable.cell(c, 0) = job.Text(178 + c);
}

namespace {

bool IsLengthColumn(bool parts, int col)
{
    return col == 1 || col == 2 || (parts && col >= pcBandThick1 && col < pcBandMark1);
}

// The grid's message for a number cell that is refused; 0 when it passes.
int IncomingNumberMessage(const std::string& text, bool parts, int col, int unit)
{
    if (col == 3) {
        int32_t q = 0;
        return ReadQuantity(text, q) && q >= 0 ? 0 : kMsgNotInteger;
    }
    if (col == 1 || col == 2) {
        std::string canonical;
        return CheckTableLength(text, canonical, unit);
    }
    (void)parts;
    // A band thickness may be 0; it must be a length.
    if (ParseLength(unit, text) != -1)
        return 0;
    std::string canonical;
    const int k = CheckLengthText(text, canonical, unit);
    return k > 0 ? k : kMsgNotInteger;
}

void CheckIncomingCell(TextGrid& grid, bool parts, int col, int row, int unit, bool overLongOnly,
                       IncomingChanges& changes)
{
    std::string& text = grid.cell(col, row);
    const bool overLong = CharCount(text) > size_t(kMaxNumberChars);
    if (overLongOnly && !overLong)
        return;
    if (const int k = IncomingNumberMessage(text, parts, col, unit)) {
        changes.push_back({parts, col, row, k, text});
        text = col == 3 ? "0" : "";
        grid.DropExact(col, row);
        return;
    }
    if (!overLong)
        return;
    // Read by its value: the text the program would show for it.
    changes.push_back({parts, col, row, 0, text});
    if (col == 3) {
        text = IntToStr(QuantityOf(text));
    } else {
        const LengthTenths v = ParseLength(unit, text);
        grid.SetLength(col, row, FormatLength(v, unit, 2), {});
        grid.SetExact(col, row, v);
    }
}

}  // namespace

void CheckIncomingNumbers(Job& job, int unit, int firstSheetRow, int firstPartRow, IncomingChanges& changes,
                          bool overLongOnly)
{
    for (int r = std::max(firstSheetRow, 1); r <= job.SheetRowCount && r < kTableRows; ++r)
        for (int c : {scLength, scWidth, scQuantity})
            CheckIncomingCell(job.SheetTable, false, c, r, unit, overLongOnly, changes);
    for (int r = std::max(firstPartRow, 1); r <= job.PartRowCount && r < kTableRows; ++r)
        for (int c = pcLength; c < pcBandMark1; ++c)
            if (c == pcQuantity || IsLengthColumn(true, c))
                CheckIncomingCell(job.PartTable, true, c, r, unit, overLongOnly, changes);
}

namespace {

std::string FieldName(const Job& job, const IncomingChange& c)
{
    if (c.row == 0)
        return job.Text(c.col == 0 ? kTextProjectProperties : kTextStatistics);
    std::string column;
    if (!c.parts)
        column = job.Text(101 + c.col);
    else if (c.col <= pcRotationLock)
        column = job.Text(105 + c.col);
    else if (c.col < pcBandThick1)
        column = job.Text(178 + c.col);
    else if (c.col < pcBandMark1)
        column = job.Text(174 + c.col);
    else
        column = job.Text(170 + c.col) + ", " + job.Text(kTextBandMark);
    return job.Text(c.parts ? 131 : 130) + ", " + job.Text(kTextRow) + " " + IntToStr(c.row) + ", " + column;
}

}  // namespace

std::string IncomingChangesText(const Job& job, const IncomingChanges& changes, int maxLines)
{
    std::string out;
    int lines = 0;
    auto section = [&](int heading, bool refused) {
        bool any = false;
        for (const IncomingChange& c : changes) {
            if ((c.message != 0) != refused || (!refused && !c.text.empty()))
                continue;
            if (!any) {
                out += (out.empty() ? "" : "\n") + job.Text(heading);
                any = true;
            }
            if (lines == maxLines) {
                out += "\n...";
                ++lines;
            }
            if (lines >= maxLines)
                continue;
            ++lines;
            out += "\n" + FieldName(job, c);
            if (refused)
                out += ": \"" + EntryText(c.text, kMaxNumberChars) + "\" - " + job.Text(c.message);
        }
    };
    section(kTextValuesRefused, true);
    section(kTextTextsShortened, false);
    return out;
}
