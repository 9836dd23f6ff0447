/*
 * Checks how a job and a label style become a list of placed labels: page, position, corner in
 * millimetres and text lines. JobBuilder fills a job by hand, Input describes the sheet and the
 * kinds wanted, and BuildLabelSequence turns both into labels, with parts first, then used sheets,
 * then offcuts, on one running count of positions. LabelRunResult tells how many pages came out
 * and why a run stopped early. One test runs the real optimiser instead, to see the labels survive
 * a change of stock.
 */
#include <gtest/gtest.h>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/grouping.h"
#include "core/stock.h"
#include "core/tables.h"
#include "core/units.h"
#include "printing/model/labelsequence.h"
#include "support/fixed_time.h"
#include "support/job_builders.h"

namespace {

// The values are output, bold, font size and the text put in front. With this content a label's
// first line is its size, which is how the tests tell labels apart.
LabelItemSection SizeOnly()
{
    LabelItemSection s;
    s.fields[lfSize] = {true, true, 12, ""};
    return s;
}

// Sizes in the settings, sheet instances and offcuts are tenths of a millimetre, while the table
// cells hold the text a user would see: 28000 there is "2800" here.
struct JobBuilder {
    Job job;
    JobBuilder()
    {
        // Gives the four band sides the names E1 to E4, which BandLine puts in front of the band
        // codes.
        for (int i = 0; i < 4; ++i)
            job.LanguageTable[size_t(184 + i)] = "E" + IntToStr(i + 1);
        // A kerf of 0.4 mm; below, Visak and Visak2 set the least offcut length and width, 40 mm
        // and 60 mm.
        job.settings.Testera = 4;
        job.settings.JedMere = 0;
        job.settings.Visak = 400;
        job.settings.Visak2 = 600;
    }
    void part(const char* len, const char* wid, const char* qty, const char* ini = "",
              std::array<const char*, 4> bands = {"-", "-", "-", "-"})
    {
        // Counted up before use, so the first part is in row 1.
        const int r = ++job.PartRowCount;
        auto& t = job.PartTable;
        t.cell(pcLength, r) = len;
        t.cell(pcWidth, r) = wid;
        t.cell(pcQuantity, r) = qty;
        t.cell(pcInitials, r) = ini;
        for (int i = 0; i < 4; ++i)
            t.cell(pcBandCode1 + i, r) = bands[size_t(i)];
    }
    // A sheet row with one instance per quantity.
    void sheet(int length, int width, int qty, const char* descr)
    {
        // The row and its instances have to agree: the instances keep this row number, through
        // which a sheet is traced back to its description.
        const int r = ++job.SheetRowCount;
        job.SheetTable.cell(scLength, r) = IntToStr(length / 10);
        job.SheetTable.cell(scWidth, r) = IntToStr(width / 10);
        job.SheetTable.cell(scQuantity, r) = IntToStr(qty);
        job.SheetTable.cell(scDescription, r) = descr;
        // Instances are numbered from 1 across all rows. After a row of three, the next row's
        // first sheet is number 4; offcuts and layouts refer to sheets by this number.
        for (int i = 0; i < qty; ++i)
            job.SheetInstances.push_back({length, width, qty, int(job.SheetInstances.size()) + 1, r});
    }
};

// Margins and gutters keep their defaults, so label corners fall on multiples of 70 and 37 mm.
LabelRunInput Input(int rows, int cols, bool parts, bool used, bool offcuts)
{
    LabelRunInput in;
    in.style.rows = rows;
    in.style.columns = cols;
    in.style.length = 70;
    in.style.width = 37;
    in.parts = parts;
    in.usedSheets = used;
    in.offcuts = offcuts;
    // The order is parts, used sheets, offcuts. Content is there for kinds that are switched off
    // too, so a test can enable one without filling it in.
    in.content = {SizeOnly(), SizeOnly(), SizeOnly()};
    return in;
}

struct Expected {
    int page, position;
    LabelKind kind;
    std::string firstLine;
};

void ExpectSequence(const std::vector<PlacedLabel>& got, const std::vector<Expected>& want)
{
    // Ends the comparison on different lengths, so that both indices below stay in range.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].page, want[i].page);
        EXPECT_EQ(got[i].position, want[i].position);
        EXPECT_EQ(got[i].kind, want[i].kind);
        ASSERT_FALSE(got[i].lines.empty());
        EXPECT_EQ(got[i].lines[0].text, want[i].firstLine);
    }
}

