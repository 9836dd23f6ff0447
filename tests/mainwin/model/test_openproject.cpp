#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sys/stat.h>

#include "core/filewriter.h"
#include "core/limits.h"
#include "core/tables.h"
#include "core/unitchange.h"
#include "core/units.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/language.h"
#include "mainwin/model/lengthunit.h"
#include "mainwin/model/language.h"
#include "mainwin/model/projectcommands.h"
#include "projectfiles/projectfile.h"
#include "support/fifo_swap.h"
#include "support/fixed_time.h"
#include "support/old_text_project.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class OpenProject : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (temp.path() / name).string(); }
    void put(const char* name, const std::string& bytes) { WriteAll(temp.path() / name, bytes); }
    // The cells of every used row of both tables.
    std::vector<std::string> tables() const
    {
        std::vector<std::string> cells;
        for (int r = 1; r <= job.SheetRowCount; ++r)
            for (int c = 1; c < kSheetCols; ++c)
                cells.push_back(job.SheetTable.cell(c, r));
        for (int r = 1; r <= job.PartRowCount; ++r)
            for (int c = 1; c < kPartCols; ++c)
                cells.push_back(job.PartTable.cell(c, r));
        return cells;
    }
    void save(const char* name)
    {
        SaveToFileBNVK(job, std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", path(name), FixedTime(2026, 1, 1));
    }

    TempFolder temp{"openproject_"};
    Job job;
};

TEST_F(OpenProject, FailedAndUnknownFilesChangeNothing)
{
    job.settings.JedMere = luCentimetre;
    ASSERT_EQ(AppendSheetRow(job, {"", "100", "50", "1"}), 0);
    job.MarkSaved();
    job.CurrentProjectFile = path("current.bvr");
    const Job before = job;
    struct Case {
        const char* name;
        std::string bytes;
        int message;
    };
    std::string big = "T\r\n1\r\n\r\n\r\n";
    for (int i = 0; i < 500; ++i)
        big += "tab_1\r\n\r\n10\r\n10\r\n1\r\n\r\n\r\n";
    const Case cases[] = {
        {"broken.bvr", "BRENVIK 1.6\r\nTABLA1\r\n5\r\ntab_1\r\n", 31},  // a count past the end
        {"broken.xml", "<bnvk_root><job>", 288},  // the XML reader's own message
        {"broken-xml.bvr", "<?xml version=\"1.0\"?><bnvk_root><job>", 288},
        {"big.tlv", big, 31},  // more rows than the table takes
        {"plan.txt", "x", 394},
        {"notes.md", "x", 394},
        {"noextension", "x", 394},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.bytes);
        const OpenProjectOutcome o = OpenProjectFile(job, path(c.name), false);
        EXPECT_FALSE(o.opened);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(job.SheetRowCount, 1);
        EXPECT_EQ(job.SheetTable.cell(1, 1), "100");
        EXPECT_EQ(job.CurrentProjectFile, path("current.bvr"));
        EXPECT_EQ(JobContent(job), JobContent(before));
        EXPECT_FALSE(job.Changed());
    }
    // Opening never creates a file: a missing one, or a folder, is refused.
    fs::create_directory(temp.path() / "folder.bvr");
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/English.bvl"), job.LanguageTable);
    for (const auto& [name, reason] : {std::pair{"missing.bvr", "does not exist"}, {"folder.bvr", "not a file"},
                                       {"broken.bvr", "not a project file"}}) {
        SCOPED_TRACE(name);
        const OpenProjectOutcome refused = OpenProjectFile(job, path(name), false);
        EXPECT_EQ(refused.message, 31);
        // The refusal names the file and, in the user's language, what is wrong with it.
        EXPECT_NE(refused.reason.find("\"" + path(name) + "\""), std::string::npos) << refused.reason;
        EXPECT_NE(refused.reason.find(reason), std::string::npos) << refused.reason;
        EXPECT_EQ(JobContent(job), JobContent(before));
    }
    EXPECT_FALSE(fs::exists(temp.path() / "missing.bvr"));
    // A read-only file opens.
    put("ro.tlv", "T\r\n1\r\n\r\n\r\ntab_1\r\n\r\n10\r\n20\r\n1\r\n\r\n\r\n");
    fs::permissions(temp.path() / "ro.tlv", fs::perms::owner_read);
    const OpenProjectOutcome o = OpenProjectFile(job, path("ro.tlv"), false);
    EXPECT_TRUE(o.opened);
    EXPECT_EQ(o.message, 0);
    EXPECT_EQ(o.kind, ProjectKind::Tolvane);
    EXPECT_EQ(job.SheetRowCount, 1);
    EXPECT_EQ(job.SheetTable.cell(1, 1), "10");
    EXPECT_EQ(job.CurrentProjectFile, path("ro.tlv"));
}

