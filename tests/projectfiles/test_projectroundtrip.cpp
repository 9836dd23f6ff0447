// Whatever job the program holds, the project file it writes opens again to
// the same job: the result on the sheets it was cut from, its booking, and
// the exact lengths behind converted texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/report.h"
#include "core/stock.h"
#include "core/tables.h"
#include "core/unitchange.h"
#include "core/units.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/projectfile.h"
#include "support/fixed_time.h"
#include "support/job_builders.h"
#include "support/temp_folder.h"

namespace {

const std::string kTemplate = ReadAll(std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr");

std::tm Clock() { return FixedTime(2026, 1, 1); }

std::string Save(const Job& job) { return BuildProjectFileBNVK(job, kTemplate, Clock()); }

// Opens `bytes` into a fresh job with the settings of `like`.
Job Open(const Job& like, const std::string& bytes, int* unit = nullptr)
{
    Job back;
    back.settings = like.settings;
    const int u = LoadFromBytesBNVK(back, false, bytes);
    if (unit)
        *unit = u;
    return back;
}

// A job in millimetres whose band 0 is "no band".
Job MillimetreJob() { return JobWithoutBands(luMillimetre); }

bool HasResult(const Job& job) { return job.PlacedCount() > 0 || job.OffcutCount() > 0; }

// A text as it may be typed, pasted or imported: empty, short, at its limit
// or far past it; letters (Serbian ones too), markup characters, blanks
// (at the end too), and the control characters and line breaks an entry
// leaves out.
std::string DrawRawText(std::mt19937& rng, int limit)
{
    static const char* const pieces[] = {"a", "Z", "7", " ", "  ", "č", "Ć", "đ", "Š", "ž", "<", ">", "&", "\"",
                                         "'", "]]>", "\t", "\r", "\n", "\r\n", "\x01", "\x7f", "€", "\xF0\x9D\x84\x9E"};
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int count = 0;
    switch (pick(0, 4)) {
    case 0: return "";
    case 1: count = pick(1, 8); break;
    case 2: count = limit + limit / 4 + 4; break;   // at the limit once the entry has cut it
    case 3: count = 3 * limit + 100; break;          // a paste far past it
    default: count = pick(1, 8); break;
    }
    std::string text;
    for (int i = 0; i < count; ++i)
        text += pieces[pick(0, int(std::size(pieces)) - 1)];
    if (pick(0, 3) == 0)
        text += "   ";
    return text;
}

// The same as the entry takes it.
std::string DrawText(std::mt19937& rng, int limit) { return EntryText(DrawRawText(rng, limit), limit); }

// Job details as the properties dialog takes them: the address pasted as one
// text, its first three lines kept.
void DrawDetails(std::mt19937& rng, JobDetails& d)
{
    d.coverTitle = DrawRawText(rng, kMaxCoverTitleChars);
    d.author = DrawRawText(rng, kMaxCoverTitleChars);
    d.clientName = DrawRawText(rng, kMaxClientNameChars);
    d.clientSurname = DrawRawText(rng, kMaxClientSurnameChars);
    d.phone = DrawRawText(rng, kMaxPhoneChars);
    d.clientNote = DrawRawText(rng, kMaxNoteChars);
    std::string address;
    for (int i = 0; i < 4; ++i)
        address += DrawRawText(rng, kMaxAddressLineChars) + "\n";
    std::string* lines[] = {&d.address1, &d.address2, &d.address3};
    size_t start = 0;
    for (std::string* line : lines) {
        const size_t lf = address.find('\n', start);
        *line = address.substr(start, lf - start);
        start = lf + 1;
    }
    LimitDetails(d);
}

// What a job is after a save and an open: a result that no longer fits the
// tables is left out, and sheets matter only under a result.
void ExpectSameJob(const Job& want, const Job& got)
{
    const JobDetails &d = want.Details, &e = got.Details;
    ASSERT_EQ(d.coverTitle, e.coverTitle);
    ASSERT_EQ(d.author, e.author);
    ASSERT_EQ(d.clientName, e.clientName);
    ASSERT_EQ(d.clientSurname, e.clientSurname);
    ASSERT_EQ(d.address1, e.address1);
    ASSERT_EQ(d.address2, e.address2);
    ASSERT_EQ(d.address3, e.address3);
    ASSERT_EQ(d.phone, e.phone);
    ASSERT_EQ(d.clientNote, e.clientNote);
    ASSERT_EQ(want.SheetRowCount, got.SheetRowCount);
    ASSERT_EQ(want.PartRowCount, got.PartRowCount);
    const int lengthCols[] = {pcLength, pcWidth, pcBandThick1, pcBandThick1 + 1, pcBandThick1 + 2, pcBandThick1 + 3};
    for (int r = 1; r <= want.SheetRowCount; ++r)
        for (int c = 1; c < kSheetCols; ++c) {
            ASSERT_EQ(want.SheetTable.cell(c, r), got.SheetTable.cell(c, r)) << "sheet cell " << c << "," << r;
            ASSERT_EQ(want.SheetTable.Exact(c, r), got.SheetTable.Exact(c, r)) << "sheet exact " << c << "," << r;
        }
    for (int r = 1; r <= want.PartRowCount; ++r) {
        for (int c = 1; c < kPartCols; ++c)
            ASSERT_EQ(want.PartTable.cell(c, r), got.PartTable.cell(c, r)) << "part cell " << c << "," << r;
        for (int c : lengthCols)
            ASSERT_EQ(want.PartTable.Exact(c, r), got.PartTable.Exact(c, r)) << "part exact " << c << "," << r;
    }
    const bool result = HasResult(want) && ResultFitsJob(want);
    ASSERT_EQ(got.PlacedCount(), result ? want.PlacedCount() : 0);
    ASSERT_EQ(got.OffcutCount(), result ? want.OffcutCount() : 0);
    EXPECT_EQ(got.OffcutsBooked, result && want.OffcutsBooked);
    EXPECT_EQ(got.SheetsBooked, result && want.SheetsBooked);
    if (!result)
        return;
    for (int i = 0; i < want.PlacedCount(); ++i) {
        const PlacedPart &p = want.PlacedParts[size_t(i)], &q = got.PlacedParts[size_t(i)];
        ASSERT_TRUE(p.sheet == q.sheet && p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 &&
                    p.rotated == q.rotated && p.gridRow == q.gridRow)
            << "placed part " << i;
    }
    for (int i = 0; i < want.OffcutCount(); ++i) {
        const OffcutRect &o = want.Offcuts[size_t(i)], &q = got.Offcuts[size_t(i)];
        ASSERT_TRUE(o.sheet == q.sheet && o.x0 == q.x0 && o.y0 == q.y0 && o.x1 == q.x1 && o.y1 == q.y1)
            << "offcut " << i;
    }
    ASSERT_EQ(want.SheetInstanceCount(), got.SheetInstanceCount());
    for (int i = 0; i < want.SheetInstanceCount(); ++i) {
        const SheetInstance &s = want.SheetInstances[size_t(i)], &t = got.SheetInstances[size_t(i)];
        ASSERT_TRUE(s.length == t.length && s.width == t.width && s.rowQuantity == t.rowQuantity &&
                    s.sheetNumber == t.sheetNumber && s.gridRow == t.gridRow && s.description == t.description)
            << "sheet " << i + 1;
    }
}

// Saved, opened and saved again: the same job and the same bytes.
void ExpectRoundTrip(const Job& job)
{
    const std::string bytes = Save(job);
    int unit = -1;
    const Job back = Open(job, bytes, &unit);
    ASSERT_EQ(unit, job.settings.JedMere);
    ExpectSameJob(job, back);
    EXPECT_EQ(Save(back), bytes);
}

std::string Report(const Job& job)
{
    Job copy = job;
    ReportOutput out;
    report::stat(copy, out).BuildReport();
    std::string text;
    for (const auto& line : out.report)
        text += line.text + "\n";
    for (const auto& line : out.bill)
        text += line.text + "\n";
    return text;
}

TEST(ProjectRoundTrip, ALayoutStaysOnItsSheetAfterTheUsedSheetsLeaveStock)
{
    Job job = MillimetreJob();
    job.settings.CENA1 = 10;
    ASSERT_EQ(AppendSheetRow(job, {"Ply", "1000", "500", "1"}), 0);
    ASSERT_EQ(AppendSheetRow(job, {"MDF", "2000", "1000", "2"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "4", "0", "0", 0}), 0);
    ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
    ASSERT_EQ(job.PlacedCount(), 4);
    ASSERT_EQ(job.SheetInstances[size_t(job.PlacedParts[0].sheet - 1)].length, 10000);
    SubtractUsedSheets(job);
    ASSERT_EQ(job.SheetRowCount, 1);  // the ply row is gone
    const std::string report = Report(job);
    EXPECT_NE(report.find("1000 mm x 500 mm"), std::string::npos) << report;
    EXPECT_NE(report.find("'Ply'"), std::string::npos) << report;

    const std::string bytes = Save(job);
    EXPECT_NE(bytes.find("<sheets count=\"2\"><s n=\"1\" len=\"10000\" wid=\"5000\" qty=\"1\" row=\"0\" "
                         "descr=\"Ply\"/><s n=\"2\" len=\"20000\" wid=\"10000\" qty=\"2\" row=\"1\" descr=\"MDF\"/>"
                         "</sheets>"),
              std::string::npos)
        << bytes;
    const Job back = Open(job, bytes);
    ExpectSameJob(job, back);
    EXPECT_EQ(Report(back), report);
}

TEST(ProjectRoundTrip, BookingIsKeptWithTheResult)
{
    Job job = MillimetreJob();
    ASSERT_EQ(AppendSheetRow(job, {"", "1000", "500", "2"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "1", "0", "0", 0}), 0);
    ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
    EXPECT_FALSE(job.OffcutsBooked || job.SheetsBooked);
    EXPECT_EQ(Save(job).find("booked"), std::string::npos);

    AddUsableOffcutsToStock(job);
    Job back = Open(job, Save(job));
    EXPECT_TRUE(back.OffcutsBooked);
    EXPECT_FALSE(back.SheetsBooked);
    EXPECT_NE(Save(job).find("<diagrams offcuts_booked=\"1\">"), std::string::npos);

    SubtractUsedSheets(job);
    back = Open(job, Save(job));
    EXPECT_TRUE(back.OffcutsBooked && back.SheetsBooked);
    // A new run starts unbooked.
    ASSERT_EQ(RunAutomaticOptimisation(back, {}), 0);
    EXPECT_FALSE(back.OffcutsBooked || back.SheetsBooked);
}

TEST(ProjectRoundTrip, ExactLengthsHoldOnlyWhileTheTextShowsThem)
{
    Job job = MillimetreJob();
    ASSERT_EQ(AppendSheetRow(job, {"", "2600", "2070", "1"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "600", "176", "1", "0", "0", 0}), 0);
    job.PartTable.cell(pcBandThick1, 1) = "2";
    ConvertStoredLengths(job, luMillimetre, luInchFraction);
    job.settings.JedMere = luInchFraction;
    const std::string bytes = Save(job);
    const std::string shown = job.PartTable.cell(pcLength, 1);
    EXPECT_NE(bytes.find("<len exact=\"6000\">" + shown + "</len>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("th_exact=\"20\""), std::string::npos) << bytes;

    Job back = Open(job, bytes);
    ExpectSameJob(job, back);
    ConvertStoredLengths(back, luInchFraction, luMillimetre);
    EXPECT_EQ(back.SheetTable.cell(scLength, 1), "2600");
    EXPECT_EQ(back.SheetTable.cell(scWidth, 1), "2070");
    EXPECT_EQ(back.PartTable.cell(pcLength, 1), "600");
    EXPECT_EQ(back.PartTable.cell(pcWidth, 1), "176");
    EXPECT_EQ(back.PartTable.cell(pcBandThick1, 1), "2");

    // A text changed elsewhere reads as it says.
    std::string edited = bytes;
    edited.replace(edited.find(">" + shown + "<"), shown.size() + 2, ">24\"<");
    back = Open(job, edited);
    EXPECT_FALSE(back.PartTable.Exact(pcLength, 1));
    ConvertStoredLengths(back, luInchFraction, luMillimetre);
    EXPECT_EQ(back.PartTable.cell(pcLength, 1), "609.6");
}

TEST(ProjectRoundTrip, TheLargestResultTheLimitsAllowOpensAgain)
{
    Job job = MillimetreJob();
    ASSERT_EQ(AppendSheetRow(job, {"", "100", "100", IntToStr(kMaxJobSheets)}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "10", "10", IntToStr(kMaxJobPieces), "0", "0", 0}), 0);
    ASSERT_EQ(PrepareOptimizerInput(job), 0);
    ASSERT_EQ(job.SheetInstanceCount(), kMaxResultSheets);
    // Every piece on a sheet of its own with two offcuts beside it.
    for (int32_t n = 1; n <= int32_t(kMaxResultPieces); ++n) {
        job.PlacedParts.push_back({n, 0, 0, 100, 100, 0, 1});
        job.Offcuts.push_back({n, 100, 0, 1000, 100});
        job.Offcuts.push_back({n, 0, 100, 1000, 1000});
    }
    ASSERT_EQ(job.OffcutCount(), kMaxResultOffcuts);
    ExpectRoundTrip(job);
    // The sheets taken out of stock afterwards: the result keeps its own.
    SubtractUsedSheets(job);
    ASSERT_EQ(job.SheetRowCount, 0);
    ExpectRoundTrip(job);
}

// Edits between a run and the save: the result keeps its sheets while it still
// names existing part rows, and is left out of the file once it does not.
TEST(ProjectRoundTrip, EditsAfterARunSaveAndOpenAlike)
{
    struct Case {
        const char* name;
        void (*edit)(Job&);
        bool resultKept;
    } const cases[] = {
        {"sheet quantity set to 0", [](Job& j) { j.SheetTable.cell(scQuantity, 1) = "0"; }, true},
        {"sheet row deleted", [](Job& j) { DeleteSheetRow(j, 1); }, true},
        {"sheet table cleared", [](Job& j) { ClearSheetTable(j); }, true},
        {"sheet row added", [](Job& j) { AppendSheetRow(j, {"", "500", "500", "3"}); }, true},
        {"part row deleted", [](Job& j) { DeletePartRow(j, 1); }, false},
        {"part table cleared", [](Job& j) { ClearPartTable(j); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = MillimetreJob();
        ASSERT_EQ(AppendSheetRow(job, {"Ply", "1000", "500", "2"}), 0);
        ASSERT_EQ(AppendPartRow(job, {"A", "400", "200", "6", "0", "0", 0}), 0);
        ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
        ASSERT_EQ(job.PlacedCount(), 6);
        c.edit(job);
        EXPECT_EQ(ResultFitsJob(job), c.resultKept);
        ExpectRoundTrip(job);
    }
}

// A number cell as an older file may hold it.
std::string DrawFileNumber(std::mt19937& rng, bool quantity)
{
    static const char* const plain[] = {"3 kom", "", " ", "-2", "x9", "2.5", "99999999999", "0", "1", "12"};
    const std::string zeros(size_t(kMaxNumberChars), '0');
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: return zeros + "4";                              // over-long, with a value
    case 1: return quantity ? zeros + "x" : "100." + zeros + "1";  // over-long
    case 2: return quantity ? "3" : "450";
    default: return plain[std::uniform_int_distribution<int>(0, int(std::size(plain)) - 1)(rng)];
    }
}

// A job read from an old text project or a Tolvane file whose cells were
// drawn so; the readers leave a job that saves and opens again alike.
Job FromOlderFile(std::mt19937& rng, int unit, const JobDetails& details)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int sheets = pick(0, 3), parts = pick(0, 4);
    // Initials longer than the entry box, up to what a cell keeps.
    auto initials = [&](int limit) { return DrawText(rng, limit); };
    Job job;
    job.settings.JedMere = unit;
    if (pick(0, 1) == 0) {
        // Tolvane: entries of at most 18 characters, centimetres.
        std::string s = "TOLVANE\r\n2.5\r\nh2\r\nh3\r\n";
        auto entry = [&](std::string text) {
            text = EntryText(text, 18);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            while (!text.empty() && text.front() == ' ')
                text.erase(0, 1);
            s += text + "\r\n";
        };
        for (int r = 0; r < sheets; ++r) {
            for (const std::string& e : {std::string("tab_1"), std::string(), DrawFileNumber(rng, false),
                                         DrawFileNumber(rng, false), DrawFileNumber(rng, true), std::string("Oak"),
                                         std::string("z")})
                entry(e);
        }
        for (int r = 0; r < parts; ++r) {
            for (const std::string& e : {std::string("p"), std::string(), DrawFileNumber(rng, false),
                                         DrawFileNumber(rng, false), DrawFileNumber(rng, true), initials(18),
                                         std::string("0"), std::string("u"), std::string("u")})
                entry(e);
        }
        EXPECT_EQ(ReadTolvaneProjectBytes(job, s), luCentimetre);
        job.settings.JedMere = luCentimetre;
    } else {
        std::string s = "BRENVIK 1.6\r\nJEDMERE\r\n" + IntToStr(unit) + "\r\nTABLA1\r\n" + IntToStr(sheets) +
                        "\r\nTABLA2\r\n" + IntToStr(parts) + "\r\ntab_1\r\n";
        auto line = [&](const std::string& text) { s += EntryText(text, 1000) + "\r\n"; };
        for (int r = 0; r < sheets; ++r)
            for (const std::string& e : {std::string(), DrawFileNumber(rng, false), DrawFileNumber(rng, false),
                                         DrawFileNumber(rng, true), std::string("Oak"), std::string()})
                line(e);
        s += "tab_2a\r\n";
        for (int r = 0; r < parts; ++r) {
            line("");
            line(DrawFileNumber(rng, false));
            line(DrawFileNumber(rng, false));
            line(DrawFileNumber(rng, true));
            line(DrawRawText(rng, kMaxInitialsChars));
            line("0");
            for (int e = 0; e < 4; ++e)
                line("-");
            for (int e = 0; e < 4; ++e)
                line(pick(0, 3) ? "0" : DrawFileNumber(rng, false));
            for (int e = 0; e < 4; ++e)
                line("");
        }
        OldTextTexts texts;
        EXPECT_EQ(ReadOldTextProject(job, texts, false, TextLines(s)), unit);
    }
    // Opened, the texts take the entry limits (the rows stay in the file's unit).
    LimitJobTexts(job);
    job.Details = details;
    return job;
}

// Random jobs: tables with and without exact lengths, results that fit and
// results left behind by later edits, booked or not.
TEST(ProjectRoundTrip, RandomJobsOpenAsTheyWereSaved)
{
    std::mt19937 rng(20261217);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Job job;
        DrawDetails(rng, job.Details);
        const int unit = pick(luMillimetre, luFeetInchFraction);
        job.settings.JedMere = unit;
        auto length = [&](TextGrid& grid, int col, int row, int lo, int hi) {
            const LengthTenths v = pick(lo, hi);
            grid.cell(col, row) = FormatLength(v, unit, 2);
            if (pick(0, 1))
                grid.SetExact(col, row, v);
        };
        job.SheetRowCount = pick(0, 5);
        for (int r = 1; r <= job.SheetRowCount; ++r) {
            length(job.SheetTable, scLength, r, 3000, 30000);
            length(job.SheetTable, scWidth, r, 2000, 20000);
            job.SheetTable.cell(scQuantity, r) = IntToStr(pick(0, 4));
            job.SheetTable.cell(scDescription, r) = DrawText(rng, kMaxSheetDescriptionChars);
        }
        job.PartRowCount = pick(0, 4);
        for (int r = 1; r <= job.PartRowCount; ++r) {
            length(job.PartTable, pcLength, r, 100, 2000);
            length(job.PartTable, pcWidth, r, 100, 2000);
            job.PartTable.cell(pcQuantity, r) = IntToStr(pick(1, 3));
            job.PartTable.cell(pcInitials, r) = DrawText(rng, kMaxInitialsChars);
            job.PartTable.cell(pcRotationLock, r) = IntToStr(pick(0, 1));
            for (int e = 0; e < 4; ++e) {
                job.PartTable.cell(pcBandCode1 + e, r) = DrawText(rng, kMaxBandCodeChars);
                length(job.PartTable, pcBandThick1 + e, r, 0, 20);
                job.PartTable.cell(pcBandMark1 + e, r) = DrawText(rng, kMaxBandMarkChars);
            }
        }
        // Or the rows come from an older file, as a workshop kept it: worded,
        // empty and over-long numbers, initials past the entry box.
        if (pick(0, 2) == 0)
            job = FromOlderFile(rng, unit, job.Details);
        if (job.SheetRowCount > 0 && job.PartRowCount > 0 && PrepareOptimizerInput(job) == 0) {
            const int sheets = job.SheetInstanceCount();
            for (int k = pick(0, 6); k > 0; --k)
                job.PlacedParts.push_back({pick(1, std::max(1, sheets + 1)), pick(0, 100), 0, pick(100, 900), 500, pick(0, 1),
                                           pick(1, job.PartRowCount + (pick(0, 9) == 0))});
            for (int k = pick(0, 6); k > 0; --k)
                job.Offcuts.push_back({pick(1, std::max(1, sheets + (pick(0, 9) == 0))), 0, 500, 3000, pick(600, 2000)});
            // What may happen between the run and the save.
            if (pick(0, 2) == 0)
                AddUsableOffcutsToStock(job);
            if (pick(0, 2) == 0) {
                try {
                    SubtractUsedSheets(job);
                } catch (const ConversionError&) {
                }
            }
            if (job.SheetRowCount > 0 && pick(0, 3) == 0)
                job.SheetTable.cell(scQuantity, pick(1, job.SheetRowCount)) = "0";
            if (job.SheetRowCount > 0 && pick(0, 3) == 0)
                DeleteSheetRow(job, pick(1, job.SheetRowCount));
            if (job.PartRowCount > 0 && pick(0, 5) == 0)
                DeletePartRow(job, pick(1, job.PartRowCount));
        }
        ExpectRoundTrip(job);
        if (::testing::Test::HasFailure())
            break;
    }
}

