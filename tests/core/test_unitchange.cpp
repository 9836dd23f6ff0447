/*
 * Checks how the lengths that a job keeps as text are rewritten when its length unit changes.
 * Small jobs are built in one unit, passed through ConvertStoredLengths, and then read back cell
 * by cell along with the returned texts and warnings. Settings are whole tenths of a millimetre
 * and are only formatted, while table cells are parsed and written back in place. Fraction texts
 * are rounded, so a converted cell also carries an exact value, which the later tests follow
 * through round trips, edits, swaps and copies.
 */
#include <gtest/gtest.h>

#include "core/unitchange.h"

namespace {

// A job typed in centimetres: two sheet rows, one banded part row, band 0
// and two band types.
Job CentimetreJob()
{
    Job job;
    job.settings.JedMere = luCentimetre;
    // Settings count tenths of a millimetre whatever unit the job is typed in: 4 is 0.4 mm and 270
    // is 27 mm. The table cells below are centimetre texts.
    job.settings.Testera = 4;
    job.settings.Visak = 600;
    job.settings.Visak2 = 500;
    job.settings.DefSheetWidth = 270;
    job.settings.DefSheetHeight = 190;
    job.SheetRowCount = 2;
    job.SheetTable.cell(1, 1) = "275";
    job.SheetTable.cell(2, 1) = "183";
    job.SheetTable.cell(1, 2) = "0.5";
    job.SheetTable.cell(2, 2) = "12.25";
    job.SheetTable.cell(3, 2) = "7";  // quantities are no lengths
    job.PartRowCount = 1;
    // Columns 1, 2 and 10 to 12 are read as lengths, column 3 is a quantity. The list must grow
    // with kPartCols, or the array would end in null pointers.
    const char* row[kPartCols] = {"", "60", "40", "3", "AB", "0", "A", "A", "-", "-",
                                  "0.2", "0.2", "0", "0", "a", "a", "", ""};
    for (int c = 0; c < kPartCols; ++c)
        job.PartTable.cell(c, 1) = row[c];
    job.BandCount = 3;
    // The nonzero lengths of band 0 make a wrong conversion visible: 0.1 would turn into 1.
    job.BandTable[0] = {"-", "0.1", "", "0.1", "0"};
    job.BandTable[1] = {"A", "0.2", "a", "1", "1.5"};
    job.BandTable[2] = {"B", "0.05", "b", "0", "2"};
    return job;
}

}  // namespace

TEST(ConvertStoredLengths, CentimetresToMillimetres)
{
    Job job = CentimetreJob();
    const UnitChangeResult r = ConvertStoredLengths(job, luCentimetre, luMillimetre);
    EXPECT_TRUE(r.warnings.empty());
    // These texts are formatted from the settings, not parsed from any cell: 4 tenths give 0.4 and
    // 600 give 60.
    EXPECT_EQ(r.texts.testera, "0.4");
    EXPECT_EQ(r.texts.minviska, "60");
    EXPECT_EQ(r.texts.minviska2, "50");
    EXPECT_EQ(r.texts.defwidth, "27");
    EXPECT_EQ(r.texts.defheight, "19");
    // The sheet size texts come from the default sheet size as well, hence the same 27 and 19.
    EXPECT_EQ(r.texts.sheetLength, "27");
    EXPECT_EQ(r.texts.sheetWidth, "19");

    EXPECT_EQ(job.SheetTable.cell(1, 1), "2750");
    EXPECT_EQ(job.SheetTable.cell(2, 1), "1830");
    EXPECT_EQ(job.SheetTable.cell(1, 2), "5");
    EXPECT_EQ(job.SheetTable.cell(2, 2), "122.5");
    EXPECT_EQ(job.SheetTable.cell(3, 2), "7");
    EXPECT_EQ(job.PartTable.cell(1, 1), "600");
    EXPECT_EQ(job.PartTable.cell(2, 1), "400");
    EXPECT_EQ(job.PartTable.cell(10, 1), "2");
    EXPECT_EQ(job.PartTable.cell(11, 1), "2");
    EXPECT_EQ(job.PartTable.cell(12, 1), "0");
    EXPECT_EQ(job.PartTable.cell(3, 1), "3");

    // Band 0 is fixed; the others get thickness and extra length converted.
    EXPECT_EQ(job.BandTable[0].thickness, "0.1");
    EXPECT_EQ(job.BandTable[1].thickness, "2");
    EXPECT_EQ(job.BandTable[1].extraLength, "10");
    EXPECT_EQ(job.BandTable[1].price, "1.5");
    EXPECT_EQ(job.BandTable[2].thickness, "0.5");
    // The settings themselves are internal lengths.
    EXPECT_EQ(job.settings.Testera, 4);
    // The conversion gets both units as arguments and leaves JedMere as it was, so a caller that
    // switches units has to set it separately.
    EXPECT_EQ(job.settings.JedMere, luCentimetre);
}

