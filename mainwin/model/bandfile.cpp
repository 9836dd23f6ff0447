/*
 * Reads, checks and writes the band table as text and moves it between records, the job and the
 * dialog's grid. Both file readers end in ParseBandText, and StoreBands puts the records into the
 * job. For saving, BandRowsFromGrid and BandsToSave yield the rows, and SaveBands checks them
 * before the file is replaced. The file carries no exact lengths, so KeepBandExacts has to follow
 * a reload, with the bands from before it, if they are to survive.
 */
#include "mainwin/model/bandfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/filewriter.h"
#include "core/textcodec.h"
#include "core/units.h"
#include "core/usertext.h"

namespace {

// Lines as a string list reads them: CR LF, LF or CR end a line; a break at
// the very end adds no empty line.
size_t CountLines(std::string_view text)
{
    // `start` is where the line not yet ended begins. "a\r\nb" counts one break, leaves start at 3
    // of 4 and gives 2; "a\r\n" leaves start at the end and gives 1.
    size_t count = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++count;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    return count + (start < text.size() ? 1 : 0);
}

// A break inside a text would add a line to the file and shift every field after it. Nothing takes
// its place: "a\nb" becomes "ab".
std::string OneLine(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

std::string TooLarge() { return TextRef(kTextFileTooLarge); }

}  // namespace

bool ParseBandText(std::string_view text, int unit, std::vector<BandType>& bands, std::string& error)
{
    // Size and line count come before any line is built: a file of nothing
    // but line breaks would otherwise take many times its size in memory.
    if (text.size() > kMaxBandFileBytes) {
        error = TooLarge();
        return false;
    }
    const size_t lineCount = CountLines(text);
    // No band type, a part of one, or more than the table holds.
    if (lineCount == 0 || lineCount % 5 != 0 || lineCount / 5 > size_t(kBandTypes)) {
        error = TextRef(kTextBandFileLines) + " " + IntToStr(int64_t(lineCount));
        return false;
    }
    // CR and LF are the same single bytes in UTF-8 and Windows-1252, so the count taken on the raw
    // bytes also holds for the decoded text.
    const auto lines = SplitLines(DecodeLegacyText(text));
    // Records gather here and reach `bands` in one move at the end, which is how a refusal halfway
    // leaves the caller's vector alone.
    std::vector<BandType> parsed;
    // k counts lines, so k / 5 is the band number in the error: line index 10 starts band 2.
    for (size_t k = 0; k + 4 < lines.size(); k += 5) {
        BandType b{lines[k], lines[k + 1], lines[k + 2], lines[k + 3], lines[k + 4]};
        // Cutting comes first, so the length check below sees the text that is really stored.
        LimitBandType(b);
        // These two are computed with; a text that is no length would be
        // subtracted from every banded part as -1.
        for (const std::string* length : {&b.thickness, &b.extraLength}) {
            if (ParseLength(unit, *length) == -1) {
                error = TextRef(kTextBandNoLength) + " " + IntToStr(int64_t(k / 5)) + " (\"" + b.code + "\"): \"" +
                        *length + "\"";
                return false;
            }
        }
        parsed.push_back(std::move(b));
    }
    bands = std::move(parsed);
    return true;
}

bool ReadBandFile(const std::string& path, int unit, std::vector<BandType>& bands, std::string& error)
{
    std::string text;
    const FileReadFault fault = ReadFileLimited(path, kMaxBandFileBytes, text);
    if (fault != FileReadFault::None) {
        // errno is passed on straight after the read, since another library call in between could
        // overwrite it.
        error = FileReadFaultText(fault, errno, path);
        return false;
    }
    if (!ParseBandText(text, unit, bands, error)) {
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

bool ReadBandFiles(const std::string& userPath, const std::string& shippedPath, int unit,
                   std::vector<BandType>& bands, std::string& error, std::string& userFileError,
                   std::string* readFrom)
{
    userFileError.clear();
    std::error_code ec;
    // This overload does not throw: a path that cannot be examined counts as missing, and
    // userFileError stays empty.
    if (std::filesystem::exists(userPath, ec)) {
        if (ReadBandFile(userPath, unit, bands, userFileError)) {
            if (readFrom)
                *readFrom = userPath;
            return true;
        }
    }
    if (readFrom)
        *readFrom = shippedPath;
    if (ReadBandFile(shippedPath, unit, bands, error))
        return true;
    // The shipped table is written in centimetres; in a unit that cannot read
    // its texts (the fraction units) it is taken in centimetres and converted,
    // so that a missing per-user copy never stops the program.
    std::string cmError;
    // A retry in centimetres would only repeat the first read if that is the unit already. When
    // the retry fails too, `error` keeps the reason from the first read and cmError is dropped.
    if (unit == luCentimetre || !ReadBandFile(shippedPath, luCentimetre, bands, cmError))
        return false;
    for (BandType& b : bands)
        for (std::string* text : {&b.thickness, &b.extraLength}) {
            // Only positive lengths are rewritten; a zero keeps the text it has in the file.
            const LengthTenths value = ParseLength(luCentimetre, *text);
            if (value > 0)
                *text = FormatLength(value, unit);
        }
    // The failed first read left its reason here, and success must not come with an error.
    error.clear();
    return true;
}

void StoreBands(Job& job, const std::vector<BandType>& bands)
{
    // The loop runs over the whole table, not just the new bands: storing 3 over 5 blanks records
    // 3 and 4. Bands beyond the table's size are dropped, and the count is capped to match.
    for (size_t k = 0; k < job.BandTable.size(); ++k)
        job.BandTable[k] = k < bands.size() ? bands[k] : BandType{};
    job.BandCount = int(std::min(bands.size(), job.BandTable.size()));
}

bool LoadBands(Job& job, const std::string& path, std::string& error)
{
    std::vector<BandType> bands;
    // The lengths are read in job.settings.JedMere, so that must already be the unit the file was
    // written in.
    if (!ReadBandFile(path, job.settings.JedMere, bands, error))
        return false;
    StoreBands(job, bands);
    return true;
}

std::vector<BandType> BandsToSave(const std::vector<BandType>& rows)
{
    std::vector<BandType> out;
    // Rows after one left out move up, so an index in the result need not match the grid row.
    for (const auto& r : rows)
        if (!r.thickness.empty() && !r.extraLength.empty())
            out.push_back(r);
    return out;
}

std::string BandFileText(const std::vector<BandType>& bands)
{
    std::string text;
    // The field order must match the one ParseBandText reads. An empty text still writes its line,
    // which keeps five lines to a band.
    for (const auto& b : bands)
        for (const std::string* s : {&b.code, &b.thickness, &b.mark, &b.extraLength, &b.price})
            text += OneLine(*s) + "\r\n";
    return text;
}

bool SaveBands(const std::string& path, const std::vector<BandType>& bands, std::string& error, int unit)
{
    const std::string notWritten = TextRef(kTextBandFileNotWritten) + "\n\"" + path + "\": ";
    if (bands.empty() || bands.size() > size_t(kBandTypes)) {
        // The size is given in lines, as the reader's message gives it: 51 bands read as 255.
        error = notWritten + TextRef(kTextBandFileLines) + " " + IntToStr(int64_t(bands.size() * 5));
        return false;
    }
    for (size_t k = 0; k < bands.size(); ++k) {
        const BandType& b = bands[k];
        const std::string* texts[] = {&b.code, &b.thickness, &b.mark, &b.extraLength, &b.price};
        for (int f = 0; f < 5; ++f) {
            // The reader would cut a longer text without a word, so it is refused here. It is
            // measured as it will be written, without line breaks; field 3, the extra length,
            // takes its heading from text 190 + 3.
            if (CharCount(OneLine(*texts[f])) > size_t(BandFieldLimit(f))) {
                // Named by its column heading and band number.
                error = notWritten + TextRef(kTextBandHeadings + f) + " " + IntToStr(int64_t(k)) + ": " +
                        TextRef(kTextBandTextTooLong) + " " + IntToStr(BandFieldLimit(f));
                return false;
            }
        }
    }
    const std::string text = BandFileText(bands);
    std::vector<BandType> check;
    std::string why;
    // Parses the very text about to be written, so that a later read in this unit accepts it. The
    // records in `check` are not used; a negative unit skips the step.
    if (unit >= 0 && !ParseBandText(text, unit, check, why)) {
        error = notWritten + why;
        return false;
    }
    if (!WriteFileReplacing(path, text, &why)) {
        error = TextRef(kTextBandFileNotWritten) + "\n" + why;
        return false;
    }
    return true;
}

bool DeleteBandRow(std::vector<BandType>& rows, int gridRow)
{
    const int index = gridRow - 1;
    // Testing gridRow first keeps index at 1 or more, so the cast to size_t never sees a negative
    // number. Grid row 2 is rows[1], the first that can go.
    if (gridRow < 2 || index >= int(rows.size()) || rows[size_t(index)].code.empty())
        return false;
    rows.erase(rows.begin() + index);
    return true;
}

int ValidateBandCell(TextGrid& grid, int col, int row, const std::string& textBefore, int unit)
{
    if ((col != 1 && col != 3) || row < 0 || row >= grid.RowCount())
        return 0;
    std::string& text = grid.cell(col, row);
    // Taken before the cell changes, because an exact length stands behind one particular text. It
    // is set again below for the canonical text, so tidying the spelling does not cost the
    // precision.
    const std::optional<LengthTenths> exact = grid.Exact(col, row);
    std::string canonical;
    const int k = CheckLengthText(text, canonical, unit);
    if (k > 0) {
        text = textBefore;
        return k;
    }
    text = canonical;
    if (exact)
        grid.SetExact(col, row, *exact);
    else
        grid.DropExact(col, row);
    return 0;
}

std::vector<BandType> BandRowsFromGrid(const TextGrid& grid, int rowCount)
{
    std::vector<BandType> rows;
    // Row 0 is skipped, and both limits apply, so a rowCount larger than the grid reads nothing
    // outside it.
    for (int r = 1; r < rowCount && r < grid.RowCount(); ++r)
        rows.push_back({grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r), grid.cell(4, r),
                        grid.ExactNote(1, r), grid.ExactNote(3, r)});
    return rows;
}

int BandRowsToGrid(const std::vector<BandType>& rows, TextGrid& grid)
{
    // r is the next row to fill and ends as the row count, row 0 included: three records fill rows
    // 1 to 3 and return 4. In a grid of three rows only two fit, and it returns 3.
    int r = 1;
    for (const auto& b : rows) {
        if (r >= grid.RowCount())
            break;
        grid.cell(0, r) = b.code;
        grid.SetLength(1, r, b.thickness, b.thicknessExact);
        grid.cell(2, r) = b.mark;
        grid.SetLength(3, r, b.extraLength, b.extraExact);
        grid.cell(4, r) = b.price;
        ++r;
    }
    for (int k = r; k < grid.RowCount(); ++k)
        grid.ClearRow(k);
    return r;
}

namespace {
void KeepExact(ExactLength& target, const std::string& text, const ExactLength& before)
{
    if (before.For(text))
        target = before;
}
}  // namespace

void KeepBandExacts(Job& job, const std::vector<BandType>& before)
{
    // Bands are matched by position. The clamp keeps the index inside the table whatever BandCount
    // holds.
    for (size_t k = 0; k < before.size() && k < size_t(std::clamp(job.BandCount, 0, kBandTypes)); ++k) {
        BandType& b = job.BandTable[k];
        KeepExact(b.thicknessExact, b.thickness, before[k].thicknessExact);
        KeepExact(b.extraExact, b.extraLength, before[k].extraExact);
    }
}

void KeepBandExacts(TextGrid& grid, const std::vector<BandType>& before)
{
    // Band k sits in grid row k + 1. A cell whose text differs from the earlier one is left as it
    // is.
    for (size_t k = 0; k < before.size() && int(k) + 1 < grid.RowCount(); ++k) {
        const int r = int(k) + 1;
        if (before[k].thicknessExact.For(grid.cell(1, r)))
            grid.SetExact(1, r, before[k].thicknessExact.value);
        if (before[k].extraExact.For(grid.cell(3, r)))
            grid.SetExact(3, r, before[k].extraExact.value);
    }
}