// A large project: many rows, every text drawn up to its limit.
Job LargeJob(std::mt19937& rng, int sheetRows, int partRows)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Job job = MillimetreJob();
    DrawDetails(rng, job.Details);
    job.SheetRowCount = sheetRows;
    for (int r = 1; r <= sheetRows; ++r) {
        job.SheetTable.cell(scLength, r) = IntToStr(pick(1000, 3000));
        job.SheetTable.cell(scWidth, r) = IntToStr(pick(500, 2000));
        job.SheetTable.cell(scQuantity, r) = IntToStr(pick(0, 9));
        job.SheetTable.cell(scDescription, r) = DrawText(rng, kMaxSheetDescriptionChars);
    }
    job.PartRowCount = partRows;
    for (int r = 1; r <= partRows; ++r) {
        job.PartTable.cell(pcLength, r) = IntToStr(pick(10, 900));
        job.PartTable.cell(pcWidth, r) = IntToStr(pick(10, 400));
        job.PartTable.cell(pcQuantity, r) = IntToStr(pick(1, 9));
        job.PartTable.cell(pcInitials, r) = DrawText(rng, kMaxInitialsChars);
        job.PartTable.cell(pcRotationLock, r) = IntToStr(pick(0, 1));
        for (int e = 0; e < 4; ++e) {
            job.PartTable.cell(pcBandCode1 + e, r) = DrawText(rng, kMaxBandCodeChars);
            job.PartTable.cell(pcBandThick1 + e, r) = IntToStr(pick(0, 2));
            job.PartTable.cell(pcBandMark1 + e, r) = DrawText(rng, kMaxBandMarkChars);
        }
    }
    return job;
}

