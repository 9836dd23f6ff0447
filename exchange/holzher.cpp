/*
 * Turns a job into the numbered folder a panel saw takes. ExportHolzherJob checks the size cells,
 * spends a job number, builds the parts text in memory, makes the folder, then writes the parts,
 * the project copy and the material text in that order. Both text builders read table lengths
 * through CellLength, which throws on a bad cell, so the check runs first and can name the cell's
 * position instead. Lengths stay whole tenths of a millimetre until Millimetres prints them, with
 * a point in the parts text and a comma in the material text.
 */
#include "exchange/holzher.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/convert.h"
#include "core/filewriter.h"
#include "core/textcodec.h"
#include "core/units.h"
#include "core/usertext.h"

namespace {

// A text field without the double quotes and line breaks that would break the format.
std::string Field(const std::string& s)
{
    // The characters are dropped, not escaped: a"b is written as ab.
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '"' && c != '\r' && c != '\n')
            out += c;
    return out;
}

// ParseLength answers -1 for text that is no length. Turning that into an exception keeps the -1
// out of the callers' sums, where it would pass as a tenth of a millimetre.
LengthTenths CellLength(const Job& job, const TextGrid& grid, int col, int row)
{
    const LengthTenths v = ParseLength(job.settings.JedMere, grid.cell(col, row));
    if (v == -1)
        throw ConversionError("'" + grid.cell(col, row) + "' is not a valid length");
    return v;
}

// Tenths of a millimetre as millimetres with one decimal: "2800.0", "-12.5".
std::string Millimetres(int64_t tenths, char separator)
{
    // The sign is taken off first because division and remainder round toward zero: -5 / 10 is 0
    // and would lose the minus. With the sign apart, -125 gives "-", 12 and 5, so "-12.5".
    const bool negative = tenths < 0;
    const int64_t m = negative ? -tenths : tenths;
    std::string s = negative ? "-" : "";
    s += IntToStr(m / 10);
    s += separator;
    s += IntToStr(m % 10);
    return s;
}

// In the code page of the program's language; a character it lacks gets a
// readable stand-in (the saw software shows no other).
void AppendLine(std::string& out, const std::string& line, int codePage)
{
    out += EncodeReadable(line, codePage);
    out += "\r\n";
}

// Makes a failed write an exception, so the export stops at the first file that cannot be written.
void WriteOrThrow(const std::string& path, const std::string& bytes)
{
    std::string error;
    if (!WriteFileReplacing(path, bytes, &error))
        throw std::runtime_error(error);
}

} // namespace

std::string HolzherJobName(int32_t counter)
{
    // The size is tested before padding because 6 minus a larger unsigned size would wrap to a
    // huge count. 42 gives "01000042", 1234567 gives "011234567".
    std::string digits = IntToStr(counter);
    if (digits.size() < 6)
        digits.insert(0, 6 - digits.size(), '0');
    return "01" + digits;
}

bool CheckHolzherCells(const Job& job, int& table, int& column, int& row)
{
    const int unit = job.settings.JedMere;
    // These are the part cells HolzherPartsFile reads through CellLength; a length column added
    // there has to be added here too. Parts are searched before sheets, row by row.
    for (int r = 1; r <= job.PartRowCount; ++r)
        for (int c : {int(pcLength), int(pcWidth), int(pcBandThick1), pcBandThick1 + 1, pcBandThick1 + 2, pcBandThick1 + 3})
            if (ParseLength(unit, job.PartTable.cell(c, r)) == -1) {
                table = 1, column = c, row = r;
                return false;
            }
    // Tests every sheet row, also those no layout uses, so an unused row with a bad size still
    // stops the export.
    for (int r = 1; r <= job.SheetRowCount; ++r)
        for (int c : {int(scLength), int(scWidth)})
            if (ParseLength(unit, job.SheetTable.cell(c, r)) == -1) {
                table = 0, column = c, row = r;
                return false;
            }
    return true;
}

