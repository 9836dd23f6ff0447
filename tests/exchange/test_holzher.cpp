/*
 * Runs the Holz-Her export on small hand-built jobs and compares the text it yields byte for byte.
 * The HolzherTest cases go through ExportHolzherJob with a temporary staging folder and two hooks,
 * so they also cover the job counter, the folder per job number and the order in which files
 * appear. The HolzherParts cases call HolzherPartsFile and HolzherMaterialFile directly and look
 * at the returned strings, with no files involved. The three example jobs at the top also feed the
 * golden files, so a change to one of them changes the expected fixtures.
 */
#include "exchange/holzher.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/autorun.h"
#include "core/filewriter.h"
#include "core/stock.h"
#include "core/tables.h"
#include "core/units.h"
#include "support/job_builders.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// One sheet row of `qty` sheets; one placed part on each of the sheets named.
void SetResult(Job& job, LengthTenths len, LengthTenths wid, int qty, std::initializer_list<int> usedSheets,
               int sheetRow = 1)
{
    job.SheetInstances.clear();
    // Sheet instances count from 1, and usedSheets refers to these numbers. All of them point at
    // the same sheetRow of the stock table. Sizes are in tenths of a millimetre: 28000 is 2800 mm.
    for (int i = 1; i <= qty; ++i)
        job.SheetInstances.push_back({len, wid, qty, i, sheetRow});
    job.PlacedParts.clear();
    for (int s : usedSheets)
        job.PlacedParts.push_back({s, 0, 0, 1000, 1000, 0, 1});
}

// The example job: millimetres, client Alpha Works, one part row and a layout on 2800 x 2070.
Job ExampleJob()
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.Details.clientName = "Alpha";
    job.Details.clientSurname = "Works";
    SetPart(job, 1, "720", "500", "2", "A1", "0");
    SetSheet(job, 1, "2000", "1000", "1", "small");
    SetSheet(job, 2, "2800", "2070", "5", "MDF 18");
    // The layout belongs to sheet row 2, so the row "small" has no instance and must not turn up
    // in the material file.
    SetResult(job, 28000, 20700, 5, {1}, 2);
    return job;
}

// Centimetres with tenths of a millimetre and bands; quotes and a line break in texts.
Job CentimetreJob()
{
    Job job;
    job.settings.JedMere = luCentimetre;
    job.Details.clientName = "Dom \"Lipa\"";
    job.Details.clientSurname = "Müller\n";
    SetPart(job, 1, "72", "50", "2", "A\"1", "1", "0.2");
    job.PartTable.cell(pcBandCode1, 1) = "1";
    job.PartTable.cell(pcBandCode1 + 2, 1) = "2";
    SetPart(job, 2, "40.05", "60", "10", "B", "0");
    SetSheet(job, 1, "280.05", "207", "3", "Iverica 18 \"bijela\"");
    // 280.05 cm is 2800.5 mm, hence 28005 tenths; the table text and the layout have to describe
    // the same sheet. Two of the three sheets carry a part.
    SetResult(job, 28005, 20700, 3, {1, 2});
    return job;
}

// Feet and inches with fractions.
Job FeetInchJob()
{
    Job job;
    job.settings.JedMere = luFeetInchFraction;
    job.Details.clientName = "Čolić";
    job.Details.clientSurname = "€";
    // The empty name and the rotation " 0" are deliberate: with its leading space the cell is not
    // the exact text "0", which the rotation field treats differently.
    SetPart(job, 1, "2' 4 3/8\"", "1' 7 11/16\"", "4", "", " 0", "1/16\"");
    SetSheet(job, 1, "8'", "4'", "2", "Ply 3/4\"");
    // 8 feet are 2438.4 mm and 4 feet 1219.2 mm, so the sheet is 24384 x 12192 tenths.
    SetResult(job, 24384, 12192, 2, {1, 2});
    job.settings.PrintDuplicate = false;
    return job;
}

