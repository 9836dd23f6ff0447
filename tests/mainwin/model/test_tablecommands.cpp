#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/filewriter.h"
#include "core/tables.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/projectdocument.h"
#include "support/temp_folder.h"

namespace {

// A saved job: one sheet row, two part rows, a band type besides band 0.
struct TableCommands {
    TableCommands()
    {
        StoreBands(job, {{"-", "0", "", "0", "0"}, {"PVC2", "0.2", "*", "2", "0.05"}});
        EXPECT_EQ(::AppendSheetRow(job, {"Oak", "100", "50", "1"}), 0);
        EXPECT_EQ(::AppendPartRow(job, {"AB", "40", "20", "2", "0", "0", 0}), 0);
        EXPECT_EQ(::AppendPartRow(job, {"CD", "30", "10", "1", "0", "0", 0}), 0);
        job.MarkSaved();
        doc.SetListener([this](DocumentChange c) { told.push_back(c); });
    }
    ProjectDocument doc;
    Job& job = doc.job();
    std::vector<DocumentChange> told;
};

// A cell typed over in place, as a table grid's editor leaves it; returns
// its text before.
std::string TypeOver(TextGrid& cells, int col, int row, const std::string& text)
{
    std::string before = cells.cell(col, row);
    cells.cell(col, row) = text;
    return before;
}

using Told = std::vector<DocumentChange>;
const Told kTables{DocumentChange::Tables};

struct Case {
    const char* what;
    // Runs the command; false when it refused.
    std::function<bool(ProjectDocument&)> run;
    bool done;
    Told told;
    // What the command left in the job.
    std::function<bool(const Job&)> made;
};

TEST(TableCommands, EachCommandMakesItsChangeAndTellsIt)
{
    const Case cases[] = {
        {"a sheet row from the entry boxes",
         [](ProjectDocument& d) { return d.AppendSheetRow({"Ash", "80", "40", "2"}) == 0; }, true,
         kTables, [](const Job& j) { return j.SheetRowCount == 2 && j.SheetQtyTotal == 3; }},
        {"a sheet row without a length",
         [](ProjectDocument& d) { return d.AppendSheetRow({"Ash", "", "40", "2"}) == 0; }, false,
         {}, [](const Job& j) { return j.SheetRowCount == 1; }},
        {"a part row from the entry boxes",
         [](ProjectDocument& d) { return d.AppendPartRow({"EF", "20", "10", "3", "1", "0", 1}) == 0; },
         true, kTables,
         [](const Job& j) { return j.PartRowCount == 3 && j.PartTable.cell(pcBandCode1, 3) == "PVC2"; }},
        {"a part row of no quantity",
         [](ProjectDocument& d) { return d.AppendPartRow({"EF", "20", "10", "0"}) == 0; }, false, {},
         [](const Job& j) { return j.PartRowCount == 2; }},
        {"a sheet length typed over",
         [](ProjectDocument& d) {
             return d.ValidateSheetCell(TypeOver(d.SheetCells(), scLength, 1, "120"), scLength, 1);
         },
         true, kTables, [](const Job& j) { return j.SheetTable.cell(scLength, 1) == "120"; }},
        {"a sheet length typed as it was",
         [](ProjectDocument& d) {
             return d.ValidateSheetCell(TypeOver(d.SheetCells(), scLength, 1, "100"), scLength, 1);
         },
         true, {}, [](const Job& j) { return j.SheetTable.cell(scLength, 1) == "100"; }},
        {"a sheet length that is no length",
         [](ProjectDocument& d) {
             int message = 0;
             const std::string before = TypeOver(d.SheetCells(), scLength, 1, "abc");
             return d.ValidateSheetCell(before, scLength, 1, &message) || message == 0;
         },
         false, {}, [](const Job& j) { return j.SheetTable.cell(scLength, 1) == "100"; }},
        {"a sheet quantity typed over",
         [](ProjectDocument& d) {
             return d.ValidateSheetCell(TypeOver(d.SheetCells(), scQuantity, 1, "5"), scQuantity, 1);
         },
         true, kTables, [](const Job& j) { return j.SheetQtyTotal == 5; }},
        {"a band code typed over",
         [](ProjectDocument& d) {
             const std::string before = TypeOver(d.PartCells(), pcBandCode1 + 1, 2, "PVC2");
             return d.ValidatePartCell(before, pcBandCode1 + 1, 2);
         },
         true, kTables,
         [](const Job& j) {
             return j.PartTable.cell(pcBandThick1 + 1, 2) == "0.2" && j.PartTable.cell(pcBandMark1 + 1, 2) == "*";
         }},
        {"a band code the band table lacks",
         [](ProjectDocument& d) {
             return d.ValidatePartCell(TypeOver(d.PartCells(), pcBandCode1, 1, "XX"), pcBandCode1, 1);
         },
         false, {}, [](const Job& j) { return j.PartTable.cell(pcBandCode1, 1) == "-"; }},
        {"a click on a part's rotation cell",
         [](ProjectDocument& d) {
             std::string before;
             return d.SelectPartCell(before, pcRotationLock, 2, false, 1, 1).toggled;
         },
         true, kTables, [](const Job& j) { return j.PartTable.cell(pcRotationLock, 2) == "1"; }},
        {"a move between part cells",
         [](ProjectDocument& d) {
             std::string before;
             return d.SelectPartCell(before, pcWidth, 2, false, 1, 1).allowed && before == "10";
         },
         true, {}, [](const Job& j) { return j.PartTable.cell(pcRotationLock, 2) == "0"; }},
        {"a move from a sheet length typed over",
         [](ProjectDocument& d) {
             std::string before = TypeOver(d.SheetCells(), scLength, 1, "120");
             return d.SelectSheetCell(before, scWidth, 1, true, scLength, 1).allowed;
         },
         true, kTables, [](const Job& j) { return j.SheetTable.cell(scLength, 1) == "120"; }},
        {"a move from a sheet length that is no length",
         [](ProjectDocument& d) {
             std::string before = TypeOver(d.SheetCells(), scLength, 1, "abc");
             return d.SelectSheetCell(before, scWidth, 1, true, scLength, 1).allowed;
         },
         false, {}, [](const Job& j) { return j.SheetTable.cell(scLength, 1) == "100"; }},
        {"a band chosen from the band list",
         [](ProjectDocument& d) { return d.ChoosePartBand(pcBandCode1 + 3, 1, 1, "PVC2"); }, true,
         kTables,
         [](const Job& j) {
             return j.PartTable.cell(pcBandCode1 + 3, 1) == "PVC2" && j.PartTable.cell(pcBandThick1 + 3, 1) == "0.2" &&
                    j.PartTable.cell(pcBandMark1 + 3, 1) == "*";
         }},
        {"a band chosen for a cell that holds none",
         [](ProjectDocument& d) { return d.ChoosePartBand(pcBandThick1, 1, 1, "PVC2"); }, false, {},
         [](const Job& j) { return j.PartTable.cell(pcBandThick1, 1) == "0"; }},
        {"a band chosen below the used rows",
         [](ProjectDocument& d) { return d.ChoosePartBand(pcBandCode1, 3, 1, "PVC2"); }, false, {},
         [](const Job& j) { return j.PartTable.cell(pcBandCode1, 3).empty(); }},
        {"every part's rotation locked",
         [](ProjectDocument& d) {
             int state = 1;
             return d.ToggleAllGrain(state) == 11 && state == 0;
         },
         true, kTables,
         [](const Job& j) {
             return j.PartTable.cell(pcRotationLock, 1) == "1" && j.PartTable.cell(pcRotationLock, 2) == "1";
         }},
        {"a sheet row deleted", [](ProjectDocument& d) { return d.DeleteSheetRow(1); }, true, kTables,
         [](const Job& j) { return j.SheetRowCount == 0 && j.SheetQtyTotal == 0; }},
        {"a part row deleted", [](ProjectDocument& d) { return d.DeletePartRow(1); }, true, kTables,
         [](const Job& j) { return j.PartRowCount == 1 && j.PartTable.cell(pcInitials, 1) == "CD"; }},
        {"a part row below the used rows", [](ProjectDocument& d) { return d.DeletePartRow(3); },
         false, {}, [](const Job& j) { return j.PartRowCount == 2; }},
        {"the sheets cleared",
         [](ProjectDocument& d) {
             d.ClearSheets();
             return true;
         },
         true, kTables, [](const Job& j) { return j.SheetRowCount == 0 && j.PartRowCount == 2; }},
        {"the parts cleared",
         [](ProjectDocument& d) {
             d.ClearParts();
             return true;
         },
         true, kTables,
         [](const Job& j) { return j.PartRowCount == 0 && j.PartQtyTotal == 0 && j.SheetRowCount == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableCommands t;
        EXPECT_EQ(c.run(t.doc), c.done);
        EXPECT_TRUE(c.made(t.job));
        EXPECT_EQ(t.told, c.told);
        // A command tells exactly what it changed, and a change of the
        // tables is unsaved work.
        EXPECT_EQ(t.doc.Changed(), !c.told.empty());
    }
}

TEST(TableCommands, TheFirstUnreadableLengthIsFoundSheetsFirst)
{
    TableCommands t;
    ProjectDocument& doc = t.doc;
    Job& job = t.job;
    EXPECT_FALSE(doc.FirstUnreadableLength());
    job.PartTable.cell(pcWidth, 2) = "abc";
    job.SheetTable.cell(scLength, 1) = "0";
    const std::optional<CellAddress> at = doc.FirstUnreadableLength();
    ASSERT_TRUE(at);
    EXPECT_FALSE(at->parts);
    EXPECT_EQ(at->col, scLength);
    EXPECT_EQ(at->row, 1);
    job.SheetTable.cell(scLength, 1) = "100";
    ASSERT_TRUE(doc.FirstUnreadableLength());
    EXPECT_TRUE(doc.FirstUnreadableLength()->parts);
    EXPECT_TRUE(t.told.empty());
}

TEST(TableCommands, ReloadedBandsKeepTheDialogsExactLengthsAndAFailedReadChangesNothing)
{
    TableCommands t;
    ProjectDocument& doc = t.doc;
    Job& job = t.job;
    std::vector<DocumentChange>& told = t.told;
    TempFolder temp{"tablecommands_"};
    const std::string user = (temp.path() / "user.bvh").string();
    const std::string shipped = (temp.path() / "shipped.bvh").string();
    WriteAll(shipped, "-\r\n0\r\n\r\n0\r\n0\r\nABS1\r\n0.1\r\nm\r\n2\r\n3\r\nABS2\r\n0.2\r\nn\r\n2\r\n3\r\n");

    // The dialog shows band 2 with the exact length behind its "0.2".
    std::vector<BandType> dialogRows(3);
    dialogRows[2].thicknessExact.Note(2, "0.2");
    BandReloadOutcome r = doc.ReloadBands(user, shipped, dialogRows);
    EXPECT_TRUE(r.loaded);
    EXPECT_TRUE(r.userFileError.empty());
    EXPECT_EQ(job.BandCount, 3);
    EXPECT_EQ(job.BandTable[2].code, "ABS2");
    EXPECT_EQ(job.BandTableFile, shipped);
    EXPECT_TRUE(job.BandTable[2].thicknessExact.For("0.2"));
    EXPECT_EQ(told, Told{DocumentChange::Bands});

    // A per-user file that cannot be read leaves the shipped one in use, and says why.
    told.clear();
    WriteAll(user, "ABS3\r\n");
    r = doc.ReloadBands(user, shipped);
    EXPECT_TRUE(r.loaded);
    EXPECT_FALSE(r.userFileError.empty());
    EXPECT_EQ(told, Told{DocumentChange::Bands});

    // No file to read: the bands stay and nothing is told.
    told.clear();
    WriteAll(shipped, "");
    r = doc.ReloadBands(user, shipped);
    EXPECT_FALSE(r.loaded);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(job.BandCount, 3);
    EXPECT_EQ(job.BandTable[2].code, "ABS2");
    EXPECT_TRUE(told.empty());
}

}  // namespace
