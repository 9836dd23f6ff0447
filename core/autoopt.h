// The automatic optimiser: a greedy free-rectangle packer with guillotine
// splits, repeated as randomised trials; the best trial is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/job.h"

// The program-wide pseudo-random generator (64-bit linear congruential).
// Its state starts once per program run and carries over between trials and
// between runs; each call returns a value from 0 to 2147483647.
uint32_t NextRandom();
constexpr uint64_t kRandomStartState = 22695478u;
uint64_t RandomState();
void SetRandomState(uint64_t state);
// Back to the start state, as after program start (tests).
inline void ResetRandom() { SetRandomState(kRandomStartState); }
// The state after `draws` more values from `state`, in O(log draws) steps.
uint64_t RandomStateAfter(uint64_t state, uint64_t draws);

// A leftover rectangle of one trial; the sheet number comes last.
struct AutoOffcut {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t sheet = 0;
};

// What the choice of the best trial looks at.
struct TrialSummary {
    int32_t sheetsUsed = 0;
    double yield = 0;        // fill percentage of the last sheet processed
    int64_t cutMeasure = 0;
};

// The choice of the best trial as a sequential scan against the best so far.
// The best values are held in single precision on purpose: their rounding
// decides between trials.
class BestTrialScan {
public:
    // Sets the best values from trial 0; then Consider(0, ...) as for every trial.
    void Start(const TrialSummary& first);
    // Returns true when trial k becomes the best.
    bool Consider(int k, const TrialSummary& t);
    // The trials in order from 0: trial 0 starts the scan and is the best
    // so far; returns true when trial k becomes the best.
    bool Next(int k, const TrialSummary& t);
    int Best() const { return int(trial_); }

private:
    float sheets_ = 0;
    float yield_ = 0;
    float trial_ = 0;
    float cut_ = 0;
};

// The best of the given trials (0 for none).
int ChooseBestOf(const std::vector<TrialSummary>& trials);

// One placed piece of a trial (sheet 0: not placed).
struct AutoPlacement {
    int32_t sheet = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t rotated = 0;
};

class AutoOptimizer {
public:
    AutoOptimizer();
    ~AutoOptimizer();
    AutoOptimizer(const AutoOptimizer&) = delete;
    AutoOptimizer& operator=(const AutoOptimizer&) = delete;

    // Fills the workspace: every unit of quantity of every part record becomes
    // one piece, in record order. Rows of no or negative quantity give none.
    void LoadJob(const std::vector<OptimizerPart>& parts,
                 const std::vector<SheetInstance>& sheets, int trialCount);
    void LoadJob(const Job& job, int trialCount)
    {
        LoadJob(job.OptimizerParts, job.SheetInstances, trialCount);
    }

    // Runs trial k from scratch on the program's generator. Trials are run
    // for k = 0, 1, 2 ... in this order; the best so far is kept as each
    // trial ends.
    void RunTrial(int k);

    // Runs every trial on up to `threads` threads, the generator starting at
    // `state`, and returns the generator's state after the last trial. The
    // summaries, the best trial and its result are those of RunTrial(0), ...,
    // RunTrial(T - 1) from the same state; the program's generator is not
    // touched. afterTrial(k) is called for k = 0 to T - 1 in this order, one
    // call at a time, from any of the threads.
    uint64_t RunAllTrials(uint64_t state, int threads, const std::function<void(int trial)>& afterTrial = {});

    // The threads worth sharing this job's trials out to, of `available`:
    // one when the trials are too short for the hand-overs to pay, more as
    // pieces times trials grow.
    int ThreadsWorthUsing(int available) const;

    // The trial to use (of those run).
    int ChooseBestTrial() const;

    // Copies the best trial into job.PlacedParts (placed pieces in piece
    // order) and job.Offcuts (in the order they were collected, with the
    // remainder of each sheet whose free list never grew).
    void CopyBestTo(Job& job) const;

    int TrialCount() const { return trialCount_; }
    const TrialSummary& Summary(int k) const { return summaries_.at(size_t(k)); }
    // Trials of the last RunAllTrials that ran from a guessed generator state
    // which proved wrong, and were run again.
    int WastedTrials() const { return wasted_; }
    // Whether a trial looks only at rows whose pieces can still fit the free
    // room of the sheet (through a tree of their sizes) instead of trying
    // every row with pieces left. Both give the same placements; LoadJob
    // chooses the faster for the job, tests and benchmarks may set it.
    bool SkipsRows() const { return skipRows_; }
    void SetSkipRows(bool skip) { skipRows_ = skip; }
    // How many ended trials per thread may keep their placements while they
    // wait for their turn (2; tests set 0 to have the best run again).
    void SetWaitingResultsPerThread(int n) { waitingPerThread_ = n; }
    // Tests: called on the worker's thread whenever a trial of RunAllTrials
    // has ended, before it is taken into the choice.
    void SetTrialEndHook(std::function<void(int trial)> hook) { trialEndHook_ = std::move(hook); }

private:
    struct Row {
        int32_t length = 0;
        int32_t width = 0;
        int32_t gridRow = 0;
        int64_t quantity = 0;
        int64_t area = 0;
        bool canTurn = false;
        bool mayFit = false;   // fits some sheet at all
    };
    struct TrialResult {
        // Placed pieces in the order they were placed, with their row; memory
        // follows what fits on the sheets, not the quantities asked for.
        std::vector<std::pair<int32_t, AutoPlacement>> placed;
        std::vector<int64_t> placedInRow;    // the placed pieces of a row are always its first ones
        std::vector<AutoOffcut> offcuts;
    };
    // The working state of one trial; one per thread.
    class Workspace;

    // Takes trial k's summary into the choice of the best, in trial order;
    // true when trial k is the best so far.
    bool Consider(int k, const TrialSummary& summary);
    Workspace& Sequential();
    // The first row from which on a piece of at most this area may come.
    int FirstRowOfAreaAtMost(int64_t area, int from = 0) const;
    // Rows by one size: bits[k] holds the rows with the k smallest values.
    struct RowMasks {
        std::vector<int64_t> bound;    // the values, ascending
        std::vector<uint64_t> bits;    // (rows + 1) masks of 4 words
        // Bucket b (values from b << shift on): how many rows lie below it.
        int shift = 0;
        std::vector<uint16_t> rowsBelow;
    };
    // The rows whose value is at most `value` (4 words).
    const uint64_t* RowsAtMost(const RowMasks& masks, int64_t value) const;
    static size_t CountAtMost(const int64_t* sorted, size_t count, int64_t value);

    int trialCount_ = 0;
    int64_t total_ = 0;
    int64_t mayPlace_ = 0;   // pieces of rows that fit some sheet
    std::vector<Row> rows_;
    std::vector<int64_t> prefixMinArea_;
    int maskWords_ = 0;   // rows as bit masks (0: too many rows for that)
    RowMasks byShortSide_, byLongSide_, byArea_;   // the smallest piece area of the rows up to each
    std::vector<SheetInstance> sheets_;

    TrialResult best_;
    std::vector<TrialSummary> summaries_;
    BestTrialScan scan_;
    int wasted_ = 0;
    bool skipRows_ = false;
    int waitingPerThread_ = 2;
    std::function<void(int)> trialEndHook_;
    std::unique_ptr<Workspace> sequential_;
};
