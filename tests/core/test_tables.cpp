/*
 * Checks the editing rules of the sheet and part tables: adding rows from entry boxes, checking an
 * edited cell, selecting cells, deleting rows and clearing. The fixture supplies a Job in
 * centimetres with a small band table, and the tests go through the table functions and then read
 * cells, counts, totals and captions. Cell edits follow a fixed order: the old text is saved in
 * before, the new text is put straight into the grid, and the check then either accepts it or
 * restores before. Messages are numbers, with 0 for success.
 */
#include <gtest/gtest.h>

#include "core/tables.h"

namespace {

class Tables : public ::testing::Test {
protected:
    void SetUp() override
    {
        job.LanguageTable[130] = "Sheets";
        job.LanguageTable[131] = "Parts";
        job.settings.JedMere = luCentimetre;
        const char* codes[] = {"-", "A", "B", "C"};
        // Entry 0 is the "no band" choice with code "-" and thickness 0. The others share one
        // thickness but have their own mark ("mA", "mB", "mC"), so a test can tell which band a
        // cell was filled from.
        for (int k = 0; k < 4; ++k)
            job.BandTable[size_t(k)] = {codes[k], k == 0 ? "0" : "0.1", std::string("m") + codes[k], "2", "1"};
        job.BandCount = 4;
    }

    void AddSheets(std::initializer_list<const char*> quantities)
    {
        // A failed ASSERT here leaves this helper but not the test that called it, so later
        // failures in the same test may follow from this one.
        for (const char* q : quantities)
            ASSERT_EQ(AppendSheetRow(job, {"d", "100", "50", q}), 0);
    }
    void AddParts(std::initializer_list<const char*> quantities)
    {
        // Both band counts are "0", so these rows start with "-" in the band code cells, which the
        // selection test relies on.
        for (const char* q : quantities)
            ASSERT_EQ(AppendPartRow(job, {"in", "40", "20", q, "0", "0", 0}), 0);
    }

    Job job;
    std::string before;  // the edited cell's text when its editing began
};

TEST_F(Tables, AppendSheetRowWritesTheBoxesAndTheTotal)
{
    ASSERT_EQ(AppendSheetRow(job, {"Oak", "275", "207", "3"}), 0);
    ASSERT_EQ(AppendSheetRow(job, {"", "100", "50", "2"}), 0);
    EXPECT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(job.SheetQtyTotal, 5);
    // Entry order and column order differ: the entry starts with the description, while the grid
    // holds length, width, quantity and description in columns 1 to 4.
    EXPECT_EQ(job.SheetTable.cell(1, 1), "275");
    EXPECT_EQ(job.SheetTable.cell(2, 1), "207");
    EXPECT_EQ(job.SheetTable.cell(3, 1), "3");
    EXPECT_EQ(job.SheetTable.cell(4, 1), "Oak");
    EXPECT_EQ(SheetTableCaption(job), "Sheets (5)");
}

TEST_F(Tables, RefusedEntriesChangeNothing)
{
    struct Case { const char* length; const char* width; const char* qty; int message; };
    // The order of the checks shows in the messages. An empty size wins over a bad quantity, so
    // two empty sizes with "abc" give 2, not 207. A quantity too large for the integer type gives
    // 207 like other unreadable text, but a huge negative one gives 2, the same as "-2" and "0".
    const Case cases[] = {
        {"", "100", "1", 2},      {"100", "", "1", 2},       {"", "", "abc", 2},
        {"100", "50", "abc", 207}, {"100", "50", "", 207},    {"100", "50", "0", 2},
        {"100", "50", "-2", 2},    {"100", "50", "2.5", 207}, {"100", "50", "1e3", 207},
        {"100", "50", "99999999999", 207}, {"100", "50", "-99999999999", 2},
        // Sizes that cannot be cut.
        {"0", "50", "1", kMsgLengthNotPositive}, {"100", "-5", "1", kMsgLengthNotPositive},
        {"abc", "50", "1", 272},
    };
    // One row in each table beforehand makes a wrongly changed count or total visible, and row 2
    // is where a refused entry would have left its text.
    AddSheets({"4"});
    AddParts({"6"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.length) + "|" + c.width + "|" + c.qty);
        EXPECT_EQ(AppendSheetRow(job, {"x", c.length, c.width, c.qty}), c.message);
        EXPECT_EQ(AppendPartRow(job, {"x", c.length, c.width, c.qty, "0", "0", 0}), c.message);
        EXPECT_EQ(job.SheetRowCount, 1);
        EXPECT_EQ(job.SheetQtyTotal, 4);
        EXPECT_EQ(job.PartRowCount, 1);
        EXPECT_EQ(job.PartQtyTotal, 6);
        EXPECT_EQ(job.SheetTable.cell(1, 2), "");
        EXPECT_EQ(job.PartTable.cell(1, 2), "");
    }
}

