/*
 * Checks the readers of two older text formats, the keyed .bvr text and the .tlv text that is
 * split into short entries. A test reads a text into a Job, empty or already filled, and looks at
 * the rows, the result and the returned unit, where -1 means refused. Both readers add rows below
 * those already there, so a filled job shows what was added, replaced or left alone. The last
 * tests cover numbers the grid would not accept: the cell gets a substitute, the change is
 * reported, and the job must survive being saved and opened again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/convert.h"
#include "core/limits.h"
#include "core/tables.h"
#include "core/units.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/projectfile.h"

namespace {

namespace fs = std::filesystem;

// Text that is no whole number counts as 0, which lets a test work out the expected sum from the
// expected cell.
int StrToIntOr(const std::string& text)
{
    int32_t v = 0;
    return TryStrToInt(text, v) ? v : 0;
}

// The last line gets its line end too, so texts built here can be joined without running two lines
// together.
std::string Lines(std::initializer_list<std::string> lines, const char* eol = "\r\n")
{
    std::string s;
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

// A small old text project: two sheet rows, one part row, a result of one
// placed part, one offcut and one sheet instance, the report and bill.
std::string OldProject(const std::string& banner, bool withUnit = true)
{
    // A key's value is the line below it, and the counts stand well before their records: TABLA1
    // announces two sheets, and a single "tab_1" further down opens both, six lines each.
    std::string s = Lines({banner});
    if (withUnit)
        s += Lines({"JEDMERE", "1"});
    s += Lines({"TABLA1", "2", "TABLA2", "1", "[author]", "Ana", "[cover_title]", "0", "[cl_adress2]", "Main St 2",
                "STAT1", "12", "STAT8", "3.5", "CENA1", "2.5", "DUZ_ELEM", "1", "DUZ_VISKOVI", "1", "DUZ_TABLE", "1"});
    s += Lines({"tab_1", "", "100", "50", "1", "Oak", "x", "", "200", "100", "2", "", "y"});
    // The two layouts differ in the opening word and in length: 8 lines after "tab_2", 18 after
    // "tab_2a", one for each column c0 to c17.
    if (banner == "BRENVIK 1.5")
        s += Lines({"tab_2", "", "40", "20", "3", "AB", "0", "u1", "u2"});
    else
        s += Lines({"tab_2a", "", "40", "20", "3", "AB", "1", "A", "B", "-", "-", "0.1", "0.2", "0", "0", "m1",
                    "m2", "", ""});
    s += Lines({"elem", "1", "0", "0", "1200", "600", "0", "1", "7", "7"});
    s += Lines({"viskovi", "1", "1200", "0", "2000", "1000"});
    s += Lines({"table", "1000", "500", "1", "1", "2"});
    s += Lines({"xxStat1", "2", "Report line 1", "Report line 2", "xxStat2", "1", "Bill line"});
    return s;
}

class OldFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("oldformats_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    // A job with one sheet row and one part row and a result of two parts.
    static Job Filled()
    {
        // These numbers differ from those in OldProject, which brings one placed part and one
        // offcut: 2 and 3 after a read mean the result was left alone, and "10" in row 1 shows
        // that the rows were not overwritten.
        Job job;
        job.SheetRowCount = 1;
        job.SheetTable.cell(1, 1) = "10";
        job.PartRowCount = 1;
        job.PartTable.cell(1, 1) = "5";
        job.PlacedParts.resize(2);
        job.Offcuts.resize(3);
        job.Details.author = "before";
        return job;
    }

    fs::path dir;
};

TEST_F(OldFormats, BannerChoosesThePartRecordLayout)
{
    struct Case {
        const char* banner;
        std::vector<std::string> partRow;  // cells c0 .. c17
    };
    const Case cases[] = {
        // The 1.5 record has no band marks: the row keeps the blanks an open left there.
        {"BRENVIK 1.5", {"", "40", "20", "3", "AB", "0", "-", "-", "-", "-", "0", "0", "0", "0", " ", " ", " ", " "}},
        {"BRENVIK 1.6", {"", "40", "20", "3", "AB", "1", "A", "B", "-", "-", "0.1", "0.2", "0", "0", "m1", "m2", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        Job job;
        // PartRowCount stays 0, so the new row lands here in row 1, and whatever the record leaves
        // out shows through as a blank.
        for (int col = 0; col < kPartCols; ++col)
            job.PartTable.cell(col, 1) = " ";  // a used row, blanked by the open
        OldTextTexts texts;
        ASSERT_EQ(ReadOldTextProject(job, texts, false, write("p.bvr", OldProject(c.banner))), luCentimetre);
        EXPECT_EQ(job.SheetRowCount, 2);
        EXPECT_EQ(job.PartRowCount, 1);
        EXPECT_EQ(job.SheetTable.cell(1, 2), "200");
        EXPECT_EQ(job.SheetTable.cell(4, 1), "Oak");
        // For 1.5, columns 6 to 9 get "-" and 10 to 13 get "0" although its record has no such
        // fields; its last two lines, u1 and u2, reach no cell.
        for (int col = 0; col < kPartCols; ++col)
            EXPECT_EQ(job.PartTable.cell(col, 1), c.partRow[size_t(col)]) << "column " << col;
        EXPECT_EQ(job.PartQtySum, 3);
    }
}

TEST_F(OldFormats, KeyedValues)
{
    Job job;
    OldTextTexts texts;
    ASSERT_EQ(ReadOldTextProject(job, texts, false, write("p.bvr", OldProject("BRENVIK 1.6"))), 1);
    // A stored "0" and a missing key both give an empty text.
    EXPECT_EQ(job.Details.author, "Ana");
    EXPECT_EQ(job.Details.coverTitle, "");
    EXPECT_EQ(job.Details.clientName, "");
    EXPECT_EQ(job.Details.address2, "Main St 2");
    // Statistics stand as stored; a missing one reads "0".
    EXPECT_EQ(job.Statistic(Stat::PartsEntered), "12");
    EXPECT_EQ(job.Statistic(Stat::PartsPlaced), "0");
    EXPECT_EQ(job.Statistic(Stat::BandLength), "3.5");
    // The archive's lookup reads only.
    const TextLines lines = LoadTextLines(write("q.bvr", OldProject("BRENVIK 1.6")));
    EXPECT_EQ(ReadOldTextSection(lines, "CENA1"), "2.5");
    // The lookup answers "0" for a missing key, the same text as a stored zero, so a caller can't
    // tell the two apart.
    EXPECT_EQ(ReadOldTextSection(lines, "NOSUCHKEY"), "0");
    EXPECT_EQ(ReadOldTextSection(lines, "tab_1"), "");  // the line after the key
}

TEST_F(OldFormats, MissingUnitIsMillimetres)
{
    Job job;
    OldTextTexts texts;
    // 0 is a unit here, not a failure; a refusal is -1, so the return value must not be tested as
    // true or false.
    EXPECT_EQ(ReadOldTextProject(job, texts, false, write("p.bvr", OldProject("BRENVIK 1.6", false))), 0);
}

TEST_F(OldFormats, ResultAndReportFollowTheLoadSettings)
{
    struct Case {
        // A set flag means keep: loadSema leaves the placed parts and offcuts in the job,
        // loadReport leaves the report unread. With append both stay out although the flags are
        // off.
        bool loadSema, loadReport, append;
        bool resultRead, reportRead;
    };
    const Case cases[] = {
        {false, false, false, true, true},
        {true, true, false, false, false},
        {false, true, false, true, false},
        {false, false, true, false, false},  // an append keeps the current result
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loadSema << c.loadReport << c.append);
        Job job = Filled();
        job.settings.LoadSema = c.loadSema;
        job.settings.LoadReport = c.loadReport;
        OldTextTexts texts;
        ASSERT_EQ(ReadOldTextProject(job, texts, c.append, write("p.bvr", OldProject("BRENVIK 1.6"))), 1);
        EXPECT_EQ(texts.reportRead, c.reportRead);
        if (c.resultRead) {
            ASSERT_EQ(job.PlacedCount(), 1);
            const PlacedPart& p = job.PlacedParts[0];
            EXPECT_EQ(p.x1, 12000);  // whole millimetres become tenths
            EXPECT_EQ(p.y1, 6000);
            EXPECT_EQ(p.gridRow, 1);
            ASSERT_EQ(job.OffcutCount(), 1);
            EXPECT_EQ(job.Offcuts[0].x0, 12000);
            ASSERT_EQ(job.SheetInstanceCount(), 1);
            EXPECT_EQ(job.SheetInstances[0].length, 10000);
            EXPECT_EQ(job.SheetInstances[0].gridRow, 2);  // stored unchanged
        } else {
            EXPECT_EQ(job.PlacedCount(), 2);
            EXPECT_EQ(job.OffcutCount(), 3);
        }
        if (c.reportRead) {
            EXPECT_EQ(texts.report, (std::vector<std::string>{"Report line 1", "Report line 2"}));
            EXPECT_EQ(texts.bill, (std::vector<std::string>{"Bill line"}));
        }
        // Rows go below the current ones.
        EXPECT_EQ(job.SheetRowCount, 3);
        // This holds without append as well: the reader does not empty the tables, so a caller
        // that wants only the file's rows has to clear them first.
        EXPECT_EQ(job.SheetTable.cell(1, 1), "10");
        EXPECT_EQ(job.SheetTable.cell(1, 2), "100");
    }
}

TEST_F(OldFormats, RefusedFilesLeaveTheJobAsItWas)
{
    const std::string good = OldProject("BRENVIK 1.6");
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // The first match is replaced, and the pattern must occur in OldProject: if it doesn't,
        // std::string::replace throws instead of letting an unchanged file through.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 300000000 fits in 32 bits, but in tenths of a millimetre it is 3000000000, past 2147483647,
    // so the check has to cover the converted value. Both coordinate cases change the first 1200
    // in the text, the x1 of the placed part.
    const Case cases[] = {
        {"count past the end", replace("TABLA1\r\n2", "TABLA1\r\n40")},
        {"negative count", replace("TABLA1\r\n2", "TABLA1\r\n-1")},
        {"more rows than the table", replace("TABLA1\r\n2", "TABLA1\r\n499")},
        {"count not a number", replace("TABLA2\r\n1", "TABLA2\r\nx")},
        {"unit not a unit", replace("JEDMERE\r\n1", "JEDMERE\r\n9")},
        {"coordinate not a number", replace("1200", "12a")},
        {"coordinate past 32 bits", replace("1200", "300000000")},
        {"result count past the records", replace("DUZ_ELEM\r\n1", "DUZ_ELEM\r\n2")},
        {"section missing", replace("tab_1", "tab_9")},
        {"key as the last line", Lines({"BRENVIK 1.6", "JEDMERE"})},
        {"report count past the end", replace("xxStat2\r\n1", "xxStat2\r\n5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = Filled();
        // The result and the report have to be read here, or the bad counts that belong to them
        // would never be reached.
        job.settings.LoadSema = false;
        job.settings.LoadReport = false;
        OldTextTexts texts;
        job.Statistic(Stat::PartsEntered) = "kept";
        EXPECT_EQ(ReadOldTextProject(job, texts, false, write("bad.bvr", c.bytes)), -1);
        // The report count stands near the very end of the file, yet an error there must leave
        // rows, result and texts as they were: the job may be filled only once the whole file has
        // passed.
        EXPECT_EQ(job.SheetRowCount, 1);
        EXPECT_EQ(job.SheetTable.cell(1, 2), "");
        EXPECT_EQ(job.PartRowCount, 1);
        EXPECT_EQ(job.PlacedCount(), 2);
        EXPECT_EQ(job.Details.author, "before");
        EXPECT_EQ(job.Statistic(Stat::PartsEntered), "kept");
    }
    Job job = Filled();
    OldTextTexts texts;
    EXPECT_EQ(ReadOldTextProject(job, texts, false, (dir / "missing.bvr").string()), -1);
    fs::create_directory(dir / "folder.bvr");
    EXPECT_EQ(ReadOldTextProject(job, texts, false, (dir / "folder.bvr").string()), -1);
}

TEST_F(OldFormats, TextDecoding)
{
    // LF line ends, a trailing line break, and a Windows-1250 "č" (0xE8) that
    // is not UTF-8: it is read as Windows-1252, "è".
    const std::string bytes = Lines({"BRENVIK 1.6", "[author]", "Ra\xe8un", "TABLA1", "0"}, "\n");
    Job job;
    OldTextTexts texts;
    ASSERT_EQ(ReadOldTextProject(job, texts, false, write("p.bvr", bytes)), 0);
    EXPECT_EQ(job.Details.author, "Ra\xc3\xa8un");
    // Two lines, not three: the break at the end opens no empty line, and no "\r" is left on the
    // texts.
    EXPECT_EQ(LoadTextLines(write("q.bvr", "a\r\nb\r\n")).ToVector(), (std::vector<std::string>{"a", "b"}));
    // Cleared so that the second read can't pass on text the first one left.
    job.Details.author.clear();
    ASSERT_EQ(ReadOldTextProject(job, texts, false, write("u.bvr", Lines({"BRENVIK 1.6", "[author]", "Čika"}))), 0);
    EXPECT_EQ(job.Details.author, "Čika");
}

// --- Tolvane ---------------------------------------------------------------

TEST_F(OldFormats, TolvaneEntryBoundaries)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> entries;
    };
    const std::string s18(18, 'a'), s19(19, 'b'), s20(20, 'c');
    // An entry ends after its line feed or when it is 20 bytes long, the break included. 19 + LF
    // makes 20 and stays whole; 19 + CR LF makes 21, so the LF becomes an entry of its own and
    // moves the later ones on by one.
    const Case cases[] = {
        {"19 bytes and LF: one entry", s19 + "\nz", {s19 + "\n", "z"}},
        {"20 bytes and LF: two entries", s20 + "\nz", {s20, "\n", "z"}},
        {"18 bytes and CR LF: one entry", s18 + "\r\nz", {s18 + "\r\n", "z"}},
        {"19 bytes and CR LF: two entries", s19 + "\r\nz", {s19 + "\r", "\n", "z"}},
        {"a trailing line break repeats the last entry", "a\nb\n", {"a\n", "b\n", "b\n"}},
        {"an empty file", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitTolvaneEntries(c.bytes), c.entries);
    }
    // Entries are decoded one by one: a 1250 byte stands alone in its entry.
    EXPECT_EQ(SplitTolvaneEntries("Ra\xe8un"), (std::vector<std::string>{"Ra\xc3\xa8un"}));
    // The entry table holds at most 10,000 entries.
    std::string many;
    // Entries past the limit are dropped, not refused: 12,000 lines still give a table, filled to
    // kMaxTolvaneEntries.
    for (int i = 0; i < 12000; ++i)
        many += "x\n";
    EXPECT_EQ(SplitTolvaneEntries(many).size(), size_t(kMaxTolvaneEntries));
}

std::string Tolvane(std::initializer_list<std::string> records)
{
    // Four header entries come first, with the price in the second; the records follow without any
    // count.
    std::string s = Lines({"TOLVANE", "2.5", "h2", "h3"});
    for (const auto& r : records)
        s += r;
    return s;
}
// The first entry tells the kinds apart: "tab_1" opens a sheet of 7 entries, another text, like
// the "p" below, a part of 9.
const std::string kSheet = Lines({"tab_1", "", "100", "50", "2", "Oak", "z"});
const std::string kPart = Lines({"p", "", "40", "20", "3", "AB", "0", "u", "u"});

TEST_F(OldFormats, TolvaneRecords)
{
    Job job = Filled();
    job.PartTable.cell(pcBandMark1, 2) = " ";  // the record has no marks: kept
    ASSERT_EQ(ReadTolvaneProject(job, write("t.tlv", Tolvane({kSheet, kPart}))), luCentimetre);
    ASSERT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(job.SheetTable.cell(1, 2), "100");
    EXPECT_EQ(job.SheetTable.cell(3, 2), "2");
    EXPECT_EQ(job.SheetTable.cell(4, 2), "Oak");
    ASSERT_EQ(job.PartRowCount, 2);
    // The list stops at column 15. The blank in column 14 is the one put there above; column 15
    // was empty before and stays so.
    const std::vector<std::string> part = {"", "40", "20", "3", "AB", "0", "-", "-", "-", "-", "0", "0", "0", "0", " ", ""};
    for (size_t c = 0; c < part.size(); ++c)
        EXPECT_EQ(job.PartTable.cell(int(c), 2), part[c]) << c;
    EXPECT_EQ(job.PlacedCount(), 2);  // the result is not touched

    // A description of 25 characters spills into a second entry: the records
    // after it are read one entry out of step.
    Job shifted;
    const std::string longSheet = Lines({"tab_1", "", "100", "50", "2", std::string(25, 'd'), "z"});
    // The first sheet ends with the five leftover d's as its seventh entry. The next record then
    // begins at "z", which makes it a part, and its second entry, "tab_1", lands in column 0.
    ASSERT_EQ(ReadTolvaneProject(shifted, write("s.tlv", Tolvane({longSheet, kSheet}))), 1);
    EXPECT_EQ(shifted.SheetRowCount, 1);
    EXPECT_EQ(shifted.PartRowCount, 1);
    EXPECT_EQ(shifted.PartTable.cell(0, 1), "tab_1");
}

TEST_F(OldFormats, TolvaneRefusedWhole)
{
    std::string big;
    // 500 records of 7 entries are 3500, well within the entry table, so it is the rows that are
    // too many for a job that already has one. The rows that would still fit are not kept either.
    for (int i = 0; i < 500; ++i)
        big += kSheet;
    Job job = Filled();
    EXPECT_EQ(ReadTolvaneProject(job, write("big.tlv", Tolvane({big}))), -1);
    EXPECT_EQ(job.SheetRowCount, 1);
    EXPECT_EQ(job.SheetTable.cell(1, 2), "");
    EXPECT_EQ(ReadTolvaneProject(job, (dir / "none.tlv").string()), -1);
}

// --- Numbers checked as the grid checks them -----------------------------

// A refused value: table (parts or sheets), column, row, the grid's message
// and what the file held; a value read by its value has message 0.
using Change = std::tuple<bool, int, int, int, std::string>;
// Tuples compare with ==, so a test checks the whole list at once, its order included: changes to
// sheets come before changes to parts.
std::vector<Change> Changes(const IncomingChanges& changes)
{
    std::vector<Change> out;
    for (const IncomingChange& c : changes)
        out.emplace_back(c.parts, c.col, c.row, c.message, c.text);
    return out;
}

// Saved and opened again: an older file's job never makes a file the
// program then refuses.
void ExpectSavesAndOpens(const Job& job)
{
    const std::string templ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bnvk_root/>";
    std::tm now{};
    const std::string bytes = BuildProjectFileBNVK(job, templ, now);
    Job back;
    back.settings = job.settings;
    // The unit read back is compared with the job's setting, so a caller must put the unit its
    // reader returned into settings.JedMere first.
    ASSERT_EQ(LoadFromBytesBNVK(back, false, bytes), job.settings.JedMere);
    EXPECT_EQ(back.PartRowCount, job.PartRowCount);
    for (int r = 1; r <= job.PartRowCount; ++r)
        for (int c = 1; c < kPartCols; ++c)
            EXPECT_EQ(back.PartTable.cell(c, r), job.PartTable.cell(c, r)) << c << "," << r;
}

TEST_F(OldFormats, TolvaneNumbersAreCheckedAsTheGridChecksThem)
{
    // A workshop's file: a worded quantity, an empty one, a length that is no number.
    Job job;
    IncomingChanges changes;
    ASSERT_EQ(ReadTolvaneProject(job, std::string(BRENVIK_FIXTURES) + "/projectfiles/worded_quantities.tlv", &changes),
              luCentimetre);
    ASSERT_EQ(job.SheetRowCount, 1);
    ASSERT_EQ(job.PartRowCount, 3);
    // A quantity that can't be taken becomes "0", a length becomes empty; the rows themselves
    // stay, and the file still opens.
    EXPECT_EQ(job.SheetTable.cell(scQuantity, 1), "0");
    EXPECT_EQ(job.SheetTable.cell(scDescription, 1), "Iverica");
    EXPECT_EQ(job.PartTable.cell(pcQuantity, 1), "0");
    EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "K-101-AB");  // longer than the entry box: kept
    EXPECT_EQ(job.PartTable.cell(pcQuantity, 2), "0");
    EXPECT_EQ(job.PartTable.cell(pcLength, 3), "");
    EXPECT_EQ(job.PartTable.cell(pcQuantity, 3), "2");
    EXPECT_EQ(Changes(changes), (std::vector<Change>{{false, scQuantity, 1, kMsgNotInteger, "3 kom"},
                                                     {true, pcQuantity, 1, kMsgNotInteger, "3 kom"},
                                                     {true, pcQuantity, 2, kMsgNotInteger, ""},
                                                     {true, pcLength, 3, 272, "abc"}}));
    job.settings.JedMere = luCentimetre;
    ExpectSavesAndOpens(job);
}

TEST_F(OldFormats, OldTextNumbersAreCheckedAsTheGridChecksThem)
{
    // As many zeros as a number may have characters. One more digit makes the text too long while
    // its value stays ordinary: zeros + "4" is 4.
    const std::string zeros(kMaxNumberChars, '0');
    struct Case {
        const char* name;
        std::string length, quantity, thickness, sheetQuantity;
        std::string wantLength, wantQuantity, wantThickness, wantSheetQuantity;
        // Message 0 marks a number taken by its value, with the cell rewritten: "40." followed by
        // the zeros and a 1 becomes "40". A refused quantity gives "0", a refused length or
        // thickness an empty cell.
        std::vector<Change> changes;
    } const cases[] = {
        {"as typed", "40", "3", "0.1", "1", "40", "3", "0.1", "1", {}},
        {"worded quantity", "40", "3 kom", "0.1", "1", "40", "0", "0.1", "1",
         {{true, pcQuantity, 1, kMsgNotInteger, "3 kom"}}},
        {"empty quantities", "40", "", "0.1", " ", "40", "0", "0.1", "0",
         {{false, scQuantity, 1, kMsgNotInteger, " "}, {true, pcQuantity, 1, kMsgNotInteger, ""}}},
        {"negative quantity", "40", "-2", "0.1", "1", "40", "0", "0.1", "1",
         {{true, pcQuantity, 1, kMsgNotInteger, "-2"}}},
        {"quantity past the number limit", "40", zeros + "4", "0.1", "1", "40", "4", "0.1", "1",
         {{true, pcQuantity, 1, 0, zeros + "4"}}},
        {"length past the number limit", "40." + zeros + "1", "3", "0.1", "1", "40", "3", "0.1", "1",
         {{true, pcLength, 1, 0, "40." + zeros + "1"}}},
        {"length of zero", "0", "3", "0.1", "1", "", "3", "0.1", "1", {{true, pcLength, 1, kMsgLengthNotPositive, "0"}}},
        {"thickness no length", "40", "3", "x", "1", "40", "3", "", "1", {{true, pcBandThick1, 1, 272, "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string s = Lines({"BRENVIK 1.6", "JEDMERE", "1", "TABLA1", "1", "TABLA2", "1"});
        s += Lines({"tab_1", "", "100", "50", c.sheetQuantity, "Oak", ""});
        s += Lines({"tab_2a", "", c.length, "20", c.quantity, "K-101-AB", "0", "A", "-", "-", "-", c.thickness, "0", "0",
                    "0", "", "", "", ""});
        Job job;
        job.settings.JedMere = luCentimetre;
        OldTextTexts texts;
        ASSERT_EQ(ReadOldTextProject(job, texts, false, TextLines(s)), luCentimetre);
        EXPECT_EQ(job.PartTable.cell(pcLength, 1), c.wantLength);
        EXPECT_EQ(job.PartTable.cell(pcQuantity, 1), c.wantQuantity);
        EXPECT_EQ(job.PartTable.cell(pcBandThick1, 1), c.wantThickness);
        EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "K-101-AB");
        EXPECT_EQ(job.SheetTable.cell(scQuantity, 1), c.wantSheetQuantity);
        EXPECT_EQ(Changes(texts.changes), c.changes);
        // The sum follows the corrected cell, not the file: "3 kom" adds 0, and the over-long 4
        // adds 4.
        EXPECT_EQ(job.PartQtySum, StrToIntOr(c.wantQuantity));
        ExpectSavesAndOpens(job);
    }
}

}  // namespace
