#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/filewriter.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/projectdocument.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// An old text project in centimetres with one sheet row.
const std::string kOakProject =
    "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\ntab_1\r\n\r\n280\r\n207.5\r\n3\r\nOak\r\n\r\n";

class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetListener([this](DocumentChange c) { told.push_back(c); });
        ask.askName = [this](const std::string& ext) {
            asked.push_back(ext);
            return chosen;
        };
        ask.confirmOverwrite = [this](const std::string& file) {
            questions.push_back(file);
            return answer;
        };
    }
    void TearDown() override { SetFileWriteFaultHook({}); }
    std::string path(const char* name) const { return (temp.path() / name).string(); }
    void put(const char* name, const std::string& bytes) { WriteAll(temp.path() / name, bytes); }
    std::string read(const char* name) const
    {
        return fs::exists(temp.path() / name) ? ReadAll(temp.path() / name) : std::string("<none>");
    }
    void typeSheet(const char* length, const char* width, const char* qty)
    {
        ASSERT_EQ(AppendSheetRow(job, {"", length, width, qty}), 0);
    }
    // A small job: one sheet, two part rows.
    void enterJob()
    {
        typeSheet("100", "50", "1");
        ASSERT_EQ(AppendPartRow(job, {"AB", "40", "20", "2", "0", "0", 0}), 0);
        ASSERT_EQ(AppendPartRow(job, {"CD", "30", "10", "1", "0", "0", 0}), 0);
    }
    SaveOutcome save(bool saveAs = false, bool asXml = false) { return doc.Save(saveAs, asXml, ask); }

    TempFolder temp{"projectdocument_"};
    ProjectDocument doc{std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr"};
    Job& job = doc.job();
    SaveQuestions ask;
    std::string chosen;
    bool answer = true;
    std::vector<std::string> asked;      // the extensions the name was asked with
    std::vector<std::string> questions;  // the files asked about before writing over them
    std::vector<DocumentChange> told;
};

