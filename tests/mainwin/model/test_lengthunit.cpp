#include <gtest/gtest.h>

#include <filesystem>

#include "core/filewriter.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/lengthunit.h"
#include "support/temp_folder.h"

namespace {

class LengthUnitChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        job.settings.JedMere = luCentimetre;
        job.settings.Testera = 4;
        job.settings.DefSheetWidth = 270;
        job.settings.DefSheetHeight = 190;
        StoreBands(job, {{"-", "0.1", "", "0.1", "0"}, {"A", "0.2", "a", "1", "1.5"}, {"B", "0.05", "b", "0", "2"}});
        // One banded part (band 1 on a length edge).
        ASSERT_EQ(AppendSheetRow(job, {"board", "275", "183", "1"}), 0);
        ASSERT_EQ(AppendPartRow(job, {"AB", "60", "40", "2", "1", "0", 1}), 0);
        ASSERT_EQ(job.PartTable.cell(10, 1), "0.2");
    }
    void TearDown() override { SetFileWriteFaultHook(nullptr); }
    // The band dialog's grid as it shows the job's bands.
    int fillGrid()
    {
        return BandRowsToGrid(std::vector<BandType>(job.BandTable.begin(), job.BandTable.begin() + job.BandCount),
                              grid);
    }

    TempFolder temp{"lengthunit_"};
    const std::string bandFile = (temp.path() / "bands.bvh").string();
    Job job;
    TextGrid grid{5, kBandTypes + 1};
};

TEST_F(LengthUnitChange, RewritesTablesBandsAndBandFile)
{
    const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile);
    ASSERT_TRUE(o.changed);
    ASSERT_TRUE(o.saved) << o.error;
    EXPECT_TRUE(o.conversion.warnings.empty());
    EXPECT_EQ(job.settings.JedMere, luMillimetre);
    EXPECT_EQ(job.SheetTable.cell(1, 1), "2750");
    EXPECT_EQ(job.SheetTable.cell(2, 1), "1830");
    EXPECT_EQ(job.PartTable.cell(1, 1), "600");
    EXPECT_EQ(job.PartTable.cell(2, 1), "400");
    EXPECT_EQ(o.conversion.texts.testera, "0.4");
    EXPECT_EQ(o.conversion.texts.defwidth, "27");

    // Band types: the table, the part's cell and the file, all in millimetres.
    EXPECT_EQ(job.PartTable.cell(10, 1), "2");
    EXPECT_EQ(job.BandTable[1].thickness, "2");
    EXPECT_EQ(job.BandTable[1].extraLength, "10");
    ASSERT_EQ(o.written.size(), 3u);
    EXPECT_EQ(ReadAll(bandFile), BandFileText(o.written));
    EXPECT_NE(ReadAll(bandFile).find("\r\nA\r\n2\r\na\r\n10\r\n"), std::string::npos) << ReadAll(bandFile);
    // The file is read back in the unit it was written in.
    std::vector<BandType> readBack;
    std::string error;
    ASSERT_TRUE(ReadBandFile(bandFile, job.settings.JedMere, readBack, error)) << error;
    EXPECT_EQ(readBack[1].thickness, "2");

    // The same unit again, or no unit at all, changes nothing.
    const Job before = job;
    for (int unit : {int(luMillimetre), -1, luFeetInchFraction + 1}) {
        const LengthUnitOutcome again = ChangeLengthUnit(job, unit, bandFile);
        EXPECT_FALSE(again.changed) << unit;
        EXPECT_EQ(JobContent(job), JobContent(before)) << unit;
    }
}

// With the band dialog open, its rows go into the band table with the change
// and are what the file gets; the dialog's grid shows the table after it.
TEST_F(LengthUnitChange, TheBandDialogsGridIsWhatIsWritten)
{
    const int rows = fillGrid();
    grid.cell(3, 2) = "2";  // an extra length edited in the dialog, not yet saved
    const std::vector<BandType> edits = BandsToSave(BandRowsFromGrid(grid, rows));
    const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile, &edits);
    ASSERT_TRUE(o.saved) << o.error;
    fillGrid();
    EXPECT_EQ(grid.cell(1, 2), "2");
    EXPECT_EQ(grid.cell(3, 2), "20");
    ASSERT_EQ(o.written.size(), 3u);
    EXPECT_EQ(o.written[1].extraLength, "20");
    EXPECT_NE(ReadAll(bandFile).find("\r\nA\r\n2\r\na\r\n20\r\n"), std::string::npos) << ReadAll(bandFile);
}

