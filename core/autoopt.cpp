#include "core/autoopt.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

uint64_t g_randomState = kRandomStartState;

constexpr int32_t kNoScore = 2147483647;

} // namespace

uint32_t NextRandom()
{
    g_randomState = g_randomState * 0x0000015A00004E35ull + 1;
    return uint32_t(g_randomState >> 32) & 0x7FFFFFFFu;
}

uint64_t RandomState() { return g_randomState; }
void SetRandomState(uint64_t state) { g_randomState = state; }

// ---------------------------------------------------------------------------
// Choice of the best trial

void BestTrialScan::Start(const TrialSummary& first)
{
    sheets_ = float(first.sheetsUsed);
    yield_ = float(first.yield);
    trial_ = 0;
    cut_ = 0;
}

bool BestTrialScan::Consider(int k, const TrialSummary& t)
{
    // Integers are compared with the single-precision values exactly (as doubles).
    if (double(t.sheetsUsed) > double(sheets_))
        return false;
    bool taken = false;
    auto take = [&] {
        sheets_ = float(t.sheetsUsed);
        yield_ = float(t.yield);
        trial_ = float(k);
        cut_ = float(t.cutMeasure);
        taken = true;
    };
    if (t.yield == double(yield_) || double(t.cutMeasure) < double(cut_))
        take();
    if (t.yield < double(yield_))
        take();
    return taken;
}

int ChooseBestOf(const std::vector<TrialSummary>& trials)
{
    if (trials.empty())
        return 0;
    BestTrialScan scan;
    scan.Start(trials[0]);
    for (size_t k = 0; k < trials.size(); ++k)
        scan.Consider(int(k), trials[k]);
    return scan.Best();
}

// ---------------------------------------------------------------------------
// Workspace

void AutoOptimizer::LoadJob(const std::vector<OptimizerPart>& parts,
                            const std::vector<SheetInstance>& sheets, int trialCount)
{
    trialCount_ = trialCount;
    sheets_ = sheets;
    summaries_.clear();
    rows_.clear();
    rows_.reserve(parts.size());
    total_ = 0;
    for (const OptimizerPart& p : parts) {
        Row r;
        r.length = p.length;
        r.width = p.width;
        r.gridRow = p.gridRow;
        r.quantity = std::max<int64_t>(p.quantity, 0);
        r.canTurn = p.rotationLock == 0;
        // A piece of no size would fit without taking room; a lock other than
        // 0 and 1 allows no orientation at all.
        bool placeable = p.length > 0 && p.width > 0 && (p.rotationLock == 0 || p.rotationLock == 1);
        r.mayFit = false;
        if (placeable) {
            for (const SheetInstance& s : sheets) {
                bool normal = p.length <= s.length && p.width <= s.width;
                bool turned = r.canTurn && p.width <= s.length && p.length <= s.width;
                if (normal || turned) {
                    r.mayFit = true;
                    break;
                }
            }
        }
        total_ += r.quantity;
        rows_.push_back(r);
    }
    for (TrialResult* t : {&cur_, &best_}) {
        t->placed.clear();
        t->placedInRow.assign(rows_.size(), 0);
        t->offcuts.clear();
    }
    last_ = 0;
}

// ---------------------------------------------------------------------------
// One trial

void AutoOptimizer::ResetTrial()
{
    current_ = TrialSummary{};
    std::fill(cur_.placedInRow.begin(), cur_.placedInRow.end(), 0);
    cur_.placed.clear();
    cur_.offcuts.clear();
    placed_ = 0;
    last_ = 0;
    active_.clear();
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].quantity > 0 && rows_[r].mayFit)
            active_.push_back(int(r));
}

void AutoOptimizer::InitFreeRects(int32_t length, int32_t width)
{
    sx0_.assign(1, 0);
    sy0_.assign(1, 0);
    sx1_.assign(1, length);
    sy1_.assign(1, width);
    last_ = 0;
}

void AutoOptimizer::AppendSlot(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    ++last_;
    sx0_.push_back(x0);
    sy0_.push_back(y0);
    sx1_.push_back(x1);
    sy1_.push_back(y1);
}

