#include "mainwin/model/lengthunit.h"

#include <algorithm>
#include <filesystem>

#include "core/units.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/projectcommands.h"

LengthUnitOutcome ChangeLengthUnit(Job& job, int unit, const std::string& bandFile,
                                   const std::vector<BandType>* bandEdits,
                                   const std::function<void(const UnitChangeResult&)>& beforeWrite,
                                   const ConfirmBandFileReplace& confirmReplace)
{
    LengthUnitOutcome out;
    const int old = job.settings.JedMere;
    if (unit == old || unit < luMillimetre || unit > luFeetInchFraction)
        return out;
    out.changed = true;
    // A user's band file that could not be read is theirs still: the table
    // in use (the shipped one) goes over it only when they say so.
    std::error_code ec;
    if (!job.BandTableFile.empty() && job.BandTableFile != bandFile && std::filesystem::exists(bandFile, ec) &&
        !(confirmReplace && confirmReplace(bandFile))) {
        out.declined = true;
        return out;
    }

    // Kept to undo everything when the band file cannot be written: the unit,
    // the tables and the file must always agree.
    const TextGrid sheets = job.SheetTable, parts = job.PartTable;
    const auto bandTable = job.BandTable;
    const StatTexts statistics = job.Statistics;
    const auto statisticExacts = job.StatisticExacts;
    const int bandCount = job.BandCount;

    if (bandEdits)
        StoreBands(job, *bandEdits);
    out.conversion = ConvertStoredLengths(job, old, unit);
    // The statistics a project brought along follow too, whether or not its
    // result is shown (a shown result writes them anew).
    ConvertStatistics(job, old, unit, job.settings.AreaStyle, job.settings.AreaStyle);
    // The band file is read back at once, and its lengths are checked in the
    // unit they were just written in.
    job.settings.JedMere = unit;
    if (beforeWrite)
        beforeWrite(out.conversion);
    out.written.assign(job.BandTable.begin(), job.BandTable.begin() + std::clamp(job.BandCount, 0, kBandTypes));
    out.saved = SaveBands(bandFile, out.written, out.error, unit);
    if (out.saved) {
        job.BandTableFile = bandFile;
        return out;
    }

    job.settings.JedMere = old;
    job.SheetTable = sheets;
    job.PartTable = parts;
    job.BandTable = bandTable;
    job.BandCount = bandCount;
    job.Statistics = statistics;
    job.StatisticExacts = statisticExacts;
    out.written.clear();
    return out;
}
