#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <numeric>
#include <random>
#include <vector>

#include "core/autoopt.h"
#include "core/prepare.h"
#include "support/reference_optimizer.h"

namespace {

std::vector<SheetInstance> Sheets(std::initializer_list<std::array<int32_t, 3>> rows)
{
    std::vector<SheetInstance> out;
    int32_t row = 0;
    for (const auto& r : rows) {
        ++row;
        for (int32_t i = 0; i < r[2]; ++i)
            out.push_back({r[0], r[1], r[2], int32_t(out.size()) + 1, row});
    }
    return out;
}

OptimizerPart Part(int32_t length, int32_t width, int32_t quantity, int32_t lock, int32_t row)
{
    OptimizerPart p;
    p.length = length;
    p.width = width;
    p.quantity = quantity;
    p.rotationLock = lock;
    p.gridRow = row;
    return p;
}

// skipRows: 0 or 1 sets the way rows are tried, -1 keeps what LoadJob chose.
Job RunFast(const std::vector<OptimizerPart>& parts, const std::vector<SheetInstance>& sheets, int trials,
            AutoOptimizer& opt, int skipRows = -1)
{
    opt.LoadJob(parts, sheets, trials);
    if (skipRows >= 0)
        opt.SetSkipRows(skipRows == 1);
    for (int k = 0; k < trials; ++k)
        opt.RunTrial(k);
    Job job;
    opt.CopyBestTo(job);
    return job;
}

} // namespace

TEST(NextRandom, StartsFromTheProgramStartStateAndDrivesTheSplits)
{
    ResetRandom();
    const uint32_t expected[] = {1410184549u, 672584604u, 1915668986u, 576821944u, 167078712u, 174053283u};
    const bool split[] = {true, false, true, false, false, false};
    for (int i = 0; i < 6; ++i) {
        const uint32_t v = NextRandom();
        EXPECT_EQ(v, expected[i]) << i;
        EXPECT_EQ(v % 10 > 5, split[i]) << i;
    }
}

TEST(AutoOptimizer, SmallCases)
{
    struct Case {
        const char* name;
        std::vector<SheetInstance> sheets;
        std::vector<OptimizerPart> parts;
        std::vector<PlacedPart> placed;
        std::vector<OffcutRect> offcuts;
        double yield;
        int32_t sheetsUsed;
    };
    const std::vector<Case> cases = {
        {"exact fit leaves no offcut", Sheets({{10000, 5000, 1}}), {Part(10000, 5000, 1, 1, 1)},
         {{1, 0, 0, 10000, 5000, 0, 1}}, {}, 100.0, 1},
        // The trial records no offcut when the free list never grew; the
        // result still gets the remainder left in slot 0.
        {"right remainder replaces slot 0 and becomes the offcut", Sheets({{20000, 10000, 1}}),
         {Part(10000, 10000, 1, 1, 1)}, {{1, 0, 0, 10000, 10000, 0, 1}}, {{1, 10000, 0, 20000, 10000}}, 50.0, 1},
        {"only the turned orientation fits", Sheets({{3000, 7000, 1}}), {Part(6000, 3000, 1, 0, 1)},
         {{1, 0, 0, 3000, 6000, 1, 1}}, {{1, 0, 6000, 3000, 7000}}, 6000.0 * 3000 / (3000 * 7000 / 100), 1},
        {"remainders of sheets that hold parts only", Sheets({{6000, 5000, 1}, {10000, 5000, 2}}),
         {Part(6040, 5000, 2, 1, 1)}, {{2, 0, 0, 6040, 5000, 0, 1}, {3, 0, 0, 6040, 5000, 0, 1}},
         {{2, 6040, 0, 10000, 5000}, {3, 6040, 0, 10000, 5000}}, 6040.0 * 5000 / (10000 * 5000 / 100), 3},
        {"a lock forbids the only fit", Sheets({{3000, 7000, 1}}), {Part(6000, 3000, 1, 1, 1)}, {}, {}, 0.0, 1},
        {"a part larger than every sheet uses all sheets", Sheets({{1000, 1000, 2}, {2000, 1000, 1}}),
         {Part(3000, 400, 1, 0, 1), Part(500, 500, 1, 0, 2)},
         {{1, 0, 0, 500, 500, 0, 2}}, {{1, 500, 0, 1000, 500}, {1, 0, 500, 1000, 1000}}, 0.0, 3},
        {"pieces of no size are never placed", Sheets({{1000, 1000, 1}}),
         {Part(0, 500, 2, 0, 1), Part(500, -40, 1, 0, 2)}, {}, {}, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRandom();
        AutoOptimizer opt;
        const Job job = RunFast(c.parts, c.sheets, 1, opt);
        ASSERT_EQ(job.PlacedParts.size(), c.placed.size());
        for (size_t i = 0; i < c.placed.size(); ++i) {
            const PlacedPart& a = job.PlacedParts[i];
            const PlacedPart& e = c.placed[i];
            EXPECT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1, a.rotated, a.gridRow),
                      std::tie(e.sheet, e.x0, e.y0, e.x1, e.y1, e.rotated, e.gridRow));
        }
        ASSERT_EQ(job.Offcuts.size(), c.offcuts.size());
        for (size_t i = 0; i < c.offcuts.size(); ++i) {
            const OffcutRect& a = job.Offcuts[i];
            const OffcutRect& e = c.offcuts[i];
            EXPECT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1), std::tie(e.sheet, e.x0, e.y0, e.x1, e.y1));
        }
        EXPECT_EQ(opt.Summary(0).yield, c.yield);
        EXPECT_EQ(opt.Summary(0).sheetsUsed, c.sheetsUsed);
    }
}