TEST_F(Tables, AFullTableRefusesTheNextRow)
{
    for (int i = 0; i < kMaxTableDataRows; ++i) {
        ASSERT_EQ(AppendSheetRow(job, {"", "10", "10", "1"}), 0);
        ASSERT_EQ(AppendPartRow(job, {"", "10", "10", "1", "0", "0", 0}), 0);
    }
    EXPECT_EQ(AppendSheetRow(job, {"", "10", "10", "1"}), kMsgTableFull);
    EXPECT_EQ(AppendPartRow(job, {"", "10", "10", "1", "0", "0", 0}), kMsgTableFull);
    // The limit counts data rows, and a refused row must not raise the count or the total either.
    EXPECT_EQ(job.SheetRowCount, 499);
    EXPECT_EQ(job.PartRowCount, 499);
    EXPECT_EQ(job.PartQtyTotal, 499);
    // Deleting one row makes room again.
    ASSERT_TRUE(DeletePartRow(job, 499));
    EXPECT_EQ(AppendPartRow(job, {"", "10", "10", "1", "0", "0", 0}), 0);
}

TEST_F(Tables, QuantitiesAreSummedIn64Bits)
{
    // Two quantities that each fit 32 bits add up to 4000000000, which is past the signed 32-bit
    // maximum of 2147483647.
    AddSheets({"2000000000", "2000000000"});
    EXPECT_EQ(job.SheetQtyTotal, 4000000000LL);
    EXPECT_EQ(SheetTableCaption(job), "Sheets (4000000000)");
    before = "2000000000";
    job.SheetTable.cell(3, 1) = "2147483647";
    ASSERT_TRUE(ValidateSheetCell(job, before, 3, 1));
    // The check sums the column anew: 2147483647 + 2000000000 = 4147483647.
    EXPECT_EQ(job.SheetQtyTotal, 4147483647LL);
}

