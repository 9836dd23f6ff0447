// Reading spreadsheet workbooks (.xlsx, .ods, .csv) for the import of sheets
// and parts: open a workbook, take a worksheet by name, a range from A1 text,
// its size, a cell's text and the relative address of a range or a cell.
// Nothing here runs formulas or macros: formulas give their stored values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace workbook {

enum class ErrorKind {
    NotFound,     // the file does not exist or cannot be opened
    LegacyXls,    // the binary .xls format, which is not read
    Unsupported,  // not a workbook of a format read here
    Damaged,      // a part is missing or malformed
    TooLarge,     // a size, a count or a repeat beyond the limits
    NoWorksheet,  // no worksheet of that name
    BadRange,     // range text that is not a strict A1 range
};

// what() says it in English, for logs; text() is the language text that
// says what is wrong with the file, 0 where the workbook message says it
// already (an .xls workbook, a file of another kind); detail() is what the
// user typed that is at fault (a range), shown as it is.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& what, int text = 0, std::string detail = {})
        : std::runtime_error(what), kind_(kind), text_(text), detail_(std::move(detail))
    {
    }
    ErrorKind kind() const { return kind_; }
    int text() const { return text_; }
    const std::string& detail() const { return detail_; }

private:
    ErrorKind kind_;
    int text_;
    std::string detail_;
};


// The largest sheet the formats allow.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;  // XFD

// Bounds against hostile files. A file that needs more is refused whole.
// Cells refer to their texts, each kept once, so a few bytes that repeat a
// long text over many cells cost a reference per cell; what the cells
// unfold to is counted and bounded instead.
struct Limits {
    uint64_t maxFileBytes = 32u << 20;    // the workbook file itself
    uint64_t maxPartBytes = 64u << 20;    // one part of an archive, unpacked (read as a stream)
    uint64_t maxTotalBytes = 160u << 20;  // all parts read, unpacked
    int64_t maxEntries = 20000;           // entries of an archive
    int64_t maxCells = 2000000;           // non-empty cells of the whole workbook
    int maxSheets = 1000;
    // The text of one cell; the spreadsheet programs keep at most 32,767
    // characters in a cell.
    uint64_t maxCellTextBytes = 128u << 10;
    // The text the cells of the workbook unfold to (a shared text counted
    // once per cell), and apart from that the distinct texts kept.
    uint64_t maxTextBytes = 32u << 20;
    int64_t maxStrings = 2000000;         // distinct texts kept (shared strings among them)
};

// A cell position, 1-based.
struct CellRef {
    int row = 0;
    int col = 0;
};

// A rectangle of cells, 1-based and inclusive, first <= last.
struct CellRange {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;
    int Rows() const { return lastRow - firstRow + 1; }
    int Cols() const { return lastCol - firstCol + 1; }
};

// "A" for 1 ... "XFD" for 16384.
std::string ColumnName(int col);
// "A2"; "A2:B9" for a range of more than one cell. Relative notation (no "$").
std::string Address(const CellRef& cell);
std::string Address(const CellRange& range);
// Strict A1 text: "A2", "$B$3", "A2:B40"; corners in any order ("B9:A2" is
// A2:B9). Whole columns or rows ("A:A", "1:1"), row 0, columns past XFD,
// rows past 1048576, blanks and anything else are refused.
bool ParseCellRef(std::string_view text, CellRef& cell);
bool ParseRange(std::string_view text, CellRange& range);

// The texts of a workbook, each kept once; cells refer to them by number.
class TextPool {
public:
    explicit TextPool(uint64_t maxBytes = UINT64_MAX, int64_t maxCount = INT64_MAX)
        : maxBytes_(maxBytes), maxCount_(maxCount) {}
    // Throws Error(TooLarge) past the pool's bounds.
    uint32_t Add(std::string_view text);
    std::string_view Get(uint32_t id) const;
    size_t Count() const { return ends_.size(); }

private:
    std::string bytes_;
    std::vector<uint32_t> ends_;  // end of each text in bytes_
    uint64_t maxBytes_;
    int64_t maxCount_;
};

