#include "core/autoopt.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "core/runscheduling.h"
#include "core/trialchooser.h"
#include "core/workerpool.h"

namespace {

uint64_t g_randomState = kRandomStartState;

constexpr int32_t kNoScore = 2147483647;
constexpr uint64_t kRandomMultiplier = 0x0000015A00004E35ull;
constexpr double kRowsPerSheetFill = 5.0;
constexpr int64_t kSkipRowsFrom = 150;
// Jobs of up to this many rows try rows through bit masks of their sizes.
constexpr int kMaskWords = 4;
constexpr size_t kMaskRows = 64 * kMaskWords;
// Below this many free slots a plain scan merges faster than the corner table.
constexpr int kMergeByScanBelow = 32;
// Pieces times trials for each thread past the first (bench_limit's job-size
// table): below it a shared run is no faster than one thread, and on a
// loaded machine slower.
constexpr double kWorkPerExtraThread = 200000;

} // namespace

uint32_t NextRandom()
{
    g_randomState = g_randomState * kRandomMultiplier + 1;
    return uint32_t(g_randomState >> 32) & 0x7FFFFFFFu;
}

uint64_t RandomState() { return g_randomState; }
void SetRandomState(uint64_t state) { g_randomState = state; }

uint64_t RandomStateAfter(uint64_t state, uint64_t draws)
{
    // n steps of S := a S + c are one step of S := A S + C; the pair (A, C)
    // for 2n steps is that for n steps applied twice.
    uint64_t mul = 1, add = 0;
    uint64_t stepMul = kRandomMultiplier, stepAdd = 1;
    for (; draws; draws >>= 1) {
        if (draws & 1) {
            mul *= stepMul;
            add = add * stepMul + stepAdd;
        }
        stepAdd = (stepMul + 1) * stepAdd;
        stepMul *= stepMul;
    }
    return mul * state + add;
}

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

