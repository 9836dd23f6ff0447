#include "mainwin/model/bandfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "core/convert.h"
#include "core/textcodec.h"
#include "core/units.h"

namespace {

bool failNextWrite = false;

// Lines as a string list reads them: CR LF, LF or CR end a line; a break at
// the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string OneLine(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

}  // namespace

bool ParseBandText(std::string_view text, std::vector<BandType>& bands, std::string& error)
{
    const std::string decoded = DecodeLegacyText(text);
    const auto lines = SplitLines(decoded);
    if (lines.size() % 5 != 0) {
        error = "The band file has " + IntToStr(int64_t(lines.size())) +
                " lines; it must have five lines for every band type.";
        return false;
    }
    if (lines.size() / 5 > size_t(kBandTypes)) {
        error = "The band file holds " + IntToStr(int64_t(lines.size() / 5)) +
                " band types; at most " + IntToStr(kBandTypes) + " are allowed.";
        return false;
    }
    std::vector<BandType> parsed;
    for (size_t k = 0; k < lines.size(); k += 5)
        parsed.push_back({lines[k], lines[k + 1], lines[k + 2], lines[k + 3], lines[k + 4]});
    bands = std::move(parsed);
    return true;
}

bool ReadBandFile(const std::string& path, std::vector<BandType>& bands, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open the band file \"" + path + "\".";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "Cannot read the band file \"" + path + "\".";
        return false;
    }
    if (!ParseBandText(text, bands, error)) {
        error += " (" + path + ")";
        return false;
    }
    return true;
}

bool LoadBands(Job& job, const std::string& path, std::string& error)
{
    std::vector<BandType> bands;
    if (!ReadBandFile(path, bands, error))
        return false;
    for (size_t k = 0; k < job.BandTable.size(); ++k)
        job.BandTable[k] = k < bands.size() ? bands[k] : BandType{};
    job.BandCount = int(bands.size());
    return true;
}

std::vector<BandType> BandsToSave(const std::vector<BandType>& rows)
{
    std::vector<BandType> out;
    for (const auto& r : rows)
        if (!r.thickness.empty() && !r.extraLength.empty())
            out.push_back(r);
    return out;
}

std::string BandFileText(const std::vector<BandType>& bands)
{
    std::string text;
    for (const auto& b : bands)
        for (const std::string* s : {&b.code, &b.thickness, &b.mark, &b.extraLength, &b.price})
            text += OneLine(*s) + "\r\n";
    return text;
}

bool SaveBands(const std::string& path, const std::vector<BandType>& bands, std::string& error)
{
    namespace fs = std::filesystem;
    if (bands.size() > size_t(kBandTypes)) {
        error = "At most " + IntToStr(kBandTypes) + " band types can be saved.";
        return false;
    }
    const std::string temp = path + ".tmp";
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            const std::string text = BandFileText(bands);
            out.write(text.data(), std::streamsize(text.size()));
            if (failNextWrite) {
                failNextWrite = false;
                out.setstate(std::ios::badbit);
            }
            out.flush();
            ok = bool(out);
            out.close();
            ok = ok && !out.fail();
        }
    }
    std::error_code ec;
    if (ok)
        fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        error = "Cannot write the band file \"" + path + "\".";
        return false;
    }
    return true;
}

bool DeleteBandRow(std::vector<BandType>& rows, int gridRow)
{
    const int index = gridRow - 1;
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
    for (int r = 1; r < rowCount && r < grid.RowCount(); ++r)
        rows.push_back({grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r), grid.cell(4, r),
                        grid.ExactNote(1, r), grid.ExactNote(3, r)});
    return rows;
}

int BandRowsToGrid(const std::vector<BandType>& rows, TextGrid& grid)
{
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

void FailNextBandWrite() { failNextWrite = true; }

namespace {
void KeepExact(ExactLength& target, const std::string& text, const ExactLength& before)
{
    if (before.For(text))
        target = before;
}
}  // namespace

void KeepBandExacts(Job& job, const std::vector<BandType>& before)
{
    for (size_t k = 0; k < before.size() && k < size_t(std::clamp(job.BandCount, 0, kBandTypes)); ++k) {
        BandType& b = job.BandTable[k];
        KeepExact(b.thicknessExact, b.thickness, before[k].thicknessExact);
        KeepExact(b.extraExact, b.extraLength, before[k].extraExact);
    }
}

void KeepBandExacts(TextGrid& grid, const std::vector<BandType>& before)
{
    for (size_t k = 0; k < before.size() && int(k) + 1 < grid.RowCount(); ++k) {
        const int r = int(k) + 1;
        if (before[k].thicknessExact.For(grid.cell(1, r)))
            grid.SetExact(1, r, before[k].thicknessExact.value);
        if (before[k].extraExact.For(grid.cell(3, r)))
            grid.SetExact(3, r, before[k].extraExact.value);
    }
}
