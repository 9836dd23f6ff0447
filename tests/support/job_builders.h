// Small jobs and table rows the tests build again and again.
#pragma once

#include <algorithm>
#include <string>

#include "core/job.h"
#include "core/units.h"

// A job in `unit` (a LengthUnit) whose only band, band 0, is "no band", and
// which takes no automatic parameters.
inline Job JobWithoutBands(int unit)
{
    Job job;
    job.settings.JedMere = unit;
    job.settings.autoparam = 0;
    job.BandTable[0] = {"-", "0", "", "0", "0"};
    job.BandCount = 1;
    return job;
}

// Sheet row `r`; the sheet rows reach at least to row `r`.
inline void SetSheet(Job& job, int r, const std::string& len, const std::string& wid, const std::string& qty,
                     const std::string& descr)
{
    job.SheetTable.cell(scLength, r) = len;
    job.SheetTable.cell(scWidth, r) = wid;
    job.SheetTable.cell(scQuantity, r) = qty;
    job.SheetTable.cell(scDescription, r) = descr;
    job.SheetRowCount = std::max(job.SheetRowCount, r);
}

// Part row `r` as typed: every band code "-" with thickness `thick`; the
// part rows reach at least to row `r`.
inline void SetPart(Job& job, int r, const std::string& len, const std::string& wid, const std::string& qty,
                    const std::string& ini, const std::string& rot, const std::string& thick = "0")
{
    TextGrid& t = job.PartTable;
    t.cell(pcLength, r) = len;
    t.cell(pcWidth, r) = wid;
    t.cell(pcQuantity, r) = qty;
    t.cell(pcInitials, r) = ini;
    t.cell(pcRotationLock, r) = rot;
    for (int e = 0; e < 4; ++e) {
        t.cell(pcBandCode1 + e, r) = "-";
        t.cell(pcBandThick1 + e, r) = thick;
    }
    job.PartRowCount = std::max(job.PartRowCount, r);
}
