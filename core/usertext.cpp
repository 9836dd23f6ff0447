/*
 * Lets a message carry language texts as numbered references and puts them into words only when it
 * is shown. TextRef and FileSays build such messages; ResolveTextRefs and EnglishText both go
 * through Resolve, with and without a language table. FileWriteFaultTextIndex supplies the reason
 * number for a failed write.
 */
#include "core/usertext.h"

#include <cerrno>

#include "core/filereader.h"

namespace {

// Marks around the index of a reference: control characters that no text
// the user types or a file gives is left holding.
constexpr char kOpen = '\x1e';
constexpr char kClose = '\x1f';

// The wording of English.bvl for the texts the core refers to, for messages
// shown or logged before any language file is read.
const char* EnglishFallback(int index)
{
    switch (index) {
    case kTextFileMissing: return "The file does not exist.";
    case kTextNotAFile: return "It is a folder, a pipe or a device, not a file.";
    case kTextFileEmpty: return "The file is empty (0 bytes).";
    case kTextNotAZipPackage: return "The file is damaged: it is not a zip package.";
    case kTextFileAccessDenied: return "The file cannot be opened: access to it is denied.";
    case kTextFileCannotOpen: return "The file cannot be opened.";
    case kTextFileTooLarge: return "The file is larger than the program reads.";
    case kTextFileCannotRead: return "The file cannot be read.";
    case kTextNotThisKindOfFile: return "It is not a file of this kind read here, or it is damaged.";
    case kTextFileCannotWrite: return "The file cannot be written.";
    case kTextDiskFull: return "The disk is full.";
    case kTextWritingNotAllowed: return "Writing there is not allowed.";
    case kTextFolderMissing: return "The folder does not exist.";
    case kTextIsAFolder: return "It is a folder, not a file.";
    case kTextIsAPipe: return "It is a pipe (FIFO), not a file.";
    case kTextIsADevice: return "It is a device, not a file.";
    case kTextLine: return "line";
    case kTextNeededTextsMissing: return "texts the program needs that are missing:";
    case kTextFirstMissingText: return "the first is number";
    }
    // Null tells Resolve that there is no English wording, and it then prints the bare number in
    // parentheses.
    return nullptr;
}

std::string Resolve(const std::string& text, const LanguageTexts* table)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t close = text[i] == kOpen ? text.find(kClose, i + 1) : std::string::npos;
        int index = -1;
        // One to four digits are accepted between the marks, which also keeps the index at 9999 or
        // less, far from overflowing an int.
        if (close != std::string::npos && close > i + 1 && close - i <= 5) {
            index = 0;
            for (size_t k = i + 1; k < close && index >= 0; ++k)
                index = text[k] >= '0' && text[k] <= '9' ? index * 10 + (text[k] - '0') : -1;
        }
        // A malformed or out-of-range reference is not dropped: its opening mark is copied like
        // any other character and the scan goes on right behind it.
        if (index < 0 || index >= kLanguageTexts) {
            out += text[i];
            continue;
        }
        // Without a table the empty string leads on to the English wording, just as an empty table
        // entry does.
        const std::string& said = table ? LanguageText(*table, index) : std::string();
        if (!said.empty())
            out += said;
        else if (const char* english = EnglishFallback(index))
            out += english;
        else
            out += "(" + std::to_string(index) + ")";
        // Continues behind the closing mark, so inserted wording is never searched for references
        // itself.
        i = close;
    }
    return out;
}

}  // namespace

// The index must be from 0 to 9999, since Resolve takes no sign and at most four digits.
std::string TextRef(int index) { return kOpen + std::to_string(index) + kClose; }

std::string FileSays(const std::string& path, int reason) { return "\"" + path + "\": " + TextRef(reason); }

std::string ResolveTextRefs(const std::string& text, const LanguageTexts& table) { return Resolve(text, &table); }

std::string EnglishText(const std::string& text) { return Resolve(text, nullptr); }

int FileWriteFaultTextIndex(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return kTextDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kTextWritingNotAllowed;
    case ENOENT:
    case ENOTDIR: return kTextFolderMissing;
    case EISDIR: return kTextIsAFolder;
    }
    // Any other errno value, such as EIO, gets the general reason.
    return kTextFileCannotWrite;
}