TEST_F(OpenProject, AFileSwappedForAFifoNeverHoldsTheOpen)
{
    // A FIFO from the start is refused at once.
    ASSERT_EQ(::mkfifo(path("pipe.bvr").c_str(), 0600), 0);
    EXPECT_EQ(OpenProjectFile(job, path("pipe.bvr"), false).message, 31);
    // One swapped in at any moment: each open reads the file or refuses.
    for (const std::string& bytes : {std::string("BRENVIK 1.6\r\nJEDMERE\r\n1\r\n"),
                                     std::string("T\r\n1\r\n\r\n\r\ntab_1\r\n\r\n10\r\n20\r\n1\r\n\r\n\r\n")}) {
        const char* name = bytes[0] == 'T' ? "swap.tlv" : "swap.bvr";
        SCOPED_TRACE(name);
        FifoSwap swap(temp.path(), name, bytes);
        const int held = swap.HeldRuns(200, [&] {
            Job j;
            const OpenProjectOutcome o = OpenProjectFile(j, swap.path(), false);
            if (!o.opened && o.message != 31)
                ADD_FAILURE() << "neither opened nor refused";
        });
        EXPECT_EQ(held, 0);
    }
}

TEST_F(OpenProject, AddingACentimetreFileToAMillimetreJob)
{
    // An old text project in centimetres.
    put("cm.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\ntab_1\r\n\r\n280\r\n207.5\r\n3\r\nOak\r\n\r\n");
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(job, {"mm", "1000", "500", "1"}), 0);
    job.MarkSaved();
    const OpenProjectOutcome o = OpenProjectFile(job, path("cm.bvr"), true);
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.message, 0);
    EXPECT_FALSE(o.xmlRead);
    ASSERT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(job.SheetTable.cell(1, 1), "1000");  // the old row is not converted
    EXPECT_EQ(job.SheetTable.cell(1, 2), "2800");
    EXPECT_EQ(job.SheetTable.cell(2, 2), "2075");
    EXPECT_EQ(job.SheetTable.cell(3, 2), "3");
    EXPECT_EQ(job.SheetQtyTotal, 4);
    // Rows added are work still to save.
    EXPECT_TRUE(job.Changed());
}

// Saved in inches with fractions and opened in millimetres: the sizes typed
// come back, not their rounded inch texts.
TEST_F(OpenProject, ASaveInAFractionUnitKeepsTheTypedSizes)
{
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(job, {"", "2600", "2070", "1"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "600", "176", "2", "0", "0", 0}), 0);
    ConvertStoredLengths(job, luMillimetre, luInchFraction);
    job.settings.JedMere = luInchFraction;
    save("inches.bvr");
    ConvertStoredLengths(job, luInchFraction, luMillimetre);
    job.settings.JedMere = luMillimetre;

    const OpenProjectOutcome o = OpenProjectFile(job, path("inches.bvr"), false);
    ASSERT_TRUE(o.opened) << o.message << o.error;
    EXPECT_TRUE(o.xmlRead);
    EXPECT_TRUE(o.statsRead);
    EXPECT_EQ(job.SheetTable.cell(scLength, 1), "2600");
    EXPECT_EQ(job.SheetTable.cell(scWidth, 1), "2070");
    EXPECT_EQ(job.PartTable.cell(pcLength, 1), "600");
    EXPECT_EQ(job.PartTable.cell(pcWidth, 1), "176");
    // A whole project opened is saved work, and the file is the job's own.
    EXPECT_FALSE(job.Changed());
    EXPECT_EQ(job.CurrentProjectFile, path("inches.bvr"));
}