TEST_F(Document, NewAndOpenSetTheFileStateAndTheReport)
{
    enterJob();
    ReportOutput out;
    out.report = {{"Report", true, 2}, {"line"}};
    out.bill = {{"Bill"}};
    doc.SetReport(out);
    EXPECT_TRUE(doc.HasReport());
    chosen = path("kitchen.bvr");
    ASSERT_TRUE(save().saved);
    EXPECT_TRUE(doc.IsProjectFile());
    EXPECT_EQ(doc.Title(), "kitchen");
    EXPECT_FALSE(doc.Changed());

    // New: empty tables, no result, no report, no file, nothing to save.
    told.clear();
    doc.New();
    EXPECT_EQ(job.SheetRowCount, 0);
    EXPECT_EQ(job.PartRowCount, 0);
    EXPECT_EQ(job.PlacedCount(), 0);
    EXPECT_TRUE(doc.Report().empty());
    EXPECT_TRUE(doc.Bill().empty());
    EXPECT_FALSE(doc.HasReport());
    EXPECT_FALSE(doc.IsProjectFile());
    EXPECT_EQ(doc.Title(), "");
    EXPECT_EQ(doc.CurrentFile(), "");
    EXPECT_FALSE(doc.Changed());
    EXPECT_EQ(told, (std::vector<DocumentChange>{DocumentChange::JobReplaced, DocumentChange::FileState,
                                                 DocumentChange::Report}));

    // An old text project brings its report and bill lines, as a box shows
    // them appended one by one.
    put("old.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\nTABLA2\r\n0\r\n"
                   "tab_1\r\n\r\n100\r\n50\r\n1\r\nOak\r\n\r\n"
                   "xxStat1\r\n3\r\n\r\nfirst\r\nsecond\r\nxxStat2\r\n1\r\ntotal\r\n");
    job.settings.LoadReport = false;
    const OpenOutcome o = doc.Open(path("old.bvr"), false);
    ASSERT_TRUE(o.opened) << o.read.error << o.read.message;
    EXPECT_TRUE(o.reportCleared && o.billCleared);
    ASSERT_TRUE(o.read.oldTexts.reportRead);
    std::vector<std::string> report;
    for (const ReportLine& line : doc.Report())
        report.push_back(line.text);
    EXPECT_EQ(report, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(doc.Bill().size(), 1u);
    EXPECT_EQ(doc.Bill()[0].text, "total");
    EXPECT_TRUE(doc.HasReport());
    EXPECT_TRUE(doc.IsProjectFile());
    EXPECT_EQ(doc.Title(), "old");
    EXPECT_FALSE(doc.Changed());

    // A file that cannot be read leaves everything as it was.
    put("broken.bvr", "BRENVIK 1.6\r\nTABLA1\r\n5\r\ntab_1\r\n");
    told.clear();
    EXPECT_FALSE(doc.Open(path("broken.bvr"), false).opened);
    EXPECT_EQ(doc.Title(), "old");
    EXPECT_EQ(doc.Report().size(), 2u);
    EXPECT_TRUE(told.empty());
}

// Each command tells exactly what it changed, and nothing when it changed
// nothing; the versions say which of the report and bill lines changed.
TEST_F(Document, EachCommandTellsWhatItChanged)
{
    using C = DocumentChange;
    put("oak.bvr", kOakProject);
    put("broken.bvr", "BRENVIK 1.6\r\nTABLA1\r\n5\r\ntab_1\r\n");
    enterJob();
    chosen = path("plan.xml");
    ASSERT_TRUE(save(true, true).saved);  // an XML project to add
    const std::vector<ReportLine> lines = {{"Report", true, 2}, {"line"}};
    auto failingWrite = [](std::string_view step) { return step != "rename"; };
    struct Case {
        const char* name;
        bool rows;  // the job has rows before the command
        std::function<void(ProjectDocument&)> run;
        std::vector<DocumentChange> told;
        unsigned reportStep, billStep;
    };
    const Case cases[] = {
        {"new", true, [](ProjectDocument& d) { d.New(); }, {C::JobReplaced, C::FileState, C::Report}, 1, 1},
        {"open", true, [&](ProjectDocument& d) { d.Open(path("oak.bvr"), false); },
         {C::JobReplaced, C::FileState, C::Report}, 1, 1},
        {"add", true, [&](ProjectDocument& d) { d.Open(path("oak.bvr"), true); }, {C::JobReplaced}, 0, 0},
        {"add xml", true, [&](ProjectDocument& d) { d.Open(path("plan.xml"), true); }, {C::JobReplaced, C::Report}, 1,
         0},
        {"open broken", true, [&](ProjectDocument& d) { d.Open(path("broken.bvr"), false); }, {}, 0, 0},
        {"save", true,
         [&](ProjectDocument& d) {
             chosen = path("kitchen.bvr");
             EXPECT_TRUE(d.Save(false, false, ask).saved);
         },
         {C::FileState, C::FileState}, 0, 0},
        {"save as", true,
         [&](ProjectDocument& d) {
             chosen = path("kitchen2.bvr");
             EXPECT_TRUE(d.Save(true, false, ask).saved);
         },
         {C::FileState, C::FileState}, 0, 0},
        // The name is taken before writing: a failed save still tells it.
        {"failed save", true,
         [&](ProjectDocument& d) {
             chosen = path("kitchen3.bvr");
             SetFileWriteFaultHook(failingWrite);
             EXPECT_FALSE(d.Save(false, false, ask).saved);
             SetFileWriteFaultHook({});
         },
         {C::FileState}, 0, 0},
        {"save cancelled", true,
         [&](ProjectDocument& d) {
             chosen.clear();
             d.Save(true, false, ask);
         },
         {}, 0, 0},
        {"xml export", true,
         [&](ProjectDocument& d) {
             chosen = path("copy.xml");
             EXPECT_TRUE(d.Save(true, true, ask).saved);
         },
         {}, 0, 0},
        {"save without rows", false, [&](ProjectDocument& d) { d.Save(false, false, ask); }, {}, 0, 0},
        {"report", true, [&](ProjectDocument& d) { d.SetReport(ReportOutput{lines, lines}); }, {C::Report}, 1, 1},
        {"clear report", true, [](ProjectDocument& d) { d.ClearReport(); }, {C::Report}, 1, 0},
        {"clear bill", true, [](ProjectDocument& d) { d.ClearBill(); }, {C::Report}, 0, 1},
        {"edit report", true, [&](ProjectDocument& d) { d.EditReport(lines); }, {C::Report}, 1, 0},
        {"edit bill", true, [&](ProjectDocument& d) { d.EditBill(lines); }, {C::Report}, 0, 1},
        {"details", true,
         [](ProjectDocument& d) {
             JobDetails details = d.job().Details;
             details.coverTitle = "Kitchen";
             d.SetDetails(details);
             EXPECT_EQ(d.job().Details.coverTitle, "Kitchen");
             EXPECT_TRUE(d.Changed());
         },
         {C::Details}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDocument d{std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr"};
        if (c.rows) {
            ASSERT_EQ(AppendSheetRow(d.job(), {"", "100", "50", "1"}), 0);
        }
        std::vector<DocumentChange> seen;
        d.SetListener([&seen](DocumentChange change) { seen.push_back(change); });
        const unsigned report = d.ReportVersion(), bill = d.BillVersion();
        c.run(d);
        EXPECT_EQ(seen, c.told);
        EXPECT_EQ(d.ReportVersion() - report, c.reportStep);
        EXPECT_EQ(d.BillVersion() - bill, c.billStep);
    }
}

// Rows that come into the tables from outside their cells (an import, the
// stock booking) are work to save, and the document tells of them; an
// import refused changes nothing and is not told.
TEST_F(Document, TableEditsAreToldAndLeaveWorkToSave)
{
    enterJob();
    chosen = path("kitchen.bvr");
    ASSERT_TRUE(save().saved);
    auto startOver = [this] {
        job.MarkSaved();
        told.clear();
    };
    TextGrid preview(kPreviewCols, kPreviewRows);
    const char* row[] = {"280", "207", "5", "Oak"};
    for (int c = 0; c < 4; ++c)
        preview.cell(c + 1, 1) = row[c];

    startOver();
    EXPECT_EQ(doc.ImportRows(ImportTarget::Sheets, preview, 1, kMaxTableDataRows), kMsgTableRowsExceeded);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(doc.Changed());
    EXPECT_EQ(doc.ImportRows(ImportTarget::Sheets, preview, 1, job.SheetRowCount), 0);
    EXPECT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Tables});
    EXPECT_TRUE(doc.HasUnsavedWork());

    // A result on the first sheet row: one sheet, one part, one offcut.
    const LengthTenths length = ParseLength(job.settings.JedMere, job.SheetTable.cell(1, 1));
    const LengthTenths width = ParseLength(job.settings.JedMere, job.SheetTable.cell(2, 1));
    job.settings.Testera = 0;
    job.settings.Visak = 0;
    job.settings.Visak2 = 0;
    job.SheetInstances.push_back({length, width, 1, 1, 1});
    job.PlacedParts.push_back({1, 0, 0, length / 2, width, 0, 1});
    job.Offcuts.push_back({1, length / 2, 0, length, width});
    startOver();
    doc.AddOffcutsToStock();
    EXPECT_EQ(job.SheetRowCount, 3);
    EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Tables});
    EXPECT_TRUE(doc.Changed());
    startOver();
    doc.SubtractUsedSheets();
    EXPECT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Tables});
    EXPECT_TRUE(doc.Changed());

    // A quantity that is no whole number stops the subtraction; what it
    // changed so far is told all the same.
    const LengthTenths oakLength = ParseLength(job.settings.JedMere, job.SheetTable.cell(1, 1));
    const LengthTenths oakWidth = ParseLength(job.settings.JedMere, job.SheetTable.cell(2, 1));
    job.SheetInstances.push_back({oakLength, oakWidth, 1, 2, 1});
    job.PlacedParts.push_back({2, 0, 0, oakLength / 2, oakWidth, 0, 1});
    job.SheetTable.cell(3, 1) = "1.5";
    startOver();
    EXPECT_ANY_THROW(doc.SubtractUsedSheets());
    EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Tables});
}