// One worksheet: its non-empty cells, each a reference to a text of the
// workbook's pool.
class Worksheet {
public:
    // A sheet with a pool of its own.
    explicit Worksheet(std::string name);
    Worksheet(std::string name, std::shared_ptr<TextPool> pool);

    const std::string& Name() const { return name_; }
    // The cell's text ("" when empty). Rows and columns are 1-based.
    std::string_view CellText(int row, int col) const;
    // The extent of the non-empty cells (0 when the sheet is empty).
    int UsedRows() const { return usedRows_; }
    int UsedCols() const { return usedCols_; }
    size_t CellCount() const;

    void SetCell(int row, int col, std::string_view text);
    // A text already in the pool (`id` from TextPool::Add).
    void SetCellRef(int row, int col, uint32_t id);
    TextPool& Pool() { return *pool_; }

private:
    struct Cell {
        uint32_t row;
        uint32_t text;  // kNoText: the cell was emptied
        uint16_t col;
    };
    static constexpr uint32_t kNoText = UINT32_MAX;
    void Put(int row, int col, uint32_t id);
    // Sorts the cells by row and column once after they were set out of
    // order; a later setting of a cell replaces an earlier one.
    void Settle() const;

    std::string name_;
    std::shared_ptr<TextPool> pool_;
    mutable std::vector<Cell> cells_;
    mutable bool settled_ = true;
    int usedRows_ = 0;
    int usedCols_ = 0;
};

class Range;

class Workbook {
public:
    // Opens a workbook file by its format (content first, then the name's
    // extension). Throws Error.
    static std::shared_ptr<Workbook> Open(const std::string& path, const Limits& limits = {});
    // The readers on bytes already in memory; `name` is the workbook's file
    // name (a .csv file's one worksheet takes its name without extension).
    static std::shared_ptr<Workbook> FromXlsx(std::string_view bytes, const Limits& limits = {});
    static std::shared_ptr<Workbook> FromOds(std::string_view bytes, const Limits& limits = {});
    static std::shared_ptr<Workbook> FromCsv(std::string_view bytes, const std::string& name,
                                             const Limits& limits = {});

    const std::string& FullName() const { return fullName_; }
    std::vector<std::string> SheetNames() const;
    size_t SheetCount() const { return sheets_.size(); }
    // The worksheet of that name (letter case ignored for ASCII, as the
    // spreadsheet programs do). Throws Error(NoWorksheet).
    const Worksheet& Sheet(std::string_view name) const;
    const Worksheet& SheetAt(size_t index) const { return *sheets_.at(index); }

    // Used by the readers: the sheets share the workbook's pool of texts.
    explicit Workbook(const Limits& limits = {});
    Worksheet& AddSheet(std::string name);
    void SetFullName(std::string path) { fullName_ = std::move(path); }
    const std::shared_ptr<TextPool>& Pool() const { return pool_; }

private:
    std::string fullName_;
    std::shared_ptr<TextPool> pool_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

// A range of one worksheet, as the import takes it.
class Range {
public:
    Range(const Worksheet& sheet, const CellRange& area) : sheet_(&sheet), area_(area) {}
    // From A1 text; throws Error(BadRange).
    static Range FromText(const Worksheet& sheet, std::string_view text);

    int Rows() const { return area_.Rows(); }
    int Columns() const { return area_.Cols(); }
    // Cell (row, column) of the range, 1-based; it may lie beyond the range
    // as long as it stays on the sheet.
    std::string Text(int row, int col) const;
    Range Cell(int row, int col) const;
    std::string Address() const { return workbook::Address(area_); }
    const CellRange& Area() const { return area_; }

private:
    const Worksheet* sheet_;
    CellRange area_;
};

}  // namespace workbook
