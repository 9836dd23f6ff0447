#include "core/textcodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, Windows1252BothWays)
{
    // Every assigned byte comes back from its character; the five unassigned
    // ones decode to themselves but the code page cannot write them.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, char(b));
        const std::string utf8 = DecodeWindows1252(byte);
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(EncodeWindows1252(utf8), unassigned ? "?" : byte) << b;
    }
    EXPECT_EQ(DecodeWindows1252("\x80\x9f"), "\xe2\x82\xac\xc5\xb8");  // Euro sign, Y with diaeresis
    // Overlong forms of '"' and LF are broken sequences, not those characters.
    EXPECT_EQ(EncodeWindows1252("\xc0\xa2\xc0\x8a"), "????");
}

TEST(TextCodec, Windows1250)
{
    EXPECT_EQ(DecodeWindows1250("a\xC8\xE6\x8A\xB9\xF0"), "a\xc4\x8c\xc4\x87\xc5\xa0\xc4\x85\xc4\x91");  // aČćŠąđ
    EXPECT_EQ(DecodeWindows1250("\x81\x98"), "\xc2\x81\xc2\x98");  // unassigned bytes stand for themselves
    for (int b = 0x80; b < 256; ++b)
        EXPECT_TRUE(IsValidUtf8(DecodeWindows1250(std::string(1, char(b))))) << b;
}

TEST(TextCodec, LegacyTextKeepsUtf8AndDecodesTheRest)
{
    EXPECT_EQ(DecodeLegacyText("\xef\xbb\xbf" "\xc4\x8d"), "\xc4\x8d");  // byte-order mark dropped
    EXPECT_EQ(DecodeLegacyText("\xe8\x8a"), "\xc3\xa8\xc5\xa0");        // not UTF-8: Windows-1252
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));                          // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));                      // above U+10FFFF
    EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x98\x80"));
}

TEST(TextCodec, TrimAndCompare)
{
    const std::pair<const char*, const char*> trims[] = {
        {"", ""}, {" \t\r\n", ""}, {"\x01" "a b\x1f ", "a b"}, {"  \xc4\x8d  ", "\xc4\x8d"},
    };
    for (const auto& [in, out] : trims)
        EXPECT_EQ(Trim(in), out) << in;
    EXPECT_TRUE(SameTextIgnoringCase("TrUe", "true"));
    EXPECT_FALSE(SameTextIgnoringCase("true", "tru"));
    EXPECT_FALSE(SameTextIgnoringCase("\xc4\x8c", "\xc4\x8d"));  // only ASCII letters fold
    EXPECT_EQ(AsciiLower("Ab.XLSX @[`{ \xc4\x8c\xc3\x80"), "ab.xlsx @[`{ \xc4\x8c\xc3\x80");
}

