/*
 * Turns one layout of a job into a drawable scene in pixels and lets the mouse pick and join the
 * offcuts on it. BuildDiagramScene takes the first sheet of the layout's group, finds one scale
 * for both axes, converts parts and offcuts to pixels and then moves their texts apart. MouseMove
 * repeats the same scaling to find what lies under the pointer and records it as hovered; Click
 * acts on that record, so a move has to come before a click. JoinOffcutRects decides the geometry
 * of a join without touching the job, and Click writes its result back. The selection is held as
 * an index into the job's offcuts, which is why a layout change or a join resets it.
 */
#include "core/diagram.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/convert.h"
#include "core/limits.h"
#include "core/stock.h"
#include "core/textcodec.h"

namespace {

// trunc(v) of a floating pixel position, clamped so that absurd sizes from
// files cannot overflow an int.
int TruncPixel(double v)
{
    // Only NaN differs from itself. It has to go first, because clamping would let it through to
    // the cast.
    if (!(v == v))
        return 0;
    // Converting a double outside the range of int is undefined, so the limit must come before the
    // cast; 1e9 still fits a 32-bit int.
    v = std::clamp(v, -1e9, 1e9);
    return static_cast<int>(std::trunc(v));
}

// The sheet instance with this number, or null.
const SheetInstance* SheetOf(const Job& job, int sheetNumber)
{
    // Sheet numbers count from 1 while the vector counts from 0, so 0 or a number past the end
    // gives null.
    if (sheetNumber < 1 || sheetNumber > job.SheetInstanceCount())
        return nullptr;
    return &job.SheetInstances[size_t(sheetNumber - 1)];
}

// A part row that the part table really holds.
bool ValidPartRow(const Job& job, int row)
{
    // Row 0 never counts as a part. Both limits are needed, as the recorded row count and the rows
    // present in the grid are separate values.
    return row >= 1 && row <= job.PartRowCount && row < job.PartTable.RowCount();
}

std::string LengthText(const Job& job, int64_t v)
{
    return FormatLength(v, job.settings.JedMere, 2);
}

// "<36>len<sfx> <37>wid<sfx> <38>=area"
std::string SizeReadout(const Job& job, int64_t len, int64_t wid)
{
    const std::string sfx = LengthUnitSuffix(job.settings.JedMere, true);
    return job.Text(36) + LengthText(job, len) + sfx + " " + job.Text(37) + LengthText(job, wid) + sfx +
           " " + job.Text(38) + "=" + FormatArea(AreaHundredths(len) * wid, job.settings.AreaStyle, true);
}

}  // namespace

// Sheet units per pixel, the larger of the two ratios so that the sheet fits both ways. A sheet of
// 28000 x 21000 in an area of 700 x 600 gives 40 and 35; 40 is taken and the drawing covers 700 x
// 525 pixels. A result of 0 means nothing can be drawn, and callers must test for it before
// dividing.
float DiagramScale(LengthTenths length, LengthTenths width, int areaWidth, int areaHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || length <= 0 || width <= 0)
        return 0;
    const float a = static_cast<float>(double(length) / areaWidth);
    const float b = static_cast<float>(double(width) / areaHeight);
    return std::max(a, b);
}

// Divides by the scale, since that is units per pixel, and cuts the fraction off toward zero: 1050
// at scale 40 is 26.25 and gives 26.
int ToPixel(int64_t v, float s)
{
    return TruncPixel(double(v) / double(s));
}

PixelRect ToPixels(int x0, int y0, int x1, int y1, float s)
{
    return {ToPixel(x0, s), ToPixel(y0, s), ToPixel(x1, s), ToPixel(y1, s)};
}

namespace {

// The view's texts set apart: the names centred in their parts to begin with.
void SetSceneTextsApart(DiagramScene& sc, const PixelRect& sheet, const TextWidthFn& widthOf, int height);

}  // namespace

