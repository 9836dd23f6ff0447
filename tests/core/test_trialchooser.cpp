#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

#include "core/autoopt.h"
#include "core/trialchooser.h"

namespace {

// A stand-in for a trial: its outcome depends on the trial and on the state
// it starts from, so a trial run from a wrong guess gives another summary.
struct SimTrial {
    TrialSummary summary;
    int64_t draws = 0;
};

SimTrial Simulate(int k, uint64_t start, bool drawsVary)
{
    const uint64_t h = (start ^ uint64_t(k) * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    SimTrial t;
    // Few distinct values: ties between trials are common.
    t.summary.sheetsUsed = 3 + int32_t(h >> 62 & 1);
    static const double yields[] = {50.0, 62.5, 75.0, 87.5};
    t.summary.yield = yields[h >> 58 & 3];
    t.summary.cutMeasure = 1000 + int64_t(h >> 40 & 7) * 100;
    t.draws = 40 + (drawsVary ? int64_t(h >> 20 & 3) : 0);
    return t;
}

using Placements = std::vector<uint64_t>;   // {trial, start state}

enum class Order { AsTaken, NewestFirst, Shuffled };

} // namespace

// Results fed in any order give the choice of the trials run one after the
// other: the same summaries, best trial, placements and final state, and the
// progress in trial order.
TEST(TrialChooser, ResultsOutOfOrderGiveTheInOrderChoice)
{
    struct Case {
        const char* name;
        bool drawsVary;   // trials place different numbers of pieces: guesses fail
        int threads;
        int waiting;      // places for placements of trials ended before their turn
        Order order;
    };
    const Case cases[] = {
        {"one at a time", true, 1, 2, Order::AsTaken},
        {"as taken", false, 4, 8, Order::AsTaken},
        {"newest first", false, 4, 8, Order::NewestFirst},
        {"shuffled", false, 8, 16, Order::Shuffled},
        {"newest first, no waiting places: the best is run again", false, 4, 0, Order::NewestFirst},
        {"guesses fail, newest first", true, 4, 8, Order::NewestFirst},
        {"guesses fail, shuffled", true, 8, 16, Order::Shuffled},
        {"guesses fail, shuffled, no waiting places", true, 8, 0, Order::Shuffled},
    };
    const int T = 60;
    int redone = 0;
    const uint64_t state0 = 0x0123456789ABCDEFull;
    for (const bool vary : {false, true}) {
        // The trials one after the other.
        std::vector<TrialSummary> refSummaries;
        std::vector<uint64_t> refStarts;
        uint64_t s = state0;
        for (int k = 0; k < T; ++k) {
            const SimTrial t = Simulate(k, s, vary);
            refSummaries.push_back(t.summary);
            refStarts.push_back(s);
            s = RandomStateAfter(s, uint64_t(t.draws));
        }
        const int refBest = ChooseBestOf(refSummaries);

        for (const Case& c : cases) {
            if (c.drawsVary != vary)
                continue;
            SCOPED_TRACE(c.name);
            std::mt19937 rng(7);
            std::vector<int> progress;
            TrialChooser<Placements> chooser(T, c.threads, state0, 40, c.waiting,
                                             [&](int k) { progress.push_back(k); });
            std::vector<TrialStart> running;
            int steps = 0;
            while (!chooser.Finished()) {
                ASSERT_LT(++steps, 100000);
                while (chooser.Ready() && int(running.size()) < c.threads)
                    running.push_back(chooser.Take());
                ASSERT_FALSE(running.empty());
                size_t pick = 0;
                if (c.order == Order::NewestFirst)
                    pick = running.size() - 1;
                else if (c.order == Order::Shuffled)
                    pick = rng() % running.size();
                const TrialStart start = running[pick];
                running.erase(running.begin() + std::ptrdiff_t(pick));
                // A trial whose guesses were dropped may give up part-way.
                const bool gaveUp = start.epoch != chooser.Epoch().load() && rng() % 2 == 0;
                const SimTrial t = Simulate(start.trial, start.state, vary);
                Placements placements{uint64_t(start.trial), start.state};
                chooser.Ended(start, !gaveUp, t.summary, t.draws, placements);
            }

            EXPECT_EQ(chooser.StateAfter(), s);
            EXPECT_EQ(chooser.Best(), refBest);
            ASSERT_EQ(chooser.Summaries().size(), refSummaries.size());
            for (size_t k = 0; k < refSummaries.size(); ++k) {
                EXPECT_EQ(chooser.Summaries()[k].sheetsUsed, refSummaries[k].sheetsUsed) << k;
                EXPECT_EQ(chooser.Summaries()[k].yield, refSummaries[k].yield) << k;
                EXPECT_EQ(chooser.Summaries()[k].cutMeasure, refSummaries[k].cutMeasure) << k;
            }
            // Trials that end out of turn fill the waiting places: then a best
            // among them has only its summary kept.
            if (chooser.RedoTrial() >= 0) {
                ++redone;
                EXPECT_EQ(chooser.RedoTrial(), refBest);
                EXPECT_EQ(chooser.RedoStart(), refStarts[size_t(refBest)]);
            } else {
                EXPECT_EQ(chooser.BestPlacements(), (Placements{uint64_t(refBest), refStarts[size_t(refBest)]}));
            }
            std::vector<int> order(static_cast<size_t>(T));
            std::iota(order.begin(), order.end(), 0);
            EXPECT_EQ(progress, order);
            if (!vary || c.threads == 1)
                EXPECT_EQ(chooser.Wasted(), 0);
            else
                EXPECT_GT(chooser.Wasted(), 0);
        }
    }
    EXPECT_GT(redone, 0);
    EXPECT_LT(redone, int(std::size(cases)));
}

// The best trial ended before its turn with no place for its placements:
// the chooser names it and its true start, to be run again.
TEST(TrialChooser, ABestWithoutAWaitingPlaceIsNamedForARun)
{
    TrialSummary worse{3, 80.0, 900};
    TrialSummary better{3, 40.0, 900};   // a lower last-sheet yield wins
    TrialChooser<Placements> chooser(2, 2, 5, 10, 0);
    const TrialStart first = chooser.Take();
    const TrialStart second = chooser.Take();
    EXPECT_EQ(second.state, RandomStateAfter(5, 10));
    Placements p1{1}, p0{0};
    chooser.Ended(second, true, better, 10, p1);
    EXPECT_FALSE(chooser.Finished());
    chooser.Ended(first, true, worse, 10, p0);
    ASSERT_TRUE(chooser.Finished());
    EXPECT_EQ(chooser.Best(), 1);
    EXPECT_EQ(chooser.RedoTrial(), 1);
    EXPECT_EQ(chooser.RedoStart(), RandomStateAfter(5, 10));
    EXPECT_EQ(chooser.StateAfter(), RandomStateAfter(5, 20));
}
