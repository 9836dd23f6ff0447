// Text helpers shared by the file formats: UTF-8, Windows-1252 and -1250, lines, blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Kept as it is when it is valid UTF-8 (a leading byte-order mark removed),
// else decoded from Windows-1252.
std::string DecodeLegacyText(std::string_view bytes);

// Windows-1252 bytes to UTF-8; the five unassigned bytes stand for themselves.
std::string DecodeWindows1252(std::string_view bytes);

// Windows-1250 bytes to UTF-8; the unassigned bytes stand for themselves.
std::string DecodeWindows1250(std::string_view bytes);

// UTF-8 to Windows-1252; characters it lacks and broken sequences become "?".
std::string EncodeWindows1252(std::string_view utf8);

// The 8-bit code pages files for other programs are written in: that of the
// program's language (Srpski: Windows-1250, every other: Windows-1252).
constexpr int kCodePage1250 = 1250;
constexpr int kCodePage1252 = 1252;
int CodePageOfLanguage(std::string_view languageName);

// The byte of code point `cp` in code page 1250 or 1252 (any other number is
// taken as 1252), or -1 when the page lacks it.
int CodePageByte(uint32_t cp, int codePage);

// UTF-8 to code page 1250 or 1252. A character the page lacks is handed to
// `missing`, which appends what stands for it; a broken sequence becomes "?".
using MissingCharacter = void (*)(std::string& out, uint32_t cp, int codePage);
std::string EncodeCodePage(std::string_view utf8, int codePage, MissingCharacter missing);

// A readable stand-in for a character the code page lacks, in the page's own
// letters where it has them, else in ASCII: "č" → "c", "đ" → "dj", Serbian
// Cyrillic → Serbian Latin, "–" → "-"; "_" for a character with none. Never
// a double quote (saw files quote their text fields).
void AppendReadableFallback(std::string& out, uint32_t cp, int codePage);

// UTF-8 to the code page with those stand-ins, where a capital written with
// two letters is all capitals within a word of capitals ("LEĐA" → "LEDJA").
std::string EncodeReadable(std::string_view utf8, int codePage);

// Length of the valid UTF-8 sequence at `i` and its code point in `cp`, or 0
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
size_t Utf8Sequence(std::string_view s, size_t i, uint32_t& cp);

bool IsValidUtf8(std::string_view s);

void AppendUtf8(std::string& out, uint32_t cp);

// A to Z become a to z; every other byte (UTF-8 sequences included) stays.
// Locale-free, unlike std::tolower.
constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
std::string AsciiLower(std::string_view s);

// Equal but for the case of the ASCII letters.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// Without the blanks and control characters at both ends.
std::string Trim(std::string_view s);

// Lines as a string list reads them: CR LF, LF or CR end a line; a break at
// the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