// Each early return hands back the scene as constructed, with drawable not yet set here. The
// positions depend on the area size, so the scene has to be built again when the area changes.
DiagramScene BuildDiagramScene(const Job& job, int layout, int areaWidth, int areaHeight,
                               const TextWidthFn& textWidth, int textHeight)
{
    DiagramScene sc;
    if (job.SheetRowCount <= 0 || layout < 0 || layout >= job.LayoutCount())
        return sc;
    const LayoutGroup& group = job.LayoutTable[size_t(layout)];
    // The group's first sheet stands for the whole group; the heading tells how many there are by
    // its multiplicity.
    const SheetInstance* sheet = SheetOf(job, group.firstSheet);
    if (!sheet)
        return sc;
    const float s = DiagramScale(sheet->length, sheet->width, areaWidth, areaHeight);
    if (s <= 0)
        return sc;

    sc.drawable = true;
    sc.layout = layout;
    sc.sheet = group.firstSheet;
    sc.scale = s;
    sc.layoutNumber = IntToStr(layout + 1);

    const int unit = job.settings.JedMere;
    const std::string sfx = LengthUnitSuffix(unit, true);
    sc.sheetHeading = job.Text(70) + " " + LengthText(job, sheet->length) + sfx + " x " + LengthText(job, sheet->width) +
                sfx + " " + job.Text(38) + "=" +
                FormatArea(AreaHundredths(sheet->length) * sheet->width, job.settings.AreaStyle, true) + " (x" +
                IntToStr(group.multiplicity) + ")";

    // Twice the scale turns a sum of two edges straight into their middle. At scale 10, edges 15
    // and 40 give 55 / 20 = 2.75, so pixel 2, with a single truncation at the end.
    const double s2 = 2.0 * double(s);
    for (int i = 0; i < job.PlacedCount(); ++i) {
        const PlacedPart& p = job.PlacedParts[size_t(i)];
        if (p.sheet != sc.sheet)
            continue;
        DiagramPartItem item;
        // The position in the job's list, not in the scene's, as parts of other sheets are
        // skipped.
        item.index = i;
        item.rect = ToPixels(p.x0, p.y0, p.x1, p.y1, s);
        // A part whose row is not in the table still gets its rectangle, only without texts.
        if (ValidPartRow(job, p.gridRow)) {
            const TextGrid& t = job.PartTable;
            const int r = p.gridRow;
            auto parse = [&](int col, bool trim) {
                return int64_t(ParseLength(unit, trim ? Trim(t.cell(col, r)) : t.cell(col, r)));
            };
            // The length shown is the table's length less columns 12 and 13, and the width is
            // reduced by columns 10 and 11 in the same way. Columns 14 to 17 are then appended as
            // text, two to each size.
            const int64_t netLength = parse(pcLength, true) - parse(12, false) - parse(13, false);
            const int64_t netWidth = parse(pcWidth, true) - (parse(10, false) + parse(11, false));
            const std::string lenText = LengthText(job, netLength) + t.cell(14, r) + t.cell(15, r);
            const std::string widText = LengthText(job, netWidth) + t.cell(16, r) + t.cell(17, r);
            const PixelRect& R = item.rect;
            // The top text runs along the horizontal edge, so for a rotated part it has to carry
            // the width and the side text the length.
            item.top.text = p.rotated ? widText : lenText;
            item.side.text = p.rotated ? lenText : widText;
            // Without a measuring function the width counts as 0 and the text starts at the middle
            // of the edge instead of being centred on it.
            const int w = textWidth ? textWidth(item.top.text) : 0;
            item.top.x = R.left + (R.right - R.left - w) / 2;
            item.top.y = R.top + 1;
            item.side.x = R.left + 1;
            item.side.y = R.top + (R.bottom - R.top) / 2;
            item.initials.text = Trim(t.cell(pcInitials, r));
            item.initials.x = TruncPixel((double(p.x0) + p.x1) / s2);
            item.initials.y = TruncPixel((double(p.y0) + p.y1) / s2);
        }
        sc.parts.push_back(std::move(item));
    }

    const int kerf = job.settings.Testera;
    for (int i = 0; i < job.OffcutCount(); ++i) {
        const OffcutRect& o = job.Offcuts[size_t(i)];
        if (o.sheet != sc.sheet)
            continue;
        DiagramOffcutItem item;
        item.index = i;
        item.rect = ToPixels(o.x0, o.y0, o.x1, o.y1, s);
        item.length.text = LengthText(job, UsableOffcutLength(o, sheet->length, kerf));
        item.width.text = LengthText(job, UsableOffcutWidth(o, sheet->width, kerf));
        // Sizes are shown only if the shorter side exceeds 100 units, so exactly 100 is too small,
        // and a usable size is left. The texts are filled in either way; users of the scene must
        // look at this flag.
        item.showSizes =
            std::min(int64_t(o.x1) - o.x0, int64_t(o.y1) - o.y0) > 100 && OffcutHasUsableSize(o, *sheet, kerf);
        // The 10 is taken off after the division, so it is a shift in pixels that stays the same
        // at every scale.
        item.length.x = TruncPixel((double(o.x0) + o.x1) / s2 - 10);
        item.length.y = TruncPixel(double(o.y0) / s + 4);
        item.width.x = TruncPixel(double(o.x0) / s + 4);
        item.width.y = TruncPixel((double(o.y0) + o.y1) / s2);
        sc.offcuts.push_back(std::move(item));
    }
    // Without a text height or a measuring function no boxes can be formed, and the texts stay at
    // the starting positions set above.
    if (textHeight > 0 && textWidth)
        SetSceneTextsApart(sc, ToPixels(0, 0, sheet->length, sheet->width, s), textWidth, textHeight);
    return sc;
}

