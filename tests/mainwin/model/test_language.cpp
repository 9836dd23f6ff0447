#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/prepare.h"
#include "core/usertext.h"
#include "mainwin/model/language.h"

namespace {

struct ParseCase {
    const char* name;
    std::string content;
    bool ok;
    int errorLine;
    std::vector<std::pair<int, std::string>> expect;  // index, text after the parse
};

// Every table entry starts as "old" so that untouched entries show.
LanguageTexts freshTable()
{
    LanguageTexts t;
    t.fill("old");
    return t;
}

}  // namespace

TEST(LanguageParser, LinesAsTheFileGivesThem)
{
    const std::vector<ParseCase> cases = {
        {"plain entry", "#74#\"File\"\n#FINISH LINE#\n", true, 0, {{74, "File"}, {75, "old"}}},
        {"comment around the entry", "note #12#  x \"Text\" trailing \"more\"\n", true, 0,
         {{12, "Text"}}},
        {"one quote gives the empty text", "#5#\"half\n", true, 0, {{5, ""}}},
        {"no quotes gives the empty text", "#5#\n", true, 0, {{5, ""}}},
        {"later entry wins", "#7#\"first\"\n#7#\"second\"\n", true, 0, {{7, "second"}}},
        {"finish line ends the reading", "#1#\"a\"\n#FINISH LINE#\n#2#\"b\"\nbroken\n", true, 0,
         {{1, "a"}, {2, "old"}}},
        {"first line is the finish line", "#FINISH LINE#\n#1#\"a\"\n", true, 0, {{1, "old"}}},
        {"finish line must be exact", "#1#\"a\"\n#finish line#\n#2#\"b\"\n", false, 2,
         {{1, "a"}, {2, "old"}}},
        {"blank line is an error, entries above kept", "#1#\"a\"\n\n#2#\"b\"\n", false, 2,
         {{1, "a"}, {2, "old"}}},
        {"one hash is an error", "#3\"x\"\n", false, 1, {{3, "old"}}},
        {"number not an integer", "#1.5#\"x\"\n", false, 1, {}},
        {"entries outside 0 to 699 are skipped", "#700#\"x\"\n#-1#\"y\"\n#699#\"z\"\n#0#\"w\"\n",
         true, 0, {{699, "z"}, {0, "w"}}},
        {"no finish line reads to the end", "#9#\"nine\"", true, 0, {{9, "nine"}}},
        {"CRLF line ends", "#9#\"nine\"\r\n#10#\"ten\"\r\n", true, 0, {{9, "nine"}, {10, "ten"}}},
        {"text keeps its characters", "#20#\"Š ž # x\"\n", true, 0, {{20, "Š ž # x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageTexts table = freshTable();
        const auto r = ParseLanguageText(c.content, table);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.errorLine, c.errorLine);
        for (const auto& [index, text] : c.expect)
            EXPECT_EQ(table[size_t(index)], text) << "index " << index;
    }
}

TEST(LanguageParser, EightBitFilesAreDecodedAsWindows1252)
{
    EXPECT_EQ(DecodeLegacyText("\xEF\xBB\xBFplain"), "plain");
    EXPECT_EQ(DecodeLegacyText("Dužina"), "Dužina");                  // valid UTF-8 stays
    EXPECT_EQ(DecodeLegacyText("Ko\x9a" "ta \x80 \xE9"), "Košta € é");  // 8-bit text
    EXPECT_EQ(DecodeLegacyText("\xC3"), "Ã");                           // cut-off sequence
}

TEST(LanguageParser, MissingFileThrows)
{
    EXPECT_THROW(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/Nothing.bvl"),
                 std::runtime_error);
    // A folder in the file's place cannot be read either (it would load no text at all).
    EXPECT_THROW(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang"), std::runtime_error);
}

// Every index the program shows, and those kept for mended faults.
TEST(LanguageFiles, ShippedFilesDefineEveryUsedText)
{
    const std::vector<std::pair<int, int>> used = {
        {2, 10}, {13, 14}, {16, 25}, {27, 27}, {29, 29}, {31, 31}, {34, 39}, {41, 41},
        {44, 46}, {48, 94}, {97, 110}, {113, 114}, {120, 139}, {142, 146}, {148, 156},
        {163, 168}, {174, 179}, {184, 195}, {197, 232}, {234, 240}, {242, 269}, {271, 286},
        {288, 319}, {321, 387}, {390, 392}, {396, 399},
        // Texts of later messages, one range a line.
        {400, 407},
        {415, 417},
        {420, 424},
        {430, 431},
        {440, 447},
        {449, 461},
        {490, 490},
        {563, 564},
        {571, 574},
        {577, 579},
        {580, 591},
        {597, 605},
    };
    for (const char* language : {"English", "Srpski"}) {
        SCOPED_TRACE(language);
        const std::string content = DecodeLegacyText(
            ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/" + language + ".bvl"));
        LanguageTexts table;
        table.fill("\x01");
        const auto r = ParseLanguageText(content, table);
        ASSERT_TRUE(r.ok) << "line " << r.errorLine;
        EXPECT_NE(content.find("\n#FINISH LINE#"), std::string::npos);
        for (const auto& [from, to] : used)
            for (int i = from; i <= to; ++i) {
                EXPECT_NE(table[size_t(i)], "\x01") << "index " << i << " missing";
                EXPECT_FALSE(table[size_t(i)].empty()) << "index " << i << " empty";
            }
    }
}

TEST(LanguageFiles, SerbianDiffersFromEnglishWhereItShows)
{
    LanguageTexts en, sr;
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/English.bvl"), en);
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/Srpski.bvl"), sr);
    std::vector<int> shown = {19, 74, 97, 248, 253, 390, 391, 392, 396, 397, 398, 399};
    // Every later message is in both files, and worded apart.
    for (int i = 400; i < kLanguageTexts; ++i) {
        EXPECT_EQ(en[size_t(i)].empty(), sr[size_t(i)].empty()) << "index " << i;
        if (!en[size_t(i)].empty() && i != 445)  // "Magenta" is Serbian too
            shown.push_back(i);
    }
    for (int i : shown)
        EXPECT_NE(en[size_t(i)], sr[size_t(i)]) << "index " << i;
    // The refusal of a job too large names the limits preparation applies.
    for (const LanguageTexts* t : {&en, &sr}) {
        EXPECT_NE((*t)[kTextJobTooLarge].find(IntToStr(kMaxJobSheets)), std::string::npos);
        EXPECT_NE((*t)[kTextJobTooLarge].find(IntToStr(kMaxJobPieces)), std::string::npos);
    }
    EXPECT_EQ(en[390], "The sheet table is full: not every usable offcut was added.");
    EXPECT_EQ(en[391], "The table is full (499 rows).");
}

// Headings that stand side by side over the entry row name different boxes.
TEST(LanguageFiles, EntryRowHeadingsTellTheBoxesApart)
{
    for (const char* language : {"English", "Srpski"}) {
        SCOPED_TRACE(language);
        LanguageTexts t;
        ParseLanguageText(
            DecodeLegacyText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/" + language + ".bvl")), t);
        // Banded length edges, banded width edges, band type; and the part
        // headings beside them.
        const std::set<std::string> headings = {t[124], t[125], t[126], t[127], t[128], t[129], t[223]};
        EXPECT_EQ(headings.size(), 7u) << t[126] << " / " << t[128] << " / " << t[223];
    }
}

// Texts that the program joins to values or marks without a separator of its
// own must carry the blank themselves; labels that get ":" appended must not
// bring one.
TEST(LanguageFiles, TextsFitHowTheyAreJoined)
{
    struct Rule {
        const char* what;
        std::vector<int> indices;
        bool (*fits)(const std::string&);
    };
    const Rule rules[] = {
        {"a value follows directly: ends with a blank",
         {4, 5, 9, 23, 24, 34, 35, 36, 37, 234, 236, 237},
         [](const std::string& t) { return !t.empty() && t.back() == ' '; }},
        {"follows a value or symbol directly: starts with a blank",
         {9, 24, 44},
         [](const std::string& t) { return !t.empty() && t.front() == ' '; }},
        {"\":\" is appended: no colon of its own",
         {254, 255, 257, 258, 259, 260, 261, 264, 266},
         [](const std::string& t) { return !t.empty() && t.back() != ':'; }},
    };
    for (const char* language : {"English", "Srpski"}) {
        LanguageTexts table;
        ParseLanguageText(
            DecodeLegacyText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/" + language + ".bvl")),
            table);
        for (const auto& rule : rules)
            for (int i : rule.indices)
                EXPECT_TRUE(rule.fits(table[size_t(i)]))
                    << language << " " << i << " \"" << table[size_t(i)] << "\": " << rule.what;
    }
}

// Failures the core names by language text read as English.bvl has them
// where no language is read yet, and are said whole in the language shown.
TEST(LanguageFiles, ReferencedTextsReadAsTheFilesHaveThem)
{
    LanguageTexts en, sr;
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/English.bvl"), en);
    ParseLanguageText(ReadWholeFile(std::string(BRENVIK_SOURCE_DIR) + "/Lang/Srpski.bvl"), sr);
    for (int i : {580, 581, 582, 583, 584, 585, 586, 587, 571, 572, 573, 574, 577, 600, 601, 602, 603, 604, 605}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EnglishText(TextRef(i)), en[size_t(i)]);
        EXPECT_EQ(ResolveTextRefs("\"/a/b\": " + TextRef(i) + " 7", sr), "\"/a/b\": " + sr[size_t(i)] + " 7");
    }
    // Marks that hold no index stay as they are.
    EXPECT_EQ(ResolveTextRefs("\x1e" "x\x1f", sr), "\x1e" "x\x1f");
}