// Gives each test its own temporary folder and records every counter value handed to the store
// hook. The staging folder itself is not created here, so a test can tell from its absence that an
// export wrote nothing.
struct HolzherTest : ::testing::Test {
    TempFolder temp{"bnvk_hh_"};
    // Initialised from temp, so it has to stay declared after it: members are built in declaration
    // order.
    const fs::path dir = temp.path();
    std::vector<int32_t> stored;
    bool failProject = false;
    // The fault hook is set through a free function and would outlive the test that set it, making
    // file writes fail in later tests.
    void TearDown() override { SetFileWriteFaultHook(nullptr); }
    // Ends in a slash because the tests append job numbers and file names to it directly.
    std::string Staging() const { return (dir / "Holzher-BNVK").string() + "/"; }
    HolzherResult Export(Job& job)
    {
        HolzherHooks hooks;
        // By the time this hook runs the counter already holds the new number, so the job name
        // built from it is the one about to be exported. The parts file must not exist yet: a
        // number has to be stored as used before files carry it.
        hooks.storeCounter = [&] {
            stored.push_back(job.settings.PrnCounter);
            // Stored before anything is on disc.
            const std::string name = HolzherJobName(job.settings.PrnCounter);
            EXPECT_FALSE(fs::exists(Staging() + name + "/" + name + ".HHA"));
        };
        // Stands in for saving the project. The temporary stream closes at the end of its
        // statement, so the file is complete when the hook returns; the throwing branch lets a
        // test see how the export reports a failed copy.
        hooks.saveProject = [&](const std::string& file) {
            if (failProject)
                throw std::runtime_error("no template");
            std::ofstream(file, std::ios::binary) << "project";
        };
        return ExportHolzherJob(job, Staging(), hooks);
    }
};

TEST_F(HolzherTest, GoldenFiles)
{
    struct Case {
        const char* name;
        Job job;
    } cases[] = {{"example", ExampleJob()}, {"centimetres", CentimetreJob()}, {"feet_inches", FeetInchJob()}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every example job starts with counter 1 and so takes 01000002. Without clearing the
        // staging folder the second case would find that job folder and end as FolderExists.
        fs::remove_all(dir / "Holzher-BNVK");
        const HolzherResult res = Export(c.job);
        // An assertion that stops the test, as the paths below are only meaningful after a
        // successful export.
        ASSERT_EQ(res.status, HolzherStatus::Exported);
        EXPECT_EQ(res.jobName, "01000002");
        const std::string base = res.jobFolder + res.jobName;
        EXPECT_EQ(ReadAll(base + ".bvr"), "project");
        for (const char* ext : {".HHA", ".HHM"}) {
            const fs::path golden = fs::path(BRENVIK_FIXTURES) / "holzher" / (std::string(c.name) + ext);
            // With the variable set, the fixture is overwritten first and the comparison below
            // then reads back its own copy. The literal lines after the loop still check the
            // example's content independently.
            if (std::getenv("BRENVIK_UPDATE_GOLDEN"))
                fs::copy_file(base + ext, golden, fs::copy_options::overwrite_existing);
            EXPECT_EQ(ReadAll(base + ext), ReadAll(golden)) << ext;
        }
    }
    // The example's lines, character for character.
    const std::string hha = ReadAll(fs::path(BRENVIK_FIXTURES) / "holzher" / "example.HHA");
    // Without bands the net size repeats the cut size, 720.0 x 500.0, and the client's two names
    // are joined by a space. This file writes decimal points, while the material file below uses
    // commas.
    EXPECT_NE(hha.find("\r\nE1 4 \"1\" \"A1 d-- k--\" \"\" \"01000002\" 2 720.0 500.0 -1 720.0 500.0 0.0 0.0 0.0 "
                       "0.0 5 5 5 5 -1 0 \"\" I\"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"Alpha Works\" "
                       "v\"\" \"\" 0 0.0 0.0 0.0 h\"\" \"\" 0 0.0 0.0 0.0 l\"\" \"\" 0 0.0 0.0 0.0 r\"\" \"\" 0 0.0 "
                       "0.0 0.0 W0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0 0 0 0\r\n"),
              std::string::npos);
    const std::string hhm = ReadAll(fs::path(BRENVIK_FIXTURES) / "holzher" / "example.HHM");
    EXPECT_EQ(hhm, "\"HHOS VS1.0.4.0e\" 4\r\n"
                   "OO250,0 250,0 0,250 0,0 0,0 0,0 0,0 1 2 4 1 0 0 0 0 0 0 22,0 0 0,00 0,0\r\n"
                   "M0 \"MDF 18\" 2800,0 2070,0 5 0 100 15,0 15,0 15,0 15,0 -1 0 0 0\r\n");
}

