#include <gtest/gtest.h>

#include "core/diagram.h"
#include "core/grouping.h"
#include "core/convert.h"
#include "support/workshop_diagrams.h"

namespace {

int CharWidth6(const std::string& s) { return int(s.size()) * 6; }

void SetTexts(Job& job)
{
    job.LanguageTable[36] = "L:";
    job.LanguageTable[37] = "W:";
    job.LanguageTable[38] = "A";
    job.LanguageTable[70] = "Sheet";
}

// A 2800 x 2070 mm sheet, kerf 4 mm, millimetres and square metres: two
// copies of one part (one turned) and three offcuts.
Job WorkshopJob()
{
    Job job;
    SetTexts(job);
    job.settings.JedMere = luMillimetre;
    job.settings.AreaStyle = auSquareMetre;
    job.settings.Testera = 40;
    job.SheetRowCount = 1;
    job.SheetTable.cell(1, 1) = "2800";
    job.SheetTable.cell(2, 1) = "2070";
    job.SheetTable.cell(3, 1) = "1";
    job.SheetInstances = {{28000, 20700, 1, 1, 1}};
    job.PartRowCount = 1;
    const char* row[kPartCols] = {"", " 600 ", "400", "2", " AB ", "0", "-", "-", "-", "-",
                                  "0", "0", "0", "0", "a", "a", "b", ""};
    for (int c = 0; c < kPartCols; ++c)
        job.PartTable.cell(c, 1) = row[c];
    job.PlacedParts = {{1, 0, 0, 6040, 4040, 0, 1}, {1, 6040, 0, 10080, 6040, 1, 1}};
    job.Offcuts = {{1, 0, 4040, 10040, 20700}, {1, 18040, 0, 28000, 20700}, {1, 10080, 0, 10160, 5000}};
    job.LayoutTable = {{1, 1}};
    return job;
}

}  // namespace

TEST(DiagramScene, ScaleAndPixelsTruncate)
{
    // 28000 / 700 = 40 beats 20700 / 600 = 34.5.
    EXPECT_FLOAT_EQ(DiagramScale(28000, 20700, 700, 600), 40.0f);
    EXPECT_FLOAT_EQ(DiagramScale(28000, 20700, 700, 400), 51.75f);
    EXPECT_EQ(DiagramScale(28000, 20700, 0, 400), 0.0f);
    EXPECT_EQ(ToPixels(0, 4040, 10040, 20700, 40.0f), (PixelRect{0, 101, 251, 517}));
    EXPECT_EQ(ToPixel(6079, 40.0f), 151);
}

TEST(DiagramScene, PartsShowNetSizesMarksAndInitials)
{
    Job job = WorkshopJob();
    job.PartTable.cell(10, 1) = "2";  // a 2 mm band on one length edge narrows the part
    const DiagramScene sc = BuildDiagramScene(job, 0, 700, 600, CharWidth6);
    ASSERT_TRUE(sc.drawable);
    EXPECT_EQ(sc.layoutNumber, "1");
    EXPECT_EQ(sc.sheetHeading, "Sheet 2800mm x 2070mm A=5.796 m² (x1)");
    ASSERT_EQ(sc.parts.size(), 2u);

    const DiagramPartItem& flat = sc.parts[0];
    EXPECT_EQ(flat.rect, (PixelRect{0, 0, 151, 101}));
    EXPECT_EQ(flat.top, (PlacedText{60, 1, "600aa"}));   // (151 - 30) div 2
    EXPECT_EQ(flat.side, (PlacedText{1, 50, "398b"}));
    EXPECT_EQ(flat.initials, (PlacedText{75, 50, "AB"}));

    // Turned: the width runs along the top, each size with the marks of its edges.
    const DiagramPartItem& turned = sc.parts[1];
    EXPECT_EQ(turned.top.text, "398b");
    EXPECT_EQ(turned.side.text, "600aa");
}

