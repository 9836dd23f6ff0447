#include "projectfiles/projectfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/filewriter.h"
#include "core/prepare.h"
#include "core/report.h"
#include "core/units.h"
#include "projectfiles/xmldocument.h"
#include "support/benchjob_tables.h"
#include "support/fixed_time.h"
#include "support/job_builders.h"
#include "support/temp_folder.h"
#include "support/workshop_diagrams.h"

namespace fs = std::filesystem;

namespace {

const std::string kTemplate = std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr";
const std::string kGolden = std::string(BRENVIK_FIXTURES) + "/projectfiles/golden_ftin.bvr";

std::tm FixedClock() { return FixedTime(2026, 3, 5, 14, 7, 9); }

// Feet and inches with fractions, one-line and three-line texts, markup
// characters and a letter outside ASCII.
Job GoldenJob()
{
    Job job;
    job.settings.JedMere = luFeetInchFraction;
    job.settings.CompanyName = "Stolarija Č & sinovi";
    job.settings.CENA1 = 12.3f;
    job.settings.CENA2 = 0.000001f;
    job.settings.CENA3 = 123456789.0f;
    job.Details.author = "Ana Čović";
    job.Details.coverTitle = "Kitchen <&\"> Č";
    job.Details.clientName = "Marko";
    job.Details.clientSurname = "Petrović";
    job.Details.address1 = "Ulica 1";
    job.Details.address2 = "11000 Beograd";
    job.Details.address3 = "Srbija";
    job.Details.phone = "+381 11 123";
    job.Details.clientNote = "";
    job.SheetTable.cell(scLength, 1) = "9' 2 1/4\"";
    job.SheetTable.cell(scWidth, 1) = "6' 9 1/2\"";
    job.SheetTable.cell(scQuantity, 1) = "2";
    job.SheetTable.cell(scDescription, 1) = "MDF 18 <white>";
    job.SheetTable.cell(scLength, 2) = "8'";
    job.SheetTable.cell(scWidth, 2) = "4'";
    job.SheetTable.cell(scQuantity, 2) = "1";
    job.SheetRowCount = 2;
    SetPart(job, 1, "2' 4 3/8\"", "1' 7 11/16\"", "2", "", "0");
    SetPart(job, 2, "1'", "6\"", "1", "<&\"", "1");
    job.PartTable.cell(pcBandCode1, 2) = "1";
    job.PartTable.cell(pcBandThick1, 2) = "1/16\"";
    job.PartTable.cell(pcBandMark1, 2) = "*";
    job.PartRowCount = 2;
    job.PlacedParts = {{1, 0, 0, 7234, 5000, 0, 1}, {1, 7238, 0, 14472, 5000, 0, 1}, {3, 0, 0, 3048, 1524, 1, 2}};
    job.Offcuts = {{1, 0, 5004, 28000, 20700}};
    // The sheets a run of these rows lies on.
    const LengthTenths l1 = ParseLength(luFeetInchFraction, "9' 2 1/4\""), w1 = ParseLength(luFeetInchFraction, "6' 9 1/2\"");
    job.SheetInstances = {{l1, w1, 2, 1, 1, "MDF 18 <white>"}, {l1, w1, 2, 2, 1, "MDF 18 <white>"},
                          {24384, 12192, 1, 3, 2}};
    return job;
}

StatTexts GoldenStats()
{
    return {"3", "3", "2", "1.23", "45.6", "7.8", "12' 3\"", "0"};
}

void ExpectSameJob(const Job& a, const Job& b)
{
    EXPECT_EQ(a.SheetRowCount, b.SheetRowCount);
    EXPECT_EQ(a.PartRowCount, b.PartRowCount);
    for (int r = 0; r < kTableRows; ++r) {
        for (int c = 0; c < kSheetCols; ++c)
            ASSERT_EQ(a.SheetTable.cell(c, r), b.SheetTable.cell(c, r)) << "sheet cell " << c << "," << r;
        for (int c = 0; c < kPartCols; ++c)
            ASSERT_EQ(a.PartTable.cell(c, r), b.PartTable.cell(c, r)) << "part cell " << c << "," << r;
    }
    const JobDetails &d = a.Details, &e = b.Details;
    EXPECT_EQ(d.author, e.author);
    EXPECT_EQ(d.coverTitle, e.coverTitle);
    EXPECT_EQ(d.clientName, e.clientName);
    EXPECT_EQ(d.clientSurname, e.clientSurname);
    EXPECT_EQ(d.address1, e.address1);
    EXPECT_EQ(d.address2, e.address2);
    EXPECT_EQ(d.address3, e.address3);
    EXPECT_EQ(d.phone, e.phone);
    EXPECT_EQ(d.clientNote, e.clientNote);
    ASSERT_EQ(a.PlacedCount(), b.PlacedCount());
    for (int i = 0; i < a.PlacedCount(); ++i) {
        const PlacedPart &p = a.PlacedParts[size_t(i)], &q = b.PlacedParts[size_t(i)];
        ASSERT_TRUE(p.sheet == q.sheet && p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 &&
                    p.rotated == q.rotated && p.gridRow == q.gridRow)
            << "placed part " << i;
    }
    ASSERT_EQ(a.OffcutCount(), b.OffcutCount());
    for (int i = 0; i < a.OffcutCount(); ++i) {
        const OffcutRect &o = a.Offcuts[size_t(i)], &q = b.Offcuts[size_t(i)];
        ASSERT_TRUE(o.sheet == q.sheet && o.x0 == q.x0 && o.y0 == q.y0 && o.x1 == q.x1 && o.y1 == q.y1)
            << "offcut " << i;
    }
    ASSERT_EQ(a.SheetInstanceCount(), b.SheetInstanceCount());
    for (int i = 0; i < a.SheetInstanceCount(); ++i) {
        const SheetInstance &s = a.SheetInstances[size_t(i)], &t = b.SheetInstances[size_t(i)];
        ASSERT_TRUE(s.length == t.length && s.width == t.width && s.rowQuantity == t.rowQuantity &&
                    s.sheetNumber == t.sheetNumber && s.gridRow == t.gridRow && s.description == t.description)
            << "sheet instance " << i;
    }
    EXPECT_EQ(a.OffcutsBooked, b.OffcutsBooked);
    EXPECT_EQ(a.SheetsBooked, b.SheetsBooked);
    EXPECT_EQ(a.PartQtySum, b.PartQtySum);
    EXPECT_EQ(a.OptimizerPartCount, b.OptimizerPartCount);
}

struct ProjectFileTest : ::testing::Test {
    TempFolder temp{"bnvk_pf_"};
    const fs::path dir = temp.path();
    void TearDown() override { SetFileWriteFaultHook(nullptr); }
    std::string Path(const char* name) const { return (dir / name).string(); }
};

TEST_F(ProjectFileTest, GoldenFileByteForByteValidAndReadBack)
{
    Job job = GoldenJob();
    job.Statistics = GoldenStats();
    const std::string file = Path("golden.bvr");
    SaveToFileBNVK(job, kTemplate, file, FixedClock());
    const std::string written = ReadAll(file);
    if (std::getenv("BRENVIK_UPDATE_GOLDEN"))
        WriteAll(kGolden, written);
    EXPECT_EQ(written, ReadAll(kGolden));
    EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0);

