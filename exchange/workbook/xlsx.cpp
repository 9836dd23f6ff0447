// Office Open XML workbooks: the package's relationships lead to the
// workbook part, its worksheets, the shared strings and the styles (for
// telling dates from numbers).
#include <set>
#include <unordered_map>
#include <vector>

#include "core/convert.h"
#include "exchange/workbook/celltext.h"
#include "exchange/workbook/workbook.h"
#include "exchange/workbook/xmlutil.h"
#include "exchange/workbook/zipparts.h"

namespace workbook {

namespace {

struct Relationship {
    std::string type;    // last segment of the type, "worksheet", "sharedStrings"...
    std::string target;  // normalised part name
};

std::string FolderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string RelsPartOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// Relationships of a part by id; absent .rels gives none.
std::unordered_map<std::string, Relationship> ReadRels(ZipParts& zip, const std::string& part)
{
    std::unordered_map<std::string, Relationship> rels;
    const std::string relsPart = RelsPartOf(part);
    if (!zip.Has(relsPart))
        return rels;
    pugi::xml_document doc;
    ParseXml(doc, zip.Read(relsPart), relsPart);
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
        if (!Is(r, "Relationship"))
            continue;
        if (std::string_view(Attr(r, "TargetMode").as_string()) == "External")
            continue;
        std::string type = Attr(r, "Type").as_string();
        const size_t slash = type.rfind('/');
        if (slash != std::string::npos)
            type = type.substr(slash + 1);
        const std::string target = Attr(r, "Target").as_string();
        const std::string resolved =
            NormalizePartName(!target.empty() && target[0] == '/' ? target : FolderOf(part) + target);
        rels[Attr(r, "Id").as_string()] = Relationship{type, resolved};
    }
    return rels;
}

// The text of a string item: its <t> or the <t> of its runs; phonetic
// guides (<rPh>) are not part of the text.
std::string StringItemText(const pugi::xml_node& si)
{
    std::string text;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "t")) {
            text += c.text().get();
        } else if (Is(c, "r")) {
            for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
                if (Is(t, "t"))
                    text += t.text().get();
        }
    }
    return text;
}

bool IsDateFormatCode(std::string_view code)
{
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is literal or padding
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            bracket = bracket > 0 ? bracket - 1 : 0;
        } else if (bracket == 0) {
            const char l = char(c | 0x20);
            if (l == 'd' || l == 'y' || l == 'm' || l == 'h' || l == 's')
                return true;
            if (c == ';')
                return false;  // only the first section decides
        }
    }
    return false;
}

bool IsBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Which cell styles (cellXfs indices) show a date or time.
std::vector<bool> ReadDateStyles(ZipParts& zip, const std::string& part)
{
    std::vector<bool> dates;
    if (part.empty() || !zip.Has(part))
        return dates;
    pugi::xml_document doc;
    ParseXml(doc, zip.Read(part), part);
    const pugi::xml_node root = doc.document_element();
    std::set<int> customDates;
    for (pugi::xml_node f : Child(root, "numFmts").children())
        if (Is(f, "numFmt") && IsDateFormatCode(Attr(f, "formatCode").as_string()))
            customDates.insert(Attr(f, "numFmtId").as_int(-1));
    for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
        if (!Is(xf, "xf"))
            continue;
        const int id = Attr(xf, "numFmtId").as_int(0);
        dates.push_back(IsBuiltinDateFormat(id) || customDates.count(id) != 0);
        if (dates.size() > 65536)
            throw Error(ErrorKind::TooLarge, "The workbook holds too many cell styles.");
    }
    return dates;
}

// "B12" to row and column; false when it is no cell reference.
bool ParseCellName(const char* text, int& row, int& col)
{
    CellRef ref;
    if (!ParseCellRef(text, ref))
        return false;
    row = ref.row;
    col = ref.col;
    return true;
}

