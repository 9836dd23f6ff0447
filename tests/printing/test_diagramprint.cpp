// The diagram, cover and text documents on the recording surface: A4 at
// 600 dpi (printable 4792 x 6851 px), geometry worked out by hand.
#include <gtest/gtest.h>

#include <climits>

#include "core/convert.h"
#include "core/units.h"
#include "printing/diagramprint.h"
#include "printing/surface.h"
#include "support/fixed_time.h"
#include "support/workshop_diagrams.h"

namespace {

using Doc = RecordingSurface::Document;
using Text = RecordingSurface::TextItem;

std::tm Noon() { return FixedTime(2026, 12, 17, 9, 5); }

// Sheets of 3000 x 3705 mm: on a landscape page at one diagram per page the
// scale is 0.1 px per tenth of a millimetre (the height limits it).
struct Fixture {
    Job job;

    Fixture()
    {
        Settings& s = job.settings;
        s.JedMere = luMillimetre;
        s.AreaStyle = 2;
        s.Testera = 40;
        s.Visak = 600;
        s.LayoutSrafura = 30;
        s.PrnCounter = 7;
        s.CompanyName = "Firm";
        s.CompanyDetails = " Details";
        s.DateFormat = "dd/mm/yyyy";
        s.DefFont = "Arial";
        job.Details.clientName = "Ana";
        job.Details.clientSurname = "Kos";
        job.CurrentProjectFile = "/home/u/Projects/kitchen.bvr";
        job.LanguageTable[24] = "   Date: ";
        job.LanguageTable[189] = "Printed on";
        job.LanguageTable[255] = "Author";
        job.LanguageTable[259] = "Address";
        job.LanguageTable[260] = "Phone";
        job.LanguageTable[261] = "Note";
        job.LanguageTable[264] = "Client";
        job.LanguageTable[266] = "Company";
        job.SheetTable.cell(1, 1) = "3000";
        job.SheetTable.cell(2, 1) = "3705";
        job.SheetTable.cell(3, 1) = "9";
        job.SheetTable.cell(4, 1) = "Oak";
        job.SheetRowCount = 1;
        // Row 1: a plain part; row 2: banded with marks (net 597 x 397).
        SetPart(1, "1000", "500", "AB", {"0", "0", "0", "0"}, {"", "", "", ""});
        SetPart(2, "600", "400", "CD", {"1", "2", "2", "1"}, {"a", "b", "c", "d"});
        job.PartRowCount = 2;
    }

    void SetPart(int r, const char* l, const char* w, const char* ini, std::array<const char*, 4> thick,
                 std::array<const char*, 4> marks)
    {
        job.PartTable.cell(pcLength, r) = l;
        job.PartTable.cell(pcWidth, r) = w;
        job.PartTable.cell(pcQuantity, r) = "1";
        job.PartTable.cell(pcInitials, r) = ini;
        for (int i = 0; i < 4; ++i) {
            job.PartTable.cell(pcBandThick1 + i, r) = thick[size_t(i)];
            job.PartTable.cell(pcBandMark1 + i, r) = marks[size_t(i)];
        }
    }

