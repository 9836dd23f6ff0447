/*
 * Builds cutting layouts by joining rectangular blocks in pairs, one on top of the other or side
 * by side, and picks the one that leaves the least of the sheet unused. InitBlocks puts single
 * parts into listed_ and previous_; RunRoundPairs joins blocks of the first list with blocks of
 * the second and stores acceptable results in new_. EndRound copies those of a new size or waste
 * to listed_ and must run before PromoteNewBlocks, which moves new_ to previous_ and empties it.
 * ChooseBlock then scores listed_, and FreeBlocks gives the memory back.
 */
#include "core/manual.h"

#include <algorithm>
#include <chrono>
#include <cmath>

log3 ManualOptimizer;

DayClock SteadyDayClock()
{
    return [] {
        using namespace std::chrono;
        // The steady clock counts from an arbitrary point, so only the difference between two
        // readings means anything; 86400 seconds make one day.
        return duration<double>(steady_clock::now().time_since_epoch()).count() / 86400.0;
    };
}

// ---- BlockList ----

uint32_t* BlockList::Append(size_t words)
{
    // The block becomes visible only with Commit, which reads width and height from words 1 and 2,
    // so these must be filled in first. The returned pointer lasts until the next Append, whose
    // resize may move the data.
    pending_ = data_.size();
    data_.resize(pending_ + words);
    return data_.data() + pending_;
}

void BlockList::Commit(uint32_t waste)
{
    offsets_.push_back(pending_);
    waste_.push_back(waste);
    width_.push_back(data_[pending_ + 1]);
    height_.push_back(data_[pending_ + 2]);
}

// The source must not lie in this same list, since Append may move the data before it is copied.
void BlockList::AppendCopy(const uint32_t* block, size_t words, uint32_t waste)
{
    uint32_t* p = Append(words);
    std::copy(block, block + words, p);
    Commit(waste);
}

void BlockList::SetWaste(uint32_t k, uint32_t waste) { waste_[k] = waste; }

void BlockList::Clear()
{
    data_.clear();
    offsets_.clear();
    waste_.clear();
    width_.clear();
    height_.clear();
    pending_ = 0;
}

void BlockList::Release()
{
    BlockList empty;
    Swap(empty);
}

void BlockList::Swap(BlockList& other)
{
    data_.swap(other.data_);
    offsets_.swap(other.offsets_);
    waste_.swap(other.waste_);
    width_.swap(other.width_);
    height_.swap(other.height_);
    std::swap(pending_, other.pending_);
}

size_t BlockList::Bytes() const
{
    return data_.capacity() * sizeof(uint32_t) + offsets_.capacity() * sizeof(size_t) +
           (waste_.capacity() + width_.capacity() + height_.capacity()) * sizeof(uint32_t);
}

// ---- log3 ----

size_t log3::KeyHash::operator()(const Key& k) const
{
    uint64_t h = (uint64_t(k.waste) << 32 | k.width) * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (uint64_t(k.height) * 0xC2B2AE3D27D4EB4Full);
    return size_t(h ^ (h >> 32));
}

// A block holds its number of triples, width, height, one use count per part type, then the
// triples (id, x, y). A single part is one triple at the origin, without waste.
void log3::AddBaseBlock(uint32_t k, uint32_t width, uint32_t height, uint32_t id)
{
    uint32_t* b = listed_.Append(BlockWords(1));
    std::fill(b, b + BlockWords(1), 0u);
    b[0] = 1;
    b[1] = width;
    b[2] = height;
    b[3 + k] = 1;
    b[3 + types] = id;   // (id, 0, 0)
    listed_.Commit(0);
    previous_.AppendCopy(b, BlockWords(1), 0);
    listedKeys_.insert(Key{0, width, height});
}

void log3::InitBlocks(const OptimizerPart* parts, uint32_t T, uint32_t limit, float alphaStart,
                      uint32_t sheetL, uint32_t sheetW, uint32_t targetFill, uint32_t offset)
{
    RotatedIdOffset = offset;
    types = T;
    alpha = alphaStart;
    combinationLimit = limit;
    target = targetFill;
    L = sheetL;
    W = sheetW;
    round = 0;
    allocated = false;
    newBlocks = true;
    targetReached = false;
    start = Clock ? Clock() : 0.0;
    sheetArea = L * W;

    listed_.Clear();
    previous_.Clear();
    new_.Clear();
    listedKeys_.clear();
    score.clear();
    chosen = 0;
    maximumUse.assign(T, 0);

    for (uint32_t k = 0; k < T; ++k) {
        const OptimizerPart& p = parts[k];
        const uint32_t l = uint32_t(p.length);
        const uint32_t w = uint32_t(p.width);
        const uint32_t row = uint32_t(p.gridRow);
        const uint64_t pieceArea = uint64_t(l) * w;
        // A part that band thickness has shrunk to nothing is never placed
        // (and would divide by zero below).
        if (pieceArea == 0)
            continue;
        const uint32_t quantity = p.quantity > 0 ? uint32_t(p.quantity) : 0u;
        // No more pieces are allowed than the sheet's area could hold: on a 2000 x 1000 sheet, 20
        // pieces of 600 x 400 are capped at 2000000 / 240000 = 8.
        maximumUse[k] = uint32_t(std::min<uint64_t>(quantity, sheetArea / pieceArea));
        // A type of quantity 0 must not be offered as a block of its own either.
        if (maximumUse[k] == 0)
            continue;
        if (l <= L && w <= W)
            AddBaseBlock(k, l, w, row);
        if (p.rotationLock == 0 && w <= L && l <= W)
            AddBaseBlock(k, w, l, offset + row);
    }
}

