#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/filewriter.h"
#include "core/usertext.h"
#include "mainwin/model/bandfile.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// `count` lines of bands: the thickness and extra length lines are lengths.
std::string Lines(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i % 5 == 1 || i % 5 == 3 ? std::string("1") : "L" + std::string(1, char('a' + i % 26))) + "\r\n";
    return s;
}

class BandFile : public ::testing::Test {
protected:
    TempFolder temp{"bandfile_"};
    const fs::path dir = temp.path();
    const std::string path = (dir / "bands.bvh").string();
};

TEST_F(BandFile, ParseAcceptsWholeBandsOnly)
{
    struct Case { std::string text; bool ok; size_t bands; };
    const Case cases[] = {
        {"", false, 0},                              // no band at all
        {"\r\n\r\n\r\n\r\n\r\n", false, 0},           // a band whose lengths are empty
        {"-\r\n0\r\n\r\n0\r\n0\r\n", true, 1},
        {"-\r\n0\r\n\r\nx\r\n0\r\n", false, 0},         // an extra length that is no length
        {"-\r\n0\r\n\r\n0\r\n0\r\nA\r\n0,2\r\n\r\n0\r\n0\r\n", false, 0},  // nor a thickness
        {std::string(kMaxBandFileBytes + 1, '\n'), false, 0},
        {"-\n0\n\n0\n0", true, 1},                   // LF, no final break
        {"-\r0\r\r0\r0\r", true, 1},                 // CR only
        {Lines(10), true, 2},
        {Lines(12), false, 0},
        {Lines(4), false, 0},
        {Lines(250), true, 50},
        {Lines(255), false, 0},                      // 51 bands
    };
    for (const auto& c : cases) {
        std::vector<BandType> bands{BandType{"old", "", "", "", ""}};
        std::string error;
        EXPECT_EQ(ParseBandText(c.text, luCentimetre, bands, error), c.ok) << c.text.size();
        if (c.ok) {
            EXPECT_EQ(bands.size(), c.bands);
        } else {
            ASSERT_EQ(bands.size(), 1u);
            EXPECT_EQ(bands[0].code, "old");
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(BandFile, LengthsAreCheckedInTheUnitOfTheTables)
{
    const std::string text = "-\r\n0\r\n\r\n0\r\n0\r\nA\r\n1/16\"\r\n*\r\n1 1/2\r\n1\r\n";
    std::vector<BandType> bands;
    std::string error;
    EXPECT_TRUE(ParseBandText(text, luInchFraction, bands, error)) << error;
    EXPECT_FALSE(ParseBandText(text, luMillimetre, bands, error));
    EXPECT_NE(error.find("1/16"), std::string::npos) << error;
}

TEST_F(BandFile, AFileTooLargeIsRefusedBeforeItIsRead)
{
    WriteAll(path, std::string(kMaxBandFileBytes + 1, '\n'));
    std::vector<BandType> bands;
    std::string error;
    EXPECT_FALSE(ReadBandFile(path, luCentimetre, bands, error));
    EXPECT_NE(EnglishText(error).find("larger"), std::string::npos) << error;
}

TEST_F(BandFile, ABrokenPerUserFileIsPassedOverAndKept)
{
    const std::string shipped = (dir / "shipped.bvh").string();
    const std::string user = (dir / "user.bvh").string();
    WriteAll(shipped, "-\r\n0\r\n\r\n0\r\n0\r\nS\r\n0.1\r\n\r\n0\r\n0\r\n");
    struct Case {
        const char* name;
        const char* userText;   // nullptr: no per-user file
        const char* code;       // code of band 1 read
        bool userFailed;
    };
    const Case cases[] = {
        {"no per-user file", nullptr, "S", false},
        {"a sound per-user file", "-\r\n0\r\n\r\n0\r\n0\r\nU\r\n0.1\r\n\r\n0\r\n0\r\n", "U", false},
        {"an empty per-user file", "", "S", true},
        {"a per-user file cut short", "-\r\n0\r\n\r\n0\r\n0\r\nU\r\n0.1\r\n", "S", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(user);
        if (c.userText)
            WriteAll(user, c.userText);
        std::vector<BandType> bands;
        std::string error, userError;
        ASSERT_TRUE(ReadBandFiles(user, shipped, luCentimetre, bands, error, userError)) << error;
        ASSERT_EQ(bands.size(), 2u);
        EXPECT_EQ(bands[1].code, c.code);
        EXPECT_EQ(!userError.empty(), c.userFailed) << userError;
        if (c.userFailed) {
            EXPECT_NE(userError.find(user), std::string::npos) << userError;
            EXPECT_EQ(ReadAll(user), c.userText);
        }
    }
    // Neither file reads: that is an error of its own.
    WriteAll(user, "");
    WriteAll(shipped, "");
    std::vector<BandType> bands;
    std::string error, userError;
    EXPECT_FALSE(ReadBandFiles(user, shipped, luCentimetre, bands, error, userError));
    EXPECT_NE(error.find(shipped), std::string::npos) << error;
}

// The shipped table is in centimetres: in a fraction unit, with no per-user
// copy, it is converted rather than refused (which would stop the start).
TEST_F(BandFile, TheShippedTableServesEveryUnit)
{
    const std::string shipped = (dir / "shipped.bvh").string();
    const std::string user = (dir / "none.bvh").string();
    WriteAll(shipped, "-\r\n0\r\n\r\n0\r\n0\r\nPVC2\r\n0.2\r\n*\r\n2\r\n0.05\r\n");
    const struct {
        int unit;
        const char* thickness;
        const char* extra;
    } cases[] = {
        {luMillimetre, "0.2", "2"},         // read as typed: a unit that reads the text keeps it
        {luCentimetre, "0.2", "2"},
        {luInchFraction, "5/64\"", "25/32\""},
        {luFeetInchFraction, "5/64\"", "25/32\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        std::vector<BandType> bands;
        std::string error, userError;
        ASSERT_TRUE(ReadBandFiles(user, shipped, c.unit, bands, error, userError)) << error;
        ASSERT_EQ(bands.size(), 2u);
        EXPECT_EQ(bands[0].thickness, "0");
        EXPECT_EQ(bands[1].thickness, c.thickness);
        EXPECT_EQ(bands[1].extraLength, c.extra);
        EXPECT_TRUE(error.empty());
    }
}

TEST_F(BandFile, FieldsInOrderAndWindows1252Text)
{
    std::vector<BandType> bands;
    std::string error;
    ASSERT_TRUE(ParseBandText("\xEF\xBB\xBF-\r\n0\r\n\r\n0\r\n0\r\nR\xC5\xBE\r\n0.2\r\n*\r\n2\r\n1.5\r\n",
                              luCentimetre, bands, error));
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].code, "-");
    EXPECT_EQ(bands[1].code, "R\xC5\xBE");
    EXPECT_EQ(bands[1].thickness, "0.2");
    EXPECT_EQ(bands[1].mark, "*");
    EXPECT_EQ(bands[1].extraLength, "2");
    EXPECT_EQ(bands[1].price, "1.5");

    // An 8-bit file from the old program: "Ž" and "é" in Windows-1252.
    ASSERT_TRUE(ParseBandText("\x8E\xE9\n0\n\n0\n0\n", luCentimetre, bands, error));
    EXPECT_EQ(bands[0].code, "\xC5\xBD\xC3\xA9");
}

TEST_F(BandFile, LoadClearsRecordsPastTheLoadedCount)
{
    Job job;
    for (auto& b : job.BandTable)
        b = {"stale", "1", "s", "1", "9"};
    WriteAll(path, "-\r\n0\r\n\r\n0\r\n0\r\nA\r\n0.1\r\nm\r\n2\r\n3\r\n");
    std::string error;
    ASSERT_TRUE(LoadBands(job, path, error)) << error;
    EXPECT_EQ(job.BandCount, 2);
    EXPECT_EQ(job.BandTable[1].code, "A");
    EXPECT_EQ(job.BandTable[2].code, "");
    EXPECT_EQ(job.BandTable[49].price, "");
}

TEST_F(BandFile, AFailedLoadChangesNothing)
{
    Job job;
    WriteAll(path, "-\r\n0\r\n\r\n0\r\n0\r\nA\r\n0.1\r\nm\r\n2\r\n3\r\n");
    std::string error;
    ASSERT_TRUE(LoadBands(job, path, error));

    WriteAll(path, Lines(12));
    EXPECT_FALSE(LoadBands(job, path, error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(job.BandCount, 2);
    EXPECT_EQ(job.BandTable[0].code, "-");
    EXPECT_EQ(job.BandTable[1].code, "A");

    EXPECT_FALSE(LoadBands(job, (dir / "missing.bvh").string(), error));
    EXPECT_EQ(job.BandCount, 2);
}

TEST_F(BandFile, SaveWritesCrLfLinesWithoutInnerBreaksAndRoundTrips)
{
    const std::vector<BandType> bands = {{"-", "0", "", "0", "0"}, {"A\r\nB", "0.2", "m\nx", "2", "1.25"}};
    std::string error;
    ASSERT_TRUE(SaveBands(path, bands, error)) << error;
    EXPECT_EQ(ReadAll(path), "-\r\n0\r\n\r\n0\r\n0\r\nAB\r\n0.2\r\nmx\r\n2\r\n1.25\r\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    std::vector<BandType> back;
    ASSERT_TRUE(ReadBandFile(path, luCentimetre, back, error));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].code, "AB");
    EXPECT_EQ(back[1].mark, "mx");
    EXPECT_EQ(back[1].price, "1.25");
}

TEST_F(BandFile, AFailedSaveKeepsTheOldFile)
{
    const std::string old = "-\r\n0\r\n\r\n0\r\n0\r\n";
    WriteAll(path, old);
    std::string error;
    for (const char* step : {"open", "write", "sync", "rename"}) {
        SetFileWriteFaultHook([step](std::string_view s) { return s != step; });
        EXPECT_FALSE(SaveBands(path, {{"X", "1", "", "1", "1"}}, error)) << step;
        SetFileWriteFaultHook(nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(ReadAll(path), old) << step;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << step;
    }

    // A folder that does not exist: nothing is written.
    EXPECT_FALSE(SaveBands((dir / "no" / "bands.bvh").string(), {{"X", "1", "", "1", "1"}}, error));

    // More bands than the table holds.
    std::vector<BandType> many(kBandTypes + 1, BandType{"c", "1", "", "1", "1"});
    EXPECT_FALSE(SaveBands(path, many, error));
    EXPECT_EQ(ReadAll(path), old);
    many.pop_back();
    EXPECT_TRUE(SaveBands(path, many, error));
}

// What the reader would refuse is refused before the file is touched, so
// the user's band types stay in force: the shipped table never takes over.
TEST_F(BandFile, ASaveTheReaderWouldRefuseKeepsTheUsersBands)
{
    const std::string shipped = (dir / "shipped.bvh").string();
    WriteAll(shipped, "-\r\n0\r\n\r\n0\r\n0\r\n");
    const std::string old = "-\r\n0\r\n\r\n0\r\n0\r\nMine\r\n0.2\r\n\r\n2\r\n1\r\n";
    WriteAll(path, old);
    auto band = [](std::string code, std::string thickness, std::string mark) {
        return BandType{std::move(code), std::move(thickness), std::move(mark), "2", "1"};
    };
    std::string serbianMark;
    for (int i = 0; i <= kMaxBandMarkChars; ++i)
        serbianMark += "š";
    struct Case {
        const char* name;
        std::vector<BandType> bands;
    } const cases[] = {
        {"no band", {}},
        {"code past its limit", {band(std::string(kMaxBandCodeChars + 1, 'C'), "0.2", "")}},
        {"mark past its limit", {band("A", "0.2", serbianMark)}},
        {"thickness no length", {band("A", "abc", "")}},
        {"price past its limit", {BandType{"A", "0.2", "", "2", std::string(kMaxNumberChars + 1, '9')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SaveBands(path, c.bands, error, luCentimetre));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(ReadAll(path), old);
        std::vector<BandType> bands;
        std::string readError, userError;
        ASSERT_TRUE(ReadBandFiles(path, shipped, luCentimetre, bands, readError, userError));
        EXPECT_TRUE(userError.empty()) << userError;
        ASSERT_EQ(bands.size(), 2u);
        EXPECT_EQ(bands[1].code, "Mine");
    }
    // Every text at its limit, in Serbian letters: written and read back whole.
    std::vector<BandType> full(kBandTypes, band(std::string(kMaxBandCodeChars, 'C'), "0.2",
                                                serbianMark.substr(0, serbianMark.size() - 2)));
    std::string error;
    ASSERT_TRUE(SaveBands(path, full, error, luCentimetre)) << error;
    std::vector<BandType> back;
    ASSERT_TRUE(ReadBandFile(path, luCentimetre, back, error)) << error;
    ASSERT_EQ(back.size(), full.size());
    EXPECT_EQ(back.back().mark, full.back().mark);
    EXPECT_EQ(back.back().code, full.back().code);
    // A file written elsewhere with longer texts is read cut to the limits.
    WriteAll(path, std::string(40, 'L') + "\r\n0.2\r\n\r\n2\r\n1\r\n");
    ASSERT_TRUE(ReadBandFile(path, luCentimetre, back, error)) << error;
    EXPECT_EQ(back[0].code, std::string(kMaxBandCodeChars, 'L'));
}

TEST_F(BandFile, RowsWithoutThicknessOrExtraLengthAreLeftOut)
{
    const std::vector<BandType> rows = {
        {"-", "0", "", "0", "0"}, {"A", "0.1", "", "", "1"}, {"B", "", "", "2", "1"}, {"C", "0.2", "", "2", ""}};
    const auto kept = BandsToSave(rows);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].code, "-");
    EXPECT_EQ(kept[1].code, "C");
}

TEST_F(BandFile, DeleteRowShiftsEveryRowBelow)
{
    // rows[i] is grid row i + 1; grid row 1 is band 0.
    std::vector<BandType> rows = {
        {"-", "0", "", "0", "0"}, {"A", "1", "", "1", "1"}, {"B", "1", "", "1", "1"},
        {"", "1", "", "1", "1"},  {"D", "1", "", "1", "1"}};
    EXPECT_FALSE(DeleteBandRow(rows, 1));  // band 0
    EXPECT_FALSE(DeleteBandRow(rows, 4));  // empty code
    EXPECT_FALSE(DeleteBandRow(rows, 6));  // no such row
    ASSERT_TRUE(DeleteBandRow(rows, 2));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].code, "B");
    EXPECT_EQ(rows[2].code, "");
    EXPECT_EQ(rows[3].code, "D");  // below the empty code, still moved up
}

TEST_F(BandFile, DialogCellChecksAndGridRows)
{
    TextGrid grid(5, kBandTypes + 1);
    const int rows = BandRowsToGrid({{"-", "0", "", "0", "0"}, {"A", "0.1", "m", "2", "1"}}, grid);
    EXPECT_EQ(rows, 3);
    grid.cell(0, 5) = "stale";
    EXPECT_EQ(BandRowsToGrid({{"-", "0", "", "0", "0"}}, grid), 2);
    EXPECT_EQ(grid.cell(0, 2), "");
    EXPECT_EQ(grid.cell(0, 5), "");
    BandRowsToGrid({{"-", "0", "", "0", "0"}, {"A", "0.1", "m", "2", "1"}}, grid);

    struct Case { int col; const char* typed; int message; const char* after; };
    const Case cases[] = {{1, "0.20", 0, "0.2"}, {3, "x", 272, "2"}, {1, "", 272, "0.1"},
                          {0, "", 0, ""},        {4, "cheap", 0, "cheap"}};
    for (const auto& c : cases) {
        const std::string before = grid.cell(c.col, 2);
        grid.cell(c.col, 2) = c.typed;
        EXPECT_EQ(ValidateBandCell(grid, c.col, 2, before, luCentimetre), c.message) << c.typed;
        EXPECT_EQ(grid.cell(c.col, 2), c.after) << c.typed;
        grid.cell(c.col, 2) = before;
    }
    const auto back = BandRowsFromGrid(grid, 3);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].mark, "m");
}

TEST_F(BandFile, TheShippedFileLoads)
{
    Job job;
    std::string error;
    ASSERT_TRUE(LoadBands(job, std::string(BRENVIK_SOURCE_DIR) + "/Config/bands.bvh", error)) << error;
    ASSERT_GE(job.BandCount, 2);
    EXPECT_EQ(job.BandTable[0].code, "-");
    EXPECT_EQ(job.BandTable[0].thickness, "0");
    EXPECT_EQ(job.BandTable[0].mark, "");
    EXPECT_EQ(job.BandTable[0].extraLength, "0");
    EXPECT_EQ(job.BandTable[0].price, "0");
}

}  // namespace