    // A sheet with one part at the corner and an offcut; `count` layouts.
    void AddLayouts(int count, int multiplicity = 1)
    {
        for (int i = 0; i < count; ++i) {
            const int n = job.SheetInstanceCount() + 1;
            job.SheetInstances.push_back({30000, 37050, 9, n, 1});
            job.PlacedParts.push_back({n, 0, 0, 10000, 5000, 0, 1});
            job.LayoutTable.push_back({n, multiplicity});
        }
    }
};


TEST(DiagramPrint, GeometryOnA4At600Dpi)
{
    const DiagramPageGeometry land4 = DiagramGeometry(4, 6851, 4792, 600);
    EXPECT_EQ(land4.w, 6165);
    EXPECT_EQ(land4.h, 4312);
    EXPECT_EQ(land4.top, 479);
    EXPECT_EQ(land4.left, 342);
    EXPECT_EQ(land4.p, 8.0);
    const std::pair<double, double> want4[] = {{342, 479}, {3424, 479}, {342, 2699}, {3424, 2699}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(land4.origins[size_t(i)].x, want4[i].first) << i;
        EXPECT_EQ(land4.origins[size_t(i)].y, want4[i].second) << i;
    }
    const DiagramPageGeometry port2 = DiagramGeometry(2, 4792, 6851, 600);
    EXPECT_EQ(port2.origins[0].x, 239);
    EXPECT_EQ(port2.origins[0].y, 685);
    EXPECT_EQ(port2.origins[1].x, 239);
    EXPECT_EQ(port2.origins[1].y, 685 + 3082 + 64);
    EXPECT_EQ(DiagramGeometry(1, 6851, 4792, 300).p, 4.0);
}

TEST(DiagramPrint, JobIdentifierAndDate)
{
    EXPECT_EQ(JobIdentifier(7), "ID-01000007");
    EXPECT_EQ(JobIdentifier(1234567), "ID-011234567");
    EXPECT_EQ(PrintedDateText("dd/mm/yyyy", Noon()), "17/12/2026  -  09:05 ");
}

TEST(DiagramPrint, PaginationOrientationAndPageNumbers)
{
    struct Case {
        int layouts, perPage, first, last, copies;
        PageOrientation orientation;
        std::vector<int> diagramsPerPage;
    };
    const Case cases[] = {
        {5, 4, 0, 4, 1, PageOrientation::Landscape, {4, 1}},
        {4, 4, 0, 3, 1, PageOrientation::Landscape, {4}},
        {3, 1, 0, 2, 1, PageOrientation::Landscape, {1, 1, 1}},
        {5, 2, 0, 4, 2, PageOrientation::Portrait, {2, 2, 1, 2, 2, 1}},
        {5, 2, 3, 3, 1, PageOrientation::Portrait, {1}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.AddLayouts(c.layouts);
        RecordingSurface s;
        PrintDiagramDocument(s, f.job, {c.first, c.last, c.copies, c.perPage}, Noon());
        ASSERT_EQ(s.documents.size(), 1u);
        const Doc& d = s.documents[0];
        EXPECT_TRUE(d.ended);
        ASSERT_EQ(d.pages.size(), c.diagramsPerPage.size()) << c.layouts << "/" << c.perPage;
        for (size_t p = 0; p < d.pages.size(); ++p) {
            EXPECT_EQ(d.pages[p].orientation, c.orientation);
            EXPECT_EQ(int(s.TextsContaining(0, int(p), "PI%=").size()), c.diagramsPerPage[p]) << p;
            // One header a page, not one over the other for each diagram; its
            // page number is the page of the document, running on through the copies.
            const std::string header = "Firm  Details - " + IntToStr(int(p) + 1) + " - kitchen.bvr";
            EXPECT_EQ(int(s.TextsContaining(0, int(p), header).size()), 1) << header;
        }
    }
}

TEST(DiagramPrint, ChosenDiagramGoesToSlotZero)
{
    Fixture f;
    f.AddLayouts(5);
    f.job.SheetTable.cell(4, 1) = "Oak";
    RecordingSurface s;
    PrintDiagramDocument(s, f.job, {2, 2, 1, 4}, Noon());
    ASSERT_EQ(s.documents.at(0).pages.size(), 1u);
    const auto captions = s.TextsContaining(0, 0, "PI%=");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].x, 342);
    EXPECT_EQ(captions[0].y, 479 - 14 * 600 / 72);
    // Its part is the one of sheet 3 only.
    EXPECT_EQ(s.documents[0].pages[0].frames.size(), 2u);  // part and header
}

