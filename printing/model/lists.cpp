/*
 * Lays out the sheet table and the part table as text lines whose columns line up in a fixed-pitch
 * font. Both lists take two passes: Measure finds the column widths over the used rows, then each
 * row is padded to them. Head leaves the second line empty, and WithRule fills it at the end,
 * because the rule's length depends on all the other lines.
 */
#include "printing/model/lists.h"

#include <algorithm>
#include <cstdlib>

#include "core/convert.h"
#include "core/textcodec.h"
#include "core/units.h"

namespace {

// A negative count gives no blanks, so a text wider than its column pushes the rest of the line to
// the right instead of becoming a huge size_t.
std::string Spaces(int64_t n) { return std::string(size_t(std::max<int64_t>(n, 0)), ' '); }

// Columns are counted in characters: a letter such as Š takes two bytes but
// one place in a fixed-pitch line.
int Len(const std::string& s)
{
    int n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: Š is C5 A0, of
    // which C5 counts and A0 does not.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

struct Measures {
    int d = 0, a = 0;    // length column: longest text, most decimals
    int d2 = 0, a2 = 0;  // width column
    int q = 0;           // quantity column
};

// Length and decimals are measured apart, because the longest text and the one with the most
// decimals may stand in different rows.
Measures Measure(const TextGrid& grid, int rows)
{
    Measures m;
    for (int r = 1; r <= rows; ++r) {
        const std::string& l = grid.cell(1, r);
        const std::string& w = grid.cell(2, r);
        m.d = std::max(m.d, Len(l));
        m.a = std::max(m.a, DecimalsOf(l));
        m.d2 = std::max(m.d2, Len(w));
        m.a2 = std::max(m.a2, DecimalsOf(w));
        m.q = std::max(m.q, Len(grid.cell(3, r)));
    }
    return m;
}

std::vector<std::string> Head(const Job& job, int titleText, const std::string& dateText)
{
    // The fields of the title stand apart; the rule comes once the rows are known.
    return {"   " + job.Text(titleText) + " - " + job.Text(164) + " (" +
                LengthUnitSuffix(job.settings.JedMere, false) + ")   " + dateText,
            ""};
}

// The rule under the title runs as far as the widest line of the list, not
// past it to the page's edge.
std::vector<std::string> WithRule(std::vector<std::string> lines)
{
    // Needs the two lines from Head to be there. The empty second line is left out of the measure,
    // and the three blanks of the indent are taken off: a widest line of 60 places gives 57
    // dashes.
    int64_t widest = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != 1)
            widest = std::max<int64_t>(widest, Len(lines[i]));
    lines[1] = "   " + std::string(size_t(std::max<int64_t>(widest - 3, 1)), '-');
    return lines;
}

}  // namespace

int DecimalsOf(const std::string& text)
{
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : Len(text.substr(dot + 1));
}

// With a = 2, "720" becomes "720.00" and "39.5" becomes "39.50". Extra decimals are not cut, and
// with a = 0 a text without a point stays as it is.
std::string AlignDecimals(std::string t, int a)
{
    if (t.find('.') == std::string::npos && a >= 1)
        t += "." + std::string(size_t(a), '0');
    const size_t dot = t.find('.');
    if (dot != std::string::npos) {
        const int64_t zeros = int64_t(a) - DecimalsOf(t);
        if (zeros > 0)
            t.append(size_t(zeros), '0');
    }
    return t;
}

std::vector<std::string> SheetListLines(const Job& job, const std::string& dateText)
{
    const TextGrid& g = job.SheetTable;
    // A negative row count gives a list without rows, and one beyond the grid stops at its last
    // row.
    const int rows = std::clamp(job.SheetRowCount, 0, g.RowCount() - 1);
    const Measures m = Measure(g, rows);
    const std::string suffix = LengthUnitSuffix(job.settings.JedMere, true);
    std::vector<std::string> lines = Head(job, 130, dateText);
    for (int r = 1; r <= rows; ++r) {
        const std::string n = IntToStr(r);
        const std::string len = AlignDecimals(g.cell(1, r), m.a);
        const std::string wid = AlignDecimals(g.cell(2, r), m.a2);
        const std::string& qty = g.cell(3, r);
        std::string line = "   " + Spaces(3 - Len(n)) + n + ".";
        // The column is d + a + 1 places wide, enough for the longest text with a point and all
        // the decimals added. Where no length has decimals, the extra place is a blank before the
        // number.
        line += Spaces(int64_t(m.a) + m.d - Len(len) + 1) + len + " x ";
        line += Spaces(int64_t(m.a2) + m.d2 - Len(wid) + 1) + wid + " " + suffix;
        // Quantities are aligned on the right: if the widest is "120", a quantity of 5 is written
        // "(x  5)".
        line += " (x" + Spaces(m.q - Len(qty)) + qty + ") ";
        if (!g.cell(4, r).empty())
            line += " '" + g.cell(4, r) + "'";
        lines.push_back(line);
    }
    return WithRule(std::move(lines));
}

std::vector<std::string> PartListLines(const Job& job, const std::string& dateText)
{
    const TextGrid& g = job.PartTable;
    const int rows = std::clamp(job.PartRowCount, 0, g.RowCount() - 1);
    const Measures m = Measure(g, rows);
    // For "1200" and "5.25", d is 4 and a is 2, so the width is 7, just what "1200.00" takes.
    const int lenW = m.d + m.a + 1;
    const int widW = m.d2 + m.a2 + 1;
    const std::string suffix = LengthUnitSuffix(job.settings.JedMere, true);
    std::vector<std::string> lines = Head(job, 131, dateText);
    for (int r = 1; r <= rows; ++r) {
        const std::string n = IntToStr(r);
        const std::string len = AlignDecimals(g.cell(1, r), m.a);
        const std::string wid = AlignDecimals(g.cell(2, r), m.a2);
        const std::string& qty = g.cell(3, r);
        std::string line = "   " + Spaces(std::abs(4 - Len(n))) + n + ".";
        line += Spaces(lenW - Len(len)) + len + " x";
        line += Spaces(widW - Len(wid)) + wid + " " + suffix;
        line += " (x" + Spaces(m.q - Len(qty)) + qty + ") ";
        // Initials too long for their column are written whole, not cut.
        const std::string& ini = g.cell(4, r);
        const std::string quoted = ini.empty() ? std::string() : "'" + ini + "'";
        // The quotes count towards the nine places, so 'A1' takes four and gets five blanks before
        // it.
        line += Spaces(9 - Len(quoted)) + quoted;
        line += " ";
        for (int c = 6; c <= 9; ++c) {
            const std::string code = Trim(g.cell(c, r));
            if (c > 6)
                line += "|";
            line += Spaces(std::abs(6 - Len(code))) + code;
        }
        lines.push_back(line);
    }
    return WithRule(std::move(lines));
}