// Two large projects, one added to the other, then rows imported at the
// limits and the whole saved over the first file: every file written opens
// to the same job, or the save was refused and the old file is as it was.
// An Add past the tables is refused and leaves the job as it was.
TEST(ProjectRoundTrip, LargeProjectsAddedAndImportedSaveAndOpenAlike)
{
    std::mt19937 rng(20261218);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TempFolder dir("bnvk_addlimits_");
    const std::string file = (dir.path() / "first.bvr").string();
    const std::string templatePath = std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr";
    int added = 0, refusedAdds = 0, refusedSaves = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const Job first = LargeJob(rng, pick(0, kMaxTableDataRows), pick(150, kMaxTableDataRows));
        const Job second = LargeJob(rng, pick(0, kMaxTableDataRows), pick(0, 300));
        SaveToFileBNVK(first, templatePath, file, Clock());
        const std::string firstBytes = ReadAll(file);

        Job job = Open(first, firstBytes);
        ExpectSameJob(first, job);
        const std::string before = JobContent(job);
        const int unit = LoadFromBytesBNVK(job, true, Save(second));
        const bool fits = first.SheetRowCount + second.SheetRowCount <= kMaxTableDataRows &&
                          first.PartRowCount + second.PartRowCount <= kMaxTableDataRows;
        if (!fits) {
            EXPECT_EQ(unit, -1);
            EXPECT_EQ(JobContent(job), before);
            ++refusedAdds;
        } else {
            ASSERT_EQ(unit, luMillimetre);
            EXPECT_EQ(LimitJobTexts(job), 0);  // both within the limits: nothing to cut
            ++added;
        }

        // Imported rows: what the spreadsheet cells hold, as the import takes it.
        for (int k = pick(0, 20); k > 0 && job.PartRowCount < kMaxTableDataRows; --k) {
            const int r = ++job.PartRowCount;
            job.PartTable.cell(pcLength, r) = "100";
            job.PartTable.cell(pcWidth, r) = "50";
            job.PartTable.cell(pcQuantity, r) = "1";
            job.PartTable.cell(pcInitials, r) = DrawRawText(rng, kMaxInitialsChars);
            LimitText(job.PartTable.cell(pcInitials, r), PartColumnLimit(pcInitials));
            job.PartTable.cell(pcRotationLock, r) = "0";
            for (int c = pcBandCode1; c < kPartCols; ++c)
                job.PartTable.cell(c, r) = c >= pcBandThick1 && c < pcBandMark1 ? "0" : "-";
        }

        try {
            SaveToFileBNVK(job, templatePath, file, Clock());
        } catch (const std::runtime_error& e) {
            ++refusedSaves;
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
            EXPECT_EQ(ReadAll(file), firstBytes);
            continue;
        }
        Job back;
        back.settings = job.settings;
        ASSERT_EQ(LoadFromFileBNVK(back, false, file), luMillimetre);
        ExpectSameJob(job, back);
        if (::testing::Test::HasFailure())
            break;
    }
    // Within the entry limits no save is ever refused; the draw tried both
    // kinds of Add.
    EXPECT_EQ(refusedSaves, 0);
    EXPECT_GT(added, 0);
    EXPECT_GT(refusedAdds, 0);
}

