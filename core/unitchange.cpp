#include "core/unitchange.h"

#include <algorithm>

bool ConvertLengthText(std::string& text, int oldUnit, int newUnit)
{
    const LengthTenths v = ParseLength(oldUnit, text);
    if (v == -1)
        return false;
    text = FormatLength(v, newUnit, 2);
    return true;
}

UnitChangeResult ConvertStoredLengths(Job& job, int oldUnit, int newUnit, TextGrid* bandGrid, int bandGridRows)
{
    UnitChangeResult res;
    const Settings& st = job.settings;
    StoredLengthTexts& t = res.texts;
    t.testera = FormatLength(st.Testera, newUnit, 2);
    t.minviska = FormatLength(st.Visak, newUnit, 2);
    t.minviska2 = FormatLength(st.Visak2, newUnit, 2);
    t.defwidth = FormatLength(st.DefSheetWidth, newUnit, 2);
    t.defheight = FormatLength(st.DefSheetHeight, newUnit, 2);
    t.edit2 = t.defwidth;
    t.edit3 = t.defheight;

    auto convert = [&](std::string& cell, int message, int col, int row) {
        if (!ConvertLengthText(cell, oldUnit, newUnit))
            res.warnings.push_back({message, col, row});
    };

    const int sheetRows = std::min(job.SheetRowCount, job.SheetTable.RowCount() - 1);
    for (int r = 1; r <= sheetRows; ++r)
        for (int c : {int(scLength), int(scWidth)})
            convert(job.SheetTable.cell(c, r), kMsgUnitSheetCell, c, r);

    const int partRows = std::min(job.PartRowCount, job.PartTable.RowCount() - 1);
    for (int r = 1; r <= partRows; ++r)
        for (int c : {1, 10, 12, 2, 11, 13})
            convert(job.PartTable.cell(c, r), kMsgUnitPartCell, c, r);

    // Band 0 is fixed in the band dialog and stays as it is.
    if (bandGrid) {
        const int last = std::min(bandGridRows, bandGrid->RowCount()) - 1;
        for (int r = 2; r <= last && bandGrid->ColCount() > 3; ++r) {
            convert(bandGrid->cell(1, r), kMsgUnitBandCell, 1, r - 1);
            convert(bandGrid->cell(3, r), kMsgUnitBandCell, 3, r - 1);
        }
    } else {
        const int bands = std::clamp(job.BandCount, 0, kBandTypes);
        for (int k = 1; k < bands; ++k) {
            convert(job.BandTable[size_t(k)].thickness, kMsgUnitBandCell, 1, k);
            convert(job.BandTable[size_t(k)].extraLength, kMsgUnitBandCell, 3, k);
        }
    }
    return res;
}
