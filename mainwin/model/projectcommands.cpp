#include "mainwin/model/projectcommands.h"

#include <algorithm>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/limits.h"
#include "core/tables.h"
#include "core/textcodec.h"
#include "core/unitchange.h"
#include "core/units.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/xmldocument.h"

namespace {

// Where the file name's suffix starts, npos when it has none.
size_t SuffixStart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos || dot <= nameStart ? std::string::npos : dot;
}

// A cell that is no length (-1) keeps its text rather than becoming "-0.1";
// a typed negative length is still a length and is converted.
std::string Convert(const std::string& cell, int from, int to)
{
    const LengthTenths v = ParseLength(from, cell);
    return v == -1 ? cell : FormatLength(v, to, 2);
}

constexpr int kMsgCannotOpen = 31;
constexpr int kMsgUnknownFileKind = 394;

// The file in quotes and why it was refused, as a sentence of the language.
std::string FileReason(const Job& job, const std::string& path, int text)
{
    return "\"" + path + "\": " + job.Text(text);
}

// Whether the file can be read, and its first byte (0 for an empty file):
// one open that never waits on a FIFO, checked on the opened file, so that
// a file swapped after the check cannot hold the open. `reason` names the
// file and says in the user's language what kept it from being read.
bool ReadableWithFirstByte(const Job& job, const std::string& path, char& first, std::string& reason)
{
    std::string head;
    const FileReadFault fault =
        ReadFileHead(path, kMaxProjectFileBytes, head, [](std::string_view) { return size_t(1); });
    const int openError = errno;
    first = head.empty() ? 0 : head[0];
    if (fault == FileReadFault::None)
        return true;
    reason = FileReason(job, path, FileReadFaultTextIndex(fault, openError));
    return false;
}

}  // namespace

