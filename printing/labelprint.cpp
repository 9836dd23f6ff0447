#include "printing/labelprint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "core/convert.h"

namespace {

constexpr double kMmPerInchReciprocal = 0.03937007933;
const std::string kEllipsis = "\xE2\x80\xA6";

// A position in millimetres from the paper's corner as a device pixel from
// the drawing origin: rounded once, then the printer's offset taken off.
int Pixel(double mm, double perMm, int offset)
{
    const double v = std::round(mm * perMm);
    if (!(v > -2.0e9))
        return -2000000000;
    if (v > 2.0e9)
        return 2000000000;
    return int(v) - offset;
}

bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Puts the page settings of the surface back as they were when the run began.
class PageSettingsKept {
public:
    explicit PageSettingsKept(PrintSurface& s)
        : s_(s), orientation_(s.Orientation()), fullPage_(s.FullPage())
    {
    }
    ~PageSettingsKept()
    {
        if (s_.Printing())
            s_.Abort();
        s_.SetFullPage(fullPage_);
        s_.SetOrientation(orientation_);
    }

private:
    PrintSurface& s_;
    PageOrientation orientation_;
    bool fullPage_;
};

// The length in bytes of the longest head of `text`, ending between two
// characters, that fits `width` with `tail` after it; 0 when not even the
// first character does.
size_t LongestFittingHead(PrintSurface& surface, const std::string& text, const std::string& tail, int width)
{
    std::vector<size_t> ends;
    for (size_t k = 1; k <= text.size(); ++k)
        if (k == text.size() || !ContinuationByte(text[k]))
            ends.push_back(k);
    size_t lo = 0, hi = ends.size();  // ends[0..lo) fit
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (surface.TextWidth(text.substr(0, ends[mid]) + tail) <= width)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo > 0 ? ends[lo - 1] : 0;
}

// Pieces of `text` that each fit `width` in the surface's current font:
// broken after a blank where one is, inside a word only where none is.
// Empty when a single character does not fit.
std::vector<std::string> WrapToWidth(PrintSurface& surface, std::string rest, int width)
{
    std::vector<std::string> pieces;
    while (!rest.empty()) {
        if (surface.TextWidth(rest) <= width) {
            pieces.push_back(rest);
            break;
        }
        const size_t fit = LongestFittingHead(surface, rest, std::string(), width);
        if (fit == 0)
            return {};
        size_t cut = fit;
        const size_t blank = rest.rfind(' ', fit);
        if (blank != std::string::npos && blank > 0 && rest.find_first_not_of(' ') < blank)
            cut = blank + 1;
        std::string head = rest.substr(0, cut);
        while (!head.empty() && head.back() == ' ')
            head.pop_back();
        pieces.push_back(head);
        rest.erase(0, cut);
    }
    return pieces;
}

// Fits the labels of one run: labels alike in a box alike are laid out once.
class LabelFitter {
public:
    LabelFitter(PrintSurface& surface, const LabelPage& page, const LabelSheetStyle& style, std::string fontName)
        : surface_(surface), common_(CommonLabelTextSize(page, style)), fontName_(std::move(fontName))
    {
    }
    const FittedLabel& Fit(const std::vector<LabelLine>& lines, const LabelBox& box)
    {
        const int width = std::min(common_.width, box.text.right - box.text.left);
        const int height = std::min(common_.height, box.text.bottom - box.text.top);
        std::string key = IntToStr(width) + "x" + IntToStr(height);
        for (const LabelLine& l : lines)
            key += "|" + IntToStr(int(l.text.size())) + ":" + l.text + IntToStr(l.pointSize) + (l.bold ? "b" : "r");
        auto known = done_.find(key);
        if (known == done_.end())
            known = done_.emplace(std::move(key), FitLabelLines(surface_, lines, fontName_, width, height)).first;
        return known->second;
    }

private:
    PrintSurface& surface_;
    LabelTextSize common_;
    std::string fontName_;
    std::unordered_map<std::string, FittedLabel> done_;
};

}  // namespace

std::string ElideToWidth(PrintSurface& surface, const std::string& text, int width)
{
    if (surface.TextWidth(text) <= width)
        return text;
    const size_t head = LongestFittingHead(surface, text, kEllipsis, width);
    if (head == 0)
        return surface.TextWidth(kEllipsis) <= width ? kEllipsis : std::string();
    return text.substr(0, head) + kEllipsis;
}