// Adding a file brings its rows into the project being worked on; the next
// save writes that project, never the file the rows came from.
TEST_F(Document, AddingAFileKeepsTheCurrentProjectAndItsName)
{
    enterJob();
    chosen = path("kitchen.bvr");
    save();
    ASSERT_EQ(doc.Title(), "kitchen");
    put("oak.bvr", kOakProject);
    const OpenOutcome added = doc.Open(path("oak.bvr"), true);
    EXPECT_EQ(added.read.message, 0);
    EXPECT_TRUE(added.read.error.empty()) << added.read.error;
    ASSERT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(doc.Title(), "kitchen");
    EXPECT_EQ(job.CurrentProjectFile, path("kitchen.bvr"));

    asked.clear();
    save();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(read("oak.bvr"), kOakProject);
    EXPECT_NE(read("kitchen.bvr").find("<descr>Oak</descr>"), std::string::npos);
}

// The stock commands belong to the result they were offered for: a new or
// opened project ends the offer; rows added, or a file that cannot be read,
// leave it; each command is off once its booking is made.
TEST_F(Document, TheStockOfferEndsWithTheResultItWasMadeFor)
{
    put("oak.bvr", kOakProject);
    put("broken.bvr", "BRENVIK 1.6\r\nTABLA1\r\n5\r\ntab_1\r\n");
    const struct {
        const char* command;
        std::function<void()> run;
        bool offered;
    } cases[] = {
        {"new", [this] { doc.New(); }, false},
        {"open", [this] { doc.Open(path("oak.bvr"), false); }, false},
        {"add", [this] { doc.Open(path("oak.bvr"), true); }, true},
        {"unreadable open", [this] { doc.Open(path("broken.bvr"), false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_FALSE(doc.CanBookOffcuts());
        doc.OfferStock(true);
        job.SheetsBooked = true;
        EXPECT_TRUE(doc.CanBookOffcuts());
        EXPECT_FALSE(doc.CanSubtractSheets());
        job.SheetsBooked = false;
        c.run();
        EXPECT_EQ(doc.CanBookOffcuts(), c.offered);
        EXPECT_EQ(doc.CanSubtractSheets(), c.offered);
        doc.OfferStock(false);
    }
}

TEST_F(Document, ForcedNameAndOverwriteQuestions)
{
    typeSheet("100", "50", "1");
    const std::string start = job.CurrentProjectFile;
    put("plan.bvr", "old");
    // The user confirms plan.txt; the file written is plan.bvr, which exists: asked.
    chosen = path("plan.txt");
    answer = false;
    SaveOutcome o = save(true);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], path("plan.bvr"));
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.message, 0);
    EXPECT_EQ(read("plan.bvr"), "old");
    EXPECT_FALSE(fs::exists(path("plan.txt")));
    EXPECT_EQ(job.CurrentProjectFile, start);

    answer = true;
    questions.clear();
    o = save(true);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(o.saved);
    EXPECT_NE(read("plan.bvr"), "old");
    EXPECT_EQ(job.CurrentProjectFile, path("plan.bvr"));
    EXPECT_EQ(doc.Title(), "plan");

    // A plain save of a current .tlv project writes the .bvr beside it.
    put("a.tlv", "T\r\n1\r\n\r\n\r\ntab_1\r\n\r\n10\r\n20\r\n1\r\n\r\n\r\n");
    ASSERT_TRUE(doc.Open(path("a.tlv"), false).opened);
    questions.clear();
    asked.clear();
    o = save();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(o.message, 0);
    EXPECT_EQ(job.CurrentProjectFile, path("a.bvr"));
    EXPECT_EQ(doc.Title(), "a");  // no dialog, no new title
    EXPECT_NE(read("a.bvr"), "<none>");
    EXPECT_EQ(read("a.tlv").substr(0, 1), "T");

    // The XML export leaves the current file and title alone.
    chosen = path("export.xml");
    o = save(true, true);
    EXPECT_EQ(asked.back(), "xml");
    EXPECT_NE(read("export.xml"), "<none>");
    EXPECT_EQ(job.CurrentProjectFile, path("a.bvr"));
    EXPECT_EQ(doc.Title(), "a");

    // A save that fails still makes the chosen name current; nothing is
    // written there.
    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    chosen = path("fail.bvr");
    o = save(true);
    SetFileWriteFaultHook({});
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.kind, NoticeKind::Information);
    EXPECT_EQ(o.message, kMsgCannotSave);
    EXPECT_FALSE(o.detail.empty());
    EXPECT_EQ(read("fail.bvr"), "<none>");
    EXPECT_EQ(job.CurrentProjectFile, path("fail.bvr"));
    EXPECT_EQ(doc.Title(), "fail");
    EXPECT_TRUE(doc.IsProjectFile());

    // A job without rows is not saved, and nothing is asked.
    doc.New();
    asked.clear();
    o = save(true);
    EXPECT_EQ(o.message, kMsgCannotSave);
    EXPECT_TRUE(asked.empty());
}