namespace {

// Right and bottom edges are exclusive, so boxes that only share an edge do not overlap: 0..10 and
// 10..20 may stand side by side.
bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PixelRect BoxOf(int x, int y, int w, int h) { return PixelRect{x, y, x + w, y + h}; }

// Where a box of w x h inside `room` (left..right-1) lies nearest to x.
int Clamp(int x, int w, int low, int high) { return std::max(low, std::min(x, high - w)); }

// The head of a text up to a character boundary, `chars` characters long.
std::string Head(const std::string& text, size_t chars)
{
    // Counts UTF-8 characters: bytes of the form 10xxxxxx continue the character before them and
    // are taken along with it. A two-byte letter followed by "ab" gives two bytes for one
    // character, never half a letter.
    size_t i = 0, n = 0;
    while (i < text.size() && n < chars) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        ++n;
    }
    return text.substr(0, i);
}

}  // namespace

// Works in two passes: size texts claim their places first, in list order, and names then look for
// room in what is left. A size text is only pushed inside the sheet and is hidden if its place is
// taken, while a name may move within its part and be shortened. Width and height must be measured
// beforehand; entries with empty text are skipped.
void ArrangeDiagramTexts(std::vector<DiagramText>& texts, const PixelRect& sheet, const TextWidthFn& widthOf)
{
    std::vector<PixelRect> taken;
    // Inside the sheet's outline, off its frame lines.
    const int left = sheet.left + 1, top = sheet.top + 1, right = sheet.right - 1, bottom = sheet.bottom - 1;
    auto free = [&](const PixelRect& box) {
        for (const PixelRect& t : taken)
            if (Overlap(box, t))
                return false;
        return true;
    };
    for (DiagramText& t : texts) {
        if (t.isName || t.placed.text.empty())
            continue;
        t.placed.x = Clamp(t.placed.x, t.width, left, right);
        t.placed.y = Clamp(t.placed.y, t.height, top, bottom);
        const PixelRect box = BoxOf(t.placed.x, t.placed.y, t.width, t.height);
        // A text larger than the sheet is put at the left or top limit by Clamp and would stick
        // out on the other side, hence the size test. Hidden texts are not added to the taken
        // boxes and so block nobody.
        t.shown = t.width <= right - left && t.height <= bottom - top && free(box);
        if (t.shown)
            taken.push_back(box);
    }
    for (DiagramText& t : texts) {
        if (!t.isName || t.placed.text.empty())
            continue;
        t.shown = false;
        // The room for a name is the part's inside cut to the sheet's inside, one pixel off the
        // frames.
        const int rl = std::max(t.owner.left + 1, left), rr = std::min(t.owner.right - 1, right);
        const int rt = std::max(t.owner.top + 1, top), rb = std::min(t.owner.bottom - 1, bottom);
        // Shortening a name cannot make it lower, so too little height hides it at once.
        if (rb - rt < t.height || rr - rl <= 0)
            continue;
        const size_t whole = CharCount(t.placed.text);
        // Tries the whole name first and drops one character from the end per round, so the
        // longest head that finds a free place wins, even if that place is far from the wanted
        // one.
        for (size_t chars = whole; chars > 0 && !t.shown; --chars) {
            const std::string text = Head(t.placed.text, chars);
            const int w = chars == whole ? t.width : widthOf ? widthOf(text) : t.width;
            if (w > rr - rl)
                continue;
            // The wanted place first, then the free place nearest to it.
            const int wantX = Clamp(t.placed.x, w, rl, rr), wantY = Clamp(t.placed.y, t.height, rt, rb);
            // Half a text per step keeps the search short. The minimum of 1 is needed because a
            // step of 0 would never leave the loops.
            const int stepY = std::max(1, t.height / 2), stepX = std::max(1, w / 2);
            int bestX = wantX, bestY = wantY;
            // Here -1 means no place found yet and 0 that the wanted place is free, which skips
            // the search altogether.
            int64_t best = free(BoxOf(wantX, wantY, w, t.height)) ? 0 : -1;
            for (int y = rt; best != 0 && y + t.height <= rb; y += stepY) {
                for (int x = rl; x + w <= rr; x += stepX) {
                    // The grid alone can jump over good places, so the wanted column and row and
                    // the far edges are tried too. With room 1..40 and a width of 20 the steps
                    // reach x = 1 and 11, while the last fitting place, 20, comes only from rr -
                    // w.
                    for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{wantX, y}, std::pair{x, wantY}, std::pair{rr - w, y},
                                                 std::pair{x, rb - t.height}}) {
                        if (!free(BoxOf(cx, cy, w, t.height)))
                            continue;
                        // The squared distance is enough to compare places; 64 bits keep the
                        // product from overflowing.
                        const int64_t d = int64_t(cx - wantX) * (cx - wantX) + int64_t(cy - wantY) * (cy - wantY);
                        if (best < 0 || d < best) {
                            best = d;
                            bestX = cx;
                            bestY = cy;
                        }
                    }
                }
            }
            // Text and width are replaced together, so that the stored box matches the shortened
            // name. If no place was found the name stays hidden and the next shorter head is
            // tried.
            if (best >= 0) {
                t.placed = PlacedText{bestX, bestY, text};
                t.width = w;
                t.shown = true;
                taken.push_back(BoxOf(bestX, bestY, w, t.height));
            }
        }
    }
}