// Older files whose result names sheets or rows that are not there are
// refused, or read so that they save and open again alike.
TEST(ProjectRoundTrip, OlderTextProjectsReadWholeOrNotAtAll)
{
    auto project = [](const std::string& elem, const std::string& table) {
        std::string s;
        for (const char* line :
             {"BRENVIK 1.6", "JEDMERE", "1", "TABLA1", "1", "TABLA2", "1", "DUZ_ELEM", "1", "DUZ_VISKOVI", "0",
              "DUZ_TABLE", "1", "tab_1", "", "100", "50", "1", "Oak", "", "tab_2a", "", "40", "20", "1", "AB", "0",
              "-", "-", "-", "-", "0", "0", "0", "0", "", "", "", ""})
            s += std::string(line) + "\r\n";
        return s + "elem\r\n" + elem + "table\r\n" + table;
    };
    const std::string okElem = "1\r\n0\r\n0\r\n400\r\n200\r\n0\r\n1\r\n0\r\n0\r\n";
    const std::string okTable = "1000\r\n500\r\n1\r\n1\r\n1\r\n";
    struct Case {
        const char* name;
        std::string elem, table;
        bool opens;
        int sheetRow;
    } const cases[] = {
        {"consistent", okElem, okTable, true, 1},
        {"placed part on sheet 2 of 1", "2" + okElem.substr(1), okTable, false, 0},
        {"placed part of row 2 of 1", okElem.substr(0, okElem.size() - 9) + "2\r\n0\r\n0\r\n", okTable, false, 0},
        {"sheet numbered out of order", okElem, "1000\r\n500\r\n1\r\n7\r\n1\r\n", false, 0},
        {"sheet of row 9 of 1", okElem, "1000\r\n500\r\n1\r\n1\r\n9\r\n", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job;
        job.settings.LoadSema = false;
        OldTextTexts texts;
        const int unit = ReadOldTextProject(job, texts, false, TextLines(project(c.elem, c.table)));
        if (!c.opens) {
            EXPECT_EQ(unit, -1);
            continue;
        }
        ASSERT_EQ(unit, luCentimetre);
        ASSERT_EQ(job.SheetInstanceCount(), 1);
        EXPECT_EQ(job.SheetInstances[0].gridRow, c.sheetRow);
        job.settings.JedMere = unit;
        ExpectRoundTrip(job);
    }
}

} // namespace