std::string HolzherPartsFile(const Job& job, const std::string& jobName)
{
    std::string out;
    const int page = CodePageOfLanguage(job.LanguageName);
    auto AddLine = [&](std::string& o, const std::string& line) { AppendLine(o, line, page); };
    AddLine(out, "\"HHOS 1.0.5.2 \" 6");
    AddLine(out, "OA4.4 4200.0 4200.0 1 0 0 0 -1 0 10.0 0 0 \"\"");
    AddLine(out, "OE-1 -1 -1");
    AddLine(out, "OM-1 -1 0 0 -1 -1 0");
    const TextGrid& t = job.PartTable;
    // The space stays when both names are empty, so the field then holds one blank.
    const std::string client = Field(job.Details.clientName) + " " + Field(job.Details.clientSurname);
    for (int r = 1; r <= job.PartRowCount; ++r) {
        // The panel saw takes the length-edge bands from the length and the
        // width-edge bands from the width.
        const int64_t len = int64_t(CellLength(job, t, pcLength, r)) - CellLength(job, t, pcBandThick1, r) -
                            CellLength(job, t, pcBandThick1 + 1, r);
        // Widened to 64 bits before subtracting, so thick bands can take the size below zero
        // without overflow. A width of 6000 tenths with bands of 20 and 10 gives 5970, written as
        // "597.0".
        const int64_t wid = int64_t(CellLength(job, t, pcWidth, r)) - CellLength(job, t, pcBandThick1 + 2, r) -
                            CellLength(job, t, pcBandThick1 + 3, r);
        // "d" goes with the longer direction and "k" with the shorter, compared after the bands
        // are taken off. The test is strict, so a square part gets "k" on the length edges and "d"
        // on the width edges.
        const std::string a = wid < len ? "d" : "k";
        const std::string b = wid < len ? "k" : "d";
        const std::string L = Millimetres(len, '.');
        const std::string W = Millimetres(wid, '.');
        // Only the exact text "0" gives -1; any other content, an empty cell included, gives 0.
        const std::string rot = t.cell(pcRotationLock, r) == "0" ? "-1" : "0";
        const std::string nr = IntToStr(r);
        // One part is one line, and the size pair appears in it twice, around the rotation value.
        // For a part longer than wide with initials AB and edge codes 1 to 4, the second quoted
        // text is "AB d12 k34". Field keeps a quote in a user's text from closing its field early
        // and shifting those after it.
        AddLine(out, "E" + nr + " 4 \"" + nr + "\" \"" + Field(t.cell(pcInitials, r)) + " " + a +
                         Field(t.cell(pcBandCode1, r)) + Field(t.cell(pcBandCode1 + 1, r)) + " " + b +
                         Field(t.cell(pcBandCode1 + 2, r)) + Field(t.cell(pcBandCode1 + 3, r)) + "\" \"\" \"" +
                         jobName + "\" " + Field(t.cell(pcQuantity, r)) + " " + L + " " + W + " " + rot + " " + L +
                         " " + W +
                         " 0.0 0.0 0.0 0.0 5 5 5 5 -1 0 \"\" I\"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"" +
                         client +
                         "\" v\"\" \"\" 0 0.0 0.0 0.0 h\"\" \"\" 0 0.0 0.0 0.0 l\"\" \"\" 0 0.0 0.0 0.0 r\"\" \"\" 0 "
                         "0.0 0.0 0.0 W0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0 0 0 0");
    }
    AddLine(out, "M\"" + jobName + "\" 0 -1 -1");
    AddLine(out, "SOO250.0 250.0 0.333 0.0 0.0 0.0 0.0 1 2 4 2 -1 -1 0 -1 0 0 0.0 3 0.00 0.0 0");
    AddLine(out, "SOE0 15.0 15.0 15.0 15.0 \"\" \"\" \"\" \"\" \"\"");
    AddLine(out, "SOM-1 -1 -1 -1 0 20.0 0 4000 4000 -1 0 0 -1 -1 20.0 1.0 -1 10.0 19.0 -1");
    return out;
}