TEST(AutoOptimizer, FirstTwoTrialsForceTheirSplitButStillDrawAValue)
{
    // Two pieces on a sheet with room right and above: every placement draws.
    const auto sheets = Sheets({{3000, 3000, 1}});
    const std::vector<OptimizerPart> parts = {Part(1000, 1000, 2, 1, 1)};
    auto stateAfter = [](int draws) {
        ResetRandom();
        for (int i = 0; i < draws; ++i)
            NextRandom();
        return RandomState();
    };
    const uint64_t afterTwo = stateAfter(2), afterSix = stateAfter(6);
    ResetRandom();
    AutoOptimizer opt;
    opt.LoadJob(parts, sheets, 3);
    opt.RunTrial(0);
    EXPECT_EQ(RandomState(), afterTwo);
    opt.RunTrial(1);
    opt.RunTrial(2);
    EXPECT_EQ(RandomState(), afterSix);
}

TEST(ChooseBestTrial, EqualTrialsWithAYieldHeldExactlyInSinglePrecision_TheLastWins)
{
    // Every trial fills 87.5 % of its only sheet.
    const auto sheets = Sheets({{10000, 8000, 1}});
    const std::vector<OptimizerPart> parts = {Part(10000, 7000, 1, 1, 1)};
    AutoOptimizer opt;
    RunFast(parts, sheets, 5, opt);
    EXPECT_EQ(opt.Summary(4).yield, 87.5);
    EXPECT_EQ(opt.ChooseBestTrial(), 4);
}

