// The manual combination engine: for one sheet it builds blocks of parts,
// round after round, by stacking or placing side by side a block found so
// far with a block of the previous round, and keeps the combinations whose
// waste stays within a growing tolerance.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "core/job.h"

// The current time in days (fractions of a day). Only differences are used,
// so any steady origin will do; tests inject their own.
using DayClock = std::function<double()>;
DayClock SteadyDayClock();

// A list of blocks stored back to back in one arena. A block is
//   [0] n (triples), [1] width, [2] height, [3 .. 3+T-1] counts per part type,
//   then n triples (id, x, y).
// A triple with id 0 is one corner of a waste gap; gaps come as two triples.
class BlockList {
public:
    uint32_t Count() const { return uint32_t(offsets_.size()); }
    const uint32_t* Block(uint32_t k) const { return data_.data() + offsets_[k]; }
    uint32_t Waste(uint32_t k) const { return waste_[k]; }
    uint32_t Width(uint32_t k) const { return width_[k]; }
    uint32_t Height(uint32_t k) const { return height_[k]; }

    // Reserves room for a block of `words` entries at the end and returns it;
    // Commit makes it part of the list.
    uint32_t* Append(size_t words);
    void Commit(uint32_t waste);
    void AppendCopy(const uint32_t* block, size_t words, uint32_t waste);
    void SetWaste(uint32_t k, uint32_t waste);

    void Clear();
    void Release();   // Clear and give the memory back
    void Swap(BlockList& other);
    size_t Bytes() const;

private:
    std::vector<uint32_t> data_;
    std::vector<size_t> offsets_;
    std::vector<uint32_t> waste_;
    std::vector<uint32_t> width_;    // copies of [1] and [2], for the pair loops
    std::vector<uint32_t> height_;
    size_t pending_ = 0;             // start of the block being appended
};

class log3 {
public:
    static constexpr uint32_t kNoScore = 2147483647u;

    // Starts a search for one sheet L x W with the part types `parts[0..T-1]`.
    void InitBlocks(const OptimizerPart* parts, uint32_t T, uint32_t limit, float alpha,
                    uint32_t L, uint32_t W, uint32_t target, uint32_t offset);
    // Tries listed block i with previous-round block j; 2 ends the round.
    int TryPair(uint32_t i, uint32_t j);
    bool PairExceedsLimits() const;
    int CombineVertically();
    int CombineHorizontally();
    // One whole round: every listed block with every previous-round block,
    // stopping at the first 2. Same as the nested TryPair loops, faster.
    void RunRoundPairs();
    void EndRound();
    void PromoteNewBlocks();
    void ChooseBlock();
    void FreeBlocks();

    // Words of a block of this search with n triples.
    size_t BlockWords(uint32_t n) const { return 3 + size_t(types) + 3 * size_t(n); }
    const BlockList& Listed() const { return listed_; }
    const BlockList& Previous() const { return previous_; }
    const BlockList& New() const { return new_; }
    uint32_t ListedCount() const { return listed_.Count(); }
    uint32_t PreviousCount() const { return previous_.Count(); }
    uint32_t NewCount() const { return new_.Count(); }
    uint32_t Score(uint32_t k) const { return score[k]; }
    // Number of pieces (triples with id > 0) of listed block k.
    uint32_t PieceCount(uint32_t k) const;
    // Bytes held by the block lists and arrays.
    size_t Bytes() const;

    DayClock Clock = SteadyDayClock();

    // Working state, named after its role.
    uint32_t i = 0, j = 0;
    uint32_t wI = 0, hI = 0, wJ = 0, hJ = 0;
    uint32_t gapX0 = 0, gapY0 = 0, gapX1 = 0, gapY1 = 0;
    bool allocated = false;
    uint32_t combinationLimit = 0;
    float alpha = 0;
    uint32_t L = 0;
    uint32_t sheetArea = 0;
    uint32_t W = 0;
    uint32_t gapArea = 0;
    uint32_t newWaste = 0;
    std::vector<uint32_t> score;        // one per listed block, set by ChooseBlock
    std::vector<uint32_t> maximumUse;   // one per part type
    uint32_t chosen = 0;
    uint32_t round = 0;
    uint32_t types = 0;
    uint32_t RotatedIdOffset = 0;
    uint32_t target = 0;
    double start = 0, end = 0;
    uint16_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    bool newBlocks = false;
    bool targetReached = false;

private:
    void AddBaseBlock(uint32_t k, uint32_t width, uint32_t height, uint32_t id);
    int StoreCombination(bool vertical);

    BlockList listed_, previous_, new_;
    // (waste, width, height) of every listed block, for the duplicate rule.
    struct Key {
        uint32_t waste, width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    std::unordered_set<Key, KeyHash> listedKeys_;
};

// The engine, created once for the whole run of the program.
extern log3 ManualOptimizer;