TEST(DiagramPrint, PartTextsFramesAndCaption)
{
    Fixture f;
    f.AddLayouts(1, 3);
    // The banded part, rotated, at (10000, 0).
    f.job.PlacedParts.push_back({1, 10000, 0, 14000, 6000, 1, 2});
    RecordingSurface s;
    PrintDiagramDocument(s, f.job, {0, 0, 1, 1}, Noon());
    const auto& page = s.documents.at(0).pages.at(0);
    // Scale 0.1 from (342, 479).
    ASSERT_GE(page.frames.size(), 3u);
    EXPECT_EQ(page.frames[0].left, 342);
    EXPECT_EQ(page.frames[0].top, 479);
    EXPECT_EQ(page.frames[0].right, 1342);
    EXPECT_EQ(page.frames[0].bottom, 979);
    // Top text centred: 4 characters of an 8-pt font (66 px) are 158 px wide.
    const auto top = s.TextsContaining(0, 0, "1000");
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].x, 342 + (1000 - 158) / 2);
    EXPECT_EQ(top[0].y, 480);
    EXPECT_EQ(top[0].font.points, 8);
    EXPECT_TRUE(top[0].opaque);
    const auto side = s.TextsContaining(0, 0, "500");
    ASSERT_FALSE(side.empty());
    EXPECT_EQ(side[0].x, 343);
    EXPECT_EQ(side[0].y, 729);
    const auto ini = s.TextsContaining(0, 0, "AB");
    ASSERT_EQ(ini.size(), 1u);
    EXPECT_EQ(ini[0].x, 1208);  // trunc(1342 - 133.33)
    EXPECT_EQ(ini[0].y, 912);   // trunc(979 - 66.67)
    // Rotated: net width and the width-edge marks on top, net length at the side.
    EXPECT_EQ(s.TextsContaining(0, 0, "397cd").size(), 1u);
    EXPECT_EQ(s.TextsContaining(0, 0, "597ab").size(), 1u);

    const auto caption = s.TextsContaining(0, 0, "PI%=");
    ASSERT_EQ(caption.size(), 1u);
    const double fill = (10000.0 * 5000 + 4000.0 * 6000) / double(int64_t(30000) * 37050 / 100);
    EXPECT_EQ(caption[0].text, "Oak 3000x3705=" + FormatArea(int64_t(30000) * 37050, 2, true) +
                                   " PI%=" + FloatToStrG(fill, 4) + " (x3)");
    EXPECT_EQ(caption[0].font.points, 7);
    const auto header = s.TextsContaining(0, 0, "ID-01000007 Ana Kos Firm  Details - 1 - kitchen.bvr");
    ASSERT_EQ(header.size(), 1u);
    // Inside its frame, clear of the frame's lines, and the date line below it.
    EXPECT_EQ(header[0].x, 8);
    EXPECT_EQ(header[0].y, 72);
    const auto date = s.TextsContaining(0, 0, "Printed on");
    ASSERT_EQ(date.size(), 1u);
    EXPECT_EQ(date[0].text, " Printed on 17/12/2026  -  09:05 ");
    EXPECT_EQ(date[0].x, 8);
    EXPECT_EQ(date[0].y, 72 + 100 + 8);
    const auto product = s.TextsContaining(0, 0, " Brenvik ");
    ASSERT_EQ(product.size(), 1u);
    EXPECT_EQ(product[0].x, 6851 - 1280);
    EXPECT_EQ(product[0].y, 4792 - 160);
    const auto& hf = page.frames.back();
    EXPECT_EQ(hf.left, 0);
    EXPECT_EQ(hf.top, 64);
    EXPECT_EQ(hf.right, 6165);
    EXPECT_EQ(hf.bottom, 180 + 66 + 8);
}

