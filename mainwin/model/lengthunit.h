// Changing the display unit of lengths as one transaction: the tables, the
// band types and the band file change together or not at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/job.h"
#include "core/unitchange.h"

struct LengthUnitOutcome {
    bool changed = false;           // false: the same unit or no unit, nothing was touched
    bool saved = false;             // the band file was written and the new unit holds
    UnitChangeResult conversion;    // the setting texts and the cells that kept their text
    std::string error;              // why the band file could not be written
    std::vector<BandType> written;  // the bands the file now holds (their exact lengths included)
    bool declined = false;          // the band file holds another table and was not to be replaced
};

// The band dialog as a unit change sees it: the composition root hands the
// document the one it owns.
class BandEditor {
public:
    virtual ~BandEditor() = default;
    // The rows that go into the band file, what is being typed included.
    virtual std::vector<BandType> EditedBands() = 0;
    // The band file now holds `written`: the editor shows them, keeping
    // their exact lengths.
    virtual void ShowWrittenBands(const std::vector<BandType>& written) = 0;
};

// Asked before a unit change writes the band table over a band file it did
// not come from (one that could not be read); true writes it.
using ConfirmBandFileReplace = std::function<bool(const std::string& bandFile)>;

// Converts every stored length from the job's unit into `unit` (see
// ConvertStoredLengths) and the cut and banding lengths among the job's
// statistics, makes `unit` the job's unit and writes the band file
// `bandFile` in it, so the file is read back in the unit it was written in.
// The band dialog's edits, when given, go into the job's band table first
// (StoreBands) as part of the change: the file gets them, converted. When
// the file cannot be written (`saved` false), the unit, both tables and the
// job's bands (edits taken back out) get their texts back and `error` tells
// why. `beforeWrite` runs between the conversion (the new unit set) and the
// write: the window tells the cells that kept their text there.
// When the job's band table came from another file than `bandFile` (job.
// BandTableFile) and `bandFile` exists, the table is not the file's: the
// change goes on only when `confirmReplace` says so; otherwise nothing
// changes and `declined` is set.
LengthUnitOutcome ChangeLengthUnit(Job& job, int unit, const std::string& bandFile,
                                   const std::vector<BandType>* bandEdits = nullptr,
                                   const std::function<void(const UnitChangeResult&)>& beforeWrite = {},
                                   const ConfirmBandFileReplace& confirmReplace = {});
