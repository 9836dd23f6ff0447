// Failures the user is told about are put together in the core from language
// texts and details shown as they are (paths, numbers, names). A language
// text travels inside such a text as a reference, so that it can pass through
// the error strings and exceptions of the readers and writers; the window's
// message seam puts every reference into the user's language.
#pragma once

#include <string>

#include "core/job.h"

// A reference to language text `index`, to be put into words when shown.
std::string TextRef(int index);

// "\"<path>\": " followed by the reference to the reason.
std::string FileSays(const std::string& path, int reason);

// The text with each reference replaced by its language text. A reference
// whose text the table lacks (no language read yet) is said in English.
std::string ResolveTextRefs(const std::string& text, const LanguageTexts& table);
// The same in English words, for the lines written to the standard error.
std::string EnglishText(const std::string& text);

// Reasons a file was refused or not written, beside those of filereader.h.
inline constexpr int kTextNotThisKindOfFile = 571;
inline constexpr int kTextFileCannotWrite = 572;
inline constexpr int kTextDiskFull = 573;
inline constexpr int kTextWritingNotAllowed = 574;
inline constexpr int kTextFolderMissing = 577;
inline constexpr int kTextProjectTooLarge = 590;
inline constexpr int kTextQuantityNotWholeNumber = 591;
inline constexpr int kTextResultNamesMissing = 597;
// The titles of the sheet and the part table, naming a table in a message.
inline constexpr int kTextSheetTableTitle = 130;
inline constexpr int kTextPartTableTitle = 131;
inline constexpr int kTextIsAFolder = 600;
inline constexpr int kTextIsAPipe = 601;
inline constexpr int kTextIsADevice = 602;
// Details of a damaged language file: its line, and how many of the texts
// the program needs it lacks and the first of them.
inline constexpr int kTextLine = 603;
inline constexpr int kTextNeededTextsMissing = 604;
inline constexpr int kTextFirstMissingText = 605;

// The reason a write failed with `error` (an errno value).
int FileWriteFaultTextIndex(int error);