TEST_F(LengthUnitChange, ABandFileThatCannotBeWrittenChangesNothing)
{
    WriteAll(bandFile, "old");
    const int rows = fillGrid();
    const Job before = job;
    const TextGrid gridBefore = grid;
    grid.cell(3, 2) = "2";  // an edit in the dialog, taken back out of the table
    const std::vector<BandType> edits = BandsToSave(BandRowsFromGrid(grid, rows));
    for (const std::vector<BandType>* bandEdits : {static_cast<const std::vector<BandType>*>(nullptr), &edits}) {
        SCOPED_TRACE(bandEdits ? "with the band dialog's rows" : "with the job's bands");
        SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
        const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile, bandEdits);
        SetFileWriteFaultHook(nullptr);
        EXPECT_TRUE(o.changed);
        EXPECT_FALSE(o.saved);
        EXPECT_FALSE(o.error.empty());
        EXPECT_EQ(job.settings.JedMere, luCentimetre);
        EXPECT_EQ(job.SheetTable.cell(1, 1), "275");
        EXPECT_EQ(job.PartTable.cell(10, 1), before.PartTable.cell(10, 1));
        EXPECT_EQ(job.BandTable[1].thickness, before.BandTable[1].thickness);
        EXPECT_EQ(job.BandTable[1].extraLength, before.BandTable[1].extraLength);
        EXPECT_EQ(JobContent(job), JobContent(before));
        EXPECT_EQ(grid.cell(1, 2), gridBefore.cell(1, 2));
        EXPECT_EQ(ReadAll(bandFile), "old");
    }

    // The next try goes through.
    const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile, &edits);
    EXPECT_TRUE(o.saved) << o.error;
    EXPECT_EQ(job.SheetTable.cell(1, 1), "2750");
}

// Every length of a part row follows the unit: both sizes and the
// thickness of each of the four band edges.
TEST_F(LengthUnitChange, EveryLengthColumnOfThePartTableFollows)
{
    struct Cell { int col; const char* cm; const char* mm; };
    const Cell cells[] = {{1, "60", "600"},  {2, "40", "400"},  {pcBandThick1, "0.2", "2"},
                          {11, "0.1", "1"},  {12, "0.05", "0.5"}, {13, "0.3", "3"}};
    for (const Cell& c : cells)
        job.PartTable.cell(c.col, 1) = c.cm;
    const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile);
    ASSERT_TRUE(o.saved) << o.error;
    for (const Cell& c : cells)
        EXPECT_EQ(job.PartTable.cell(c.col, 1), c.mm) << "column " << c.col;
}

// The cut and banding lengths among the statistics follow the unit; a
// change whose band file cannot be written gives them back as they were,
// exact figures included, so the next change starts from the same figures.
TEST_F(LengthUnitChange, AFailedChangeGivesBackTheStatistics)
{
    job.SetStatistic(Stat::CutLength, FormatLength(123456, luCentimetre, 2), 123456);
    job.Statistic(Stat::BandLength) = "250.5";  // a text from an older file
    const StatTexts texts = job.Statistics;

    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    const LengthUnitOutcome failed = ChangeLengthUnit(job, luInchFraction, bandFile);
    SetFileWriteFaultHook(nullptr);
    ASSERT_FALSE(failed.saved);
    EXPECT_EQ(job.Statistics, texts);
    EXPECT_EQ(job.StatisticExact(Stat::CutLength), 123456);
    EXPECT_FALSE(job.StatisticExact(Stat::BandLength).has_value());

    const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile);
    ASSERT_TRUE(o.saved) << o.error;
    EXPECT_EQ(job.Statistic(Stat::CutLength), FormatLength(123456, luMillimetre, 2));
    EXPECT_EQ(job.Statistic(Stat::BandLength), "2505");
}