TEST_F(HolzherTest, LayoutsOnSheetsTakenOutOfStockKeepTheirSheet)
{
    Job job = JobWithoutBands(luMillimetre);
    ASSERT_EQ(AppendSheetRow(job, {"Ply", "1000", "500", "1"}), 0);
    ASSERT_EQ(AppendSheetRow(job, {"MDF", "2000", "1000", "2"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "4", "0", "0", 0}), 0);
    // At 1500 x 800 this part cannot fit the 1000 x 500 ply sheet, so the layout has to use the
    // MDF row as well. With the four small parts that makes the five placed parts checked below.
    ASSERT_EQ(AppendPartRow(job, {"B", "1500", "800", "1", "0", "0", 0}), 0);
    ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
    ASSERT_EQ(job.PlacedCount(), 5);
    const std::string header = "\"HHOS VS1.0.4.0e\" 4\r\n"
                               "OO250,0 250,0 0,250 0,0 0,0 0,0 0,0 1 2 4 1 0 0 0 0 0 0 22,0 0 0,00 0,0\r\n";
    const std::string ply = "M0 \"Ply\" 1000,0 500,0 1 0 100 15,0 15,0 15,0 15,0 -1 0 0 0\r\n";
    ASSERT_EQ(HolzherMaterialFile(job),
              header + ply + "M0 \"MDF\" 2000,0 1000,0 2 0 100 15,0 15,0 15,0 15,0 -1 0 0 0\r\n");

    // The ply row runs out and goes; the MDF row keeps one sheet.
    SubtractUsedSheets(job);
    // The single ply sheet is used up and its row disappears, while MDF goes from 2 sheets to 1.
    // The layout still refers to both, so the export must write the ply line without a stock row
    // to read it from.
    ASSERT_EQ(job.SheetRowCount, 1);
    const HolzherResult res = Export(job);
    ASSERT_EQ(res.status, HolzherStatus::Exported);
    EXPECT_EQ(ReadAll(res.jobFolder + res.jobName + ".HHM"),
              header + ply + "M0 \"MDF\" 2000,0 1000,0 1 0 100 15,0 15,0 15,0 15,0 -1 0 0 0\r\n");
}