// Opening replaces the rows: a saved job comes back cell for cell over
// another one, with its totals rebuilt.
TEST_F(OpenProject, OpeningReplacesTheRowsAndRebuildsTheTotals)
{
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(job, {"Ply", "1000", "500", "2"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "4", "0", "0", 0}), 0);
    ASSERT_EQ(AppendPartRow(job, {"B", "300", "100", "1", "0", "0", 0}), 0);
    const std::vector<std::string> saved = tables();
    save("job.bvr");
    ClearSheetTable(job);
    ClearPartTable(job);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(AppendSheetRow(job, {"other", "10", "10", "9"}), 0);

    ASSERT_TRUE(OpenProjectFile(job, path("job.bvr"), false).opened);
    EXPECT_EQ(tables(), saved);
    EXPECT_EQ(job.SheetRowCount, 1);
    EXPECT_EQ(job.SheetTable.cell(1, 2), " ");  // the rows that were there are blanked
    EXPECT_EQ(job.SheetQtyTotal, 2);
    EXPECT_EQ(job.PartQtyTotal, 5);
}

TEST_F(OpenProject, OldTextProjectBringsItsResultStatisticsAndReport)
{
    // With its report and bill.
    put("old.BVR", kOldTextProjectWithResult +
        "xxStat1\r\n1\r\n<b>report</b>\r\nxxStat2\r\n1\r\nbill\r\n");
    job.settings.JedMere = luCentimetre;
    job.settings.LoadSema = false;  // the result is read
    job.settings.LoadReport = false;  // and so are the report lines
    const OpenProjectOutcome o = OpenProjectFile(job, path("old.BVR"), false);
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.kind, ProjectKind::Bvr);
    EXPECT_FALSE(o.xmlRead);
    EXPECT_TRUE(o.statsRead);
    EXPECT_EQ(job.Statistic(Stat::PartsEntered), "99");
    EXPECT_EQ(job.Details.author, "Ana");
    ASSERT_EQ(job.PlacedCount(), 1);
    EXPECT_EQ(job.PlacedParts[0].x1, 4000);
    EXPECT_TRUE(o.oldTexts.reportRead);
    EXPECT_EQ(o.oldTexts.report, std::vector<std::string>{"<b>report</b>"});
    EXPECT_EQ(o.oldTexts.bill, std::vector<std::string>{"bill"});
}

// Texts past the entry limits (a file written elsewhere, an older program)
// come in cut to the limits, as typed ones would, with a notice; texts
// within them come in unchanged.
TEST_F(OpenProject, TextsFromAFileTakeTheEntryLimits)
{
    const std::string longName(300, 'N');
    const std::string serbian = "Hrast čćđšž ČĆĐŠŽ";
    Job writer;
    writer.settings.JedMere = luMillimetre;
    writer.SheetRowCount = 1;
    writer.SheetTable.cell(scLength, 1) = "1000";
    writer.SheetTable.cell(scWidth, 1) = "500";
    writer.SheetTable.cell(scQuantity, 1) = "1";
    writer.SheetTable.cell(scDescription, 1) = longName;
    writer.PartRowCount = 1;
    writer.PartTable.cell(pcLength, 1) = "400";
    writer.PartTable.cell(pcWidth, 1) = "200";
    writer.PartTable.cell(pcQuantity, 1) = "1";
    writer.PartTable.cell(pcInitials, 1) = serbian;
    writer.Details.address2 = std::string(5000, 'A');
    writer.Details.clientNote = "kept as typed  ";
    {
        std::tm now{};
        SaveToFileBNVK(writer, std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", path("long.bvr"), now);
    }
    put("long-old.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n0\r\nTABLA1\r\n1\r\nTABLA2\r\n1\r\ntab_1\r\n\r\n1000\r\n500\r\n1\r\n" +
                            longName + "\r\n\r\ntab_2a\r\n\r\n400\r\n200\r\n1\r\n" + serbian +
                            "\r\n0\r\n-\r\n-\r\n-\r\n-\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n");
    for (const char* name : {"long.bvr", "long-old.bvr"}) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(name) + (append ? " added" : " opened"));
            job = Job{};
            job.settings.JedMere = luMillimetre;
            const OpenProjectOutcome o = OpenProjectFile(job, path(name), append);
            ASSERT_TRUE(o.opened) << o.message << o.error;
            EXPECT_EQ(o.notice, kTextTextsShortened);
            EXPECT_EQ(job.SheetTable.cell(scDescription, 1), longName.substr(0, kMaxSheetDescriptionChars));
            EXPECT_EQ(job.PartTable.cell(pcInitials, 1), serbian);  // within the initials' limit
            if (std::string(name) == "long.bvr") {
                EXPECT_EQ(job.Details.address2, std::string(kMaxAddressLineChars, 'A'));
                EXPECT_EQ(job.Details.clientNote, "kept as typed  ");
            }
        }
    }
    // Within the limits: no notice, nothing changed.
    job = Job{};
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(job, {serbian, "1000", "500", "1"}), 0);
    job.Details.address1 = "Ulica 1  ";
    save("fits.bvr");
    const std::vector<std::string> saved = tables();
    job = Job{};
    job.settings.JedMere = luMillimetre;
    const OpenProjectOutcome o = OpenProjectFile(job, path("fits.bvr"), false);
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.notice, 0);
    EXPECT_EQ(tables(), saved);
    EXPECT_EQ(job.Details.address1, "Ulica 1  ");
}