bool BestTrialScan::Next(int k, const TrialSummary& t)
{
    if (k == 0) {
        Start(t);
        Consider(0, t);
        return true;
    }
    return Consider(k, t);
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
// The working state of one trial

class AutoOptimizer::Workspace {
public:
    explicit Workspace(const AutoOptimizer& job) : job_(job) {}

    // Runs trial k with the generator starting at `state`. With a cancel
    // flag, gives up (returning false) as soon as *cancel no longer equals
    // `epoch`.
    bool Run(int k, uint64_t state, const std::atomic<int>* cancel = nullptr, int epoch = 0);

    TrialSummary current_;
    TrialResult cur_;
    int64_t placed_ = 0;    // pieces placed, and so values drawn
    uint64_t random_ = 0;   // the generator's state

private:
    using Row = AutoOptimizer::Row;

    // The largest shorter and longer sides among some free slots.
    struct Envelope {
        int32_t shortSide = 0;
        int32_t longSide = 0;
        int64_t area = 0;
    };

    void ResetTrial();
    bool NothingLeftFits() const;
    void InitFreeRects(int32_t length, int32_t width);
    // Places what fits on the current sheet, in passes until one places nothing.
    void FillSheet();
    void FillSheetSkippingRows();
    // The same with the rows that may fit as bits, for jobs of few rows.
    void FillSheetByRowMasks();
    // Of the given slots, or of the first `count` slots when `slots` is null.
    Envelope SlotEnvelope(const int* slots, int count) const;
    // Places row r's pieces while a free slot takes one: whether any went,
    // and whether a slot with one of the room's largest sides was used.
    struct RowPlacing {
        bool placed = false;
        bool roomShrank = false;
    };
    RowPlacing PlaceRow(int r, const Envelope& room);
    // Placing only shrinks the free space until the next merge: the room
    // stays an upper bound, made tighter to the slots there are now.
    void TightenRoom(Envelope& room) const;
    // The first row from `from` on with pieces left whose shorter side is at
    // most `shortSide` (-1 for none).
    int NextRowWithin(int from, int32_t shortSide) const;
    void SetShortSide(int row, int32_t value);
    // Scores every free slot for the row's piece and picks the tightest
    // (ties to the lowest slot); -1 when no slot takes it.
    int ScoreFreeRects(const Row& row, bool& rotated) const;
    void PlacePart(int rowIndex, int slot, bool rotated);
    void MergeFreeRects();
    // The same for a short free list: every later slot looked at.
    void MergeFreeRectsByScan();
    // Adds the free slots of the sheet just filled to the trial's offcuts.
    void CollectOffcuts(bool sheetHoldsParts);
    void AppendSlot(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    bool RowFitsSlot(const Row& row, int slot) const;

    // Corner lookup for the merge: free rectangles never overlap, so a
    // corner names at most one slot.
    void BuildCornerTable();
    int FindCorner(int32_t x, int32_t y) const;
    size_t CornerPos(int32_t x, int32_t y) const;

    const AutoOptimizer& job_;
    int trial_ = 0;
    int32_t sheetNumber_ = 0;
    int64_t area_ = 0;
    std::vector<int> active_;      // rows with pieces left that can fit somewhere
    std::vector<int> candidates_;  // rows that may place in the coming pass
    std::vector<int> merged_;      // slots grown by the last merge
    // A tree of minima over the rows' shorter sides (kNoScore for rows with
    // nothing left that fits); node 1 is the root, the rows are the leaves.
    std::vector<int32_t> shortSides_;
    // Or, for jobs of few rows, a bit for each row with pieces left.
    uint64_t activeBits_[kMaskWords] = {};

    // Free rectangles of the sheet being filled; emptied slots stay. Their
    // sizes are kept beside them: the fit tests read nothing else.
    std::vector<int32_t> sx0_, sy0_, sx1_, sy1_;
    std::vector<int32_t> swd_, sht_;
    int last_ = 0;

    std::vector<uint64_t> cornerKeys_;
    std::vector<int32_t> cornerSlots_;
    size_t cornerMask_ = 0;
};

void AutoOptimizer::Workspace::ResetTrial()
{
    current_ = TrialSummary{};
    cur_.placedInRow.assign(job_.rows_.size(), 0);
    cur_.placed.clear();
    cur_.offcuts.clear();
    placed_ = 0;
    last_ = 0;
    active_.clear();
    const size_t rowCount = job_.rows_.size();
    if (job_.skipRows_ && job_.maskWords_ > 0) {
        std::fill(std::begin(activeBits_), std::end(activeBits_), 0);
        for (size_t r = 0; r < rowCount; ++r)
            if (job_.rows_[r].quantity > 0 && job_.rows_[r].mayFit)
                activeBits_[r >> 6] |= uint64_t(1) << (r & 63);
        return;
    }
    if (job_.skipRows_) {
        size_t leaves = 1;
        while (leaves < rowCount)
            leaves *= 2;
        shortSides_.assign(2 * leaves, kNoScore);
        for (size_t r = 0; r < rowCount; ++r) {
            const Row& row = job_.rows_[r];
            if (row.quantity > 0 && row.mayFit)
                shortSides_[leaves + r] = std::min(row.length, row.width);
        }
        for (size_t i = leaves - 1; i >= 1; --i)
            shortSides_[i] = std::min(shortSides_[2 * i], shortSides_[2 * i + 1]);
        return;
    }
    for (size_t r = 0; r < rowCount; ++r)
        if (job_.rows_[r].quantity > 0 && job_.rows_[r].mayFit)
            active_.push_back(int(r));
}

void AutoOptimizer::Workspace::InitFreeRects(int32_t length, int32_t width)
{
    sx0_.assign(1, 0);
    sy0_.assign(1, 0);
    sx1_.assign(1, length);
    sy1_.assign(1, width);
    swd_.assign(1, length);
    sht_.assign(1, width);
    last_ = 0;
    merged_.clear();
}

void AutoOptimizer::Workspace::AppendSlot(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    ++last_;
    sx0_.push_back(x0);
    sy0_.push_back(y0);
    sx1_.push_back(x1);
    sy1_.push_back(y1);
    swd_.push_back(x1 - x0);
    sht_.push_back(y1 - y0);
}

int AutoOptimizer::Workspace::ScoreFreeRects(const Row& row, bool& rotated) const
{
    const int32_t a = row.length;
    const int32_t b = row.width;
    const bool canTurn = row.canTurn;
    int32_t best = kNoScore;
    int chosen = -1;
    bool chosenRotated = false;
    const int32_t* wds = swd_.data();
    const int32_t* hts = sht_.data();
    for (int i = 0; i <= last_; ++i) {
        const int32_t wd = wds[i];
        const int32_t ht = hts[i];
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

bool AutoOptimizer::Workspace::RowFitsSlot(const Row& row, int i) const
{
    const int32_t wd = swd_[size_t(i)];
    const int32_t ht = sht_[size_t(i)];
    if (row.length <= wd && row.width <= ht)
        return true;
    return row.canTurn && row.width <= wd && row.length <= ht;
}

void AutoOptimizer::Workspace::PlacePart(int rowIndex, int c, bool rotated)
{
    const Row& row = job_.rows_[size_t(rowIndex)];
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
    random_ = random_ * kRandomMultiplier + 1;
    bool split = (uint32_t(random_ >> 32) & 0x7FFFFFFFu) % 10 > 5;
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
        swd_[size_t(c)] = c1 - a;
        sht_[size_t(c)] = d - b;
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

size_t AutoOptimizer::Workspace::CornerPos(int32_t x, int32_t y) const
{
    uint64_t h = (uint64_t(uint32_t(x)) << 32 | uint32_t(y)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & cornerMask_;
}

void AutoOptimizer::Workspace::BuildCornerTable()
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

int AutoOptimizer::Workspace::FindCorner(int32_t x, int32_t y) const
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

void AutoOptimizer::Workspace::MergeFreeRects()
{
    merged_.clear();
    if (last_ < 3)
        return;
    if (last_ < kMergeByScanBelow) {
        MergeFreeRectsByScan();
        return;
    }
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
        swd_[size_t(j)] = sx1_[size_t(j)] - ax0;
        sht_[size_t(j)] = sy1_[size_t(j)] - ay0;
        sx0_[size_t(i)] = sy0_[size_t(i)] = sx1_[size_t(i)] = sy1_[size_t(i)] = 0;
        swd_[size_t(i)] = sht_[size_t(i)] = 0;
        setKey(ax0, ay0, j);
        merged_.push_back(j);
    }
}

void AutoOptimizer::Workspace::MergeFreeRectsByScan()
{
    int32_t* x0 = sx0_.data();
    int32_t* y0 = sy0_.data();
    int32_t* x1 = sx1_.data();
    int32_t* y1 = sy1_.data();
    for (int i = 0; i < last_; ++i) {
        const int32_t ax0 = x0[i], ay0 = y0[i], ax1 = x1[i], ay1 = y1[i];
        if (int64_t(ax0) + ay0 + ax1 + ay1 == 0)
            continue;
        for (int j = i + 1; j <= last_; ++j) {
            // An emptied slot is all zero and never matches a slot with area.
            if ((ay1 == y0[j] && ax1 == x1[j] && ax0 == x0[j]) || (ax1 == x0[j] && ay0 == y0[j] && ay1 == y1[j])) {
                x0[j] = ax0;
                y0[j] = ay0;
                swd_[size_t(j)] = x1[j] - ax0;
                sht_[size_t(j)] = y1[j] - ay0;
                x0[i] = y0[i] = x1[i] = y1[i] = 0;
                swd_[size_t(i)] = sht_[size_t(i)] = 0;
                merged_.push_back(j);
                break;
            }
        }
    }
}

void AutoOptimizer::Workspace::CollectOffcuts(bool sheetHoldsParts)
{
    if (last_ <= 0) {
        // A free list that never grew records no offcut for the trials: the
        // cut measure, and so the choice of the best trial, leave it out. The
        // result still needs the remainder in slot 0, or it would be drawn,
        // listed and booked nowhere.
        const int32_t wd = swd_[0];
        const int32_t ht = sht_[0];
        if (sheetHoldsParts && wd > 0 && ht > 0)
            cur_.offcuts.push_back({sx0_[0], sy0_[0], sx1_[0], sy1_[0], sheetNumber_});
        return;
    }
    for (int i = 0; i <= last_; ++i) {
        const int32_t wd = swd_[size_t(i)];
        const int32_t ht = sht_[size_t(i)];
        if (wd > 0 && ht > 0) {
            cur_.offcuts.push_back({sx0_[size_t(i)], sy0_[size_t(i)], sx1_[size_t(i)], sy1_[size_t(i)], sheetNumber_});
            current_.cutMeasure += int64_t(wd) + ht;
        }
    }
}

bool AutoOptimizer::Workspace::Run(int k, uint64_t state, const std::atomic<int>* cancel, int epoch)
{
    const std::vector<SheetInstance>& sheets = job_.sheets_;
    trial_ = k;
    random_ = state;
    ResetTrial();
    for (size_t s = 0; s < sheets.size(); ++s) {
        const SheetInstance& sheet = sheets[s];
        if (placed_ == job_.total_)
            break;
        if (NothingLeftFits()) {
            // Every remaining sheet is processed empty.
            current_.sheetsUsed += int32_t(sheets.size() - s);
            current_.yield = 0.0;
            break;
        }
        if (cancel && cancel->load(std::memory_order_relaxed) != epoch)
            return false;
        const int32_t L = sheet.length;
        const int32_t W = sheet.width;
        sheetNumber_ = sheet.sheetNumber;
        area_ = 0;
        InitFreeRects(L, W);
        if (job_.skipRows_ && job_.maskWords_ > 0)
            FillSheetByRowMasks();
        else if (job_.skipRows_)
            FillSheetSkippingRows();
        else
            FillSheet();
        CollectOffcuts(area_ > 0);
        const uint64_t sheetArea = (L > 0 && W > 0) ? uint64_t(L) * uint64_t(W) / 100 : 0;
        // A sheet below 1 mm² cannot give a percentage; it counts as empty.
        current_.yield = sheetArea ? double(area_) / double(sheetArea) : 0.0;
        current_.sheetsUsed += 1;
    }
    return true;
}

bool AutoOptimizer::Workspace::NothingLeftFits() const
{
    if (job_.skipRows_ && job_.maskWords_ > 0)
        return std::all_of(std::begin(activeBits_), std::end(activeBits_), [](uint64_t w) { return w == 0; });
    return job_.skipRows_ ? shortSides_[1] == kNoScore : active_.empty();
}

void AutoOptimizer::Workspace::FillSheet()
{
    const std::vector<Row>& rows = job_.rows_;
    // Passes over the pieces until one places nothing. Within a pass the
    // free space only shrinks, so once a row's next piece finds no slot,
    // the rest of that row waits for the merge; after the merge, only a
    // row that fits one of the grown slots can place again.
    candidates_ = active_;
    for (;;) {
        bool placedAny = false;
        for (int r : candidates_) {
            const Row& row = rows[size_t(r)];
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
                                     [&](int r) { return cur_.placedInRow[size_t(r)] >= rows[size_t(r)].quantity; }),
                      active_.end());
        candidates_.clear();
        for (int r : active_) {
            for (int j : merged_) {
                if (RowFitsSlot(rows[size_t(r)], j)) {
                    candidates_.push_back(r);
                    break;
                }
            }
        }
    }
}

AutoOptimizer::Workspace::Envelope AutoOptimizer::Workspace::SlotEnvelope(const int* slots, int count) const
{
    // The room only filters: a slot without area (all zero once emptied)
    // may widen it, never narrow it, so no slot needs a test of its own.
    int32_t shortSide = 0, longSide = 0;
    int64_t area = 0;
    const int32_t* wds = swd_.data();
    const int32_t* hts = sht_.data();
    if (slots) {
        for (int n = 0; n < count; ++n) {
            const int32_t wd = wds[slots[n]], ht = hts[slots[n]];
            shortSide = std::max(shortSide, std::min(wd, ht));
            longSide = std::max(longSide, std::max(wd, ht));
            area = std::max(area, int64_t(wd) * ht);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const int32_t wd = wds[i], ht = hts[i];
            shortSide = std::max(shortSide, std::min(wd, ht));
            longSide = std::max(longSide, std::max(wd, ht));
            area = std::max(area, int64_t(wd) * ht);
        }
    }
    return {shortSide, longSide, area};
}

AutoOptimizer::Workspace::RowPlacing AutoOptimizer::Workspace::PlaceRow(int r, const Envelope& room)
{
    const Row& row = job_.rows_[size_t(r)];
    int64_t& n = cur_.placedInRow[size_t(r)];
    const int64_t before = n;
    bool roomShrank = false;
    while (n < row.quantity) {
        bool rotated = false;
        const int c = ScoreFreeRects(row, rotated);
        if (c < 0)
            break;
        const int32_t wd = swd_[size_t(c)];
        const int32_t ht = sht_[size_t(c)];
        roomShrank = roomShrank || std::min(wd, ht) >= room.shortSide || std::max(wd, ht) >= room.longSide ||
                     int64_t(wd) * ht >= room.area;
        PlacePart(r, c, rotated);
    }
    return {n != before, roomShrank};
}

void AutoOptimizer::Workspace::TightenRoom(Envelope& room) const
{
    const Envelope now = SlotEnvelope(nullptr, last_ + 1);
    room.shortSide = std::min(room.shortSide, now.shortSide);
    room.longSide = std::min(room.longSide, now.longSide);
    room.area = std::min(room.area, now.area);
}

void AutoOptimizer::Workspace::FillSheetSkippingRows()
{
    const std::vector<Row>& rows = job_.rows_;
    // The same passes as FillSheet, but a row is looked at only when its
    // piece's sides fit within the largest sides of the free slots that can
    // still take it: all of them in the first pass, the grown ones after a
    // merge. The rows come from a tree of their shorter sides, so a sheet
    // that has no room left for any row costs a few steps, not one per row.
    //
    // No piece goes into a slot of less area; rows come largest first, so
    // the rows before the first one small enough for the largest slot are
    // passed over at once.
    Envelope room = SlotEnvelope(nullptr, last_ + 1);
    for (;;) {
        bool placedAny = false;
        int from = job_.FirstRowOfAreaAtMost(room.area);
        for (int r = NextRowWithin(from, room.shortSide); r >= 0;
             r = NextRowWithin(std::max(r + 1, from), room.shortSide)) {
            const Row& row = rows[size_t(r)];
            if (std::max(row.length, row.width) > room.longSide || row.area > room.area)
                continue;
            const RowPlacing placing = PlaceRow(r, room);
            if (!placing.placed)
                continue;
            placedAny = true;
            if (cur_.placedInRow[size_t(r)] >= row.quantity)
                SetShortSide(r, kNoScore);
            if (placing.roomShrank) {
                TightenRoom(room);
                // The room only shrinks within a pass: search on from where it
                // was (a step at a time would cost a walk over the rows on a
                // job of many rows where each sheet takes one piece).
                from = job_.FirstRowOfAreaAtMost(room.area, from);
            }
        }
        // A pass that placed nothing after a merge that joined nothing
        // leaves nothing more to join.
        if (placedAny || !merged_.empty())
            MergeFreeRects();
        if (!placedAny)
            break;
        room = SlotEnvelope(merged_.data(), int(merged_.size()));
    }
}

void AutoOptimizer::Workspace::FillSheetByRowMasks()
{
    const std::vector<Row>& rows = job_.rows_;
    const int words = job_.maskWords_;
    // FillSheetSkippingRows, with the rows whose sides and area fit the room
    // found by a few ANDs of precomputed masks instead of a walk per row.
    uint64_t fits[kMaskWords] = {};
    auto setRoom = [&](const Envelope& room) {
        const uint64_t* s = job_.RowsAtMost(job_.byShortSide_, room.shortSide);
        const uint64_t* l = job_.RowsAtMost(job_.byLongSide_, room.longSide);
        const uint64_t* a = job_.RowsAtMost(job_.byArea_, room.area);
        for (int w = 0; w < words; ++w)
            fits[w] = activeBits_[w] & s[w] & l[w] & a[w];
    };
    auto nextRow = [&](int from) {
        for (int w = from >> 6; w < words; ++w) {
            uint64_t bits = fits[w];
            if (w == from >> 6)
                bits &= ~uint64_t(0) << (from & 63);
            if (bits)
                return w * 64 + __builtin_ctzll(bits);
        }
        return -1;
    };
    Envelope room = SlotEnvelope(nullptr, last_ + 1);
    for (;;) {
        bool placedAny = false;
        setRoom(room);
        for (int r = nextRow(0); r >= 0; r = nextRow(r + 1)) {
            const RowPlacing placing = PlaceRow(r, room);
            if (!placing.placed)
                continue;
            placedAny = true;
            if (cur_.placedInRow[size_t(r)] >= rows[size_t(r)].quantity)
                activeBits_[r >> 6] &= ~(uint64_t(1) << (r & 63));
            if (placing.roomShrank) {
                TightenRoom(room);
                setRoom(room);
            }
        }
        if (placedAny || !merged_.empty())
            MergeFreeRects();
        if (!placedAny)
            break;
        room = SlotEnvelope(merged_.data(), int(merged_.size()));
    }
}

int AutoOptimizer::Workspace::NextRowWithin(int from, int32_t shortSide) const
{
    const size_t leaves = shortSides_.size() / 2;
    if (size_t(from) >= leaves)
        return -1;
    shortSide = std::min(shortSide, kNoScore - 1);   // never a row without pieces that fit
    size_t i = leaves + size_t(from);
    for (;;) {
        if (shortSides_[i] <= shortSide) {
            while (i < leaves) {
                i *= 2;
                if (shortSides_[i] > shortSide)
                    ++i;
            }
            return int(i - leaves);
        }
        while (i & 1)   // up while the node is a right child
            i >>= 1;
        if (i == 0)
            return -1;
        ++i;
    }
}

void AutoOptimizer::Workspace::SetShortSide(int row, int32_t value)
{
    size_t i = shortSides_.size() / 2 + size_t(row);
    shortSides_[i] = value;
    for (i >>= 1; i >= 1; i >>= 1)
        shortSides_[i] = std::min(shortSides_[2 * i], shortSides_[2 * i + 1]);
}

// ---------------------------------------------------------------------------
// Workspace

AutoOptimizer::AutoOptimizer() = default;
AutoOptimizer::~AutoOptimizer() = default;

void AutoOptimizer::LoadJob(const std::vector<OptimizerPart>& parts,
                            const std::vector<SheetInstance>& sheets, int trialCount)
{
    trialCount_ = trialCount;
    sheets_ = sheets;
    summaries_.clear();
    rows_.clear();
    rows_.reserve(parts.size());
    total_ = 0;
    mayPlace_ = 0;
    for (const OptimizerPart& p : parts) {
        Row r;
        r.length = p.length;
        r.width = p.width;
        r.gridRow = p.gridRow;
        r.quantity = std::max<int64_t>(p.quantity, 0);
        r.canTurn = p.rotationLock == 0;
        r.area = int64_t(p.length) * p.width;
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
        if (r.mayFit)
            mayPlace_ += r.quantity;
        rows_.push_back(r);
    }
    // Skipping rows pays when many rows would be tried in vain on a sheet:
    // measured on workshop and limit-sized jobs, from about five rows for
    // each piece an average sheet holds, and from 150 rows whatever the
    // sheet holds. With fewer rows the plain list is a little faster.
    double pieceArea = 0;
    int64_t pieces = 0;
    int64_t rowsThatFit = 0;
    for (const Row& r : rows_)
        if (r.mayFit && r.quantity > 0) {
            pieceArea += double(r.length) * double(r.width) * double(r.quantity);
            pieces += r.quantity;
            ++rowsThatFit;
        }
    if (pieces > 0 && !sheets.empty()) {
        const double piecesPerSheet = double(sheets[0].length) * double(sheets[0].width) / (pieceArea / double(pieces));
        skipRows_ = rowsThatFit >= kSkipRowsFrom ||
                    double(rowsThatFit) >= kRowsPerSheetFill * std::max(1.0, piecesPerSheet);
    } else {
        skipRows_ = false;
    }
    prefixMinArea_.assign(rows_.size(), std::numeric_limits<int64_t>::max());
    int64_t smallest = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].mayFit && rows_[i].quantity > 0)
            smallest = std::min(smallest, rows_[i].area);
        prefixMinArea_[i] = smallest;
    }
    // Masks of the rows by size: entry k of a table holds the rows with the
    // k smallest values.
    maskWords_ = rows_.size() <= kMaskRows ? int((rows_.size() + 63) / 64) : 0;
    auto buildMasks = [&](RowMasks& m, auto value) {
        m.bound.clear();
        m.bits.clear();
        if (maskWords_ == 0)
            return;
        std::vector<size_t> order(rows_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return value(rows_[a]) < value(rows_[b]); });
        m.bits.assign((order.size() + 1) * size_t(kMaskWords), 0);
        for (size_t k = 0; k < order.size(); ++k) {
            m.bound.push_back(value(rows_[order[k]]));
            std::copy_n(&m.bits[k * kMaskWords], kMaskWords, &m.bits[(k + 1) * kMaskWords]);
            m.bits[(k + 1) * kMaskWords + order[k] / 64] |= uint64_t(1) << (order[k] % 64);
        }
        // Buckets of values, at most 2048: the rows below each bucket's start.
        const int64_t largest = std::max<int64_t>(m.bound.empty() ? 0 : m.bound.back(), 0);
        m.shift = 0;
        while ((uint64_t(largest) >> m.shift) >= 2048)
            ++m.shift;
        m.rowsBelow.resize(size_t(uint64_t(largest) >> m.shift) + 1);
        for (size_t b = 0; b < m.rowsBelow.size(); ++b)
            m.rowsBelow[b] = uint16_t(CountAtMost(m.bound.data(), m.bound.size(), int64_t(b << m.shift) - 1));
    };
    buildMasks(byShortSide_, [](const Row& r) { return int64_t(std::min(r.length, r.width)); });
    buildMasks(byLongSide_, [](const Row& r) { return int64_t(std::max(r.length, r.width)); });
    buildMasks(byArea_, [](const Row& r) { return r.area; });
    best_.placed.clear();
    best_.placedInRow.assign(rows_.size(), 0);
    best_.offcuts.clear();
    wasted_ = 0;
}

