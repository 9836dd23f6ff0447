// The job: the sheet and part tables as text, the settings, the language and
// band tables, the job details and every record of the cutting result.
// One instance lives in the main window; the core works on it directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"

// The exact value behind a text that was converted from it. It holds only
// while the text is still the one it was shown as: any edit drops it, so a
// unit change formats the exact value and a round trip gives back the
// text the user typed.
template <typename T>
struct ExactValue {
    T value = 0;
    std::string shown;
    bool set = false;

    void Note(T v, std::string_view text)
    {
        value = v;
        shown = std::string(text);
        set = true;
    }
    void Drop()
    {
        set = false;
        shown.clear();
    }
    std::optional<T> For(std::string_view text) const
    {
        if (set && text == shown)
            return value;
        return std::nullopt;
    }
};
using ExactLength = ExactValue<LengthTenths>;
// A statistic's figure: tenths of a millimetre, or hundredths of a mm².
using ExactFigure = ExactValue<int64_t>;

// A table of text cells addressed as cell(col, row), row 0 holding the headers.
// A length cell may carry the exact value behind its text (see ExactLength).
class TextGrid {
public:
    TextGrid(int cols, int rows) : cols_(cols), rows_(rows), cells_(size_t(cols) * rows) {}

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }

    std::string& cell(int col, int row) { return cells_[index(col, row)]; }
    const std::string& cell(int col, int row) const { return cells_[index(col, row)]; }

    // Empties every cell of one row, or of the whole grid.
    void ClearRow(int row)
    {
        for (int c = 0; c < cols_; ++c) {
            cell(c, row).clear();
            DropExact(c, row);
        }
    }
    void Clear()
    {
        for (auto& s : cells_)
            s.clear();
        exact_.clear();
    }

    // The exact length behind the cell's text, while the text is unchanged.
    std::optional<LengthTenths> Exact(int col, int row) const
    {
        const size_t i = index(col, row);
        return i < exact_.size() ? exact_[i].For(cells_[i]) : std::nullopt;
    }
    // Notes `value` as the exact length behind the cell's current text.
    void SetExact(int col, int row, LengthTenths value)
    {
        const size_t i = index(col, row);
        Exacts()[i].Note(value, cells_[i]);
    }
    // Gives the cell a text and the exact length behind it.
    void SetLength(int col, int row, const std::string& text, const ExactLength& exact)
    {
        const size_t i = index(col, row);
        cells_[i] = text;
        if (exact.set)
            Exacts()[i] = exact;
        else if (i < exact_.size())
            exact_[i].Drop();
    }
    const ExactLength& ExactNote(int col, int row) const
    {
        static const ExactLength none;
        const size_t i = index(col, row);
        return i < exact_.size() ? exact_[i] : none;
    }
    void DropExact(int col, int row)
    {
        const size_t i = index(col, row);
        if (i < exact_.size())
            exact_[i].Drop();
    }
    // Row moves carry the exact values with their texts.
    void SwapCells(int colA, int rowA, int colB, int rowB)
    {
        const size_t a = index(colA, rowA), b = index(colB, rowB);
        std::swap(cells_[a], cells_[b]);
        if (!exact_.empty())
            std::swap(exact_[a], exact_[b]);
    }
    void CopyCell(int fromCol, int fromRow, int toCol, int toRow)
    {
        const size_t from = index(fromCol, fromRow), to = index(toCol, toRow);
        cells_[to] = cells_[from];
        if (!exact_.empty())
            exact_[to] = exact_[from];
    }

private:
    std::vector<ExactLength>& Exacts()
    {
        if (exact_.empty())
            exact_.resize(cells_.size());
        return exact_;
    }

    size_t index(int col, int row) const
    {
        if (col < 0 || col >= cols_ || row < 0 || row >= rows_)
            throw std::out_of_range("grid cell out of range");
        return size_t(row) * cols_ + col;
    }

    int cols_;
    int rows_;
    std::vector<std::string> cells_;
    std::vector<ExactLength> exact_;  // empty until a length is noted
};

constexpr int kTableRows = 500;        // row 0 is the header row
constexpr int kMaxTableDataRows = kTableRows - 1;
constexpr int kSheetCols = 5;          // marker, length, width, quantity, description
constexpr int kPartCols = 18;          // see PartColumn
constexpr int kLanguageTexts = 700; // 400 and up: texts of mended faults
constexpr int kBandTypes = 50;

// The texts of one language, addressed by index.
using LanguageTexts = std::array<std::string, kLanguageTexts>;
// A text of a language by its index: the one lookup every reader goes
// through. An index outside the table throws std::out_of_range.
inline const std::string& LanguageText(const LanguageTexts& table, int index)
{
    return table.at(size_t(index));
}

enum SheetColumn : int { scMarker = 0, scLength = 1, scWidth = 2, scQuantity = 3, scDescription = 4 };

enum PartColumn : int {
    pcMarker = 0, pcLength = 1, pcWidth = 2, pcQuantity = 3, pcInitials = 4, pcRotationLock = 5,
    pcBandCode1 = 6,   // 6..9: band codes, two length edges then two width edges
    pcBandThick1 = 10, // 10..13: their thicknesses
    pcBandMark1 = 14,  // 14..17: their marks
};


