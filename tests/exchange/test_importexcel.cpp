#include <gtest/gtest.h>

#include "core/convert.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "exchange/importexcel.h"

using workbook::Range;
using workbook::Worksheet;

namespace {

// A sheet whose cell (r, c) holds "r.c" (row and column) for rows 1..40, columns 1..6.
Worksheet NumberedSheet()
{
    Worksheet s("Data");
    for (int r = 1; r <= 40; ++r)
        for (int c = 1; c <= 6; ++c)
            s.SetCell(r, c, IntToStr(r) + "," + IntToStr(c));
    return s;
}

TextGrid FilledPreview()
{
    TextGrid p(kPreviewCols, kPreviewRows);
    for (int c = 1; c <= 4; ++c) {
        p.cell(c, 0) = "old" + IntToStr(c);
        for (int r = 1; r <= 20; ++r)
            p.cell(c, r) = "x";
    }
    return p;
}

Job JobWithTexts()
{
    Job job;
    job.LanguageTable[kMsgNotNumber] = "Not a number in column, row ";
    job.LanguageTable[kMsgNotWholeNumber] = "Not a whole number in column, row ";
    job.BandCount = 1;
    job.BandTable[0] = BandType{"B0", "0.4", "*", "30", "2"};
    return job;
}

// Preview rows 1..n from a list of (length, width, quantity, name).
TextGrid PreviewOf(const std::vector<std::array<const char*, 4>>& rows)
{
    TextGrid p(kPreviewCols, kPreviewRows);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            p.cell(c + 1, int(r) + 1) = rows[r][size_t(c)];
    return p;
}

}  // namespace

