// Language files: lines of the form  #<number>#"<text>"  up to the line
// #FINISH LINE#. Plain C++, no window.
#pragma once

#include <cstdint>
#include <array>
#include <string>
#include <string_view>

#include "core/job.h"
#include "core/textcodec.h"

// The outcome of applying a language file to the table.
struct LanguageParseResult {
    bool ok = true;       // false: a malformed line stopped the reading
    int errorLine = 0;    // 1-based number of that line
    std::array<bool, kLanguageTexts> present{};  // the indices the text gave an entry
};

// Applies the entries of a file's text to `table` in order. Entries numbered
// outside the table are skipped; a later entry replaces an earlier one. At a
// malformed line (no number between two "#", or not an integer) the reading
// stops with the entries above it already stored.
LanguageParseResult ParseLanguageText(std::string_view content, LanguageTexts& table);

// A language file of every text at a few hundred characters stays far below
// this; the shipped ones take 9 KB.
constexpr uint64_t kMaxLanguageFileBytes = 1u << 20;

// Reads a whole file as bytes; throws std::runtime_error naming the file when
// it cannot be read, is no regular file or is larger than the ceiling.
std::string ReadWholeFile(const std::string& path);

// The texts messages are read from when shown: the table handed to
// UseLanguageTable, or a table of their own while none is.
const LanguageTexts& CurrentLanguageTable();
// The program's table (the main window's job's); nullptr: a table of their own.
void UseLanguageTable(const LanguageTexts* table);

// A text of the running program's language by its index, read when used,
// so that a message named once shows in the language chosen since.
struct LanguageTextRef {
    int index;
    operator std::string() const { return LanguageText(CurrentLanguageTable(), index); }
};
inline bool operator==(const std::string& text, const LanguageTextRef& ref) { return text == std::string(ref); }
