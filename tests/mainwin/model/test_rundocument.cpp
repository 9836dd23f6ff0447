// The document's commands for the start of the program, the runs and their
// result: each makes its change, leaves work to save where it changed what
// a project keeps, and tells what it changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/autorun.h"
#include "core/manual.h"
#include "core/report.h"
#include "core/tables.h"
#include "core/units.h"
#include "core/unitchange.h"
#include "mainwin/model/projectdocument.h"

namespace {

using C = DocumentChange;

// A job in millimetres without kerf or trim: one sheet row, and part rows
// whose order the preparation turns round (the larger first).
struct Bench {
    Bench()
    {
        Job& job = doc.job();
        job.settings.JedMere = 0;
        job.settings.Testera = 0;
        job.settings.Visak = 0;
        job.settings.Visak2 = 0;
        job.settings.autoparam = 0;
        job.settings.AreaStyle = auSquareMetre;
        job.settings.Zvuk = true;
        page.Engine = &engine;
        doc.SetListener([this](DocumentChange c) { told.push_back(c); });
    }
    void enterJob()
    {
        Job& job = doc.job();
        ASSERT_EQ(AppendSheetRow(job, {"Oak", "1000", "500", "2"}), 0);
        ASSERT_EQ(AppendPartRow(job, {"S", "101", "103", "2"}), 0);
        ASSERT_EQ(AppendPartRow(job, {"L", "401", "297", "1"}), 0);
        // No band on any edge.
        for (int r = 1; r <= job.PartRowCount; ++r)
            for (int c = pcBandThick1; c < pcBandThick1 + 4; ++c)
                job.PartTable.cell(c, r) = "0";
    }
    // The job as it stands is saved, and nothing has been told yet.
    void startOver()
    {
        doc.job().MarkSaved();
        told.clear();
    }
    void runAutomatic()
    {
        ASSERT_EQ(doc.PrepareRun(), 0);
        AutomaticRun run(doc.job());
        run.Run({}, 1, true);
        run.ApplyTo(doc.job());
    }
    void startManual() { ASSERT_EQ(doc.StartManualOptimisation(page).pages, ManualPages::OpenManual); }
    void search() { RunManualSearch(doc.job(), page, {}, "/prog", [](const std::string&) { return false; }); }

    ProjectDocument doc;
    log3 engine;
    ManualPageState page;
    std::vector<DocumentChange> told;
};

TEST(RunDocument, EachCommandChangesTheJobAndTellsWhatItChanged)
{
    struct Case {
        const char* name;
        std::function<void(Bench&)> before;  // what the job went through first
        std::function<void(Bench&)> run;     // the command
        std::vector<DocumentChange> told;
        bool changed;                         // work to save that the command made
        std::function<void(const Job&)> check;
    };
    const Case cases[] = {
        {"prepare", [](Bench&) {}, [](Bench& b) { EXPECT_EQ(b.doc.PrepareRun(), 0); }, {C::Tables, C::Result}, true,
         [](const Job& job) {
             EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "L");
             EXPECT_EQ(job.SheetInstanceCount(), 2);
         }},
        {"prepare refused", [](Bench& b) { b.doc.job().PartRowCount = 0; },
         [](Bench& b) { EXPECT_NE(b.doc.PrepareRun(), 0); }, {}, false,
         [](const Job& job) { EXPECT_EQ(job.SheetInstanceCount(), 0); }},
        {"report again", [](Bench& b) { b.runAutomatic(); },
         [](Bench& b) {
             const ResultReport r = b.doc.BuildResultReport();
             EXPECT_FALSE(r.failure);
             EXPECT_EQ(r.placedTotal, 3);
             EXPECT_GT(r.out.report.size(), 1u);
         },
         {C::Result}, false,
         [](const Job& job) {
             EXPECT_GT(job.LayoutCount(), 0);
             EXPECT_EQ(job.Statistic(Stat::PartsPlaced), "3");
         }},
        {"manual start", [](Bench&) {}, [](Bench& b) { b.startManual(); }, {C::Tables, C::Result}, true,
         [](const Job& job) { EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "L"); }},
        {"manual start refused", [](Bench& b) { b.doc.job().SheetRowCount = 0; },
         [](Bench& b) { EXPECT_NE(b.doc.StartManualOptimisation(b.page).message, 0); }, {}, false,
         [](const Job& job) { EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "S"); }},
        // The tables stay sorted when no sheet takes a part.
        {"manual start without a sheet for the parts", [](Bench& b) { b.doc.job().SheetTable.cell(scLength, 1) = "50"; },
         [](Bench& b) { EXPECT_EQ(b.doc.StartManualOptimisation(b.page).message, kMsgNoSheetForParts); },
         {C::Tables, C::Result}, true, [](const Job& job) { EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "L"); }},
        {"candidate accepted",
         [](Bench& b) {
             b.startManual();
             b.search();
         },
         [](Bench& b) { b.doc.AcceptCandidate(b.page); }, {C::Result}, true,
         [](const Job& job) { EXPECT_GT(job.PlacedCount(), 0); }},
        {"accepted before a search", [](Bench& b) { b.startManual(); },
         [](Bench& b) { EXPECT_EQ(b.doc.AcceptCandidate(b.page).pages, ManualPages::Unchanged); }, {}, false,
         [](const Job& job) { EXPECT_EQ(job.PlacedCount(), 0); }},
        {"manual cancelled",
         [](Bench& b) {
             b.startManual();
             b.search();
             b.doc.AcceptCandidate(b.page);
         },
         [](Bench& b) { EXPECT_EQ(b.doc.CancelManualOptimisation(b.page).pages, ManualPages::Cancelled); },
         {C::Tables, C::Result}, true,
         [](const Job& job) {
             EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "S");
             EXPECT_EQ(job.PlacedCount(), 0);
         }},
        {"sound failed", [](Bench&) {}, [](Bench& b) { EXPECT_EQ(b.doc.SoundFailed(), kMsgSoundFailed); }, {}, false,
         [](const Job& job) { EXPECT_FALSE(job.settings.Zvuk); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.enterJob();
        c.before(b);
        if (::testing::Test::HasFatalFailure())
            return;
        b.startOver();
        c.run(b);
        EXPECT_EQ(b.told, c.told);
        EXPECT_EQ(b.doc.Changed(), c.changed);
        c.check(b.doc.job());
    }
}

