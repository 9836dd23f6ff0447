#include <gtest/gtest.h>

#include <cmath>

#include "core/convert.h"
#include "printing/labelprint.h"

namespace {

// Parts of one row, quantity `qty`, on a style of 2 rows x 3 columns of 70 x 37 mm.
struct PartRun {
    Job job;
    LabelRunInput in;
    explicit PartRun(const char* qty)
    {
        job.PartTable.cell(pcLength, 1) = "100";
        job.PartTable.cell(pcWidth, 1) = "50";
        job.PartTable.cell(pcQuantity, 1) = qty;
        job.PartTable.cell(pcInitials, 1) = "AB";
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
        s.fields[lfSize] = {true, true, 12, ""};
        s.fields[lfName] = {true, false, 10, "Part "};
        in.content[0] = s;
    }
};

TEST(LabelPrint, PagesFramesAndLines)
{
    PartRun run("7");
    RecordingSurface surface;  // 600 dpi, printable corner 83 px in
    bool begun = false;
    const LabelRunResult r = PrintLabelRun(surface, run.job, run.in, "Arial", &begun);
    EXPECT_TRUE(begun);
    EXPECT_EQ(r.labels, 7);
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& doc = surface.documents[0];
    EXPECT_EQ(doc.title, "BNVK Label Printing");
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.pages.size(), 2u) << "6 positions, then one label on a new page";
    ASSERT_EQ(doc.pages[0].frames.size(), 6u);
    ASSERT_EQ(doc.pages[1].frames.size(), 1u);
    // Left margin 5 mm less 83 px (3.514 mm) leaves x = 1 mm; the top margin
    // of 3 mm is not larger than the offset and stays: y = 3 mm.
    const float perMm = float(600 * 0.03937007933);
    auto px = [&](double mm) { return int(std::trunc(mm * perMm)); };
    const auto& first = doc.pages[0].frames[0];
    EXPECT_EQ(first.left, px(1));
    EXPECT_EQ(first.top, px(3));
    EXPECT_EQ(first.right, px(71));
    EXPECT_EQ(first.bottom, px(40));
    EXPECT_EQ(doc.pages[0].frames[1].left, px(71));
    EXPECT_EQ(doc.pages[0].frames[3].top, px(40));
    EXPECT_EQ(doc.pages[1].frames[0].left, px(1));
    // Lines one millimetre inside the label, one line height apart.
    const auto& texts = doc.pages[0].texts;
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "100 x 50");
    EXPECT_EQ(texts[0].x, px(2));
    EXPECT_EQ(texts[0].y, px(4));
    EXPECT_TRUE(texts[0].font.bold);
    EXPECT_EQ(texts[0].font.points, 12);
    EXPECT_EQ(texts[1].text, "ini-AB ");
    EXPECT_EQ(texts[1].font.points, 9);
    EXPECT_EQ(texts[1].y, px(4) + surface.PointsToPixels(12));
    EXPECT_EQ(texts[2].text, "Part AB");
    EXPECT_EQ(texts[2].y, texts[1].y + surface.PointsToPixels(9));
    EXPECT_TRUE(texts[2].opaque) << "texts on a white background";
}

TEST(LabelPrint, NoJobWithoutALabel)
{
    struct Case {
        const char* what;
        const char* qty;
        int columns;
        bool offcutsOnly;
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
            run.in.parts = false;
            run.in.offcuts = true;
            run.in.content[2] = run.in.content[0];
            run.job.SheetInstances.push_back({28000, 20700, 1, 1, 1});
            run.job.Offcuts.push_back({1, 0, 0, 50, 50});
        }
        RecordingSurface surface;
        bool begun = true;
        const LabelRunResult r = PrintLabelRun(surface, run.job, run.in, "Arial", &begun);
        EXPECT_FALSE(begun);
        EXPECT_TRUE(surface.documents.empty());
        EXPECT_EQ(r.badQuantityRow, c.badRow);
    }
}

}  // namespace
