#include "projectfiles/archive.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "core/convert.h"
#include "core/textcodec.h"
#include "core/units.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/xmldocument.h"

namespace {

char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerText(std::string s)
{
    for (char& c : s)
        c = Lower(c);
    return s;
}

// Glob match, "*" and "?" as wildcards, without regard to (ASCII) case.
bool Glob(std::string_view pattern, std::string_view text)
{
    size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Adds length × width × quantity to the area, refusing what is no length or overflows.
void AddSheetArea(AreaHundredths& area, int unit, const std::string& len, const std::string& wid,
                  const std::string& qty)
{
    const int64_t l = ParseLength(unit, len);
    const int64_t w = ParseLength(unit, wid);
    const int64_t q = StrToInt(qty);
    if (l < 0 || w < 0)
        throw Unreadable("length");
    int64_t product = 0;
    if (__builtin_mul_overflow(l * w, q, &product) || __builtin_add_overflow(area, product, &area))
        throw Unreadable("area");
}

void CheckUnit(int unit)
{
    if (unit < luMillimetre || unit > luFeetInchFraction)
        throw Unreadable("unit");
}

// The old text project: TABLA1 sheet records after every "tab_1" line.
void ScanOldText(const std::string& bytes, AreaHundredths& area, float& price, int& unit)
{
    const std::vector<std::string> lines = SplitTextLines(DecodeLegacyText(bytes));
    const int n = StrToInt(ReadOldTextSection(lines, "TABLA1"));
    unit = StrToInt(ReadOldTextSection(lines, "JEDMERE"));
    price = float(StrToFloat(ReadOldTextSection(lines, "CENA1")));
    CheckUnit(unit);
    if (n < 0 || n > kMaxTableDataRows)
        throw Unreadable("count");
    for (size_t j = 0; j < lines.size(); ++j) {
        if (lines[j] != "tab_1")
            continue;
        for (int k = 0; k < n; ++k) {
            const size_t r = j + 6 * size_t(k);
            if (r + 4 >= lines.size())
                throw Unreadable("section cut short");
            AddSheetArea(area, unit, lines[r + 2], lines[r + 3], lines[r + 4]);
        }
    }
}

std::string ChildText(const pugi::xml_node& node, const char* name)
{
    return node.child(name).text().as_string();
}

// The XML project file: job/price1, job/measure and the sheet items.
void ScanXml(const std::string& bytes, AreaHundredths& area, float& price, int& unit)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default))
        throw Unreadable("not XML");
    const pugi::xml_node root = doc.child("bnvk_root");
    if (!root)
        throw Unreadable("root");
    const pugi::xml_node job = root.child("job");
    price = float(StrToFloat(ChildText(job, "price1")));
    unit = StrToInt(ChildText(job, "measure"));
    CheckUnit(unit);
    const pugi::xml_node sheets = job.child("data").child("tab_sheets");
    const int n = StrToInt(sheets.attribute("count").as_string());
    if (n < 0)
        throw Unreadable("count");
    int i = 0;
    for (pugi::xml_node sheet = sheets.child("sheet"); sheet && i < n; sheet = sheet.next_sibling("sheet"), ++i)
        AddSheetArea(area, unit, ChildText(sheet, "len"), ChildText(sheet, "wid"), ChildText(sheet, "qty"));
    if (i < n)
        throw Unreadable("count above the items");
}

// The Tolvane file: its sheet records, looked for in steps of seven entries.
void ScanTolvane(const std::string& bytes, AreaHundredths& area, double& price)
{
    const std::vector<std::string> entries = SplitTolvaneEntries(bytes);
    auto entry = [&](size_t k) { return k < entries.size() ? TrimEntry(entries[k]) : std::string(); };
    for (size_t j = 4; j + 2 < entries.size(); j += 7)
        if (entry(j) == "tab_1")
            AddSheetArea(area, luCentimetre, entry(j + 2), entry(j + 3), entry(j + 4));
    price = StrToFloat(entry(1));
}

// Code points, for padding in a fixed-pitch font.
size_t Width(const std::string& s)
{
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Pad(std::string s, size_t width, char fill)
{
    const size_t w = Width(s);
    if (w < width)
        s.append(width - w, fill);
    return s;
}

}  // namespace

bool ArchiveNameMatches(const std::string& name, const std::string& filter)
{
    return Glob("*" + filter + "*.bvr", name) || Glob("*" + filter + "*.tlv", name);
}

std::vector<std::string> ListArchiveFiles(const std::string& folder, const std::string& filter)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (ArchiveNameMatches(name, filter))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerText(a), lb = LowerText(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

ArchiveRow ScanArchiveFile(const std::string& folder, const std::string& name, int areaStyle)
{
    ArchiveRow row;
    row.name = name;
    const std::string ext = LowerText(std::filesystem::path(name).extension().string());
    std::string bytes;
    try {
        if (!ReadFileBytes(folder + name, bytes))
            throw Unreadable("cannot read");
        AreaHundredths area = 0;
        if (ext == ".bvr") {
            float price = 0;
            int unit = 0;
            if (!bytes.empty() && bytes[0] == kOldTextBannerLetter)
                ScanOldText(bytes, area, price, unit);
            else
                ScanXml(bytes, area, price, unit);
            row.area = FormatArea(area, areaStyle, true);
            row.price = FormatFloat("0.00", price);
            row.total = FormatFloat("0.00", StrToFloat(FormatArea(area, areaStyle, false)) * double(price));
        } else if (ext == ".tlv") {
            double price = 0;
            ScanTolvane(bytes, area, price);
            row.area = FormatArea(area, areaStyle, true);
            row.price = FloatToStrG(price, 8);
            row.total = FormatFloat("0.00", double(area / 10000) * price);
        } else {
            throw Unreadable("extension");
        }
    } catch (const std::exception&) {
        row = ArchiveRow{};
        row.name = name;
        row.unreadable = true;
    }
    return row;
}

std::string ArchiveGrandTotal(const std::vector<std::string>& totals)
{
    double sum = 0;
    for (const std::string& t : totals)
        if (!t.empty())
            sum += StrToFloat(t);
    return FormatFloat("###,###,###.00", sum);
}

std::string ArchivePriceTotal(const std::string& areaCell, const std::string& priceText)
{
    const size_t blank = areaCell.find(' ');
    const double area = StrToFloat(blank == std::string::npos ? std::string() : areaCell.substr(0, blank + 1));
    const double price = priceText.empty() ? 0 : StrToFloat(priceText);
    return FormatFloat("00.00", price * area);
}

std::vector<std::string> ArchivePrintLines(const std::string& heading, const std::string& columnHeadings,
                                           const std::vector<ArchiveRow>& rows)
{
    std::vector<std::string> lines = {heading, " ", columnHeadings, std::string(83, '-') + " "};
    for (const ArchiveRow& r : rows)
        lines.push_back(Pad(TrimEntry(r.name), 50, '-') + " " + Pad(TrimEntry(r.area), 10, ' ') + " " +
                        Pad(TrimEntry(r.price), 10, ' ') + " " + Pad(TrimEntry(r.total), 10, ' '));
    return lines;
}
