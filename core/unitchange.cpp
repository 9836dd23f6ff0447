/*
 * Moves stored lengths, areas and statistics from one display unit to another by way of whole
 * internal figures: tenths of a millimetre, or hundredths of a square millimetre. Table cells and
 * band texts pass through the ConvertLengthText overload with an ExactLength, which parses the
 * text only when no exact value is noted. Setting texts are formatted straight from internal
 * values. A failed cell adds a warning and the run continues.
 */
#include "core/unitchange.h"

#include <algorithm>
#include <cmath>

#include "core/convert.h"

bool ConvertLengthText(std::string& text, int oldUnit, int newUnit)
{
    ExactLength none;
    return ConvertLengthText(text, none, oldUnit, newUnit);
}

bool ConvertLengthText(std::string& text, ExactLength& exact, int oldUnit, int newUnit)
{
    // The exact value comes first because display text can lose size: 1010 tenths show as 3 31/32"
    // in fractional inches, which would read back as 1008.
    const std::optional<LengthTenths> known = exact.For(text);
    const LengthTenths v = known ? *known : ParseLength(oldUnit, text);
    // -1 means failure only when it comes from ParseLength; a noted -1 is a real length.
    if (v == -1 && !known) {
        exact.Drop();
        return false;
    }
    text = FormatLength(v, newUnit, 2);
    exact.Note(v, text);
    return true;
}

bool ConvertLengthCell(TextGrid& grid, int col, int row, int oldUnit, int newUnit)
{
    // Text and note are local copies, so a failed conversion leaves the grid cell as it was.
    std::string text = grid.cell(col, row);
    ExactLength exact = grid.ExactNote(col, row);
    if (!ConvertLengthText(text, exact, oldUnit, newUnit))
        return false;
    grid.SetLength(col, row, text, exact);
    return true;
}

UnitChangeResult ConvertStoredLengths(Job& job, int oldUnit, int newUnit)
{
    UnitChangeResult res;
    const Settings& st = job.settings;
    StoredLengthTexts& t = res.texts;
    t.testera = FormatLength(st.Testera, newUnit, 2);
    t.minviska = FormatLength(st.Visak, newUnit, 2);
    t.minviska2 = FormatLength(st.Visak2, newUnit, 2);
    t.defwidth = FormatLength(st.DefSheetWidth, newUnit, 2);
    t.defheight = FormatLength(st.DefSheetHeight, newUnit, 2);
    t.sheetLength = t.defwidth;
    t.sheetWidth = t.defheight;

    auto convertCell = [&](TextGrid& grid, int message, int col, int row, int reportRow) {
        if (!ConvertLengthCell(grid, col, row, oldUnit, newUnit))
            res.warnings.push_back({message, col, reportRow});
    };

    // Row 0 is left out and the smaller bound wins: 5 counted rows in a table of 4 give rows 1 to
    // 3.
    const int sheetRows = std::min(job.SheetRowCount, job.SheetTable.RowCount() - 1);
    for (int r = 1; r <= sheetRows; ++r)
        for (int c : {int(scLength), int(scWidth)})
            convertCell(job.SheetTable, kMsgUnitSheetCell, c, r, r);

    const int partRows = std::min(job.PartRowCount, job.PartTable.RowCount() - 1);
    for (int r = 1; r <= partRows; ++r)
        for (int c : {1, 10, 12, 2, 11, 13})
            convertCell(job.PartTable, kMsgUnitPartCell, c, r, r);

    // Band 0 is fixed in the band dialog and stays as it is.
    const int bands = std::clamp(job.BandCount, 0, kBandTypes);
    for (int k = 1; k < bands; ++k) {
        BandType& b = job.BandTable[size_t(k)];
        if (!ConvertLengthText(b.thickness, b.thicknessExact, oldUnit, newUnit))
            res.warnings.push_back({kMsgUnitBandCell, 1, k});
        if (!ConvertLengthText(b.extraLength, b.extraExact, oldUnit, newUnit))
            res.warnings.push_back({kMsgUnitBandCell, 3, k});
    }
    return res;
}

std::optional<int64_t> ParseAreaText(int unit, std::string_view text)
{
    // Hundredths of a mm² in one unit of area.
    static constexpr double kPerUnit[] = {100.0, 1e4, 1e8, 64516.0, 64516.0 * 144, 64516.0 * 1296};
    double v = 0;
    // The unit must be in range before it indexes the table below.
    if (unit < auSquareMillimetre || unit > auSquareYard || !TryStrToFloat(text, v) || !std::isfinite(v) || v < 0)
        return std::nullopt;
    // Adding a half and flooring rounds to nearest, as v is not negative: 1.5 square metres give
    // 150000000.
    const double hundredths = std::floor(v * kPerUnit[unit] + 0.5);
    // The bound lies just under the int64_t limit, so the cast cannot overflow; an infinite
    // product stops here too.
    if (hundredths >= 9.2e18)
        return std::nullopt;
    return int64_t(hundredths);
}

void ConvertStatistics(Job& job, int oldLength, int newLength, int oldArea, int newArea)
{
    // Length and area are judged separately, so a unit that did not change leaves its texts
    // untouched.
    if (oldLength != newLength) {
        for (Stat s : {Stat::CutLength, Stat::BandLength}) {
            std::optional<int64_t> v = job.StatisticExact(s);
            if (!v) {
                const LengthTenths parsed = ParseLength(oldLength, job.Statistic(s));
                // -1 is also what a text that is no length gives.
                if (parsed < 0)
                    continue;
                v = parsed;
            }
            job.SetStatistic(s, FormatLength(*v, newLength, 2), *v);
        }
    }
    if (oldArea != newArea) {
        std::optional<int64_t> v = job.StatisticExact(Stat::PartArea);
        if (!v)
            v = ParseAreaText(oldArea, job.Statistic(Stat::PartArea));
        if (v)
            job.SetStatistic(Stat::PartArea, FormatArea(*v, newArea, false), *v);
    }
}