ProjectKind ProjectKindOf(const std::string& path)
{
    const size_t dot = SuffixStart(path);
    if (dot == std::string::npos)
        return ProjectKind::Unknown;
    const std::string ext = AsciiLower(path.substr(dot));
    if (ext == ".bvr")
        return ProjectKind::Bvr;
    if (ext == ".tlv")
        return ProjectKind::Tolvane;
    if (ext == ".xml")
        return ProjectKind::Xml;
    return ProjectKind::Unknown;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool HasFilePart(const std::string& path) { return !path.empty() && path.back() != '/'; }

std::string ForceExtension(const std::string& path, const std::string& ext)
{
    const size_t dot = SuffixStart(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + "." + ext;
}

std::string WithoutLastFour(const std::string& text)
{
    return text.size() > 4 ? text.substr(0, text.size() - 4) : std::string();
}

std::string FileStemOf(const std::string& path)
{
    std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string FileNameFromTitle(std::string title)
{
    for (char& c : title)
        if (c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 32))
            c = ' ';
    const size_t first = title.find_first_not_of(' ');
    const size_t last = title.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
}

bool AddRecent(RecentList& list, const std::string& name)
{
    if (name.empty())
        return false;
    int found = -1;
    for (int k = 0; k < int(list.size()); ++k)
        if (list[size_t(k)] == name)
            found = k;
    if (found == 0)
        return false;
    const int from = found > 0 ? found : int(list.size()) - 1;
    for (int k = from; k > 0; --k)
        list[size_t(k)] = list[size_t(k - 1)];
    list[0] = name;
    return true;
}

void ConvertNewRows(Job& job, int oldSheetRows, int oldPartRows, int fileUnit)
{
    const int unit = job.settings.JedMere;
    if (fileUnit < 0 || fileUnit == unit)
        return;
    // A cell the file keeps the exact length of converts from that length.
    auto convert = [&](TextGrid& grid, int c, int r) {
        if (grid.Exact(c, r))
            ConvertLengthCell(grid, c, r, fileUnit, unit);
        else
            grid.cell(c, r) = Convert(grid.cell(c, r), fileUnit, unit);
    };
    for (int r = oldSheetRows + 1; r <= job.SheetRowCount; ++r)
        for (int c : {scLength, scWidth})
            convert(job.SheetTable, c, r);
    for (int r = oldPartRows + 1; r <= job.PartRowCount; ++r)
        for (int c : {1, 2, 10, 11, 12, 13})
            convert(job.PartTable, c, r);
}

OpenProjectOutcome OpenProjectFile(Job& job, const std::string& path, bool append)
{
    OpenProjectOutcome out;
    out.kind = ProjectKindOf(path);
    if (out.kind == ProjectKind::Unknown) {
        out.message = kMsgUnknownFileKind;
        return out;
    }
    char first = 0;
    if (!ReadableWithFirstByte(job, path, first, out.reason)) {
        out.message = kMsgCannotOpen;
        return out;
    }

    // Everything happens on a copy: a file that fails changes nothing.
    Job staging = job;
    if (!append) {
        for (int r = 1; r <= staging.SheetRowCount; ++r)
            for (int c = 0; c < kSheetCols; ++c)
                staging.SheetTable.cell(c, r) = " ";
        for (int r = 1; r <= staging.PartRowCount; ++r)
            for (int c = 0; c < kPartCols; ++c)
                staging.PartTable.cell(c, r) = " ";
        staging.SheetRowCount = 0;
        staging.PartRowCount = 0;
        staging.SheetQtyTotal = 0;
        staging.PartQtyTotal = 0;
    }
    const int oldSheets = staging.SheetRowCount;
    const int oldParts = staging.PartRowCount;
    const bool oldText = out.kind == ProjectKind::Bvr && first == kOldTextBannerLetter;
    IncomingChanges changes;
    auto read = [&](Job& into, bool appending) {
        changes.clear();
        if (out.kind == ProjectKind::Tolvane)
            return ReadTolvaneProject(into, path, &changes);
        if (oldText) {
            const int unit = ReadOldTextProject(into, out.oldTexts, appending, path);
            changes = out.oldTexts.changes;
            return unit;
        }
        return LoadFromFileBNVK(into, appending, path, &changes);
    };
    const int unit = read(staging, append);
    out.statsRead = out.kind != ProjectKind::Tolvane;
    out.xmlRead = out.kind != ProjectKind::Tolvane && !oldText;
    if (unit == -1) {
        // A file that opens on its own but not below the rows there are
        // makes the tables too long: said so, rather than "cannot be opened".
        int message = out.xmlRead ? kMsgXmlProjectUnreadable : kMsgCannotOpen;
        if (append) {
            Job alone;
            alone.settings = job.settings;
            const int aloneUnit = read(alone, false);
            if (aloneUnit != -1 && (alone.SheetRowCount + oldSheets > kMaxTableDataRows ||
                                    alone.PartRowCount + oldParts > kMaxTableDataRows))
                message = kMsgAddTooLarge;
        }
        out = OpenProjectOutcome{};
        out.message = message;
        if (message != kMsgAddTooLarge)
            out.reason = FileReason(job, path, kTextNotAProjectFile);
        return out;
    }
    // The result on screen stays with the rows added: when it would no
    // longer fit a project file with them, the Add is refused.
    if (append && ResultFitsJob(job) && !ResultFitsJob(staging)) {
        out = OpenProjectOutcome{};
        out.message = kMsgAddTooLarge;
        return out;
    }
    // Whatever the file holds comes in as typed text would; what did not is
    // told field by field. Numbers read by their value are not news.
    LimitJobTexts(staging, oldSheets + 1, oldParts + 1, &changes);
    std::erase_if(changes, [](const IncomingChange& c) { return c.message == 0 && !c.text.empty(); });
    if (!changes.empty()) {
        const bool refused = std::any_of(changes.begin(), changes.end(), [](const IncomingChange& c) { return c.message; });
        out.notice = refused ? kTextValuesRefused : kTextTextsShortened;
        out.noticeDetail = IncomingChangesText(staging, changes);
    }
    ConvertNewRows(staging, oldSheets, oldParts, unit);
    // The file's statistics follow the units shown; the area's unit is not
    // in the file, so only an exact area is shown anew.
    if (out.statsRead)
        ConvertStatistics(staging, unit, staging.settings.JedMere, -1, staging.settings.AreaStyle);
    try {
        RebuildSheetTotal(staging);
        RebuildPartTotal(staging);
    } catch (const std::exception& e) {
        out = OpenProjectOutcome{};
        out.error = e.what();
        return out;
    }

    job = std::move(staging);
    if (!append) {
        job.CurrentProjectFile = path;
        job.MarkSaved();
    }
    out.opened = true;
    return out;
}