TEST(ChooseBestTrial, ScanAgainstTheBestSoFar)
{
    struct Case {
        const char* name;
        std::vector<TrialSummary> trials;
        int best;
    };
    const std::vector<Case> cases = {
        {"equal sheets and an exact equal yield: the last wins",
         {{3, 87.5, 900}, {3, 87.5, 800}, {3, 87.5, 1000}}, 2},
        {"a lower last-sheet yield wins", {{3, 60.0, 500}, {3, 40.0, 900}, {3, 50.0, 1000}}, 1},
        {"a shorter cut wins over a higher yield", {{3, 87.5, 900}, {3, 90.0, 800}}, 1},
        {"more sheets never win", {{3, 60.0, 500}, {4, 10.0, 1}}, 0},
        {"fewer sheets with a higher yield and a longer cut lose", {{3, 50.0, 500}, {2, 80.0, 600}}, 0},
        // The best cut starts at 0, so the cut measure only counts once a trial was taken.
        {"the best cut starts at 0: no take, no cut comparison", {{3, 100.0 / 3.0, 500}, {3, 40.0, 100}}, 0},
        // 61/3 rounds up in single precision: trial 1's yield lies above
        // trial 0's but below the rounded best, so it wins.
        {"single-precision rounding of the best yield", {{2, 61.0 / 3.0, 500}, {2, 20.3333335, 900}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseBestOf(c.trials), c.best);
    }
}

namespace {

struct RandomJob {
    std::vector<SheetInstance> sheets;
    std::vector<OptimizerPart> parts;
};

RandomJob MakeRandomJob(std::mt19937& rng)
{
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RandomJob j;
    // Coarse sizes make exact fits and mergeable neighbours common.
    const int grain = uni(0, 1) ? 100 : 7;
    const int sheetRows = uni(1, 3);
    int32_t number = 0;
    for (int r = 1; r <= sheetRows; ++r) {
        const int32_t L = uni(5, 40) * grain, W = uni(5, 40) * grain, q = uni(0, 4);
        for (int i = 0; i < q; ++i)
            j.sheets.push_back({L, W, q, ++number, r});
    }
    const int partRows = uni(1, uni(0, 3) ? 14 : 40);
    for (int r = 1; r <= partRows; ++r) {
        int32_t a = uni(1, 20) * grain, b = uni(1, 20) * grain;
        if (uni(0, 30) == 0)
            a = uni(-2, 0) * grain;   // band thicknesses reaching the part size
        int32_t lock = uni(0, 2) ? 0 : 1;
        if (uni(0, 40) == 0)
            lock = 2;
        j.parts.push_back(Part(a, b, uni(-1, 9), lock, r));
    }
    return j;
}

bool Overlap(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t bx0, int32_t by0, int32_t bx1,
             int32_t by1)
{
    return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

} // namespace

TEST(AutoOptimizer, RandomJobsMatchTheStraightforwardEngineAndKeepTheGeometrySound)
{
    std::mt19937 rng(20261217);
    for (int jobNo = 0; jobNo < 400; ++jobNo) {
        SCOPED_TRACE(jobNo);
        const RandomJob rj = MakeRandomJob(rng);
        const int trials = 2 + int(rng() % 9);
        const uint64_t state = 0x1234567ull * uint64_t(jobNo + 1);

        SetRandomState(state);
        ReferenceOptimizer ref;
        ref.LoadJob(rj.parts, rj.sheets, trials);
        for (int k = 0; k < trials; ++k)
            ref.RunTrial(k);
        const uint64_t refState = RandomState();
        const int refBest = ref.ChooseBestTrial();

        // Half the jobs try every row, half skip the rows that cannot fit.
        SetRandomState(state);
        AutoOptimizer opt;
        const Job job = RunFast(rj.parts, rj.sheets, trials, opt, jobNo % 2);
        ASSERT_EQ(RandomState(), refState);
        ASSERT_EQ(opt.ChooseBestTrial(), refBest);
        for (int k = 0; k < trials; ++k) {
            EXPECT_EQ(opt.Summary(k).sheetsUsed, ref.trials[size_t(k)].sheetsUsed);
            EXPECT_EQ(opt.Summary(k).yield, ref.trials[size_t(k)].yield);
            EXPECT_EQ(opt.Summary(k).cutMeasure, ref.trials[size_t(k)].cut);
        }

        // Same pieces in the same order, same offcuts in the same order.
        const auto& rt = ref.trials[size_t(refBest)];
        size_t n = 0;
        for (const auto& p : rt.parts) {
            if (p.sheet <= 0)
                continue;
            ASSERT_LT(n, job.PlacedParts.size());
            const PlacedPart& a = job.PlacedParts[n++];
            ASSERT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1, a.rotated, a.gridRow),
                      std::tie(p.sheet, p.x0, p.y0, p.x1, p.y1, p.lock, p.gridRow));
        }
        ASSERT_EQ(n, job.PlacedParts.size());
        ASSERT_EQ(job.Offcuts.size(), rt.resultOffcuts.size());
        for (size_t i = 0; i < rt.resultOffcuts.size(); ++i) {
            const OffcutRect& a = job.Offcuts[i];
            const AutoOffcut& e = rt.resultOffcuts[i];
            ASSERT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1), std::tie(e.sheet, e.x0, e.y0, e.x1, e.y1));
        }

        // Geometry: inside the sheet, no overlaps, offcuts clear of pieces,
        // never more pieces of a row than its quantity.
        std::vector<int64_t> perRow(rj.parts.size() + 1, 0);
        for (size_t i = 0; i < job.PlacedParts.size(); ++i) {
            const PlacedPart& p = job.PlacedParts[i];
            ASSERT_GE(p.sheet, 1);
            const SheetInstance& s = rj.sheets[size_t(p.sheet) - 1];
            EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= s.length && p.y1 <= s.width && p.x0 < p.x1 &&
                        p.y0 < p.y1);
            ++perRow[size_t(p.gridRow)];
            for (size_t k = i + 1; k < job.PlacedParts.size(); ++k) {
                const PlacedPart& q = job.PlacedParts[k];
                if (q.sheet == p.sheet) {
                    EXPECT_FALSE(Overlap(p.x0, p.y0, p.x1, p.y1, q.x0, q.y0, q.x1, q.y1));
                }
            }
            for (const OffcutRect& o : job.Offcuts) {
                if (o.sheet == p.sheet) {
                    EXPECT_FALSE(Overlap(p.x0, p.y0, p.x1, p.y1, o.x0, o.y0, o.x1, o.y1));
                }
            }
        }
        for (const OptimizerPart& p : rj.parts)
            EXPECT_LE(perRow[size_t(p.gridRow)], std::max(p.quantity, 0));
    }
}

