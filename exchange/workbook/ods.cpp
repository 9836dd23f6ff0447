// OpenDocument spreadsheets: the tables of content.xml. Repeated rows and
// cells that are empty only move the position; repeated cells with a value
// are taken once per repeat, within the sheet's bounds and the cell budget.
#include <algorithm>

#include "core/convert.h"
#include "exchange/workbook/celltext.h"
#include "exchange/workbook/workbook.h"
#include "exchange/workbook/xmlutil.h"
#include "exchange/workbook/zipparts.h"

namespace workbook {

namespace {

// Text of a text:p or text:h, with its spans, links, spaces and tabs.
void AppendParagraphText(const pugi::xml_node& node, std::string& out, int depth = 0)
{
    if (depth > 64)
        return;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out += c.value();
            continue;
        }
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = LocalName(c.name());
        if (n == "s") {
            const long long count = std::clamp<long long>(Attr(c, "c").as_llong(1), 1, 1024);
            out.append(size_t(count), ' ');
        } else if (n == "tab") {
            out += '\t';
        } else if (n == "line-break") {
            out += '\n';
        } else if (n == "note" || n == "annotation" || n == "bookmark" || n == "bookmark-start" ||
                   n == "bookmark-end" || n == "soft-page-break") {
            // not part of the cell's text
        } else {
            AppendParagraphText(c, out, depth + 1);
        }
    }
}

std::string CellValueText(const pugi::xml_node& cell)
{
    const std::string_view type = Attr(cell, "value-type").as_string();
    if (type == "float" || type == "percentage" || type == "currency") {
        double value = 0;
        if (!TryStrToFloat(Attr(cell, "value").as_string(), value))
            throw Error(ErrorKind::Damaged, "A number cell of the spreadsheet is malformed.");
        return NumberText(value);
    }
    if (type == "boolean") {
        const std::string_view v = Attr(cell, "boolean-value").as_string();
        return BooleanText(v == "true" || v == "1");
    }
    if (type == "date")
        return IsoDateText(Attr(cell, "date-value").as_string());
    if (type == "string") {
        const pugi::xml_attribute sv = Attr(cell, "string-value");
        if (sv)
            return sv.as_string();
    }
    // Strings, times and anything else: the paragraphs as they are shown.
    std::string text;
    bool first = true;
    for (pugi::xml_node p = cell.first_child(); p; p = p.next_sibling()) {
        if (!Is(p, "p") && !Is(p, "h"))
            continue;
        if (!first)
            text += '\n';
        first = false;
        AppendParagraphText(p, text);
    }
    return text;
}

int64_t RepeatOf(const pugi::xml_node& node, const char* attr)
{
    const pugi::xml_attribute a = Attr(node, attr);
    if (!a)
        return 1;
    const long long n = a.as_llong(0);
    if (n < 1)
        throw Error(ErrorKind::Damaged, "A repeat count of the spreadsheet is malformed.");
    return n;
}

class TableReader {
public:
    TableReader(Worksheet& sheet, CellBudget& budget) : sheet_(sheet), budget_(budget) {}

    // Rows, also inside header rows and row groups.
    void ReadRows(const pugi::xml_node& parent, int depth = 0)
    {
        if (depth > 16)
            throw Error(ErrorKind::Damaged, "The spreadsheet's row groups nest too deeply.");
        for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const std::string_view name = LocalName(n.name());
            if (name == "table-row")
                ReadRow(n);
            else if (name == "table-header-rows" || name == "table-row-group" || name == "table-rows")
                ReadRows(n, depth + 1);
        }
    }

private:
    void ReadRow(const pugi::xml_node& row)
    {
        const int64_t repeat = RepeatOf(row, "number-rows-repeated");
        if (nextRow_ > kMaxRows)
            return;  // rows past the sheet's end (written as padding) are dropped
        // Cells of one copy of the row.
        std::vector<std::pair<int, std::string>> cells;
        int64_t col = 1;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!Is(c, "table-cell") && !Is(c, "covered-table-cell"))
                continue;
            const int64_t cols = RepeatOf(c, "number-columns-repeated");
            if (col <= kMaxCols) {
                std::string text = CellValueText(c);
                if (!text.empty()) {
                    const int64_t last = std::min<int64_t>(col + cols - 1, kMaxCols);
                    budget_.Take(last - col + 1);
                    for (int64_t k = col; k <= last; ++k)
                        cells.emplace_back(int(k), text);
                }
            }
            col += std::min<int64_t>(cols, int64_t(kMaxCols) + 1);
        }
        const int64_t last = std::min<int64_t>(nextRow_ + repeat - 1, kMaxRows);
        if (!cells.empty()) {
            budget_.Take(int64_t(cells.size()) * (last - nextRow_));
            for (int64_t r = nextRow_; r <= last; ++r)
                for (const auto& [k, text] : cells)
                    sheet_.SetCell(int(r), k, text);
        }
        nextRow_ = last + 1;
    }

    Worksheet& sheet_;
    CellBudget& budget_;
    int64_t nextRow_ = 1;
};

}  // namespace

std::shared_ptr<Workbook> Workbook::FromOds(std::string_view bytes, const Limits& limits)
{
    ZipParts zip(bytes, limits);
    pugi::xml_document doc;
    ParseXml(doc, zip.Read("content.xml"), "content.xml");
    const pugi::xml_node body = Child(doc.document_element(), "body");
    const pugi::xml_node spreadsheet = Child(body, "spreadsheet");
    if (!spreadsheet)
        throw Error(ErrorKind::Damaged, "The document is not a spreadsheet.");
    auto book = std::make_shared<Workbook>();
    CellBudget budget(limits.maxCells);
    int count = 0;
    for (pugi::xml_node t = spreadsheet.first_child(); t; t = t.next_sibling()) {
        if (!Is(t, "table"))
            continue;
        if (++count > limits.maxSheets)
            throw Error(ErrorKind::TooLarge, "The workbook holds too many worksheets.");
        Worksheet& sheet = book->AddSheet(Attr(t, "name").as_string());
        TableReader(sheet, budget).ReadRows(t);
    }
    return book;
}

}  // namespace workbook
