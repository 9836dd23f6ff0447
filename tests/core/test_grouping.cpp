#include <gtest/gtest.h>

#include <vector>

#include "core/grouping.h"

namespace {

struct SheetDef {
    int32_t length, width, gridRow;
};
struct PieceDef {
    int32_t sheet, gridRow, x0, y0;  // positions only to show they do not matter
};

Job MakeJob(const std::vector<SheetDef>& sheets, const std::vector<PieceDef>& pieces, bool duplicates)
{
    Job job;
    job.settings.PrintDuplicate = duplicates;
    job.SheetRowCount = 3;
    job.PartRowCount = 3;
    for (const SheetDef& s : sheets) {
        SheetInstance in;
        in.length = s.length;
        in.width = s.width;
        in.gridRow = s.gridRow;
        in.sheetNumber = int32_t(job.SheetInstances.size()) + 1;
        job.SheetInstances.push_back(in);
    }
    for (const PieceDef& p : pieces) {
        PlacedPart pp;
        pp.sheet = p.sheet;
        pp.gridRow = p.gridRow;
        pp.x0 = p.x0;
        pp.y0 = p.y0;
        pp.x1 = p.x0 + 100;
        pp.y1 = p.y0 + 100;
        job.PlacedParts.push_back(pp);
    }
    return job;
}

} // namespace

TEST(GroupLayouts, Cases)
{
    struct Case {
        const char* name;
        bool duplicates;
        std::vector<SheetDef> sheets;
        std::vector<PieceDef> pieces;
        std::vector<std::pair<int32_t, int32_t>> layouts;  // first sheet, multiplicity
        std::vector<int32_t> rowUsage;                      // rows 1..3
    };
    const SheetDef big{1000, 500, 1};
    const std::vector<Case> cases = {
        {"duplicates off: every used sheet on its own", false, {big, big, big},
         {{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}}, {{1, 1}, {2, 1}, {3, 1}}, {3, 0, 0}},
        {"sheets 1 and 3 alike, sheet 2 other", true, {big, big, big},
         {{1, 1, 0, 0}, {1, 2, 100, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {3, 1, 300, 200}},
         {{1, 2}, {2, 1}}, {3, 0, 0}},
        {"the same parts on sheets of another size", true, {big, {1000, 600, 2}},
         {{1, 1, 0, 0}, {2, 1, 0, 0}}, {{1, 1}, {2, 1}}, {1, 1, 0}},
        {"equal parts in other numbers", true, {big, big},
         {{1, 1, 0, 0}, {1, 1, 100, 0}, {2, 1, 0, 0}}, {{1, 1}, {2, 1}}, {2, 0, 0}},
        {"an empty sheet joins nothing and counts for no row", true, {big, {800, 400, 2}, big},
         {{1, 3, 0, 0}, {3, 3, 500, 100}}, {{1, 2}}, {2, 0, 0}},
        {"no placed part", true, {big, big}, {}, {}, {0, 0, 0}},
        {"a sheet number outside the sheets is ignored", true, {big}, {{1, 1, 0, 0}, {7, 1, 0, 0}, {0, 1, 0, 0}},
         {{1, 1}}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = MakeJob(c.sheets, c.pieces, c.duplicates);
        job.LayoutTable.push_back({99, 99});   // stale entries go
        GroupLayouts(job);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const LayoutGroup& g : job.LayoutTable)
            got.push_back({g.firstSheet, g.multiplicity});
        EXPECT_EQ(got, c.layouts);
        ASSERT_EQ(job.SheetRowUsage.size(), 4u);
        EXPECT_EQ(std::vector<int32_t>(job.SheetRowUsage.begin() + 1, job.SheetRowUsage.end()), c.rowUsage);
    }
}

// The job's layouts are asked for, not grouped by hand: every change of what
// they depend on, and a table written over, gives the layouts grouping makes
// of the job as it then stands.
TEST(GroupLayouts, TheJobsLayoutsFollowWhatTheyAreMadeFrom)
{
    const SheetDef big{1000, 500, 1};
    struct Case {
        const char* name;
        void (*change)(Job&);
    };
    const Case cases[] = {
        {"nothing", [](Job&) {}},
        {"a part moved to another sheet", [](Job& j) { j.PlacedParts[2].sheet = 3; }},
        {"a part of another row", [](Job& j) { j.PlacedParts[0].gridRow = 2; }},
        {"a part added", [](Job& j) { j.PlacedParts.push_back(j.PlacedParts[0]); }},
        {"a sheet of another size", [](Job& j) { j.SheetInstances[1].width = 600; }},
        {"a sheet of another row", [](Job& j) { j.SheetInstances[0].gridRow = 2; }},
        {"the part rows fewer", [](Job& j) { j.PartRowCount = 1; }},
        {"the sheet rows fewer", [](Job& j) { j.SheetRowCount = 1; }},
        {"duplicates no longer joined", [](Job& j) { j.settings.PrintDuplicate = false; }},
        {"the table written over", [](Job& j) { j.LayoutTable = {{7, 4}}; }},
        {"the table emptied", [](Job& j) { j.LayoutTable.clear(); }},
        {"the row usage written over", [](Job& j) { j.SheetRowUsage.assign(4, 9); }},
        {"the result dropped", [](Job& j) { j.PlacedParts.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = MakeJob({big, big, big}, {{1, 1, 0, 0}, {1, 2, 100, 0}, {2, 1, 0, 0}, {2, 2, 0, 300}}, true);
        ASSERT_EQ(job.Layouts(), (std::vector<LayoutGroup>{{1, 2}}));
        c.change(job);
        Job fresh = job;
        GroupLayouts(fresh);
        EXPECT_EQ(job.Layouts(), fresh.LayoutTable);
        EXPECT_EQ(job.SheetRowUsage, fresh.SheetRowUsage);
    }
}
