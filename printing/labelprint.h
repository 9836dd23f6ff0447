// Label printing on the printing surface: one document of label sheets.
#pragma once

#include <string>

#include "core/job.h"
#include "printing/model/labelsequence.h"
#include "printing/surface.h"

inline constexpr const char* kLabelPrintTitle = "BNVK Label Printing";

struct LabelPrintOutcome {
    LabelRunResult run;
    int cutLines = 0;     // lines shortened or left out because nothing fitted
    bool begun = false;   // a document was begun
    bool failed = false;  // the document could not be begun or completed
    std::string error;    // why, when it failed
    int errorText = 0;    // the same as a language text (kTextPrint...)
    std::optional<std::string> printerNow;  // the printer the failure left chosen, when not the one chosen
};

// Prints the labels of a run. Sticker sheets are portrait whatever printed
// before, and labels are placed from the paper's edges: the run sets
// portrait and the whole page, takes the printer's offset off every
// position, and gives both settings back afterwards. Frames stay on the
// stickers; the text of a label starts inside both its frame and the area
// the printer can mark, and every line is fitted there (FitLabelLines).
// The document is begun only when there is at least one label to print.
LabelPrintOutcome PrintLabelRun(PrintSurface& surface, const Job& job, const LabelRunInput& in,
                                const std::string& fontName);

// The smallest font size a label line is shrunk to.
inline constexpr int kLabelFloorPoints = 6;

struct FittedLine {
    std::string text;
    SurfaceFont font;
    int y = 0;       // top, from the top of the box
    bool cut = false;  // shortened with an ellipsis
};
struct FittedLabel {
    std::vector<FittedLine> lines;
    // The lines (indexes into the input) that lost something: shortened, or
    // left out for want of height.
    std::vector<int> cutLines;
};

// Lays the lines of one label into a box `width` x `height` pixels. A line
// too wide is set a little smaller (to seven eighths of its size), then
// broken onto further lines (at blanks where it can) when the label has the
// height for them and for the lines below, then set smaller and broken down
// to kLabelFloorPoints; only then is it shortened with an ellipsis. A line
// with no height left is left out.
FittedLabel FitLabelLines(PrintSurface& surface, const std::vector<LabelLine>& lines, const std::string& fontName,
                          int width, int height);

// The longest head of `text` that fits `width` pixels in the surface's
// current font, with an ellipsis when something was left out.
std::string ElideToWidth(PrintSurface& surface, const std::string& text, int width);

// The page of a label run as PrintLabelRun sets it up (portrait, the whole
// page): printer pixels per millimetre, the printer's offset from the
// paper's corner, and the part of the paper it can mark.
struct LabelPage {
    double perMmX = 0, perMmY = 0;
    int offsetX = 0, offsetY = 0;
    PixelBox printable;
};
LabelPage LabelPageOf(PrintSurface& surface);

// Where one label goes on the page, in device pixels: its frame, and the box
// its lines are fitted into (the top-left corner is where the first line starts).
struct LabelBox {
    PixelBox frame;
    PixelBox text;
};
LabelBox LabelBoxOf(const LabelPage& page, const PlacedLabel& label, const LabelSheetStyle& style);

// The size every label of a sheet lays its lines out in: the smallest text
// box of the sheet's positions (those at the printer's border are smaller),
// so that labels alike print alike wherever they sit. Positions with no
// room at all are not counted; they lay out in their own (empty) box.
struct LabelTextSize {
    int width = 0, height = 0;
};
LabelTextSize CommonLabelTextSize(const LabelPage& page, const LabelSheetStyle& style);

// The first page of a run's labels as they would print on `surface`, for
// the designer's preview: each label's box and fitted lines. The surface is
// set up as a run sets it up and given back as it was; nothing is printed.
struct LabelPreviewItem {
    PlacedLabel label;
    LabelBox box;
    FittedLabel fitted;
};
struct LabelPreview {
    LabelPage page;
    std::vector<LabelPreviewItem> labels;
    int cutLines = 0;  // lines of these labels that lost something
};
// At most this many labels are laid out (a page of tiny labels holds more
// than anyone reads in a preview).
inline constexpr int kLabelPreviewMaxLabels = 120;
LabelPreview BuildLabelPreview(PrintSurface& surface, const Job& job, const LabelRunInput& in,
                               const std::string& fontName);

// What a run would cut on `surface`, counted over all its labels without
// printing: the lines that lose something and the labels they are on.
struct LabelCuts {
    int lines = 0;
    int labels = 0;
};
LabelCuts CountLabelCuts(PrintSurface& surface, const Job& job, const LabelRunInput& in, const std::string& fontName);
