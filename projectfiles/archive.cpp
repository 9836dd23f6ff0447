#include "projectfiles/archive.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/textcodec.h"
#include "core/units.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/xmldocument.h"

namespace {

// Glob match, "*" and "?" as wildcards, without regard to (ASCII) case.
bool Glob(std::string_view pattern, std::string_view text)
{
    size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(text[t]))) {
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

// Adds length × width × quantity, `times` over, to the area, refusing what
// is no length or overflows.
void AddSheetArea(AreaHundredths& area, int unit, std::string_view len, std::string_view wid, std::string_view qty,
                  int64_t times = 1)
{
    const int64_t l = ParseLength(unit, std::string(len));
    const int64_t w = ParseLength(unit, std::string(wid));
    const int64_t q = StrToInt(std::string(qty));
    if (l < 0 || w < 0)
        throw Unreadable("length");
    int64_t product = 0;
    if (__builtin_mul_overflow(l, w, &product) || __builtin_mul_overflow(product, q, &product) ||
        __builtin_mul_overflow(product, times, &product) || __builtin_add_overflow(area, product, &area))
        throw Unreadable("area");
}

void CheckUnit(int unit)
{
    if (unit < luMillimetre || unit > luFeetInchFraction)
        throw Unreadable("unit");
}

// The old text project: TABLA1 sheet records after every "tab_1" line. A
// record that follows several such lines within their reach counts once for
// each of them; it is read once, in one pass over the file.
void ScanOldText(const std::string& bytes, AreaHundredths& area, float& price, int& unit)
{
    const TextLines lines(DecodeLegacyText(bytes));
    const std::vector<size_t> at = lines.AfterKeys({"TABLA1", "JEDMERE", "CENA1"});
    const int n = StrToInt(lines.ValueAt(at[0]));
    unit = StrToInt(lines.ValueAt(at[1]));
    price = float(StrToFloat(lines.ValueAt(at[2])));
    CheckUnit(unit);
    if (n < 0 || n > kMaxTableDataRows)
        throw Unreadable("count");
    if (n == 0)
        return;
    // The "tab_1" lines by their index modulo the record length, and the
    // number of lines.
    constexpr size_t kRecord = 6;
    std::vector<uint32_t> tabs[kRecord];
    size_t count = 0, last = 0;
    bool any = false;
    lines.ForEach([&](size_t i, std::string_view line, size_t) {
        if (line == "tab_1") {
            tabs[i % kRecord].push_back(uint32_t(i));
            last = i;
            any = true;
        }
        count = i + 1;
        return true;
    });
    if (!any)
        return;
    // Every record of the last "tab_1" line must be in the file.
    if (last + kRecord * size_t(n - 1) + 4 >= count)
        throw Unreadable("section cut short");
    // A record at line r belongs to the "tab_1" lines j of its class with
    // r - 6(n - 1) <= j <= r: [lo, hi) of that class's list.
    const size_t reach = kRecord * size_t(n - 1);
    size_t lo[kRecord] = {}, hi[kRecord] = {};
    std::string_view window[5];
    lines.ForEach([&](size_t i, std::string_view line, size_t) {
        window[i % 5] = line;
        if (i < 4)
            return true;
        const size_t r = i - 4, c = r % kRecord;
        const std::vector<uint32_t>& t = tabs[c];
        while (hi[c] < t.size() && t[hi[c]] <= r)
            ++hi[c];
        while (lo[c] < hi[c] && t[lo[c]] + reach < r)
            ++lo[c];
        if (hi[c] > lo[c])
            AddSheetArea(area, unit, window[(r + 2) % 5], window[(r + 3) % 5], window[(r + 4) % 5],
                         int64_t(hi[c] - lo[c]));
        return true;
    });
}

std::string ChildText(const pugi::xml_node& node, const char* name)
{
    return node.child(name).text().as_string();
}

// The XML project file: job/price1, job/measure and the sheet items. `head`
// may be the file cut after its sheet list; false when that was not enough.
bool ScanXml(std::string_view bytes, bool head, AreaHundredths& area, float& price, int& unit)
{
    XMLDocument doc;
    try {
        if (head)
            doc.LoadHeadFromBytes(bytes);
        else
            doc.LoadFromBytes(bytes);
    } catch (const XmlBindingError&) {
        if (head)
            return false;
        throw Unreadable("not a project file");
    }
    const pugi::xml_node root = doc.Dom().child("bnvk_root");
    if (!root)
        throw Unreadable("root");
    const pugi::xml_node job = root.child("job");
    const pugi::xml_node sheets = job.child("data").child("tab_sheets");
    if (head && (!job.child("price1") || !job.child("measure") || !sheets))
        return false;
    price = float(StrToFloat(ChildText(job, "price1")));
    unit = StrToInt(ChildText(job, "measure"));
    CheckUnit(unit);
    const int n = StrToInt(sheets.attribute("count").as_string());
    if (n < 0)
        throw Unreadable("count");
    int i = 0;
    area = 0;
    for (pugi::xml_node sheet = sheets.child("sheet"); sheet && i < n; sheet = sheet.next_sibling("sheet"), ++i)
        AddSheetArea(area, unit, ChildText(sheet, "len"), ChildText(sheet, "wid"), ChildText(sheet, "qty"));
    if (i < n) {
        if (head)
            return false;
        throw Unreadable("count above the items");
    }
    return true;
}

// Where a project file's head may end: after its sheet list, or before the
// part list when the sheet list is empty. npos while neither was read.
size_t EndOfSheetList(std::string_view bytes)
{
    static constexpr std::string_view kSheetsEnd = "</tab_sheets>";
    size_t at = bytes.find(kSheetsEnd);
    if (at != std::string_view::npos)
        return at + kSheetsEnd.size();
    at = bytes.find("<tab_parts");
    return at;
}

// The Tolvane file: its sheet records, looked for in steps of seven entries.
void ScanTolvane(const std::string& bytes, AreaHundredths& area, double& price)
{
    const std::vector<std::string> entries = SplitTolvaneEntries(bytes);
    auto entry = [&](size_t k) { return k < entries.size() ? Trim(entries[k]) : std::string(); };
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
        // Only regular files (links followed) of a project's size: a FIFO, a
        // device or a huge file would hold the scan or exhaust the memory.
        if (ArchiveNameMatches(name, filter) && IsRegularFileWithin(it->path().string(), kMaxProjectFileBytes))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = AsciiLower(a), lb = AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

ArchiveRow ScanArchiveFile(const std::string& folder, const std::string& name, int areaStyle)
{
    ArchiveRow row;
    row.name = name;
    const std::string ext = AsciiLower(std::filesystem::path(name).extension().string());
    const std::string path = folder + name;
    std::string bytes;
    try {
        AreaHundredths area = 0;
        if (ext == ".bvr") {
            // The list needs no more of a project than its sheet list: a
            // saved result after it is never read.
            bool oldText = false, cut = false;
            const auto head = [&](std::string_view read) {
                if (!read.empty() && read[0] == kOldTextBannerLetter) {
                    oldText = true;
                    return std::string_view::npos;
                }
                const size_t end = EndOfSheetList(read);
                cut = end != std::string_view::npos;
                return end;
            };
            if (ReadFileHead(path, kMaxProjectFileBytes, bytes, head) != FileReadFault::None)
                throw Unreadable("cannot read");
            float price = 0;
            int unit = 0;
            if (oldText) {
                ScanOldText(bytes, area, price, unit);
            } else if (!ScanXml(bytes, cut, area, price, unit)) {
                if (!ReadFileBytes(path, bytes))
                    throw Unreadable("cannot read");
                ScanXml(bytes, false, area, price, unit);
            }
            row.area = FormatArea(area, areaStyle, true);
            row.price = FormatFloat("0.00", price);
            row.total = FormatFloat("0.00", StrToFloat(FormatArea(area, areaStyle, false)) * double(price));
        } else if (ext == ".tlv") {
            if (!ReadFileBytes(path, bytes))
                throw Unreadable("cannot read");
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
        lines.push_back(Pad(Trim(r.name), 50, '-') + " " + Pad(Trim(r.area), 10, ' ') + " " +
                        Pad(Trim(r.price), 10, ' ') + " " + Pad(Trim(r.total), 10, ' '));
    return lines;
}
