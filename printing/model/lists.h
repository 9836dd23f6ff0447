// The sheet and part lists: the input tables as plain text lines laid out in
// columns for a fixed-pitch font.
#pragma once

#include <string>
#include <vector>

#include "core/job.h"

// Digits after the first "." (0 when there is none).
int DecimalsOf(const std::string& text);
// Pads a length text with zeros (and a "." when needed) to `decimals` digits.
std::string AlignDecimals(std::string text, int decimals);

// Title, rule and one line per used row; the date text is the caller's
// (the short date format).
std::vector<std::string> SheetListLines(const Job& job, const std::string& dateText);
std::vector<std::string> PartListLines(const Job& job, const std::string& dateText);
