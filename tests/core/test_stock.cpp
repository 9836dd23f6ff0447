/*
 * Runs the two commands that carry a finished cutting result back into the stock table: adding
 * usable offcuts as new rows, and taking used sheets off the quantities. Each test builds a Job by
 * hand through the helpers, runs one command and compares table rows, quantity total and caption.
 * Sizes in the result are whole tenths of a millimetre, while the table holds millimetre text, so
 * 28000 matches "2800". Table rows and sheet numbers both count from 1.
 */
#include <gtest/gtest.h>

#include "core/convert.h"
#include "core/stock.h"

namespace {

Job MakeJob()
{
    Job job;
    // Each text names its own index, so an expected "T21" or "T130 (5)" shows which language entry
    // the command picked.
    for (int i = 0; i < kLanguageTexts; ++i)
        job.LanguageTable[size_t(i)] = "T" + std::to_string(i);
    job.settings.JedMere = luMillimetre;
    return job;
}

void AddSheetRow(Job& job, const std::string& length, const std::string& width, const std::string& qty,
                 const std::string& description)
{
    const int r = ++job.SheetRowCount;
    job.SheetTable.cell(scLength, r) = length;
    job.SheetTable.cell(scWidth, r) = width;
    job.SheetTable.cell(scQuantity, r) = qty;
    job.SheetTable.cell(scDescription, r) = description;
    int32_t q = 0;
    // A quantity that is not a whole number, such as "two", still makes a row but adds nothing to
    // the total.
    if (TryStrToInt(qty, q))
        job.SheetQtyTotal += q;
}

void AddInstance(Job& job, int32_t length, int32_t width, int gridRow)
{
    const int n = job.SheetInstanceCount() + 1;
    job.SheetInstances.push_back({length, width, 1, n, gridRow});
}

std::vector<std::string> Row(const Job& job, int r)
{
    std::vector<std::string> v;
    for (int c = 0; c < kSheetCols; ++c)
        v.push_back(job.SheetTable.cell(c, r));
    return v;
}

using Cells = std::vector<std::string>;

} // namespace

TEST(StockOffcuts, UsableSizeLosesTheKerfExceptAtTheSheetsFarEdges)
{
    struct Case {
        OffcutRect rect;
        bool added;
        std::string length, width;
    };
    // Fields are sheet number, then left, top, right and bottom. The kerf of 40 comes off a side
    // that stops short of the sheet's edge: 27990 - 20000 - 40 = 7950, written "795". The sixth
    // case is 99 long like the fifth, but it touches the far edges, so nothing is taken off and it
    // passes the minimum of 60, where 99 - 40 = 59 fails.
    const std::vector<Case> cases = {
        {{1, 0, 15000, 28000, 20700}, true, "2800", "570"},  // reaches both far edges
        {{1, 20000, 0, 27990, 5000}, true, "795", "496"},    // reaches neither
        {{1, 0, 0, 5000, 30}, false, "", ""},                // usable width -10
        {{1, 0, 0, 100, 100}, true, "6", "6"},               // exactly Visak x Visak2
        {{1, 0, 0, 99, 100}, false, "", ""},                 // one short of Visak
        {{1, 27901, 20601, 28000, 20700}, true, "9.9", "9.9"},
        {{7, 0, 0, 5000, 5000}, false, "", ""},              // no such sheet
    };
    Job job = MakeJob();
    job.settings.Testera = 40;
    job.settings.Visak = 60;
    job.settings.Visak2 = 60;
    AddSheetRow(job, "2800", "2070", "1", "board");
    AddInstance(job, 28000, 20700, 1);
    for (const auto& c : cases)
        job.Offcuts.push_back(c.rect);

    const StockResult res = AddUsableOffcutsToStock(job);

    int row = 1;
    for (const auto& c : cases) {
        if (!c.added)
            continue;
        ++row;
        EXPECT_EQ(Row(job, row), (Cells{"", c.length, c.width, "1", "T21"})) << "row " << row;
    }
    EXPECT_EQ(job.SheetRowCount, row);
    EXPECT_EQ(res.rowsChanged, row - 1);
    EXPECT_EQ(job.SheetQtyTotal, 1 + row - 1);
    EXPECT_EQ(res.sheetTableCaption, "T130 (" + IntToStr(row) + ")");
    EXPECT_EQ(res.message, 0);
    EXPECT_EQ(Row(job, row + 1), (Cells{"", "", "", "", ""}));
}

