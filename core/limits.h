// How long a text the user can enter may be, and how large those lengths let
// the files grow. Every way a text comes in (typing, pasting, importing,
// adding or opening a file) applies the same limits, and the file readers'
// ceilings follow from them: whatever the program writes, it reads again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/job.h"
#include "core/prepare.h"  // what the readers take of a result

// Entry limits, in characters. A workshop never meets them.
inline constexpr int kMaxNumberChars = 30;             // a length, quantity or price text
inline constexpr int kMaxSheetDescriptionChars = 200;
inline constexpr int kMaxInitialsChars = 30;           // initials in cells, imports and files
inline constexpr int kMaxInitialsEntryChars = 6;       // the initials entry box only
inline constexpr int kMaxRotationLockChars = 1;
inline constexpr int kMaxBandCodeChars = 30;
inline constexpr int kMaxBandMarkChars = 30;
inline constexpr int kMaxCoverTitleChars = 60;         // the cover title and the author
inline constexpr int kMaxClientNameChars = 25;
inline constexpr int kMaxClientSurnameChars = 35;
inline constexpr int kMaxAddressLineChars = 1000;      // each of the address's three lines
inline constexpr int kMaxPhoneChars = 30;
inline constexpr int kMaxNoteChars = 2000;
inline constexpr int kMaxTypedNoteChars = 100;        // the note box takes this much typed
inline constexpr int kMaxStatisticChars = 60;          // a statistics text as a file gives it
inline constexpr int kMaxCompanyChars = 200;           // the company name of the settings
inline constexpr int kMaxLabelNameChars = 100;         // a label style's name
inline constexpr int kMaxLabelTextChars = 200;         // a leading text of a label field

// Language text telling that texts coming in were shortened to these limits.
inline constexpr int kTextTextsShortened = 470;

// The limit of a cell of the sheet table, the part table, and of a band
// type's field (code, thickness, mark, extra length, price). The marker
// column takes nothing.
int SheetColumnLimit(int col);
int PartColumnLimit(int col);
int BandFieldLimit(int field);

// The text as an entry takes it: invalid UTF-8 becomes U+FFFD, control
// characters (line breaks, tabs and carriage returns included) and the two
// non-characters U+FFFE and U+FFFF are left out, and at most `maxChars`
// characters are kept. A file holds every text this gives unchanged.
std::string EntryText(std::string_view text, int maxChars);
// The same in place; true when the text changed.
bool LimitText(std::string& text, int maxChars);
// The characters of a UTF-8 text, as the limits count them.
size_t CharCount(std::string_view text);

// A value that came in (a file opened or added, rows imported) and was not
// kept as it stood: a table cell the grid's check refuses (`message` is the
// grid's language text; the cell is left empty, a quantity 0), a number read
// by its value, or a text cut to its limit (`message` 0). Row 0 names the
// project properties (col 0) or the statistics (col 1).
struct IncomingChange {
    bool parts = false;
    int col = 0;
    int row = 0;
    int message = 0;
    std::string text;  // what came in, for a refused value
};
using IncomingChanges = std::vector<IncomingChange>;

// Applies the entry limits to everything a project file keeps as text: the
// sheet rows from `firstSheetRow` and part rows from `firstPartRow` on, the
// details, the statistics and the descriptions of the result's sheets.
// Returns how many texts changed; `changes`, when given, receives which.
int LimitJobTexts(Job& job, int firstSheetRow = 1, int firstPartRow = 1, IncomingChanges* changes = nullptr);
int LimitDetails(JobDetails& details);
int LimitBandType(BandType& band);

// ---------------------------------------------------------------------------
// What the limits allow the project file to grow to.

// The most sheet runs (sheets of one row, one after the other) a result
// keeps: a run gives at most one per table row, and each Add at most one per
// row it adds.
inline constexpr int kMaxResultSheetRuns = 2 * kMaxTableDataRows;

