/*
 * Parses language files into a table of texts and keeps the pointer to the table that messages are
 * drawn from. ReadWholeFile supplies the bytes, and ParseLanguageText writes straight into the
 * caller's table, line by line. UseLanguageTable neither copies nor owns its table, so the table
 * must outlive its use or be replaced first.
 */
#include "mainwin/model/language.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/convert.h"
#include "core/filereader.h"

namespace {

// The part of `line` between the first `mark` and the next one; false when
// the line has fewer than two marks.
bool between(std::string_view line, char mark, std::string_view& out)
{
    // In #12#"Save" the "#" marks at 0 and 3 give 12, and the quotes at 4 and 9 give Save. Two
    // adjacent marks give an empty part and still count as found.
    const size_t a = line.find(mark);
    if (a == std::string_view::npos)
        return false;
    const size_t b = line.find(mark, a + 1);
    if (b == std::string_view::npos)
        return false;
    out = line.substr(a + 1, b - a - 1);
    return true;
}

const LanguageTexts* programTable = nullptr;

}  // namespace

const LanguageTexts& CurrentLanguageTable()
{
    static const LanguageTexts fallback{};
    return programTable ? *programTable : fallback;
}

void UseLanguageTable(const LanguageTexts* table) { programTable = table; }

LanguageParseResult ParseLanguageText(std::string_view content, LanguageTexts& table)
{
    LanguageParseResult result;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNo;

        std::string_view number;
        const bool hasNumber = between(line, '#', number);
        if (hasNumber && number == "FINISH LINE")
            break;
        int32_t index = 0;
        // A blank line above the finish line has no number either, so it stops the reading too.
        if (!hasNumber || !TryStrToInt(number, index)) {
            result.ok = false;
            result.errorLine = lineNo;
            return result;
        }
        if (index < 0 || index >= kLanguageTexts)
            continue;
        std::string_view text;
        // An entry without a quoted text is stored as empty and still marked present.
        if (!between(line, '"', text))
            text = {};
        table[size_t(index)] = std::string(text);
        result.present[size_t(index)] = true;
    }
    return result;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    const FileReadFault fault = ReadFileLimited(path, kMaxLanguageFileBytes, bytes);
    if (fault != FileReadFault::None)
        throw std::runtime_error(FileReadFaultText(fault, errno, path));
    return bytes;
}