// The result comes into the job with what its report made on the run's
// thread: the view needs no grouping of its own.
TEST(RunDocument, AnAcceptedRunBringsItsLayoutsAndStatistics)
{
    Bench b;
    b.enterJob();
    ASSERT_EQ(b.doc.PrepareRun(), 0);
    AutomaticRun run(b.doc.job());
    run.Run({}, 1, true);
    // The report is made in a copy of the job, as on the run's thread.
    Job built = b.doc.job();
    run.ApplyTo(built);
    ReportOutput out;
    report::stat builder(built, out);
    builder.InitReport();
    builder.BuildReport();
    const Job expected = built;
    b.startOver();
    b.doc.AcceptRunResult(run, std::move(built));
    const Job& job = b.doc.job();
    EXPECT_EQ(b.told, std::vector<DocumentChange>{C::Result});
    EXPECT_TRUE(b.doc.Changed());
    ASSERT_EQ(job.PlacedCount(), expected.PlacedCount());
    EXPECT_EQ(job.OffcutCount(), expected.OffcutCount());
    ASSERT_GT(job.LayoutCount(), 0);
    EXPECT_EQ(job.LayoutCount(), expected.LayoutCount());
    EXPECT_EQ(job.SheetRowUsage, expected.SheetRowUsage);
    EXPECT_EQ(job.Statistics, expected.Statistics);
    EXPECT_EQ(job.Statistic(Stat::PartsPlaced), "3");

    // With the exact figures behind the rounded texts: a unit change gives
    // what it gives for the figures the report made.
    Job shown = job;
    Job made = expected;
    for (Job* j : {&shown, &made})
        ConvertStatistics(*j, luMillimetre, luMillimetre, auSquareMetre, auSquareMillimetre);
    EXPECT_EQ(shown.Statistics, made.Statistics);
}

// At start-up the job holds no rows and no result, offers nothing for
// booking, and the save dialog starts in the projects folder; the caption
// is told. The language is also the setting.
TEST(RunDocument, TheProgramStartsWithAnEmptyJob)
{
    Bench b;
    b.enterJob();
    ProjectDocument& doc = b.doc;
    Job& job = doc.job();
    job.settings.ProjectPath = "/home/user/Brenvik projects/";
    job.PlacedParts.push_back({1, 0, 0, 1000, 1000, 0, 1});
    job.Offcuts.push_back({1, 1000, 0, 2000, 1000});
    job.SheetInstances.push_back({});
    doc.OfferStock(true);
    b.told.clear();

    doc.StartEmpty();
    EXPECT_EQ(b.told, std::vector<DocumentChange>{C::FileState});
    EXPECT_EQ(job.SheetRowCount, 0);
    EXPECT_EQ(job.PartRowCount, 0);
    EXPECT_EQ(job.SheetQtyTotal, 0);
    EXPECT_EQ(job.PartQtyTotal, 0);
    EXPECT_EQ(job.PlacedCount(), 0);
    EXPECT_EQ(job.OffcutCount(), 0);
    EXPECT_EQ(job.SheetInstanceCount(), 0);
    EXPECT_FALSE(doc.CanBookOffcuts());
    EXPECT_FALSE(doc.CanSubtractSheets());
    EXPECT_EQ(doc.CurrentFile(), "/home/user/Brenvik projects/");
    EXPECT_FALSE(doc.IsProjectFile());
    EXPECT_FALSE(doc.HasUnsavedWork());

    doc.StartInLanguage("English");
    EXPECT_EQ(job.LanguageName, "English");
    EXPECT_EQ(job.settings.Jezik, "English");
}

}  // namespace
