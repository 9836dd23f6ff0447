#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/autoopt.h"
#include "core/autorun.h"
#include "core/convert.h"
#include "core/prepare.h"
#include "core/report.h"

namespace {

// Sheets and parts as (length, width, quantity) in millimetres, kerf 4 mm.
Job MakeJob(const std::vector<std::array<int, 3>>& sheets, const std::vector<std::array<int, 3>>& parts,
            int autoparam)
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = autoparam;
    int r = 0;
    for (const auto& s : sheets) {
        ++r;
        job.SheetTable.cell(scLength, r) = IntToStr(s[0]);
        job.SheetTable.cell(scWidth, r) = IntToStr(s[1]);
        job.SheetTable.cell(scQuantity, r) = IntToStr(s[2]);
    }
    job.SheetRowCount = r;
    r = 0;
    for (const auto& p : parts) {
        ++r;
        job.PartTable.cell(pcLength, r) = IntToStr(p[0]);
        job.PartTable.cell(pcWidth, r) = IntToStr(p[1]);
        job.PartTable.cell(pcQuantity, r) = IntToStr(p[2]);
        job.PartTable.cell(pcInitials, r) = "P" + IntToStr(r);
        job.PartTable.cell(pcRotationLock, r) = "0";
        for (int b = 0; b < 4; ++b)
            job.PartTable.cell(pcBandThick1 + b, r) = "0";
    }
    job.PartRowCount = r;
    return job;
}

} // namespace

TEST(RunAutomaticOptimisation, TrialCountAndProgress)
{
    struct Case {
        int autoparam;
        int trials;
    };
    const Case cases[] = {{0, 100}, {1, 200}, {2, 300}, {3, 300}, {-1, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoparam);
        Job job = MakeJob({{1000, 1000, 2}}, {{300, 200, 3}}, c.autoparam);
        std::vector<int> positions;
        ASSERT_EQ(RunAutomaticOptimisation(job, [&](int p) { positions.push_back(p); }), 0);
        ASSERT_EQ(int(positions.size()), c.trials);
        EXPECT_EQ(positions.front(), 0);
        EXPECT_EQ(positions.back(), 99);
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    }
}

TEST(RunAutomaticOptimisation, CopiesTheBestTrialInPieceOrder)
{
    // Rows are sorted largest first; each row's pieces come together.
    Job job = MakeJob({{1000, 800, 3}}, {{200, 100, 4}, {500, 400, 2}, {300, 300, 1}}, 0);
    ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
    ASSERT_EQ(job.PlacedCount(), 7);
    const int32_t rows[] = {1, 1, 2, 3, 3, 3, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(job.PlacedParts[size_t(i)].gridRow, rows[i]) << i;
    EXPECT_EQ(job.PartTable.cell(pcInitials, 1), "P2");
    EXPECT_TRUE(IsResultComplete(job));
    EXPECT_EQ(PlacedTotal(job), 7);
    // Offcuts come sheet by sheet.
    for (size_t i = 1; i < job.Offcuts.size(); ++i)
        EXPECT_LE(job.Offcuts[i - 1].sheet, job.Offcuts[i].sheet);
}

TEST(RunAutomaticOptimisation, ShortfallsAreNeverComplete)
{
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> parts;
        int64_t placed;
        int64_t wanted;
    };
    const std::vector<Case> cases = {
        {"a part larger than every sheet", {{400, 300, 2}, {3000, 300, 1}}, 2, 3},
        // Only three fit; the negative row must not lower the total to three.
        {"a negative quantity elsewhere", {{490, 390, 5}, {100, 100, -2}}, 3, 5},
        // Unplaced pieces take no room in the workspace.
        {"a quantity far beyond the sheets", {{496, 396, int(kMaxJobPieces)}}, 3, kMaxJobPieces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = MakeJob({{1000, 400, 1}, {500, 400, 1}}, c.parts, 0);
        ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
        EXPECT_EQ(PlacedTotal(job), c.placed);
        EXPECT_EQ(job.PartQtySum, c.wanted);
        EXPECT_FALSE(IsResultComplete(job));
    }
}

TEST(RunAutomaticOptimisation, RefusalRunsNoTrial)
{
    Job job = MakeJob({}, {{300, 200, 3}}, 0);
    const uint64_t state = RandomState();
    int calls = 0;
    EXPECT_EQ(RunAutomaticOptimisation(job, [&](int) { ++calls; }), 19);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(RandomState(), state);
}

// Three jobs small enough to count the cuts by hand (sheet 1000 x 500 mm,
// kerf 4 mm). The report's cut length is half the perimeters of the parts
// (net of the kerf) and offcuts less the sheet's edges.
TEST(RunAutomaticOptimisation, TheRemainderIsAnOffcutAndTheCutLengthNeverNegative)
{
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> parts;
        std::vector<OffcutRect> offcuts;
        const char* cutLength;
    };
    const std::vector<Case> cases = {
        // One cut across at 600 mm; the 396 x 500 remainder is the offcut.
        // (600 + 496) + (396 + 500) - (1000 + 500) = 492: the real cut, 500, less the kerf.
        {"one part, the rest to the right", {{600, 496, 1}}, {{1, 6040, 0, 10000, 5000}}, "492"},
        // The part with its kerf is the sheet: nothing to cut, not -8.
        {"an exact fit", {{996, 496, 1}}, {}, "0"},
        // One cut across at 500 mm: 2 x (496 + 496) - 1500 = 484.
        {"two halves", {{496, 496, 2}}, {}, "484"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = MakeJob({{1000, 500, 1}}, c.parts, 0);
        ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
        ASSERT_TRUE(IsResultComplete(job));
        ASSERT_EQ(job.Offcuts.size(), c.offcuts.size());
        for (size_t i = 0; i < c.offcuts.size(); ++i) {
            const OffcutRect& a = job.Offcuts[i];
            const OffcutRect& e = c.offcuts[i];
            EXPECT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1), std::tie(e.sheet, e.x0, e.y0, e.x1, e.y1));
        }
        ReportOutput out;
        report::stat builder(job, out);
        builder.InitReport();
        builder.BuildReport();
        EXPECT_EQ(job.Statistic(Stat::CutLength), c.cutLength);
    }
}