TEST(AutoOptimizer, AWorkshopSizedJobMatchesTheStraightforwardEngine)
{
    // Thousands of pieces on full boards: many passes, merges and rows that
    // stop part-way through a sheet.
    std::mt19937 rng(4242);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<OptimizerPart> parts;
    for (int r = 1; r <= 150; ++r)
        parts.push_back(Part(uni(10, 150) * 100 + 40, uni(10, 100) * 100 + 40, uni(1, 40), uni(0, 3) ? 0 : 1, r));
    std::sort(parts.begin(), parts.end(), [](const OptimizerPart& a, const OptimizerPart& b) {
        return int64_t(a.length) * a.width > int64_t(b.length) * b.width;
    });
    const auto sheets = Sheets({{28000, 20700, 1500}});
    const int trials = 4;

    SetRandomState(99);
    ReferenceOptimizer ref;
    ref.LoadJob(parts, sheets, trials);
    for (int k = 0; k < trials; ++k)
        ref.RunTrial(k);
    const int refBest = ref.ChooseBestTrial();
    const uint64_t refState = RandomState();

    for (const int skipRows : {0, 1}) {
        SCOPED_TRACE(skipRows);
        SetRandomState(99);
        AutoOptimizer opt;
        const Job job = RunFast(parts, sheets, trials, opt, skipRows);
        EXPECT_EQ(RandomState(), refState);
        ASSERT_EQ(opt.ChooseBestTrial(), refBest);
        std::vector<PlacedPart> expected;
        for (const auto& p : ref.trials[size_t(refBest)].parts)
            if (p.sheet > 0)
                expected.push_back({p.sheet, p.x0, p.y0, p.x1, p.y1, p.lock, p.gridRow});
        ASSERT_EQ(job.PlacedParts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const PlacedPart& a = job.PlacedParts[i];
            const PlacedPart& e = expected[i];
            ASSERT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1, a.rotated, a.gridRow),
                      std::tie(e.sheet, e.x0, e.y0, e.x1, e.y1, e.rotated, e.gridRow))
                << i;
        }
        const auto& offcuts = ref.trials[size_t(refBest)].resultOffcuts;
        ASSERT_EQ(job.Offcuts.size(), offcuts.size());
        for (size_t i = 0; i < offcuts.size(); ++i)
            ASSERT_EQ(std::tie(job.Offcuts[i].sheet, job.Offcuts[i].x0, job.Offcuts[i].y0, job.Offcuts[i].x1,
                               job.Offcuts[i].y1),
                      std::tie(offcuts[i].sheet, offcuts[i].x0, offcuts[i].y0, offcuts[i].x1, offcuts[i].y1));
        for (int k = 0; k < trials; ++k)
            EXPECT_EQ(opt.Summary(k).cutMeasure, ref.trials[size_t(k)].cut);
    }
}

