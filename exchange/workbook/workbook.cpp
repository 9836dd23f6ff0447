#include "exchange/workbook/workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/textcodec.h"

namespace workbook {

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

constexpr int64_t kNoTextId = UINT32_MAX;

}  // namespace

std::string ColumnName(int col)
{
    std::string name;
    while (col > 0) {
        const int d = (col - 1) % 26;
        name.insert(name.begin(), char('A' + d));
        col = (col - 1) / 26;
    }
    return name;
}

std::string Address(const CellRef& cell)
{
    return ColumnName(cell.col) + IntToStr(cell.row);
}

std::string Address(const CellRange& range)
{
    const std::string first = Address(CellRef{range.firstRow, range.firstCol});
    if (range.Rows() == 1 && range.Cols() == 1)
        return first;
    return first + ":" + Address(CellRef{range.lastRow, range.lastCol});
}

bool ParseCellRef(std::string_view text, CellRef& cell)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    int col = 0;
    size_t letters = 0;
    while (i < text.size() && IsLetter(text[i])) {
        if (++letters > 3)
            return false;
        col = col * 26 + (Upper(text[i]) - 'A' + 1);
        ++i;
    }
    if (letters == 0 || col > kMaxCols)
        return false;
    if (i < text.size() && text[i] == '$')
        ++i;
    if (i >= text.size() || !IsDigit(text[i]) || text[i] == '0')
        return false;
    int64_t row = 0;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (++digits > 7)
            return false;
        row = row * 10 + (text[i] - '0');
        ++i;
    }
    if (i != text.size() || row > kMaxRows)
        return false;
    cell.row = int(row);
    cell.col = col;
    return true;
}

bool ParseRange(std::string_view text, CellRange& range)
{
    if (text.empty() || text.size() > 32)
        return false;
    const size_t colon = text.find(':');
    CellRef a, b;
    if (colon == std::string_view::npos) {
        if (!ParseCellRef(text, a))
            return false;
        b = a;
    } else if (!ParseCellRef(text.substr(0, colon), a) || !ParseCellRef(text.substr(colon + 1), b)) {
        return false;
    }
    range.firstRow = std::min(a.row, b.row);
    range.lastRow = std::max(a.row, b.row);
    range.firstCol = std::min(a.col, b.col);
    range.lastCol = std::max(a.col, b.col);
    return true;
}

uint32_t TextPool::Add(std::string_view text)
{
    const uint64_t limit = std::min<uint64_t>(maxBytes_, UINT32_MAX);
    if (bytes_.size() + text.size() > limit || int64_t(ends_.size()) >= std::min<int64_t>(maxCount_, kNoTextId))
        throw Error(ErrorKind::TooLarge, "The workbook holds too much text.");
    bytes_.append(text);
    ends_.push_back(uint32_t(bytes_.size()));
    return uint32_t(ends_.size() - 1);
}

std::string_view TextPool::Get(uint32_t id) const
{
    if (id >= ends_.size())
        return {};
    const uint32_t begin = id == 0 ? 0 : ends_[id - 1];
    return std::string_view(bytes_).substr(begin, ends_[id] - begin);
}

Worksheet::Worksheet(std::string name) : Worksheet(std::move(name), std::make_shared<TextPool>()) {}

Worksheet::Worksheet(std::string name, std::shared_ptr<TextPool> pool)
    : name_(std::move(name)), pool_(std::move(pool))
{
}

void Worksheet::Settle() const
{
    if (settled_)
        return;
    auto before = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
    std::stable_sort(cells_.begin(), cells_.end(), before);
    // Of the settings of one cell the last one holds; emptied cells go.
    size_t out = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (i + 1 < cells_.size() && cells_[i + 1].row == cells_[i].row && cells_[i + 1].col == cells_[i].col)
            continue;
        if (cells_[i].text != kNoText)
            cells_[out++] = cells_[i];
    }
    cells_.resize(out);
    cells_.shrink_to_fit();
    settled_ = true;
}