TEST(RunAutomaticOptimisation, ThreadCountFromTheEnvironment)
{
    const char* before = std::getenv("BRENVIK_THREADS");
    const std::string kept = before ? before : "";
    unsetenv("BRENVIK_THREADS");
    const int hardware = AutomaticThreadCount();
    EXPECT_EQ(hardware, int(std::max(1u, std::thread::hardware_concurrency())));
    const struct {
        const char* value;
        int threads;
    } cases[] = {{"3", 3}, {"1", 1}, {"256", 256}, {"0", hardware},
                 {"257", hardware}, {"-2", hardware}, {"four", hardware}, {"", hardware}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("BRENVIK_THREADS", c.value, 1);
        EXPECT_EQ(AutomaticThreadCount(), c.threads);
    }
    if (before)
        setenv("BRENVIK_THREADS", kept.c_str(), 1);
    else
        unsetenv("BRENVIK_THREADS");
}

// Threads only where they pay: a small job runs on one, a large one on all
// that are offered, and the count never falls as the work grows. Pieces that
// fit no sheet are no work.
TEST(AutomaticRun, ThreadsFollowTheWork)
{
    const struct {
        const char* name;
        int pieces;
        int length;   // of each piece; 3000 fits no sheet
        int autoparam;
        int offered;
        int expected;   // -1: anything from 1 to offered
    } cases[] = {
        {"20 pieces", 20, 400, 2, 8, 1},
        {"100 pieces", 100, 400, 2, 8, 1},
        {"500 pieces", 500, 400, 2, 8, -1},
        {"5000 pieces", 5000, 400, 2, 8, 8},
        {"5000 pieces on three offered", 5000, 400, 2, 3, 3},
        {"5000 pieces on one offered", 5000, 400, 2, 1, 1},
        {"5000 pieces that fit no sheet", 5000, 3000, 2, 8, 1},
    };
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = MakeJob({{2800, 2070, 5000}}, {{c.length, 300, c.pieces}}, c.autoparam);
        ASSERT_EQ(PrepareOptimizerInput(job), 0);
        const AutomaticRun run(job);
        const int n = run.ThreadsToUse(c.offered);
        if (c.expected >= 0) {
            EXPECT_EQ(n, c.expected);
        }
        EXPECT_GE(n, 1);
        EXPECT_LE(n, c.offered);
        if (c.offered == 8 && c.length < 2800) {
            EXPECT_GE(n, before);
            before = n;
        }
    }
}