TEST(DiagramScene, OffcutsShowUsableSizesWhenWideEnough)
{
    const Job job = WorkshopJob();
    const DiagramScene sc = BuildDiagramScene(job, 0, 700, 600, CharWidth6);
    ASSERT_EQ(sc.offcuts.size(), 3u);
    // The kerf comes off except at the sheet's far edges.
    EXPECT_EQ(sc.offcuts[0].length, (PlacedText{115, 105, "1000"}));
    EXPECT_EQ(sc.offcuts[0].width, (PlacedText{4, 309, "1666"}));
    EXPECT_TRUE(sc.offcuts[0].showSizes);
    EXPECT_EQ(sc.offcuts[1].length.text, "996");
    // 8 mm wide: hatched and framed, no texts.
    EXPECT_FALSE(sc.offcuts[2].showSizes);

    // A saw cut wider than the strip leaves nothing to cut from it: no texts.
    Job wide = WorkshopJob();
    wide.settings.Testera = 150;
    wide.Offcuts = {{1, 10080, 0, 10200, 5000}, {1, 10080, 5000, 10290, 10000}};
    const DiagramScene ws = BuildDiagramScene(wide, 0, 700, 600, CharWidth6);
    ASSERT_EQ(ws.offcuts.size(), 2u);
    EXPECT_FALSE(ws.offcuts[0].showSizes);  // 12 mm less a 15 mm cut
    EXPECT_TRUE(ws.offcuts[1].showSizes);   // 21 mm less a 15 mm cut
    EXPECT_EQ(ws.offcuts[1].length.text, "6");
}

TEST(DiagramScene, NothingDrawnWithoutSheetRowsLayoutsOrValidSheet)
{
    Job job = WorkshopJob();
    EXPECT_FALSE(BuildDiagramScene(job, 1, 700, 600, CharWidth6).drawable);
    EXPECT_FALSE(BuildDiagramScene(job, -1, 700, 600, CharWidth6).drawable);
    EXPECT_FALSE(BuildDiagramScene(job, 0, 0, 600, CharWidth6).drawable);
    Job noRows = job;
    noRows.SheetRowCount = 0;
    EXPECT_FALSE(BuildDiagramScene(noRows, 0, 700, 600, CharWidth6).drawable);
    // A layout naming a sheet that does not exist (a damaged project file).
    Job badSheet = job;
    badSheet.LayoutTable = {{7, 1}};
    EXPECT_FALSE(BuildDiagramScene(badSheet, 0, 700, 600, CharWidth6).drawable);
}

TEST(DiagramScene, PartRowOutsideTheTableDrawsOnlyTheFrame)
{
    Job job = WorkshopJob();
    job.PlacedParts[0].gridRow = 5000;
    job.PlacedParts[1].gridRow = 0;
    const DiagramScene sc = BuildDiagramScene(job, 0, 700, 600, CharWidth6);
    ASSERT_EQ(sc.parts.size(), 2u);
    EXPECT_EQ(sc.parts[0].rect, (PixelRect{0, 0, 151, 101}));
    EXPECT_EQ(sc.parts[0].top.text, "");
    EXPECT_EQ(sc.parts[1].initials.text, "");
}

TEST(DiagramScene, LargeSheetAreaDoesNotOverflow)
{
    Job job = WorkshopJob();
    job.SheetInstances[0].length = 60000;  // 6 m x 6 m: 3.6e9 hundredths of mm²
    job.SheetInstances[0].width = 60000;
    job.SheetTable.cell(1, 1) = job.SheetTable.cell(2, 1) = "6000";
    EXPECT_EQ(BuildDiagramScene(job, 0, 700, 600, CharWidth6).sheetHeading, "Sheet 6000mm x 6000mm A=36 m² (x1)");
}