FittedLabel FitLabelLines(PrintSurface& surface, const std::vector<LabelLine>& lines, const std::string& fontName,
                          int width, int height)
{
    FittedLabel out;
    const SurfaceFont before = surface.Font();
    auto heightAt = [&](const SurfaceFont& f) {
        surface.SetFont(f);
        return surface.TextHeight();
    };
    // The height each line needs at its own size, for what lies below a line.
    std::vector<int> own(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        own[i] = heightAt({fontName, lines[i].pointSize, lines[i].bold});
    int below = 0;
    for (int h : own)
        below += h;

    int y = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LabelLine& line = lines[i];
        below -= own[i];
        const SurfaceFont font{fontName, line.pointSize, line.bold};
        const int floor = std::min(line.pointSize, kLabelFloorPoints);
        if (y + heightAt({fontName, floor, line.bold}) > height || width <= 0) {
            out.cutLines.push_back(int(i));
            continue;
        }
        if (line.text.empty()) {
            y += own[i];
            continue;
        }
        bool placed = false;
        auto oneLine = [&](int from, int to) {
            for (SurfaceFont f{fontName, from, line.bold}; f.points >= to && !placed; --f.points) {
                const int h = heightAt(f);
                if (surface.TextWidth(line.text) <= width && y + h <= height) {
                    out.lines.push_back({line.text, f, y, false});
                    y += h;
                    placed = true;
                }
            }
        };
        // On further lines, where they leave room for the lines below, or
        // where those do not fit even beside this line set small: the lines
        // of a label count in their order, the last ones give way.
        const bool belowFitsNoway = y + heightAt({fontName, floor, line.bold}) + below > height;
        auto broken = [&](int from, int to) {
            for (SurfaceFont f{fontName, from, line.bold}; f.points >= to && !placed; --f.points) {
                const int h = heightAt(f);
                const std::vector<std::string> pieces = WrapToWidth(surface, line.text, width);
                if (pieces.empty() || y + int(pieces.size()) * h + (belowFitsNoway ? 0 : below) > height)
                    continue;
                for (const std::string& piece : pieces) {
                    out.lines.push_back({piece, f, y, false});
                    y += h;
                }
                placed = true;
            }
        };
        // A point or so smaller on one line; where the label has the height,
        // broken rather than set much smaller; only then down to the floor.
        const int shrunk = std::max(floor, (line.pointSize * 7 + 7) / 8);
        oneLine(font.points, shrunk);
        broken(font.points, shrunk);
        oneLine(shrunk - 1, floor);
        broken(shrunk - 1, floor);
        if (!placed) {
            SurfaceFont f = font;
            f.points = floor;
            surface.SetFont(f);
            const std::string shown = ElideToWidth(surface, line.text, width);
            if (!shown.empty())
                out.lines.push_back({shown, f, y, true});
            out.cutLines.push_back(int(i));
            y += surface.TextHeight();
        }
    }
    surface.SetFont(before);
    return out;
}

LabelPage LabelPageOf(PrintSurface& surface)
{
    LabelPage page;
    page.perMmX = surface.ResolutionX() * kMmPerInchReciprocal;
    page.perMmY = surface.ResolutionY() * kMmPerInchReciprocal;
    page.offsetX = surface.OffsetX();
    page.offsetY = surface.OffsetY();
    page.printable = surface.PrintableArea();
    return page;
}

LabelBox LabelBoxOf(const LabelPage& page, const PlacedLabel& label, const LabelSheetStyle& style)
{
    LabelBox box;
    box.frame.left = Pixel(label.xMm, page.perMmX, page.offsetX);
    box.frame.top = Pixel(label.yMm, page.perMmY, page.offsetY);
    box.frame.right = Pixel(label.xMm + double(style.length), page.perMmX, page.offsetX);
    box.frame.bottom = Pixel(label.yMm + double(style.width), page.perMmY, page.offsetY);
    // Lines start one millimetre inside the label, and inside what the
    // printer can mark: a label at the paper's edge would otherwise lose
    // the head of every line in the printer's border.
    box.text.left = std::max(Pixel(label.xMm + 1.0, page.perMmX, page.offsetX), page.printable.left);
    box.text.top = std::max(Pixel(label.yMm + 1.0, page.perMmY, page.offsetY), page.printable.top);
    box.text.right = std::min(box.frame.right - 1, page.printable.right);
    box.text.bottom = std::min(box.frame.bottom - 1, page.printable.bottom);
    return box;
}

LabelTextSize CommonLabelTextSize(const LabelPage& page, const LabelSheetStyle& style)
{
    // Past this many the positions lie off any paper.
    constexpr int kMostPositions = 10000;
    int width = INT_MAX, height = INT_MAX;
    for (int c = 0; c < std::min(style.columns, kMostPositions); ++c) {
        PlacedLabel at;
        at.xMm = LabelCornerMm(style, 0, c).x;
        const LabelBox box = LabelBoxOf(page, at, style);
        if (box.text.right > box.text.left)
            width = std::min(width, box.text.right - box.text.left);
    }
    for (int r = 0; r < std::min(style.rows, kMostPositions); ++r) {
        PlacedLabel at;
        at.yMm = LabelCornerMm(style, r, 0).y;
        const LabelBox box = LabelBoxOf(page, at, style);
        if (box.text.bottom > box.text.top)
            height = std::min(height, box.text.bottom - box.text.top);
    }
    return {width == INT_MAX ? 0 : width, height == INT_MAX ? 0 : height};
}