// Slanted lines from the top or right edge down to the left or bottom edge; t is the distance
// walked along the top and then down the right side. For 0,0 to 10,4 with spacing 5, t = 0 gives a
// single point at the corner, t = 5 the line (5,0)-(1,4) and t = 10 the line (10,0)-(6,4).
std::vector<PixelLine> HatchLines(int left, int top, int right, int bottom, int spacing)
{
    // A spacing of 0 or less would never get past the first line.
    const int64_t S = std::max(spacing, 1);
    // Widened before subtracting, so that far apart coordinates cannot overflow an int.
    const int64_t W = int64_t(right) - left;
    const int64_t H = int64_t(bottom) - top;
    std::vector<PixelLine> lines;
    if (W + H >= 0)
        lines.reserve(size_t((W + H) / S + 1));
    for (int64_t t = 0; t <= W + H; t += S) {
        PixelLine l;
        if (t <= W) {
            l.x1 = int(left + t);
            l.y1 = top;
        } else {
            l.x1 = right;
            l.y1 = int(top + t - W);
        }
        if (t <= H) {
            l.x2 = left;
            l.y2 = int(top + t);
        } else {
            l.x2 = int(left + t - H);
            l.y2 = bottom;
        }
        lines.push_back(l);
    }
    return lines;
}

// Raises the spacing to kMinHatchSpacing, which also limits how many lines a large rectangle can
// produce.
std::vector<PixelLine> HatchRect(int left, int top, int right, int bottom, int spacing)
{
    return HatchLines(left, top, right, bottom, std::max(spacing, kMinHatchSpacing));
}