TEST(HatchRect, LinesRiseAtFortyFiveDegreesAndSpacingHasAFloor)
{
    const std::vector<PixelLine> lines = HatchRect(10, 20, 30, 25, 10);
    const std::vector<PixelLine> expected = {{10, 20, 10, 20}, {20, 20, 15, 25}, {30, 20, 25, 25}};
    EXPECT_EQ(lines, expected);
    // Spacings below 5 (0 would never end) draw as 5.
    EXPECT_EQ(HatchRect(10, 20, 30, 25, 0).size(), 6u);
    EXPECT_EQ(HatchRect(10, 20, 30, 25, 3), HatchRect(10, 20, 30, 25, 5));
    EXPECT_EQ(HatchRect(0, 0, 10, 4, 0).size(), 3u);
}

TEST(HatchLines, SpacingBelowOneStillEnds)
{
    for (int spacing : {0, -5}) {
        EXPECT_EQ(HatchLines(0, 0, 10, 10, spacing).size(), 21u);
    }
    const auto lines = HatchLines(100, 200, 130, 210, 10);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].x1, 120);  // 20 along: on the top edge
    EXPECT_EQ(lines[2].y1, 200);
    EXPECT_EQ(lines[2].x2, 110);  // past the height: along the bottom
    EXPECT_EQ(lines[2].y2, 210);
    EXPECT_EQ(lines[4].x1, 130);  // past the width: down the right edge
    EXPECT_EQ(lines[4].y1, 210);
}

// --- hover and join through the view -------------------------------------

namespace {

// Sheets 1 and 2 of 1000 x 1000 tenths, each with a part at x 800..1000,
// shown in a 100 x 100 area (10 tenths a pixel). Grouping puts both sheets
// in one layout that shows sheet 1.
Job JoinJob(std::vector<OffcutRect> offcuts)
{
    Job job;
    SetTexts(job);
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 0;
    job.SheetRowCount = 1;
    job.SheetTable.cell(1, 1) = "100";
    job.SheetTable.cell(2, 1) = "100";
    job.SheetTable.cell(3, 1) = "2";
    job.SheetInstances = {{1000, 1000, 2, 1, 1}, {1000, 1000, 2, 2, 1}};
    job.PartRowCount = 1;
    job.PartTable.cell(1, 1) = "20";
    job.PartTable.cell(2, 1) = "100";
    job.PartTable.cell(3, 1) = "2";
    job.PlacedParts = {{1, 800, 0, 1000, 1000, 0, 1}, {2, 800, 0, 1000, 1000, 0, 1}};
    job.Offcuts = std::move(offcuts);
    return job;
}

struct Item {
    bool part = false;
    int index = 0;
};

void Hover(DiagramView& view, Job& job, Item it)
{
    if (it.part) {
        view.MouseMove(90, 50, 100, 100);
        return;
    }
    const OffcutRect& o = job.Offcuts[size_t(it.index)];
    if (o.sheet != 1) {  // not reachable by the mouse: left over from elsewhere
        view.Join().hovered = it.index;
        return;
    }
    view.MouseMove((o.x0 + o.x1) / 20, (o.y0 + o.y1) / 20, 100, 100);
}

struct JoinCase {
    const char* name;
    std::vector<OffcutRect> offcuts;
    Item first, second;
    JoinOutcome outcome;
    std::vector<OffcutRect> after;  // empty: unchanged
};

bool SameRects(const std::vector<OffcutRect>& a, const std::vector<OffcutRect>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].sheet != b[i].sheet || a[i].x0 != b[i].x0 || a[i].y0 != b[i].y0 || a[i].x1 != b[i].x1 ||
            a[i].y1 != b[i].y1)
            return false;
    return true;
}

}  // namespace