TEST(ConvertStoredLengths, RoundTripAndFractionUnit)
{
    Job job = CentimetreJob();
    ConvertStoredLengths(job, luCentimetre, luMillimetre);
    ConvertStoredLengths(job, luMillimetre, luCentimetre);
    const Job original = CentimetreJob();
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(job.SheetTable.cell(c, r), original.SheetTable.cell(c, r));
    EXPECT_EQ(job.PartTable.cell(10, 1), "0.2");

    // 60 cm is 23.622 inches: nearest sixty-fourth.
    const UnitChangeResult r = ConvertStoredLengths(job, luCentimetre, luInchFraction);
    EXPECT_TRUE(r.warnings.empty());
    // The fraction part 0.622 times 64 is 39.8, so 40/64 is nearest, and it is shown with its
    // smallest denominator as 5/8.
    EXPECT_EQ(job.PartTable.cell(1, 1), "23 5/8\"");
    // 4 tenths are 0.0157 inch, just over one sixty-fourth.
    EXPECT_EQ(r.texts.testera, "1/64\"");
}

TEST(ConvertStoredLengths, BadCellsKeepTheirTextAndAreReportedOnce)
{
    Job job = CentimetreJob();
    // One bad cell per table: letters, an empty text, and a decimal comma, which does not count as
    // a decimal point.
    job.SheetTable.cell(2, 1) = "abc";
    job.PartTable.cell(12, 1) = "";
    job.BandTable[2].extraLength = "1,5";
    const UnitChangeResult r = ConvertStoredLengths(job, luCentimetre, luMillimetre);
    // Each warning holds the message, then the column, then the row. For a band, 3 is the position
    // of extraLength among the fields and 2 the band's index. Sheets come first, then parts, then
    // bands.
    const std::vector<UnitChangeWarning> expected = {
        {kMsgUnitSheetCell, 2, 1}, {kMsgUnitPartCell, 12, 1}, {kMsgUnitBandCell, 3, 2}};
    EXPECT_EQ(r.warnings, expected);
    EXPECT_EQ(job.SheetTable.cell(2, 1), "abc");
    EXPECT_EQ(job.PartTable.cell(12, 1), "");
    EXPECT_EQ(job.BandTable[2].extraLength, "1,5");
    // The cells around them are converted all the same.
    EXPECT_EQ(job.SheetTable.cell(1, 1), "2750");
    EXPECT_EQ(job.PartTable.cell(2, 1), "400");
    EXPECT_EQ(job.BandTable[2].thickness, "0.5");
}

TEST(ConvertStoredLengths, EmptyTablesConvertOnlySettingsAndBands)
{
    Job job = CentimetreJob();
    job.SheetRowCount = 0;
    job.PartRowCount = 0;
    const UnitChangeResult r = ConvertStoredLengths(job, luCentimetre, luMillimetre);
    EXPECT_TRUE(r.warnings.empty());
    // The cell still holds text, but it lies beyond the row count and so is not touched.
    EXPECT_EQ(job.SheetTable.cell(1, 1), "275");
    EXPECT_EQ(job.PartTable.cell(1, 1), "60");
    EXPECT_EQ(job.BandTable[1].thickness, "2");
    EXPECT_EQ(r.texts.defwidth, "27");
}

TEST(ConvertStoredLengths, RowCountsBeyondTheTableAreBounded)
{
    Job job = CentimetreJob();
    // The counts are far larger than the tables, so a loop that trusted them would run past the
    // end of the storage.
    job.SheetRowCount = 100000;
    job.PartRowCount = 100000;
    job.BandCount = 1000;
    EXPECT_NO_THROW(ConvertStoredLengths(job, luCentimetre, luMillimetre));
}

namespace {

// Typed in millimetres: the sizes that drifted on a trip through inches.
Job MillimetreJob()
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.SheetRowCount = 2;
    // 796 mm is 31.3386 inches, shown as 31 11/32. Read back from that text alone it would be 7961
    // tenths, or 796.1 mm.
    const char* sheets[][2] = {{"796", "720"}, {"2800", "2070"}};
    for (int r = 1; r <= 2; ++r) {
        job.SheetTable.cell(1, r) = sheets[r - 1][0];
        job.SheetTable.cell(2, r) = sheets[r - 1][1];
        job.SheetTable.cell(3, r) = "1";
    }
    job.PartRowCount = 1;
    job.PartTable.cell(1, 1) = "333.3";
    job.PartTable.cell(2, 1) = "111.1";
    job.PartTable.cell(10, 1) = "0.4";
    job.BandCount = 2;
    job.BandTable[0] = {"-", "0", "", "0", "0"};
    job.BandTable[1] = {"A", "0.4", "a", "20", "1"};
    return job;
}

}  // namespace