// Compares coordinates only, so the caller must make sure that both offcuts lie on the same sheet.
// Edges must match exactly, and the total area is kept in each join. When a and b are filled in,
// selectedIsA tells which of them belongs to the selected offcut.
JoinGeometry JoinOffcutRects(const OffcutRect& selected, const OffcutRect& other)
{
    JoinGeometry g;
    // Side by side: A is the left one, the selected one on equal x0.
    {
        const bool selA = !(other.x0 < selected.x0);
        const OffcutRect& A = selA ? selected : other;
        const OffcutRect& B = selA ? other : selected;
        // The vertical ranges may meet in a single point, so offcuts touching at a corner also end
        // here: 0,0-10,10 and 10,10-20,20 give NoSharedEnd, not NotTouching.
        if (A.x1 == B.x0 && B.y0 <= A.y1 && B.y1 >= A.y0) {
            g.selectedIsA = selA;
            g.a = A;
            g.b = B;
            const bool top = A.y0 == B.y0, bottom = A.y1 == B.y1;
            if (top && bottom) {
                g.kind = JoinGeometry::Merged;
                // Only a changes; b still holds the old right offcut, which the caller has to
                // remove.
                g.a = {A.sheet, A.x0, A.y0, B.x1, A.y1};
            } else if (top) {
                g.kind = JoinGeometry::Redivided;
                // The shared height becomes one strip across both, and what the taller one has
                // left becomes b. With A 0,0-100,50 and B 100,0-160,80 the strip is 0,0-160,50 and
                // the rest 100,50-160,80.
                g.a = {A.sheet, A.x0, A.y0, B.x1, std::min(A.y1, B.y1)};
                if (A.y1 < B.y1)
                    g.b = {B.sheet, A.x1, A.y1, B.x1, B.y1};
                else
                    g.b = {B.sheet, A.x0, B.y1, A.x1, A.y1};
            } else if (bottom) {
                g.kind = JoinGeometry::Redivided;
                // The same with level bottoms: the strip starts at the lower of the two tops, and
                // the rest lies above it in the taller one's column.
                g.a = {A.sheet, A.x0, std::max(A.y0, B.y0), B.x1, A.y1};
                if (A.y0 > B.y0)
                    g.b = {B.sheet, B.x0, B.y0, B.x1, A.y0};
                else
                    g.b = {B.sheet, A.x0, A.y0, A.x1, B.y0};
            } else {
                g.kind = JoinGeometry::NoSharedEnd;
            }
            return g;
        }
    }
    // Stacked: A is the upper one, the selected one on equal y0.
    {
        const bool selA = !(other.y0 < selected.y0);
        const OffcutRect& A = selA ? selected : other;
        const OffcutRect& B = selA ? other : selected;
        // Strict comparisons here: the two must share a stretch of edge, as contact at a corner
        // was caught by the test for neighbours side by side.
        if (A.y1 == B.y0 && B.x0 < A.x1 && B.x1 > A.x0) {
            g.selectedIsA = selA;
            g.a = A;
            g.b = B;
            const bool left = A.x0 == B.x0, right = A.x1 == B.x1;
            if (left && right) {
                g.kind = JoinGeometry::Merged;
                g.a = {A.sheet, A.x0, A.y0, A.x1, B.y1};
            } else if (left) {
                g.kind = JoinGeometry::Redivided;
                // Now the strip runs down through both at the narrower width. A 0,0-60,40 over B
                // 0,40-100,90 gives 0,0-60,90 and the rest 60,40-100,90.
                g.a = {A.sheet, A.x0, A.y0, std::min(A.x1, B.x1), B.y1};
                if (A.x1 < B.x1)
                    g.b = {B.sheet, A.x1, B.y0, B.x1, B.y1};
                else
                    g.b = {B.sheet, B.x1, A.y0, A.x1, B.y0};
            } else if (right) {
                g.kind = JoinGeometry::Redivided;
                // With level right sides the strip starts at the larger x0, and the rest of the
                // wider one lies to its left.
                g.a = {A.sheet, std::max(A.x0, B.x0), A.y0, A.x1, B.y1};
                if (A.x0 > B.x0)
                    g.b = {B.sheet, B.x0, B.y0, A.x0, B.y1};
                else
                    g.b = {B.sheet, A.x0, A.y0, B.x0, B.y0};
            } else {
                g.kind = JoinGeometry::NoSharedEnd;
            }
            return g;
        }
    }
    g.kind = JoinGeometry::NotTouching;
    return g;
}

