// Delimited text: comma, semicolon or tab (whichever the first line holds
// most of outside quotes), fields in double quotes with "" for a quote and
// line breaks inside, UTF-8 with or without a byte-order mark, else
// Windows-1252. Field texts are taken as they stand.
#include <filesystem>

#include "core/textcodec.h"
#include "exchange/workbook/workbook.h"
#include "exchange/workbook/xmlutil.h"

namespace workbook {

namespace {

char GuessDelimiter(std::string_view text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++comma;
        else if (!quoted && c == ';')
            ++semicolon;
        else if (!quoted && c == '\t')
            ++tab;
    }
    if (tab > comma && tab >= semicolon)
        return '\t';
    if (semicolon > comma)
        return ';';
    return ',';
}

}  // namespace

std::shared_ptr<Workbook> Workbook::FromCsv(std::string_view bytes, const std::string& name, const Limits& limits)
{
    if (bytes.size() > limits.maxFileBytes)
        throw Error(ErrorKind::TooLarge, "The file is too large.");
    const std::string text = DecodeLegacyText(bytes);
    const char delimiter = GuessDelimiter(text);

    auto book = std::make_shared<Workbook>();
    std::string sheetName = std::filesystem::path(name).stem().string();
    if (sheetName.empty())
        sheetName = "Sheet1";
    Worksheet& sheet = book->AddSheet(sheetName);
    CellBudget budget(limits.maxCells);

    int row = 1, col = 1;
    std::string field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field began with a quote
    auto endField = [&] {
        if (!field.empty()) {
            if (row > kMaxRows || col > kMaxCols)
                throw Error(ErrorKind::TooLarge, "The file has too many rows or columns.");
            budget.Take();
            sheet.SetCell(row, col, std::move(field));
        }
        field.clear();
        wasQuoted = false;
        ++col;
    };
    auto endRow = [&] {
        endField();
        ++row;
        col = 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    if (!field.empty() || wasQuoted || col > 1)
        endField();
    return book;
}

}  // namespace workbook
