// The panel-saw job export: a numbered job folder holding the parts file
// (.HHA), a copy of the project (.bvr) and the material file (.HHM) of the
// sheets the layouts use, in the panel saw software's text formats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/job.h"

// "01" and the counter, zero-padded to six digits (longer numbers whole).
std::string HolzherJobName(int32_t counter);

// Every length, width and band-thickness cell of the parts, and the length and
// width of every sheet row, must read as a length in the current unit. On the
// first that does not, returns false with its table (0 sheets, 1 parts),
// column and row.
bool CheckHolzherCells(const Job& job, int& table, int& column, int& row);

// The file contents in the code page of the program's language (Srpski:
// Windows-1250, else Windows-1252; a character it lacks as a readable
// stand-in, "č" as "c", "đ" as "dj"), CR LF after every line. The parts file
// reads the part table; the material file groups the layouts first and lists
// the sheet row of each layout's first sheet. Both throw ConversionError on a
// cell that CheckHolzherCells refuses.
std::string HolzherPartsFile(const Job& job, const std::string& jobName);
std::string HolzherMaterialFile(const Job& job);

enum class HolzherStatus {
    Exported,
    BadCell,          // a size cell does not read as a length; nothing done
    CounterOutOfRange, // the counter is negative or has no next job number; nothing done
    FolderExists,     // the job folder was there already; counter used, nothing written
    ProjectFailed,    // the parts file is written, the project copy failed
};

struct HolzherResult {
    HolzherStatus status = HolzherStatus::Exported;
    std::string jobName;
    std::string jobFolder;  // ends with "/"
    int table = 0, column = 0, row = 0;  // of a bad cell
};

struct HolzherHooks {
    // Stores the advanced counter at once, before anything is written.
    std::function<void()> storeCounter;
    // Writes the job as a project file; throws when it cannot.
    std::function<void(const std::string& file)> saveProject;
};

// The whole export into `stagingFolder` (created when missing; ends with "/").
// Advances job.settings.PrnCounter. A folder or file that cannot be created or
// written throws std::runtime_error; what was written before stays.
HolzherResult ExportHolzherJob(Job& job, const std::string& stagingFolder, const HolzherHooks& hooks);