std::string HolzherMaterialFile(const Job& job)
{
    std::string out;
    const int page = CodePageOfLanguage(job.LanguageName);
    auto AddLine = [&](std::string& o, const std::string& line) { AppendLine(o, line, page); };
    AddLine(out, "\"HHOS VS1.0.4.0e\" 4");
    AddLine(out, "OO250,0 250,0 0,250 0,0 0,0 0,0 0,0 1 2 4 1 0 0 0 0 0 0 22,0 0 0,00 0,0");
    for (const LayoutGroup& g : job.Layouts()) {
        // firstSheet counts from 1, so it is tested before it becomes an index. Layouts starting
        // on the same sheet row each get their own record; nothing is merged.
        if (g.firstSheet < 1 || g.firstSheet > job.SheetInstanceCount())
            throw std::runtime_error(TextRef(kTextResultNamesMissing));
        const SheetInstance& sheet = job.SheetInstances[size_t(g.firstSheet - 1)];
        const TextGrid& s = job.SheetTable;
        const int r = sheet.gridRow;
        // A sheet whose row the stock commands removed is still the sheet the
        // layout is cut from: its size and description come from the result,
        // its quantity is the one its row had then.
        const bool row = HasSheetRow(job, sheet);
        // The grid may be read at r only while the sheet's row still exists; otherwise r no longer
        // stands for this sheet.
        const LengthTenths length = row ? CellLength(job, s, scLength, r) : sheet.length;
        const LengthTenths width = row ? CellLength(job, s, scWidth, r) : sheet.width;
        const std::string quantity = row ? Field(s.cell(scQuantity, r)) : IntToStr(sheet.rowQuantity);
        AddLine(out, "M0 \"" + Field(SheetDescriptionOf(job, sheet)) + "\" " + Millimetres(length, ',') + " " +
                         Millimetres(width, ',') + " " + quantity + " 0 100 15,0 15,0 15,0 15,0 -1 0 0 0");
    }
    return out;
}

HolzherResult ExportHolzherJob(Job& job, const std::string& stagingFolder, const HolzherHooks& hooks)
{
    namespace fs = std::filesystem;
    HolzherResult res;
    // Comes before the counter moves, so a job with a bad cell costs no number.
    if (!CheckHolzherCells(job, res.table, res.column, res.row)) {
        res.status = HolzherStatus::BadCell;
        return res;
    }
    // A stored counter below 0 would give job names such as "010000-4".
    if (job.settings.PrnCounter < 0 || job.settings.PrnCounter == std::numeric_limits<int32_t>::max()) {
        // The largest value is refused because incrementing it would overflow a signed integer.
        res.status = HolzherStatus::CounterOutOfRange;
        return res;
    }
    // A number is used once, even when the export then fails.
    ++job.settings.PrnCounter;
    if (hooks.storeCounter)
        hooks.storeCounter();
    res.jobName = HolzherJobName(job.settings.PrnCounter);
    // Built before any folder is made, so an exception here leaves nothing on disk, though the
    // number is spent.
    const std::string parts = HolzherPartsFile(job, res.jobName);

    std::string staging = stagingFolder;
    if (staging.empty() || staging.back() != '/')
        staging += '/';
    res.jobFolder = staging + res.jobName + "/";
    std::error_code ec;
    fs::create_directories(staging, ec);
    // The error code decides, not the return value, which is also false when the folder was
    // already there.
    if (ec)
        throw std::runtime_error(FileSays(staging, FileWriteFaultTextIndex(ec.value())));
    // An existing job folder is left untouched. The counter has already advanced, so the next
    // attempt tries another name.
    if (fs::exists(res.jobFolder, ec)) {
        res.status = HolzherStatus::FolderExists;
        return res;
    }
    if (!fs::create_directory(res.jobFolder, ec))
        throw std::runtime_error(FileSays(res.jobFolder, FileWriteFaultTextIndex(ec.value())));
    const std::string base = res.jobFolder + res.jobName;
    WriteOrThrow(base + ".HHA", parts);
    // A std::exception from the hook becomes a status instead of leaving the function. The return
    // skips the material file, so the folder then has a .HHA but no .HHM.
    try {
        hooks.saveProject(base + ".bvr");
    } catch (const std::exception&) {
        res.status = HolzherStatus::ProjectFailed;
        return res;
    }
    // Built last, so a throw from HolzherMaterialFile, such as for a first sheet out of range,
    // comes when the parts and project files are already written.
    WriteOrThrow(base + ".HHM", HolzherMaterialFile(job));
    return res;
}