LabelPreview BuildLabelPreview(PrintSurface& surface, const Job& job, const LabelRunInput& in,
                               const std::string& fontName)
{
    LabelPreview out;
    PageSettingsKept kept(surface);
    surface.SetOrientation(PageOrientation::Portrait);
    surface.SetFullPage(true);
    out.page = LabelPageOf(surface);
    const SurfaceFont before = surface.Font();
    LabelFitter fitter(surface, out.page, in.style, fontName);
    struct PageFull {};
    try {
        ForEachLabel(job, in, [&](const PlacedLabel& label) {
            if (label.page > 0 || int(out.labels.size()) >= kLabelPreviewMaxLabels)
                throw PageFull{};
            LabelPreviewItem item{label, LabelBoxOf(out.page, label, in.style), {}};
            item.fitted = fitter.Fit(label.lines, item.box);
            out.cutLines += int(item.fitted.cutLines.size());
            out.labels.push_back(std::move(item));
        });
    } catch (const PageFull&) {
    }
    surface.SetFont(before);
    return out;
}

LabelPrintOutcome PrintLabelRun(PrintSurface& surface, const Job& job, const LabelRunInput& in,
                                const std::string& fontName)
{
    LabelPrintOutcome out;
    if (in.style.rows < 1 || in.style.columns < 1)
        return out;

    // A run without a single label sends nothing to the printer (an empty
    // job would still feed a blank sheet of labels).
    struct FirstLabel {};
    try {
        out.run = ForEachLabel(job, in, [](const PlacedLabel&) { throw FirstLabel{}; });
    } catch (const FirstLabel&) {
        out.run.labels = 1;
    }
    if (out.run.labels == 0)
        return out;

    PageSettingsKept kept(surface);
    surface.SetOrientation(PageOrientation::Portrait);
    surface.SetFullPage(true);
    const LabelPage labelPage = LabelPageOf(surface);

    if (!surface.BeginDocument(kLabelPrintTitle)) {
        out.failed = true;
        out.error = surface.LastError();
        out.errorText = LastErrorTextOr(surface, kTextPrintCannotStart);
        out.printerNow = surface.PrinterNowChosen();
        return out;
    }
    out.begun = true;
    surface.SetFont({fontName, 8, false});
    LabelFitter fitter(surface, labelPage, in.style, fontName);
    int page = 0;
    try {
        out.run = ForEachLabel(job, in, [&](const PlacedLabel& label) {
            if (label.page != page) {
                surface.NewPage();
                page = label.page;
            }
            const LabelBox box = LabelBoxOf(labelPage, label, in.style);
            if (label.border) {
                surface.SetPen(kBlack);
                surface.SetBrush(kBlack);
                surface.FrameRect(box.frame.left, box.frame.top, box.frame.right, box.frame.bottom);
            }
            surface.SetPen(kBlack);
            surface.SetBrush(kWhite);
            const FittedLabel& fitted = fitter.Fit(label.lines, box);
            out.cutLines += int(fitted.cutLines.size());
            for (const FittedLine& line : fitted.lines) {
                surface.SetFont(line.font);
                surface.TextOut(box.text.left, box.text.top + line.y, line.text);
            }
        });
    } catch (const std::exception& e) {
        surface.Abort();
        out.failed = true;
        out.error = surface.LastError().empty() ? e.what() : surface.LastError();
        out.errorText = LastErrorTextOr(surface, kTextPrintCannotGoOn);
        out.printerNow = surface.PrinterNowChosen();
        return out;
    }
    if (!surface.EndDocument()) {
        out.failed = true;
        out.error = surface.LastError();
        out.errorText = LastErrorTextOr(surface, kTextPrintCannotFinish);
        out.printerNow = surface.PrinterNowChosen();
    }
    return out;
}

LabelCuts CountLabelCuts(PrintSurface& surface, const Job& job, const LabelRunInput& in, const std::string& fontName)
{
    LabelCuts out;
    if (in.style.rows < 1 || in.style.columns < 1)
        return out;
    PageSettingsKept kept(surface);
    surface.SetOrientation(PageOrientation::Portrait);
    surface.SetFullPage(true);
    const LabelPage page = LabelPageOf(surface);
    const SurfaceFont before = surface.Font();
    LabelFitter fitter(surface, page, in.style, fontName);
    ForEachLabel(job, in, [&](const PlacedLabel& label) {
        const int cut = int(fitter.Fit(label.lines, LabelBoxOf(page, label, in.style)).cutLines.size());
        out.lines += cut;
        out.labels += cut > 0;
    });
    surface.SetFont(before);
    return out;
}