TEST(DiagramJoin, TableOfCases)
{
    const Item o0{false, 0}, o1{false, 1}, o2{false, 2}, part{true, 0};
    const std::vector<JoinCase> cases = {
        {"side by side, same top", {{1, 0, 0, 500, 300}, {1, 500, 0, 800, 1000}}, o0, o1, JoinOutcome::Joined,
         {{1, 0, 0, 800, 300}, {1, 500, 300, 800, 1000}}},
        {"side by side, right one first", {{1, 0, 0, 500, 300}, {1, 500, 0, 800, 1000}}, o1, o0,
         JoinOutcome::Joined, {{1, 0, 0, 800, 300}, {1, 500, 300, 800, 1000}}},
        {"side by side, the left one taller", {{1, 0, 0, 500, 1000}, {1, 500, 0, 800, 300}}, o0, o1,
         JoinOutcome::Joined, {{1, 0, 0, 800, 300}, {1, 0, 300, 500, 1000}}},
        {"side by side, same bottom", {{1, 0, 700, 500, 1000}, {1, 500, 0, 800, 1000}}, o0, o1,
         JoinOutcome::Joined, {{1, 0, 700, 800, 1000}, {1, 500, 0, 800, 700}}},
        {"side by side, same bottom, right one shorter", {{1, 0, 0, 500, 1000}, {1, 500, 700, 800, 1000}}, o1, o0,
         JoinOutcome::Joined, {{1, 0, 700, 800, 1000}, {1, 0, 0, 500, 700}}},
        {"stacked, same left", {{1, 0, 0, 500, 300}, {1, 0, 300, 800, 600}}, o0, o1, JoinOutcome::Joined,
         {{1, 0, 0, 500, 600}, {1, 500, 300, 800, 600}}},
        {"stacked, same left, upper one wider", {{1, 0, 300, 500, 600}, {1, 0, 0, 800, 300}}, o0, o1,
         JoinOutcome::Joined, {{1, 500, 0, 800, 300}, {1, 0, 0, 500, 600}}},
        {"stacked, same right, lower one first", {{1, 300, 0, 800, 300}, {1, 0, 300, 800, 600}}, o1, o0,
         JoinOutcome::Joined, {{1, 300, 0, 800, 600}, {1, 0, 300, 300, 600}}},
        {"stacked, same right, upper one wider", {{1, 0, 0, 800, 300}, {1, 300, 300, 800, 600}}, o0, o1,
         JoinOutcome::Joined, {{1, 300, 0, 800, 600}, {1, 0, 0, 300, 300}}},
        {"staggered", {{1, 0, 0, 500, 300}, {1, 500, 100, 800, 400}}, o0, o1, JoinOutcome::Cleared, {}},
        {"rows inside without a shared end", {{1, 0, 0, 500, 600}, {1, 500, 100, 800, 400}}, o0, o1,
         JoinOutcome::Cleared, {}},
        {"equal spans side by side merge", {{1, 0, 0, 500, 300}, {1, 500, 0, 800, 300}, {1, 0, 500, 100, 600}}, o1,
         o0, JoinOutcome::Joined, {{1, 0, 0, 800, 300}, {1, 0, 500, 100, 600}}},
        {"equal spans stacked merge", {{1, 600, 900, 700, 1000}, {1, 0, 0, 500, 300}, {1, 0, 300, 500, 1000}}, o1,
         o2, JoinOutcome::Joined, {{1, 600, 900, 700, 1000}, {1, 0, 0, 500, 1000}}},
        {"not touching", {{1, 0, 0, 300, 300}, {1, 500, 0, 800, 300}}, o0, o1, JoinOutcome::Kept, {}},
        {"corners only", {{1, 0, 0, 300, 300}, {1, 300, 300, 600, 600}}, o0, o1, JoinOutcome::Cleared, {}},
        {"same offcut twice", {{1, 0, 0, 500, 300}, {1, 500, 0, 800, 1000}}, o0, o0, JoinOutcome::Cleared, {}},
        {"an offcut, then a part", {{1, 0, 0, 800, 300}, {1, 0, 300, 800, 1000}}, o0, part, JoinOutcome::Cleared,
         {}},
        {"a part, then an offcut", {{1, 0, 0, 800, 300}, {1, 0, 300, 800, 1000}}, part, o1, JoinOutcome::Cleared,
         {}},
        {"an offcut of another sheet", {{1, 0, 0, 500, 300}, {2, 500, 0, 800, 300}}, o0, o1, JoinOutcome::Cleared,
         {}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        Job job = JoinJob(c.offcuts);
        DiagramView view(job);
        ASSERT_EQ(view.SetLayout(0), 0);
        ASSERT_EQ(job.LayoutCount(), 1);

        Hover(view, job, c.first);
        EXPECT_EQ(view.Click(job), JoinOutcome::Selected);
        const int firstSel = view.Join().selected;
        EXPECT_EQ(firstSel, c.first.part ? kPartUnderMouse : c.first.index);
        Hover(view, job, c.second);
        EXPECT_EQ(view.Click(job), c.outcome);
        EXPECT_EQ(view.Join().selected, c.outcome == JoinOutcome::Kept ? firstSel : kNoOffcut);
        EXPECT_TRUE(SameRects(job.Offcuts, c.after.empty() ? c.offcuts : c.after));
    }
}

TEST(DiagramJoin, LayoutChangeClearsSelectionAndHoverButRepaintsDoNot)
{
    Job job = JoinJob({{1, 0, 0, 500, 300}, {1, 500, 0, 800, 1000}});
    job.settings.PrintDuplicate = false;  // two layouts: sheets 1 and 2
    DiagramView view(job);
    ASSERT_EQ(view.SetLayout(0), 0);
    ASSERT_EQ(job.LayoutCount(), 2);

    Hover(view, job, {false, 0});
    view.Click(job);
    // Repaints between the clicks leave the selection alone.
    (void)view.Scene(100, 100, CharWidth6);
    view.MouseMove(50, 99, 100, 100);  // over nothing
    EXPECT_EQ(view.Join().selected, 0);

    EXPECT_EQ(view.SetLayout(1), 1);
    EXPECT_EQ(view.Join().selected, kNoOffcut);
    EXPECT_EQ(view.Join().hovered, kNoOffcut);
    // A click before the mouse touched anything on the new layout selects nothing.
    EXPECT_EQ(view.Click(job), JoinOutcome::Cleared);
    EXPECT_EQ(view.Join().selected, kNoOffcut);
    // The position is clamped to the table.
    EXPECT_EQ(view.SetLayout(7), 1);
    EXPECT_EQ(view.SetLayout(-3), 0);
    EXPECT_EQ(view.Scene(100, 100, CharWidth6).sheet, 1);
}

TEST(DiagramHover, ReadoutAndFrameColours)
{
    Job job = WorkshopJob();
    DiagramView view(job);
    view.SetLayout(0);
    // Offcut 0 spans pixels (0, 101)-(251, 517) at s = 40.
    EXPECT_TRUE(view.MouseMove(100, 300, 700, 600));
    EXPECT_EQ(view.HoverReadout(), "L:1000mm W:1666mm A=1.666 m²");
    EXPECT_EQ(view.FrameOf(false, 0), FrameColour::Red);
    EXPECT_EQ(view.Join().hovered, 0);
    view.Click(job);
    // Still inside: the frame is not redrawn.
    EXPECT_FALSE(view.MouseMove(101, 300, 700, 600));
    EXPECT_EQ(view.FrameOf(false, 0), FrameColour::Red);

    // Over a part: its size less the kerf; red, since an offcut is selected.
    EXPECT_TRUE(view.MouseMove(50, 50, 700, 600));
    EXPECT_EQ(view.HoverReadout(), "L:600mm W:400mm A=0.24 m²");
    EXPECT_EQ(view.FrameOf(true, 0), FrameColour::Red);
    EXPECT_EQ(view.FrameOf(false, 0), FrameColour::Black);
    EXPECT_EQ(view.Join().hovered, kPartUnderMouse);

    // Back over the selected offcut: blue.
    view.MouseMove(100, 300, 700, 600);
    EXPECT_EQ(view.FrameOf(false, 0), FrameColour::Blue);

    // Over nothing: every frame black, the readout stays.
    view.MouseMove(699, 599, 700, 600);
    EXPECT_TRUE(view.Highlights().empty());
    EXPECT_EQ(view.HoverReadout(), "L:1000mm W:1666mm A=1.666 m²");
    // An edge pixel is not inside.
    view.MouseMove(0, 300, 700, 600);
    EXPECT_TRUE(view.Highlights().empty());
}

namespace {

bool Overlap(const PlacedText& a, const PlacedText& b, int height)
{
    return a.x < b.x + CharWidth6(b.text) && b.x < a.x + CharWidth6(a.text) && a.y < b.y + height &&
           b.y < a.y + height;
}

}  // namespace

// Every layout of a workshop job, in a large and a small view: no text covers
// another, and every text stays inside its sheet.
TEST(DiagramScene, WorkshopTextsStayApartAndOnTheSheet)
{
    Job job;
    ASSERT_TRUE(OptimisedWorkshopJob("workshop-600", job));
    const int height = 10;
    for (const auto& [w, h] : {std::pair{700, 600}, std::pair{350, 300}}) {
        int names = 0;
        for (int layout = 0; layout < job.LayoutCount(); ++layout) {
            SCOPED_TRACE("layout " + IntToStr(layout + 1) + " at " + IntToStr(w));
            const DiagramScene sc = BuildDiagramScene(job, layout, w, h, CharWidth6, height);
            ASSERT_TRUE(sc.drawable);
            const SheetInstance& sheet = job.SheetInstances[size_t(sc.sheet) - 1];
            const PixelRect r = ToPixels(0, 0, sheet.length, sheet.width, sc.scale);
            std::vector<PlacedText> texts;
            for (const DiagramPartItem& p : sc.parts) {
                for (const PlacedText& t : {p.top, p.side, p.initials})
                    if (!t.text.empty())
                        texts.push_back(t);
                if (!p.initials.text.empty()) {
                    ++names;
                    // A name stays inside its part.
                    EXPECT_GE(p.initials.x, p.rect.left);
                    EXPECT_LE(p.initials.x + CharWidth6(p.initials.text), p.rect.right);
                }
            }
            for (const DiagramOffcutItem& o : sc.offcuts)
                if (o.showSizes)
                    for (const PlacedText& t : {o.length, o.width})
                        if (!t.text.empty())
                            texts.push_back(t);
            for (size_t i = 0; i < texts.size(); ++i) {
                const PlacedText& t = texts[i];
                EXPECT_TRUE(t.x > r.left && t.y > r.top && t.x + CharWidth6(t.text) < r.right &&
                            t.y + height < r.bottom)
                    << t.text << " at " << t.x << "," << t.y;
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(Overlap(t, texts[j], height)) << t.text << " and " << texts[j].text;
            }
        }
        EXPECT_GT(names, 0);
    }
}

// A name too wide for its part is shortened; one for which no letter fits is
// left out; a name moves off a size text within its part.
TEST(DiagramScene, NamesShortenedMovedOrLeftOut)
{
    auto chars6 = [](const std::string& s) {
        int n = 0;
        for (unsigned char c : s)
            n += (c & 0xC0) != 0x80;
        return n * 6;
    };
    std::vector<DiagramText> texts = {
        {{1, 1, "640"}, 18, 10, {0, 0, 26, 100}, false, true},
        {{1, 1, "Bočna"}, 30, 10, {0, 0, 26, 100}, true, true},   // 24 px of room: 4 letters
        {{45, 50, "KOR"}, 18, 10, {40, 0, 45, 100}, true, true},  // 3 px of room: none
        {{300, 50, "1200"}, 24, 10, {150, 0, 400, 100}, false, true},  // beyond the sheet's right edge
    };
    ArrangeDiagramTexts(texts, PixelRect{0, 0, 200, 200}, chars6);
    EXPECT_TRUE(texts[0].shown);
    ASSERT_TRUE(texts[1].shown);
    EXPECT_EQ(texts[1].placed.text, "Bočn");
    EXPECT_GE(texts[1].placed.y, 11) << "below the size it would cover";
    EXPECT_FALSE(texts[2].shown);
    ASSERT_TRUE(texts[3].shown);
    EXPECT_EQ(texts[3].placed.x, 199 - 24) << "moved back onto the sheet";
}
