#include "core/grouping.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The parts of one sheet as (part row, count), rows in increasing order.
using PartCounts = std::vector<std::pair<int32_t, int32_t>>;

uint64_t HashLayout(int32_t length, int32_t width, const PartCounts& counts)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
        h ^= h >> 29;
    };
    mix(uint32_t(length));
    mix(uint32_t(width));
    for (const auto& [row, count] : counts) {
        mix(uint32_t(row));
        mix(uint32_t(count));
    }
    return h;
}

// Whether the layouts were made from the job as it stands and are still
// what grouping made of it.
bool MadeFrom(const LayoutSource& from, const Job& job)
{
    if (from.sheetRows != job.SheetRowCount || from.partRows != job.PartRowCount ||
        from.grouped != job.settings.PrintDuplicate || from.placed.size() != job.PlacedParts.size() ||
        from.sheets.size() != job.SheetInstances.size() || from.layouts != job.LayoutTable ||
        from.rowUsage != job.SheetRowUsage)
        return false;
    for (size_t i = 0; i < from.placed.size(); ++i) {
        const PlacedPart& p = job.PlacedParts[i];
        if (from.placed[i] != std::array<int32_t, 2>{p.sheet, p.gridRow})
            return false;
    }
    for (size_t i = 0; i < from.sheets.size(); ++i) {
        const SheetInstance& s = job.SheetInstances[i];
        if (from.sheets[i] != std::array<int32_t, 3>{s.length, s.width, s.gridRow})
            return false;
    }
    return true;
}

void NoteSource(const Job& job)
{
    LayoutSource& from = job.LayoutsMadeFrom;
    from.placed.clear();
    for (const PlacedPart& p : job.PlacedParts)
        from.placed.push_back({p.sheet, p.gridRow});
    from.sheets.clear();
    for (const SheetInstance& s : job.SheetInstances)
        from.sheets.push_back({s.length, s.width, s.gridRow});
    from.sheetRows = job.SheetRowCount;
    from.partRows = job.PartRowCount;
    from.grouped = job.settings.PrintDuplicate;
    from.layouts = job.LayoutTable;
    from.rowUsage = job.SheetRowUsage;
}

void Group(const Job& job)
{
    const int sheetRows = std::max(job.SheetRowCount, 0);
    job.SheetRowUsage.assign(size_t(sheetRows) + 1, 0);
    job.LayoutTable.clear();

    const int sheetCount = job.SheetInstanceCount();
    // Placed parts bucketed by sheet number; numbers outside the sheets are ignored.
    std::vector<int32_t> start(size_t(sheetCount) + 2, 0);
    for (const PlacedPart& p : job.PlacedParts)
        if (p.sheet >= 1 && p.sheet <= sheetCount)
            ++start[size_t(p.sheet) + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int32_t> bySheet(size_t(start.back()));
    {
        std::vector<int32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < job.PlacedParts.size(); ++i) {
            const int32_t s = job.PlacedParts[i].sheet;
            if (s >= 1 && s <= sheetCount)
                bySheet[size_t(fill[size_t(s)]++)] = int32_t(i);
        }
    }

    // Sheets share an entry when they have the same size and the same number
    // of parts of every part row; positions and orientations do not count.
    std::vector<PartCounts> entryCounts;
    std::unordered_multimap<uint64_t, size_t> entryIndex;
    PartCounts counts;
    const bool grouped = job.settings.PrintDuplicate;

    for (int n = 1; n <= sheetCount; ++n) {
        const int32_t begin = start[size_t(n)];
        const int32_t end = start[size_t(n) + 1];
        if (begin == end)
            continue;
        const SheetInstance& sheet = job.SheetInstances[size_t(n) - 1];
        if (sheet.gridRow >= 1 && sheet.gridRow <= sheetRows)
            ++job.SheetRowUsage[size_t(sheet.gridRow)];
        if (!grouped) {
            job.LayoutTable.push_back({n, 1});
            continue;
        }

        counts.clear();
        for (int32_t i = begin; i < end; ++i) {
            const int32_t row = job.PlacedParts[size_t(bySheet[size_t(i)])].gridRow;
            if (row >= 1 && row <= job.PartRowCount)
                counts.push_back({row, 1});
        }
        std::sort(counts.begin(), counts.end());
        size_t out = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            if (out > 0 && counts[out - 1].first == counts[i].first)
                ++counts[out - 1].second;
            else
                counts[out++] = counts[i];
        }
        counts.resize(out);

        // Entries are distinct by size and counts, so at most one agrees.
        const uint64_t h = HashLayout(sheet.length, sheet.width, counts);
        bool joined = false;
        auto [lo, hi] = entryIndex.equal_range(h);
        for (auto it = lo; it != hi; ++it) {
            LayoutGroup& g = job.LayoutTable[it->second];
            const SheetInstance& first = job.SheetInstances[size_t(g.firstSheet) - 1];
            if (first.length == sheet.length && first.width == sheet.width &&
                entryCounts[it->second] == counts) {
                ++g.multiplicity;
                joined = true;
                break;
            }
        }
        if (!joined) {
            entryIndex.emplace(h, job.LayoutTable.size());
            entryCounts.push_back(counts);
            job.LayoutTable.push_back({n, 1});
        }
    }
}

}  // namespace

void GroupLayouts(Job& job)
{
    Group(job);
    NoteSource(job);
}

const std::vector<LayoutGroup>& Job::Layouts() const
{
    if (!MadeFrom(LayoutsMadeFrom, *this)) {
        Group(*this);
        NoteSource(*this);
    }
    return LayoutTable;
}