struct SheetInstance {
    int32_t length = 0;
    int32_t width = 0;
    int32_t rowQuantity = 0;
    int32_t sheetNumber = 0;  // 1-based running number
    int32_t gridRow = 0;      // 1-based row of SheetTable
    // The row's description when the sheet was taken from the table: the
    // result still names its sheet after the stock commands removed the row.
    std::string description = {};
};

struct OptimizerPart {
    int32_t length = 0;       // with kerf, less the width-edge bands
    int32_t width = 0;        // with kerf, less the length-edge bands
    int32_t quantity = 0;
    int32_t gridRow = 0;      // 1-based row of PartTable
    int32_t rotationLock = 0; // 1: keeps its orientation
    int32_t spare[2] = {0, 0};
};

struct RemainingPart {
    int32_t length = 0;
    int32_t width = 0;
    int32_t remaining = 0;
    int32_t gridRow = 0;
    int32_t rotationLock = 0;
};

struct PlacedPart {
    int32_t sheet = 0;        // sheet number, 1-based
    int32_t x0 = 0, y0 = 0;   // x along the sheet length, y along its width
    int32_t x1 = 0, y1 = 0;   // exclusive far edges
    int32_t rotated = 0;
    int32_t gridRow = 0;      // 1-based row of PartTable
};

struct OffcutRect {
    int32_t sheet = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct LayoutGroup {
    int32_t firstSheet = 0;   // first sheet number with this layout
    int32_t multiplicity = 0;
    bool operator==(const LayoutGroup&) const = default;
};

// What the layout groups were last made from (GroupLayouts), and what they
// came to.
struct LayoutSource {
    std::vector<std::array<int32_t, 2>> placed;  // sheet number, part row of each placed part
    std::vector<std::array<int32_t, 3>> sheets;  // length, width, sheet row of each sheet
    int sheetRows = -1, partRows = -1;
    bool grouped = false;
    std::vector<LayoutGroup> layouts;
    std::vector<int32_t> rowUsage;
};

struct BandType {
    std::string code;
    std::string thickness;
    std::string mark;
    std::string extraLength;  // extra length per edge
    std::string price;
    // Exact lengths behind thickness and extraLength after a unit change.
    ExactLength thicknessExact = {};
    ExactLength extraExact = {};
};

struct JobDetails {
    std::string coverTitle;
    std::string author;
    std::string clientName;
    std::string clientSurname;
    std::string clientNote;
    std::string address1;
    std::string address2;
    std::string address3;
    std::string phone;
};

// The persistent settings, named after their stored values; defaults as on a
// first start (the program folder parts are filled in by the window side).
// The company details until the user types others; shown and printed in
// the user's language (kTextCreatorOfProgram after the " - ").
inline constexpr const char* kDefaultCompanyDetails = " - Creator of the Brenvik";
inline constexpr int kTextCreatorOfProgram = 589;

struct Settings {
    std::string iLang;
    std::string Jezik = "Srpski";
    int32_t JedMere = 1;
    int32_t AreaStyle = 1;
    bool Zvuk = true;
    std::string SoundPath;
    std::string DefFont = "Arial";
    int32_t StatFontSize = 8;
    std::string ProjectPath;
    bool PrintCover = false;
    bool PrintReport = false;
    bool PrintDuplicate = true;
    bool ManualDuplicate = true;
    uint16_t Testera = 4;     // saw kerf, tenths of a millimetre
    bool Kantiranje = false;
    int32_t PrnCounter = 1;
    int32_t Visak = 60;
    int32_t Visak2 = 60;
    int32_t NADMERA = 40;
    float CENA1 = 0;
    float CENA2 = 0;
    float CENA3 = 0;
    float CENA4 = 0;
    std::string CompanyName = "Quendix";
    std::string CompanyDetails = kDefaultCompanyDetails;
    std::string DateFormat = "dd/mm/yyyy";
    int32_t LayoutSrafura = 30;
    bool LoadSema = true;
    bool LoadReport = true;
    int32_t DefSheetWidth = 270;
    int32_t DefSheetHeight = 190;
    std::array<std::string, 5> rp;  // rp1..rp5, most recent first
    bool XlConvComma = true;
    int32_t XlAutoPref = 1;
    bool XlAppend = true;
    bool frmpos = true;
    int32_t frmtop = 10;
    int32_t frmleft = 10;
    int32_t frmwidth = 0;
    int32_t frmheight = 0;
    int32_t frmstate = 0;
    int32_t manparam = 2;
    int32_t autoparam = 2;
    std::string HolzherPath;  // staging folder of panel-saw jobs, ends with "/"
};

// The statistics of a result, in the order the project files keep them.
enum class Stat {
    PartsEntered,
    PartsPlaced,
    SheetsUsed,
    PartArea,
    AverageYield,
    LastSheetYield,
    CutLength,
    BandLength,
};
constexpr int kStatCount = 8;
using StatTexts = std::array<std::string, kStatCount>;

class Job {
public:
    Job() = default;