// The file keeps texts only: the exact sizes behind them come back from
// before the save wherever the text read is the one they stood behind.
TEST_F(BandFile, ExactSizesOutliveASaveAndReload)
{
    BandType a{"A", "25/64\"", "m", "25/32\"", "1"};
    a.thicknessExact.Note(100, a.thickness);
    a.extraExact.Note(200, a.extraLength);
    BandType b{"B", "1/64\"", "n", "0", "2"};
    b.thicknessExact.Note(4, "1/32\"");  // the user typed another thickness since
    const std::vector<BandType> before = {{"-", "0", "", "0", "0"}, a, b};

    std::string error;
    ASSERT_TRUE(SaveBands(path, before, error)) << error;
    Job job;
    job.settings.JedMere = luInchFraction;
    ASSERT_TRUE(LoadBands(job, path, error)) << error;
    KeepBandExacts(job, before);
    EXPECT_EQ(job.BandTable[1].thicknessExact.For("25/64\""), 100);
    EXPECT_EQ(job.BandTable[1].extraExact.For("25/32\""), 200);
    EXPECT_FALSE(job.BandTable[2].thicknessExact.set);

    TextGrid grid(5, kBandTypes + 1);
    BandRowsToGrid(before, grid);
    EXPECT_EQ(grid.Exact(1, 2), 100);  // the grid rows carry them too
    grid.Clear();
    std::vector<BandType> read;
    ASSERT_TRUE(ReadBandFile(path, luInchFraction, read, error)) << error;
    BandRowsToGrid(read, grid);
    EXPECT_FALSE(grid.Exact(1, 2).has_value());
    KeepBandExacts(grid, before);
    EXPECT_EQ(grid.Exact(1, 2), 100);
    EXPECT_EQ(grid.Exact(3, 2), 200);
    EXPECT_FALSE(grid.Exact(1, 3).has_value());
    EXPECT_EQ(BandRowsFromGrid(grid, 4)[1].extraExact.value, 200);
}
