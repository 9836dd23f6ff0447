#include <gtest/gtest.h>

#include "core/job.h"

#include <functional>

#include "core/autorun.h"
#include "core/diagram.h"
#include "core/stock.h"
#include "core/tables.h"
#include "core/unitchange.h"
#include "support/job_builders.h"

TEST(TextGrid, CellsAreAddressedByColumnAndRowAndChecked)
{
    TextGrid g(5, 500);
    g.cell(4, 499) = "last";
    EXPECT_EQ(g.cell(4, 499), "last");
    EXPECT_THROW(g.cell(5, 0), std::out_of_range);
    EXPECT_THROW(g.cell(0, 500), std::out_of_range);
    g.Clear();
    EXPECT_EQ(g.cell(4, 499), "");
}

namespace {

// One sheet row, one banded part row and a complete result, just saved.
Job SavedJob()
{
    Job job = JobWithoutBands(luCentimetre);
    job.BandTable[1] = {"PVC2", "0.2", "P", "2", "1"};
    job.BandCount = 2;
    EXPECT_EQ(AppendSheetRow(job, {"board", "100", "50", "2"}), 0);
    EXPECT_EQ(AppendPartRow(job, {"AB", "40", "20", "3", "1", "0", 1}), 0);
    EXPECT_EQ(RunAutomaticOptimisation(job, {}), 0);
    EXPECT_TRUE(IsResultComplete(job));
    job.MarkSaved();
    return job;
}

}  // namespace

// Every edit of what a project file keeps is work to save, until the next
// save; what the file does not keep is none.
TEST(UnsavedWork, EveryEditOfWhatAProjectKeepsCounts)
{
    struct Case {
        const char* what;
        std::function<void(Job&)> edit;
        bool changes;
    };
    auto editCell = [](int col, const char* text) {
        return [col, text](Job& j) {
            const std::string before = j.PartTable.cell(col, 1);
            j.PartTable.cell(col, 1) = text;
            ValidatePartCell(j, before, col, 1);
        };
    };
    const Case cases[] = {
        {"a sheet row typed", [](Job& j) { AppendSheetRow(j, {"", "80", "40", "1"}); }, true},
        {"a part length edited", editCell(pcLength, "41"), true},
        {"a band code typed", editCell(pcBandCode1 + 2, "PVC2"), true},
        {"a band mark", [](Job& j) { j.PartTable.cell(pcBandMark1 + 1, 1) = "X"; }, true},
        {"every rotation lock",
         [](Job& j) {
             int lock = 1;
             ToggleAllGrain(j, lock);
         },
         true},
        {"a part row deleted", [](Job& j) { DeletePartRow(j, 1); }, true},
        {"the sheet table cleared", [](Job& j) { ClearSheetTable(j); }, true},
        {"the project details", [](Job& j) { j.Details.clientName = "Ana"; }, true},
        {"offcuts into stock", [](Job& j) { AddUsableOffcutsToStock(j); }, true},
        {"used sheets out of stock", [](Job& j) { SubtractUsedSheets(j); }, true},
        {"an offcut re-divided", [](Job& j) { j.Offcuts.at(0).x1 -= 10; }, true},
        {"the result dropped", [](Job& j) { j.PlacedParts.clear(); }, true},
        {"the unit converted", [](Job& j) { ConvertStoredLengths(j, luCentimetre, luMillimetre); }, true},
        {"an edit undone by hand",
         [editCell](Job& j) {
             editCell(pcLength, "41")(j);
             editCell(pcLength, "40")(j);
         },
         false},
        {"a cell left as it was", editCell(pcWidth, "20"), false},
        {"a setting", [](Job& j) { j.settings.Visak = 5; }, false},
        {"the join selection",
         [](Job& j) {
             DiagramView view(j);
             view.SetLayout(0);
             view.Join().selected = 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job job = SavedJob();
        ASSERT_FALSE(job.Changed());
        c.edit(job);
        EXPECT_EQ(job.Changed(), c.changes);
        job.MarkSaved();
        EXPECT_FALSE(job.Changed());
    }
}

TEST(UnsavedWork, AJobNeverSavedIsMeasuredAgainstAnEmptyOne)
{
    Job job;
    EXPECT_FALSE(job.Changed());
    job.settings.JedMere = luCentimetre;
    ASSERT_EQ(AppendPartRow(job, {"AB", "40", "20", "3", "0", "0", 0}), 0);
    EXPECT_TRUE(job.Changed());
    ASSERT_TRUE(DeletePartRow(job, 1));
    EXPECT_FALSE(job.Changed());
    job.Details.phone = "555";
    EXPECT_TRUE(job.Changed());
}