TEST(StockOffcuts, RowsBeyondTheTableAreNotWrittenAndTheUserIsTold)
{
    Job job = MakeJob();
    job.settings.Testera = 0;
    // Two free rows are left for three offcuts. The first two are written and counted, the third
    // is dropped, and the last row therefore holds the second offcut.
    for (int i = 0; i < kMaxTableDataRows - 2; ++i)
        AddSheetRow(job, "1000", "1000", "1", "");
    AddInstance(job, 10000, 10000, 1);
    for (int i = 0; i < 3; ++i)
        job.Offcuts.push_back({1, 0, i * 1000, 5000, i * 1000 + 1000});

    const StockResult res = AddUsableOffcutsToStock(job);
    EXPECT_EQ(res.message, kTextSheetTableFull);
    EXPECT_EQ(res.rowsChanged, 2);
    EXPECT_EQ(job.SheetRowCount, kMaxTableDataRows);
    EXPECT_EQ(job.SheetQtyTotal, kMaxTableDataRows);
    EXPECT_EQ(Row(job, kMaxTableDataRows), (Cells{"", "500", "100", "1", "T21"}));
    EXPECT_EQ(res.sheetTableCaption, "T130 (499)");
}

TEST(StockUsedSheets, SubtractsFromTheFirstMatchingRowsAndClosesUp)
{
    Job job = MakeJob();
    AddSheetRow(job, "1000", "500", "1", "first");
    AddSheetRow(job, "2000", "1000", "2", "other");
    AddSheetRow(job, "1000", "500", "3", "second");
    AddSheetRow(job, "600", "600", "1", "last");
    job.SheetTable.cell(scMarker, 1) = "M1";
    AddInstance(job, 10000, 5000, 1);   // 1: used
    AddInstance(job, 20000, 10000, 2);  // 2: used
    AddInstance(job, 20000, 10000, 2);  // 3: not used
    AddInstance(job, 10000, 5000, 3);   // 4: used, the first row is spent
    AddInstance(job, 10000, 5000, 3);   // 5: not used
    AddInstance(job, 9990, 5000, 3);    // 6: used, matches no row
    AddInstance(job, 6000, 6000, 4);    // 7: used
    for (int sheet : {1, 1, 2, 4, 6, 7})
        job.PlacedParts.push_back({sheet, 0, 0, 100, 100, 0, 1});

    const StockResult res = SubtractUsedSheets(job);

    // Sheet 1 carries two parts but counts once. Sheets 1 and 7 empty rows 1 and 4, which are
    // removed; sheet 2 lowers "2000" to 1, and sheet 4 lowers the second "1000" row to 2 because
    // matching goes by size, skipping spent rows. The marker "M1" stays in grid row 1 instead of
    // leaving with its row.
    EXPECT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(Row(job, 1), (Cells{"M1", "2000", "1000", "1", "other"}));
    EXPECT_EQ(Row(job, 2), (Cells{"", "1000", "500", "2", "second"}));
    EXPECT_EQ(Row(job, 3), (Cells{"", "", "", "", ""}));
    EXPECT_EQ(Row(job, 4), (Cells{"", "", "", "", ""}));
    EXPECT_EQ(job.SheetQtyTotal, 3);
    EXPECT_EQ(res.sheetTableCaption, "T130 (3)");
    EXPECT_EQ(res.rowsChanged, 2);
    // The result itself still describes what was cut.
    EXPECT_EQ(job.SheetInstanceCount(), 7);
    EXPECT_EQ(job.PlacedCount(), 6);
}

TEST(StockUsedSheets, QuantityThatIsNotWholeStopsTheCommandKeepingEarlierSubtractions)
{
    Job job = MakeJob();
    AddSheetRow(job, "1000", "500", "1", "");
    AddSheetRow(job, "1000", "500", "two", "");
    AddInstance(job, 10000, 5000, 1);
    AddInstance(job, 10000, 5000, 2);
    job.PlacedParts.push_back({1, 0, 0, 100, 100, 0, 1});
    job.PlacedParts.push_back({2, 0, 0, 100, 100, 0, 1});

    EXPECT_THROW(SubtractUsedSheets(job), ConversionError);
    // Sheet 1 has already spent row 1 when sheet 2 reaches "two" and throws. The rows are not
    // closed up, so the row with "0" remains.
    EXPECT_EQ(job.SheetTable.cell(scQuantity, 1), "0");
    EXPECT_EQ(job.SheetRowCount, 2);
}

TEST(StockUsedSheets, UnusedResultLeavesTheTableAsItWas)
{
    Job job = MakeJob();
    AddSheetRow(job, "1000", "500", "2", "a");
    AddInstance(job, 10000, 5000, 1);
    AddInstance(job, 10000, 5000, 1);
    const StockResult res = SubtractUsedSheets(job);
    EXPECT_EQ(Row(job, 1), (Cells{"", "1000", "500", "2", "a"}));
    EXPECT_EQ(job.SheetQtyTotal, 2);
    EXPECT_EQ(res.sheetTableCaption, "T130 (2)");
}
