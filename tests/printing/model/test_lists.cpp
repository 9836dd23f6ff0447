// The sheet and part lists, line by line.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/units.h"
#include "printing/model/lists.h"

namespace {

Job ListJob()
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.LanguageTable[130] = "Sheets";
    job.LanguageTable[131] = "Parts";
    job.LanguageTable[164] = "Length unit";
    return job;
}

void Sheet(Job& job, int r, const char* l, const char* w, const char* q, const char* d)
{
    job.SheetTable.cell(1, r) = l;
    job.SheetTable.cell(2, r) = w;
    job.SheetTable.cell(3, r) = q;
    job.SheetTable.cell(4, r) = d;
    job.SheetRowCount = std::max(job.SheetRowCount, r);
}

void Part(Job& job, int r, const char* l, const char* w, const char* q, const char* ini,
          std::array<const char*, 4> bands = {"-", "-", "-", "-"})
{
    job.PartTable.cell(1, r) = l;
    job.PartTable.cell(2, r) = w;
    job.PartTable.cell(3, r) = q;
    job.PartTable.cell(4, r) = ini;
    for (int i = 0; i < 4; ++i)
        job.PartTable.cell(6 + i, r) = bands[size_t(i)];
    job.PartRowCount = std::max(job.PartRowCount, r);
}

// The rule runs as far as the widest line of the list.
std::string RuleFor(const std::vector<std::string>& lines)
{
    size_t widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t n = 0;
        for (unsigned char c : lines[i])
            n += (c & 0xC0) != 0x80;
        if (i != 1)
            widest = std::max(widest, n);
    }
    return "   " + std::string(widest - 3, '-');
}

TEST(Lists, DecimalAlignment)
{
    struct Case {
        const char* text;
        int a;
        const char* want;
    };
    const Case cases[] = {
        {"2800", 1, "2800.0"}, {"2070.5", 1, "2070.5"}, {"25.5", 2, "25.50"},
        {"12", 0, "12"},       {"3.", 2, "3.00"},       {"1.25", 1, "1.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlignDecimals(c.text, c.a), c.want) << c.text;
    EXPECT_EQ(DecimalsOf("2070.5"), 1);
    EXPECT_EQ(DecimalsOf("2800"), 0);
}

TEST(Lists, SheetList)
{
    struct Case {
        std::vector<std::array<const char*, 4>> rows;
        std::vector<std::string> want;  // the lines after title and rule
    };
    const Case cases[] = {
        // Lengths end on one column before " x ".
        {{{"2800", "2070", "1", "Oak"}, {"2070.5", "1000", "12", ""}},
         {"     1.  2800.0 x  2070 mm (x 1)  'Oak'", "     2.  2070.5 x  1000 mm (x12) "}},
        // 1000.0 follows the row number's "." directly.
        {{{"1000", "500", "3", ""}, {"25.5", "500", "3", ""}},
         {"     1.1000.0 x  500 mm (x3) ", "     2.  25.5 x  500 mm (x3) "}},
        // No decimals: right-aligned in one character more than the longest.
        {{{"2800", "2070", "1", ""}, {"900", "600", "1", ""}},
         {"     1. 2800 x  2070 mm (x1) ", "     2.  900 x   600 mm (x1) "}},
    };
    for (const Case& c : cases) {
        Job job = ListJob();
        for (size_t i = 0; i < c.rows.size(); ++i)
            Sheet(job, int(i) + 1, c.rows[i][0], c.rows[i][1], c.rows[i][2], c.rows[i][3]);
        const auto lines = SheetListLines(job, "17/12/2026");
        ASSERT_EQ(lines.size(), c.want.size() + 2);
        EXPECT_EQ(lines[0], "   Sheets - Length unit (mm)   17/12/2026") << "its fields apart";
        EXPECT_EQ(lines[1], RuleFor(lines));
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(lines[i + 2], c.want[i]);
    }
}

TEST(Lists, PartList)
{
    Job job = ListJob();
    for (int r = 1; r <= 6; ++r)
        Part(job, r, "500", "300", "1", "");
    Part(job, 7, "500", "300", "1", "AB", {"-", "K1", "-", "ABCDEFGH"});
    Part(job, 8, "500", "300", "1", "ABCDEFGHIJ");
    const auto lines = PartListLines(job, "17/12/2026");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "   Parts - Length unit (mm)   17/12/2026");
    EXPECT_EQ(lines[1], RuleFor(lines)) << "as wide as the widest row";
    EXPECT_EQ(lines[2], "      1. 500 x 300 mm (x1)                -|     -|     -|     -");
    // Row 7: initials right-aligned in 9; an 8-character band code takes two blanks.
    EXPECT_EQ(lines[8], "      7. 500 x 300 mm (x1)      'AB'      -|    K1|     -|  ABCDEFGH");
    // Initials longer than the column are written whole.
    EXPECT_EQ(lines[9], "      8. 500 x 300 mm (x1) 'ABCDEFGHIJ'      -|     -|     -|     -");
}

TEST(Lists, ColumnsCountCharactersNotBytes)
{
    // Initials and band codes with letters of two bytes keep every column
    // where the same line in plain letters has it.
    struct Case {
        const char* initials;
        std::array<const char*, 4> bands;
        const char* plainInitials;
        std::array<const char*, 4> plainBands;
    };
    const Case cases[] = {
        {"ŠČ", {"-", "-", "-", "-"}, "SC", {"-", "-", "-", "-"}},
        {"Đurđa", {"Ž1", "-", "ŠK", "-"}, "Durda", {"Z1", "-", "SK", "-"}},
        {"ĆĆĆĆĆĆĆ", {"-", "-", "-", "ĐĐĐĐĐĐ"}, "CCCCCCC", {"-", "-", "-", "DDDDDD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initials);
        Job job = ListJob();
        Part(job, 1, "720", "560", "2", c.initials, c.bands);
        Part(job, 2, "1200.5", "300", "14", c.plainInitials, c.plainBands);
        Sheet(job, 1, "2800", "2070", "1", c.initials);
        Sheet(job, 2, "2800", "2070", "1", c.plainInitials);
        const auto parts = PartListLines(job, "x");
        const auto sheets = SheetListLines(job, "x");
        auto chars = [](const std::string& s) {
            std::u32string out;
            for (size_t i = 0; i < s.size(); ++i)
                if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
                    out += U'?';
            return out.size();
        };
        // The separators of the band columns stand at the same places.
        auto bars = [&](const std::string& line) {
            std::vector<size_t> at;
            for (size_t i = 0; i < line.size(); ++i)
                if (line[i] == '|')
                    at.push_back(chars(line.substr(0, i)));
            return at;
        };
        EXPECT_EQ(bars(parts[2]), bars(parts[3]));
        EXPECT_EQ(chars(parts[2]), chars(parts[3])) << parts[2] << "\n" << parts[3];
        EXPECT_EQ(chars(sheets[2]), chars(sheets[3]));
    }
}

TEST(Lists, FractionUnitsCarryTheirOwnMarks)
{
    Job job = ListJob();
    job.settings.JedMere = 4;  // inches with a fraction
    Sheet(job, 1, "96\"", "48\"", "1", "");
    const auto lines = SheetListLines(job, "x");
    EXPECT_EQ(lines[0], "   Sheets - Length unit (" + LengthUnitSuffix(4, false) + ")   x");
    EXPECT_EQ(lines[2], "     1. 96\" x  48\"  (x1) ");
}

}  // namespace
