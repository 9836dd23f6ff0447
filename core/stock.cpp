#include "core/stock.h"

#include <algorithm>
#include <vector>

#include "core/convert.h"
#include "core/tables.h"
#include "core/units.h"

namespace {

// used[n]: sheet number n holds at least one placed part.
std::vector<bool> UsedSheets(const Job& job)
{
    std::vector<bool> used(size_t(job.SheetInstanceCount()) + 1, false);
    for (const PlacedPart& p : job.PlacedParts)
        if (p.sheet >= 1 && p.sheet <= job.SheetInstanceCount())
            used[size_t(p.sheet)] = true;
    return used;
}

} // namespace

int64_t UsableOffcutLength(const OffcutRect& o, LengthTenths sheetLength, int kerf)
{
    const int add = o.x1 == sheetLength ? kerf : 0;
    return int64_t(o.x1) - o.x0 - kerf + add;
}

int64_t UsableOffcutWidth(const OffcutRect& o, LengthTenths sheetWidth, int kerf)
{
    const int add = o.y1 == sheetWidth ? kerf : 0;
    return int64_t(o.y1) - o.y0 - kerf + add;
}

bool OffcutHasUsableSize(const OffcutRect& o, const SheetInstance& sheet, int kerf)
{
    return UsableOffcutLength(o, sheet.length, kerf) > 0 && UsableOffcutWidth(o, sheet.width, kerf) > 0;
}

std::vector<UsableOffcut> UsableOffcuts(const Job& job)
{
    std::vector<UsableOffcut> out;
    const Settings& set = job.settings;
    const int32_t kerf = set.Testera;
    for (const OffcutRect& o : job.Offcuts) {
        if (o.sheet < 1 || o.sheet > job.SheetInstanceCount())
            continue;
        const SheetInstance& s = job.SheetInstances[size_t(o.sheet - 1)];
        const int64_t length = UsableOffcutLength(o, s.length, kerf);
        const int64_t width = UsableOffcutWidth(o, s.width, kerf);
        if (length >= set.Visak && width >= set.Visak2)
            out.push_back({length, width});
    }
    return out;
}

StockResult AddUsableOffcutsToStock(Job& job)
{
    StockResult result;
    const Settings& set = job.settings;
    job.OffcutsBooked = true;
    for (const auto& [length, width] : UsableOffcuts(job)) {
        if (job.SheetRowCount >= kMaxTableDataRows) {
            result.message = kTextSheetTableFull;
            continue;
        }
        const int row = ++job.SheetRowCount;
        job.SheetTable.cell(scMarker, row).clear();
        job.SheetTable.cell(scLength, row) = FormatLength(length, set.JedMere, 2);
        job.SheetTable.cell(scWidth, row) = FormatLength(width, set.JedMere, 2);
        job.SheetTable.cell(scQuantity, row) = std::string("1");
        job.SheetTable.cell(scDescription, row) = job.Text(21);
        // The offcut's sizes are known exactly: a later unit change keeps them.
        job.SheetTable.SetExact(scLength, row, LengthTenths(length));
        job.SheetTable.SetExact(scWidth, row, LengthTenths(width));
        ++result.rowsChanged;
    }
    job.SheetQtyTotal += result.rowsChanged;
    result.sheetTableCaption = SheetTableCaption(job);
    return result;
}

// A unit change rewrites the row in the new unit, where it may no longer
// parse to the exact size the sheet was cut at (2070 mm reads back as
// 81 1/2" = 2070.1 mm); the row still shows that size and is that sheet.
static bool SameSize(LengthTenths row, LengthTenths sheet, int unit)
{
    return row == sheet || row == ParseLength(unit, FormatLength(sheet, unit, 2));
}

StockResult SubtractUsedSheets(Job& job)
{
    StockResult result;
    TextGrid& t = job.SheetTable;
    const int unit = job.settings.JedMere;
    job.SheetRowCount = std::clamp(job.SheetRowCount, 0, kMaxTableDataRows);
    // Booked from the first subtraction on: a failure half-way keeps what was taken.
    job.SheetsBooked = true;

    const std::vector<bool> used = UsedSheets(job);
    for (size_t i = 0; i < job.SheetInstances.size(); ++i) {
        if (!used[i + 1])
            continue;
        const SheetInstance& s = job.SheetInstances[i];
        for (int r = 1; r <= job.SheetRowCount; ++r) {
            if (!SameSize(ParseLength(unit, t.cell(scLength, r)), s.length, unit) ||
                !SameSize(ParseLength(unit, t.cell(scWidth, r)), s.width, unit))
                continue;
            const int32_t qty = StrToInt(t.cell(scQuantity, r));
            if (qty <= 0)
                continue;
            t.cell(scQuantity, r) = IntToStr(qty - 1);
            break;
        }
    }

    // Close up the rows that ran out; the marker column stays where it is.
    for (;;) {
        int empty = 0;
        for (int r = 1; r <= job.SheetRowCount && empty == 0; ++r)
            if (StrToInt(t.cell(scQuantity, r)) == 0)
                empty = r;
        if (empty == 0)
            break;
        for (int r = empty; r < job.SheetRowCount; ++r)
            for (int c = scLength; c <= scDescription; ++c)
                t.CopyCell(c, r + 1, c, r);
        for (int c = scLength; c <= scDescription; ++c) {
            t.cell(c, job.SheetRowCount).clear();
            t.DropExact(c, job.SheetRowCount);
        }
        --job.SheetRowCount;
        ++result.rowsChanged;
        ForgetResultSheetRow(job, empty);
    }

    int64_t total = 0;
    for (int r = 1; r <= job.SheetRowCount; ++r)
        total += StrToInt(t.cell(scQuantity, r));
    job.SheetQtyTotal = total;
    result.sheetTableCaption = SheetTableCaption(job);
    return result;
}