AutoOptimizer::Workspace& AutoOptimizer::Sequential()
{
    if (!sequential_)
        sequential_ = std::make_unique<Workspace>(*this);
    return *sequential_;
}

bool AutoOptimizer::Consider(int k, const TrialSummary& summary)
{
    if (k == 0 || int(summaries_.size()) != k)
        summaries_.resize(size_t(k));
    summaries_.push_back(summary);
    return scan_.Next(k, summary);
}

void AutoOptimizer::RunTrial(int k)
{
    Workspace& ws = Sequential();
    ws.Run(k, RandomState());
    SetRandomState(ws.random_);
    if (Consider(k, ws.current_))
        std::swap(ws.cur_, best_);
}

uint64_t AutoOptimizer::RunAllTrials(uint64_t state, int threads, const std::function<void(int)>& afterTrial)
{
    const int T = trialCount_;
    summaries_.clear();
    wasted_ = 0;
    threads = std::max(1, std::min(threads, T));
    if (threads == 1) {
        Workspace& ws = Sequential();
        for (int k = 0; k < T; ++k) {
            ws.Run(k, state);
            state = ws.random_;
            if (Consider(k, ws.current_))
                std::swap(ws.cur_, best_);
            if (afterTrial)
                afterTrial(k);
        }
        return state;
    }

    // The chooser guesses where each trial's generator starts and takes the
    // ended trials into the choice in order; the pool runs them, each thread
    // in its own workspace (the calling thread's is the sequential one).
    TrialChooser<TrialResult> chooser(T, threads, state, mayPlace_, waitingPerThread_ * threads, afterTrial);
    std::vector<std::unique_ptr<Workspace>> spaces;
    spaces.reserve(size_t(threads));
    for (int i = 1; i < threads; ++i)
        spaces.push_back(std::make_unique<Workspace>(*this));

    struct Task {
        TrialStart start;
        bool completed = false;
    };
    struct Schedule {
        AutoOptimizer& opt;
        TrialChooser<TrialResult>& chooser;
        std::vector<std::unique_ptr<Workspace>>& spaces;

        Workspace& Space(int worker) { return worker == 0 ? opt.Sequential() : *spaces[size_t(worker - 1)]; }
        bool Finished() const { return chooser.Finished(); }
        bool Ready() const { return chooser.Ready(); }
        int Startable() const { return chooser.Startable(); }
        Task Take() { return {chooser.Take(), false}; }
        void Run(int worker, Task& task)
        {
            task.completed = Space(worker).Run(task.start.trial, task.start.state, &chooser.Epoch(), task.start.epoch);
            if (opt.trialEndHook_)
                opt.trialEndHook_(task.start.trial);
        }
        void Finish(int worker, Task& task)
        {
            Workspace& ws = Space(worker);
            chooser.Ended(task.start, task.completed, ws.current_, ws.placed_, ws.cur_);
        }
        void Stop() { chooser.Cancel(); }   // the others stop at their next sheet
    } schedule{*this, chooser, spaces};
    RunOnWorkers(threads, schedule, &LowerHelperThread);

    summaries_ = std::move(chooser.Summaries());
    wasted_ = chooser.Wasted();
    if (chooser.RedoTrial() >= 0) {
        Workspace& ws = Sequential();
        ws.Run(chooser.RedoTrial(), chooser.RedoStart());
        std::swap(ws.cur_, best_);
    } else {
        std::swap(chooser.BestPlacements(), best_);
    }
    return chooser.StateAfter();
}