// A number past a cell's limit is read by its value or refused, never cut:
// "000...0004" cut to 30 characters would read 0.
TEST_F(OpenProject, NumbersPastTheirLimitAreNeverCut)
{
    const std::string zeros(kMaxNumberChars, '0');
    Job writer;
    writer.settings.JedMere = luMillimetre;
    writer.SheetRowCount = 1;
    writer.SheetTable.cell(scLength, 1) = "2750." + zeros + "1";
    writer.SheetTable.cell(scWidth, 1) = "1830";
    writer.SheetTable.cell(scQuantity, 1) = zeros + "2";
    writer.PartRowCount = 2;
    for (int r = 1; r <= 2; ++r) {
        writer.PartTable.cell(pcLength, r) = "400";
        writer.PartTable.cell(pcWidth, r) = "200";
        writer.PartTable.cell(pcQuantity, r) = zeros + "4" + std::string(r == 2 ? "0" : "");
    }
    writer.PartTable.cell(pcWidth, 2) = "2" + std::string(kMaxNumberChars, 'x');  // no length at all
    job = writer;
    save("long.bvr");
    job = Job{};
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/Srpski.bvl"), job.LanguageTable);
    job.settings.JedMere = luMillimetre;
    const OpenProjectOutcome o = OpenProjectFile(job, path("long.bvr"), false);
    ASSERT_TRUE(o.opened) << o.message << o.error;
    EXPECT_EQ(job.SheetTable.cell(scLength, 1), "2750");
    EXPECT_EQ(job.SheetTable.Exact(scLength, 1), 27500);
    EXPECT_EQ(job.SheetQtyTotal, 2);
    EXPECT_EQ(job.PartTable.cell(pcQuantity, 1), "4");
    EXPECT_EQ(job.PartTable.cell(pcQuantity, 2), "40");
    EXPECT_EQ(job.PartQtyTotal, 44);
    // The length with no value is refused, and the notice names its field and row.
    EXPECT_EQ(job.PartTable.cell(pcWidth, 2), "");
    EXPECT_EQ(o.notice, kTextValuesRefused);
    EXPECT_EQ(o.noticeDetail, job.Text(kTextValuesRefused) + "\nElementi, red 2, Širina: \"2" +
                                  std::string(kMaxNumberChars - 1, 'x') + "\" - " + job.Text(272));
}