TEST(DiagramPrint, HatchSpacingIsTheSameDistanceOnPaperAtEveryResolution)
{
    // The setting counts pixels at 600 dpi, as the diagram looks on screen.
    struct Case {
        int ppi, setting, pixels;
    };
    const Case cases[] = {{600, 30, 30}, {1200, 30, 60}, {300, 30, 15}, {1200, 5, 10}, {72, 5, 1}, {600, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        EXPECT_EQ(HatchSpacingPixels(c.setting, c.ppi), c.pixels);
        Fixture f;
        f.job.settings.LayoutSrafura = c.setting;
        f.AddLayouts(1);
        f.job.Offcuts.push_back({1, 20000, 5000, 30000, 8000});
        RecordingSurface s(4792 * c.ppi / 600, 6851 * c.ppi / 600, c.ppi);
        PrintDiagramDocument(s, f.job, {0, 0, 1, 1}, Noon());
        const auto& page = s.documents.at(0).pages.at(0);
        ASSERT_EQ(page.hatches.size(), 1u);
        EXPECT_EQ(page.hatches[0].spacing, c.pixels);
    }
}

TEST(DiagramPrint, FullSheetIsHundredPercent)
{
    Fixture f;
    f.job.SheetInstances.push_back({30000, 37050, 1, 1, 1});
    f.job.PlacedParts.push_back({1, 0, 0, 30000, 37050, 0, 1});
    f.job.LayoutTable.push_back({1, 1});
    RecordingSurface s;
    PrintDiagramDocument(s, f.job, {0, 0, 1, 1}, Noon());
    const auto caption = s.TextsContaining(0, 0, "PI%=");
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_NE(caption[0].text.find(" PI%=100 (x1)"), std::string::npos) << caption[0].text;
}

TEST(DiagramPrint, OffcutSizesAboveTheThresholdWithTheFarEdgeKerf)
{
    struct Case {
        OffcutRect o;
        std::vector<std::string> texts;  // length text, width text
        int visak = 600;
    };
    // Visak 600, kerf 40; the sheet is 30000 x 37050.
    const Case cases[] = {
        {{1, 10000, 5000, 10600, 8000}, {}},                      // smaller side = Visak
        {{1, 10000, 5000, 10601, 8000}, {"56.1", "296"}},         // one tenth more
        {{1, 20000, 5000, 30000, 8000}, {"1000", "296"}},         // x1 = L: kerf kept
        {{1, 20000, 30000, 30000, 37050}, {"1000", "705"}},       // both far edges
        // No threshold: a strip no wider than the kerf still shows no sizes.
        {{1, 10000, 5000, 10030, 8000}, {}, 0},
        {{1, 10000, 5000, 10040, 8000}, {}, 0},
        {{1, 10000, 5000, 10041, 8000}, {"0.1", "296"}, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.job.settings.Visak = c.visak;
        f.AddLayouts(1);
        f.job.Offcuts.push_back(c.o);
        RecordingSurface s;
        PrintDiagramDocument(s, f.job, {0, 0, 1, 1}, Noon());
        const auto& page = s.documents.at(0).pages.at(0);
        ASSERT_EQ(page.hatches.size(), 1u);
        EXPECT_EQ(page.hatches[0].spacing, 30);
        std::vector<std::string> small;
        for (const Text& t : page.texts)
            if (t.font.points == 6)
                small.push_back(t.text);
        EXPECT_EQ(small, c.texts) << c.o.x1;
        if (!c.texts.empty()) {
            const int ox = 342, oy = 479;
            const float sc = 0.1f;
            auto find6 = [&](const std::string& txt) {
                for (const Text& t : page.texts)
                    if (t.font.points == 6 && t.text == txt)
                        return t;
                return Text{};
            };
            const Text len = find6(c.texts[0]);
            EXPECT_EQ(len.x, int(double(c.o.x0 + c.o.x1) * sc / 2 + ox - 5));
            EXPECT_EQ(len.y, int(oy + double(c.o.y0) * sc + 4));
            const Text wid = find6(c.texts[1]);
            EXPECT_EQ(wid.x, int(ox + double(c.o.x0) * sc + 5));
            EXPECT_EQ(wid.y, int(double(c.o.y0 + c.o.y1) * sc / 2 + oy));
        }
    }
}

TEST(DiagramPrint, EmptyRangeAndFailures)
{
    Fixture f;
    f.AddLayouts(2);
    RecordingSurface s;
    PrintDiagramDocument(s, f.job, {1, 0, 1, 1}, Noon());
    PrintDiagramDocument(s, f.job, {0, 1, 0, 1}, Noon());
    EXPECT_TRUE(s.documents.empty());

    // A printer that cannot start: an error, nothing printed.
    s.failBegin = true;
    EXPECT_THROW(PrintDiagramDocument(s, f.job, {0, 1, 1, 1}, Noon()), std::runtime_error);
    // The reason goes on as a language text, for the message in the user's language.
    try {
        PrintDiagramDocument(s, f.job, {0, 1, 1, 1}, Noon());
    } catch (const PrintFailure& e) {
        EXPECT_EQ(e.text, kTextPrintCannotStart);
    }
    EXPECT_TRUE(s.documents.empty());

    // A failure half-way drops the document before the error goes on.
    s.failBegin = false;
    f.job.LayoutTable[1].firstSheet = 99;
    EXPECT_THROW(PrintDiagramDocument(s, f.job, {0, 1, 1, 1}, Noon()), std::runtime_error);
    ASSERT_EQ(s.documents.size(), 1u);
    EXPECT_TRUE(s.documents[0].aborted);
    EXPECT_FALSE(s.documents[0].ended);
    EXPECT_FALSE(s.Printing());
}

TEST(DiagramPrint, CoverPagePositions)
{
    Fixture f;
    JobDetails& d = f.job.Details;
    d.coverTitle = "Kitchen";
    d.address1 = "Street 1";
    d.address2 = "Town";
    d.address3 = "Land";
    d.phone = "555";
    d.clientNote = "Urgent";
    d.author = "Mira";
    RecordingSurface s;
    s.SetOrientation(PageOrientation::Landscape);
    PrintCoverPage(s, f.job, Noon());
    ASSERT_EQ(s.documents.size(), 1u);
    ASSERT_EQ(s.documents[0].pages.size(), 1u);
    EXPECT_EQ(s.documents[0].pages[0].orientation, PageOrientation::Portrait);
    struct Want {
        int x, y;
        std::string text;
    };
    const std::vector<Want> want = {
        {684, 1712, "Kitchen"},
        {684, 2162, "Client:"}, {1368, 2162, "Ana Kos"},
        {684, 2362, "Address:"}, {1368, 2362, "Street 1"},
        {1368, 2492, "Town"}, {1368, 2622, "Land"},
        {684, 2822, "Phone:"}, {1368, 2822, "555"},
        {684, 3022, "Note:"}, {1368, 3022, "Urgent"},
        {684, 5138, "Author:"}, {1368, 5138, "Mira"},
        {684, 5338, "Company:"}, {1368, 5338, "Firm"},
        {684, 5538, "   Date: "}, {1368, 5538, "17/12/2026  -  09:05 "},
    };
    const auto& texts = s.documents[0].pages[0].texts;
    ASSERT_EQ(texts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(texts[i].text, want[i].text);
        EXPECT_EQ(texts[i].x, want[i].x) << want[i].text;
        EXPECT_EQ(texts[i].y, want[i].y) << want[i].text;
    }
    EXPECT_EQ(texts[0].font.points, 18);
    EXPECT_TRUE(texts[0].font.bold);
    EXPECT_EQ(texts[1].font.points, 12);
    EXPECT_FALSE(texts[1].font.bold);
}

TEST(DiagramPrint, TextLinesPaginateAndWrap)
{
    RecordingSurface s;  // 12 pt: 100 px lines, 60 px characters; 68 lines a page
    std::vector<std::string> lines(70, "x");
    lines[1] = std::string(100, '-');          // wider than the page: cut where it must
    lines[2] = "aaaa " + std::string(78, 'b');  // broken after the blank
    PrintTextLines(s, "Report", lines, {"Courier New", 12, true});
    ASSERT_EQ(s.documents.size(), 1u);
    const Doc& d = s.documents[0];
    EXPECT_EQ(d.title, "Report");
    ASSERT_EQ(d.pages.size(), 2u);
    const auto& t = d.pages[0].texts;
    EXPECT_EQ(t[1].text, std::string(79, '-'));
    EXPECT_EQ(t[2].text, std::string(21, '-'));
    EXPECT_EQ(t[3].text, "aaaa ");
    EXPECT_EQ(t[4].text, std::string(78, 'b'));
    EXPECT_EQ(t[4].y, 400);
    EXPECT_EQ(t.size(), 68u);
    EXPECT_EQ(d.pages[1].texts.size(), 72u - 68u);
}

TEST(DiagramPrint, TextLinesKeepTheirOwnFonts)
{
    RecordingSurface s;
    PrintTextLines(s, "Report", std::vector<PrintLine>{{"Heading", {"Courier New", 12, true}},
                                                       {"line", {"Courier New", 8, false}},
                                                       {"next", {"Courier New", 8, false}}});
    const auto& t = s.documents.at(0).pages.at(0).texts;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].font.bold);
    EXPECT_EQ(t[1].y, 100);       // below a 12-pt line
    EXPECT_EQ(t[2].y, 100 + 66);  // below an 8-pt line: 66.67 px, truncated
    EXPECT_FALSE(t[2].font.bold);
}

}  // namespace

