#include "projectfiles/oldformats.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <limits>
#include <stdexcept>

#include "core/convert.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "core/textcodec.h"
#include "projectfiles/xmldocument.h"

namespace {

// A failed check: the whole file is refused.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Require(bool ok, const char* what)
{
    if (!ok)
        throw Refused(what);
}

// Empties a part row for a record that has no band marks: the marks keep
// what the row held (the blank an open leaves in a used row).
void ClearPartRowKeepingMarks(TextGrid& t, int row)
{
    std::string marks[4];
    for (int e = 0; e < 4; ++e)
        marks[e] = t.cell(pcBandMark1 + e, row);
    t.ClearRow(row);
    for (int e = 0; e < 4; ++e)
        t.cell(pcBandMark1 + e, row) = marks[e];
}

const char* const kDetailKeys[] = {"[cover_title]", "[author]",    "[cl_name]",  "[cl_surname]", "[cl_adress1]",
                                   "[cl_adress2]",  "[cl_adress3]", "[cl_phone]", "[cl_note]"};

// The old text project's reader over one staging job.
class OldTextReader {
public:
    OldTextReader(Job& job, OldTextTexts& texts, const TextLines& lines) : job_(job), texts_(texts), lines_(lines)
    {
        // Every key is found in one pass over the file.
        std::vector<std::string_view> keys = {"JEDMERE", "TABLA1", "TABLA2", "tab_1", "tab_2", "tab_2a",
                                              "DUZ_ELEM", "DUZ_VISKOVI", "DUZ_TABLE", "elem", "viskovi", "table",
                                              "xxStat1", "xxStat2"};
        keys.insert(keys.end(), std::begin(kDetailKeys), std::end(kDetailKeys));
        for (size_t i = 0; i < job_.Statistics.size(); ++i)
            statKeys_.push_back("STAT" + IntToStr(int64_t(i) + 1));
        keys.insert(keys.end(), statKeys_.begin(), statKeys_.end());
        const std::vector<size_t> at = lines_.AfterKeys(keys);
        for (size_t i = 0; i < keys.size(); ++i)
            after_.emplace(keys[i], at[i]);
    }

    int Read(bool append)
    {
        const int unit = StrToInt(Value("JEDMERE"));
        Require(unit >= luMillimetre && unit <= luFeetInchFraction, "length unit");
        std::string_view first;
        size_t next = 0;
        const std::string banner(lines_.LineAt(0, first, next) ? first : std::string_view());

        const int sheets = Count("TABLA1", kMaxTableDataRows - job_.SheetRowCount);
        const int parts = Count("TABLA2", kMaxTableDataRows - job_.PartRowCount);

        JobDetails& d = job_.Details;
        std::string* details[] = {&d.coverTitle, &d.author,   &d.clientName, &d.clientSurname, &d.address1,
                                  &d.address2,   &d.address3, &d.phone,      &d.clientNote};
        for (size_t i = 0; i < std::size(kDetailKeys); ++i) {
            const std::string v = Value(kDetailKeys[i]);
            *details[i] = v == "0" ? std::string() : v;
        }
        // STAT1 ... STAT8 in the order of the statistics.
        job_.ClearStatistics();
        for (size_t i = 0; i < job_.Statistics.size(); ++i)
            job_.Statistics[i] = Value(statKeys_[i]);

        // Sheet rows: five cells and a sixth value the table has no column for.
        const int firstSheet = job_.SheetRowCount + 1;
        ForRecords("tab_1", sheets, 6, [&](int r, const std::string_view* at) {
            const int row = firstSheet + r;
            job_.SheetTable.ClearRow(row);
            for (int c = 0; c < kSheetCols; ++c)
                job_.SheetTable.cell(c, row) = at[c];
        });

        const bool oldParts = banner == "BRENVIK 1.5";
        const int firstPart = job_.PartRowCount + 1;
        ForRecords(oldParts ? "tab_2" : "tab_2a", parts, oldParts ? 8 : kPartCols, [&](int r, const std::string_view* at) {
            const int row = firstPart + r;
            TextGrid& t = job_.PartTable;
            if (oldParts)
                ClearPartRowKeepingMarks(t, row);
            else
                t.ClearRow(row);
            if (oldParts) {
                for (int c = 0; c <= pcRotationLock; ++c)
                    t.cell(c, row) = at[c];
                for (int e = 0; e < 4; ++e) {
                    t.cell(pcBandCode1 + e, row) = "-";
                    t.cell(pcBandThick1 + e, row) = "0";
                }
            } else {
                for (int c = 0; c < kPartCols; ++c)
                    t.cell(c, row) = at[c];
            }
        });

        bool resultRead = false;
        if (!append) {
            if (!job_.settings.LoadSema) {
                ReadResult();
                resultRead = true;
            }
            if (!job_.settings.LoadReport) {
                texts_.reportRead = true;
                texts_.report = TextSection("xxStat1");
                texts_.bill = TextSection("xxStat2");
            }
        }
        job_.SheetRowCount += sheets;
        job_.PartRowCount += parts;
        CheckIncomingNumbers(job_, unit, firstSheet, firstPart, texts_.changes);
        int64_t qtySum = 0;
        for (int r = firstPart; r <= job_.PartRowCount; ++r)
            qtySum += QuantityOf(job_.PartTable.cell(pcQuantity, r));
        job_.PartQtySum = qtySum;
        if (resultRead)
            CheckResult();
        return unit;
    }

private:
    // Where the line after `key` begins, npos when no line is the key.
    size_t After(std::string_view key) const
    {
        const auto it = after_.find(key);
        return it != after_.end() ? it->second : lines_.AfterKey(key);
    }