// Initials longer than the entry box open as they were saved; where a text
// is still cut, the notice names each field and row.
TEST_F(OpenProject, LongInitialsOpenWholeAndCutTextsAreNamed)
{
    std::string s = "BRENVIK 1.6\r\nJEDMERE\r\n0\r\nTABLA1\r\n0\r\nTABLA2\r\n4\r\ntab_2a\r\n";
    const std::string initials[] = {"K-101-AB", "Korpus1" + std::string(kMaxInitialsChars, '-'),
                                    "Korpus2" + std::string(kMaxInitialsChars, '-'), "Korpus3"};
    for (const std::string& ini : initials)
        s += "\r\n400\r\n200\r\n1\r\n" + ini + "\r\n0\r\n-\r\n-\r\n-\r\n-\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
    put("initials.bvr", s);
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/English.bvl"), job.LanguageTable);
    job.settings.JedMere = luMillimetre;
    const OpenProjectOutcome o = OpenProjectFile(job, path("initials.bvr"), false);
    ASSERT_TRUE(o.opened) << o.message << o.error;
    EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "K-101-AB");
    EXPECT_EQ(job.PartTable.cell(pcInitials, 4), "Korpus3");
    EXPECT_EQ(CharCount(job.PartTable.cell(pcInitials, 2)), size_t(kMaxInitialsChars));
    EXPECT_EQ(o.notice, kTextTextsShortened);
    EXPECT_EQ(o.noticeDetail, job.Text(kTextTextsShortened) + "\nParts, row 2, Initials\nParts, row 3, Initials");
    // Saved and opened again: the same initials, nothing to tell.
    save("again.bvr");
    const std::vector<std::string> saved = tables();
    job = Job{};
    job.settings.JedMere = luMillimetre;
    const OpenProjectOutcome again = OpenProjectFile(job, path("again.bvr"), false);
    ASSERT_TRUE(again.opened);
    EXPECT_EQ(again.notice, 0);
    EXPECT_EQ(tables(), saved);
}

// An Add that would take a table past its 499 rows is refused as such, and
// the job stays as it was.
TEST_F(OpenProject, AnAddPastTheTablesIsRefusedWhole)
{
    job.settings.JedMere = luMillimetre;
    for (int r = 0; r < 300; ++r)
        ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "1", "0", "0", 0}), 0);
    ASSERT_EQ(AppendSheetRow(job, {"", "1000", "500", "1"}), 0);
    save("big.bvr");
    put("big-old.bvr", [] {
        std::string s = "BRENVIK 1.6\r\nJEDMERE\r\n0\r\nTABLA1\r\n300\r\n";
        for (int r = 0; r < 300; ++r)
            s += "tab_1\r\n\r\n1000\r\n500\r\n1\r\nOak\r\n\r\n";
        return s;
    }());
    for (const char* name : {"big.bvr", "big-old.bvr"}) {
        SCOPED_TRACE(name);
        // Added to itself, the part table (or the sheet table) would need 600 rows.
        if (std::string(name) == "big-old.bvr")
            for (int r = 0; r < 299; ++r)
                ASSERT_EQ(AppendSheetRow(job, {"", "1000", "500", "1"}), 0);
        const Job held = job;
        const OpenProjectOutcome o = OpenProjectFile(job, path(name), true);
        EXPECT_FALSE(o.opened);
        EXPECT_EQ(o.message, kMsgAddTooLarge);
        EXPECT_EQ(JobContent(job), JobContent(held));
        // Opened alone it fits.
        Job alone;
        alone.settings.JedMere = luMillimetre;
        EXPECT_TRUE(OpenProjectFile(alone, path(name), false).opened);
    }

    // The result kept through the Add would no longer fit a project file:
    // its sheets (each of a row since taken out of stock) and the added
    // rows' sheets make more runs than a file keeps.
    job = Job{};
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "1", "0", "0", 0}), 0);
    for (int32_t n = 1; n <= kMaxResultSheetRuns; ++n)
        job.SheetInstances.push_back({1000 + n, 500, 1, n, 0, ""});
    job.PlacedParts.push_back({1, 0, 0, 4000, 2000, 0, 1});
    ASSERT_TRUE(ResultFitsJob(job));
    Job rows;
    rows.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(rows, {"", "1000", "500", "1"}), 0);
    std::swap(job, rows);
    save("one-row.bvr");
    std::swap(job, rows);
    const std::string held = JobContent(job);
    const OpenProjectOutcome o = OpenProjectFile(job, path("one-row.bvr"), true);
    EXPECT_FALSE(o.opened);
    EXPECT_EQ(o.message, kMsgAddTooLarge);
    EXPECT_EQ(JobContent(job), held);
}