bool log3::PairExceedsLimits() const
{
    const uint32_t* ci = listed_.Block(i) + 3;
    const uint32_t* cj = previous_.Block(j) + 3;
    for (uint32_t t = 0; t < types; ++t)
        if (uint64_t(ci[t]) + cj[t] > maximumUse[t])
            return true;
    return false;
}

// Returns 2 when the round should stop, because new_ is full or the target fill is passed, and 1
// to carry on.
int log3::TryPair(uint32_t pi, uint32_t pj)
{
    i = pi;
    j = pj;
    if (PairExceedsLimits())
        return 1;
    wI = listed_.Width(i);
    hI = listed_.Height(i);
    wJ = previous_.Width(j);
    hJ = previous_.Height(j);
    if (CombineVertically() == 2)
        return 2;
    if (CombineHorizontally() == 2)
        return 2;
    return 1;
}

// Does the work of TryPair for each pair, with the cheap size test ahead of the count test.
// Results go to new_, so neither list grows during the loops and a block made here is not joined
// again in the same round.
void log3::RunRoundPairs()
{
    const uint32_t nL = listed_.Count();
    const uint32_t nP = previous_.Count();
    for (uint32_t pi = 0; pi < nL; ++pi) {
        const uint32_t wi = listed_.Width(pi);
        const uint32_t hi = listed_.Height(pi);
        const uint32_t* ci = listed_.Block(pi) + 3;
        for (uint32_t pj = 0; pj < nP; ++pj) {
            const uint32_t wj = previous_.Width(pj);
            const uint32_t hj = previous_.Height(pj);
            // Neither combination fits the sheet: TryPair would change nothing.
            if (uint64_t(hi) + hj > W && uint64_t(wi) + wj > L)
                continue;
            const uint32_t* cj = previous_.Block(pj) + 3;
            bool over = false;
            for (uint32_t t = 0; t < types; ++t)
                if (uint64_t(ci[t]) + cj[t] > maximumUse[t]) {
                    over = true;
                    break;
                }
            if (over)
                continue;
            i = pi;
            j = pj;
            wI = wi;
            hI = hi;
            wJ = wj;
            hJ = hj;
            if (CombineVertically() == 2)
                return;
            if (CombineHorizontally() == 2)
                return;
        }
    }
}

int log3::CombineVertically()
{
    if (uint64_t(hI) + hJ > W)
        return 1;
    // Block j sits on top of block i, and the gap lies beside the narrower one. With i 60 x 20 and
    // j 40 x 30 it runs from (40, 20) to (60, 50); equal widths give a gap of area 0.
    if (wI > wJ) {
        gapX0 = wJ; gapY0 = hI; gapX1 = wI; gapY1 = hI + hJ;
    } else {
        gapX0 = wI; gapY0 = 0; gapX1 = wJ; gapY1 = hI;
    }
    return StoreCombination(true);
}

int log3::CombineHorizontally()
{
    if (uint64_t(wI) + wJ > L)
        return 1;
    // Block j stands to the right of block i, and the gap lies above the lower one.
    if (hI > hJ) {
        gapX0 = wI; gapY0 = hJ; gapX1 = wI + wJ; gapY1 = hI;
    } else {
        gapX0 = 0; gapY0 = hI; gapX1 = wI; gapY1 = hJ;
    }
    return StoreCombination(false);
}