// Ctrl+S of a project whose file is write-protected, and a save into a
// folder that takes no file, are refused by name before anything is asked;
// the file stays as it was.
TEST_F(Document, WriteProtectedProjectIsRefusedByName)
{
    typeSheet("100", "50", "1");
    chosen = path("job.bvr");
    ASSERT_TRUE(save().saved);
    const std::string saved = read("job.bvr");
    ::chmod(path("job.bvr").c_str(), 0444);
    const std::string locked = path("locked");
    fs::create_directories(locked);
    put("locked/job.bvr", "old");
    ::chmod(locked.c_str(), 0555);

    typeSheet("200", "50", "1");
    answer = true;  // an overwrite question would be answered Yes
    struct Case { const char* what; std::function<SaveOutcome()> command; std::string file; std::string named; int text; };
    const Case cases[] = {
        {"Ctrl+S", [this] { return save(); }, "job.bvr", path("job.bvr"), kMsgFileWriteProtected},
        {"Save as", [this] { chosen = path("locked/job.bvr"); return save(true); }, "locked/job.bvr", locked,
         kMsgFolderWriteProtected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = read(c.file.c_str());
        questions.clear();
        const SaveOutcome o = c.command();
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(o.kind, NoticeKind::Error);
        EXPECT_EQ(o.message, c.text);
        EXPECT_EQ(o.detail, c.named);
        EXPECT_EQ(read(c.file.c_str()), before);
        EXPECT_TRUE(job.Changed());
    }
    EXPECT_EQ(read("job.bvr"), saved);
    struct stat st {};
    ASSERT_EQ(::stat(path("job.bvr").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    ::chmod(locked.c_str(), 0755);
}

// A unit change is told when it holds; one whose band file cannot be
// written changes nothing and is not told.
TEST_F(Document, AUnitChangeIsToldWhenItHolds)
{
    job.settings.JedMere = luCentimetre;
    StoreBands(job, {{"-", "0.1", "", "0.1", "0"}, {"A", "0.2", "a", "1", "1.5"}});
    typeSheet("275", "183", "1");
    const std::string bandFile = path("bands.bvh");
    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    EXPECT_FALSE(doc.ChangeUnit(luMillimetre, bandFile).saved);
    SetFileWriteFaultHook({});
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(doc.ChangeUnit(luMillimetre, bandFile).saved);
    EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Unit});
    EXPECT_EQ(job.SheetTable.cell(1, 1), "2750");
}

// The band dialog over its grid, as the composition root hands it over.
struct GridBandEditor : BandEditor {
    std::vector<BandType> EditedBands() override { return BandsToSave(BandRowsFromGrid(grid, rows)); }
    void ShowWrittenBands(const std::vector<BandType>& written) override
    {
        shown = written;
        rows = BandRowsToGrid(written, grid);
    }
    TextGrid grid{5, kBandTypes + 1};
    int rows = 0;
    std::optional<std::vector<BandType>> shown;
};

// The dialog's rows from grid row 2 on follow the unit (row 1 is the fixed
// band 0), and rows past those shown are not taken.
TEST(ConvertStoredLengths, BandDialogGridRowsFromTwoOn)
{
    TempFolder temp{"bandrows_"};
    ProjectDocument doc;
    Job& job = doc.job();
    job.settings.JedMere = luCentimetre;
    GridBandEditor editor;
    const char* rows[][5] = {{"Code", "Thick", "Mark", "Extra", "Price"},
                             {"-", "0.1", "", "0.1", "0"},
                             {"A", "0.2", "a", "1", "1.5"},
                             {"B", "x", "b", "0", "2"},
                             {"C", "7", "c", "7", "7"}};  // beyond the rows shown
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            editor.grid.cell(c, r) = rows[r][c];
    editor.rows = 4;
    doc.SetBandEditor(&editor);
    std::vector<UnitChangeWarning> told;
    std::vector<BandType> converted;
    const LengthUnitOutcome o =
        doc.ChangeUnit(luMillimetre, (temp.path() / "bands.bvh").string(), [&](const UnitChangeResult& r) {
            told = r.warnings;
            converted.assign(job.BandTable.begin(), job.BandTable.begin() + job.BandCount);
        });
    EXPECT_EQ(told, (std::vector<UnitChangeWarning>{{kMsgUnitBandCell, 1, 2}}));
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_EQ(converted[0].thickness, "0.1");
    EXPECT_EQ(converted[1].thickness, "2");
    EXPECT_EQ(converted[1].extraLength, "10");
    EXPECT_EQ(converted[2].thickness, "x");
    // The file would not read a band that is no length back: nothing changes,
    // and the dialog keeps its rows.
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(job.settings.JedMere, luCentimetre);
    EXPECT_FALSE(editor.shown);
    EXPECT_EQ(editor.grid.cell(1, 2), "0.2");
    EXPECT_EQ(editor.grid.cell(1, 4), "7");

    // Once the rows read as lengths, the file gets them and the dialog shows it.
    editor.grid.cell(1, 3) = "0.05";
    const LengthUnitOutcome fixed = doc.ChangeUnit(luMillimetre, (temp.path() / "bands.bvh").string());
    ASSERT_TRUE(fixed.saved) << fixed.error;
    ASSERT_TRUE(editor.shown);
    EXPECT_EQ(BandFileText(*editor.shown), BandFileText(fixed.written));
    EXPECT_EQ(editor.rows, 4);
    EXPECT_EQ(editor.grid.cell(1, 3), "0.5");
}

}  // namespace