int DiagramView::SetLayout(int position)
{
    job_.Layouts();
    // The upper limit is kept at 0 or more, because std::clamp needs a low bound not above the
    // high one. With no layouts the position becomes 0, and ShownSheet then answers 0.
    layout_ = std::clamp(position, 0, std::max(0, job_.LayoutCount() - 1));
    join_.selected = kNoOffcut;
    ResetHover();
    return layout_;
}

int DiagramView::LayoutMax() const
{
    return std::max(0, job_.LayoutCount() - 1);
}

// The number counts from 1, so 0 is free to mean that no sheet is shown.
int DiagramView::ShownSheet() const
{
    if (layout_ < 0 || layout_ >= job_.LayoutCount())
        return 0;
    const int n = job_.LayoutTable[size_t(layout_)].firstSheet;
    return SheetOf(job_, n) ? n : 0;
}

void DiagramView::ResetHover()
{
    join_.hovered = kNoOffcut;
    highlights_.clear();
}

DiagramScene DiagramView::Scene(int areaWidth, int areaHeight, const TextWidthFn& textWidth, int textHeight) const
{
    return BuildDiagramScene(job_, layout_, areaWidth, areaHeight, textWidth, textHeight);
}

namespace {

// Queues part sizes, then offcut sizes, then names, and this order decides who gets a place first.
// The pointers in where run parallel to texts and point into the scene's vectors, which therefore
// must not grow until the results are written back.
void SetSceneTextsApart(DiagramScene& sc, const PixelRect& sheet, const TextWidthFn& widthOf, int height)
{
    std::vector<DiagramText> texts;
    std::vector<PlacedText*> where;
    auto add = [&](PlacedText& t, const PixelRect& owner, bool isName) {
        if (t.text.empty())
            return;
        DiagramText d{t, widthOf(t.text), height, owner, isName, true};
        if (isName) {
            // Names start from the middle of their rectangle less half their own size, which
            // replaces the plain midpoint set while the scene was built.
            d.placed.x = (owner.left + owner.right - d.width) / 2;
            d.placed.y = (owner.top + owner.bottom - height) / 2;
        }
        texts.push_back(d);
        where.push_back(&t);
    };
    for (DiagramPartItem& p : sc.parts) {
        add(p.top, p.rect, false);
        add(p.side, p.rect, false);
    }
    for (DiagramOffcutItem& o : sc.offcuts)
        if (o.showSizes) {
            add(o.length, o.rect, false);
            add(o.width, o.rect, false);
        }
    for (DiagramPartItem& p : sc.parts)
        add(p.initials, p.rect, true);
    ArrangeDiagramTexts(texts, sheet, widthOf);
    // A text that found no place is emptied, so that a drawing routine has nothing to write there.
    for (size_t i = 0; i < texts.size(); ++i) {
        *where[i] = texts[i].placed;
        if (!texts[i].shown)
            where[i]->text.clear();
    }
}

}  // namespace

FrameColour DiagramView::FrameOf(bool isPart, int index) const
{
    for (const auto& h : highlights_)
        if (h.isPart == isPart && h.index == index)
            return h.colour;
    return FrameColour::Black;
}