TEST(ImportPreview, SelectionFillsItsColumnsAndKeepsTheRest)
{
    const Worksheet sheet = NumberedSheet();
    struct Case {
        const char* selection;
        int result;
        int filledCols;
        int rows;
        const char* header1;
        const char* lastHeader;
    };
    const Case cases[] = {
        {"B3:D10", 0, 3, 8, "B3:B10", "D3:D10"},
        {"A2:D40", 0, 4, 39, "A2:A40", "D2:D40"},
        {"E5:F5", 0, 2, 1, "E5:E5", "F5:F5"},
        {"C7", 0, 1, 1, "C7:C7", "C7:C7"},
        {"A1:E3", kMsgTooManyColumns, 0, 0, "old1", "old4"},
        {"A1:A500", kMsgTableRowsExceeded, 0, 0, "old1", "old4"},
        {"A1:B1048576", kMsgTableRowsExceeded, 0, 0, "old1", "old4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        TextGrid preview = FilledPreview();
        std::array<std::string, 4> ranges = {"r1", "r2", "r3", "r4"};
        int rows = -1;
        EXPECT_EQ(PreviewSelection(preview, ranges, Range::FromText(sheet, c.selection), false, rows), c.result);
        if (c.result != 0) {
            EXPECT_EQ(rows, -1);
            EXPECT_EQ(ranges[0], "r1");
            EXPECT_EQ(preview.cell(1, 1), "x");
            continue;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(preview.cell(1, 0), c.header1);
        EXPECT_EQ(ranges[0], c.header1);
        EXPECT_EQ(preview.cell(c.filledCols, 0), c.lastHeader);
        EXPECT_EQ(ranges[size_t(c.filledCols - 1)], c.lastHeader);
        const workbook::Range sel = Range::FromText(sheet, c.selection);
        EXPECT_EQ(preview.cell(1, 1), sel.Text(1, 1));
        EXPECT_EQ(preview.cell(c.filledCols, c.rows), sel.Text(c.rows, c.filledCols));
        // Columns past the selection keep their header, contents and range.
        for (int col = c.filledCols + 1; col <= 4; ++col) {
            EXPECT_EQ(preview.cell(col, 0), "old" + IntToStr(col));
            EXPECT_EQ(preview.cell(col, 1), "x");
            EXPECT_EQ(ranges[size_t(col - 1)], "r" + IntToStr(col));
        }
    }
}

TEST(ImportPreview, CommasBecomePointsOnlyWhenAsked)
{
    Worksheet sheet("S");
    sheet.SetCell(1, 1, "12,5");
    sheet.SetCell(2, 1, "1,234,5");
    for (bool on : {true, false}) {
        TextGrid preview(kPreviewCols, kPreviewRows);
        int rows = 0;
        ASSERT_EQ(ReadPreviewColumn(preview, 2, Range::FromText(sheet, "A1:A2"), on, rows), 0);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(preview.cell(2, 1), on ? "12.5" : "12,5");
        EXPECT_EQ(preview.cell(2, 2), on ? "1.234.5" : "1,234,5");
    }
    TextGrid preview(kPreviewCols, kPreviewRows);
    int rows = 7;
    EXPECT_EQ(ReadPreviewColumn(preview, 1, Range::FromText(sheet, "A1:A500"), true, rows), kMsgTableRowsExceeded);
    EXPECT_EQ(rows, 7);
}

TEST(ImportCheck, TheFirstBadCellColumnByColumn)
{
    struct Case {
        const char* what;
        std::vector<std::array<const char*, 4>> rows;
        int message;
        const char* text;
    };
    std::vector<std::array<const char*, 4>> seven(7, {"600", "400", "2", "Side"});
    std::vector<std::array<const char*, 4>> badLate = seven;
    badLate[0][1] = "wide";  // column 2, row 1
    badLate[6][0] = "long";  // column 1, row 7: reported first
    std::vector<std::array<const char*, 4>> comma = seven;
    comma[2][0] = "12,5";
    std::vector<std::array<const char*, 4>> fraction = seven;
    fraction[3][2] = "2.5";
    std::vector<std::array<const char*, 4>> emptyQty = seven;
    emptyQty[4][2] = "";
    std::vector<std::array<const char*, 4>> freeText = seven;
    freeText[1][3] = "";
    freeText[2][0] = " 1E3 ";
    // The table keeps 30 characters of a number: these 30 blanks.
    const std::string padded = std::string(30, ' ') + "600";
    std::vector<std::array<const char*, 4>> cutToBlanks = seven;
    cutToBlanks[5][1] = padded.c_str();
    const Case cases[] = {
        {"all good", seven, 0, ""},
        {"column 1 before column 2", badLate, kMsgNotNumber, "Not a number in column, row 1,7"},
        {"a decimal comma", comma, kMsgNotNumber, "Not a number in column, row 1,3"},
        {"a fraction as quantity", fraction, kMsgNotWholeNumber, "Not a whole number in column, row 3,4"},
        {"an empty quantity", emptyQty, kMsgNotWholeNumber, "Not a whole number in column, row 3,5"},
        {"column 4 is free, blanks and exponents pass", freeText, 0, ""},
        {"a number the table's limit cuts to blanks", cutToBlanks, kMsgNotNumber, "Not a number in column, row 2,6"},
    };
    const Job job = JobWithTexts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PreviewCheck check = CheckPreview(PreviewOf(c.rows), int(c.rows.size()));
        EXPECT_EQ(check.message, c.message);
        if (check.message)
            EXPECT_EQ(PreviewCheckText(job, check), c.text);
    }
}

TEST(ImportRows, AppendAfterTenPartsWithBandZero)
{
    Job job = JobWithTexts();
    for (int r = 1; r <= 10; ++r) {
        job.PartTable.cell(1, r) = "100";
        job.PartTable.cell(3, r) = "1";
        job.PartTable.cell(5, r) = "1";
        job.PartTable.cell(6, r) = "old";
    }
    job.PartRowCount = 10;
    job.PartQtyTotal = 10;
    const TextGrid preview = PreviewOf({{"600", "400", "2", "A"},
                                        {"601", "401", "3", "B"},
                                        {"602", "402", "1", "C"},
                                        {"603", "403", "1", "D"},
                                        {"604", "404", "5", "E"}});
    ASSERT_EQ(ImportPreviewRows(job, ImportTarget::Parts, preview, 5, job.PartRowCount), 0);
    EXPECT_EQ(job.PartRowCount, 15);
    EXPECT_EQ(job.PartQtyTotal, 10 + 12);
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(job.PartTable.cell(1, r), "100");
        EXPECT_EQ(job.PartTable.cell(5, r), "1");
        EXPECT_EQ(job.PartTable.cell(6, r), "old");
    }
    for (int r = 11; r <= 15; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(job.PartTable.cell(1, r), IntToStr(600 + r - 11));
        EXPECT_EQ(job.PartTable.cell(4, r), std::string(1, char('A' + r - 11)));
        EXPECT_EQ(job.PartTable.cell(5, r), "0");
        for (int e = 0; e < 4; ++e) {
            EXPECT_EQ(job.PartTable.cell(6 + e, r), "B0");
            EXPECT_EQ(job.PartTable.cell(10 + e, r), "0.4");
            EXPECT_EQ(job.PartTable.cell(14 + e, r), "*");
        }
    }
}

