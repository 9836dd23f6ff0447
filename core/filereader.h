// Reading a whole file from outside with a ceiling. Only a regular file (links
// followed) is read; a FIFO, a device or a folder is refused without waiting on
// it, and a file above the ceiling is refused before any of it is read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class FileReadFault { None, CannotOpen, NotAFile, TooLarge, ReadFailed };

// Fills `bytes` with the whole file; on a fault `bytes` is left as it was.
FileReadFault ReadFileLimited(const std::string& path, uint64_t maxBytes, std::string& bytes);

// The same, reading in pieces: after each piece `keep` is given the bytes read
// so far and returns how many of them make the result, or npos to read on.
// Reading stops at the first answer other than npos.
FileReadFault ReadFileHead(const std::string& path, uint64_t maxBytes, std::string& bytes,
                           const std::function<size_t(std::string_view)>& keep);

// Whether `path` is a regular file (links followed) of at most `maxBytes`.
bool IsRegularFileWithin(const std::string& path, uint64_t maxBytes);

// Language texts that say in a sentence why a file was refused.
inline constexpr int kTextFileMissing = 580;
inline constexpr int kTextNotAFile = 581;
inline constexpr int kTextFileEmpty = 582;
inline constexpr int kTextNotAZipPackage = 583;
inline constexpr int kTextFileAccessDenied = 584;
inline constexpr int kTextFileCannotOpen = 585;
inline constexpr int kTextFileTooLarge = 586;
inline constexpr int kTextFileCannotRead = 587;
inline constexpr int kTextNotAProjectFile = 588;

// The language text for a fault, 0 for none; `openError` is the errno of a
// failed open.
int FileReadFaultTextIndex(FileReadFault fault, int openError);

// "\"<path>\": " and the reason for the fault as a language-text reference
// (core/usertext.h); `openError` as above.
std::string FileReadFaultText(FileReadFault fault, int openError, const std::string& path);