size_t AutoOptimizer::CountAtMost(const int64_t* sorted, size_t count, int64_t value)
{
    // A binary search without branches on the data: the room changes all the
    // time, and mispredicted halvings cost more than the few steps.
    if (count == 0)
        return 0;
    const int64_t* base = sorted;
    while (count > 1) {
        const size_t half = count / 2;
        base = base[half] <= value ? base + half : base;
        count -= half;
    }
    return size_t(base - sorted) + (*base <= value ? 1 : 0);
}

const uint64_t* AutoOptimizer::RowsAtMost(const RowMasks& masks, int64_t value) const
{
    size_t k = 0;
    const size_t n = masks.bound.size();
    if (value < 0) {
        k = CountAtMost(masks.bound.data(), n, value);
    } else if ((uint64_t(value) >> masks.shift) >= masks.rowsBelow.size()) {
        k = n;
    } else {
        // The bucket gives the rows below it; the few inside it follow.
        k = masks.rowsBelow[size_t(uint64_t(value) >> masks.shift)];
        while (k < n && masks.bound[k] <= value)
            ++k;
    }
    return &masks.bits[k * size_t(kMaskWords)];
}

int AutoOptimizer::FirstRowOfAreaAtMost(int64_t area, int from) const
{
    // The prefix minima never grow along the rows.
    const auto start = prefixMinArea_.begin() + std::min<ptrdiff_t>(from, ptrdiff_t(prefixMinArea_.size()));
    return int(std::partition_point(start, prefixMinArea_.end(), [&](int64_t smallest) { return smallest > area; }) -
               prefixMinArea_.begin());
}

int AutoOptimizer::ThreadsWorthUsing(int available) const
{
    const double work = double(mayPlace_) * double(trialCount_);
    const double extra = work / kWorkPerExtraThread;
    const int wanted = extra >= double(available) ? available : 1 + int(extra);
    return std::max(1, std::min({available, wanted, std::max(trialCount_, 1)}));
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