// The code pages of the languages, both ways, and what stands in for the
// characters a page lacks.
TEST(TextCodec, CodePagesOfTheLanguages)
{
    EXPECT_EQ(CodePageOfLanguage("Srpski"), kCodePage1250);
    EXPECT_EQ(CodePageOfLanguage("English"), kCodePage1252);
    for (int page : {kCodePage1250, kCodePage1252})
        for (int b = 1; b < 256; ++b) {
            const std::string byte(1, char(b));
            const std::string utf8 = page == kCodePage1250 ? DecodeWindows1250(byte) : DecodeWindows1252(byte);
            uint32_t cp = 0;
            Utf8Sequence(utf8, 0, cp);
            // Bytes a page leaves unassigned decode to C1 controls it cannot write.
            const bool unassigned = cp >= 0x80 && cp < 0xA0;
            EXPECT_EQ(CodePageByte(cp, page), unassigned ? -1 : b) << page << " " << b;
        }
    const auto saw = [](std::string_view s, int page) { return EncodeCodePage(s, page, AppendReadableFallback); };
    struct Case {
        const char* utf8;
        const char* cp1250;
        const char* cp1252;
    };
    const Case cases[] = {
        {"Bo\xc4\x8dna", "Bo\xe8na", "Bocna"},                          // Bočna
        {"Le\xc4\x91" "a", "Le\xf0" "a", "Ledja"},                      // Leđa
        {"\xc4\x86o\xc5\xa1" "ak", "\xc6o\x9a" "ak", "Co\x9a" "ak"},    // Ćošak: š is in both pages
        {"\xc5\xa0" "arka \xc4\x90" "ak", "\x8a" "arka \xd0" "ak", "\x8a" "arka Djak"},  // Šarka Đak
        {"\xc3\xa0\xc3\xa6", "a" "ae", "\xe0\xe6"},                     // àæ: only Windows-1252 has them
        {"\xd0\x96\xd0\xb8\xd1\x92\xd0\xbe", "\x8e" "i\xf0" "o", "\x8e" "idjo"},  // Жиђо in Latin
        {"\xd1\x99\xd1\x83\xd1\x9f", "lju" "d\x9e", "ljud\x9e"},        // љуџ
        {"\xe2\x80\x9c" "A\xe2\x80\x9d \xe2\x80\x9e" "B", "\x93" "A\x94 \x84" "B", "\x93" "A\x94 \x84" "B"},
        {"m\xc2\xb2 \xc2\xbd", "m2 1/2", "m\xb2 \xbd"},
        {"\xe2\x80\xb3 \xe2\x88\x92", "'' -", "'' -"},                  // never a double quote
        {"\xe4\xb8\xad\xf0\x9f\x98\x80", "__", "__"},                   // nothing readable: a mark, not "?"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saw(c.utf8, kCodePage1250), c.cp1250) << c.utf8;
        EXPECT_EQ(saw(c.utf8, kCodePage1252), c.cp1252) << c.utf8;
    }
}

// Saw texts: a capital the page writes with two letters follows its word,
// all capitals among capitals, a capital and a small letter otherwise.
TEST(TextCodec, TwoLetterCapitalsFollowTheirWord)
{
    struct Case {
        const char* utf8;
        const char* cp1252;
    } const cases[] = {
        {"LE\xc4\x90", "LEDJ"},                       // LEĐ: at the end of a word of capitals
        {"LE\xc4\x90" "A", "LEDJA"},                  // LEĐA
        {"\xc4\x90" "AK", "DJAK"},                    // ĐAK: first of a word of capitals
        {"\xc4\x90" "ak", "Djak"},                    // Đak
        {"\xc4\x90", "Dj"},                           // a letter alone
        {"A \xc4\x90" "ak", "A Djak"},                // the word before does not count
        {"LE\xc4\x90" "-", "LEDJ-"},
        {"\xc3\x9e" "ORN", "\xde" "ORN"},             // Þ is in Windows-1252
        {"\xd0\x89\xd0\xa3\xd0\x8f", "LJUD\x8e"},     // ЉУЏ
        {"\xd0\x89\xd1\x83\xd1\x9f", "Ljud\x9e"},     // Љуџ
        {"\xd0\xa8\xd0\xa2\xd0\x98\xd0\x8a", "\x8aTINJ"},      // ШТИЊ
        {"\xd0\x9b\xd0\x95\xd0\x82\xd0\x90", "LEDJA"},  // ЛЕЂА: Ђ is Đ, which the page lacks too
        {"\xd0\xae\xd0\x93", "JUG"},                  // ЮГ
        {"\xd0\xa9\xd0\x98", "\x8a" "CI"},           // ЩИ: "ŠČ", whose Č the page lacks
        {"\xc4\xb2" "SSEL", "IJSSEL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeReadable(c.utf8, kCodePage1252), c.cp1252) << c.utf8;
    // Windows-1250 has Đ: nothing to spell.
    EXPECT_EQ(EncodeReadable("LE\xc4\x90" "A", kCodePage1250), "LE\xd0" "A");
}