    Job back;
    back.settings.JedMere = luMillimetre;
    EXPECT_EQ(LoadFromFileBNVK(back, false, file), luFeetInchFraction);
    Job expected = job;
    // Instances are rebuilt from the rows in the file's unit.
    const LengthTenths l1 = ParseLength(luFeetInchFraction, "9' 2 1/4\""), w1 = ParseLength(luFeetInchFraction, "6' 9 1/2\"");
    expected.SheetInstances = {{l1, w1, 2, 1, 1, "MDF 18 <white>"}, {l1, w1, 2, 2, 1, "MDF 18 <white>"},
                               {24384, 12192, 1, 3, 2}};
    expected.OptimizerPartCount = 2;
    expected.PartQtySum = 3;
    ExpectSameJob(back, expected);
    EXPECT_EQ(back.Statistics, GoldenStats());
}

// Save and open take the statistics from the job and give them back to it,
// each text in its own element; an append takes the file's texts too.
TEST_F(ProjectFileTest, StatisticsTextsGoFromTheJobIntoTheirElementsAndBack)
{
    const struct {
        Stat stat;
        const char* element;
        const char* text;
    } cases[] = {
        {Stat::PartsEntered, "parts", "11"},
        {Stat::PartsPlaced, "used_parts", "10"},
        {Stat::SheetsUsed, "used_sheets", "2"},
        {Stat::PartArea, "part_area", "3.25"},
        {Stat::AverageYield, "average_yield", "81.5"},
        {Stat::LastSheetYield, "last_sheet_yield", "40.02"},
        {Stat::CutLength, "cut_length", "1' 2 1/2\""},
        {Stat::BandLength, "banding_length", ""},
    };
    Job job = GoldenJob();
    for (const auto& c : cases)
        job.Statistic(c.stat) = c.text;
    const std::string file = Path("stats.bvr");
    SaveToFileBNVK(job, kTemplate, file, FixedClock());
    const std::string written = ReadAll(file);
    for (const auto& c : cases) {
        if (*c.text) {
            EXPECT_NE(written.find(std::string("<") + c.element + ">" + c.text + "</" + c.element + ">"),
                      std::string::npos)
                << c.element;
        }
    }
    for (const bool append : {false, true}) {
        Job back = GoldenJob();
        back.Statistics.fill("old");
        ASSERT_EQ(LoadFromFileBNVK(back, append, file), luFeetInchFraction);
        for (const auto& c : cases)
            EXPECT_EQ(back.Statistic(c.stat), c.text) << c.element << " append " << append;
    }
}