// The name a save offers: the project's own file, else the cover title, but
// never the title New kept from the job before, and never a file that is
// already there for a job that has none of its own.
TEST_F(Document, TheSaveOffersNoFileOfAnotherJob)
{
    const std::string folder = temp.path().string() + "/";
    put("Taken.bvr", "another job");
    struct Step { const char* name; std::function<void()> act; const char* offered; };
    const Step steps[] = {
        {"a title", [this] { job.Details.coverTitle = "Kitchen 3/4 "; }, "Kitchen 3 4.bvr"},
        {"a title whose file is there", [this] { job.Details.coverTitle = "Taken"; }, ""},
        {"the last run's file", [this] { job.CurrentProjectFile = path("Taken.bvr"); }, ""},
        {"a project saved", [this] {
             job.CurrentProjectFile.clear();
             job.Details.coverTitle = "Petrović";
             enterJob();
             chosen = path("Petrović.bvr");
             ASSERT_TRUE(save(true).saved);
         }, "Petrović.bvr"},
        {"New keeps the details", [this] { doc.New(); }, ""},
        {"a title typed for the new job", [this] { job.Details.coverTitle = "Jovanović"; }, "Jovanović.bvr"},
        {"the old title again", [this] { job.Details.coverTitle = "Petrović"; }, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(doc.ProposedSaveName(folder, "bvr"), s.offered);
    }
    // The export names its copy after the project's own file.
    chosen = path("Petrović.bvr");
    enterJob();
    ASSERT_TRUE(save(true).saved);
    EXPECT_EQ(doc.ProposedSaveName(folder, "xml"), "Petrović.xml");
}

// A click on the diagram that joins two offcuts changes the result and says
// so; a click that only picks an offcut changes nothing. A read-only view of
// the job then groups the changed result again.
TEST_F(Document, ADiagramJoinIsToldAsAChangedResult)
{
    job.settings.Testera = 0;
    job.SheetRowCount = 1;
    job.SheetTable.cell(1, 1) = "100";
    job.SheetTable.cell(2, 1) = "100";
    job.SheetTable.cell(3, 1) = "1";
    job.PartRowCount = 1;
    job.PartTable.cell(1, 1) = "20";
    job.PartTable.cell(2, 1) = "100";
    job.PartTable.cell(3, 1) = "1";
    job.SheetInstances = {{1000, 1000, 1, 1, 1}};
    job.PlacedParts = {{1, 800, 0, 1000, 1000, 0, 1}};
    job.Offcuts = {{1, 0, 0, 500, 300}, {1, 500, 0, 800, 1000}};
    const Job& shown = std::as_const(doc).job();
    DiagramView view(shown);
    ASSERT_EQ(view.SetLayout(0), 0);
    ASSERT_EQ(shown.Layouts().size(), 1u);

    view.Join() = {kNoOffcut, 0};
    EXPECT_EQ(doc.ClickDiagram(view), JoinOutcome::Selected);
    EXPECT_TRUE(told.empty());
    view.Join().hovered = 1;
    EXPECT_EQ(doc.ClickDiagram(view), JoinOutcome::Joined);
    EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Result});
    ASSERT_EQ(shown.Offcuts.size(), 2u);
    EXPECT_EQ(shown.Offcuts[0].x1, 800);

    // A second sheet of its own: the read-only job's layouts follow.
    job.SheetInstances.push_back({1000, 1000, 1, 1, 1});
    job.PlacedParts.push_back({2, 800, 0, 1000, 1000, 0, 1});
    job.settings.PrintDuplicate = false;
    EXPECT_EQ(shown.Layouts().size(), 2u);
}