    std::string Value(std::string_view key) const { return lines_.ValueAt(After(key)); }

    // A count of records: an integer from 0 to `limit`.
    int Count(std::string_view key, int limit) const
    {
        const int n = StrToInt(Value(key));
        Require(n >= 0 && n <= limit, "record count");
        return n;
    }

    // Calls `fill(record, its lines)` for `count` records of `length` lines
    // that follow the key line; every line must be in the file.
    template <class Fill>
    void ForRecords(std::string_view key, int count, int length, Fill fill)
    {
        if (count == 0)
            return;
        size_t at = After(key);
        Require(at != std::string::npos, "section missing");
        std::vector<std::string_view> record(static_cast<size_t>(length));
        for (int r = 0; r < count; ++r) {
            for (std::string_view& line : record)
                Require(lines_.LineAt(at, line, at), "section cut short");
            fill(r, record.data());
        }
    }

    static int32_t Int(std::string_view line) { return StrToInt(std::string(line)); }
    // Whole millimetres to tenths.
    static int32_t Tenths(std::string_view line)
    {
        const int32_t v = Int(line);
        Require(v <= std::numeric_limits<int32_t>::max() / 10 && v >= std::numeric_limits<int32_t>::min() / 10,
                "coordinate");
        return v * 10;
    }

    void ReadResult()
    {
        const int placed = Count("DUZ_ELEM", kMaxReadPieces);
        const int offcuts = Count("DUZ_VISKOVI", kMaxReadOffcuts);
        const int instances = Count("DUZ_TABLE", kMaxReadSheets);
        std::vector<PlacedPart> p(static_cast<size_t>(placed));
        ForRecords("elem", placed, 9, [&](int r, const std::string_view* at) {
            PlacedPart& e = p[size_t(r)];
            e.sheet = Int(at[0]);
            e.x0 = Tenths(at[1]);
            e.y0 = Tenths(at[2]);
            e.x1 = Tenths(at[3]);
            e.y1 = Tenths(at[4]);
            e.rotated = Int(at[5]);
            e.gridRow = Int(at[6]);
            Int(at[7]);
            Int(at[8]);
        });
        std::vector<OffcutRect> o(static_cast<size_t>(offcuts));
        ForRecords("viskovi", offcuts, 5, [&](int r, const std::string_view* at) {
            OffcutRect& v = o[size_t(r)];
            v.sheet = Int(at[0]);
            v.x0 = Tenths(at[1]);
            v.y0 = Tenths(at[2]);
            v.x1 = Tenths(at[3]);
            v.y1 = Tenths(at[4]);
        });
        std::vector<SheetInstance> s(static_cast<size_t>(instances));
        ForRecords("table", instances, 5, [&](int r, const std::string_view* at) {
            SheetInstance& t = s[size_t(r)];
            t.length = Tenths(at[0]);
            t.width = Tenths(at[1]);
            t.rowQuantity = Int(at[2]);
            t.sheetNumber = Int(at[3]);
            t.gridRow = Int(at[4]);
        });
        job_.PlacedParts = std::move(p);
        job_.Offcuts = std::move(o);
        job_.SheetInstances = std::move(s);
    }