constexpr auto P = LabelKind::Part;
constexpr auto U = LabelKind::UsedTable;
constexpr auto O = LabelKind::Offcut;

TEST(LabelSequence, PagesPositionsAndKinds)
{
    {
        SCOPED_TRACE("2 x 3 positions and 7 labels");
        JobBuilder b;
        b.part("100", "50", "7");
        LabelRunResult r;
        const auto labels = BuildLabelSequence(b.job, Input(2, 3, true, false, false), &r);
        // Positions run along a row before going down: with three columns, position 3 is the first
        // of the second row, at x = 0 and y = 37. Six labels fill the page, and the seventh starts
        // page 1 back at the top.
        ExpectSequence(labels, {{0, 0, P, "100 x 50"}, {0, 1, P, "100 x 50"}, {0, 2, P, "100 x 50"},
                                {0, 3, P, "100 x 50"}, {0, 4, P, "100 x 50"}, {0, 5, P, "100 x 50"},
                                {1, 0, P, "100 x 50"}});
        EXPECT_EQ(r.pages, 2);
        EXPECT_DOUBLE_EQ(labels[3].yMm, 37);
        EXPECT_DOUBLE_EQ(labels[3].xMm, 0);
        EXPECT_DOUBLE_EQ(labels[6].yMm, 0);
    }
    {
        SCOPED_TRACE("parts by quantity, then a usable offcut, on one row of four");
        JobBuilder b;
        // Only the first two rows give labels, 2 + 1; a quantity of 0 or below gives none and does
        // not stop the run.
        b.part("100", "50", "2");
        b.part("80", "40", "1");
        b.part("90", "40", "0");
        b.part("90", "40", "-3");
        b.sheet(28000, 20700, 1, "Board");
        b.job.Offcuts.push_back({1, 20000, 0, 28000, 20700});  // reaches both far edges
        b.job.Offcuts.push_back({1, 0, 20000, 300, 20700});    // too short
        // The offcut follows straight on in position 3; a new kind does not start a new row or
        // page.
        const auto labels = BuildLabelSequence(b.job, Input(1, 4, true, false, true));
        ExpectSequence(labels, {{0, 0, P, "100 x 50"}, {0, 1, P, "100 x 50"}, {0, 2, P, "80 x 40"},
                                {0, 3, O, "800 x 2070"}});
    }
    {
        SCOPED_TRACE("used sheets by multiplicity after the parts");
        JobBuilder b;
        b.part("100", "50", "1");
        b.sheet(28000, 20700, 3, "Oak");
        b.sheet(24000, 12000, 1, "Pine");
        // Each entry is a sheet number and how often its layout is cut. The oak row made sheets 1
        // to 3, so 4 is the pine sheet, and 3 + 1 labels follow the part.
        b.job.LayoutTable = {{1, 3}, {4, 1}};
        LabelRunInput in = Input(2, 2, true, true, false);
        in.content[1]->fields[lfName] = {true, false, 10, ""};
        const auto labels = BuildLabelSequence(b.job, in);
        ExpectSequence(labels, {{0, 0, P, "100 x 50"}, {0, 1, U, "2800 x 2070"}, {0, 2, U, "2800 x 2070"},
                                {0, 3, U, "2800 x 2070"}, {1, 0, U, "2400 x 1200"}});
        ASSERT_EQ(labels[1].lines.size(), 2u);
        EXPECT_EQ(labels[1].lines[1].text, "Oak") << "Name is the sheet's description";
    }
}

