// The document's commands on the sheet and part tables and the band table.
#include <algorithm>
#include <array>

#include "core/tables.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/projectdocument.h"

namespace {

using RowTexts = std::array<std::string, kPartCols>;

// The texts of one table row.
RowTexts TextsOf(const TextGrid& grid, int row)
{
    // A row outside the grid gives all texts empty. Columns the grid lacks stay empty as well, so
    // they compare equal before and after.
    RowTexts texts;
    if (row < 0 || row >= grid.RowCount())
        return texts;
    for (int c = 0; c < grid.ColCount() && c < kPartCols; ++c)
        texts[size_t(c)] = grid.cell(c, row);
    return texts;
}

// The row as it was before the cell at `col` was edited in place: an edit
// whose check ends with the text it began with changed nothing.
RowTexts TextsBeforeEdit(const TextGrid& grid, int col, int row, const std::string& textBefore)
{
    RowTexts texts = TextsOf(grid, row);
    if (col >= 0 && col < grid.ColCount() && col < kPartCols)
        texts[size_t(col)] = textBefore;
    return texts;
}

}  // namespace

int ProjectDocument::AppendSheetRow(const SheetEntry& entry)
{
    // The :: reaches the free function; without it the name would find this member. Zero means the
    // row went in, and any other value goes back to the caller with no notice to the views.
    const int refused = ::AppendSheetRow(job_, entry);
    if (!refused)
        Notify(DocumentChange::Tables);
    return refused;
}

int ProjectDocument::AppendPartRow(const PartEntry& entry)
{
    const int refused = ::AppendPartRow(job_, entry);
    if (!refused)
        Notify(DocumentChange::Tables);
    return refused;
}

bool ProjectDocument::ValidateSheetCell(const std::string& textBefore, int col, int row, int* message)
{
    // The grid already holds the typed text, so the old one is put back into the copy. With "600"
    // before, a typed "x" that the check turns back into "600" leaves the rows equal and nobody is
    // told; a "650" that stays makes them differ. The whole row is compared, and apart from `ok`,
    // as the check may touch other cells or change the row while refusing.
    const RowTexts before = TextsBeforeEdit(job_.SheetTable, col, row, textBefore);
    const bool ok = ::ValidateSheetCell(job_, textBefore, col, row, message);
    if (TextsOf(job_.SheetTable, row) != before)
        Notify(DocumentChange::Tables);
    return ok;
}

bool ProjectDocument::ValidatePartCell(const std::string& textBefore, int col, int row, int* message)
{
    const RowTexts before = TextsBeforeEdit(job_.PartTable, col, row, textBefore);
    const bool ok = ::ValidatePartCell(job_, textBefore, col, row, message);
    if (TextsOf(job_.PartTable, row) != before)
        Notify(DocumentChange::Tables);
    return ok;
}

CellSelection ProjectDocument::SelectSheetCell(std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                                               int curRow)
{
    // Taken before the call, which gets `textBefore` by reference and may overwrite it. The row
    // compared is the one being left, `curRow`, not the one selected.
    const RowTexts before = editorOpen ? TextsBeforeEdit(job_.SheetTable, curCol, curRow, textBefore) : RowTexts{};
    const CellSelection s = ::SelectSheetCell(job_, textBefore, col, row, editorOpen, curCol, curRow);
    if (editorOpen && TextsOf(job_.SheetTable, curRow) != before)
        Notify(DocumentChange::Tables);
    return s;
}

CellSelection ProjectDocument::SelectPartCell(std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                                              int curRow)
{
    const RowTexts before = editorOpen ? TextsBeforeEdit(job_.PartTable, curCol, curRow, textBefore) : RowTexts{};
    const CellSelection s =
        ::SelectPartCell(job_, textBefore, col, row, editorOpen, curCol, curRow, job_.settings.Kantiranje);
    // A toggle changes the table even with no editor open, when `before` is empty and must not be
    // compared.
    if (s.toggled || (editorOpen && TextsOf(job_.PartTable, curRow) != before))
        Notify(DocumentChange::Tables);
    return s;
}

// Puts a band on one edge of a part. Rows count from 1, so PartRowCount is itself the last row
// accepted.
bool ProjectDocument::ChoosePartBand(int col, int row, int band, const std::string& code)
{
    // Only the four code columns own a thickness and a mark to their right.
    if (col < pcBandCode1 || col >= pcBandThick1 || row < 1 || row > job_.PartRowCount || band < 0)
        return false;
    job_.PartTable.cell(col, row) = code;
    // A band past the end takes the last entry of the table; a negative one was refused above.
    const BandType& type = job_.BandTable[size_t(std::min(band, kBandTypes - 1))];
    // Codes, thicknesses and marks lie in three runs of four columns: a code in pcBandCode1 + 1
    // fills pcBandCode1 + 5 and pcBandCode1 + 9.
    job_.PartTable.SetLength(col + 4, row, type.thickness, type.thicknessExact);
    job_.PartTable.cell(col + 8, row) = type.mark;
    Notify(DocumentChange::Tables);
    return true;
}

int ProjectDocument::ToggleAllGrain(int& state)
{
    const int image = ::ToggleAllGrain(job_, state);
    Notify(DocumentChange::Tables);
    return image;
}

bool ProjectDocument::DeleteSheetRow(int row)
{
    // A refused deletion leaves the views untold.
    if (!::DeleteSheetRow(job_, row))
        return false;
    Notify(DocumentChange::Tables);
    return true;
}

bool ProjectDocument::DeletePartRow(int row)
{
    if (!::DeletePartRow(job_, row))
        return false;
    Notify(DocumentChange::Tables);
    return true;
}

void ProjectDocument::ClearSheets()
{
    ClearSheetTable(job_);
    Notify(DocumentChange::Tables);
}

void ProjectDocument::ClearParts()
{
    ClearPartTable(job_);
    Notify(DocumentChange::Tables);
}

std::optional<CellAddress> ProjectDocument::FirstUnreadableLength() const
{
    CellAddress at;
    // `at` counts only when the search returns true; otherwise the caller gets an empty optional.
    if (!::FirstUnreadableLength(job_, at))
        return std::nullopt;
    return at;
}
