/*
 * Prints the cover page, the cutting diagrams and plain text lists onto a PrintSurface. Each job
 * draws inside InDocument, which begins the document, aborts it when drawing throws and ends it
 * otherwise. A diagram is scaled into its slot on the page, its outlines are drawn while its texts
 * are collected, and the texts are printed once ArrangeDiagramTexts has placed them. The surface
 * keeps one current font, and widths and heights are measured with it, so SetFont has to come
 * before each measurement. Orientation is set before the document begins, and page sizes are read
 * inside it.
 */
#include "printing/diagramprint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/convert.h"
#include "core/diagram.h"
#include "core/stock.h"
#include "core/textcodec.h"
#include "core/units.h"
#include "core/usertext.h"
#include "printing/labelprint.h"

namespace {

// A failure while a document is open drops the document before the error
// goes on to the error box, so no half-built job reaches the printer.
template <class F>
void InDocument(PrintSurface& surface, const std::string& title, F&& body)
{
    // Built at the moment of failure, because it reads the surface's last error. The English text
    // serves when the surface has no message of its own.
    auto failure = [&](int fallback, const char* english) {
        const int text = LastErrorTextOr(surface, fallback);
        return PrintFailure(text, surface.LastError().empty() ? english : surface.LastError(),
                            surface.PrinterNowChosen());
    };
    // No document is open when this fails, so there is nothing to abort.
    if (!surface.BeginDocument(title))
        throw failure(kTextPrintCannotStart, "The printer cannot start a document.");
    try {
        // Any exception type is caught and passed on unchanged, so callers still see the original
        // error.
        body();
    } catch (...) {
        surface.Abort();
        throw;
    }
    if (!surface.EndDocument())
        throw failure(kTextPrintCannotFinish, "The document could not be printed.");
}

// Cuts toward zero, so 7.9 gives 7 and -7.9 gives -7.
int Trunc(double v) { return int(std::trunc(v)); }

std::string FileNamePart(const std::string& path)
{
    // Both separators count whatever the platform, since a project path may have been written on
    // another one. A path ending in a separator gives an empty name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Null when no sheet has the number; the caller must check.
const SheetInstance* FindSheet(const Job& job, int number)
{
    for (const SheetInstance& s : job.SheetInstances)
        if (s.sheetNumber == number)
            return &s;
    return nullptr;
}

}  // namespace

// Works out the drawing area and the top left corner of each diagram slot in pixels. With PW 2000,
// PH 3000 and 300 ppi, w is 1800, h 2700, top 300 and left 100. The lower row then starts at 300 +
// 1350 + 8 * 4 = 1682. Slots beyond perPage stay at zero and must not be used.
DiagramPageGeometry DiagramGeometry(int perPage, int PW, int PH, int ppi)
{
    DiagramPageGeometry g{};
    g.w = Trunc(0.9 * PW);
    g.h = Trunc(0.9 * PH);
    g.top = Trunc(0.1 * PH);
    g.left = Trunc(0.05 * PW);
    // Whole pixels per point, by integer division: 300 ppi gives 4.
    g.p = double(ppi / 72);
    const double lower = g.top + g.h / 2 + 8 * g.p;
    g.origins[0] = {double(g.left), double(g.top)};
    if (perPage == 2) {
        g.origins[1] = {double(g.left), lower};
    } else if (perPage == 4) {
        g.origins[1] = {double(g.left + g.w / 2), double(g.top)};
        g.origins[2] = {double(g.left), lower};
        g.origins[3] = {double(g.left + g.w / 2), lower};
    }
    return g;
}

int HatchSpacingPixels(int spacing, int ppi)
{
    // Adding half the divisor rounds to the nearest pixel, and 64 bits keep the product from
    // overflowing. At the reference resolution a spacing of 5 stays 5.
    const int64_t px = (int64_t(spacing) * ppi + kHatchReferencePpi / 2) / kHatchReferencePpi;
    // At least one pixel, so that hatch lines always advance.
    return int(std::clamp<int64_t>(px, 1, 1000000));
}

// Pads to six digits but never cuts: 42 gives "ID-01000042" and 1234567 gives "ID-011234567".
std::string JobIdentifier(int32_t counter)
{
    std::string digits = IntToStr(counter);
    if (digits.size() < 6)
        digits.insert(0, 6 - digits.size(), '0');
    return "ID-01" + digits;
}

std::string PrintedDateText(const std::string& dateFormat, const std::tm& now)
{
    return FormatDateTime(dateFormat + " ' - ' hh:mm ", now);
}

void PrintCoverPage(PrintSurface& surface, const Job& job, const std::tm& now)
{
    surface.SetOrientation(PageOrientation::Portrait);
    InDocument(surface, "Brenvik", [&] {
        const Settings& s = job.settings;
        const JobDetails& d = job.Details;
        const int PW = surface.PageWidth(), PH = surface.PageHeight();
        const int ppi = surface.ResolutionY();
        // Labels start one seventh into the page and values two sevenths: 300 and 600 on a page
        // 2100 pixels wide.
        const int x1 = PW / 7;
        const int x2 = x1 + PW / 7;
        int y = PH / 4;
        surface.SetPen(kBlack);
        surface.SetBrush(kWhite);
        double f = double(18 * ppi / 72);
        // The title is fitted as a label's lines are, into the printable
        // width and the band above the first row.
        const int right = std::min(PW, surface.PrintableArea().right);
        // The first row stands three title heights below the title. At 300 ppi that is 225 pixels,
        // and taking off one 12-point row of 50 leaves a band of 175, so a long title cannot run
        // into the row.
        const FittedLabel title = FitLabelLines(surface, {{d.coverTitle, 18, true}}, s.DefFont, right - x1,
                                                Trunc(3 * f) - 12 * ppi / 72);
        for (const FittedLine& line : title.lines) {
            surface.SetFont(line.font);
            surface.TextOut(x1, y + line.y, line.text);
        }
        surface.SetFont({s.DefFont, 12, false});
        y = Trunc(y + 3 * f);
        f = double(12 * ppi / 72);
        // Reads y by reference, so each call prints at the position reached so far; moving y on is
        // left to the caller.
        auto row = [&](int label, const std::string& value) {
            surface.TextOut(x1, y, job.Text(label) + ":");
            surface.TextOut(x2, y, value);
        };
        row(264, d.clientName + " " + d.clientSurname);
        y = Trunc(y + 2 * f);
        row(259, d.address1);
        y = Trunc(y + 1.3 * f);
        surface.TextOut(x2, y, d.address2);
        y = Trunc(y + 1.3 * f);
        surface.TextOut(x2, y, d.address3);
        y = Trunc(y + 2 * f);
        row(260, d.phone);
        y = Trunc(y + 2 * f);
        row(261, d.clientNote);
        // The lower block starts at a fixed place, whatever the height of the rows above.
        y = 3 * PH / 4;
        row(255, d.author);
        y = Trunc(y + 2 * f);
        row(266, s.CompanyName);
        y = Trunc(y + 2 * f);
        surface.TextOut(x1, y, job.Text(24));
        surface.TextOut(x2, y, PrintedDateText(s.DateFormat, now));
    });
}

void PrintDiagramDocument(PrintSurface& surface, const Job& job, const DiagramPrintRange& range,
                          const std::tm& now)
{
    // Layout indexes count from 0. The range is cut to the layouts that exist, and a perPage other
    // than 2 or 4 counts as 1.
    const int first = std::max(range.first, 0);
    const int last = std::min(range.last, job.LayoutCount() - 1);
    const int n = (range.perPage == 2 || range.perPage == 4) ? range.perPage : 1;
    if (first > last || range.copies < 1)
        return;  // an empty range would only give a blank page

    // Two diagrams stand one above the other on an upright page; one or four use a page on its
    // side.
    surface.SetOrientation(n == 2 ? PageOrientation::Portrait : PageOrientation::Landscape);
    InDocument(surface, "Brenvik", [&] {
        const Settings& st = job.settings;
        const JobDetails& d = job.Details;
        const int PW = surface.PageWidth(), PH = surface.PageHeight();
        const int ppi = surface.ResolutionY();
        const DiagramPageGeometry g = DiagramGeometry(n, PW, PH, ppi);
        const double p = g.p;
        const int unit = st.JedMere;
        const int k = st.Testera;
        const std::string dateText = PrintedDateText(st.DateFormat, now);
        const int hatchSpacing = HatchSpacingPixels(st.LayoutSrafura, ppi);
        const std::string headerStart = JobIdentifier(st.PrnCounter) + " " + d.clientName + " " +
                                        d.clientSurname + " " + st.CompanyName + " " + ShownCompanyDetails(job);
        // The page number stands apart from the company text on both sides,
        // or it reads as part of it ("Brenvik1").
        const std::string fileName = FileNamePart(job.CurrentProjectFile);
        const std::string headerEnd = fileName.empty() ? std::string() : " - " + fileName;
        const SurfaceFont font8{st.DefFont, 8, false}, font6{st.DefFont, 6, false},
            font7{st.DefFont, 7, false}, font12{st.DefFont, 12, false};
        surface.SetBrush(kWhite, BrushStyle::Solid);

        // The sizes each part row prints, worked out once per row.
        struct RowTexts {
            bool done = false;
            std::string length, width, lengthMarks, widthMarks, initials;
        };
        // Never resized after this, so the references rowTexts hands out stay valid.
        std::vector<RowTexts> rows(static_cast<size_t>(kTableRows));
        // Fills a row on first use, since the same part can appear on many sheets and copies. The
        // printed length is the length cell less cells 12 and 13, the width less cells 10 and 11:
        // parsed values of 8000, 20 and 20 print as 7960 in the chosen unit. The subtraction is
        // done in 64 bits.
        auto rowTexts = [&](int r) -> const RowTexts& {
            RowTexts& t = rows.at(size_t(r));
            if (!t.done) {
                const TextGrid& pt = job.PartTable;
                auto len = [&](int c) { return int64_t(ParseLength(unit, pt.cell(c, r))); };
                t.length = FormatLength(len(pcLength) - len(12) - len(13), unit, 2);
                t.width = FormatLength(len(pcWidth) - (len(10) + len(11)), unit, 2);
                t.lengthMarks = pt.cell(14, r) + pt.cell(15, r);
                t.widthMarks = pt.cell(16, r) + pt.cell(17, r);
                t.initials = Trim(pt.cell(pcInitials, r));
                t.done = true;
            }
            return t;
        };

        // The next free place on the current page. It has to go back to 0 with every NewPage, or
        // origins would be read past the slots in use.
        int slot = 0;
        for (int copy = 1; copy <= range.copies; ++copy) {
            // Each copy starts on a fresh page, even when the last one has free slots, so the
            // copies can be separated.
            if (copy > 1) {
                surface.NewPage();
                slot = 0;
            }
            for (int i = first; i <= last; ++i) {
                const LayoutGroup& group = job.LayoutTable.at(size_t(i));
                const int u = group.firstSheet;
                const SheetInstance* sheet = FindSheet(job, u);
                // Thrown inside InDocument, so one missing sheet drops the whole document.
                if (!sheet)
                    throw std::runtime_error(TextRef(kTextResultNamesMissing));
                const int32_t L = sheet->length, W = sheet->width;
                // Four to a page halve the width, and two or four halve the height. The smaller
                // scale is used for both directions, so the sheet fits and keeps its proportions.
                // On a 3000 by 2000 page at 300 ppi with one diagram, a sheet of 2800 by 2070 gets
                // 2700 / 2800 = 0.96 and 1536 / 2070 = 0.74, so 0.74 is used.
                const float sx = float(n == 4 ? double(g.w) / (2.0 * L) : double(g.w) / L);
                const float sy = float(n == 1 ? (g.h - g.top - 16 * p) / W : (g.h - g.top - 16 * p) / (2.0 * W));
                const float s = std::min(sx, sy);
                const double ox = std::trunc(g.origins[size_t(slot)].x);
                const double oy = std::trunc(g.origins[size_t(slot)].y);
                // Edges are scaled from the sheet's origin, not from part sizes, so two parts
                // sharing an edge get the same pixel for it and leave no gap.
                auto X = [&](int32_t x) { return Trunc(ox + double(x) * double(s)); };
                auto Y = [&](int32_t y) { return Trunc(oy + double(y) * double(s)); };

                int64_t placedArea = 0;
                bool anyPart = false;
                // Texts are set after every outline is known, so that none
                // covers another or leaves the sheet.
                std::vector<DiagramText> texts;
                std::vector<SurfaceFont> fonts;
                // Measures a text in its own font and stores it with the rectangle it belongs to.
                // The texts and fonts lists are read by the same index later, so an entry must go
                // into both or neither.
                auto addText = [&](const SurfaceFont& font, int x, int y, const std::string& text,
                                   const PixelRect& owner, bool isName) {
                    if (text.empty())
                        return;
                    surface.SetFont(font);
                    texts.push_back({PlacedText{x, y, text}, surface.TextWidth(text), surface.TextHeight(), owner,
                                     isName, true});
                    fonts.push_back(font);
                };
                surface.SetFont(font8);
                surface.SetPen(kBlack, PenStyle::Solid);
                for (const PlacedPart& part : job.PlacedParts) {
                    if (part.sheet != u)
                        continue;
                    anyPart = true;
                    const int Left = X(part.x0), Top = Y(part.y0), Right = X(part.x1), Bottom = Y(part.y1);
                    const PixelRect owner{Left, Top, Right, Bottom};
                    const int r = part.gridRow;
                    // A part without a valid table row is still outlined and counted in the area,
                    // but carries no texts.
                    if (r >= 0 && r < kTableRows) {
                        const RowTexts& t = rowTexts(r);
                        // A rotated part lies with its width along the top, so the two texts
                        // change places together with their marks.
                        const std::string topText = part.rotated ? t.width + t.widthMarks : t.length + t.lengthMarks;
                        const std::string sideText = part.rotated ? t.length + t.lengthMarks : t.width + t.widthMarks;
                        // The centring below measures with the current font, before addText sets
                        // it.
                        surface.SetFont(font8);
                        addText(font8, Left + (Right - Left - surface.TextWidth(topText)) / 2, Top + 1, topText, owner,
                                false);
                        addText(font8, Left + 1, Top + (Bottom - Top) / 2, sideText, owner, false);
                        // Sixteen points in from the right edge and eight up from the bottom. At
                        // 300 ppi a part ending at 1000, 500 gets its initials at 933, 466.
                        addText(font8, Trunc(Right - 2.0 * 8 * ppi / 72), Trunc(Bottom - 8.0 * ppi / 72), t.initials,
                                owner, true);
                    }
                    surface.FrameRect(Left, Top, Right, Bottom);
                    // The first factor is widened before multiplying, so large sheets do not
                    // overflow.
                    placedArea += int64_t(part.x1 - part.x0) * (part.y1 - part.y0);
                }

                for (const OffcutRect& o : job.Offcuts) {
                    if (o.sheet != u)
                        continue;
                    const int Left = X(o.x0), Top = Y(o.y0), Right = X(o.x1), Bottom = Y(o.y1);
                    // The dotted pen is for the hatching alone; the frame is drawn after it,
                    // solid, so that it stays visible on top.
                    surface.SetPen(kBlack, PenStyle::Dot);
                    surface.HatchRect(Left, Top, Right, Bottom, hatchSpacing);
                    surface.SetPen(kBlack, PenStyle::Solid);
                    surface.FrameRect(Left, Top, Right, Bottom);
                    // Offcuts that are too narrow or have no usable size are hatched but get no
                    // measurements.
                    if (std::min(o.x1 - o.x0, o.y1 - o.y0) > st.Visak && OffcutHasUsableSize(o, *sheet, k)) {
                        // One k comes off each dimension unless the offcut reaches the sheet's far
                        // edge. With k 4 and a sheet 2800 long, an offcut from 2000 to 2400 prints
                        // 396, and one from 2400 to 2800 prints 400.
                        const int64_t len = int64_t(o.x1) - o.x0 - k + (o.x1 == L ? k : 0);
                        const int64_t wid = int64_t(o.y1) - o.y0 - k + (o.y1 == W ? k : 0);
                        const PixelRect owner{Left, Top, Right, Bottom};
                        addText(font6, Trunc(double(o.x0 + o.x1) * s / 2 + ox - 5), Trunc(oy + double(o.y0) * s + 4),
                                FormatLength(len, unit, 2), owner, false);
                        addText(font6, Trunc(ox + double(o.x0) * s + 5), Trunc(double(o.y0 + o.y1) * s / 2 + oy),
                                FormatLength(wid, unit, 2), owner, false);
                    }
                }
                // The sheet's outline is the limit for the texts. The callback changes the
                // surface's font, so the loop after it sets each text's own font again.
                ArrangeDiagramTexts(texts, PixelRect{X(0), Y(0), X(L), Y(W)}, [&](const std::string& text) {
                    surface.SetFont(font8);
                    return surface.TextWidth(text);
                });
                for (size_t t = 0; t < texts.size(); ++t) {
                    // Texts the arrangement gave up are skipped, not printed over others.
                    if (!texts[t].shown)
                        continue;
                    surface.SetFont(fonts[t]);
                    surface.TextOut(texts[t].placed.x, texts[t].placed.y, texts[t].placed.text);
                }

                if (anyPart) {
                    // The header stands inside its frame, clear of its lines,
                    // with the date line below it; the frame grows to hold both.
                    // Once a page: the later diagrams of a page would print it over itself.
                    if (slot == 0) {
                        const std::string header = headerStart + " - " + IntToStr(surface.PageNumber()) + headerEnd;
                        SurfaceFont headerFont = font12;
                        // Steps down from 12 points until the header fits the frame width,
                        // stopping at 6 even if it is still too wide. The font is set at the start
                        // and after every step, so each width is measured at the size being tried.
                        // The chosen font stays set for the lines that follow.
                        for (surface.SetFont(headerFont); headerFont.points > 6 && Trunc(2 * p) + surface.TextWidth(header) > g.w;
                             surface.SetFont(headerFont))
                            --headerFont.points;
                        const int headerY = Trunc(9 * p);
                        surface.TextOut(Trunc(p), headerY, header);
                        // Uses the header's height, so it must come before the switch to the date
                        // line's font.
                        const int dateY = std::max(Trunc(20 * p), headerY + surface.TextHeight() + Trunc(p));
                        surface.SetFont(font8);
                        surface.TextOut(Trunc(p), dateY, " " + job.Text(189) + " " + dateText);
                        const int frameBottom = std::max(g.top / 2, dateY + surface.TextHeight() + Trunc(p));
                        surface.TextOut(Trunc(PW - 160 * p), Trunc(PH - 20 * p), " Brenvik ");
                        surface.FrameRect(0, Trunc(8 * p), g.w, frameBottom);
                    }
                    surface.SetFont(font7);
                    const int64_t area = int64_t(L) * W;
                    // Dividing the sheet area by 100 first makes the quotient a percentage. A
                    // sheet of 2800 by 2070 has 5796000, and placed parts of 4347000 over 57960
                    // give 75.
                    const std::string caption =
                        SheetDescriptionOf(job, *sheet) + " " + FormatLength(L, unit, 2) + "x" +
                        FormatLength(W, unit, 2) + "=" + FormatArea(area, st.AreaStyle, true) +
                        " PI%=" + FloatToStrG(double(placedArea) / double(area / 100), 4) + " (x" +
                        IntToStr(group.multiplicity) + ")";
                    surface.TextOut(int(ox), Trunc(oy - 14 * ppi / 72), caption);
                    ++slot;
                }
                // A new page is opened only when another diagram follows in this copy, so the
                // document does not end with a blank one.
                if (i < last && slot >= n) {
                    surface.NewPage();
                    slot = 0;
                }
            }
        }
    });
}

// Gives every line the same font and leaves the printing to the overload that takes a font per
// line.
void PrintTextLines(PrintSurface& surface, const std::string& title, const std::vector<std::string>& lines,
                    const SurfaceFont& font)
{
    std::vector<PrintLine> withFont;
    withFont.reserve(lines.size());
    for (const std::string& l : lines)
        withFont.push_back({l, font});
    PrintTextLines(surface, title, withFont);
}

// Tries sizes downward from the given one until the line fits the page width: if 9 is too wide and
// 8 fits, the result is 8. Size 6 is returned unmeasured as the floor, and a smaller request is
// raised to it. The surface gets its former font back.
SurfaceFont FontFittingWidth(PrintSurface& surface, SurfaceFont font, const std::string& line)
{
    constexpr int kSmallest = 6;
    const SurfaceFont before = surface.Font();
    const int width = surface.PageWidth();
    for (; font.points > kSmallest; --font.points) {
        surface.SetFont(font);
        if (surface.TextWidth(line) <= width)
            break;
    }
    font.points = std::max(font.points, kSmallest);
    surface.SetFont(before);
    return font;
}

void PrintColumnList(PrintSurface& surface, const std::string& title, const std::vector<std::string>& lines,
                     const SurfaceFont& font)
{
    // The second line alone decides the size, and the whole list uses it, so the columns stay
    // aligned. A list of one line or none keeps the given font.
    const SurfaceFont fitted = lines.size() > 1 ? FontFittingWidth(surface, font, lines[1]) : font;
    PrintTextLines(surface, title, lines, fitted);
}

// Prints lines from the top of the page down, wraps those wider than the page and starts new pages
// as needed. An empty line still takes up its height.
void PrintTextLines(PrintSurface& surface, const std::string& title, const std::vector<PrintLine>& lines)
{
    InDocument(surface, title, [&] {
        surface.SetPen(kBlack);
        surface.SetBrush(kWhite, BrushStyle::Clear);
        const int width = surface.PageWidth();
        const int height = surface.PageHeight();
        int y = 0;
        for (const PrintLine& line : lines) {
            surface.SetFont(line.font);
            const int lineHeight = std::max(1, surface.TextHeight());
            auto put = [&](const std::string& text) {
                // A line that ends exactly at the page's bottom still fits: with a height of 3000
                // and lines of 50, y 2950 stays and 2980 moves on. The test for y > 0 keeps a line
                // taller than the page from leaving a blank page before it.
                if (y > 0 && y + lineHeight > height) {
                    surface.NewPage();
                    y = 0;
                }
                surface.TextOut(0, y, text);
                y += lineHeight;
            };
            std::string rest = line.text;
            while (!rest.empty() && surface.TextWidth(rest) > width) {
                // The longest head that fits, broken after a blank where possible.
                size_t fit = 1;
                size_t lo = 1, hi = rest.size();
                // A binary search over byte counts, which relies on longer heads being wider.
                // Since lo starts at 1, mid is at least 1 and hi cannot wrap below zero.
                while (lo <= hi) {
                    const size_t mid = (lo + hi) / 2;
                    if (surface.TextWidth(rest.substr(0, mid)) <= width) {
                        fit = mid;
                        lo = mid + 1;
                    } else {
                        hi = mid - 1;
                    }
                }
                // In UTF-8 the bytes after a character's first one have 10 as their top bits.
                // Stepping back while the remainder would start with such a byte puts the cut
                // before the whole character.
                while (fit < rest.size() && (static_cast<unsigned char>(rest[fit]) & 0xC0) == 0x80)
                    --fit;  // never split a character
                // Each round has to remove at least one byte, or the loop would not end.
                if (fit == 0)
                    fit = 1;
                const size_t blank = rest.rfind(' ', fit);
                // The blank stays at the end of the head, so the next line starts with a word:
                // "alpha beta" with a fit of 7 breaks into "alpha " and "beta". A blank counts
                // only when something other than blanks stands before it; otherwise an indent
                // would be printed as a line of its own.
                const size_t cut = (blank != std::string::npos && blank > 0 && rest.find_first_not_of(' ') < blank)
                                       ? blank + 1
                                       : fit;
                put(rest.substr(0, cut));
                rest.erase(0, cut);
            }
            put(rest);
        }
    });
}