int AutoOptimizer::ScoreFreeRects(const Row& row, bool& rotated) const
{
    const int32_t a = row.length;
    const int32_t b = row.width;
    const bool canTurn = row.canTurn;
    int32_t best = kNoScore;
    int chosen = -1;
    bool chosenRotated = false;
    const int32_t* x0 = sx0_.data();
    const int32_t* y0 = sy0_.data();
    const int32_t* x1 = sx1_.data();
    const int32_t* y1 = sy1_.data();
    for (int i = 0; i <= last_; ++i) {
        const int32_t wd = x1[i] - x0[i];
        const int32_t ht = y1[i] - y0[i];
        // Pieces have positive sizes, so an emptied slot (or one without
        // area) never takes one.
        const bool normal = a <= wd && b <= ht;
        const bool turned = canTurn && b <= wd && a <= ht;
        if (!normal && !turned)
            continue;
        const int32_t m1 = std::min(ht - b, wd - a);
        const int32_t m2 = std::min(ht - a, wd - b);
        const bool rot = !normal || (turned && m2 < m1);
        const int32_t score = rot ? m2 : m1;
        if (score < best) {
            best = score;
            chosen = i;
            chosenRotated = rot;
        }
    }
    rotated = chosenRotated;
    return chosen;
}

bool AutoOptimizer::RowFitsSlot(const Row& row, int i) const
{
    const int32_t wd = sx1_[size_t(i)] - sx0_[size_t(i)];
    const int32_t ht = sy1_[size_t(i)] - sy0_[size_t(i)];
    if (row.length <= wd && row.width <= ht)
        return true;
    return row.canTurn && row.width <= wd && row.length <= ht;
}

void AutoOptimizer::PlacePart(int rowIndex, int c, bool rotated)
{
    const Row& row = rows_[size_t(rowIndex)];
    const int32_t pl = rotated ? row.width : row.length;
    const int32_t pw = rotated ? row.length : row.width;
    const int32_t X0 = sx0_[size_t(c)], Y0 = sy0_[size_t(c)];
    const int32_t X1 = sx1_[size_t(c)], Y1 = sy1_[size_t(c)];

    cur_.placed.push_back({rowIndex, {sheetNumber_, X0, Y0, X0 + pl, Y0 + pw, rotated ? 1 : 0}});
    ++cur_.placedInRow[size_t(rowIndex)];
    ++placed_;
    area_ += int64_t(pl) * pw;
    current_.cutMeasure += int64_t(pl) + pw;

    // One value per placed piece in every trial; the first two trials use
    // fixed splits all the same.
    bool split = NextRandom() % 10 > 5;
    if (trial_ == 0)
        split = true;
    else if (trial_ == 1)
        split = false;

    const bool right = X0 + pl < X1;
    const bool up = Y0 + pw < Y1;
    auto set = [&](int32_t a, int32_t b, int32_t c1, int32_t d) {
        sx0_[size_t(c)] = a;
        sy0_[size_t(c)] = b;
        sx1_[size_t(c)] = c1;
        sy1_[size_t(c)] = d;
    };
    if (right && up) {
        if (split) {
            set(X0 + pl, Y0, X1, Y0 + pw);
            AppendSlot(X0, Y0 + pw, X1, Y1);
        } else {
            set(X0 + pl, Y0, X1, Y1);
            AppendSlot(X0, Y0 + pw, X0 + pl, Y1);
        }
    } else if (right) {
        set(X0 + pl, Y0, X1, Y1);
    } else if (up) {
        set(X0, Y0 + pw, X1, Y1);
    } else {
        set(0, 0, 0, 0);
    }
}

