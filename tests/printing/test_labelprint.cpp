/*
 * Checks label printing by running it against a recording surface, which keeps documents, pages,
 * frames and texts as data instead of sending them to a printer. A test builds a small job and run
 * input, changes what it needs, prints or previews, and then compares the recorded pixels with
 * positions worked out from millimetres. The expected numbers rest on 600 pixels per inch, so the
 * surface's resolution, its offset and the helper's offset argument have to agree. The layout
 * steps are also tested on their own: shortening text, fitting lines into a box, and finding the
 * text room that labels share.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/convert.h"
#include "printing/labelprint.h"

namespace {

// Parts of one row, quantity `qty`, on a style of 2 rows x 3 columns of 70 x 37 mm.
struct PartRun {
    // Both members are open so that a test can overwrite cells, style or content after
    // construction and before the run is printed.
    Job job;
    LabelRunInput in;
    explicit PartRun(const char* qty)
    {
        // The part's data goes into row 1, not row 0: table rows count from 1 here, and
        // PartRowCount below has to cover the rows filled.
        job.PartTable.cell(pcLength, 1) = "100";
        job.PartTable.cell(pcWidth, 1) = "50";
        job.PartTable.cell(pcQuantity, 1) = qty;
        job.PartTable.cell(pcInitials, 1) = "AB";
        // The four band cells get a dash as their starting value; tests that need a band line
        // overwrite single cells with a code.
        for (int i = 0; i < 4; ++i)
            job.PartTable.cell(pcBandCode1 + i, 1) = "-";
        job.PartRowCount = 1;
        in.style.rows = 2;
        in.style.columns = 3;
        in.style.length = 70;
        in.style.width = 37;
        in.style.marginLeft = 5;
        in.style.marginTop = 3;
        in.parts = true;
        LabelItemSection s;
        s.border = true;
        // The braces read: shown, bold, size in points, text put before the value. The name field
        // therefore prints as "Part AB" in plain 10 points.
        s.fields[lfSize] = {true, true, 12, ""};
        s.fields[lfName] = {true, false, 10, "Part "};
        // Slot 0 holds the content for part labels, the kind switched on by in.parts.
        in.content[0] = s;
    }
};

// About 23.622 pixels to the millimetre at 600 dpi. Expectations built on it hold just for
// surfaces of that resolution.
const double kPerMm = 600 * 0.03937007933;
// A position on the paper as a pixel from the origin of a printer whose
// printable area starts 83 px in.
int Px(double mm, int offset = 83) { return int(std::lround(mm * kPerMm)) - offset; }

// Seven labels on a sheet of 2 x 3 positions fill one page and put one label on a second, which
// shows the page break, the order of positions and the line spacing in one run.
TEST(LabelPrint, PagesFramesAndLinesFromThePaperEdge)
{
    PartRun run("7");
    RecordingSurface surface;  // 600 dpi, printable corner 83 px in
    const LabelPrintOutcome out = PrintLabelRun(surface, run.job, run.in, "Arial");
    EXPECT_TRUE(out.begun);
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(out.run.labels, 7);
    // ASSERT leaves the test at once, so documents[0] below is not read from an empty list. The
    // size checks on pages, frames and texts serve the same purpose.
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& doc = surface.documents[0];
    EXPECT_EQ(doc.title, "BNVK Label Printing");
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.pages.size(), 2u) << "6 positions, then one label on a new page";
    ASSERT_EQ(doc.pages[0].frames.size(), 6u);
    ASSERT_EQ(doc.pages[1].frames.size(), 1u);
    // Margins count from the paper's edge: the printer's offset comes off
    // every position, whether the margin is larger than it (5 mm) or not (3 mm).
    const auto& first = doc.pages[0].frames[0];
    // With a 5 mm margin and 70 mm labels the frame runs from 35 to Px(75) = 1772 - 83 = 1689, and
    // its neighbour starts at that same pixel.
    EXPECT_EQ(first.left, Px(5));
    EXPECT_EQ(first.top, Px(3));
    EXPECT_EQ(first.right, Px(75));
    EXPECT_EQ(first.bottom, Px(40));
    EXPECT_EQ(doc.pages[0].frames[1].left, Px(75));
    // Frame 3 is the first of the second row: positions fill across the three columns before
    // moving down, so its top is 3 + 37 = 40 mm.
    EXPECT_EQ(doc.pages[0].frames[3].top, Px(40));
    EXPECT_EQ(doc.pages[1].frames[0].left, Px(5));
    // Lines one millimetre inside the label, one line height apart.
    const auto& texts = doc.pages[0].texts;
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "100 x 50");
    EXPECT_EQ(texts[0].x, Px(6));
    EXPECT_EQ(texts[0].y, Px(4));
    EXPECT_TRUE(texts[0].font.bold);
    EXPECT_EQ(texts[0].font.points, 12);
    // PartRun sets up the size and name fields, yet the initials get a line of their own between
    // them, at 9 points. Tests that count lines or use line indices depend on this extra line.
    EXPECT_EQ(texts[1].text, "ini-AB ");
    EXPECT_EQ(texts[1].font.points, 9);
    // The step down is the height of the line above, not of the line itself. The first line starts
    // at Px(4) = 94 - 83 = 11, the second at 11 + 100 = 111 and the third at 111 + 75 = 186.
    EXPECT_EQ(texts[1].y, Px(4) + surface.PointsToPixels(12));
    EXPECT_EQ(texts[2].text, "Part AB");
    EXPECT_EQ(texts[2].y, texts[1].y + surface.PointsToPixels(9));
    EXPECT_TRUE(texts[2].opaque) << "texts on a white background";
}

// A margin the designer raised to the printer's border puts the labels at
// that border, not the border's width further in.
TEST(LabelPrint, ARaisedMarginIsNotOffsetTwice)
{
    PartRun run("1");
    RecordingSurface surface;
    // 4.233 mm x 23.622 gives 99.99, which rounds to 100 pixels; less the offset of 100 that
    // leaves 0. Taking the border into account a second time would move the frame to 100.
    surface.offsetX = surface.offsetY = 100;  // 4.233 mm at 600 dpi
    run.in.style.marginLeft = 4.233f;
    run.in.style.marginTop = 4.233f;
    PrintLabelRun(surface, run.job, run.in, "Arial");
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& frame = surface.documents[0].pages[0].frames.at(0);
    EXPECT_EQ(frame.left, 0) << "at the printable corner";
    EXPECT_EQ(frame.top, 0);
}

// Runs the four combinations of earlier orientation and of a document that ends well or fails,
// because the surface has to be handed back as it was on the failing path too.
TEST(LabelPrint, PortraitAndWholePageForTheRunThenAsBefore)
{
    for (const PageOrientation before : {PageOrientation::Landscape, PageOrientation::Portrait}) {
        for (const bool failEnd : {false, true}) {
            PartRun run("7");
            RecordingSurface surface;
            surface.SetOrientation(before);
            surface.failEnd = failEnd;
            PrintLabelRun(surface, run.job, run.in, "Arial");
            ASSERT_EQ(surface.documents.size(), 1u);
            for (const auto& page : surface.documents[0].pages) {
                // Orientation and full page are recorded with each page, so they can still be
                // checked here after the run has put the surface back.
                EXPECT_EQ(page.orientation, PageOrientation::Portrait);
                EXPECT_TRUE(page.fullPage);
            }
            EXPECT_EQ(surface.Orientation(), before);
            EXPECT_FALSE(surface.FullPage());
        }
    }
}

// Separates the two ways to fail: a document that started but could not be finished has begun set,
// one that could not start has not. In both, failed is set and the surface's own message comes
// through as the error.
TEST(LabelPrint, AFailedDocumentIsReported)
{
    {
        PartRun run("2");
        RecordingSurface surface;
        surface.failEnd = true;
        const LabelPrintOutcome out = PrintLabelRun(surface, run.job, run.in, "Arial");
        EXPECT_TRUE(out.begun);
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.error, "cannot finish");
    }
    {
        PartRun run("2");
        RecordingSurface surface;
        surface.failBegin = true;
        const LabelPrintOutcome out = PrintLabelRun(surface, run.job, run.in, "Arial");
        EXPECT_FALSE(out.begun);
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.error, "cannot start");
    }
}

TEST(LabelPrint, LinesStayInsideTheirFrame)
{
    PartRun run("2");
    run.job.PartTable.cell(pcBandCode1, 1) = "KOROMANDEL-HRAST-22MM";
    run.job.PartTable.cell(pcBandCode1 + 1, 1) = "PVC2";
    // Entry 184 names the first edge and 185 the second. The band line joins name and code with a
    // hyphen, which gives the "Edge1-KOROMANDEL-HRAST-22MM" looked for below.
    run.job.LanguageTable[184] = "Edge1";
    run.job.LanguageTable[185] = "Edge2";
    // Many lines: those below the frame are left out. The band line, too
    // wide for the label, goes on over further lines.
    for (int f = lfCompany; f <= lfDate; ++f)
        run.in.content[0]->fields[size_t(f)] = {true, false, 12, "Line "};
    RecordingSurface surface;
    PrintLabelRun(surface, run.job, run.in, "Arial");
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& page = surface.documents[0].pages[0];
    ASSERT_EQ(page.frames.size(), 2u);
    // Becomes true when the first edge's name and code turn up unbroken within one recorded text,
    // showing that the long line was divided between words and not inside the code.
    bool broken = false;
    for (const auto& t : page.texts) {
        // The label each text belongs to: the one whose frame holds its corner.
        const RecordingSurface::RectItem* frame = nullptr;
        // Left and top count as inside, right and bottom do not. Neighbouring frames share an edge
        // pixel, so a text starting on that pixel belongs to one label and not to two.
        for (const auto& f : page.frames)
            if (t.x >= f.left && t.x < f.right && t.y >= f.top && t.y < f.bottom)
                frame = &f;
        ASSERT_NE(frame, nullptr) << t.text;
        // A fresh surface with the text's own font gives its width again without touching the one
        // under test. It has the same default resolution, so the pixels compare directly.
        RecordingSurface measure;
        measure.SetFont(t.font);
        // The frame's right and bottom lie one past its last pixel, and the extra 1 keeps text off
        // the frame's own line.
        EXPECT_LE(t.x + measure.TextWidth(t.text), frame->right - 1) << t.text;
        EXPECT_LE(t.y + measure.PointsToPixels(t.font.points), frame->bottom - 1) << t.text;
        EXPECT_EQ(t.text.find("\xE2\x80\xA6"), std::string::npos) << "broken, not cut: " << t.text;
        if (t.text.find("Edge1-KOROMANDEL-HRAST-22MM") != std::string::npos)
            broken = true;
    }
    EXPECT_TRUE(broken);
}

// Widths on the recording surface grow by whole characters, so the expected cuts can be counted:
// five letters less one pixel leave room for four places, three letters and the ellipsis. At 10
// points a character takes 49 pixels, so a width of 10 does not hold even the ellipsis and the
// result is empty.
TEST(LabelPrint, ElideKeepsWholeCharacters)
{
    RecordingSurface s;
    s.SetFont({"Arial", 10, false});
    const std::string text = "ŠČĆŽĐ";
    EXPECT_EQ(ElideToWidth(s, text, s.TextWidth(text)), text);
    EXPECT_EQ(ElideToWidth(s, text, s.TextWidth(text) - 1), "ŠČĆ…") << "the ellipsis takes a place too";
    EXPECT_EQ(ElideToWidth(s, text, s.TextWidth("ŠČ…")), "ŠČ…");
    EXPECT_EQ(ElideToWidth(s, text, s.TextWidth("…")), "…");
    EXPECT_EQ(ElideToWidth(s, text, 10), "");
    // Four bytes a character: the head still ends between two characters.
    const std::string wide = "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "cd";
    EXPECT_EQ(ElideToWidth(s, wide, s.TextWidth("abc\xE2\x80\xA6")), "ab\xF0\x9F\x98\x80\xE2\x80\xA6");
    EXPECT_EQ(ElideToWidth(s, wide, s.TextWidth("abcd\xE2\x80\xA6")), "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE2\x80\xA6");
}

// A run that yields no label must not open a document. That is neither begun nor failed, which
// sets it apart from a surface that refuses to start.
TEST(LabelPrint, NoJobWithoutALabel)
{
    struct Case {
        const char* what;
        const char* qty;
        int columns;
        bool offcutsOnly;
        // Row number of the quantity that cannot be used, counted from 1; 0 means that no row was
        // at fault.
        int badRow;
    };
    const Case cases[] = {
        {"no position", "3", 0, false, 0},
        {"quantity 0", "0", 3, false, 0},
        {"the first quantity is not a whole number", "2.5", 3, false, 1},
        {"offcuts only, none usable", "3", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartRun run(c.qty);
        run.in.style.columns = c.columns;
        if (c.offcutsOnly) {
            // Parts are switched off so that the offcut alone decides whether there is a label.
            // Slot 2 gets content as well, so an empty slot is not what leaves the run without
            // labels.
            run.in.parts = false;
            run.in.offcuts = true;
            run.in.content[2] = run.in.content[0];
            run.job.SheetInstances.push_back({28000, 20700, 1, 1, 1});
            run.job.Offcuts.push_back({1, 0, 0, 50, 50});
        }
        RecordingSurface surface;
        // Landscape differs from the portrait that a run prints in, so a surface left changed by
        // the early exit would show up in the last check.
        surface.SetOrientation(PageOrientation::Landscape);
        const LabelPrintOutcome out = PrintLabelRun(surface, run.job, run.in, "Arial");
        EXPECT_FALSE(out.begun);
        EXPECT_FALSE(out.failed);
        EXPECT_TRUE(surface.documents.empty());
        EXPECT_EQ(out.run.badQuantityRow, c.badRow);
        EXPECT_EQ(surface.Orientation(), PageOrientation::Landscape);
    }
}

}  // namespace

namespace {

// A kitchen job's part rows as a workshop types them: Serbian edge names,
// every edge banded on some parts.
struct KitchenLabels {
    Job job;
    KitchenLabels()
    {
        // Entries 184 to 187 name the four edges in the order of the band cells, so bands[0]
        // prints with the name from 184 and bands[3] with the one from 187.
        job.LanguageTable[184] = "Kant dužine 1";
        job.LanguageTable[185] = "Kant dužine 2";
        job.LanguageTable[186] = "Kant širine 1";
        job.LanguageTable[187] = "Kant širine 2";
        job.Details.coverTitle = "Kuhinja Petrović, Novi Sad";
        job.Details.clientName = "Jovana";
        job.Details.clientSurname = "Đorđević-Stojanović";
        struct Row {
            const char *length, *width, *qty, *initials, *bands[4];
        };
        const Row rows[] = {
            {"2400", "620", "2", "Bočna", {"ABS2-HRAST", "ABS2-HRAST", "ABS0.8", "ABS0.8"}},
            {"764", "560", "4", "Leđa", {"-", "-", "-", "-"}},
            {"1016.5", "96", "3", "KOR", {"ABS2-BELA", "-", "ABS2-BELA", "ABS2-BELA"}},
            {"720", "397", "2", "Vrata", {"ABS2", "ABS2", "ABS2", "ABS2"}},
        };
        // Raised before use, so the first part lands in row 1 and r ends as the row count. The
        // quantities 2 + 4 + 3 + 2 make the 11 labels expected by the test of the shipped styles.
        int r = 0;
        for (const Row& row : rows) {
            ++r;
            job.PartTable.cell(pcLength, r) = row.length;
            job.PartTable.cell(pcWidth, r) = row.width;
            job.PartTable.cell(pcQuantity, r) = row.qty;
            job.PartTable.cell(pcInitials, r) = row.initials;
            for (int i = 0; i < 4; ++i)
                job.PartTable.cell(pcBandCode1 + i, r) = row.bands[i];
        }
        job.PartRowCount = r;
    }
};

// Reads the real configuration from the source tree, so a change to its styles or its part content
// is put through the test below.
std::string Shipped() { return std::string(BRENVIK_SOURCE_DIR) + "/Config/bnvklabels.xml"; }

}  // namespace

// Every shipped style on a printer that cannot mark the outer 4.233 mm of
// the paper: frames stay on the stickers, every text lies inside both its
// frame and the printable area, and no line loses a word.
TEST(LabelPrint, ShippedStylesOnAPrinterWithABorder)
{
    const std::optional<LabelPrintContent> content = ReadPrintContent(Shipped(), LabelKind::Part);
    ASSERT_TRUE(content);
    for (int index = 0; index < 3; ++index) {
        const std::optional<LabelSheetStyle> style = ReadPrintStyle(Shipped(), index);
        ASSERT_TRUE(style);
        SCOPED_TRACE("style " + IntToStr(index));
        KitchenLabels kitchen;
        LabelRunInput in;
        in.style = *style;
        in.parts = true;
        in.content[0] = content->values;
        in.dateText = "17/12/2026 - 10:15 ";
        // A4 at 600 dpi drawn from the paper's corner, as a queue does with
        // the whole page on; its border is 100 px (4.233 mm).
        RecordingSurface surface(4961, 7016, 600);
        // The offset is 0 because drawing starts at the paper's corner, while the border still
        // marks what the printer can reach. The printable area is then 100 to 4961 - 100 = 4861
        // across and 100 to 7016 - 100 = 6916 down.
        surface.offsetX = surface.offsetY = 0;
        surface.borderX = surface.borderY = 100;
        const PixelBox area = surface.PrintableArea();
        ASSERT_EQ(area, (PixelBox{100, 100, 4861, 6916}));
        const LabelPrintOutcome out = PrintLabelRun(surface, kitchen.job, in, "Arial");
        ASSERT_FALSE(out.failed);
        EXPECT_EQ(out.run.labels, 11);
        // A cut line would have lost words, so sizes in the shipped styles have to leave room for
        // these long names by shrinking or breaking lines.
        EXPECT_EQ(out.cutLines, 0);
        ASSERT_EQ(surface.documents.size(), 1u);
        const std::vector<PlacedLabel> placed = BuildLabelSequence(kitchen.job, in);
        // Runs on across pages without being reset, because the sequence is one list for the whole
        // run, in the order in which frames are recorded.
        size_t label = 0;
        for (const auto& page : surface.documents[0].pages) {
            for (const auto& frame : page.frames) {
                ASSERT_LT(label, placed.size());
                EXPECT_EQ(frame.left, Px(placed[label].xMm, 0)) << "on the sticker";
                EXPECT_EQ(frame.top, Px(placed[label].yMm, 0));
                // What this label prints, read back in order.
                std::string printed;
                for (const auto& t : page.texts) {
                    if (t.x < frame.left || t.x >= frame.right || t.y < frame.top || t.y >= frame.bottom)
                        continue;
                    RecordingSurface measure;
                    measure.SetFont(t.font);
                    const int right = t.x + measure.TextWidth(t.text), bottom = t.y + measure.TextHeight();
                    EXPECT_GE(t.x, area.left) << t.text;
                    EXPECT_GE(t.y, area.top) << t.text;
                    // The nearer of the two limits counts: a sticker may reach past the printable
                    // area at the paper's edge, and inside the sheet its own frame is the tighter
                    // one.
                    EXPECT_LE(right, std::min(area.right, frame.right - 1)) << t.text;
                    EXPECT_LE(bottom, std::min(area.bottom, frame.bottom - 1)) << t.text;
                    EXPECT_GE(t.font.points, kLabelFloorPoints) << t.text;
                    EXPECT_EQ(t.text.find("\xE2\x80\xA6"), std::string::npos) << t.text;
                    printed += t.text + " ";
                }
                for (const LabelLine& line : placed[label].lines) {
                    // Broken lines join again at blanks; no word is lost.
                    std::string word;
                    // The added blank closes the last word, which would otherwise not be looked
                    // up. "2400 x 620" is checked as "2400", "x" and "620".
                    for (char c : line.text + " ") {
                        if (c != ' ') {
                            word += c;
                        } else if (!word.empty()) {
                            EXPECT_NE(printed.find(word), std::string::npos) << "\"" << word << "\" of " << line.text;
                            word.clear();
                        }
                    }
                }
                ++label;
            }
        }
        EXPECT_EQ(label, placed.size());
        // Two matches, because the first row has quantity 2.
        const auto size = surface.TextsContaining(0, 0, "2400 x 620");
        ASSERT_EQ(size.size(), 2u);
        EXPECT_EQ(size[0].text, "2400 x 620") << "the first label's size, whole";
        // Text starts 1 mm inside the label unless the border reaches further in. With a left
        // margin of 0 that would be Px(1, 0) = 24, so the text moves to 100.
        EXPECT_EQ(size[0].x, std::max(Px(style->marginLeft + 1, 0), area.left));
    }
}

TEST(LabelPrint, LinesFitBeforeTheyAreCut)
{
    RecordingSurface s;  // 600 dpi: a character is 0.6 x points x 600 / 72 px wide
    // Divides in the same order as the surface, so the truncation matches: 10 points are 83
    // pixels, and ten characters take 830 x 6 / 10 = 498.
    auto w = [](int chars, int points) { return chars * (points * 600 / 72) * 6 / 10; };
    struct Case {
        const char* what;
        std::string text;
        int points;
        int width, height;
        std::vector<std::pair<std::string, int>> expected;  // text, points
        int cut;
    };
    const std::string ten = "abcd efghi";
    // Traces the order of remedies with widths that fit exactly. At 12 points the ten characters
    // need 600 pixels and 348 are there: with height 200 the line is broken and keeps its size,
    // with height 100 it shrinks to 7 points. At width 249 even 6 points would need 300, so it is
    // broken. With height 132 and width 198, two lines of 10 or 9 points need 166 or 150, so both
    // are set at 8, which takes exactly 132.
    const Case cases[] = {
        {"fits as it is", ten, 10, w(10, 10), 1000, {{ten, 10}}, 0},
        {"set a little smaller", ten, 10, w(10, 9), 1000, {{ten, 9}}, 0},
        {"set smaller where there is no height for two lines", ten, 10, w(10, 8), 10 * 600 / 72, {{ten, 8}}, 0},
        {"broken at the blank below the floor", ten, 10, w(5, 10), 1000, {{"abcd", 10}, {"efghi", 10}}, 0},
        {"broken at its own size before it is set much smaller", ten, 12, w(10, 7), 2 * (12 * 600 / 72),
         {{"abcd", 12}, {"efghi", 12}}, 0},
        {"set smaller where the label has no height for two lines", ten, 12, w(10, 7), 12 * 600 / 72, {{ten, 7}}, 0},
        {"broken smaller when its own size has no height for two lines", ten, 10, w(5, 8),
         2 * (8 * 600 / 72), {{"abcd", 8}, {"efghi", 8}}, 0},
        {"cut only when nothing fits", ten, 10, w(5, 6), 6 * 600 / 72, {{"abcd\xE2\x80\xA6", 6}}, 1},
        {"no height at all: left out", ten, 10, w(10, 10), 10, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedLabel f = FitLabelLines(s, {{c.text, c.points, false}}, "Arial", c.width, c.height);
        ASSERT_EQ(f.lines.size(), c.expected.size());
        for (size_t i = 0; i < f.lines.size(); ++i) {
            EXPECT_EQ(f.lines[i].text, c.expected[i].first);
            EXPECT_EQ(f.lines[i].font.points, c.expected[i].second);
        }
        EXPECT_EQ(int(f.cutLines.size()), c.cut);
    }
    // A broken line leaves the height the lines below it need: two lines of
    // 10 points would leave none for the next line, two of 6 points do.
    const FittedLabel f =
        FitLabelLines(s, {{ten, 10, false}, {"x", 10, false}}, "Arial", w(5, 10), 2 * (6 * 600 / 72) + 10 * 600 / 72);
    // The height is 2 x 50 + 83 = 183. Two lines of 7 points take 116 and leave 67, short of the
    // 83 that "x" needs at 10 points; two of 6 take 100 and leave exactly 83, so "x" starts at
    // 100.
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[0].font.points, 6);
    EXPECT_EQ(f.lines[1].text, "efghi");
    EXPECT_EQ(f.lines[2].text, "x");
    EXPECT_EQ(f.lines[2].y, 2 * (6 * 600 / 72));
    EXPECT_TRUE(f.cutLines.empty());
}

// The designer's preview lays the labels out as a run prints them: the same
// boxes and lines, with the lines that could not fit even at the floor size
// counted as cut.
TEST(LabelPrint, PreviewShowsTheFirstSheetAsPrintedAndWhatIsCut)
{
    struct Case {
        const char* what;
        std::string company;
        std::vector<int> cut;  // lines cut on every label
    };
    const Case cases[] = {
        {"everything fits", "Quendix", {}},
        // 60 characters need 60 x 30 px at the floor, twice the label's
        // width, and there is no height for further lines.
        {"a company too long for the label at 6 points", std::string(60, 'C'), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartRun run("7");
        run.job.settings.CompanyName = c.company;
        run.in.content[0]->fields[lfCompany] = {true, false, 8, ""};
        // The four lines need 100 + 75 + 83 + 66 = 324 pixels of the label's 354, so height is no
        // reason for a cut and the length of the company name decides.
        run.in.style.length = 30;
        run.in.style.width = 15;  // room for the four lines at their own sizes
        RecordingSurface surface;
        surface.SetOrientation(PageOrientation::Landscape);
        const LabelPreview preview = BuildLabelPreview(surface, run.job, run.in, "Arial");
        EXPECT_EQ(surface.Orientation(), PageOrientation::Landscape) << "the surface is given back";
        EXPECT_FALSE(surface.FullPage());
        EXPECT_TRUE(surface.documents.empty()) << "nothing printed";
        ASSERT_EQ(preview.labels.size(), 6u) << "the first sheet only";
        for (const LabelPreviewItem& item : preview.labels)
            EXPECT_EQ(item.fitted.cutLines, c.cut);
        EXPECT_EQ(preview.cutLines, int(6 * c.cut.size()));

        // What the run prints on the first page is what the preview laid out.
        const LabelPrintOutcome out = PrintLabelRun(surface, run.job, run.in, "Arial");
        // The preview counts the six labels of the first sheet, the run all seven, so the two
        // totals differ when a line is cut.
        EXPECT_EQ(out.cutLines, int(7 * c.cut.size()));
        ASSERT_EQ(surface.documents.size(), 1u);
        const auto& page = surface.documents[0].pages[0];
        ASSERT_EQ(page.frames.size(), 6u);
        // The page keeps its texts in one flat list, label after label, so this index runs on
        // through the loop over labels instead of starting again.
        size_t text = 0;
        for (size_t i = 0; i < 6; ++i) {
            const LabelPreviewItem& item = preview.labels[i];
            EXPECT_EQ(page.frames[i].left, item.box.frame.left);
            EXPECT_EQ(page.frames[i].bottom, item.box.frame.bottom);
            for (const FittedLine& line : item.fitted.lines) {
                ASSERT_LT(text, page.texts.size());
                EXPECT_EQ(page.texts[text].text, line.text);
                EXPECT_EQ(page.texts[text].font, line.font);
                EXPECT_EQ(page.texts[text].x, item.box.text.left);
                // A fitted line's y counts from the top of the text box, not from the page, so the
                // box's top has to be added before drawing or comparing.
                EXPECT_EQ(page.texts[text].y, item.box.text.top + line.y);
                ++text;
            }
        }
        if (!c.cut.empty()) {
            const FittedLine& company = preview.labels[0].fitted.lines.back();
            EXPECT_TRUE(company.cut);
            EXPECT_EQ(company.font.points, kLabelFloorPoints);
            // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the text.
            EXPECT_EQ(company.text.substr(company.text.size() - 3), "\xE2\x80\xA6");
        }
    }
}

TEST(LabelPrint, PreviewOfAJobWithoutPartsShowsASamplePart)
{
    PartRun run("1");
    Job empty;
    empty.Details.author = "Ana";
    // The sample takes over the job's details and adds a part, so the preview shows the user's own
    // author beside made-up sizes.
    const Job sample = LabelSampleJob(empty);
    EXPECT_EQ(sample.Details.author, "Ana");
    run.in.content[0]->fields[lfAuthor] = {true, false, 8, ""};
    RecordingSurface surface;
    // The preview does not put in a sample by itself: a job without rows gives no labels, and the
    // caller has to pass the sample job.
    EXPECT_TRUE(BuildLabelPreview(surface, empty, run.in, "Arial").labels.empty());
    const LabelPreview preview = BuildLabelPreview(surface, sample, run.in, "Arial");
    ASSERT_EQ(preview.labels.size(), 1u);
    const auto& lines = preview.labels[0].label.lines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "720 x 397");
    EXPECT_EQ(lines[3].text, "Ana");
}

// A sheet reaching the paper's edges on a printer with a border: labels at
// the border have less room, and every label lays out in that room, so
// labels alike print alike.
TEST(LabelPrint, LabelsAlikePrintAlikeAtThePrintersBorder)
{
    PartRun run("40");
    run.job.PartTable.cell(pcBandCode1, 1) = "ABS2-HRAST";
    run.job.PartTable.cell(pcBandCode1 + 2, 1) = "ABS2-HRAST";
    run.job.LanguageTable[184] = "Kant dužine 1";
    run.job.LanguageTable[186] = "Kant širine 1";
    // Ten rows of 29.7 mm and four columns of 52.5 mm make 297 x 210 mm, the whole A4 sheet, so
    // the outer labels lie partly in the border.
    run.in.style.rows = 10;
    run.in.style.columns = 4;
    run.in.style.length = 52.5f;
    run.in.style.width = 29.7f;
    run.in.style.marginLeft = run.in.style.marginTop = 0;
    for (int f = lfCompany; f <= lfDate; ++f)
        run.in.content[0]->fields[size_t(f)] = {true, false, 8, "Line "};
    RecordingSurface surface(4961, 7016, 600);
    surface.offsetX = surface.offsetY = 0;
    surface.borderX = surface.borderY = 100;
    const LabelPage page = LabelPageOf(surface);
    const LabelTextSize common = CommonLabelTextSize(page, run.in.style);
    PlacedLabel inside;
    // Second column and second row, clear of the border on each side, so its box has the full room
    // to compare with the common one. In the corner label text would start at 24 pixels but has to
    // wait until 100, which costs 76.
    inside.xMm = 52.5;
    inside.yMm = 29.7;
    const LabelBox box = LabelBoxOf(page, inside, run.in.style);
    EXPECT_LT(common.width, box.text.right - box.text.left) << "less room at the border";
    EXPECT_LT(common.height, box.text.bottom - box.text.top);

    PrintLabelRun(surface, run.job, run.in, "Arial");
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& p = surface.documents[0].pages[0];
    ASSERT_EQ(p.frames.size(), 40u);
    // Each label's texts relative to its first text.
    std::vector<std::vector<std::tuple<std::string, int, int, int>>> labels(40);
    for (const auto& t : p.texts)
        for (size_t i = 0; i < p.frames.size(); ++i)
            if (t.x >= p.frames[i].left && t.x < p.frames[i].right && t.y >= p.frames[i].top &&
                t.y < p.frames[i].bottom)
                labels[i].emplace_back(t.text, t.x, t.y, t.font.points);
    // Turns positions on the page into distances from the label's first text. x0 and y0 are copies
    // taken beforehand, because the loop changes the first entry too and later ones would
    // otherwise be measured from 0.
    for (auto& l : labels) {
        ASSERT_FALSE(l.empty());
        const int x0 = std::get<1>(l[0]), y0 = std::get<2>(l[0]);
        for (auto& [text, x, y, points] : l) {
            x -= x0;
            y -= y0;
        }
    }
    // Label 0 sits in the top left corner, where the border takes room, so equality with it shows
    // that inner labels hold back to the same room.
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], labels[0]) << "label " << i;
}
