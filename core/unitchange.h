// Re-expressing every stored length text in a new display unit.
#pragma once

#include <string>
#include <vector>

#include "core/job.h"

// Language texts of a cell that is no valid length at a unit change.
constexpr int kMsgUnitSheetCell = 293;
constexpr int kMsgUnitPartCell = 294;
constexpr int kMsgUnitBandCell = 295;

// Texts of the setting boxes and the main window's sheet size boxes in the new unit.
struct StoredLengthTexts {
    std::string testera, minviska, minviska2, defwidth, defheight;
    // The sheet entry row's length and width take the default size.
    std::string sheetLength, sheetWidth;
};

// One cell that kept its text because it did not parse in the old unit.
// `row` is the table row, or the band index for a band cell.
struct UnitChangeWarning {
    int message = 0;
    int col = 0;
    int row = 0;
    bool operator==(const UnitChangeWarning&) const = default;
};

struct UnitChangeResult {
    StoredLengthTexts texts;
    std::vector<UnitChangeWarning> warnings;  // in conversion order
};

// Rewrites the length cells of both tables and the thickness and extra
// length of the editable bands (job.BandTable's records 1 .. BandCount - 1)
// from `oldUnit` into `newUnit`, and returns the setting texts to show.
// Settings hold internal lengths and do not change; neither does
// settings.JedMere. A cell that does not parse keeps its text and is
// reported; the rest go on.
UnitChangeResult ConvertStoredLengths(Job& job, int oldUnit, int newUnit);

// One length text from one unit into another; false (text untouched) when
// it does not parse.
bool ConvertLengthText(std::string& text, int oldUnit, int newUnit);
// The same, starting from the exact value behind the text when there is one,
// which then stays noted behind the new text.
bool ConvertLengthText(std::string& text, ExactLength& exact, int oldUnit, int newUnit);
bool ConvertLengthCell(TextGrid& grid, int col, int row, int oldUnit, int newUnit);

// The part area, cut length and banding length among the job's statistics,
// from one length and area unit into another: from the exact figure behind
// each when there is one, else from its text read in the old unit (that
// figure is then noted behind the new text). A text that reads as no
// figure stays as it is.
void ConvertStatistics(Job& job, int oldLength, int newLength, int oldArea, int newArea);

// An area text in `unit` as hundredths of a mm²; nullopt when it is no
// number, negative or too large.
std::optional<int64_t> ParseAreaText(int unit, std::string_view text);