TEST(LabelSequence, UsedSheetsTakenOutOfStockKeepTheirLabels)
{
    // Inches: a removed row's size is written as the table would show it.
    Job job = JobWithoutBands(luInch);
    ASSERT_EQ(AppendSheetRow(job, {"Ply", "40", "20", "1"}), 0);
    ASSERT_EQ(AppendSheetRow(job, {"MDF", "80", "40", "2"}), 0);
    ASSERT_EQ(AppendPartRow(job, {"A", "16", "8", "4", "0", "0", 0}), 0);
    ASSERT_EQ(AppendPartRow(job, {"B", "60", "30", "1", "0", "0", 0}), 0);
    ASSERT_EQ(RunAutomaticOptimisation(job, {}), 0);
    // The four A parts fit on the ply sheet; B is too long for it and takes one of the two MDF
    // sheets. So both materials are used, which the expected texts rely on.
    ASSERT_EQ(job.PlacedCount(), 5);
    GroupLayouts(job);
    LabelRunInput in = Input(3, 3, false, true, false);
    in.content[1]->fields[lfName] = {true, false, 10, ""};
    // Builds the labels anew on each call from the job as it then is, so the same call serves
    // before and after the stock changes.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const PlacedLabel& l : BuildLabelSequence(job, in))
            for (const LabelLine& line : l.lines)
                out.push_back(line.text);
        return out;
    };
    const std::vector<std::string> before = texts();
    ASSERT_EQ(before, (std::vector<std::string>{"40 x 20", "Ply", "80 x 40", "MDF"}));

    // The ply row runs out and goes; its sheet is labelled as before.
    SubtractUsedSheets(job);
    // Ply goes from 1 to 0 and its row is removed; MDF goes from 2 to 1 and moves up to row 1. A
    // label that went by the old row number alone would now show the wrong sheet.
    ASSERT_EQ(job.SheetRowCount, 1);
    EXPECT_EQ(texts(), before);
}

TEST(LabelSequence, UsableOffcuts)
{
    // An offcut is its sheet number and two corners. The kerf comes off a side unless that side
    // ends at the sheet's edge: 1000 to 2000 leaves 996, printed 99.6, while 27000 to 28000 stays
    // 100. The minimum is compared after that: 404 - 4 = 400 just passes, 603 - 4 = 599 fails
    // against 600. Length is held against Visak and width against Visak2, without trying the piece
    // turned.
    struct Case {
        const char* what;
        OffcutRect o;
        int visak, visak2;
        const char* size;  // nullptr: no label
    };
    // Sheet 2800 x 2070 mm, kerf 0.4 mm.
    const Case cases[] = {
        {"inside the sheet: the kerf comes off", {1, 1000, 1000, 2000, 2000}, 400, 600, "99.6 x 99.6"},
        {"far end in length", {1, 27000, 1000, 28000, 2000}, 400, 600, "100 x 99.6"},
        {"far end in width", {1, 1000, 20000, 2000, 20700}, 400, 600, "99.6 x 70"},
        {"length 1000, width 500: not tried turned", {1, 0, 0, 1004, 504}, 400, 600, nullptr},
        {"just long and wide enough", {1, 0, 0, 404, 604}, 400, 600, "40 x 60"},
        {"a tenth too narrow", {1, 0, 0, 404, 603}, 400, 600, nullptr},
        {"on a sheet that does not exist", {7, 0, 0, 5000, 5000}, 400, 600, nullptr},
        // With no minimum size, a strip no wider than the kerf is still no offcut.
        {"no minimum: a thin strip at the far end", {1, 27999, 1000, 28000, 2000}, 0, 0, "0.1 x 99.6"},
        {"no minimum: as wide as the kerf", {1, 1000, 1000, 1004, 2000}, 0, 0, nullptr},
        {"no minimum: thinner than the kerf", {1, 1000, 1000, 1002, 2000}, 0, 0, nullptr},
        {"no minimum: a tenth wider than the kerf", {1, 1000, 1000, 2000, 1005}, 0, 0, "99.6 x 0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobBuilder b;
        b.sheet(28000, 20700, 1, "Board");
        b.job.settings.Visak = c.visak;
        b.job.settings.Visak2 = c.visak2;
        b.job.Offcuts = {c.o};
        const auto labels = BuildLabelSequence(b.job, Input(3, 3, false, false, true));
        // No size in the table means that the offcut must give no label at all.
        if (!c.size) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].lines[0].text, c.size);
    }
}

