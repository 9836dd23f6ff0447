// The combination engine on its own: blocks, pairs, rounds, the final choice.
#include <gtest/gtest.h>

#include <vector>

#include "core/manual.h"

namespace {

// The row doubles as the piece id inside a block, so the tests tell types apart by the row they
// pass here.
OptimizerPart Part(int32_t length, int32_t width, int32_t quantity, int32_t row, int32_t lock)
{
    OptimizerPart p;
    p.length = length;
    p.width = width;
    p.quantity = quantity;
    p.gridRow = row;
    p.rotationLock = lock;
    return p;
}

// One entry of a block's layout. A non-zero id is a piece with its lower corner at x, y; id 0
// entries come in pairs and give the two opposite corners of a gap, such as {0, 200, 200} and {0,
// 300, 400}.
struct Triple {
    uint32_t id, x, y;
    bool operator==(const Triple&) const = default;
};

// Decodes a block straight from its words: the entry count, two more header words, one count per
// type, then three words per entry. The number of types must therefore come from the same engine
// that built the list.
std::vector<Triple> Triples(const log3& e, const BlockList& list, uint32_t k)
{
    const uint32_t* b = list.Block(k);
    std::vector<Triple> out;
    for (uint32_t q = 0; q < b[0]; ++q) {
        // With one type the first entry starts at word 4 and the second at word 7. Gap corners
        // count as entries, so b[0] can exceed the number of pieces.
        const uint32_t* t = b + 3 + e.types + 3 * q;
        out.push_back({t[0], t[1], t[2]});
    }
    return out;
}

// The round loop of the manual page, reduced to the engine.
int RunRounds(log3& e)
{
    // InitBlocks leaves newBlocks true, which is what lets the first round start. The returned
    // round number includes a last round that found nothing.
    while (e.newBlocks) {
        // Cleared before the pairs are tried, so that the flag afterwards speaks for this round
        // alone.
        e.newBlocks = false;
        ++e.round;
        e.RunRoundPairs();
        if (!e.newBlocks)
            break;
        // Has to run before the target check: it adds the new blocks to the list, and ChooseBlock
        // could not pick the block that reached the target without it.
        e.EndRound();
        if (e.targetReached)
            break;
        // Makes this round's blocks the previous ones and empties the new list for the next round.
        e.PromoteNewBlocks();
    }
    // InitBlocks leaves this flag false, so the loop's owner sets it once the search is over.
    e.allocated = true;
    e.ChooseBlock();
    return int(e.round);
}

}  // namespace