TEST_F(HolzherTest, TwoExportsInARowTakeTheNextNumbers)
{
    // The same job object is exported twice, so the counter carried in its settings moves from 1
    // to 2 and then 3. The hook sees the new value each time.
    Job job = ExampleJob();
    EXPECT_EQ(Export(job).jobName, "01000002");
    EXPECT_EQ(Export(job).jobName, "01000003");
    EXPECT_EQ(job.settings.PrnCounter, 3);
    EXPECT_EQ(stored, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(fs::exists(Staging() + "01000003/01000003.HHM"));
    // The number is padded to six digits after the leading "01" but never cut: 2 gives 01000002,
    // while the seven digits of 1234567 give a name one character longer.
    EXPECT_EQ(HolzherJobName(1234567), "011234567");
}

// "d--" comes first only when the length is strictly greater than the width; a square takes the
// other order. The rotation field is -1 only for a cell that is exactly "0"; "1", an empty cell
// and " 0" all give 0. A negative width is written out as it stands.
TEST(HolzherParts, OrientationAndRotationFields)
{
    struct Case {
        const char *len, *wid, *rot;
        const char* expected;  // from the initials to the rotation field
    } const cases[] = {
        {"720", "500", "0", "\"X d-- k--\" \"\" \"J\" 1 720.0 500.0 -1 "},
        {"500", "500", "0", "\"X k-- d--\" \"\" \"J\" 1 500.0 500.0 -1 "},
        {"500", "720", "1", "\"X k-- d--\" \"\" \"J\" 1 500.0 720.0 0 "},
        {"720", "500", "", "\"X d-- k--\" \"\" \"J\" 1 720.0 500.0 0 "},
        {"720", "500", " 0", "\"X d-- k--\" \"\" \"J\" 1 720.0 500.0 0 "},
        {"720.5", "-3", "0", "\"X d-- k--\" \"\" \"J\" 1 720.5 -3.0 -1 "},
    };
    for (const Case& c : cases) {
        Job job;
        job.settings.JedMere = luMillimetre;
        SetPart(job, 1, c.len, c.wid, "1", "X", c.rot);
        const std::string file = HolzherPartsFile(job, "J");
        EXPECT_NE(file.find("E1 4 \"1\" " + std::string(c.expected)), std::string::npos) << c.len << " " << c.wid;
    }
    // Net sizes: the length less the length-edge bands, the width less the width-edge bands.
    Job job;
    job.settings.JedMere = luMillimetre;
    SetPart(job, 1, "720", "500", "1", "X", "0");
    // The first two band cells reduce the length and the third the width: 720 - 2 - 1 = 717 and
    // 500 - 0.5 = 499.5. Both size pairs of the line carry the net values.
    job.PartTable.cell(pcBandThick1, 1) = "2";
    job.PartTable.cell(pcBandThick1 + 1, 1) = "1";
    job.PartTable.cell(pcBandThick1 + 2, 1) = "0.5";
    EXPECT_NE(HolzherPartsFile(job, "J").find(" 717.0 499.5 -1 717.0 499.5 "), std::string::npos);
}

TEST(HolzherParts, OverlongFormsCannotSmuggleQuotesOrBreaks)
{
    // C0 A2 and C0 8A are overlong forms of '"' and LF: broken sequences, written as "?".
    Job job;
    job.settings.JedMere = luMillimetre;
    // Each byte of a broken sequence becomes its own "?", hence two per pair; a decoded quote
    // would end the field early. The literal is split because B and C are hex digits and would be
    // swallowed by the escape before them.
    SetPart(job, 1, "720", "500", "1", "A\xC0\xA2" "B\xC0\x8A" "C", "0");
    EXPECT_NE(HolzherPartsFile(job, "J").find("\"A??B??C d-- k--\" "), std::string::npos);
}

// Serbian letters reach the saw in the code page of the program's language;
// those it lacks as readable stand-ins, never "?".
TEST(HolzherParts, TextsInTheCodePageOfTheLanguage)
{
    // Expected texts are raw bytes. Both languages keep š, Š and Ž as the same single bytes; č, ć
    // and đ have a byte only in the Serbian case and become c, c and dj in the English one.
    struct Case {
        const char* language;
        const char* parts[4];  // the initials field of rows 1 to 4
        const char* client;
        const char* sheet;
    } const cases[] = {
        {"Srpski", {"Bo\xe8na", "Le\xf0" "a", "\xc6o\x9a" "ak", "\x8a" "arka"}, "\xc8oli\xe6 \x8e" "arko", "Iverica \xe8" "a\xf0" "ava"},
        {"English", {"Bocna", "Ledja", "Co\x9a" "ak", "\x8a" "arka"}, "Colic \x8e" "arko", "Iverica cadjava"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Job job;
        job.LanguageName = c.language;
        job.settings.JedMere = luMillimetre;
        job.Details.clientName = "\xc4\x8c" "oli\xc4\x87";   // Čolić
        job.Details.clientSurname = "\xc5\xbd" "arko";        // Žarko
        const char* names[] = {"Bo\xc4\x8dna", "Le\xc4\x91" "a", "\xc4\x86o\xc5\xa1" "ak", "\xc5\xa0" "arka"};
        for (int r = 1; r <= 4; ++r)
            SetPart(job, r, "720", "500", "1", names[r - 1], "0");
        SetSheet(job, 1, "2800", "2070", "1", "Iverica \xc4\x8d" "a\xc4\x91" "ava");  // čađava
        SetResult(job, 28000, 20700, 1, {1});
        const std::string parts = HolzherPartsFile(job, "J");
        EXPECT_EQ(parts.find('?'), std::string::npos);
        for (int r = 1; r <= 4; ++r)
            EXPECT_NE(parts.find("E" + std::to_string(r) + " 4 \"" + std::to_string(r) + "\" \"" + c.parts[r - 1] +
                                 " d-- k--\" "),
                      std::string::npos)
                << r;
        EXPECT_NE(parts.find(" \"" + std::string(c.client) + "\" v\"\""), std::string::npos);
        EXPECT_NE(HolzherMaterialFile(job).find("\r\nM0 \"" + std::string(c.sheet) + "\" 2800,0 2070,0 1 "),
                  std::string::npos);
    }
}

// A job without parts or a layout yields no E lines and no M0 lines. The job number passed in
// appears in the M line of the parts file.
TEST(HolzherParts, EmptyTableWritesOnlyTheFixedLines)
{
    Job job;
    EXPECT_EQ(HolzherPartsFile(job, "01000002"),
              "\"HHOS 1.0.5.2 \" 6\r\n"
              "OA4.4 4200.0 4200.0 1 0 0 0 -1 0 10.0 0 0 \"\"\r\n"
              "OE-1 -1 -1\r\n"
              "OM-1 -1 0 0 -1 -1 0\r\n"
              "M\"01000002\" 0 -1 -1\r\n"
              "SOO250.0 250.0 0.333 0.0 0.0 0.0 0.0 1 2 4 2 -1 -1 0 -1 0 0 0.0 3 0.00 0.0 0\r\n"
              "SOE0 15.0 15.0 15.0 15.0 \"\" \"\" \"\" \"\" \"\"\r\n"
              "SOM-1 -1 -1 -1 0 20.0 0 4000 4000 -1 0 0 -1 -1 20.0 1.0 -1 10.0 19.0 -1\r\n");
    EXPECT_EQ(HolzherMaterialFile(job), "\"HHOS VS1.0.4.0e\" 4\r\n"
                                        "OO250,0 250,0 0,250 0,0 0,0 0,0 0,0 1 2 4 1 0 0 0 0 0 0 22,0 0 0,00 0,0\r\n");
}

TEST_F(HolzherTest, RefusalsBeforeAndAfterTheCounter)
{
    // A cell that is no length: nothing happens, the counter stays.
    struct Case {
        // Table 1 is the part table and 0 the sheet table, matching what the result reports. The
        // texts cover a decimal comma, an empty cell, a letter and an unfinished fraction.
        int table, column;
        const char* text;
    } const bad[] = {{1, pcLength, "72,5"}, {1, pcWidth, ""}, {1, pcBandThick1 + 3, "x"}, {0, scWidth, "1/"}};
    for (const Case& c : bad) {
        Job job = CentimetreJob();
        (c.table == 1 ? job.PartTable : job.SheetTable).cell(c.column, 1) = c.text;
        const HolzherResult res = Export(job);
        EXPECT_EQ(res.status, HolzherStatus::BadCell) << c.text;
        EXPECT_EQ(res.table, c.table);
        EXPECT_EQ(res.column, c.column);
        EXPECT_EQ(res.row, 1);
        EXPECT_EQ(job.settings.PrnCounter, 1);
    }
    // A counter outside its range: refused, stored as it was, nothing written.
    for (const int counter : {INT_MAX, -1, -5, INT_MIN}) {
        Job job = ExampleJob();
        job.settings.PrnCounter = counter;
        EXPECT_EQ(Export(job).status, HolzherStatus::CounterOutOfRange) << counter;
        EXPECT_EQ(job.settings.PrnCounter, counter);
    }
    // Covers both loops above, so it has to stay ahead of the first export that succeeds, which
    // fills the list and creates the folder.
    EXPECT_TRUE(stored.empty());
    EXPECT_FALSE(fs::exists(Staging()));
    // 0 is the lowest counter that gives a job number.
    Job job = ExampleJob();
    job.settings.PrnCounter = 0;
    EXPECT_EQ(Export(job).jobName, "01000001");
    stored.clear();

    // A job folder that is there already is reported, not mixed; its number is used up.
    job = ExampleJob();
    // The fresh job is back at counter 1, so its next number, 2, meets this folder.
    fs::create_directories(Staging() + "01000002");
    std::ofstream(Staging() + "01000002/other.txt") << "keep";
    const HolzherResult res = Export(job);
    EXPECT_EQ(res.status, HolzherStatus::FolderExists);
    EXPECT_EQ(job.settings.PrnCounter, 2);
    // A default-built directory_iterator marks the end, so the distance counts entries: only
    // other.txt is there.
    EXPECT_EQ(std::distance(fs::directory_iterator(Staging() + "01000002"), fs::directory_iterator()), 1);
    // The refused export has already moved the counter to 2, so repeating it with the same job
    // gets past the occupied folder.
    EXPECT_EQ(Export(job).jobName, "01000003");
}

// Pins the order of writing: parts file, project copy, material file. An exception from the
// project hook is turned into a status, the parts file stays on disc and the number remains used.
TEST_F(HolzherTest, FailedProjectCopyLeavesOnlyThePartsFile)
{
    Job job = ExampleJob();
    failProject = true;
    const HolzherResult res = Export(job);
    EXPECT_EQ(res.status, HolzherStatus::ProjectFailed);
    EXPECT_TRUE(fs::exists(res.jobFolder + "01000002.HHA"));
    EXPECT_FALSE(fs::exists(res.jobFolder + "01000002.bvr"));
    EXPECT_FALSE(fs::exists(res.jobFolder + "01000002.HHM"));
    EXPECT_EQ(job.settings.PrnCounter, 2);
}

TEST_F(HolzherTest, FailedWriteIsAnError)
{
    Job job = ExampleJob();
    // Returning false makes the step named "write" fail. Unlike a failed project copy, this
    // reaches the caller as an exception, and the counter has already been advanced by then.
    SetFileWriteFaultHook([](std::string_view step) { return step != "write"; });
    EXPECT_THROW(Export(job), std::runtime_error);
    EXPECT_EQ(job.settings.PrnCounter, 2);
}

} // namespace

// A capital written with two letters is all capitals in a word of capitals.
TEST(HolzherParts, UpperCaseWordsStayUpperCase)
{
    Job job;
    job.LanguageName = "English";
    job.settings.JedMere = luMillimetre;
    // Đ becomes "DJ" within LEĐA but "Dj" in Đak, where small letters follow.
    SetPart(job, 1, "720", "500", "1", "LE\xc4\x90" "A \xc4\x90" "ak", "0");  // LEĐA Đak
    EXPECT_NE(HolzherPartsFile(job, "J").find("\"LEDJA Djak d-- k--\" "), std::string::npos);
}