TEST(LabelSequence, BandLineAndFields)
{
    struct Case {
        const char* ini;
        std::array<const char*, 4> bands;
        const char* line;
    };
    // "-" stands for no band. Initials come first with "ini-" in front, then each side that has a
    // band; each piece ends in a blank, and nothing to show gives an empty line.
    const Case cases[] = {
        {"AB", {"-", "K1", "-", "K2"}, "ini-AB E2-K1 E4-K2 "},
        {"", {"-", "-", "-", "-"}, ""},
        {"", {"A", "B", "C", "D"}, "E1-A E2-B E3-C E4-D "},
        {"X", {"-", "-", "-", "-"}, "ini-X "},
    };
    for (const Case& c : cases) {
        JobBuilder b;
        b.part("100", "50", "1", c.ini, c.bands);
        EXPECT_EQ(BandLine(b.job, 1), c.line);
    }

    JobBuilder b;
    b.part("100", "50", "1", "AB", {"-", "K1", "-", "K2"});
    // Has neither initials nor bands, to show what a label looks like without a band line.
    b.part("60", "30", "1");
    auto& d = b.job.Details;
    d.coverTitle = "Kitchen";
    d.clientName = "Ana";
    d.clientSurname = "Ilic";
    d.address1 = "Main 1";
    d.address2 = "Town";
    d.address3 = "";
    b.job.settings.CompanyName = "Joinery";
    LabelRunInput in = Input(4, 1, true, false, false);
    LabelItemSection s;
    s.fields[lfSize] = {false, true, 12, ""};  // Size off: the labels are still there
    s.fields[lfName] = {true, false, 10, "Part: "};
    s.fields[lfCompany] = {true, true, 8, ""};
    s.fields[lfClient] = {true, false, 8, "For "};
    // The prefix goes on the first address line alone; the other two follow as lines of their own,
    // even the empty third.
    s.fields[lfAddress] = {true, false, 7, "At "};
    s.fields[lfDate] = {true, false, 6, ""};
    s.border = true;
    in.content[0] = s;
    in.dateText = "17/12/2026 - 13:05 ";
    const auto labels = BuildLabelSequence(b.job, in);
    ASSERT_EQ(labels.size(), 2u);
    // The band line comes first because Size is off. It is 9 points and not bold, which is no
    // field's setting here. Client joins name and surname with a blank, and the date is the given
    // text unchanged.
    const std::vector<std::tuple<std::string, int, bool>> first = {
        {"ini-AB E2-K1 E4-K2 ", 9, false}, {"Part: AB", 10, false}, {"Joinery", 8, true},
        {"For Ana Ilic", 8, false},        {"At Main 1", 7, false},  {"Town", 7, false},
        {"", 7, false},                    {"17/12/2026 - 13:05 ", 6, false},
    };
    ASSERT_EQ(labels[0].lines.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(labels[0].lines[i].text, std::get<0>(first[i]));
        EXPECT_EQ(labels[0].lines[i].pointSize, std::get<1>(first[i]));
        EXPECT_EQ(labels[0].lines[i].bold, std::get<2>(first[i]));
    }
    EXPECT_TRUE(labels[0].border);
    EXPECT_EQ(labels[1].lines[0].text, "Part: ") << "no band line: the name follows directly";

    // Offcut labels keep an empty Name line.
    JobBuilder o;
    o.sheet(28000, 20700, 1, "Board");
    o.job.Offcuts = {{1, 0, 0, 28000, 20700}};
    LabelRunInput oi = Input(1, 1, false, false, true);
    oi.content[2]->fields[lfName] = {true, false, 9, "Name: "};
    const auto ol = BuildLabelSequence(o.job, oi);
    ASSERT_EQ(ol.size(), 1u);
    ASSERT_EQ(ol[0].lines.size(), 2u);
    // The prefix "Name: " is left out as well; what remains of the field is an empty line in its
    // font size.
    EXPECT_EQ(ol[0].lines[1].text, "");
    EXPECT_EQ(ol[0].lines[1].pointSize, 9);

    const std::tm when = FixedTime(2026, 12, 17, 13, 5);
    // The pattern keeps its blanks around the quoted " - ".
    EXPECT_EQ(LabelDateText("dd/mm/yyyy", when), "17/12/2026  -  13:05 ");
}