// Opened without its diagrams (the default), a project's statistics are
// still the job's: every unit change converts them with the tables, and
// what is saved in the new unit reads back the same.
TEST_F(OpenProject, StatisticsFollowEveryUnitChangeAfterAnOpen)
{
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(job, {"Ply", "2800", "2070", "1"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "720", "560", "4", "0", "0", 0}), 0);
    job.Statistics = {"4", "4", "1", "1.613", "27.8", "27.8", "46013.2", "38804"};
    save("mm.bvr");

    Job opened;
    opened.settings.JedMere = luMillimetre;
    ASSERT_TRUE(opened.settings.LoadSema && opened.settings.LoadReport);
    ASSERT_TRUE(OpenProjectFile(opened, path("mm.bvr"), false).opened);
    // The program always holds a band table; the unit change writes it.
    StoreBands(opened, {{"-", "0.1", "", "0.1", "0"}, {"A", "2", "a", "10", "1.5"}});
    const std::string bands = path("bands.bvh");

    ASSERT_TRUE(ChangeLengthUnit(opened, luInch, bands).saved);
    EXPECT_EQ(opened.Statistic(Stat::CutLength), "1811.543");
    EXPECT_EQ(opened.Statistic(Stat::BandLength), "1527.717");
    EXPECT_EQ(opened.PartTable.cell(pcLength, 1), "28.346");

    ASSERT_TRUE(ChangeLengthUnit(opened, luCentimetre, bands).saved);
    EXPECT_EQ(opened.Statistic(Stat::CutLength), "4601.32");
    EXPECT_EQ(opened.Statistic(Stat::BandLength), "3880.4");
    EXPECT_EQ(opened.PartTable.cell(pcLength, 1), "72");
    EXPECT_EQ(opened.Statistic(Stat::PartsEntered), "4");  // counts are no lengths
    EXPECT_EQ(opened.Statistic(Stat::AverageYield), "27.8");

    job = opened;
    save("cm.bvr");
    for (int unit : {int(luCentimetre), int(luMillimetre)}) {
        Job again;
        again.settings.JedMere = unit;
        ASSERT_TRUE(OpenProjectFile(again, path("cm.bvr"), false).opened);
        const bool cm = unit == luCentimetre;
        EXPECT_EQ(again.Statistic(Stat::CutLength), cm ? "4601.32" : "46013.2") << unit;
        EXPECT_EQ(again.Statistic(Stat::BandLength), cm ? "3880.4" : "38804") << unit;
        EXPECT_EQ(again.PartTable.cell(pcLength, 1), cm ? "72" : "720") << unit;
        EXPECT_EQ(again.SheetTable.cell(scLength, 1), cm ? "280" : "2800") << unit;
    }
}