    // The result read must name the file's own sheets and rows, so that the
    // job reads, shows and saves as one whole.
    void CheckResult()
    {
        const int sheets = job_.SheetInstanceCount();
        for (int i = 0; i < sheets; ++i) {
            SheetInstance& s = job_.SheetInstances[size_t(i)];
            Require(s.sheetNumber == i + 1, "sheet number out of order");
            // The sheet keeps its own size; a row that is not there names nothing.
            if (s.gridRow < 1 || s.gridRow > job_.SheetRowCount)
                s.gridRow = 0;
            else
                s.description = job_.SheetTable.cell(scDescription, s.gridRow);
        }
        for (const PlacedPart& p : job_.PlacedParts)
            Require(p.sheet >= 1 && p.sheet <= sheets && p.gridRow >= 1 && p.gridRow <= job_.PartRowCount,
                    "placed part");
        for (const OffcutRect& o : job_.Offcuts)
            Require(o.sheet >= 1 && o.sheet <= sheets, "offcut");
        job_.OffcutsBooked = false;
        job_.SheetsBooked = false;
    }

    // A count line, then that many lines of text.
    std::vector<std::string> TextSection(std::string_view key)
    {
        std::vector<std::string> out;
        size_t at = After(key);
        if (at == std::string::npos)
            return out;
        std::string_view line;
        Require(lines_.LineAt(at, line, at), "text count missing");
        const int n = Int(line);
        Require(n >= 0 && n <= kMaxOldTextSectionLines, "text count");
        out.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            Require(lines_.LineAt(at, line, at), "text cut short");
            out.emplace_back(line);
        }
        return out;
    }

    Job& job_;
    OldTextTexts& texts_;
    const TextLines& lines_;
    std::vector<std::string> statKeys_;
    std::map<std::string_view, size_t> after_;
};

// The bytes of a file; a folder is no file, though a stream opens it.
bool ReadProjectBytes(const std::string& file, std::string& bytes)
{
    std::error_code ec;
    return !std::filesystem::is_directory(file, ec) && ReadFileBytes(file, bytes);
}

}  // namespace

bool TextLines::LineAt(size_t at, std::string_view& line, size_t& next) const
{
    if (at >= text_.size())
        return false;
    size_t end = text_.find('\n', at);
    if (end == std::string::npos)
        end = text_.size();
    size_t stop = end;
    if (stop > at && text_[stop - 1] == '\r')
        --stop;
    line = std::string_view(text_).substr(at, stop - at);
    next = std::min(end + 1, text_.size());
    return true;
}

std::string TextLines::ValueAt(size_t at) const
{
    if (at == std::string::npos)
        return "0";
    std::string_view line;
    size_t next = 0;
    if (!LineAt(at, line, next))
        throw std::runtime_error("key without value");
    return std::string(line);
}

size_t TextLines::AfterKey(std::string_view key) const
{
    return AfterKeys({key})[0];
}

std::vector<size_t> TextLines::AfterKeys(const std::vector<std::string_view>& keys) const
{
    std::vector<size_t> after(keys.size(), std::string::npos);
    size_t shortest = std::string::npos, longest = 0, missing = keys.size();
    for (std::string_view k : keys) {
        shortest = std::min(shortest, k.size());
        longest = std::max(longest, k.size());
    }
    ForEach([&](size_t, std::string_view line, size_t next) {
        if (line.size() < shortest || line.size() > longest)
            return true;
        for (size_t i = 0; i < keys.size(); ++i)
            if (after[i] == std::string::npos && line == keys[i]) {
                after[i] = next;
                --missing;
            }
        return missing > 0;
    });
    return after;
}