TEST(LabelSequence, PositionsFromThePaperEdgeWithoutDrift)
{
    struct Case {
        const char* what;
        int rows, columns;
        float length, width, left, top, gh, gv;
        // Expected corner of the last label of the sheet and of label 1.
        double lastX, lastY, secondX;
    };
    // A column step is length plus horizontal gutter, a row step width plus vertical gutter. For
    // the 2 x 7 sheet that is 99.1 + 2.5 = 101.6, so label 1 stands at 4.65 + 101.6 = 106.25.
    const Case cases[] = {
        // Fractions are kept: 70.5 mm labels stand at 0, 70.5, 141, 211.5.
        {"fractional length", 2, 4, 70.5f, 37.3f, 0, 0, 0, 0.4f, 211.5, 37.7, 70.5},
        // 2 x 7 of 99.1 x 38.1 mm: the bottom row lies 6 x 38.1 below the
        // first, not 6 x 38 (cut to whole millimetres it drifted 0.6 mm, and
        // the second column 0.6 mm as well).
        {"2 x 7 sheet", 7, 2, 99.1f, 38.1f, 4.65f, 15.15f, 2.5f, 0, 4.65 + 101.6, 15.15 + 6 * 38.1, 106.25},
        {"3 x 8 sheet", 8, 3, 70, 37, 0, 0.5f, 0, 0, 140, 0.5 + 7 * 37, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobBuilder b;
        // The quantity fills the sheet exactly, so the last label is the one at the bottom right
        // and still on page 0.
        b.part("1", "1", IntToStr(c.rows * c.columns).c_str());
        LabelRunInput in = Input(c.rows, c.columns, true, false, false);
        in.style.length = c.length;
        in.style.width = c.width;
        in.style.marginLeft = c.left;
        in.style.marginTop = c.top;
        in.style.gutterHorizontal = c.gh;
        in.style.gutterVertical = c.gv;
        const auto labels = BuildLabelSequence(b.job, in);
        ASSERT_EQ(labels.size(), size_t(c.rows * c.columns));
        // The style holds floats, so a value like 99.1 is not exact; the tolerance covers that and
        // is far below the drift looked for.
        EXPECT_NEAR(labels[0].xMm, c.left, 1e-4);
        EXPECT_NEAR(labels[0].yMm, c.top, 1e-4);
        EXPECT_NEAR(labels[1].xMm, c.secondX, 1e-4);
        EXPECT_NEAR(labels.back().xMm, c.lastX, 1e-4);
        EXPECT_NEAR(labels.back().yMm, c.lastY, 1e-4);
        EXPECT_EQ(labels.back().page, 0);
    }
}

TEST(LabelSequence, RunsThatStopOrGiveNothing)
{
    {
        SCOPED_TRACE("rows or columns below 1");
        JobBuilder b;
        b.part("100", "50", "3");
        // Zero and negative counts give an empty result, not a division by zero or an endless run.
        EXPECT_TRUE(BuildLabelSequence(b.job, Input(0, 3, true, false, false)).empty());
        EXPECT_TRUE(BuildLabelSequence(b.job, Input(2, -1, true, false, false)).empty());
    }
    {
        SCOPED_TRACE("a quantity that is not a whole number stops at its row");
        JobBuilder b;
        b.part("100", "50", "2");
        b.part("80", "40", "1.5");
        b.part("60", "40", "1");
        LabelRunResult r;
        const auto labels = BuildLabelSequence(b.job, Input(3, 3, true, true, true), &r);
        // The two labels of row 1 are kept. Row 3 is not reached, and neither are the other kinds,
        // although they were asked for. The row reported counts from 1.
        EXPECT_EQ(labels.size(), 2u);
        EXPECT_EQ(r.badQuantityRow, 2);
    }
    {
        SCOPED_TRACE("offcuts only, none usable");
        JobBuilder b;
        b.sheet(28000, 20700, 1, "Board");
        b.job.Offcuts = {{1, 0, 0, 100, 100}};
        LabelRunResult r;
        // The piece is 10 x 10 mm, below the minimum, and a run without labels has no pages.
        EXPECT_TRUE(BuildLabelSequence(b.job, Input(3, 3, false, false, true), &r).empty());
        EXPECT_EQ(r.pages, 0);
    }
    {
        SCOPED_TRACE("a kind whose content could not be read ends the run there");
        JobBuilder b;
        b.part("100", "50", "2");
        b.sheet(28000, 20700, 1, "Board");
        b.job.LayoutTable = {{1, 1}};
        b.job.Offcuts = {{1, 0, 0, 28000, 20700}};
        LabelRunInput in = Input(3, 3, true, true, true);
        in.content[1].reset();
        LabelRunResult r;
        // Two part labels come out, then the run ends at the used sheets; the offcut after them is
        // not labelled, although its own content is there.
        EXPECT_EQ(BuildLabelSequence(b.job, in, &r).size(), 2u);
        EXPECT_TRUE(r.stoppedAtContent);
        // Without used-sheet labels, the missing content is never needed.
        in.usedSheets = false;
        EXPECT_EQ(BuildLabelSequence(b.job, in).size(), 3u);
    }
    {
        SCOPED_TRACE("a line whose values cannot be read ends the run inside the first label of its kind");
        JobBuilder b;
        b.part("100", "50", "2", "AB");
        LabelRunInput in = Input(3, 3, true, false, false);
        in.content[0]->border = true;
        in.content[0]->fields[lfName] = {true, false, 10, "N "};
        in.content[0]->fields[lfDate] = {true, false, 8, ""};
        // Fields from lfCompany on count as unreadable. Size and Name lie before it and are
        // printed; Date is switched on but comes after it.
        in.readableFields[0] = lfCompany;
        LabelRunResult r;
        const auto labels = BuildLabelSequence(b.job, in, &r);
        // One label in spite of a quantity of 2: the label where reading stopped stays, with its
        // border and the lines done so far, and the next is not begun.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_TRUE(r.stoppedAtContent);
        EXPECT_TRUE(labels[0].border);
        ASSERT_EQ(labels[0].lines.size(), 3u);
        EXPECT_EQ(labels[0].lines[0].text, "100 x 50");
        EXPECT_EQ(labels[0].lines[1].text, "ini-AB ");
        EXPECT_EQ(labels[0].lines[2].text, "N AB");
        // The size line cannot be read: the label is framed, nothing more.
        in.readableFields[0] = lfSize;
        const auto framed = BuildLabelSequence(b.job, in, &r);
        ASSERT_EQ(framed.size(), 1u);
        EXPECT_TRUE(framed[0].lines.empty());
    }
    {
        SCOPED_TRACE("a huge sheet of labels is walked label by label");
        JobBuilder b;
        b.part("100", "50", "3");
        // Rows times columns is 4e18, far beyond an int, and two steps of 3e38 are beyond a float.
        // Three labels still come out, so the work must depend on the labels and not on the size
        // of the sheet.
        LabelRunInput in = Input(2000000000, 2000000000, true, false, false);
        in.style.length = 3e38f;
        EXPECT_EQ(BuildLabelSequence(b.job, in).size(), 3u);
    }
}

}  // namespace
