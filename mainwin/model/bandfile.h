// The band file Config/bands.bvh: five lines per band type (code, thickness,
// mark, extra length, price), band 0 first, nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/job.h"
#include "core/limits.h"
#include "core/tables.h"  // SetPartBand

// The most bytes a band file may hold: fifty bands of five texts at their
// entry limits fit many times over (core/limits.h). A larger file is refused
// before it is split into lines.
constexpr size_t kMaxBandFileBytes = 1 << 20;
static_assert(kLargestBandFileBytes <= int64_t(kMaxBandFileBytes));

// Language texts of the band file's failures (errors carry them as
// references, core/usertext.h): a line count that is no whole number of band
// types within the table, a band type without a length, a text past its
// limit; the band file not written, not read (the shipped table used) and
// the band table not loaded; the band table's column headings.
constexpr int kTextBandFileLines = 563;
constexpr int kTextBandNoLength = 564;
constexpr int kTextBandTextTooLong = 599;
constexpr int kTextBandFileNotWritten = 598;
constexpr int kTextBandFileShippedUsed = 578;
constexpr int kTextBandTableNotLoaded = 579;
constexpr int kTextBandHeadings = 190;

// Splits the file text into band records. The whole text is checked first:
// more than kMaxBandFileBytes, no band at all, a line count that is not a
// multiple of 5, more than kBandTypes bands, or a thickness or extra length
// that is not a length in `unit` refuses the text and leaves `bands`
// untouched. Text that is not UTF-8 is read as Windows-1252; texts past their
// entry limits are cut to them.
bool ParseBandText(std::string_view text, int unit, std::vector<BandType>& bands, std::string& error);

// Reads and parses a band file.
bool ReadBandFile(const std::string& path, int unit, std::vector<BandType>& bands, std::string& error);

// The per-user band file when it exists, else the shipped one. A per-user
// file that fails is passed over for the shipped one (and left as it is):
// `userFileError` then tells why, and is empty otherwise. `readFrom`, when
// given, gets the path of the file the bands came from.
bool ReadBandFiles(const std::string& userPath, const std::string& shippedPath, int unit,
                   std::vector<BandType>& bands, std::string& error, std::string& userFileError,
                   std::string* readFrom = nullptr);

// Puts the bands into job.BandTable: records past their count are cleared,
// so a deleted band is never billed.
void StoreBands(Job& job, const std::vector<BandType>& bands);

// Reads one band file in the job's unit and stores it. On failure the job
// keeps its bands and `error` tells why.
bool LoadBands(Job& job, const std::string& path, std::string& error);

// The bands of the dialog's grid rows that go into the file: rows whose
// thickness or extra length is empty are left out.
std::vector<BandType> BandsToSave(const std::vector<BandType>& rows);

// Writes the bands as CR LF lines through WriteFileReplacing, so a failed
// write keeps the old file. Line breaks inside a text are removed. Refuses,
// before the file is touched and with `error` naming it, what the reader
// would refuse: no band or more than kBandTypes, a text past its entry limit
// and, with `unit` given, a thickness or extra length that is no length in it.
bool SaveBands(const std::string& path, const std::vector<BandType>& bands, std::string& error, int unit = -1);

// The file text SaveBands writes.
std::string BandFileText(const std::vector<BandType>& bands);

// Removes grid row `gridRow` (1 is band 0) from the dialog's rows (rows[i] is
// grid row i + 1), moving every row below it up. Band 0 and rows with an
// empty code are not deleted.
bool DeleteBandRow(std::vector<BandType>& rows, int gridRow);

// Checks an edited cell of the band dialog's grid (columns: code, thickness,
// mark, extra length, price). The thickness and the extra length must be
// lengths in `unit` and become their canonical text; on failure the cell gets
// `textBefore` back and the message index is returned. Other columns pass.
int ValidateBandCell(TextGrid& grid, int col, int row, const std::string& textBefore, int unit);

// The dialog's grid rows 1..rowCount-1 as band records, and back.
std::vector<BandType> BandRowsFromGrid(const TextGrid& grid, int rowCount);
// Writes the records into rows 1.. and blanks the rows after them; returns
// the grid's new row count (records + 1), limited by the grid's size.
int BandRowsToGrid(const std::vector<BandType>& rows, TextGrid& grid);

// The band file holds texts only: after it is read back, the exact lengths
// behind thickness and extra length (kept from a unit change) are taken
// over from `before` wherever the text read is the text they stand behind.
void KeepBandExacts(Job& job, const std::vector<BandType>& before);
void KeepBandExacts(TextGrid& grid, const std::vector<BandType>& before);

// What reading the band table anew did (ProjectDocument::ReloadBands).
struct BandReloadOutcome {
    bool loaded = false;        // false: the job keeps its bands, `error` tells why
    std::string error;
    std::string userFileError;  // the per-user file was passed over for the shipped one: why
};