TEST_F(ProjectFileTest, AddressLinesAndEmptyTextsReadBack)
{
    struct Case {
        std::string a1, a2, a3;
        std::string r1, r2, r3;
    } const cases[] = {
        {"one line", "", "", "one line", "", ""},
        {"first  ", "second \t", "third  ", "first  ", "second \t", "third  "},  // blanks are the user's
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        Job job = GoldenJob();
        job.Details.address1 = c.a1;
        job.Details.address2 = c.a2;
        job.Details.address3 = c.a3;
        const std::string bytes = BuildProjectFileBNVK(job, ReadAll(kTemplate), FixedClock());
        Job back;
        ASSERT_EQ(LoadFromBytesBNVK(back, false, bytes), luFeetInchFraction);
        EXPECT_EQ(back.Details.address1, c.r1);
        EXPECT_EQ(back.Details.address2, c.r2);
        EXPECT_EQ(back.Details.address3, c.r3);
        EXPECT_EQ(back.PartTable.cell(pcInitials, 1), "");
        EXPECT_EQ(back.PartTable.cell(pcBandMark1, 1), "");
        EXPECT_EQ(back.Details.clientNote, "");
    }
    // Lines after the third are dropped.
    std::string bytes = BuildProjectFileBNVK(GoldenJob(), ReadAll(kTemplate), FixedClock());
    const std::string from = "Ulica 1\n11000 Beograd\nSrbija";
    bytes.replace(bytes.find(from), from.size(), "a\nb\nc\nd");
    Job back;
    ASSERT_EQ(LoadFromBytesBNVK(back, false, bytes), luFeetInchFraction);
    EXPECT_EQ(back.Details.address3, "c");
}

TEST_F(ProjectFileTest, ControlCharactersAreDroppedSoTheFileStaysWellFormed)
{
    Job job = GoldenJob();
    job.Details.clientNote = std::string("bell\x07 esc\x1b cr\r tab\t lf\n end") + "\xff";
    job.PartTable.cell(pcBandMark1, 1) = "m\x01";
    const std::string file = Path("ctl.bvr");
    SaveToFileBNVK(job, kTemplate, file, FixedClock());
    EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0);
    Job back;
    ASSERT_EQ(LoadFromFileBNVK(back, false, file), luFeetInchFraction);
    EXPECT_EQ(back.Details.clientNote, "bell esc cr tab\t lf\n end\xEF\xBF\xBD");
    EXPECT_EQ(back.PartTable.cell(pcBandMark1, 1), "m");
}

// The reader takes only whole-number quantities: a job holding another one
// is not written, and the file that was there stays.
TEST_F(ProjectFileTest, NoFileIsWrittenThatItsReaderRefuses)
{
    struct Case {
        bool parts;
        std::string quantity;
        bool written;
    } const cases[] = {
        {true, "3 kom", false}, {true, "", false}, {true, "2.5", false}, {false, "3 kom", false}, {false, " ", false},
        {true, "0", true},      {true, " 7", true}, {false, "-1", true},
    };
    const std::string file = Path("job.bvr");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.parts ? "part " : "sheet ") + c.quantity);
        WriteAll(file, "previous project");
        Job job = GoldenJob();
        (c.parts ? job.PartTable : job.SheetTable).cell(3, 1) = c.quantity;
        if (!c.written) {
            EXPECT_THROW(SaveToFileBNVK(job, kTemplate, file, FixedClock()), std::runtime_error);
            EXPECT_EQ(ReadAll(file), "previous project");
            continue;
        }
        SaveToFileBNVK(job, kTemplate, file, FixedClock());
        Job back;
        EXPECT_NE(LoadFromFileBNVK(back, false, file), -1);
        EXPECT_EQ((c.parts ? back.PartTable : back.SheetTable).cell(3, 1), c.quantity);
    }
}

TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFile)
{
    const std::string file = Path("job.bvr");
    WriteAll(file, "previous project");
    for (const char* step : {"open", "write", "sync", "rename"}) {
        SetFileWriteFaultHook([step](std::string_view s) { return s != step; });
        EXPECT_THROW(SaveToFileBNVK(GoldenJob(), kTemplate, file, FixedClock()), std::runtime_error) << step;
        EXPECT_EQ(ReadAll(file), "previous project") << step;
    }
    SetFileWriteFaultHook(nullptr);
    // A missing or unusable template is a failure too, before anything is written.
    EXPECT_THROW(SaveToFileBNVK(GoldenJob(), Path("none.bvr"), file, FixedClock()), std::runtime_error);
    WriteAll(Path("other.bvr"), "<?xml version=\"1.0\"?><other/>");
    EXPECT_THROW(SaveToFileBNVK(GoldenJob(), Path("other.bvr"), file, FixedClock()), std::runtime_error);
    EXPECT_EQ(ReadAll(file), "previous project");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A file of `sheetRows` rows of one sheet each, for the capacity cases.
std::string FileWithSheetRows(int sheetRows)
{
    Job job;
    job.settings.JedMere = luMillimetre;
    for (int r = 1; r <= std::min(sheetRows, kMaxTableDataRows); ++r) {
        job.SheetTable.cell(scLength, r) = "2800";
        job.SheetTable.cell(scWidth, r) = "2070";
        job.SheetTable.cell(scQuantity, r) = "1";
    }
    job.SheetRowCount = std::min(sheetRows, kMaxTableDataRows);
    std::string bytes = BuildProjectFileBNVK(job, "<bnvk_root/>", FixedClock());
    std::string extra;
    for (int r = kMaxTableDataRows; r < sheetRows; ++r)
        extra += "<sheet><len>2800</len><wid>2070</wid><qty>1</qty><descr/></sheet>";
    const std::string count = "<tab_sheets count=\"" + std::to_string(job.SheetRowCount) + "\">";
    bytes.replace(bytes.find(count), count.size(), "<tab_sheets count=\"" + std::to_string(sheetRows) + "\">" + extra);
    return bytes;
}

TEST_F(ProjectFileTest, RefusedFilesLeaveTheJobAsItWas)
{
    Job goodJob = GoldenJob();
    goodJob.Statistics = GoldenStats();
    const std::string good = BuildProjectFileBNVK(goodJob, ReadAll(kTemplate), FixedClock());
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            s.replace(at, from.size(), to);
        return s;
    };
    const auto withAll = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE bnvk_root [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
        good.substr(good.find("<bnvk_root>"));
    std::string laughsUsed = laughs;
    laughsUsed.replace(laughsUsed.find("Ana Čović"), std::string("Ana Čović").size(), "&c;");
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE bnvk_root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
        with("Ana Čović", "&x;").substr(good.find("<bnvk_root>"));
    std::string cp1250 = good;  // Č as the windows-1250 byte, undeclared
    cp1250.replace(cp1250.find("Ana Čović"), std::string("Ana Čović").size(), "Ana \xC8ovi\xE6");

    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"count above the items present", with("<tab_parts count=\"2\">", "<tab_parts count=\"3\">")},
        {"negative count", with("<tab_sheets count=\"2\">", "<tab_sheets count=\"-1\">")},
        {"more rows than the table holds", FileWithSheetRows(600)},
        {"count not a number", with("<elements count=\"3\">", "<elements count=\"three\">")},
        {"missing count", with("<offcuts count=\"1\">", "<offcuts>")},
        {"measure not a number", with("<measure>5</measure>", "<measure>x</measure>")},
        {"measure not a unit", with("<measure>5</measure>", "<measure>6</measure>")},
        {"sheet number past the sheets", with("<e><tnb>3</tnb>", "<e><tnb>99</tnb>")},
        {"offcut sheet number 0", with("<o><tnb>1</tnb>", "<o><tnb>0</tnb>")},
        {"part row 0", with("<enb>2</enb>", "<enb>0</enb>")},
        {"part row past the rows", with("<enb>2</enb>", "<enb>3</enb>")},
        {"sheets past what a reader takes",
         with("<qty>2</qty><descr>MDF", "<qty>" + IntToStr(kMaxReadSheets) + "</qty><descr>MDF")},
        {"coordinate outside 32 bits", with("<x1>7234</x1>", "<x1>4294967296</x1>")},
        {"part quantity not a number", with("<qty>1</qty><ini>", "<qty>1.5</qty><ini>")},
        {"root of another name", withAll("bnvk_root>", "other>")},
        {"truncated file", good.substr(0, good.size() / 2)},
        {"billion laughs declared", laughs},
        {"billion laughs used", laughsUsed},
        {"external entity", external},
        {"undeclared windows-1250 text", cp1250},
        {"unknown encoding", with("encoding=\"UTF-8\"", "encoding=\"EBCDIC\"")},
        {"empty file", ""},
    };

    // A job with rows, details, statistics and a result of its own.
    Job before;
    ASSERT_EQ(LoadFromBytesBNVK(before, false, good), luFeetInchFraction);
    before.Details.author = "current";
    before.CurrentProjectFile = "/tmp/current.bvr";
    for (bool append : {false, true}) {
        for (const Case& c : cases) {
            Job job = before;
            EXPECT_EQ(LoadFromBytesBNVK(job, append, c.bytes), -1) << c.name << " append " << append;
            ExpectSameJob(job, before);
            EXPECT_EQ(job.CurrentProjectFile, before.CurrentProjectFile);
            EXPECT_EQ(job.Statistics, before.Statistics) << c.name;
        }
    }
    // Appending may not push the rows past the table either.
    Job full;
    const std::string rows = FileWithSheetRows(kMaxTableDataRows - 1);
    ASSERT_EQ(LoadFromBytesBNVK(full, false, rows), luMillimetre);
    EXPECT_EQ(LoadFromBytesBNVK(full, true, good), -1);
    EXPECT_EQ(full.SheetRowCount, kMaxTableDataRows - 1);
}