TEST_F(LengthUnitChange, ACellThatIsNoLengthKeepsItsTextAndIsToldBeforeTheWrite)
{
    job.SheetTable.cell(2, 1) = "abc";  // only a damaged file can leave this
    std::vector<UnitChangeWarning> told;
    std::string fileWhenTold = "<none>";
    int unitWhenTold = -1;
    const LengthUnitOutcome o = ChangeLengthUnit(job, luMillimetre, bandFile, nullptr,
                                                 [&](const UnitChangeResult& r) {
                                                     told = r.warnings;
                                                     fileWhenTold = ReadAll(bandFile);
                                                     unitWhenTold = job.settings.JedMere;
                                                 });
    ASSERT_TRUE(o.saved) << o.error;
    const std::vector<UnitChangeWarning> expected = {{kMsgUnitSheetCell, 2, 1}};
    EXPECT_EQ(o.conversion.warnings, expected);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(fileWhenTold, "");  // not written yet
    EXPECT_EQ(unitWhenTold, luMillimetre);
    EXPECT_EQ(job.SheetTable.cell(2, 1), "abc");
    EXPECT_EQ(job.SheetTable.cell(1, 1), "2750");
}

// When the band table came from another file (the user's could not be read
// and the shipped one stands in), the user's file is written over only when
// they say so: a No, or no one to ask, changes nothing at all.
TEST_F(LengthUnitChange, ABandFileTheTableDidNotComeFromIsReplacedOnlyWhenSaidSo)
{
    WriteAll(bandFile, "the user's own\r\n");
    job.BandTableFile = (temp.path() / "shipped.bvh").string();
    const Job before = job;
    std::vector<std::string> asked;
    bool answer = false;
    const ConfirmBandFileReplace ask = [&](const std::string& file) {
        asked.push_back(file);
        return answer;
    };
    for (bool withQuestion : {true, false}) {
        SCOPED_TRACE(withQuestion ? "answered No" : "no one to ask");
        const LengthUnitOutcome o =
            ChangeLengthUnit(job, luMillimetre, bandFile, nullptr, {}, withQuestion ? ask : ConfirmBandFileReplace{});
        EXPECT_TRUE(o.changed);
        EXPECT_FALSE(o.saved);
        EXPECT_TRUE(o.declined);
        EXPECT_TRUE(o.error.empty()) << o.error;
        EXPECT_EQ(job.settings.JedMere, luCentimetre);
        EXPECT_EQ(JobContent(job), JobContent(before));
        EXPECT_EQ(job.BandTable[1].thickness, "0.2");
        EXPECT_EQ(ReadAll(bandFile), "the user's own\r\n");
    }
    EXPECT_EQ(asked, std::vector<std::string>{bandFile});

    // Yes writes the table, which is the file's from then on: not asked again.
    answer = true;
    const LengthUnitOutcome yes = ChangeLengthUnit(job, luMillimetre, bandFile, nullptr, {}, ask);
    ASSERT_TRUE(yes.saved) << yes.error;
    EXPECT_EQ(ReadAll(bandFile), BandFileText(yes.written));
    EXPECT_EQ(job.BandTableFile, bandFile);
    EXPECT_TRUE(ChangeLengthUnit(job, luCentimetre, bandFile, nullptr, {}, ask).saved);
    EXPECT_EQ(asked.size(), 2u);

    // With no file of the user's yet there is nothing to lose: written unasked.
    Job fresh = before;
    const std::string newFile = (temp.path() / "new" / "bands.bvh").string();
    std::filesystem::create_directories(temp.path() / "new");
    const LengthUnitOutcome created = ChangeLengthUnit(fresh, luMillimetre, newFile, nullptr, {}, ask);
    EXPECT_TRUE(created.saved) << created.error;
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(ReadAll(newFile), BandFileText(created.written));
}

}  // namespace