TEST(ImportRows, SheetsIntoAnEmptyTableAndNothingPastRow499)
{
    Job job = JobWithTexts();
    const TextGrid preview = PreviewOf({{"2800", "2070", "5", "Oak"}, {"2500", "1250", "3", "Birch"}});
    ASSERT_EQ(ImportPreviewRows(job, ImportTarget::Sheets, preview, 2, 0), 0);
    EXPECT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(job.SheetQtyTotal, 8);
    EXPECT_EQ(job.SheetTable.cell(4, 2), "Birch");

    job.SheetRowCount = 498;
    const Job before = job;
    EXPECT_EQ(ImportPreviewRows(job, ImportTarget::Sheets, preview, 2, 498), kMsgTableRowsExceeded);
    EXPECT_EQ(job.SheetRowCount, 498);
    EXPECT_EQ(job.SheetTable.cell(1, 499), before.SheetTable.cell(1, 499));
    EXPECT_EQ(ImportPreviewRows(job, ImportTarget::Sheets, preview, 1, 498), 0);
    EXPECT_EQ(job.SheetRowCount, 499);
}

// Imported cells take the entry rules of typed ones: initials cut to 6
// characters (Serbian letters count as one), a description to its limit,
// control characters and line breaks left out; the count of texts cut is
// given for the notice.
TEST(ImportRows, CellsTakeTheEntryLimitsOfTypedOnes)
{
    struct Case {
        ImportTarget target;
        std::string fourth;
        std::string stored;
    };
    const std::string longName(131000, 'n');
    const std::string longInitials = "K-101-AB-" + std::string(kMaxInitialsChars, 'x');
    const Case cases[] = {
        {ImportTarget::Parts, "ABCDEFGH", "ABCDEFGH"},  // longer than the entry box: kept
        {ImportTarget::Parts, "čćđšžČĆ", "čćđšžČĆ"},
        {ImportTarget::Parts, longInitials, longInitials.substr(0, kMaxInitialsChars)},
        {ImportTarget::Parts, "A\tB\r\nC", "ABC"},
        {ImportTarget::Parts, "AB  ", "AB  "},
        {ImportTarget::Sheets, longName, longName.substr(0, kMaxSheetDescriptionChars)},
        {ImportTarget::Sheets, "Hrast \"18\" <&>", "Hrast \"18\" <&>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fourth.substr(0, 20));
        Job job = JobWithTexts();
        const TextGrid preview = PreviewOf({{"600", "400", "2", c.fourth.c_str()}});
        int shortened = -1;
        ASSERT_EQ(ImportPreviewRows(job, c.target, preview, 1, 0, &shortened), 0);
        const TextGrid& table = c.target == ImportTarget::Parts ? job.PartTable : job.SheetTable;
        EXPECT_EQ(table.cell(4, 1), c.stored);
        EXPECT_EQ(shortened, c.stored == c.fourth ? 0 : 1);
    }
}

// A number past a cell's limit is written by its value, never cut (a cut
// "000...0004" would read 0).
TEST(ImportRows, NumbersPastTheirLimitKeepTheirValue)
{
    struct Case {
        std::string length, quantity;
        std::string storedLength, storedQuantity;
    };
    const std::string zeros(kMaxNumberChars, '0');
    const Case cases[] = {
        {"600", zeros + "4", "600", "4"},
        {"600.5" + zeros + "1", "2", "600.5", "2"},
        {zeros + "1200.25", "-" + zeros + "1", "1200.25", "-1"},
        {std::string(kMaxNumberChars, '1'), "2", std::string(kMaxNumberChars, '1'), "2"},  // at the limit: as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length + " " + c.quantity);
        Job job = JobWithTexts();
        int shortened = -1;
        ASSERT_EQ(ImportPreviewRows(job, ImportTarget::Parts, PreviewOf({{c.length.c_str(), "400", c.quantity.c_str(), "A"}}),
                                    1, 0, &shortened),
                  0);
        EXPECT_EQ(job.PartTable.cell(pcLength, 1), c.storedLength);
        EXPECT_EQ(job.PartTable.cell(pcQuantity, 1), c.storedQuantity);
        EXPECT_EQ(shortened, 0);
    }
}

TEST(QuantityReading, EntryCheckImportTotalsAndRunAgreeOnEveryText)
{
    struct Case {
        const char* text;
        bool readable;
        int64_t value;
    };
    const Case cases[] = {
        {"4", true, 4},        {" 4", true, 4},        {"4 ", true, 4},          {"+4", true, 4},
        {"$1F", true, 31},     {"-1", true, -1},       {"0", true, 0},           {"", false, 0},
        {" ", false, 0},       {"2.5", false, 0},      {"1e3", false, 0},        {"4 4", false, 0},
        {"0x10", false, 0},    {"abc", false, 0},      {"$", false, 0},          {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},               {"2147483648", false, 0},
        {"-2147483648", true, -2147483648LL},           {"99999999999", false, 0},
        {"15000", true, 15000}, {"15001", true, 15001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + std::string(c.text) + "\"");
        const int64_t counted = c.readable && c.value > 0 ? c.value : 0;

        // The entry boxes take a row only with a quantity above 0.
        Job entry = JobWithTexts();
        const int message = AppendSheetRow(entry, {"", "100", "50", c.text});
        if (c.readable && c.value > 0) {
            EXPECT_EQ(message, 0);
            EXPECT_EQ(entry.SheetQtyTotal, counted);
        } else {
            EXPECT_EQ(message, c.readable || c.text[0] == '-' ? kMsgEntryRefused : kMsgQuantityNotNumber);
            EXPECT_EQ(entry.SheetRowCount, 0);
        }

        // A table cell and the import take any quantity that is not negative.
        Job job = JobWithTexts();
        ASSERT_EQ(AppendPartRow(job, {"", "40", "20", "1", "0", "0", 0}), 0);
        job.PartTable.cell(pcQuantity, 1) = c.text;
        EXPECT_EQ(ValidatePartCell(job, "1", pcQuantity, 1), c.readable && c.value >= 0);
        EXPECT_EQ(CheckPreview(PreviewOf({{"600", "400", c.text, ""}}), 1).message,
                  c.readable && c.value >= 0 ? 0 : kMsgNotWholeNumber);

        // The totals and the run count the same pieces; a text the reading
        // refuses stops the run.
        job.PartTable.cell(pcQuantity, 1) = c.text;
        RebuildPartTotal(job);
        EXPECT_EQ(job.PartQtyTotal, counted);
        job.SheetTable.cell(scLength, 1) = "100";
        job.SheetTable.cell(scWidth, 1) = "50";
        job.SheetTable.cell(scQuantity, 1) = c.text;
        job.SheetRowCount = 1;
        RebuildSheetTotal(job);
        EXPECT_EQ(job.SheetQtyTotal, counted);
        if (!c.readable) {
            EXPECT_THROW(PrepareOptimizerInput(job), ConversionError);
        } else if (counted > kMaxJobSheets) {
            EXPECT_EQ(PrepareOptimizerInput(job), kTextJobTooLarge);
        } else {
            ASSERT_EQ(PrepareOptimizerInput(job), 0);
            EXPECT_EQ(int64_t(job.SheetInstances.size()), counted);
            EXPECT_EQ(job.PartQtySum, counted);
        }
    }
}

TEST(QuantityReading, TheTotalShowsWhatTheRunPlaces)
{
    Job job = JobWithTexts();
    job.SheetTable.cell(scLength, 1) = "2800";
    job.SheetTable.cell(scWidth, 1) = "2070";
    job.SheetTable.cell(scQuantity, 1) = "50";
    job.SheetRowCount = 1;
    const TextGrid preview =
        PreviewOf({{"60", "40", " 4", ""}, {"60", "40", "4 ", ""}, {"60", "40", "+4", ""},
                   {"60", "40", "$1F", ""}, {"60", "40", "4", ""}});
    ASSERT_EQ(CheckPreview(preview, 5).message, 0);
    ASSERT_EQ(ImportPreviewRows(job, ImportTarget::Parts, preview, 5, 0), 0);
    EXPECT_EQ(job.PartQtyTotal, 47);
    ASSERT_EQ(PrepareOptimizerInput(job), 0);
    EXPECT_EQ(job.PartQtySum, 47);
}