std::string_view Worksheet::CellText(int row, int col) const
{
    Settle();
    const Cell key{uint32_t(row), 0, uint16_t(col)};
    auto it = std::lower_bound(cells_.begin(), cells_.end(), key, [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    if (it == cells_.end() || it->row != uint32_t(row) || it->col != uint16_t(col) || row < 1 || col < 1 ||
        col > kMaxCols)
        return {};
    return pool_->Get(it->text);
}

size_t Worksheet::CellCount() const
{
    Settle();
    return cells_.size();
}

void Worksheet::Put(int row, int col, uint32_t id)
{
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        throw Error(ErrorKind::TooLarge, "A cell lies outside the sheet.");
    const Cell cell{uint32_t(row), id, uint16_t(col)};
    if (!cells_.empty() && settled_) {
        const Cell& last = cells_.back();
        if (last.row > cell.row || (last.row == cell.row && last.col >= cell.col))
            settled_ = false;
    }
    if (id == kNoText && settled_)
        return;  // emptying a cell past every cell set: it was never set
    cells_.push_back(cell);
    if (id != kNoText) {
        usedRows_ = std::max(usedRows_, row);
        usedCols_ = std::max(usedCols_, col);
    }
}

void Worksheet::SetCell(int row, int col, std::string_view text)
{
    if (text.empty()) {
        Put(row, col, kNoText);
        return;
    }
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        throw Error(ErrorKind::TooLarge, "A cell lies outside the sheet.");
    Put(row, col, pool_->Add(text));
}

void Worksheet::SetCellRef(int row, int col, uint32_t id)
{
    if (id >= pool_->Count())
        throw Error(ErrorKind::Damaged, "A cell refers to a text that does not exist.");
    Put(row, col, pool_->Get(id).empty() ? kNoText : id);
}

std::vector<std::string> Workbook::SheetNames() const
{
    std::vector<std::string> names;
    for (const auto& s : sheets_)
        names.push_back(s->Name());
    return names;
}

const Worksheet& Workbook::Sheet(std::string_view name) const
{
    const std::string wanted = AsciiLower(name);
    for (const auto& s : sheets_)
        if (AsciiLower(s->Name()) == wanted)
            return *s;
    throw Error(ErrorKind::NoWorksheet, "The workbook has no worksheet \"" + std::string(name) + "\".");
}

Workbook::Workbook(const Limits& limits)
    : pool_(std::make_shared<TextPool>(limits.maxTextBytes, limits.maxStrings))
{
}

Worksheet& Workbook::AddSheet(std::string name)
{
    sheets_.push_back(std::make_unique<Worksheet>(std::move(name), pool_));
    return *sheets_.back();
}

namespace {

bool IsPackageExtension(const std::string& ext)
{
    for (const char* e : {".xlsx", ".xlsm", ".xltx", ".ods", ".ots"})
        if (ext == e)
            return true;
    return false;
}

}  // namespace

std::shared_ptr<Workbook> Workbook::Open(const std::string& path, const Limits& limits)
{
    namespace fs = std::filesystem;
    // One open, without waiting on a FIFO, checked on the opened file and
    // stopped at the ceiling while reading: a file swapped after a check
    // never holds the reader.
    std::string bytes;
    const FileReadFault fault = ReadFileLimited(path, limits.maxFileBytes, bytes);
    const int openError = errno;
    const int text = FileReadFaultTextIndex(fault, openError);
    switch (fault) {
    case FileReadFault::None: break;
    case FileReadFault::CannotOpen:
        if (text == kTextFileMissing)
            throw Error(ErrorKind::NotFound, "The workbook does not exist: " + path, text);
        throw Error(ErrorKind::NotFound,
                    "The workbook cannot be opened (" + std::string(std::strerror(openError)) + "): " + path, text);
    case FileReadFault::NotAFile:
        throw Error(ErrorKind::NotFound, "The workbook is not a file (a folder, a device or a pipe): " + path, text);
    case FileReadFault::TooLarge: throw Error(ErrorKind::TooLarge, "The workbook is too large: " + path, text);
    case FileReadFault::ReadFailed: throw Error(ErrorKind::NotFound, "The workbook cannot be read: " + path, text);
    }

    const fs::path p(path);
    const std::string ext = AsciiLower(p.extension().string());
    std::shared_ptr<Workbook> book;
    const bool zip = bytes.size() >= 4 && bytes.compare(0, 4, "PK\x03\x04") == 0;
    const bool ole = bytes.size() >= 8 && bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0;
    if (ole || ext == ".xls")
        throw Error(ErrorKind::LegacyXls,
                    "Workbooks in the binary .xls format are not read; save the workbook as .xlsx or .ods.");
    if (zip) {
        if (ext == ".ods" || ext == ".ots" || (ext != ".xlsx" && ext != ".xlsm" && ext != ".xltx" &&
                                               bytes.find("mimetypeapplication/vnd.oasis.opendocument.spreadsheet") !=
                                                   std::string::npos))
            book = FromOds(bytes, limits);
        else
            book = FromXlsx(bytes, limits);
    } else if (ext == ".csv" || ext == ".txt" || ext == ".tsv") {
        book = FromCsv(bytes, p.filename().string(), limits);
    } else if (IsPackageExtension(ext)) {
        // Named as a workbook but no zip package: say what it is.
        throw Error(ErrorKind::Damaged,
                    (bytes.empty() ? "The workbook is empty (0 bytes): " : "The workbook is damaged (not a zip package): ") +
                        path,
                    bytes.empty() ? kTextFileEmpty : kTextNotAZipPackage);
    } else {
        throw Error(ErrorKind::Unsupported, "Not a workbook read here (.xlsx, .ods, .csv): " + path);
    }
    book->SetFullName(path);
    return book;
}

Range Range::FromText(const Worksheet& sheet, std::string_view text)
{
    CellRange area;
    if (!ParseRange(text, area))
        throw Error(ErrorKind::BadRange, "Not a cell range: " + std::string(text), 0, std::string(text));
    return Range(sheet, area);
}

std::string Range::Text(int row, int col) const
{
    return std::string(sheet_->CellText(area_.firstRow + row - 1, area_.firstCol + col - 1));
}

Range Range::Cell(int row, int col) const
{
    const int r = area_.firstRow + row - 1;
    const int c = area_.firstCol + col - 1;
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols)
        throw Error(ErrorKind::BadRange, "The cell lies outside the sheet.");
    return Range(*sheet_, CellRange{r, c, r, c});
}

}  // namespace workbook