namespace {

struct TextBox {
    int left, top, right, bottom;
    std::string text;
};

TextBox BoxOf(const RecordingSurface::TextItem& t)
{
    RecordingSurface measure;
    measure.SetFont(t.font);
    return {t.x, t.y, t.x + measure.TextWidth(t.text), t.y + measure.TextHeight(), t.text};
}

}  // namespace

// The workshop job's diagrams at one, two and four per page: no two texts of
// a page overlap, the sizes and names stay inside their sheet, the header
// and date inside their frame.
TEST(DiagramPrint, WorkshopTextsStayApartAndOnTheSheet)
{
    Job job;
    ASSERT_TRUE(OptimisedWorkshopJob("workshop-600", job));
    job.Details.clientName = "Jovana";
    job.Details.clientSurname = "Đorđević";
    job.settings.CompanyName = "Stolarija Petrović";
    job.settings.CompanyDetails = "Novi Sad, 021 555 333";
    job.CurrentProjectFile = "/home/u/kuhinja.bvr";
    const std::tm now = FixedTime(2026, 12, 17);
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(IntToStr(n) + " per page");
        RecordingSurface s;
        PrintDiagramDocument(s, job, {0, job.LayoutCount() - 1, 1, n}, now);
        ASSERT_EQ(s.documents.size(), 1u);
        const auto& pages = s.documents[0].pages;
        for (size_t pg = 0; pg < pages.size(); ++pg) {
            SCOPED_TRACE("page " + IntToStr(int(pg) + 1));
            const auto& page = pages[pg];
            const DiagramPageGeometry g = DiagramGeometry(n, s.PageWidth(), s.PageHeight(), 600);
            // Each slot's sheet: the outline of every frame that starts in it.
            std::vector<TextBox> sheets(4, TextBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, ""});
            const RecordingSurface::RectItem* header = nullptr;
            for (const auto& f : page.frames) {
                int slot = -1;
                for (int k = 0; k < n; ++k)
                    if (f.left >= int(g.origins[size_t(k)].x) && f.top >= int(g.origins[size_t(k)].y))
                        slot = k;
                if (slot < 0) {
                    header = &f;
                    continue;
                }
                TextBox& b = sheets[size_t(slot)];
                b = {std::min(b.left, f.left), std::min(b.top, f.top), std::max(b.right, f.right),
                     std::max(b.bottom, f.bottom), ""};
            }
            ASSERT_NE(header, nullptr);
            std::vector<TextBox> boxes;
            for (const auto& t : page.texts)
                boxes.push_back(BoxOf(t));
            for (size_t i = 0; i < boxes.size(); ++i) {
                const TextBox& a = boxes[i];
                const int points = page.texts[i].font.points;
                if (points == 12 || a.text.find(" 17/12/2026") != std::string::npos ||
                    a.text.find("17.12.2026") != std::string::npos || page.texts[i].y < header->bottom) {
                    // The header line and the date line.
                    EXPECT_GT(a.left, header->left);
                    EXPECT_GT(a.top, header->top) << a.text;
                    EXPECT_LT(a.right, header->right) << a.text;
                    EXPECT_LT(a.bottom, header->bottom - 1) << a.text;
                } else if (points != 7 && a.text != " Brenvik ") {
                    bool inside = false;
                    for (const TextBox& sh : sheets)
                        inside |= a.left > sh.left && a.top > sh.top && a.right < sh.right && a.bottom < sh.bottom;
                    EXPECT_TRUE(inside) << a.text << " at " << a.left << "," << a.top;
                }
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const TextBox& b = boxes[j];
                    EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                        << "\"" << a.text << "\" and \"" << b.text << "\"";
                }
            }
        }
    }
}

// The company details nobody typed print in the language of the texts.
TEST(DiagramPrint, DefaultCompanyDetailsPrintInTheUsersLanguage)
{
    Fixture f;
    f.AddLayouts(1);
    f.job.settings.CompanyDetails = kDefaultCompanyDetails;
    f.job.LanguageTable[kTextCreatorOfProgram] = "Tvorac programa Brenvik";
    RecordingSurface s;
    PrintDiagramDocument(s, f.job, {0, 0, 1, 1}, Noon());
    EXPECT_EQ(s.TextsContaining(0, 0, "Firm  - Tvorac programa Brenvik").size(), 1u);
    EXPECT_TRUE(s.TextsContaining(0, 0, "Creator").empty());
}