// The cut and banding lengths are figures, not texts: through any road of
// unit changes, a failed one and saves in between, they come back to the
// text they started from; an older file without the figures is read once
// from its texts.
TEST_F(OpenProject, StatisticLengthsComeBackExactlyThroughEveryUnit)
{
    job.settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(job, {"Ply", "2800", "2070", "1"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "720", "560", "4", "0", "0", 0}), 0);
    job.Statistics = {"4", "4", "1", "1.613", "27.8", "27.8", "39487.2", "36228"};
    save("old.bvr");
    ASSERT_EQ(ReadAll(path("old.bvr")).find("exact="), std::string::npos);

    const std::string bands = path("bands.bvh");
    auto change = [&](Job& j, int unit) {
        const LengthUnitOutcome o = ChangeLengthUnit(j, unit, bands);
        ASSERT_TRUE(o.saved) << unit << " " << o.error;
    };
    const std::vector<std::vector<int>> roads = {
        {luCentimetre, luInchFraction, luMillimetre},
        {luInch, luFeetInchFraction, luMetre, luMillimetre},
        {luFeetInchFraction, luCentimetre, luInchFraction, luInch, luMetre, luMillimetre},
        {luMetre, luInchFraction, luFeetInchFraction, luInch, luCentimetre, luMillimetre},
    };
    for (const auto& road : roads) {
        Job opened;
        opened.settings.JedMere = luMillimetre;
        ASSERT_TRUE(OpenProjectFile(opened, path("old.bvr"), false).opened);
        StoreBands(opened, {{"-", "0", "", "0", "0"}, {"A", "25.4", "a", "254", "1.5"}});
        for (int unit : road) {
            change(opened, unit);
            // A change whose band file cannot be written leaves every text
            // and figure as it was.
            const int other = unit == luInchFraction ? luMetre : luInchFraction;
            const StatTexts texts = opened.Statistics;
            const auto cut = opened.StatisticExact(Stat::CutLength);
            SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
            const LengthUnitOutcome failed = ChangeLengthUnit(opened, other, bands);
            SetFileWriteFaultHook(nullptr);
            ASSERT_FALSE(failed.saved);
            EXPECT_EQ(opened.Statistics, texts);
            EXPECT_EQ(opened.StatisticExact(Stat::CutLength), cut);
        }
        EXPECT_EQ(opened.Statistic(Stat::CutLength), "39487.2");
        EXPECT_EQ(opened.Statistic(Stat::BandLength), "36228");
    }

    // Saved in inches with a fraction, the file keeps the figure beside the
    // text, and it opens exactly in any unit.
    Job opened;
    opened.settings.JedMere = luMillimetre;
    ASSERT_TRUE(OpenProjectFile(opened, path("old.bvr"), false).opened);
    StoreBands(opened, {{"-", "0", "", "0", "0"}});
    change(opened, luCentimetre);
    change(opened, luInchFraction);
    EXPECT_EQ(opened.Statistic(Stat::CutLength), "1554 39/64\"");
    job = opened;
    save("inches.bvr");
    const std::string file = ReadAll(path("inches.bvr"));
    EXPECT_NE(file.find("<cut_length exact=\"394872\">1554 39/64\"</cut_length>"), std::string::npos) << file;
    EXPECT_NE(file.find("<banding_length exact=\"362280\">"), std::string::npos) << file;
    for (int unit : {int(luMillimetre), int(luCentimetre), int(luInchFraction)}) {
        Job again;
        again.settings.JedMere = unit;
        ASSERT_TRUE(OpenProjectFile(again, path("inches.bvr"), false).opened);
        EXPECT_EQ(again.Statistic(Stat::CutLength), FormatLength(394872, unit)) << unit;
        EXPECT_EQ(again.Statistic(Stat::BandLength), FormatLength(362280, unit)) << unit;
        if (unit != luInchFraction)
            continue;
        StoreBands(again, {{"-", "0", "", "0", "0"}});
        change(again, luMillimetre);
        EXPECT_EQ(again.Statistic(Stat::CutLength), "39487.2");
    }

    // A figure whose text was edited elsewhere is passed over: the text is
    // read as it says.
    std::string edited = file;
    const size_t at = edited.find("1554 39/64\"</cut_length>");
    edited.replace(at, 4, "1500");
    put("edited.bvr", edited);
    Job again;
    again.settings.JedMere = luInchFraction;
    ASSERT_TRUE(OpenProjectFile(again, path("edited.bvr"), false).opened);
    EXPECT_EQ(again.Statistic(Stat::CutLength), "1500 39/64\"");
    EXPECT_FALSE(again.StatisticExact(Stat::CutLength));
}

// The file does not say in which area unit its part area was shown: a
// figure kept beside it is shown in the window's area unit, whatever the
// unit it was saved in.
TEST_F(OpenProject, ThePartAreaFigureIsShownInTheCurrentAreaUnit)
{
    job.settings.JedMere = luMillimetre;
    job.settings.AreaStyle = auSquareMetre;
    ASSERT_EQ(AppendPartRow(job, {"A", "720", "560", "4", "0", "0", 0}), 0);
    job.SetStatistic(Stat::PartArea, FormatArea(161234567, auSquareMetre, false), 161234567);
    ASSERT_EQ(job.Statistic(Stat::PartArea), "1.612");
    save("area.bvr");
    for (int area = auSquareMillimetre; area <= auSquareYard; ++area) {
        Job opened;
        opened.settings.JedMere = luMillimetre;
        opened.settings.AreaStyle = area;
        ASSERT_TRUE(OpenProjectFile(opened, path("area.bvr"), false).opened);
        EXPECT_EQ(opened.Statistic(Stat::PartArea), FormatArea(161234567, area, false)) << area;
        EXPECT_EQ(opened.StatisticExact(Stat::PartArea), 161234567) << area;
    }
}

}  // namespace
