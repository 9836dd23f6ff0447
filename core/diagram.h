// The cutting-diagram view without a window: where a layout's parts and
// offcuts land in a paint area, what each shows, what lies under the mouse,
// the offcut hatching, and the two-click join of touching offcuts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/job.h"

// Join selection values (DiagramView::Join).
constexpr int kNoOffcut = 99999;         // nothing selected or hovered
constexpr int kNoOffcutFocus = 999999;   // set when the page control takes the focus
constexpr int kPartUnderMouse = -1;      // the item was a part

constexpr int kMinHatchSpacing = 5;
constexpr int kDiagramFontSize = 8;

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelRect&) const = default;
    bool StrictlyContains(int x, int y) const { return left < x && x < right && top < y && y < bottom; }
};

struct PixelLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PixelLine&) const = default;
};

// Text with its top-left corner in pixels.
struct PlacedText {
    int x = 0, y = 0;
    std::string text;
    bool operator==(const PlacedText&) const = default;
};

struct DiagramPartItem {
    int index = 0;       // into job.PlacedParts
    PixelRect rect;
    PlacedText top;      // size along the top edge with its band marks
    PlacedText side;     // size along the left edge with its band marks
    PlacedText initials;
};

struct DiagramOffcutItem {
    int index = 0;       // into job.Offcuts
    PixelRect rect;
    bool showSizes = false;  // too narrow offcuts carry no size texts
    PlacedText length;
    PlacedText width;
};

// Everything one paint of the view draws, in drawing order.
struct DiagramScene {
    bool drawable = false;  // false: nothing at all is drawn
    int layout = 0;         // index into job.LayoutTable
    int sheet = 0;          // sheet number of the layout
    float scale = 0;
    std::string sheetHeading;  // the sheet's description, size, area and count
    std::string layoutNumber;  // 1-based
    std::vector<DiagramPartItem> parts;
    std::vector<DiagramOffcutItem> offcuts;
};

// Pixel width of a text in the view's font.
using TextWidthFn = std::function<int(const std::string&)>;

// s = max(L / width, W / height) in single precision; 0 when it cannot be
// formed (empty sheet or paint area).
float DiagramScale(LengthTenths length, LengthTenths width, int areaWidth, int areaHeight);
// trunc(v / s)
int ToPixel(int64_t v, float s);
PixelRect ToPixels(int x0, int y0, int x1, int y1, float s);

// The layout at `layout` (an index into job.LayoutTable, which must be built)
// in a paint area of the given size. Nothing is drawable without sheet rows,
// layouts, a valid sheet or a paint area.
// With a text height above 0 the texts are also set apart
// (ArrangeDiagramTexts); a text left out has an empty text.
DiagramScene BuildDiagramScene(const Job& job, int layout, int areaWidth, int areaHeight,
                               const TextWidthFn& textWidth, int textHeight = 0);

// One text of a diagram to be set among the others.
struct DiagramText {
    PlacedText placed;     // where it would stand, top-left corner
    int width = 0, height = 0;
    PixelRect owner;       // the part or offcut it belongs to
    bool isName = false;   // a part's name: shortened or left out first
    bool shown = true;     // false: left out, nothing fitted
};

// Sets the texts of one diagram so that none overlaps another and none
// leaves the sheet. Sizes are taken first, in the order given, each moved
// inside the sheet and left out where it would cover one taken before.
// Names come last: each stays inside its own part, moved to a free place
// there, shortened from its end where it is too wide, left out where no
// head of it fits. `widthOf` measures a shortened name.
void ArrangeDiagramTexts(std::vector<DiagramText>& texts, const PixelRect& sheet, const TextWidthFn& widthOf);

// Parallel lines at 45 degrees, rising to the right, `spacing` pixels apart
// along the top and left edges; a spacing below 1 is taken as 1. Printing
// passes a spacing already scaled to the printer's resolution.
std::vector<PixelLine> HatchLines(int left, int top, int right, int bottom, int spacing);

// The same on screen (the view and the settings preview), where a spacing
// below 5 is taken as 5.
std::vector<PixelLine> HatchRect(int left, int top, int right, int bottom, int spacing);

// What a join click did.
enum class JoinOutcome {
    Selected,    // first click: the item under the mouse is now selected
    Cleared,     // the selection was dropped (same offcut again, a part, not joinable)
    Joined,      // the offcuts were re-divided (or merged); the result must be accepted again
    Kept,        // the offcuts do not touch: nothing happens, the first stays selected
};

// Pure geometry of a join: `selected` first clicked, `other` second.
struct JoinGeometry {
    enum Kind { NotTouching, NoSharedEnd, Redivided, Merged } kind = NotTouching;
    bool selectedIsA = true;  // which of the two became the strip A
    OffcutRect a, b;          // new rectangles; b unused when merged
};
JoinGeometry JoinOffcutRects(const OffcutRect& selected, const OffcutRect& other);

enum class FrameColour { Black, Red, Blue };

struct FrameHighlight {
    bool isPart = false;
    int index = 0;
    FrameColour colour = FrameColour::Black;
    bool operator==(const FrameHighlight&) const = default;
};

// The view's state over one Job: the layout shown, the hover readout and
// highlight, and the join selection.
class DiagramView {
public:
    explicit DiagramView(const Job& job) : job_(job) {}

    // The two-click join: the item picked first and the item last under the
    // mouse (offcut indices, kPartUnderMouse for a part, kNoOffcut or more
    // for none).
    struct JoinPick {
        int selected = kNoOffcut;
        int hovered = kNoOffcut;
    };
    JoinPick& Join() { return join_; }
    const JoinPick& Join() const { return join_; }

    // A new layout, or a new result: groups the layouts again, clamps the
    // position to the table, clears the join selection and the hover state.
    // Returns the position used (0 when there is no layout).
    int SetLayout(int position);
    int Layout() const { return layout_; }
    int LayoutMax() const;  // the selector's maximum, 0 when there is no layout

    DiagramScene Scene(int areaWidth, int areaHeight, const TextWidthFn& textWidth, int textHeight = 0) const;

    // The mouse moved to (x, y) in an area of that size. Returns true when
    // the label or a frame changed.
    bool MouseMove(int x, int y, int areaWidth, int areaHeight);
    // A click anywhere: acts on the item last under the mouse. A join
    // re-divides the offcuts of `job`, the job this view shows.
    JoinOutcome Click(Job& job);
    // The page control took the focus.
    void FocusEntered() { join_.selected = kNoOffcutFocus; }

    // The size of the offcut or part under the mouse, as the readout shows it.
    const std::string& HoverReadout() const { return hoverReadout_; }
    // The readout and highlights describe the result, unit and tables they
    // were made with: a new result, a unit change or an edit drops them.
    void ForgetHover()
    {
        hoverReadout_.clear();
        ResetHover();
    }
    const std::vector<FrameHighlight>& Highlights() const { return highlights_; }
    // Colour of an item's frame as last set by the hover.
    FrameColour FrameOf(bool isPart, int index) const;

private:
    int ShownSheet() const;
    void ResetHover();

    const Job& job_;
    JoinPick join_;
    int layout_ = 0;
    std::string hoverReadout_;
    std::vector<FrameHighlight> highlights_;
};
