// The automatic optimiser: a greedy free-rectangle packer with guillotine
// splits, repeated as randomised trials; the best trial is kept.
#pragma once

#include <cstdint>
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
    // Fills the workspace: every unit of quantity of every part record becomes
    // one piece, in record order. Rows of no or negative quantity give none.
    void LoadJob(const std::vector<OptimizerPart>& parts,
                 const std::vector<SheetInstance>& sheets, int trialCount);
    void LoadJob(const Job& job, int trialCount)
    {
        LoadJob(job.OptimizerParts, job.SheetInstances, trialCount);
    }

    // Runs trial k from scratch. Trials are run for k = 0, 1, 2 ... in this
    // order; the best so far is kept as each trial ends.
    void RunTrial(int k);

    // The trial to use (of those run).
    int ChooseBestTrial() const;

    // Copies the best trial into job.PlacedParts (placed pieces in piece
    // order) and job.Offcuts (in the order they were collected, with the
    // remainder of each sheet whose free list never grew).
    void CopyBestTo(Job& job) const;

    int TrialCount() const { return trialCount_; }
    const TrialSummary& Summary(int k) const { return summaries_.at(size_t(k)); }

private:
    struct Row {
        int32_t length = 0;
        int32_t width = 0;
        int32_t gridRow = 0;
        int64_t quantity = 0;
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

    void ResetTrial();
    void InitFreeRects(int32_t length, int32_t width);
    // Scores every free slot for the row's piece and picks the tightest
    // (ties to the lowest slot); -1 when no slot takes it.
    int ScoreFreeRects(const Row& row, bool& rotated) const;
    void PlacePart(int rowIndex, int slot, bool rotated);
    void MergeFreeRects();
    // Adds the free slots of the sheet just filled to the trial's offcuts.
    void CollectOffcuts(bool sheetHoldsParts);
    void AppendSlot(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    bool RowFitsSlot(const Row& row, int slot) const;

    // Corner lookup for the merge: free rectangles never overlap, so a
    // corner names at most one slot.
    void BuildCornerTable();
    int FindCorner(int32_t x, int32_t y) const;
    size_t CornerPos(int32_t x, int32_t y) const;

    int trialCount_ = 0;
    int64_t total_ = 0;
    std::vector<Row> rows_;
    std::vector<SheetInstance> sheets_;

    // Trial state.
    int trial_ = 0;
    int32_t sheetNumber_ = 0;
    int64_t area_ = 0;
    int64_t placed_ = 0;
    TrialSummary current_;
    TrialResult cur_;
    TrialResult best_;
    std::vector<TrialSummary> summaries_;
    BestTrialScan scan_;
    std::vector<int> active_;      // rows with pieces left that can fit somewhere
    std::vector<int> candidates_;  // rows that may place in the coming pass
    std::vector<int> merged_;      // slots grown by the last merge

    // Free rectangles of the sheet being filled; emptied slots stay.
    std::vector<int32_t> sx0_, sy0_, sx1_, sy1_;
    int last_ = 0;

    std::vector<uint64_t> cornerKeys_;
    std::vector<int32_t> cornerSlots_;
    size_t cornerMask_ = 0;
};