TEST_F(Tables, BandCountsAndBandChoiceFillTheEdgeColumns)
{
    struct Case { const char* lengthEdges; const char* widthEdges; int band; const char* codes[4]; };
    // The four codes are the two length edges, then the two width edges. A count of 1 fills the
    // first edge of its pair and leaves "-" in the second. The band is an index into the band
    // table, so 3 is "C", and 7 lies past the four loaded entries. Without a valid band the edges
    // that were asked for stay empty, while the others still get "-".
    const Case cases[] = {
        {"0", "0", 3, {"-", "-", "-", "-"}},
        {"1", "0", 3, {"C", "-", "-", "-"}},
        {"2", "1", 2, {"B", "B", "B", "-"}},
        {"0", "2", 1, {"-", "-", "A", "A"}},
        {"x", "2", 1, {"", "", "A", "A"}},     // an unchecked count writes nothing
        {"1", "1", -1, {"", "-", "", "-"}},    // no band chosen: empty cells
        {"2", "0", 7, {"", "", "-", "-"}},     // past the loaded bands
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lengthEdges << "/" << c.widthEdges << " band " << c.band);
        ASSERT_EQ(AppendPartRow(job, {"AB", "40", "20", "1", c.lengthEdges, c.widthEdges, c.band}), 0);
        ++row;
        EXPECT_EQ(job.PartTable.cell(4, row), "AB");
        EXPECT_EQ(job.PartTable.cell(5, row), "0");
        for (int e = 0; e < 4; ++e) {
            const std::string code = c.codes[e];
            EXPECT_EQ(job.PartTable.cell(6 + e, row), code) << "edge " << e;
            // Code, thickness and mark of one edge lie four columns apart, at 6, 10 and 14 plus
            // the edge number, and must agree: an empty code has an empty thickness and mark, and
            // "-" has "0" and "m-".
            const std::string thick = code.empty() ? "" : code == "-" ? "0" : "0.1";
            EXPECT_EQ(job.PartTable.cell(10 + e, row), thick) << "edge " << e;
            EXPECT_EQ(job.PartTable.cell(14 + e, row), code.empty() ? "" : "m" + code) << "edge " << e;
        }
    }
}

TEST_F(Tables, BandCountCheckAcceptsOnlyZeroOneTwo)
{
    for (const char* ok : {"0", "1", "2"})
        EXPECT_EQ(CheckBandCount(ok), 0) << ok;
    // The text itself is compared, not its number, so " 1" and "01" are refused although both
    // would read as 1.
    for (const char* bad : {"", "3", "-1", " 1", "01", "a"})
        EXPECT_EQ(CheckBandCount(bad), kMsgBandCount) << bad;
}