TEST_F(ProjectFileTest, DeclaredWindowsCodePagesAreDecoded)
{
    Job ascii;
    ascii.Details.author = "AUTHOR";
    const std::string good = BuildProjectFileBNVK(ascii, ReadAll(kTemplate), FixedClock());
    struct Case {
        const char* encoding;
        const char* bytes;
        const char* text;
    } const cases[] = {
        {"windows-1250", "\xC8\xE6\x8A\xB9", "ČćŠą"},
        {"Windows-1252", "\xC8\xE9\x80\x8A", "Èé€Š"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(bytes.find("UTF-8"), 5, c.encoding);
        bytes.replace(bytes.find("AUTHOR"), 6, c.bytes);
        Job job;
        ASSERT_EQ(LoadFromBytesBNVK(job, false, bytes), luCentimetre) << c.encoding;
        EXPECT_EQ(job.Details.author, c.text) << c.encoding;
        // Saved again, the file is UTF-8 and says so.
        const std::string again = BuildProjectFileBNVK(job, bytes, FixedClock());
        EXPECT_EQ(again.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
        EXPECT_NE(again.find(c.text), std::string::npos);
    }
}

TEST_F(ProjectFileTest, AppendAddsRowsAndKeepsTheCurrentResult)
{
    // Current job: 10 sheet rows in millimetres, one part row, a result on sheet 1.
    Job job;
    job.settings.JedMere = luMillimetre;
    for (int r = 1; r <= 10; ++r) {
        job.SheetTable.cell(scLength, r) = "1000";
        job.SheetTable.cell(scWidth, r) = "500";
        job.SheetTable.cell(scQuantity, r) = "1";
    }
    job.SheetRowCount = 10;
    SetPart(job, 1, "100", "50", "4", "A", "0");
    job.PartRowCount = 1;
    job.PlacedParts = {{1, 0, 0, 1004, 504, 0, 1}};
    job.Statistic(Stat::PartsEntered) = "4";

    Job file = GoldenJob();
    for (int r = 3; r <= 4; ++r) {
        file.SheetTable.cell(scLength, r) = "1'";
        file.SheetTable.cell(scWidth, r) = "1'";
        file.SheetTable.cell(scQuantity, r) = "1";
    }
    file.SheetRowCount = 4;
    file.Statistics = GoldenStats();
    const std::string bytes = BuildProjectFileBNVK(file, ReadAll(kTemplate), FixedClock());
    ASSERT_EQ(LoadFromBytesBNVK(job, true, bytes), luFeetInchFraction);

    EXPECT_EQ(job.SheetRowCount, 14);
    EXPECT_EQ(job.SheetTable.cell(scLength, 10), "1000");
    EXPECT_EQ(job.SheetTable.cell(scLength, 11), "9' 2 1/4\"");
    EXPECT_EQ(job.SheetTable.cell(scLength, 14), "1'");
    EXPECT_EQ(job.PartRowCount, 3);
    EXPECT_EQ(job.PartTable.cell(pcInitials, 3), "<&\"");
    EXPECT_EQ(job.OptimizerPartCount, 3);
    EXPECT_EQ(job.PartQtySum, 3);  // the rows of this file
    ASSERT_EQ(job.PlacedCount(), 1);
    EXPECT_EQ(job.PlacedParts[0].x1, 1004);
    EXPECT_EQ(job.OffcutCount(), 0);
    EXPECT_EQ(job.Statistic(Stat::CutLength), "12' 3\"");
    // Instances of all 14 rows in table order, each row in the unit it is written in.
    ASSERT_EQ(job.SheetInstanceCount(), 15);
    EXPECT_EQ(job.SheetInstances[0].length, 10000);
    EXPECT_EQ(job.SheetInstances[10].length, ParseLength(luFeetInchFraction, "9' 2 1/4\""));
    EXPECT_EQ(job.SheetInstances[11].gridRow, 11);
    EXPECT_EQ(job.SheetInstances[14].sheetNumber, 15);
    EXPECT_EQ(job.SheetInstances[14].length, 3048);
}

TEST_F(ProjectFileTest, SheetInstancesNumberedThroughTheRows)
{
    Job file;
    file.settings.JedMere = luMillimetre;
    const char* qty[] = {"3", "0", "2"};
    for (int r = 1; r <= 3; ++r) {
        file.SheetTable.cell(scLength, r) = "2800";
        file.SheetTable.cell(scWidth, r) = "2070";
        file.SheetTable.cell(scQuantity, r) = qty[r - 1];
    }
    file.SheetRowCount = 3;
    Job job;
    ASSERT_EQ(LoadFromBytesBNVK(job, false, BuildProjectFileBNVK(file, "<bnvk_root/>", FixedClock())),
              luMillimetre);
    ASSERT_EQ(job.SheetInstanceCount(), 5);
    const int rows[] = {1, 1, 1, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(job.SheetInstances[size_t(i)].sheetNumber, i + 1);
        EXPECT_EQ(job.SheetInstances[size_t(i)].gridRow, rows[i]);
        EXPECT_EQ(job.SheetInstances[size_t(i)].length, 28000);
    }
    EXPECT_EQ(job.PlacedCount(), 0);
}

TEST_F(ProjectFileTest, PricesInGeneralFormat)
{
    struct Case {
        float price;
        const char* text;
    } const cases[] = {
        {12.3f, "12.3"}, {0.0f, "0"}, {1234.5f, "1234.5"}, {123456789.0f, "1.2345679E08"}, {0.000001f, "1E-06"},
    };
    for (const Case& c : cases) {
        Job job;
        job.settings.CENA2 = c.price;
        const std::string bytes = BuildProjectFileBNVK(job, "<bnvk_root/>", FixedClock());
        EXPECT_NE(bytes.find(std::string("<price2>") + c.text + "</price2>"), std::string::npos) << c.text;
    }
}

TEST_F(ProjectFileTest, Workshop5000RoundTripAfterAnAutomaticRun)
{
    const std::string base = std::string(BRENVIK_SOURCE_DIR) + "/tests/fixtures/benchjobs/workshop-5000";
    ASSERT_TRUE(fs::exists(base + ".parts.csv")) << base << ".parts.csv is missing";
    Job job;
    const BenchJobFault fault = ReadWorkshopTables("workshop-5000", job);
    ASSERT_EQ(fault.why, "") << fault.path;
    ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
    ReportOutput out;
    report::stat(job, out).BuildReport();
    ASSERT_GT(job.PlacedCount(), 1000);

    const std::string file = Path("workshop.bvr");
    SaveToFileBNVK(job, kTemplate, file, FixedClock());
    Job back;
    back.settings.JedMere = luMillimetre;
    ASSERT_EQ(LoadFromFileBNVK(back, false, file), luMillimetre);
    Job expected = job;
    expected.OptimizerPartCount = job.PartRowCount;
    ExpectSameJob(back, expected);
    EXPECT_EQ(back.Statistics, job.Statistics);
}

} // namespace