namespace {

// Runs both engines from the same generator state, each way of trying rows,
// and compares every trial's summary and the chosen result.
void ExpectSameAsReference(const std::vector<OptimizerPart>& parts, const std::vector<SheetInstance>& sheets,
                           int trials)
{
    SetRandomState(5);
    ReferenceOptimizer ref;
    ref.LoadJob(parts, sheets, trials);
    for (int k = 0; k < trials; ++k)
        ref.RunTrial(k);
    const int refBest = ref.ChooseBestTrial();
    Job expected;
    CopyReferenceBestTo(ref, refBest, expected);

    for (const int skipRows : {0, 1}) {
        SCOPED_TRACE(skipRows);
        SetRandomState(5);
        AutoOptimizer opt;
        const Job job = RunFast(parts, sheets, trials, opt, skipRows);
        ASSERT_EQ(opt.ChooseBestTrial(), refBest);
        for (int k = 0; k < trials; ++k) {
            EXPECT_EQ(opt.Summary(k).sheetsUsed, ref.trials[size_t(k)].sheetsUsed);
            EXPECT_EQ(opt.Summary(k).cutMeasure, ref.trials[size_t(k)].cut);
            EXPECT_EQ(opt.Summary(k).yield, ref.trials[size_t(k)].yield);
        }
        ASSERT_EQ(job.PlacedParts.size(), expected.PlacedParts.size());
        for (size_t i = 0; i < expected.PlacedParts.size(); ++i) {
            const PlacedPart& a = job.PlacedParts[i];
            const PlacedPart& e = expected.PlacedParts[i];
            ASSERT_EQ(std::tie(a.sheet, a.x0, a.y0, a.x1, a.y1, a.rotated, a.gridRow),
                      std::tie(e.sheet, e.x0, e.y0, e.x1, e.y1, e.rotated, e.gridRow))
                << i;
        }
        ASSERT_EQ(job.Offcuts.size(), expected.Offcuts.size());
        for (size_t i = 0; i < expected.Offcuts.size(); ++i)
            ASSERT_EQ(std::tie(job.Offcuts[i].sheet, job.Offcuts[i].x0, job.Offcuts[i].y0, job.Offcuts[i].x1,
                               job.Offcuts[i].y1),
                      std::tie(expected.Offcuts[i].sheet, expected.Offcuts[i].x0, expected.Offcuts[i].y0,
                               expected.Offcuts[i].x1, expected.Offcuts[i].y1));
    }
}

std::vector<OptimizerPart> LargestFirst(std::vector<OptimizerPart> parts)
{
    std::sort(parts.begin(), parts.end(), [](const OptimizerPart& a, const OptimizerPart& b) {
        return int64_t(a.length) * a.width > int64_t(b.length) * b.width;
    });
    return parts;
}

} // namespace

// Jobs whose shape takes the engine's other ways: sheets holding hundreds of
// pieces (long free lists, merged through a table of corners) and jobs of
// hundreds of rows (rows found through a tree, not bit masks).
TEST(AutoOptimizer, LongFreeListsAndManyRowsMatchTheStraightforwardEngine)
{
    std::mt19937 rng(777);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    {
        SCOPED_TRACE("hundreds of pieces a sheet");
        std::vector<OptimizerPart> parts;
        for (int r = 1; r <= 30; ++r)
            parts.push_back(Part(uni(3, 15) * 100, uni(3, 15) * 100, uni(5, 30), uni(0, 3) ? 0 : 1, r));
        ExpectSameAsReference(LargestFirst(parts), Sheets({{20000, 15000, 3}}), 3);
    }
    {
        SCOPED_TRACE("hundreds of rows");
        std::vector<OptimizerPart> parts;
        for (int r = 1; r <= 300; ++r)
            parts.push_back(Part(uni(5, 90) * 100 + 40, uni(5, 60) * 100 + 40, uni(1, 3), uni(0, 3) ? 0 : 1, r));
        ExpectSameAsReference(LargestFirst(parts), Sheets({{28000, 20700, 200}}), 3);
    }
}