TEST(ManualEngine, BaseBlocksFollowRotationAndFit)
{
    struct Case {
        const char* name;
        OptimizerPart part;
        uint32_t L, W;
        std::vector<std::pair<uint32_t, uint32_t>> blocks;  // width, height
        std::vector<uint32_t> ids;
        uint32_t maxUse;
    };
    // The use limit is the smaller of the quantity and the whole number of part areas in the sheet
    // area. For 400 x 300 on 1000 x 500 that is 500000 / 120000, cut to 4, although 9 are wanted.
    // A turned block's id is the row plus the last InitBlocks argument, so row 1 becomes 11.
    const Case cases[] = {
        {"locked", Part(400, 500, 2, 1, 1), 1000, 500, {{400, 500}}, {1}, 2},
        {"rotatable both ways", Part(400, 300, 9, 1, 0), 1000, 500, {{400, 300}, {300, 400}}, {1, 11}, 4},
        {"square rotatable gives two", Part(300, 300, 1, 2, 0), 1000, 500, {{300, 300}, {300, 300}}, {2, 12}, 1},
        {"only rotated fits", Part(400, 900, 5, 1, 0), 1000, 500, {{900, 400}}, {11}, 1},
        {"rotated would fit but locked", Part(400, 900, 5, 1, 1), 1000, 500, {}, {}, 1},
        {"zero size never placed", Part(0, 900, 5, 1, 0), 1000, 500, {}, {}, 0},
        {"quantity 0 is no block", Part(400, 300, 0, 1, 0), 1000, 500, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log3 e;
        e.InitBlocks(&c.part, 1, 20000, 0.001f, c.L, c.W, 92, 10);
        ASSERT_EQ(e.ListedCount(), c.blocks.size());
        ASSERT_EQ(e.PreviousCount(), c.blocks.size());
        for (uint32_t k = 0; k < c.blocks.size(); ++k) {
            EXPECT_EQ(e.Listed().Width(k), c.blocks[k].first);
            EXPECT_EQ(e.Listed().Height(k), c.blocks[k].second);
            EXPECT_EQ(Triples(e, e.Listed(), k), (std::vector<Triple>{{c.ids[k], 0, 0}}));
            // The type counts follow directly after the three header words.
            EXPECT_EQ(e.Listed().Block(k)[3], 1u);  // count of type 0
            EXPECT_EQ(e.Listed().Waste(k), 0u);
        }
        EXPECT_EQ(e.maximumUse[0], c.maxUse);
        EXPECT_FALSE(e.allocated);
        EXPECT_TRUE(e.newBlocks);
    }
}

// Sheet 1000 x 500, one locked type 400 x 500 of quantity 2.
TEST(ManualEngine, TwoLockedPiecesSearchChoosesThePair)
{
    const OptimizerPart part = Part(400, 500, 2, 1, 1);
    log3 e;
    e.InitBlocks(&part, 1, 40000, 0.001f, 1000, 500, 92, 1);

    e.newBlocks = false;
    e.round = 1;
    // The result 1 lets the round go on. Stacking would need a height of 1000 on a sheet 500 high,
    // so just the 800 x 500 block remains.
    EXPECT_EQ(e.TryPair(0, 0), 1);
    ASSERT_EQ(e.NewCount(), 1u);  // stacked is too high; side by side is stored
    EXPECT_EQ(e.New().Width(0), 800u);
    EXPECT_EQ(e.New().Height(0), 500u);
    EXPECT_EQ(e.New().Waste(0), 0u);
    EXPECT_EQ(Triples(e, e.New(), 0), (std::vector<Triple>{{1, 0, 0}, {1, 400, 0}}));
    EXPECT_EQ(e.New().Block(0)[3], 2u);
    EXPECT_TRUE(e.newBlocks);
    EXPECT_FALSE(e.targetReached);  // fill 80
    e.EndRound();
    // Ending a round also loosens the waste tolerance for the next one, here from 0.001 to 0.0012.
    EXPECT_FLOAT_EQ(e.alpha, 0.0012f);
    EXPECT_EQ(e.ListedCount(), 2u);
    e.PromoteNewBlocks();
    // Promotion replaces the previous blocks instead of adding to them: the base block is gone
    // from here but stays listed.
    EXPECT_EQ(e.PreviousCount(), 1u);
    EXPECT_EQ(e.NewCount(), 0u);

    // Round 2: every pair would hold 3 or 4 pieces.
    e.newBlocks = false;
    e.RunRoundPairs();
    EXPECT_FALSE(e.newBlocks);
    EXPECT_EQ(e.NewCount(), 0u);

    e.ChooseBlock();
    // The score is the sheet area left without pieces, and the lowest wins: 500000 - 200000 =
    // 300000 for one piece, 500000 - 400000 = 100000 for the pair.
    EXPECT_EQ(e.Score(0), 300000u);
    EXPECT_EQ(e.Score(1), 100000u);
    EXPECT_EQ(e.chosen, 1u);

    log3 whole;
    whole.InitBlocks(&part, 1, 40000, 0.001f, 1000, 500, 92, 1);
    EXPECT_EQ(RunRounds(whole), 2);
    EXPECT_EQ(whole.chosen, 1u);
    EXPECT_EQ(whole.ListedCount(), 2u);
}

TEST(ManualEngine, GapsOfCombinations)
{
    // Types: 0 = 300 x 200, 1 = 200 x 200, 2 = 300 x 100; all locked.
    const OptimizerPart parts[] = {Part(300, 200, 1, 1, 1), Part(200, 200, 1, 2, 1),
                                   Part(300, 100, 1, 3, 1)};
    struct Case {
        const char* name;
        uint32_t i, j;
        // vertical result, then horizontal result: width, height, waste, triples
        uint32_t vw, vh, vwaste;
        std::vector<Triple> v;
        uint32_t hw, hh, hwaste;
        std::vector<Triple> h;
    };
    // The vertical result puts j on top of i, the horizontal one puts j to the right of i. With
    // 200 x 200 on 300 x 200 the gap is 100 x 200, hence waste 20000 and the corners (200, 200)
    // and (300, 400).
    const Case cases[] = {
        {"equal widths and heights: zero-area gaps add no triples", 0, 0, 300, 400, 0,
         {{1, 0, 0}, {1, 0, 200}}, 600, 200, 0, {{1, 0, 0}, {1, 300, 0}}},
        {"narrower j on top: gap beside j; equal heights side by side", 0, 1, 300, 400, 20000,
         {{1, 0, 0}, {2, 0, 200}, {0, 200, 200}, {0, 300, 400}}, 500, 200, 0,
         {{1, 0, 0}, {2, 300, 0}}},
        {"narrower i: gap beside i", 1, 0, 300, 400, 20000,
         {{2, 0, 0}, {1, 0, 200}, {0, 200, 0}, {0, 300, 200}}, 500, 200, 0,
         {{2, 0, 0}, {1, 200, 0}}},
        {"lower j beside i", 0, 2, 300, 300, 0, {{1, 0, 0}, {3, 0, 200}}, 600, 200, 30000,
         {{1, 0, 0}, {3, 300, 0}, {0, 300, 100}, {0, 600, 200}}},
        {"lower i beside j: gap above i", 2, 0, 300, 300, 0, {{3, 0, 0}, {1, 0, 100}}, 600, 200,
         30000, {{3, 0, 0}, {1, 300, 0}, {0, 0, 100}, {0, 300, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log3 e;
        e.InitBlocks(parts, 3, 40000, 0.5f, 1000, 1000, 92, 3);
        // Each part has quantity 1, which would reject the pair (0, 0) for using type 0 twice.
        e.maximumUse.assign(3, 2);
        // The vertical combination is stored first, so it is new block 0 and the horizontal one is
        // block 1.
        ASSERT_EQ(e.TryPair(c.i, c.j), 1);
        ASSERT_EQ(e.NewCount(), 2u);
        EXPECT_EQ(e.New().Width(0), c.vw);
        EXPECT_EQ(e.New().Height(0), c.vh);
        EXPECT_EQ(e.New().Waste(0), c.vwaste);
        EXPECT_EQ(Triples(e, e.New(), 0), c.v);
        EXPECT_EQ(e.New().Width(1), c.hw);
        EXPECT_EQ(e.New().Height(1), c.hh);
        EXPECT_EQ(e.New().Waste(1), c.hwaste);
        EXPECT_EQ(Triples(e, e.New(), 1), c.h);
    }
}

TEST(ManualEngine, WasteToleranceIsTruncatedAlphaTimesBoundingArea)
{
    // 300 x 200 over 200 x 200: gap 100 x 200 = 20000 in a 300 x 400 box.
    const OptimizerPart parts[] = {Part(300, 200, 1, 1, 1), Part(200, 200, 1, 2, 1)};
    struct Case {
        float alpha;
        bool stored;
    };
    // 20000 / 120000 = 0.1666..
    for (const Case c : {Case{0.1666f, false}, Case{0.16667f, true}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.alpha);
        log3 e;
        // The sheet is exactly as large as the stacked box. Side by side would be 500 wide, so at
        // most one block can be stored.
        e.InitBlocks(parts, 2, 40000, c.alpha, 300, 400, 100, 2);
        e.TryPair(0, 1);
        EXPECT_EQ(e.NewCount(), c.stored ? 1u : 0u);
    }
}

TEST(ManualEngine, EqualNewBlocksAreListedOnceButPromotedTwice)
{
    // Two types of the same size, one piece each: (0, 1) and (1, 0) give
    // blocks of equal size and waste.
    const OptimizerPart parts[] = {Part(300, 200, 1, 1, 1), Part(300, 200, 1, 2, 1)};
    log3 e;
    e.InitBlocks(parts, 2, 40000, 0.001f, 1000, 1000, 92, 2);
    e.newBlocks = false;
    e.RunRoundPairs();
    // Pairs (0, 1) and (1, 0) each give a stacked and a side-by-side block. Pairs (0, 0) and (1,
    // 1) would need two pieces of a type that has one.
    ASSERT_EQ(e.NewCount(), 4u);
    e.EndRound();
    EXPECT_EQ(e.ListedCount(), 4u);  // the two base blocks and one of each shape
    // Of two equal blocks the list keeps the earlier one, so the order here is that of pair (0,
    // 1).
    EXPECT_EQ(Triples(e, e.Listed(), 2), (std::vector<Triple>{{1, 0, 0}, {2, 0, 200}}));
    EXPECT_EQ(Triples(e, e.Listed(), 3), (std::vector<Triple>{{1, 0, 0}, {2, 300, 0}}));
    e.PromoteNewBlocks();
    EXPECT_EQ(e.PreviousCount(), 4u);
}

TEST(ManualEngine, CombinationOverTheLimitEndsTheRoundNotTheSearch)
{
    const OptimizerPart part = Part(300, 200, 3, 1, 1);
    log3 e;
    e.InitBlocks(&part, 1, 1, 0.001f, 1000, 1000, 92, 1);
    e.newBlocks = false;
    // Stacked is stored; side by side is accepted over the limit.
    EXPECT_EQ(e.TryPair(0, 0), 2);
    EXPECT_EQ(e.NewCount(), 1u);
    EXPECT_TRUE(e.newBlocks);
    EXPECT_FALSE(e.targetReached);

    log3 whole;
    whole.InitBlocks(&part, 1, 1, 0.001f, 1000, 1000, 92, 1);
    // Round 1 stores the stack of two, round 2 the stack of three. After that any pair would need
    // more than the three pieces wanted.
    EXPECT_EQ(RunRounds(whole), 3);  // rounds 1 and 2 hit the limit, round 3 finds nothing
    EXPECT_EQ(whole.ListedCount(), 3u);
    EXPECT_EQ(whole.Listed().Height(2), 600u);

    // A limit of 0 stores nothing and still ends.
    log3 none;
    none.InitBlocks(&part, 1, 0, 0.001f, 1000, 1000, 92, 1);
    // The result 2 means that round 1 reported new blocks although none was stored; round 2 then
    // had nothing to report.
    EXPECT_EQ(RunRounds(none), 2);
    EXPECT_EQ(none.ListedCount(), 1u);
}

TEST(ManualEngine, TargetFillEndsTheSearch)
{
    struct Case {
        const char* name;
        uint32_t L, W, target;
        bool reached;
    };
    // One locked type 500 x 500 of quantity 2; the pair covers the sheet.
    const Case cases[] = {
        {"vertical fill 100 over 92", 500, 1000, 92, true},
        {"horizontal fill 100 over 92", 1000, 500, 92, true},
        {"fill 100 is not above 100", 1000, 500, 100, false},
        // Below 100 square units a sheet has no percentage: fill 0.
        {"tiny sheet vertical", 5, 10, 0, false},
        {"tiny sheet horizontal", 10, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool tiny = c.L < 100;
        // The tiny sheets need 5 x 5 pieces so that the pair still fits, covering 50 square units.
        const OptimizerPart part = tiny ? Part(5, 5, 2, 1, 1) : Part(500, 500, 2, 1, 1);
        log3 e;
        e.InitBlocks(&part, 1, 40000, 0.001f, c.L, c.W, c.target, 1);
        e.newBlocks = false;
        // Reaching the target returns 2, as the full store does, but the block that reached it is
        // stored first.
        EXPECT_EQ(e.TryPair(0, 0), c.reached ? 2 : 1);
        EXPECT_EQ(e.targetReached, c.reached);
        EXPECT_EQ(e.NewCount(), 1u);
    }
}

TEST(ManualEngine, ChoiceBreaksTiesByWasteThenListOrder)
{
    // Block 0: 300 x 200; block 1: 200 x 300 (rotated); same score and waste:
    // the first wins.
    const OptimizerPart part = Part(300, 200, 1, 1, 0);
    log3 e;
    e.InitBlocks(&part, 1, 40000, 0.001f, 1000, 1000, 92, 1);
    e.ChooseBlock();
    // Both blocks hold the same 60000 of piece area, so both score 1000000 - 60000 = 940000.
    EXPECT_EQ(e.Score(0), e.Score(1));
    EXPECT_EQ(e.chosen, 0u);

    // Equal scores, less waste wins: 300 x 300 with 100 x 200 stacked (300 x 500,
    // waste 40000) and side by side (400 x 300, waste 10000) both leave 890000.
    const OptimizerPart parts[] = {Part(300, 300, 1, 1, 1), Part(100, 200, 1, 2, 1)};
    log3 f;
    f.InitBlocks(parts, 2, 40000, 0.5f, 1000, 1000, 92, 2);
    f.TryPair(0, 1);
    f.EndRound();
    f.ChooseBlock();
    ASSERT_EQ(f.ListedCount(), 4u);
    EXPECT_EQ(f.Listed().Waste(2), 40000u);
    EXPECT_EQ(f.Listed().Waste(3), 10000u);
    // Pieces alone count here: 1000000 - 90000 - 20000. The gap enters through the waste, which
    // decides between equal scores.
    EXPECT_EQ(f.Score(2), 890000u);
    EXPECT_EQ(f.Score(3), 890000u);
    EXPECT_EQ(f.chosen, 3u);
}

TEST(ManualEngine, ElapsedTimeIsSplitIntoParts)
{
    struct Case {
        double start, end;
        uint16_t h, m, s, ms;
    };
    // The clock counts in days, so one second is 1 / 86400.
    const double sec = 1.0 / 86400.0;
    const Case cases[] = {
        {0.5, 0.5 + 45 * sec, 0, 0, 45, 0},
        {0.25, 0.25 + 70.25 * sec, 0, 1, 10, 250},
        {0.1, 0.1 + (2 * 3600 + 3 * 60 + 4.5) * sec, 2, 3, 4, 500},
        {1.0 - 2 * sec, 3 * sec, 0, 0, 5, 0},  // a time-of-day clock across midnight
    };
    for (const Case& c : cases) {
        // One reading is taken by InitBlocks and one by ChooseBlock. A third would run past the
        // end of this vector.
        std::vector<double> ticks{c.start, c.end};
        size_t next = 0;
        const OptimizerPart part = Part(100, 100, 1, 1, 1);
        log3 e;
        // Has to be set before InitBlocks, which reads the start time.
        e.Clock = [&] { return ticks[next++]; };
        e.InitBlocks(&part, 1, 40000, 0.001f, 1000, 1000, 92, 1);
        e.ChooseBlock();
        EXPECT_EQ(e.hours, c.h);
        EXPECT_EQ(e.minutes, c.m);
        EXPECT_EQ(e.seconds, c.s);
        EXPECT_EQ(e.milliseconds, c.ms);
    }
}

TEST(ManualEngine, FreeBlocksLeavesAllocatedAlone)
{
    const OptimizerPart part = Part(100, 100, 4, 1, 1);
    log3 e;
    e.InitBlocks(&part, 1, 40000, 0.001f, 1000, 1000, 92, 1);
    RunRounds(e);
    ASSERT_GT(e.ListedCount(), 1u);
    e.FreeBlocks();
    // The flag survives the release of the lists, so it doesn't tell whether they still hold
    // blocks.
    EXPECT_TRUE(e.allocated);
    EXPECT_EQ(e.ListedCount(), 0u);
    EXPECT_EQ(e.PreviousCount(), 0u);
    EXPECT_EQ(e.NewCount(), 0u);
}
