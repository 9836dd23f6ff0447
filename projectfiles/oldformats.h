// The two older project formats, read but never written: the old text project
// (a ".bvr" file of keyed lines, first line "BRENVIK 1.5" or a later banner)
// and the Tolvane project (".tlv", a plain run of short entries).
//
// Both readers work on a copy of the job and hand it over only when the whole
// file was read: a file that fails leaves the job exactly as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/job.h"
#include "core/limits.h"

// The first character of the old text project's banner.
constexpr char kOldTextBannerLetter = 'B';
// The Tolvane entry table: no file gives more entries than this.
constexpr int kMaxTolvaneEntries = 10000;

// What an old text project holds besides the job: the report and bill lines
// when they were read (the LoadReport setting off).
struct OldTextTexts {
    bool reportRead = false;
    std::vector<std::string> report;
    std::vector<std::string> bill;
    // The cells the number checks refused or read by their value.
    IncomingChanges changes;
};

// The decoded text of an old text project read as lines (CR LF or LF, a
// final line break ends the last line). Lines are views into the one
// buffer, walked from an offset: a file of nothing but line breaks costs no
// more than its bytes.
class TextLines {
public:
    explicit TextLines(std::string text) : text_(std::move(text)) {}

    // The line that begins at byte `at` and where the line after it begins;
    // false when no line begins there.
    bool LineAt(size_t at, std::string_view& line, size_t& next) const;
    // Calls `visit(index, line, next)` for each line until it returns false.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        std::string_view line;
        size_t at = 0, next = 0;
        for (size_t i = 0; LineAt(at, line, next); ++i, at = next)
            if (!visit(i, line, next))
                return;
    }
    // Where the line after the first line equal to `key` begins; npos when
    // no line is.
    size_t AfterKey(std::string_view key) const;
    // The same for several keys in one pass.
    std::vector<size_t> AfterKeys(const std::vector<std::string_view>& keys) const;
    // The value that follows a key, given where AfterKey found it: "0" when
    // the key is missing, a std::runtime_error when no line follows it.
    std::string ValueAt(size_t at) const;
    // Copies of the lines (small files and tests).
    std::vector<std::string> ToVector() const;

private:
    std::string text_;
};

// The file decoded as UTF-8 or else Windows-1252, as lines. Throws
// std::runtime_error when the file cannot be read.
TextLines LoadTextLines(const std::string& file);

// The value of a key: the line after the first line equal to `key`, "0" when
// no line is. Only reads. Throws std::runtime_error when the key is the last line.
std::string ReadOldTextSection(const TextLines& lines, std::string_view key);

// A report or bill section holding more lines than this is refused: far
// above the report of any job within the job limits.
constexpr int kMaxOldTextSectionLines = 1 << 18;

// Reads an old text project into `job` (rows below the current ones when
// appending; the statistics texts are the file's either way). Returns the file's length unit, or -1 with `job` and `texts`
// untouched when the file cannot be read or fails a check.
int ReadOldTextProject(Job& job, OldTextTexts& texts, bool append, const std::string& file);
// The same from lines already loaded (the fuzz target uses it).
int ReadOldTextProject(Job& job, OldTextTexts& texts, bool append, const TextLines& lines);

// The entries of a Tolvane file: pieces of at most 20 bytes, a line break
// counting towards the 20 and ending the piece. The end of the file is tested
// before each read, so a file ending in a line break repeats its last entry.
// At most kMaxTolvaneEntries; entries are split first and decoded after.
std::vector<std::string> SplitTolvaneEntries(std::string_view bytes);

// Appends the sheet and part rows of a Tolvane file below the current rows.
// Returns 1 (centimetres), or -1 with `job` untouched when the file cannot be
// read or holds more rows than the tables take.
//
// Both older readers check the number cells they read as the grid does
// (CheckIncomingNumbers): a refused value is left out and noted in
// `changes`, so that whatever they read saves and opens again.
int ReadTolvaneProject(Job& job, const std::string& file, IncomingChanges* changes = nullptr);
int ReadTolvaneProjectBytes(Job& job, std::string_view bytes, IncomingChanges* changes = nullptr);
