// The straightforward automatic engine that the tests check the product's
// engine against, placement for placement, and that the benchmarks time
// beside it. Never linked into the program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/autoopt.h"
#include "core/job.h"

// The straightforward engine: every trial kept, every piece of every pass
// scored against every slot, the merge as a double loop. The fast engine must
// agree with it placement for placement.
class ReferenceOptimizer {
public:
    struct Part {
        int32_t length, width, sheet, x0, y0, x1, y1, lock, gridRow;
    };
    struct Slot {
        int32_t x0, y0, x1, y1, score, pl, pw, rotated;
    };

    void LoadJob(const std::vector<OptimizerPart>& parts, const std::vector<SheetInstance>& sheets, int t)
    {
        T = t;
        sheetList = sheets;
        std::vector<Part> list;
        for (const OptimizerPart& p : parts)
            for (int32_t u = 0; u < p.quantity; ++u)
                list.push_back({p.length, p.width, 0, 0, 0, 0, 0, p.rotationLock, p.gridRow});
        trials.assign(size_t(T), Trial{list, {}, {}, 0, 0, 0});
    }

    void RunTrial(int k)
    {
        Trial& t = trials[size_t(k)];
        t.sheetsUsed = 0;
        t.yield = 0;
        t.cut = 0;
        t.offcuts.clear();
        t.resultOffcuts.clear();
        for (Part& p : t.parts)
            p.sheet = 0;
        found = false;
        size_t placed = 0;
        for (const SheetInstance& s : sheetList) {
            if (placed == t.parts.size())
                break;
            const int32_t L = s.length, W = s.width;
            int64_t area = 0;
            slots.assign(1, Slot{0, 0, L, W, 1, 0, 0, 0});
            bool done;
            do {
                done = true;
                for (Part& p : t.parts) {
                    if (p.sheet != 0)
                        continue;
                    const int32_t A = p.length, B = p.width;
                    const int32_t g = p.lock;
                    for (Slot& sl : slots) {
                        const int32_t wd = sl.x1 - sl.x0, ht = sl.y1 - sl.y0;
                        if (wd == 0 && ht == 0)
                            continue;
                        sl.score = 2147483647;
                        if (A <= 0 || B <= 0)
                            continue;   // pieces of no size are never placed
                        const bool normal = uint32_t(A) <= uint32_t(wd) && uint32_t(B) <= uint32_t(ht);
                        const bool turned = uint32_t(B) <= uint32_t(wd) && uint32_t(A) <= uint32_t(ht);
                        const int32_t m1 = std::min(ht - B, wd - A), m2 = std::min(ht - A, wd - B);
                        bool fit = true;
                        if (g == 1 && normal)
                            sl.score = m1, sl.pl = A, sl.pw = B, sl.rotated = 0;
                        else if (g == 0 && normal && turned) {
                            if (m1 <= m2)
                                sl.score = m1, sl.pl = A, sl.pw = B, sl.rotated = 0;
                            else
                                sl.score = m2, sl.pl = B, sl.pw = A, sl.rotated = 1;
                        } else if (g == 0 && normal)
                            sl.score = m1, sl.pl = A, sl.pw = B, sl.rotated = 0;
                        else if (g == 0 && turned)
                            sl.score = m2, sl.pl = B, sl.pw = A, sl.rotated = 1;
                        else
                            fit = false;
                        if (fit)
                            found = true, done = false;
                    }
                    if (!found)
                        continue;
                    // PlacePart
                    found = false;
                    ++placed;
                    int32_t best = 2147483647;
                    int c = -1;
                    for (size_t i = 0; i < slots.size(); ++i) {
                        const Slot& sl = slots[i];
                        if (sl.x1 - sl.x0 > 0 && sl.y1 - sl.y0 > 0 && sl.score < best)
                            best = sl.score, c = int(i);
                    }
                    const Slot sc = slots[size_t(c)];
                    p.sheet = s.sheetNumber;
                    p.x0 = sc.x0, p.y0 = sc.y0, p.x1 = sc.x0 + sc.pl, p.y1 = sc.y0 + sc.pw;
                    p.lock = sc.rotated;
                    area += int64_t(sc.pl) * sc.pw;
                    t.cut += sc.pl + sc.pw;
                    slots[size_t(c)] = Slot{0, 0, 0, 0, 0, 0, 0, 0};
                    bool split = NextRandom() % 10 > 5;
                    if (k == 0)
                        split = true;
                    if (k == 1)
                        split = false;
                    const int32_t X0 = sc.x0, Y0 = sc.y0, X1 = sc.x1, Y1 = sc.y1, PL = sc.pl, PW = sc.pw;
                    const bool right = uint32_t(X0 + PL) < uint32_t(X1);
                    const bool up = uint32_t(Y0 + PW) < uint32_t(Y1);
                    auto slot = [](int32_t a, int32_t b, int32_t c1, int32_t d) {
                        return Slot{a, b, c1, d, 2147483647, 0, 0, 0};
                    };
                    if (right && up && split) {
                        slots[size_t(c)] = slot(X0 + PL, Y0, X1, Y0 + PW);
                        slots.push_back(slot(X0, Y0 + PW, X1, Y1));
                    } else if (right && up) {
                        slots[size_t(c)] = slot(X0 + PL, Y0, X1, Y1);
                        slots.push_back(slot(X0, Y0 + PW, X0 + PL, Y1));
                    } else if (right)
                        slots[size_t(c)] = slot(X0 + PL, Y0, X1, Y1);
                    else if (up)
                        slots[size_t(c)] = slot(X0, Y0 + PW, X1, Y1);
                }
                // MergeFreeRects
                const size_t last = slots.size() - 1;
                if (last >= 3) {
                    for (size_t i = 0; i < last; ++i) {
                        Slot& a = slots[i];
                        if (a.x0 + a.y0 + a.x1 + a.y1 == 0)
                            continue;
                        for (size_t j = i + 1; j <= last; ++j) {
                            Slot& b = slots[j];
                            if ((a.y1 == b.y0 && a.x1 == b.x1 && a.x0 == b.x0) ||
                                (a.x1 == b.x0 && a.y0 == b.y0 && a.y1 == b.y1)) {
                                b.x0 = a.x0, b.y0 = a.y0;
                                a.x0 = a.y0 = a.x1 = a.y1 = 0;
                                break;
                            }
                        }
                    }
                }
            } while (!done);
            if (slots.size() > 1) {
                for (const Slot& sl : slots)
                    if (sl.x1 - sl.x0 > 0 && sl.y1 - sl.y0 > 0) {
                        t.offcuts.push_back({sl.x0, sl.y0, sl.x1, sl.y1, s.sheetNumber});
                        t.resultOffcuts.push_back(t.offcuts.back());
                        t.cut += (sl.x1 - sl.x0) + (sl.y1 - sl.y0);
                    }
            } else if (area > 0 && slots[0].x1 - slots[0].x0 > 0 && slots[0].y1 - slots[0].y0 > 0) {
                // No offcut for the trial, but the result keeps the remainder.
                const Slot& sl = slots[0];
                t.resultOffcuts.push_back({sl.x0, sl.y0, sl.x1, sl.y1, s.sheetNumber});
            }
            const uint64_t div = uint64_t(uint32_t(L) * uint32_t(W)) / 100;
            t.yield = div ? double(area) / double(div) : 0.0;
            t.sheetsUsed += 1;
        }
    }

