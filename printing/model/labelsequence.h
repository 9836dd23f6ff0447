// The labels of a print run as plain data: which label goes to which page
// and position, and the lines it prints. Printing only draws what this gives.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/job.h"
#include "printing/model/labelfile.h"

struct LabelLine {
    std::string text;
    int pointSize = 0;
    bool bold = false;

    bool operator==(const LabelLine&) const = default;
};

struct PlacedLabel {
    int page = 0;             // 0-based
    int position = 0;         // 0-based on its page, row by row
    double xMm = 0, yMm = 0;  // top left corner, millimetres from the paper's corner
    LabelKind kind = LabelKind::Part;
    bool border = false;
    std::vector<LabelLine> lines;
};

struct LabelRunInput {
    LabelSheetStyle style;    // margins from the paper's edges
    bool parts = false, usedSheets = false, offcuts = false;
    // The content of each kind (Part, UsedTable, Offcut); a kind whose
    // content could not be read ends the run at its first label.
    std::array<std::optional<LabelItemSection>, 3> content;
    // Per kind, the field whose values did not convert (10: none); the first
    // label of the kind prints the lines before it and the run ends there.
    std::array<int, 3> readableFields = {kLabelFieldCount, kLabelFieldCount, kLabelFieldCount};
    std::string dateText;     // the Date line's value
};

struct LabelRunResult {
    int labels = 0;
    int pages = 0;
    // The part row whose quantity is not a whole number; the run stopped there.
    int badQuantityRow = 0;
    bool stoppedAtContent = false;
};

// The top-left corner of the label at `row`, `column` (0-based) of a sheet,
// millimetres from the paper's corner.
struct LabelCorner {
    double x = 0, y = 0;
};
LabelCorner LabelCornerMm(const LabelSheetStyle& style, int row, int column);

// The Date line's value: the date in `dateFormat`, " - ", hours and minutes, a space.
std::string LabelDateText(const std::string& dateFormat, const std::tm& when);

// The band line of a part row: "ini-" and the initials, then every banded edge.
std::string BandLine(const Job& job, int row);

// Walks the labels of a run in print order, calling `draw` for each. Rows or
// columns below 1 give no label.
LabelRunResult ForEachLabel(const Job& job, const LabelRunInput& in,
                            const std::function<void(const PlacedLabel&)>& draw);

// The content of the kinds `in` prints, read from the label file as label
// printing reads it (a kind that cannot be read stays empty).
void ReadRunContent(const std::string& readPath, LabelRunInput& in);

// A job of one part row with the details, settings and texts of `job`: what
// the designer's preview shows while the job has no parts.
Job LabelSampleJob(const Job& job);

// The same, collected.
std::vector<PlacedLabel> BuildLabelSequence(const Job& job, const LabelRunInput& in,
                                            LabelRunResult* result = nullptr);