// A character of a text takes at most six bytes in an XML file: four in
// UTF-8, six as an escaped quote ("&quot;"). A number the program writes
// takes at most 11 (-2147483648).
inline constexpr int64_t kMaxXmlBytesPerChar = 6;
inline constexpr int64_t kMaxIntegerBytes = 11;

// The markup around the texts and numbers of each record, as the writer
// puts it out (measured: 811, 93, 245, 72, 50 and 45 bytes) with a little
// room.
inline constexpr int64_t kProjectFrameBytes = 2048;    // declaration, root, job, statistics, list tags
inline constexpr int64_t kSheetRowMarkupBytes = 100;   // <sheet><len exact="">...</descr></sheet>
inline constexpr int64_t kPartRowMarkupBytes = 256;    // <part>...<bw2 val="" th="" sg="" th_exact=""/></part>
inline constexpr int64_t kPlacedMarkupBytes = 80;      // <e><tnb></tnb>...<enb></enb></e>
inline constexpr int64_t kOffcutMarkupBytes = 56;      // <o><tnb></tnb>...<y1></y1></o>
inline constexpr int64_t kSheetRunMarkupBytes = 48;    // <s n="" len="" wid="" qty="" row="" descr=""/>

inline constexpr int64_t TextBytes(int64_t chars) { return chars * kMaxXmlBytesPerChar; }

inline constexpr int64_t kMaxSheetRowBytes =
    kSheetRowMarkupBytes + TextBytes(3 * kMaxNumberChars + kMaxSheetDescriptionChars) + 2 * kMaxIntegerBytes;
inline constexpr int64_t kMaxPartRowBytes =
    kPartRowMarkupBytes +
    TextBytes(3 * kMaxNumberChars + kMaxInitialsChars + kMaxRotationLockChars +
              4 * (kMaxBandCodeChars + kMaxNumberChars + kMaxBandMarkChars)) +
    6 * kMaxIntegerBytes;
inline constexpr int64_t kMaxDetailsBytes =
    TextBytes(2 * kMaxCoverTitleChars + kMaxClientNameChars + kMaxClientSurnameChars + 3 * kMaxAddressLineChars +
              2 + kMaxPhoneChars + kMaxNoteChars + kMaxCompanyChars + 8 * kMaxStatisticChars);
inline constexpr int64_t kMaxResultBytes =
    int64_t(kMaxReadPieces) * (kPlacedMarkupBytes + 7 * kMaxIntegerBytes) +
    int64_t(kMaxReadOffcuts) * (kOffcutMarkupBytes + 5 * kMaxIntegerBytes) +
    kMaxResultSheetRuns * (kSheetRunMarkupBytes + 6 * kMaxIntegerBytes + TextBytes(kMaxSheetDescriptionChars));

// The largest project file the program can write. The readers' ceiling is
// that, rounded up to 64 KiB, but never below the 16 MiB that earlier versions
// read: their files, whose texts are cut to the limits as they open, keep
// opening. The writer refuses a larger document before it touches the file.
inline constexpr int64_t kLargestProjectFileBytes = kProjectFrameBytes + kMaxDetailsBytes +
                                                    kMaxTableDataRows * (kMaxSheetRowBytes + kMaxPartRowBytes) +
                                                    kMaxResultBytes;
inline constexpr uint64_t kEarlierProjectFileBytes = 16u << 20;
inline constexpr uint64_t kMaxProjectFileBytes =
    std::max(uint64_t((kLargestProjectFileBytes + 0xFFFF) & ~int64_t(0xFFFF)), kEarlierProjectFileBytes);

// The band file: fifty types of five texts, each a line of at most four
// bytes a character and its CR LF.
inline constexpr int64_t kLargestBandFileBytes =
    int64_t(kBandTypes) * (4 * (kMaxBandCodeChars + kMaxBandMarkChars + 3 * kMaxNumberChars) + 5 * 2);