TEST_F(Tables, EntryBoxNormalisation)
{
    struct Case { const char* in; const char* out; int message; };
    // An empty box is accepted as it is. Accepted numbers lose their trailing zeros, so "7.000"
    // becomes "7", and a refused text empties the box because there is no earlier text to return
    // to.
    const Case cases[] = {{"", "", 0},           {"7.000", "7", 0},     {"12.5", "12.5", 0},
                          {"abc", "", 272},      {"12,5", "", 272},     {"0", "", kMsgLengthNotPositive},
                          {"0.00", "", kMsgLengthNotPositive},      {"-720", "", kMsgLengthNotPositive}};
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(NormalizeEntryBox(text, luCentimetre), c.message) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(Tables, FailedCellCheckRestoresTheOldText)
{
    AddSheets({"2", "3"});
    AddParts({"4"});
    struct Case { bool part; int col; const char* typed; int message; const char* after; };
    // A wrong quantity typed into a cell gives 272 here, unlike the 207 of the entry boxes. The
    // description column takes any text, and accepted lengths are rewritten in their short form.
    const Case cases[] = {
        {false, 1, "abc", 272, "100"}, {false, 2, "1x", 272, "50"}, {false, 3, "2.5", 272, "3"},
        {false, 3, "x", 272, "3"},     {true, 1, "?", 272, "40"},   {true, 3, "", 272, "4"},
        {false, 1, "12.50", 0, "12.5"}, {true, 2, "7.000", 0, "7"}, {false, 4, "any text", 0, "any text"},
        {false, 2, "0", kMsgLengthNotPositive, "50"}, {true, 1, "-720", kMsgLengthNotPositive, "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TextGrid& grid = c.part ? job.PartTable : job.SheetTable;
        const int row = c.part ? 1 : 2;
        before = grid.cell(c.col, row);
        grid.cell(c.col, row) = c.typed;
        // Starting from -1 proves that the check writes 0 on success too, rather than leaving the
        // variable alone.
        int message = -1;
        const bool ok = c.part ? ValidatePartCell(job, before, c.col, row, &message)
                               : ValidateSheetCell(job, before, c.col, row, &message);
        EXPECT_EQ(ok, c.message == 0);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(grid.cell(c.col, row), c.after);
    }
    EXPECT_EQ(job.SheetQtyTotal, 5);
    EXPECT_EQ(job.PartQtyTotal, 4);
}

TEST_F(Tables, QuantityCellAcceptsZeroRefusesNegativeAndRebuildsTheTotal)
{
    AddParts({"4", "5"});
    struct Case { const char* text; bool ok; int64_t total; const char* after; };
    // A negative quantity is refused like in the entry boxes: the caption
    // must not count it while the run counts nothing.
    const Case cases[] = {{"0", true, 5, "0"}, {"-1", false, 5, "0"}, {"+7", true, 12, "+7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        before = job.PartTable.cell(3, 1);
        job.PartTable.cell(3, 1) = c.text;
        int message = 0;
        EXPECT_EQ(ValidatePartCell(job, before, 3, 1, &message), c.ok);
        EXPECT_EQ(message, c.ok ? 0 : kMsgNotInteger);
        EXPECT_EQ(job.PartQtyTotal, c.total);
        EXPECT_EQ(job.PartTable.cell(3, 1), c.after);
    }
    EXPECT_EQ(PartTableCaption(job), "Parts (12)");
}

TEST_F(Tables, LengthsThePreparationCannotReadAreRefusedAtEntry)
{
    AddSheets({"1"});
    struct Case { int unit; const char* text; int message; };
    // Lengths must fit a signed 32-bit count of tenths of a millimetre. 214748364.7 mm is
    // 2147483647, the largest that fits, and 214748364.8 is one too many. In inches 8454661 x 254
    // = 2147483894 is also too large. "-0.1" mm would be -1, the same value ParseLength gives for
    // text it cannot read.
    const Case cases[] = {
        {luMillimetre, "1e308", 272},       {luMillimetre, "214748364.8", 272}, {luMillimetre, "9999999999", 272},
        {luMillimetre, "-0.1", 272},        {luMillimetre, "214748364.7", 0},   {luCentimetre, "1e10", 272},
        {luFeetInchFraction, "1/0", 272},   {luInchFraction, "8454661", 272},   {luInchFraction, "0\"", 273},
        {luInchFraction, "1 2147483647/2", 272}, {luInchFraction, "5 1/2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        job.settings.JedMere = c.unit;
        std::string box = c.text;
        EXPECT_EQ(NormalizeEntryBox(box, c.unit), c.message);
        if (c.message) {
            EXPECT_EQ(box, "");
        }
        before = "100";
        job.SheetTable.cell(1, 1) = c.text;
        int message = 0;
        EXPECT_EQ(ValidateSheetCell(job, before, 1, 1, &message), c.message == 0);
        EXPECT_EQ(message, c.message);
        // What passes, the preparation reads.
        EXPECT_NE(ParseLength(c.unit, job.SheetTable.cell(1, 1)), -1);
        job.SheetTable.cell(1, 1) = "100";
    }
}

TEST_F(Tables, ExactLengthsFollowTheBoxesIntoTheRowsAndSurviveTheChecks)
{
    job.settings.JedMere = luInchFraction;
    SheetEntry e{"d", "31 11/32\"", "28 11/32\"", "1"};
    // The text alone works out to about 7961 tenths (31.34375 x 254), so finding 7960 in the row
    // proves that the noted value was carried over and not computed from the text.
    e.lengthExact.Note(7960, e.length);
    e.widthExact.Note(7200, "something else");  // stale: the box was edited
    ASSERT_EQ(AppendSheetRow(job, e), 0);
    EXPECT_EQ(job.SheetTable.Exact(1, 1), 7960);
    EXPECT_FALSE(job.SheetTable.Exact(2, 1).has_value());

    // Leaving the cell unchanged keeps the value; a new text drops it.
    before = job.SheetTable.cell(1, 1);
    job.SheetTable.cell(1, 1) = "31 11/32";  // the same length, written without its mark
    EXPECT_TRUE(ValidateSheetCell(job, before, 1, 1));
    EXPECT_EQ(job.SheetTable.cell(1, 1), "31 11/32\"");
    // The check puts the inch mark back, so the cell ends with the text it began with, but the
    // exact value stays dropped because what was typed differed from before.
    EXPECT_FALSE(job.SheetTable.Exact(1, 1).has_value());

    // An entry box left as it was shown keeps its value through the normalisation.
    ExactLength exact;
    std::string text = "1' ";
    exact.Note(3050, text);
    EXPECT_EQ(NormalizeEntryBox(text, exact, luFeetInchFraction), 0);
    // For answers by text, so it is asked with the box as the normalisation left it. The noted
    // 3050 again differs from the plain conversion of one foot, 3048.
    EXPECT_EQ(exact.For(text), 3050);
    text = "1' 1\"";
    EXPECT_EQ(NormalizeEntryBox(text, exact, luFeetInchFraction), 0);
    EXPECT_FALSE(exact.For(text).has_value());

    // A band's exact thickness goes with it into the part row.
    job.BandTable[1].thickness = "1/64\"";
    job.BandTable[1].thicknessExact.Note(4, "1/64\"");
    ASSERT_EQ(AppendPartRow(job, {"in", "40", "20", "1", "1", "0", 1}), 0);
    EXPECT_EQ(job.PartTable.Exact(pcBandThick1, 1), 4);
    // The second length edge was not banded, so its thickness has no exact value.
    EXPECT_FALSE(job.PartTable.Exact(pcBandThick1 + 1, 1).has_value());
}

TEST_F(Tables, FirstUnreadableLengthFindsTheCellAtFault)
{
    AddSheets({"1", "1"});
    AddParts({"1", "1"});
    CellAddress at;
    EXPECT_FALSE(FirstUnreadableLength(job, at));
    job.PartTable.cell(pcBandThick1 + 2, 2) = "x";
    ASSERT_TRUE(FirstUnreadableLength(job, at));
    EXPECT_TRUE(at.parts);
    EXPECT_EQ(at.col, pcBandThick1 + 2);
    EXPECT_EQ(at.row, 2);
    job.SheetTable.cell(2, 2) = "1e308";
    // The part cell is still unreadable at this point; reporting the sheet cell shows that sheets
    // are searched before parts.
    ASSERT_TRUE(FirstUnreadableLength(job, at));
    EXPECT_FALSE(at.parts);
    EXPECT_EQ(at.col, 2);
    EXPECT_EQ(at.row, 2);
    // A size of zero or less (an older file's), not a band thickness of 0.
    job.SheetTable.cell(2, 2) = "50";
    // Thickness "0" is what a "-" edge holds, so it must pass, leaving the part length of -5 as
    // the fault to be found.
    job.PartTable.cell(pcBandThick1 + 2, 2) = "0";
    job.PartTable.cell(pcLength, 2) = "-5";
    ASSERT_TRUE(FirstUnreadableLength(job, at));
    EXPECT_TRUE(at.parts);
    EXPECT_EQ(at.col, pcLength);
    EXPECT_EQ(at.row, 2);
    job.PartTable.cell(pcLength, 2) = "40";
    job.SheetTable.cell(1, 1) = "0";
    ASSERT_TRUE(FirstUnreadableLength(job, at));
    EXPECT_FALSE(at.parts);
    EXPECT_EQ(at.col, 1);
    EXPECT_EQ(at.row, 1);
}

// A code typed into a band cell is a band of the table, with its thickness
// and mark, or it is refused.
TEST_F(Tables, TypedBandCodeTakesItsBandOrIsRefused)
{
    // Band 1 on all four edges gives each of them code "A", thickness "0.1" and mark "mA", the
    // values a refused code must leave behind.
    ASSERT_EQ(AppendPartRow(job, {"in", "40", "20", "1", "2", "2", 1}), 0);
    job.PartTable.cell(pcBandCode1 + 3, 1) = "Q";  // from a file, not in the table
    struct Case { int col; const char* typed; int message; const char* code; const char* thick; const char* mark; };
    // Matching is exact, so "c" does not find "C", and an empty code is refused too. "Q" is in no
    // band but passes because it equals the text before editing; its thickness and mark stay
    // untouched.
    const Case cases[] = {
        {pcBandCode1, "C", 0, "C", "0.1", "mC"},
        {pcBandCode1 + 1, "-", 0, "-", "0", "m-"},
        {pcBandCode1 + 2, "XYZ", kMsgUnknownBandCode, "A", "0.1", "mA"},
        {pcBandCode1 + 2, "", kMsgUnknownBandCode, "A", "0.1", "mA"},
        {pcBandCode1 + 2, "c", kMsgUnknownBandCode, "A", "0.1", "mA"},
        {pcBandCode1 + 3, "Q", 0, "Q", "0.1", "mA"},  // left as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        before = job.PartTable.cell(c.col, 1);
        job.PartTable.cell(c.col, 1) = c.typed;
        int message = -1;
        EXPECT_EQ(ValidatePartCell(job, before, c.col, 1, &message), c.message == 0);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(job.PartTable.cell(c.col, 1), c.code);
        EXPECT_EQ(job.PartTable.cell(c.col + 4, 1), c.thick);
        EXPECT_EQ(job.PartTable.cell(c.col + 8, 1), c.mark);
    }
}

TEST_F(Tables, SelectingCells)
{
    // Two used rows make row 3 the first one that can't be selected.
    AddParts({"1", "1"});
    job.settings.Kantiranje = true;

    // Below the used rows: refused with a message.
    auto s = SelectPartCell(job, before, 1, 3, false, 1, 1, true);
    EXPECT_FALSE(s.allowed);
    EXPECT_EQ(s.message, kMsgRowNotUsed);
    // Column 5 is the rotation cell, but the row check comes first, so an unused row is not
    // flipped.
    s = SelectPartCell(job, before, 5, 499, false, 1, 1, true);
    EXPECT_EQ(s.message, kMsgRowNotUsed);
    EXPECT_FALSE(s.toggled);

    // The rotation cell flips without the selection moving.
    before = "keep";
    for (const char* expected : {"1", "0", "1"}) {
        s = SelectPartCell(job, before, 5, 2, false, 1, 1, true);
        EXPECT_FALSE(s.allowed);
        EXPECT_TRUE(s.toggled);
        EXPECT_EQ(job.PartTable.cell(5, 2), expected);
    }
    job.PartTable.cell(5, 2) = "odd";
    SelectPartCell(job, before, 5, 2, false, 1, 1, true);
    // Text other than "0" or "1" becomes "0" when flipped, so an odd value from elsewhere is
    // settled by one click.
    EXPECT_EQ(job.PartTable.cell(5, 2), "0");
    EXPECT_EQ(before, "keep");

    // A move copies the target's text; band columns open the band editor.
    s = SelectPartCell(job, before, 7, 1, false, 1, 1, true);
    EXPECT_TRUE(s.allowed);
    EXPECT_TRUE(s.bandEditor);
    EXPECT_EQ(before, "-");
    // The last argument decides whether a band column opens the editor; with it false the same
    // cell is selected without one. Column 4 opens none even when it is true.
    EXPECT_FALSE(SelectPartCell(job, before, 7, 1, false, 1, 1, false).bandEditor);
    EXPECT_FALSE(SelectPartCell(job, before, 4, 1, false, 1, 1, true).bandEditor);

    // Leaving an invalid length for column 2 keeps the selection.
    before = "40";
    job.PartTable.cell(1, 1) = "4o";
    // The fifth argument asks for the cell being left, here column 1 of row 1, to be checked
    // first. On failure that cell gets its old text back and before is not replaced by the
    // target's text.
    s = SelectPartCell(job, before, 2, 1, true, 1, 1, true);
    EXPECT_FALSE(s.allowed);
    EXPECT_EQ(s.message, 272);
    EXPECT_EQ(job.PartTable.cell(1, 1), "40");
    EXPECT_EQ(before, "40");

    AddSheets({"1"});
    EXPECT_EQ(SelectSheetCell(job, before, 1, 2, false, 1, 1).message, kMsgRowNotUsed);
    s = SelectSheetCell(job, before, 4, 1, false, 1, 1);
    EXPECT_TRUE(s.allowed);
    EXPECT_EQ(before, "d");
}

TEST_F(Tables, DeleteRowMovesTheRowsBelowUp)
{
    AddSheets({"1", "2", "3"});
    job.SheetTable.cell(4, 3) = "third";
    ASSERT_TRUE(DeleteSheetRow(job, 2));
    EXPECT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(job.SheetTable.cell(3, 2), "3");
    EXPECT_EQ(job.SheetTable.cell(4, 2), "third");
    // The row that became free at the end is emptied, so the next appended row does not start with
    // old text.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(job.SheetTable.cell(c, 3), "") << c;
    EXPECT_EQ(job.SheetQtyTotal, 4);
    EXPECT_EQ(SheetTableCaption(job), "Sheets (4)");

    // After the deletion two rows are left, so 3 is just past the end, and 0 lies before the first
    // data row.
    for (int row : {0, 3, -1})
        EXPECT_FALSE(DeleteSheetRow(job, row)) << row;
    EXPECT_EQ(job.SheetRowCount, 2);

    AddParts({"5", "6"});
    job.PartTable.cell(17, 2) = "mark";
    ASSERT_TRUE(DeletePartRow(job, 1));
    EXPECT_EQ(job.PartTable.cell(3, 1), "6");
    // Column 17 is the mark of the last edge; checking it shows that the move covers the band
    // columns and not just the sizes.
    EXPECT_EQ(job.PartTable.cell(17, 1), "mark");
    EXPECT_EQ(job.PartTable.cell(17, 2), "");
    EXPECT_EQ(job.PartQtyTotal, 6);
}

TEST_F(Tables, ClearingAndTheGrainButton)
{
    AddSheets({"1", "2"});
    AddParts({"3", "4"});

    int grainState = 1;
    // The state flips on each call and decides the value for the used rows: the first call writes
    // "1" and returns 11, the second writes "0" and returns 10, and the state is back at 1. Row 3
    // is unused and stays empty.
    EXPECT_EQ(ToggleAllGrain(job, grainState), 11);
    EXPECT_EQ(job.PartTable.cell(5, 1), "1");
    EXPECT_EQ(job.PartTable.cell(5, 2), "1");
    EXPECT_EQ(job.PartTable.cell(5, 3), "");
    EXPECT_EQ(ToggleAllGrain(job, grainState), 10);
    EXPECT_EQ(job.PartTable.cell(5, 2), "0");
    EXPECT_EQ(grainState, 1);

    ClearSheetTable(job);
    EXPECT_EQ(job.SheetRowCount, 0);
    EXPECT_EQ(job.SheetQtyTotal, 0);
    // Cleared sheet cells hold a single space, column 0 included, while cleared part cells are
    // empty. Code that looks for blank cells must allow for both.
    EXPECT_EQ(job.SheetTable.cell(0, 1), " ");
    EXPECT_EQ(job.SheetTable.cell(3, 2), " ");
    EXPECT_EQ(SheetTableCaption(job), "Sheets (0)");

    ClearPartTable(job);
    EXPECT_EQ(job.PartRowCount, 0);
    EXPECT_EQ(job.PartQtyTotal, 0);
    EXPECT_EQ(job.PartTable.cell(1, 1), "");
    EXPECT_EQ(job.PartTable.cell(17, 2), "");
    EXPECT_EQ(PartTableCaption(job), "Parts (0)");
}

}  // namespace