std::vector<std::string> TextLines::ToVector() const
{
    std::vector<std::string> out;
    ForEach([&](size_t, std::string_view line, size_t) {
        out.emplace_back(line);
        return true;
    });
    return out;
}

TextLines LoadTextLines(const std::string& file)
{
    std::string bytes;
    if (!ReadProjectBytes(file, bytes))
        throw std::runtime_error("cannot read " + file);
    std::string text = DecodeLegacyText(bytes);
    bytes = std::string();
    return TextLines(std::move(text));
}

std::string ReadOldTextSection(const TextLines& lines, std::string_view key)
{
    return lines.ValueAt(lines.AfterKey(key));
}

int ReadOldTextProject(Job& job, OldTextTexts& texts, bool append, const TextLines& lines)
{
    try {
        Job staging = job;
        OldTextTexts read;
        const int unit = OldTextReader(staging, read, lines).Read(append);
        job = std::move(staging);
        texts = std::move(read);
        return unit;
    } catch (const std::exception&) {
        return -1;
    }
}

int ReadOldTextProject(Job& job, OldTextTexts& texts, bool append, const std::string& file)
{
    try {
        return ReadOldTextProject(job, texts, append, LoadTextLines(file));
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<std::string> SplitTolvaneEntries(std::string_view bytes)
{
    std::vector<std::string> entries;
    std::string piece;  // a failed read leaves the last piece in the buffer
    size_t pos = 0;
    bool atEnd = false;
    while (!atEnd && entries.size() < size_t(kMaxTolvaneEntries)) {
        if (pos < bytes.size()) {
            const size_t start = pos;
            while (pos < bytes.size() && pos - start < 20) {
                if (bytes[pos++] == '\n')
                    break;
            }
            const bool complete = pos - start == 20 || bytes[pos - 1] == '\n';
            atEnd = !complete && pos == bytes.size();
            piece.assign(bytes.substr(start, pos - start));
        } else {
            atEnd = true;
        }
        entries.push_back(DecodeLegacyText(piece));
    }
    return entries;
}

int ReadTolvaneProjectBytes(Job& job, std::string_view bytes, IncomingChanges* changes)
{
    const std::vector<std::string> entries = SplitTolvaneEntries(bytes);
    auto entry = [&](size_t k) { return k < entries.size() ? Trim(entries[k]) : std::string(); };
    Job s = job;
    const int firstSheet = s.SheetRowCount + 1;
    const int firstPart = s.PartRowCount + 1;
    for (size_t k = 4; k + 2 < entries.size();) {
        if (entry(k) == "tab_1") {
            if (s.SheetRowCount >= kMaxTableDataRows)
                return -1;
            const int row = ++s.SheetRowCount;
            s.SheetTable.ClearRow(row);
            for (int c = 0; c < kSheetCols; ++c)
                s.SheetTable.cell(c, row) = entry(k + 1 + size_t(c));
            k += 7;
        } else {
            if (s.PartRowCount >= kMaxTableDataRows)
                return -1;
            const int row = ++s.PartRowCount;
            TextGrid& t = s.PartTable;
            ClearPartRowKeepingMarks(t, row);
            for (int c = 0; c <= pcRotationLock; ++c)
                t.cell(c, row) = entry(k + 1 + size_t(c));
            for (int e = 0; e < 4; ++e) {
                t.cell(pcBandCode1 + e, row) = "-";
                t.cell(pcBandThick1 + e, row) = "0";
            }
            k += 9;
        }
    }
    IncomingChanges checked;
    CheckIncomingNumbers(s, luCentimetre, firstSheet, firstPart, checked);
    job = std::move(s);
    if (changes)
        changes->insert(changes->end(), checked.begin(), checked.end());
    return luCentimetre;
}

int ReadTolvaneProject(Job& job, const std::string& file, IncomingChanges* changes)
{
    std::string bytes;
    if (!ReadProjectBytes(file, bytes))
        return -1;
    return ReadTolvaneProjectBytes(job, bytes, changes);
}