void ReadWorksheet(ZipParts& zip, const std::string& part, Worksheet& sheet, const std::vector<std::string>& shared,
                   const std::vector<bool>& dateStyles, bool date1904, CellBudget& budget)
{
    pugi::xml_document doc;
    ParseXml(doc, zip.Read(part), part);
    const pugi::xml_node data = Child(doc.document_element(), "sheetData");
    int row = 0;
    for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
        if (!Is(r, "row"))
            continue;
        const pugi::xml_attribute rAttr = Attr(r, "r");
        if (rAttr) {
            const long long n = rAttr.as_llong(0);
            if (n < 1 || n > kMaxRows)
                throw Error(ErrorKind::Damaged, "A row number of the worksheet is out of range.");
            row = int(n);
        } else {
            ++row;
            if (row > kMaxRows)
                throw Error(ErrorKind::TooLarge, "The worksheet has too many rows.");
        }
        int col = 0;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (!Is(c, "c"))
                continue;
            const pugi::xml_attribute ref = Attr(c, "r");
            int cellRow = row;
            if (ref) {
                if (!ParseCellName(ref.as_string(), cellRow, col))
                    throw Error(ErrorKind::Damaged, "A cell reference of the worksheet is malformed.");
            } else if (++col > kMaxCols) {
                throw Error(ErrorKind::TooLarge, "The worksheet has too many columns.");
            }
            const std::string_view type = Attr(c, "t").as_string();
            std::string text;
            if (type == "inlineStr") {
                text = StringItemText(Child(c, "is"));
            } else {
                const pugi::xml_node v = Child(c, "v");
                const char* value = v.text().get();
                if (!*value)
                    continue;  // no value (a formula never calculated, or a styled blank)
                if (type == "s") {
                    const long long index = v.text().as_llong(-1);
                    if (index < 0 || size_t(index) >= shared.size())
                        throw Error(ErrorKind::Damaged, "A cell refers to a shared string that does not exist.");
                    text = shared[size_t(index)];
                } else if (type == "str" || type == "e") {
                    text = value;
                } else if (type == "b") {
                    text = BooleanText(std::string_view(value) == "1" || std::string_view(value) == "true");
                } else if (type == "d") {
                    text = IsoDateText(value);
                } else {
                    double number = 0;
                    if (!TryStrToFloat(value, number))
                        throw Error(ErrorKind::Damaged, "A number cell of the worksheet is malformed.");
                    const long long style = Attr(c, "s").as_llong(0);
                    if (style >= 0 && size_t(style) < dateStyles.size() && dateStyles[size_t(style)])
                        text = SerialDateText(number, date1904);
                    else
                        text = NumberText(number);
                }
            }
            if (text.empty())
                continue;
            budget.Take();
            sheet.SetCell(cellRow, col, std::move(text));
        }
    }
}

}  // namespace

std::shared_ptr<Workbook> Workbook::FromXlsx(std::string_view bytes, const Limits& limits)
{
    ZipParts zip(bytes, limits);
    // The package's relationships name the workbook part; older or sloppy
    // writers are met with the usual name.
    std::string workbookPart;
    for (const auto& [id, rel] : ReadRels(zip, ""))
        if (rel.type == "officeDocument")
            workbookPart = rel.target;
    if (workbookPart.empty())
        workbookPart = "xl/workbook.xml";
    if (!zip.Has(workbookPart))
        throw Error(ErrorKind::Damaged, "The workbook lacks its part " + workbookPart + ".");

    pugi::xml_document doc;
    ParseXml(doc, zip.Read(workbookPart), workbookPart);
    const pugi::xml_node root = doc.document_element();
    if (!Is(root, "workbook"))
        throw Error(ErrorKind::Damaged, "The workbook part is not a workbook.");
    const auto rels = ReadRels(zip, workbookPart);

    std::vector<std::string> shared;
    std::string stylesPart;
    for (const auto& [id, rel] : rels) {
        if (rel.type == "styles")
            stylesPart = rel.target;
        if (rel.type != "sharedStrings" || !zip.Has(rel.target))
            continue;
        pugi::xml_document sst;
        ParseXml(sst, zip.Read(rel.target), rel.target);
        for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
            if (Is(si, "si"))
                shared.push_back(StringItemText(si));
    }
    const std::vector<bool> dateStyles = ReadDateStyles(zip, stylesPart);
    const pugi::xml_node pr = Child(root, "workbookPr");
    const std::string_view d1904 = Attr(pr, "date1904").as_string();
    const bool date1904 = d1904 == "1" || d1904 == "true";

    auto book = std::make_shared<Workbook>();
    CellBudget budget(limits.maxCells);
    int count = 0;
    for (pugi::xml_node s : Child(root, "sheets").children()) {
        if (!Is(s, "sheet"))
            continue;
        if (++count > limits.maxSheets)
            throw Error(ErrorKind::TooLarge, "The workbook holds too many worksheets.");
        auto it = rels.find(Attr(s, "id", true).as_string());
        if (it == rels.end() || it->second.type != "worksheet")
            continue;  // chart sheets and dialog sheets hold no cells
        Worksheet& sheet = book->AddSheet(Attr(s, "name").as_string());
        ReadWorksheet(zip, it->second.target, sheet, shared, dateStyles, date1904, budget);
    }
    return book;
}

}  // namespace workbook
