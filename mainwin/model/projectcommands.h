// The plain parts of the project commands: opening a file into the job, which
// reader a file goes to, the name a save writes, the recent-file list and the
// unit of rows just read.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/job.h"
#include "projectfiles/oldformats.h"

enum class ProjectKind { Unknown, Bvr, Tolvane, Xml };

// The reader for a file, by its extension without regard to case.
ProjectKind ProjectKindOf(const std::string& path);

// The file name without its folder, and the folder with its separator.
std::string FileNameOf(const std::string& path);
std::string FolderOf(const std::string& path);
// Whether a path names a file (not empty, not ending in a separator).
bool HasFilePart(const std::string& path);

// The path with the suffix of its file name (from its last dot) replaced by
// "." + ext; a name without a suffix gets one.
std::string ForceExtension(const std::string& path, const std::string& ext);

// The name of a project in captions and the recent menu: the file name, or
// the path, without its last four characters.
std::string WithoutLastFour(const std::string& text);

// A project's name as a file name without extension: its file's name, or a
// title with the characters a file name cannot hold made blanks, trimmed.
std::string FileStemOf(const std::string& path);
std::string FileNameFromTitle(std::string title);

using RecentList = std::array<std::string, 5>;
// Moves or inserts a name at the front. Returns false when nothing changed
// (an empty name, or the name already first).
bool AddRecent(RecentList& list, const std::string& name);

// Re-expresses the length cells of the rows after the old counts from the
// file's unit into the job's unit (precision 2): sheet cells 1 and 2, part
// cells 1, 2 and the band thicknesses 10 to 13. A cell that is no length
// in the file's unit keeps its text.
void ConvertNewRows(Job& job, int oldSheetRows, int oldPartRows, int fileUnit);

// What opening or adding a project file did. When it is refused, `message`
// (an information box) or `error` (the error box) tells why and the job is
// as it was.
// An Add that would take a table past its rows.
constexpr int kMsgAddTooLarge = 471;
// A project file whose XML cannot be read: told in an error box, unlike the
// other refusals, which are notices.
constexpr int kMsgXmlProjectUnreadable = 288;

struct OpenProjectOutcome {
    bool opened = false;
    int message = 0;  // the language text of the refusal, 0 otherwise
    int notice = 0;   // opened: a language text to show after (values refused, texts shortened), 0 otherwise
    std::string noticeDetail;  // with it: the notice's whole text, naming each field and row
    std::string reason;  // with it: the file and what is wrong with it
    std::string error;
    ProjectKind kind = ProjectKind::Unknown;
    bool xmlRead = false;    // the project-file reader, which clears the report also when adding
    bool statsRead = false;  // the file's statistics texts are in the job
    OldTextTexts oldTexts;   // an old text project's report and bill lines, when read
};

// Reads a project file of any kind (by its extension; an old text project by
// its first byte) into a copy of the job: in place of its rows, or below them
// when appending. The rows read are converted from the file's unit, the
// totals rebuilt, and only then the copy becomes the job. A whole project
// opened becomes the project file and saved work; rows added join the
// project being worked on, which keeps its name. The numbers read are
// checked as the grid checks them and the texts take the entry limits
// (notice kTextValuesRefused or kTextTextsShortened, with a detail naming
// each field and row); an Add that
// would take a table past its rows is refused with kMsgAddTooLarge.
OpenProjectOutcome OpenProjectFile(Job& job, const std::string& path, bool append);
