#include "core/textcodec.h"

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to themselves.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Windows-1250, bytes 0x80..0xFF; unassigned bytes map to themselves.
constexpr uint16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The byte of `cp` in a code page whose bytes from 0x80 are `high` and past
// the table stand for themselves; -1 when it has none. The unassigned bytes
// decode to themselves but encode nothing.
template <size_t N>
int CodePageByteOf(uint32_t cp, const uint16_t (&high)[N])
{
    if (cp < 0x80)
        return int(cp);
    if (cp >= 0x80 + N && cp <= 0xFF)
        return int(cp);
    for (uint32_t i = 0; i < N; ++i)
        if (high[i] == cp && !(cp < 0xA0 && cp == 0x80 + i))
            return int(0x80 + i);
    return -1;
}

// An 8-bit code page to UTF-8: bytes below 0x80 are ASCII, 0x80 + i is
// high[i], and bytes past the table stand for the same code point.
template <size_t N>
std::string DecodeCodePage(std::string_view bytes, const uint16_t (&high)[N])
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0x80 + N)
            AppendUtf8(out, high[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

size_t Utf8Sequence(std::string_view s, size_t i, uint32_t& cp)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t extra;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= s.size())
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool IsValidUtf8(std::string_view s)
{
    uint32_t cp;
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Sequence(s, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string DecodeWindows1252(std::string_view bytes)
{
    return DecodeCodePage(bytes, kCp1252High);
}

std::string DecodeWindows1250(std::string_view bytes)
{
    return DecodeCodePage(bytes, kCp1250High);
}

std::string DecodeLegacyText(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return DecodeWindows1252(bytes);
}

int CodePageOfLanguage(std::string_view languageName)
{
    return SameTextIgnoringCase(languageName, "Srpski") ? kCodePage1250 : kCodePage1252;
}

int CodePageByte(uint32_t cp, int codePage)
{
    return codePage == kCodePage1250 ? CodePageByteOf(cp, kCp1250High) : CodePageByteOf(cp, kCp1252High);
}

std::string EncodeCodePage(std::string_view s, int codePage, MissingCharacter missing)
{
    std::string out;
    out.reserve(s.size());
    uint32_t cp;
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Sequence(s, i, cp);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        const int byte = CodePageByte(cp, codePage);
        if (byte >= 0)
            out += char(byte);
        else
            missing(out, cp, codePage);
        i += n;
    }
    return out;
}

std::string EncodeWindows1252(std::string_view s)
{
    return EncodeCodePage(s, kCodePage1252, [](std::string& out, uint32_t, int) { out += '?'; });
}

namespace {

// ASCII letters of U+00C0..U+017F without their marks; '*' for the letters
// written with two (kTwoLetters).
constexpr char kLatinBase[] =
    "AAAAAA*CEEEEIIII" "DNOOOOOxOUUUUY**" "aaaaaa*ceeeeiiii" "dnooooo/ouuuuy*y"
    "AaAaAaCcCcCcCcDd" "**EeEeEeEeEeGgGg" "GgGgHhHhIiIiIiIi" "Ii**JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo" "Oo**RrRrRrSsSsSs" "SsTtTtTtUuUuUuUu" "UuUuWwYyYZzZzZzs";
static_assert(sizeof kLatinBase == 0x180 - 0xC0 + 1);

struct Stand {
    uint32_t cp;
    const char* text;  // UTF-8
};

constexpr Stand kTwoLetters[] = {
    {0xC6, "AE"}, {0xE6, "ae"}, {0xDE, "Th"}, {0xFE, "th"}, {0xDF, "ss"}, {0x110, "Dj"}, {0x111, "dj"},
    {0x132, "IJ"}, {0x133, "ij"}, {0x152, "OE"}, {0x153, "oe"},
};

// Serbian Cyrillic in Serbian Latin (whose letters may in turn fall back),
// and the signs a typed text most often holds.
constexpr Stand kOthers[] = {
    {0x402, "\xc4\x90"}, {0x408, "J"}, {0x409, "Lj"}, {0x40A, "Nj"}, {0x40B, "\xc4\x86"}, {0x40F, "D\xc5\xbe"},
    {0x452, "\xc4\x91"}, {0x458, "j"}, {0x459, "lj"}, {0x45A, "nj"}, {0x45B, "\xc4\x87"}, {0x45F, "d\xc5\xbe"},
    {0xB2, "2"}, {0xB3, "3"}, {0xB9, "1"}, {0xBC, "1/4"}, {0xBD, "1/2"}, {0xBE, "3/4"}, {0xAA, "a"}, {0xBA, "o"},
    {0xA0, " "}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, ","}, {0x201C, "''"}, {0x201D, "''"}, {0x201E, ",,"},
    {0x2032, "'"}, {0x2033, "''"}, {0x2013, "-"}, {0x2014, "-"}, {0x2212, "-"}, {0x2026, "..."}, {0x20AC, "EUR"},
    {0x2022, "*"}, {0x2122, "TM"}, {0x2300, "O"},
};

// Cyrillic А..я in Serbian Latin; "" where Serbian has no such letter.
constexpr const char* kCyrillic[32] = {
    "A", "B", "V", "G", "D", "E", "\xc5\xbd", "Z", "I", "J", "K", "L", "M", "N", "O", "P",
    "R", "S", "T", "U", "F", "H", "C", "\xc4\x8c", "\xc5\xa0", "\xc5\xa0\xc4\x8c", "", "Y", "", "E", "Ju", "Ja",
};

const char* StandIn(uint32_t cp)
{
    for (const Stand& s : kTwoLetters)
        if (s.cp == cp)
            return s.text;
    for (const Stand& s : kOthers)
        if (s.cp == cp)
            return s.text;
    return nullptr;
}

// The stand-in in UTF-8 (letters the page may lack in turn), empty when none.
std::string StandInText(uint32_t cp)
{
    std::string text;
    if (cp >= 0xC0 && cp < 0x180 && kLatinBase[cp - 0xC0] != '*') {
        text = kLatinBase[cp - 0xC0];
    } else if (const char* s = StandIn(cp)) {
        text = s;
    } else if (cp >= 0x410 && cp < 0x450) {
        const bool lower = cp >= 0x430;
        const char* latin = kCyrillic[(cp - 0x410) % 32];
        text = lower ? AsciiLower(latin) : latin;
        // Only the ASCII part changes case here; the Latin letters beyond it
        // are given in both cases below.
        if (lower)
            for (const auto& [upper, small] : {std::pair<const char*, const char*>{"\xc5\xbd", "\xc5\xbe"},
                                               {"\xc4\x8c", "\xc4\x8d"},
                                               {"\xc5\xa0", "\xc5\xa1"}})
                for (size_t at; (at = text.find(upper)) != std::string::npos;)
                    text.replace(at, 2, small);
    }
    return text;
}

std::string UpperStandIn(const std::string& text);

// `upper`: the stand-in stands in a word of capitals and is written in them.
void AppendStandIn(std::string& out, std::string text, int codePage, bool upper)
{
    if (text.empty()) {
        out += '_';
        return;
    }
    if (upper)
        text = UpperStandIn(text);
    // The stand-in's own letters may be missing too ("ž" in Windows-1252):
    // they fall back once more, to ASCII.
    uint32_t c;
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8Sequence(text, i, c);
        if (n == 0)
            break;  // never: the stand-ins are valid UTF-8
        const int byte = CodePageByte(c, codePage);
        if (byte >= 0) {
            out += char(byte);
        } else {
            std::string ascii;
            if (c >= 0xC0 && c < 0x180 && kLatinBase[c - 0xC0] != '*')
                ascii = kLatinBase[c - 0xC0];
            else if (const char* s = StandIn(c))
                ascii = s;
            else
                ascii = "_";
            out += upper ? UpperStandIn(ascii) : ascii;
        }
        i += n;
    }
}

// 1 for a capital letter, -1 for a small one, 0 for anything else.
int LetterCase(uint32_t cp)
{
    if (cp < 0x80)
        return cp >= 'A' && cp <= 'Z' ? 1 : cp >= 'a' && cp <= 'z' ? -1 : 0;
    if (cp >= 0xC0 && cp < 0x180 && cp != 0xD7 && cp != 0xF7) {
        const char base = kLatinBase[cp - 0xC0] != '*' ? kLatinBase[cp - 0xC0] : StandIn(cp)[0];
        return LetterCase(uint32_t(static_cast<unsigned char>(base)));
    }
    if (cp >= 0x400 && cp < 0x430)
        return 1;
    if (cp >= 0x430 && cp < 0x460)
        return -1;
    return 0;
}

// The stand-in's small letters as capitals: ASCII and the Latin letters
// the stand-ins hold (č ć đ š ž).
std::string UpperStandIn(const std::string& text)
{
    std::string out;
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8Sequence(text, i, cp);
        if (n == 0)
            return text;
        if (cp >= 'a' && cp <= 'z')
            cp -= 0x20;
        else if (cp >= 0x100 && cp < 0x180 && LetterCase(cp) < 0 && LetterCase(cp - 1) > 0)
            cp -= 1;
        AppendUtf8(out, cp);
        i += n;
    }
    return out;
}

}  // namespace