int log3::StoreCombination(bool vertical)
{
    gapArea = (gapY1 - gapY0) * (gapX1 - gapX0);
    newWaste = listed_.Waste(i) + gapArea + previous_.Waste(j);
    const uint32_t width = vertical ? std::max(wI, wJ) : wI + wJ;
    const uint32_t height = vertical ? hI + hJ : std::max(hI, hJ);
    const uint32_t bounding = width * height;
    // Alpha is the share of the bounding rectangle that may be waste: at 0.25, a 60 x 50 block may
    // waste 750, so one with a gap of 600 is kept.
    const double tolerance = std::trunc(double(alpha) * double(bounding));
    if (double(newWaste) > tolerance)
        return 1;

    // Set before the limit test, so a combination that fits the tolerance counts as found even
    // when there is no room to store it.
    newBlocks = true;
    if (new_.Count() >= combinationLimit)
        return 2;

    const uint32_t* bi = listed_.Block(i);
    const uint32_t* bj = previous_.Block(j);
    const uint32_t nI = bi[0], nJ = bj[0];
    // A gap takes two extra triples with id 0, one for each of its opposite corners.
    const uint32_t n = nI + nJ + (gapArea != 0 ? 2 : 0);
    uint32_t* b = new_.Append(BlockWords(n));
    b[0] = n;
    b[1] = width;
    b[2] = height;
    for (uint32_t t = 0; t < types; ++t)
        b[3 + t] = bi[3 + t] + bj[3 + t];
    uint32_t* out = b + 3 + types;
    out = std::copy(bi + 3 + types, bi + 3 + types + 3 * size_t(nI), out);
    const uint32_t* tj = bj + 3 + types;
    // Triples of block i keep their positions; those of block j move by the height or width of i.
    const uint32_t dx = vertical ? 0 : wI;
    const uint32_t dy = vertical ? hI : 0;
    for (uint32_t t = 0; t < nJ; ++t) {
        *out++ = tj[3 * t];
        *out++ = tj[3 * t + 1] + dx;
        *out++ = tj[3 * t + 2] + dy;
    }
    if (gapArea != 0) {
        *out++ = 0; *out++ = gapX0; *out++ = gapY0;
        *out++ = 0; *out++ = gapX1; *out++ = gapY1;
    }
    new_.Commit(newWaste);

    const uint32_t used = bounding - newWaste;
    uint32_t fill = 0;
    // A sheet below 100 square units is no sheet: its fill counts as 0.
    if (vertical) {
        if (sheetArea / 100 != 0)
            fill = used / (sheetArea / 100);
    } else if (sheetArea != 0) {
        fill = uint32_t(uint64_t(used) * 100 / sheetArea);
    }
    // The block is already committed here, so stopping the round does not lose it.
    if (fill > target) {
        targetReached = true;
        return 2;
    }
    return 1;
}

void log3::EndRound()
{
    alpha = float(double(alpha) * 1.2);
    const uint32_t nNew = new_.Count();
    for (uint32_t k = 0; k < nNew; ++k) {
        const Key key{new_.Waste(k), new_.Width(k), new_.Height(k)};
        // The key holds waste, width and height but not the parts, so of several blocks alike in
        // these three only the first is listed.
        if (!listedKeys_.insert(key).second)
            continue;
        const uint32_t* b = new_.Block(k);
        listed_.AppendCopy(b, BlockWords(b[0]), new_.Waste(k));
    }
}

void log3::PromoteNewBlocks()
{
    // The swap hands the old storage of previous_ to new_, where Clear empties it but keeps its
    // capacity for the next round.
    previous_.Swap(new_);
    new_.Clear();
}

void log3::ChooseBlock()
{
    const uint32_t n = listed_.Count();
    score.assign(n, kNoScore);
    chosen = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t w = listed_.Width(k);
        const uint32_t h = listed_.Height(k);
        if (w > L || h > W) {
            score[k] = kNoScore;
            listed_.SetWaste(k, kNoScore);
        } else {
            // This is the sheet area not covered by parts: on a sheet of 5000, a 60 x 40 block
            // with waste 100 scores 5000 + 100 - 2400 = 2700. Equal scores go to the smaller
            // waste, then to the earlier block.
            score[k] = sheetArea + listed_.Waste(k) - w * h;
        }
        if (k > 0 && (score[k] < score[chosen] ||
                      (score[k] == score[chosen] && listed_.Waste(k) < listed_.Waste(chosen))))
            chosen = k;
    }

    end = Clock ? Clock() : 0.0;
    double days = end - start;
    if (days < 0)   // a time-of-day clock that passed midnight
        days += 1.0;
    // For example, 3725250 ms becomes 1 h, 2 min, 5 s and 250 ms.
    const uint64_t ms = uint64_t(std::llround(days * 86400000.0));
    hours = uint16_t(ms / 3600000);
    minutes = uint16_t(ms / 60000 % 60);
    seconds = uint16_t(ms / 1000 % 60);
    milliseconds = uint16_t(ms % 1000);
}

// Clearing would keep the capacity, so the containers are swapped with empty ones. Anything needed
// from the chosen block must be read before this.
void log3::FreeBlocks()
{
    listed_.Release();
    previous_.Release();
    new_.Release();
    decltype(listedKeys_)().swap(listedKeys_);
    std::vector<uint32_t>().swap(maximumUse);
    std::vector<uint32_t>().swap(score);
}

uint32_t log3::PieceCount(uint32_t k) const
{
    const uint32_t* b = listed_.Block(k);
    const uint32_t* t = b + 3 + types;
    uint32_t count = 0;
    // Gap corners carry id 0 and are not pieces.
    for (uint32_t q = 0; q < b[0]; ++q)
        if (t[3 * q] > 0)
            ++count;
    return count;
}

size_t log3::Bytes() const
{
    // Counts reserved capacity, not just what is in use; the share of the hash set is an estimate
    // of two pointers per entry plus its buckets.
    return listed_.Bytes() + previous_.Bytes() + new_.Bytes() +
           listedKeys_.size() * (sizeof(Key) + 2 * sizeof(void*)) +
           listedKeys_.bucket_count() * sizeof(void*) +
           (score.capacity() + maximumUse.capacity()) * sizeof(uint32_t);
}