    int ChooseBestTrial() const
    {
        float sheets = float(trials[0].sheetsUsed), yield = float(trials[0].yield), trial = 0, cut = 0;
        for (int k = 0; k < T; ++k) {
            const Trial& t = trials[size_t(k)];
            if (double(t.sheetsUsed) > double(sheets))
                continue;
            auto take = [&] {
                sheets = float(t.sheetsUsed), yield = float(t.yield), trial = float(k), cut = float(t.cut);
            };
            if (t.yield == double(yield) || double(t.cut) < double(cut))
                take();
            if (t.yield < double(yield))
                take();
        }
        return int(trial);
    }

    struct Trial {
        std::vector<Part> parts;
        std::vector<AutoOffcut> offcuts;         // as the trial collects them
        std::vector<AutoOffcut> resultOffcuts;   // as the result gets them
        int32_t sheetsUsed;
        double yield;
        int64_t cut;
    };
    int T = 0;
    std::vector<SheetInstance> sheetList;
    std::vector<Trial> trials;
    std::vector<Slot> slots;
    bool found = false;
};

// The chosen trial's result as the program's run copies it: placed pieces in
// piece order, offcuts as the result gets them.
inline void CopyReferenceBestTo(const ReferenceOptimizer& ref, int best, Job& job)
{
    const ReferenceOptimizer::Trial& t = ref.trials[size_t(best)];
    job.PlacedParts.clear();
    for (const ReferenceOptimizer::Part& p : t.parts)
        if (p.sheet > 0)
            job.PlacedParts.push_back({p.sheet, p.x0, p.y0, p.x1, p.y1, p.lock, p.gridRow});
    job.Offcuts.clear();
    for (const AutoOffcut& o : t.resultOffcuts)
        job.Offcuts.push_back({o.sheet, o.x0, o.y0, o.x1, o.y1});
}