TEST(NextRandom, JumpingAheadEqualsDrawingOneByOne)
{
    for (const uint64_t start : {kRandomStartState, uint64_t(0), ~uint64_t(0), uint64_t(0x8000000000000001ull)}) {
        SetRandomState(start);
        uint64_t drawn = 0;
        for (const uint64_t draws : {0ull, 1ull, 2ull, 3ull, 64ull, 1000ull, 4097ull}) {
            while (drawn < draws) {
                NextRandom();
                ++drawn;
            }
            EXPECT_EQ(RandomStateAfter(start, draws), RandomState()) << start << " + " << draws;
        }
    }
    // Far ahead: one jump of 2^63 draws is two of 2^62.
    EXPECT_EQ(RandomStateAfter(12345, uint64_t(1) << 63), RandomStateAfter(RandomStateAfter(12345, uint64_t(1) << 62),
                                                                         uint64_t(1) << 62));
}

namespace {

// A workshop-like job: rows of boards largest first, some locked.
std::vector<OptimizerPart> WorkshopParts(std::mt19937& rng, int rows, int maxQuantity, int lockedEvery)
{
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<OptimizerPart> parts;
    for (int r = 1; r <= rows; ++r)
        parts.push_back(Part(uni(2, 120) * 100 + 40, uni(2, 80) * 100 + 40, uni(1, maxQuantity),
                             lockedEvery && uni(0, lockedEvery - 1) == 0 ? 1 : 0, r));
    std::sort(parts.begin(), parts.end(), [](const OptimizerPart& a, const OptimizerPart& b) {
        return int64_t(a.length) * a.width > int64_t(b.length) * b.width;
    });
    return parts;
}

struct TrialRunOutcome {
    std::vector<TrialSummary> summaries;
    int best = -1;
    std::vector<PlacedPart> placed;
    std::vector<OffcutRect> offcuts;
    uint64_t stateAfter = 0;
    std::vector<int> progress;
};

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

// The trials on several threads start from guessed generator states; whatever
// the guesses, the outcome is the one-thread run's to the byte.
TEST(AutoOptimizer, TrialsOnSeveralThreadsGiveTheOneThreadOutcome)
{
    struct Case {
        const char* name;
        std::vector<OptimizerPart> parts;
        std::vector<SheetInstance> sheets;
        int trials;
        bool trialsPlaceDifferentCounts;
    };
    std::mt19937 rng(1217);
    std::vector<Case> cases;
    cases.push_back({"complete", WorkshopParts(rng, 60, 12, 0), Sheets({{28000, 20700, 400}}), 23, false});
    {
        auto parts = WorkshopParts(rng, 40, 10, 0);
        parts.push_back(Part(30000, 500, 2, 1, 41));   // fits no sheet: every trial falls short by the same
        cases.push_back({"incomplete, a part larger than every sheet", parts, Sheets({{28000, 20700, 300}}), 17, false});
    }
    // Each trial places as many as its packing allows: the counts differ.
    cases.push_back({"incomplete, the sheets run out", WorkshopParts(rng, 50, 15, 0),
                     Sheets({{28000, 20700, 6}, {20000, 10000, 3}}), 19, true});
    {
        auto parts = WorkshopParts(rng, 45, 10, 1);
        parts[3].rotationLock = 2;   // no orientation allowed
        cases.push_back({"locked rows", parts, Sheets({{24000, 12000, 100}, {28000, 20700, 100}}), 16, false});
    }
    cases.push_back({"one sheet", WorkshopParts(rng, 30, 4, 3), Sheets({{28000, 20700, 1}}), 21, true});
    cases.push_back({"fewer trials than threads", WorkshopParts(rng, 10, 5, 0), Sheets({{28000, 20700, 50}}), 2, false});
    {
        // The size limit preparation accepts: as many sheets and pieces as it takes.
        std::vector<OptimizerPart> parts;
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        int64_t left = kMaxJobPieces;
        for (int r = 1; r <= 499; ++r) {
            const int32_t q = int32_t(left / (500 - r));
            left -= q;
            parts.push_back(Part(uni(200, 1200) * 10 + 40, uni(200, 1200) * 10 + 40, q, uni(0, 3) ? 0 : 1, r));
        }
        std::sort(parts.begin(), parts.end(), [](const OptimizerPart& a, const OptimizerPart& b) {
            return int64_t(a.length) * a.width > int64_t(b.length) * b.width;
        });
        cases.push_back({"the capacity limit", parts, Sheets({{28000, 20700, int32_t(kMaxJobSheets)}}), 9, false});
    }

    const uint64_t start = 0x0123456789ABCDEFull;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference: one trial after the other on the program's generator.
        TrialRunOutcome ref;
        {
            SetRandomState(start);
            AutoOptimizer opt;
            opt.LoadJob(c.parts, c.sheets, c.trials);
            for (int k = 0; k < c.trials; ++k)
                opt.RunTrial(k);
            ref.stateAfter = RandomState();
            for (int k = 0; k < c.trials; ++k)
                ref.summaries.push_back(opt.Summary(k));
            ref.best = opt.ChooseBestTrial();
            Job job;
            opt.CopyBestTo(job);
            ref.placed = job.PlacedParts;
            ref.offcuts = job.Offcuts;
        }
        // The last run has no room for ended trials to keep their placements
        // while they wait: a best among them is run again.
        for (const auto& [threads, waiting] : {std::pair{1, 2}, {2, 2}, {3, 2}, {8, 2}, {8, 0}}) {
            SCOPED_TRACE(threads);
            SCOPED_TRACE(waiting);
            SetRandomState(42);
            AutoOptimizer opt;
            opt.LoadJob(c.parts, c.sheets, c.trials);
            opt.SetWaitingResultsPerThread(waiting);
            // Trial 0 ends only after the first trials of the other threads,
            // which so always run from guessed states.
            std::mutex mutex;
            std::condition_variable wake;
            int othersEnded = 0;
            const int others = std::min(threads, c.trials) - 1;
            opt.SetTrialEndHook([&](int k) {
                std::unique_lock<std::mutex> lock(mutex);
                if (k == 0) {
                    wake.wait_for(lock, std::chrono::seconds(30), [&] { return othersEnded >= others; });
                } else {
                    ++othersEnded;
                    wake.notify_all();
                }
            });
            TrialRunOutcome got;
            got.stateAfter = opt.RunAllTrials(start, threads, [&](int k) { got.progress.push_back(k); });
            EXPECT_EQ(RandomState(), 42u);   // the program's generator moves only when the result is taken
            for (int k = 0; k < c.trials; ++k)
                got.summaries.push_back(opt.Summary(k));
            got.best = opt.ChooseBestTrial();
            Job job;
            opt.CopyBestTo(job);

            // Guesses fail only where trials place different numbers of pieces.
            EXPECT_EQ(opt.WastedTrials() > 0, c.trialsPlaceDifferentCounts && others > 0);
            EXPECT_EQ(got.stateAfter, ref.stateAfter);
            EXPECT_EQ(got.best, ref.best);
            ASSERT_EQ(got.summaries.size(), ref.summaries.size());
            for (size_t k = 0; k < ref.summaries.size(); ++k) {
                EXPECT_EQ(got.summaries[k].sheetsUsed, ref.summaries[k].sheetsUsed) << k;
                EXPECT_EQ(std::memcmp(&got.summaries[k].yield, &ref.summaries[k].yield, sizeof(double)), 0) << k;
                EXPECT_EQ(got.summaries[k].cutMeasure, ref.summaries[k].cutMeasure) << k;
            }
            EXPECT_TRUE(SameBytes(job.PlacedParts, ref.placed));
            EXPECT_TRUE(SameBytes(job.Offcuts, ref.offcuts));
            std::vector<int> order(size_t(c.trials));
            std::iota(order.begin(), order.end(), 0);
            EXPECT_EQ(got.progress, order);
        }
    }
}