TEST(ConvertStoredLengths, RoundTripsThroughEveryUnitGiveBackTheTypedTexts)
{
    const Job original = MillimetreJob();
    for (int via : {luCentimetre, luMetre, luInch, luInchFraction, luFeetInchFraction}) {
        SCOPED_TRACE(via);
        Job job = MillimetreJob();
        // Several trips: nothing drifts further on each.
        for (int trip = 0; trip < 3; ++trip) {
            ConvertStoredLengths(job, luMillimetre, via);
            // The middle leg goes to a fraction unit other than via, so each of the three calls
            // really changes the unit and two rounded texts may follow each other.
            ConvertStoredLengths(job, via, luInchFraction == via ? luFeetInchFraction : luInchFraction);
            ConvertStoredLengths(job, luInchFraction == via ? luFeetInchFraction : luInchFraction, luMillimetre);
        }
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(job.SheetTable.cell(c, r), original.SheetTable.cell(c, r));
        for (int c : {1, 2, 10})
            EXPECT_EQ(job.PartTable.cell(c, 1), original.PartTable.cell(c, 1));
        EXPECT_EQ(job.BandTable[1].thickness, "0.4");
        EXPECT_EQ(job.BandTable[1].extraLength, "20");
    }
}

TEST(ConvertStoredLengths, AnEditedTextDropsItsExactValue)
{
    Job job = MillimetreJob();
    ConvertStoredLengths(job, luMillimetre, luInchFraction);
    EXPECT_EQ(job.SheetTable.cell(1, 1), "31 11/32\"");
    // The exact value is the size in tenths of a millimetre from before the rounding to
    // sixty-fourths.
    EXPECT_EQ(job.SheetTable.Exact(1, 1), 7960);
    // The user types another size: it is read as typed.
    job.SheetTable.cell(1, 1) = "31\"";
    EXPECT_FALSE(job.SheetTable.Exact(1, 1).has_value());
    ConvertStoredLengths(job, luInchFraction, luMillimetre);
    // 31 inches times 254 is 7874 tenths. The old 7960 would have brought back 796 and lost the
    // edit.
    EXPECT_EQ(job.SheetTable.cell(1, 1), "787.4");
    // The cell beside it was not edited and keeps its exact value; its text 28 11/32 alone would
    // read back as 719.9.
    EXPECT_EQ(job.SheetTable.cell(2, 1), "720");
}

TEST(ConvertStoredLengths, ExactValuesMoveWithTheirRows)
{
    Job job = MillimetreJob();
    ConvertStoredLengths(job, luMillimetre, luInchFraction);
    TextGrid& t = job.SheetTable;
    // Arguments are column and row of one cell, then of the other. CopyCell takes the source
    // first.
    t.SwapCells(1, 1, 1, 2);
    t.SwapCells(2, 1, 2, 2);
    EXPECT_EQ(t.Exact(1, 1), 28000);
    EXPECT_EQ(t.Exact(1, 2), 7960);
    t.CopyCell(1, 1, 1, 2);
    EXPECT_EQ(t.Exact(1, 2), 28000);
    t.ClearRow(1);
    EXPECT_FALSE(t.Exact(1, 1).has_value());
    // Two cells may show the same text for different exact sizes.
    t.cell(1, 3) = FormatLength(7961, luInchFraction);
    // The text has to be written before SetExact, since assigning a text drops the exact value.
    t.SetExact(1, 3, 7961);
    t.cell(1, 4) = FormatLength(7960, luInchFraction);
    t.SetExact(1, 4, 7960);
    EXPECT_EQ(t.cell(1, 3), t.cell(1, 4));
    // Both texts are equal here, so a copy that compared only texts would leave 7960 in place.
    t.CopyCell(1, 3, 1, 4);
    EXPECT_EQ(t.Exact(1, 4), 7961);
}

TEST(ConvertLengthText, BoxesKeepTheirExactValue)
{
    ExactLength exact;
    std::string text = "796";
    ASSERT_TRUE(ConvertLengthText(text, exact, luMillimetre, luInchFraction));
    EXPECT_EQ(text, "31 11/32\"");
    // The exact value noted by the first call is used here; the fraction text by itself would give
    // 796.1.
    ASSERT_TRUE(ConvertLengthText(text, exact, luInchFraction, luMillimetre));
    EXPECT_EQ(text, "796");
    // Not a length: the text stays and nothing is noted.
    text = "abc";
    EXPECT_FALSE(ConvertLengthText(text, exact, luMillimetre, luInch));
    EXPECT_EQ(text, "abc");
    // The value left over from 796 must go, or it would be taken for the size of the new text.
    EXPECT_FALSE(exact.set);
}