    // Tables as typed text.
    TextGrid SheetTable{kSheetCols, kTableRows};
    TextGrid PartTable{kPartCols, kTableRows};
    int SheetRowCount = 0;
    int PartRowCount = 0;
    int64_t SheetQtyTotal = 0;
    int64_t PartQtyTotal = 0;

    // Language texts, addressed by index.
    LanguageTexts LanguageTable;
    std::string LanguageName = "Srpski";
    const std::string& Text(int index) const { return LanguageText(LanguageTable, index); }

    Settings settings;
    JobDetails Details;
    std::string CurrentProjectFile;

    std::array<BandType, kBandTypes> BandTable;
    int BandCount = 0;        // loaded band records
    // The band file the table was read from; empty when not known.
    std::string BandTableFile;

    // Cutting result. The vectors' sizes are the counts.
    std::vector<SheetInstance> SheetInstances;
    std::vector<OptimizerPart> OptimizerParts;
    std::vector<RemainingPart> RemainingParts;   // indexed by grid row - 1
    std::vector<PlacedPart> PlacedParts;
    std::vector<OffcutRect> Offcuts;
    // The layout groups are worked out from the result and kept until it
    // changes: readers of a const job may group them again.
    mutable std::vector<LayoutGroup> LayoutTable;
    mutable std::vector<int32_t> SheetRowUsage;  // indexed by sheet grid row; [0] unused
    // The result's sheet layouts (LayoutTable, SheetRowUsage) as they stand:
    // grouped again only when the result, the row counts or PrintDuplicate
    // changed, or the table was written over, since they were last grouped.
    const std::vector<LayoutGroup>& Layouts() const;
    mutable LayoutSource LayoutsMadeFrom;
    int64_t OptimizerPartQtySum = 0;
    int64_t PartQtySum = 0;
    // A loaded project may set the part-row count without rebuilding the records.
    int OptimizerPartCount = 0;
    LengthTenths ManualSheetLength = 0;
    LengthTenths ManualSheetWidth = 0;
    // The result's usable offcuts were added to the sheet table / its sheets
    // were taken out of it. A new result starts unbooked.
    bool OffcutsBooked = false;
    bool SheetsBooked = false;
    // The statistics texts as last reported, opened or cleared; the window
    // shows them and the project files keep them. JobContent leaves them
    // out: they describe the result, which it holds.
    StatTexts Statistics;
    std::string& Statistic(Stat s) { return Statistics[size_t(s)]; }
    const std::string& Statistic(Stat s) const { return Statistics[size_t(s)]; }
    // The exact figures behind the part area, cut length and banding length
    // texts, while those texts are the ones they were shown as: a unit change
    // formats them anew instead of reading back a rounded text.
    std::array<ExactFigure, kStatCount> StatisticExacts;
    std::optional<int64_t> StatisticExact(Stat s) const
    {
        return StatisticExacts[size_t(s)].For(Statistics[size_t(s)]);
    }
    void SetStatistic(Stat s, const std::string& text, int64_t exact)
    {
        Statistics[size_t(s)] = text;
        StatisticExacts[size_t(s)].Note(exact, text);
    }
    void ClearStatistics(const std::string& text = {})
    {
        Statistics.fill(text);
        StatisticExacts = {};
    }

    int SheetInstanceCount() const { return int(SheetInstances.size()); }
    int PlacedCount() const { return int(PlacedParts.size()); }
    int OffcutCount() const { return int(Offcuts.size()); }
    int LayoutCount() const { return int(LayoutTable.size()); }

    // Unsaved work. Whatever a project file keeps (the tables, the details
    // and the result) is compared with its state at the last open or save,
    // so every command that edits the job counts, and undoing an edit by
    // hand counts as no change.
    bool Changed() const;
    // Called after an open or a save: the job as it stands is the saved one.
    void MarkSaved();
    // JobContent at the last MarkSaved; empty until the first open or save.
    std::string SavedContent;
};

// The sheet table row a sheet of the result was taken from, while it is there.
inline bool HasSheetRow(const Job& job, const SheetInstance& sheet)
{
    return sheet.gridRow >= 1 && sheet.gridRow <= job.SheetRowCount && sheet.gridRow < kTableRows;
}

// The description a sheet of the result goes by: its row's while the row is
// there, else the one it had when the sheet was taken.
inline const std::string& SheetDescriptionOf(const Job& job, const SheetInstance& sheet)
{
    if (HasSheetRow(job, sheet))
        return job.SheetTable.cell(scDescription, sheet.gridRow);
    return sheet.description;
}

// What a project file keeps of the job, as one text that differs exactly
// when that content differs.
std::string JobContent(const Job& job);

// The company details as shown and printed: the default in the language of
// the texts, any other as typed.
std::string ShownCompanyDetails(const Job& job);

// What a typed company details text is kept as: the default's wording in the
// current language is kept as the default, so it follows a language change.
std::string StoredCompanyDetails(const Job& job, const std::string& typed);