void AppendReadableFallback(std::string& out, uint32_t cp, int codePage)
{
    AppendStandIn(out, StandInText(cp), codePage, false);
}

std::string EncodeReadable(std::string_view s, int codePage)
{
    std::string out;
    out.reserve(s.size());
    int previousCase = 0;  // of the letter before, 0 after anything else
    uint32_t cp;
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Sequence(s, i, cp);
        if (n == 0) {
            out += '?';
            previousCase = 0;
            ++i;
            continue;
        }
        const int byte = CodePageByte(cp, codePage);
        const int thisCase = LetterCase(cp);
        if (byte >= 0) {
            out += char(byte);
        } else {
            bool upper = false;
            // A capital written with two letters ("Dj" for "Đ") is all
            // capitals within a word of capitals: "LEĐA" is "LEDJA", "ĐAK"
            // is "DJAK", while "Đak" stays "Djak".
            if (thisCase > 0) {
                uint32_t next = 0;
                const int nextCase = i + n < s.size() && Utf8Sequence(s, i + n, next) ? LetterCase(next) : 0;
                upper = nextCase > 0 || (nextCase == 0 && previousCase > 0);
            }
            AppendStandIn(out, StandInText(cp), codePage, upper);
        }
        previousCase = thisCase;
        i += n;
    }
    return out;
}

std::string AsciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}