size_t AutoOptimizer::CornerPos(int32_t x, int32_t y) const
{
    uint64_t h = (uint64_t(uint32_t(x)) << 32 | uint32_t(y)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & cornerMask_;
}

void AutoOptimizer::BuildCornerTable()
{
    size_t size = 16;
    while (size < size_t(last_ + 1) * 2)
        size *= 2;
    cornerMask_ = size - 1;
    cornerKeys_.assign(size, 0);
    cornerSlots_.assign(size, -2);   // -2: free cell, -1: removed entry
    for (int i = 0; i <= last_; ++i) {
        if (sx1_[size_t(i)] == 0 && sy1_[size_t(i)] == 0 && sx0_[size_t(i)] == 0 && sy0_[size_t(i)] == 0)
            continue;
        const uint64_t key = uint64_t(uint32_t(sx0_[size_t(i)])) << 32 | uint32_t(sy0_[size_t(i)]);
        size_t pos = CornerPos(sx0_[size_t(i)], sy0_[size_t(i)]);
        while (cornerSlots_[pos] != -2)
            pos = (pos + 1) & cornerMask_;
        cornerKeys_[pos] = key;
        cornerSlots_[pos] = i;
    }
}

int AutoOptimizer::FindCorner(int32_t x, int32_t y) const
{
    const uint64_t key = uint64_t(uint32_t(x)) << 32 | uint32_t(y);
    size_t pos = CornerPos(x, y);
    while (cornerSlots_[pos] != -2) {
        if (cornerKeys_[pos] == key)
            return cornerSlots_[pos];
        pos = (pos + 1) & cornerMask_;
    }
    return -1;
}

void AutoOptimizer::MergeFreeRects()
{
    merged_.clear();
    if (last_ < 3)
        return;
    // Slot i merges with the first later slot j that lies directly above it
    // with the same x span or directly right of it with the same y span. Free
    // rectangles are disjoint, so each of the two can only be the slot whose
    // corner touches i's far edge.
    BuildCornerTable();
    auto setKey = [&](int32_t x, int32_t y, int32_t slot) {
        const uint64_t key = uint64_t(uint32_t(x)) << 32 | uint32_t(y);
        size_t pos = CornerPos(x, y);
        while (cornerSlots_[pos] != -2) {
            if (cornerKeys_[pos] == key) {
                cornerSlots_[pos] = slot;
                return;
            }
            pos = (pos + 1) & cornerMask_;
        }
    };
    for (int i = 0; i < last_; ++i) {
        const int32_t ax0 = sx0_[size_t(i)], ay0 = sy0_[size_t(i)];
        const int32_t ax1 = sx1_[size_t(i)], ay1 = sy1_[size_t(i)];
        if (int64_t(ax0) + ay0 + ax1 + ay1 == 0)
            continue;
        int j = -1;
        const int above = FindCorner(ax0, ay1);
        if (above > i && sx1_[size_t(above)] == ax1)
            j = above;
        const int right = FindCorner(ax1, ay0);
        if (right > i && sy1_[size_t(right)] == ay1 && (j < 0 || right < j))
            j = right;
        if (j < 0)
            continue;
        setKey(sx0_[size_t(j)], sy0_[size_t(j)], -1);
        sx0_[size_t(j)] = ax0;
        sy0_[size_t(j)] = ay0;
        sx0_[size_t(i)] = sy0_[size_t(i)] = sx1_[size_t(i)] = sy1_[size_t(i)] = 0;
        setKey(ax0, ay0, j);
        merged_.push_back(j);
    }
}

void AutoOptimizer::CollectOffcuts(bool sheetHoldsParts)
{
    if (last_ <= 0) {
        // A free list that never grew records no offcut for the trials: the
        // cut measure, and so the choice of the best trial, leave it out. The
        // result still needs the remainder in slot 0, or it would be drawn,
        // listed and booked nowhere.
        const int32_t wd = sx1_[0] - sx0_[0];
        const int32_t ht = sy1_[0] - sy0_[0];
        if (sheetHoldsParts && wd > 0 && ht > 0)
            cur_.offcuts.push_back({sx0_[0], sy0_[0], sx1_[0], sy1_[0], sheetNumber_});
        return;
    }
    for (int i = 0; i <= last_; ++i) {
        const int32_t wd = sx1_[size_t(i)] - sx0_[size_t(i)];
        const int32_t ht = sy1_[size_t(i)] - sy0_[size_t(i)];
        if (wd > 0 && ht > 0) {
            cur_.offcuts.push_back({sx0_[size_t(i)], sy0_[size_t(i)], sx1_[size_t(i)], sy1_[size_t(i)], sheetNumber_});
            current_.cutMeasure += int64_t(wd) + ht;
        }
    }
}

void AutoOptimizer::RunTrial(int k)
{
    trial_ = k;
    ResetTrial();
    for (size_t s = 0; s < sheets_.size(); ++s) {
        const SheetInstance& sheet = sheets_[s];
        if (placed_ == total_)
            break;
        if (active_.empty()) {
            // Nothing left can fit: every remaining sheet is processed empty.
            current_.sheetsUsed += int32_t(sheets_.size() - s);
            current_.yield = 0.0;
            break;
        }
        const int32_t L = sheet.length;
        const int32_t W = sheet.width;
        sheetNumber_ = sheet.sheetNumber;
        area_ = 0;
        InitFreeRects(L, W);

        // Passes over the pieces until one places nothing. Within a pass the
        // free space only shrinks, so once a row's next piece finds no slot,
        // the rest of that row waits for the merge; after the merge, only a
        // row that fits one of the grown slots can place again.
        candidates_ = active_;
        for (;;) {
            bool placedAny = false;
            for (int r : candidates_) {
                const Row& row = rows_[size_t(r)];
                int64_t& n = cur_.placedInRow[size_t(r)];
                while (n < row.quantity) {
                    bool rotated = false;
                    const int c = ScoreFreeRects(row, rotated);
                    if (c < 0)
                        break;
                    PlacePart(r, c, rotated);
                    placedAny = true;
                }
            }
            MergeFreeRects();
            if (!placedAny)
                break;
            active_.erase(std::remove_if(active_.begin(), active_.end(),
                                         [&](int r) {
                                             return cur_.placedInRow[size_t(r)] >= rows_[size_t(r)].quantity;
                                         }),
                          active_.end());
            candidates_.clear();
            for (int r : active_) {
                for (int j : merged_) {
                    if (RowFitsSlot(rows_[size_t(r)], j)) {
                        candidates_.push_back(r);
                        break;
                    }
                }
            }
        }

        CollectOffcuts(area_ > 0);
        const uint64_t sheetArea = (L > 0 && W > 0) ? uint64_t(L) * uint64_t(W) / 100 : 0;
        // A sheet below 1 mm² cannot give a percentage; it counts as empty.
        current_.yield = sheetArea ? double(area_) / double(sheetArea) : 0.0;
        current_.sheetsUsed += 1;
    }

    if (k == 0 || int(summaries_.size()) != k)
        summaries_.resize(size_t(k));
    summaries_.push_back(current_);
    if (k == 0) {
        scan_.Start(current_);
        scan_.Consider(0, current_);
        std::swap(cur_, best_);
    } else if (scan_.Consider(k, current_)) {
        std::swap(cur_, best_);
    }
}

int AutoOptimizer::ChooseBestTrial() const
{
    return ChooseBestOf(summaries_);
}

void AutoOptimizer::CopyBestTo(Job& job) const
{
    // Piece order: row by row, each row's pieces in the order they were placed.
    std::vector<size_t> start(rows_.size() + 1, 0);
    for (size_t r = 0; r < rows_.size(); ++r)
        start[r + 1] = start[r] + size_t(best_.placedInRow[r]);
    job.PlacedParts.assign(best_.placed.size(), PlacedPart{});
    for (const auto& [row, p] : best_.placed) {
        PlacedPart& out = job.PlacedParts[start[size_t(row)]++];
        out.sheet = p.sheet;
        out.x0 = p.x0;
        out.y0 = p.y0;
        out.x1 = p.x1;
        out.y1 = p.y1;
        out.rotated = p.rotated;
        out.gridRow = rows_[size_t(row)].gridRow;
    }
    // Pieces on a sheet numbered 0 or below do not count as placed.
    job.PlacedParts.erase(std::remove_if(job.PlacedParts.begin(), job.PlacedParts.end(),
                                         [](const PlacedPart& p) { return p.sheet <= 0; }),
                          job.PlacedParts.end());
    job.Offcuts.clear();
    job.Offcuts.reserve(best_.offcuts.size());
    for (const AutoOffcut& o : best_.offcuts)
        job.Offcuts.push_back({o.sheet, o.x0, o.y0, o.x1, o.y1});
}