// The area size must be the one the scene was drawn with, or the rectangles tested here differ
// from those on screen. Returns true if the highlights or the readout changed. With nothing under
// the pointer the highlights go, but the last readout stays.
bool DiagramView::MouseMove(int x, int y, int areaWidth, int areaHeight)
{
    const int n = ShownSheet();
    if (n == 0 || job_.SheetRowCount <= 0)
        return false;
    const SheetInstance& sheet = job_.SheetInstances[size_t(n - 1)];
    const float s = DiagramScale(sheet.length, sheet.width, areaWidth, areaHeight);
    if (s <= 0)
        return false;

    const std::string oldLabel = hoverReadout_;
    // Collected apart from highlights_, because FrameOf still has to see the colours of the
    // previous move.
    std::vector<FrameHighlight> next;
    const int kerf = job_.settings.Testera;

    for (int i = 0; i < job_.OffcutCount(); ++i) {
        const OffcutRect& o = job_.Offcuts[size_t(i)];
        if (o.sheet != n || !ToPixels(o.x0, o.y0, o.x1, o.y1, s).StrictlyContains(x, y))
            continue;
        hoverReadout_ = SizeReadout(job_, UsableOffcutLength(o, sheet.length, kerf), UsableOffcutWidth(o, sheet.width, kerf));
        // Still over the same offcut: its frame keeps the colour it got on entry.
        FrameColour c = FrameOf(false, i);
        // Leaving an offcut clears its highlight but not the hovered index, so the index alone
        // cannot show a new entry; Black means the frame was not lit before this move.
        if (join_.hovered != i || c == FrameColour::Black) {
            join_.hovered = i;
            c = join_.selected == i ? FrameColour::Blue : FrameColour::Red;
        }
        next.push_back({false, i, c});
    }
    // Runs after the offcuts, so a part under the pointer has the last word on the readout and the
    // hovered item.
    for (int i = 0; i < job_.PlacedCount(); ++i) {
        const PlacedPart& p = job_.PlacedParts[size_t(i)];
        if (p.sheet != n || !ToPixels(p.x0, p.y0, p.x1, p.y1, s).StrictlyContains(x, y))
            continue;
        hoverReadout_ = SizeReadout(job_, int64_t(p.x1) - p.x0 - kerf, int64_t(p.y1) - p.y0 - kerf);
        join_.hovered = kPartUnderMouse;
        next.push_back({true, i, join_.selected == kPartUnderMouse ? FrameColour::Blue : FrameColour::Red});
    }
    const bool changed = next != highlights_ || oldLabel != hoverReadout_;
    highlights_ = std::move(next);
    return changed;
}

// The first click selects the hovered item, the second tries to join the two. Reads go through
// job_ and changes through job, so both must be the same object; the assert checks this only in
// builds without NDEBUG.
JoinOutcome DiagramView::Click(Job& job)
{
    assert(&job == &job_);
    int& sel = join_.selected;
    const int hov = join_.hovered;
    const int n = ShownSheet();
    // An offcut of the sheet shown; anything else (stale, from another sheet) never joins.
    auto shownOffcut = [&](int i) {
        return n != 0 && i >= 0 && i < job_.OffcutCount() && job_.Offcuts[size_t(i)].sheet == n;
    };

    if (sel >= kNoOffcut) {
        if (hov == kPartUnderMouse || shownOffcut(hov)) {
            sel = hov;
            return JoinOutcome::Selected;
        }
        sel = kNoOffcut;
        return JoinOutcome::Cleared;
    }
    // Clicking the same item twice, or having a part on either side, ends the selection, as only
    // two different offcuts can be joined.
    if (sel == hov || sel == kPartUnderMouse || hov == kPartUnderMouse || !shownOffcut(sel) || !shownOffcut(hov)) {
        sel = kNoOffcut;
        return JoinOutcome::Cleared;
    }

    const JoinGeometry g = JoinOffcutRects(job_.Offcuts[size_t(sel)], job_.Offcuts[size_t(hov)]);
    // The selection survives here, so the user can go on to another offcut without selecting the
    // first one again.
    if (g.kind == JoinGeometry::NotTouching)
        return JoinOutcome::Kept;
    // Leads a and b back to their places in the job. This must happen before sel is cleared, as
    // sel refers to the stored selection itself.
    const int ia = g.selectedIsA ? sel : hov;
    const int ib = g.selectedIsA ? hov : sel;
    sel = kNoOffcut;
    if (g.kind == JoinGeometry::NoSharedEnd)
        return JoinOutcome::Cleared;
    // Written before the erase, which moves later entries down: with ia = 3 and ib = 1 the joined
    // offcut ends up at index 2, and writing to 3 afterwards would hit another one.
    job.Offcuts[size_t(ia)] = g.a;
    if (g.kind == JoinGeometry::Merged)
        job.Offcuts.erase(job.Offcuts.begin() + ib);
    else
        job.Offcuts[size_t(ib)] = g.b;
    // Indices may have moved; the next hover sets the item again.
    ResetHover();
    return JoinOutcome::Joined;
}
