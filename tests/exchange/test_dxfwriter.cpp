#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/filewriter.h"
#include "core/grouping.h"
#include "core/stock.h"
#include "core/textcodec.h"
#include "dxf_fixture.h"
#include "support/benchjob_tables.h"
#include "support/workshop_diagrams.h"

using namespace dxftest;

namespace {

const char* const kVersionFiles[] = {"r12", "2000", "2004"};

// One folder for the whole process, removed when the process ends.
std::string TempDir()
{
    static const struct Folder {
        std::string path;
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "dxfwriterXXXXXX").string();
            path = mkdtemp(pattern.data());
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// The layouts of the job's current result, grouped anew into its table as
// the export does before writing.
const std::vector<LayoutGroup>& Grouped(Job& job)
{
    GroupLayouts(job);
    return job.LayoutTable;
}

DxfLines Build(Job job, const DxfChoices& c, const DxfTemplates& t)
{
    GroupLayouts(job);
    return BuildDxfDrawing(job, c, t);
}

// Lines of one record starting at the first line equal to `kind` after a "0".
std::vector<std::string> RecordAt(const DxfLines& lines, const std::string& kind, size_t nth = 0)
{
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "0" && lines[i + 1] == kind && nth-- == 0) {
            size_t e = i + 2;
            while (e + 1 < lines.size() && !(lines[e] == "0" && e % 2 == i % 2))
                ++e;
            return {lines.begin() + long(i), lines.begin() + long(e)};
        }
    return {};
}

std::string Joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& l : v)
        s += l + "|";
    return s;
}

// The first line where two files differ, or "" when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    const auto la = SplitLines(a), lb = SplitLines(b);
    for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<end>", y = i < lb.size() ? lb[i] : "<end>";
        if (x != y)
            return "line " + std::to_string(i + 1) + ": " + x + " | " + y;
    }
    return "line ends differ";
}

// The shipped layers as a reader sees them.
std::vector<std::pair<std::string, int>> ShippedLayers()
{
    return {{"0", 7}, {"Parts", 3}, {"PartNames", 2}, {"Dimensions", 4}, {"Offcuts", 1}, {"Headers", 6}};
}

}  // namespace

// One layer record, one rectangle and one text of each version family.
TEST(DxfRecords, FormsPerVersionFamily)
{
    struct Case {
        const char* version;
        const char* layer;
        const char* rectangleStart;
        const char* text;
    } cases[] = {
        {"AutoCAD R9", "0|LAYER|2|L|70|0|62|3|6|CONTINUOUS|", "0|POLYLINE|8|L|66|1|0|VERTEX|8|L|10|1.5|20|4|",
         "0|TEXT|8|L|10|7|20|8|40|10|1|a b|"},
        {"AutoCAD R11", "0|LAYER|2|L|70|0|62|3|6|CONTINUOUS|",
         "0|POLYLINE|8|L|5|00BF|66|1|10|0.0|20|0.0|30|0.0|70|1|0|VERTEX|8|L|5|00C0|10|1.5|20|4|30|0|",
         "0|TEXT|8|L|5|00BF|10|7|20|8|40|10|1|a b|"},
        {"AutoCAD R13", "0|LAYER|5|00BF|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|L|70|0|62|3|6|CONTINUOUS|",
         "0|POLYLINE|5|00BF|100|AcDbEntity|8|L|100|AcDb2dPolyline|66|1|10|0.0|20|0.0|30|0.0|70|1|0|VERTEX|5|00C0|"
         "100|AcDbEntity|8|L|100|AcDbVertex|100|AcDb2dVertex|10|1.5|20|4|30|0|",
         "0|MTEXT|5|00BF|100|AcDbEntity|8|L|100|AcDbMText|10|7|20|8|30|0|40|10|41|500|71|1|72|5|1|a b|"},
        {"AutoCAD R14", "0|LAYER|5|00BF|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|L|70|0|62|3|6|CONTINUOUS|",
         "0|LWPOLYLINE|5|00BF|100|AcDbEntity|8|L|100|AcDbPolyline|90|4|70|1|43|0.0|10|1.5|20|4|10|2.25|20|4|10|2.25|"
         "20|1234.69995117188|10|1.5|20|1234.69995117188|",
         "0|MTEXT|5|00BF|100|AcDbEntity|8|L|100|AcDbMText|10|7|20|8|30|0|40|10|41|500|71|1|72|5|1|a b|"},
        {"AutoCAD 2004",
         "0|LAYER|5|00BF|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|L|70|0|62|3|6|CONTINUOUS|290|1|370|-3|"
         "390|00C0|",
         "0|LWPOLYLINE|5|00BF|", "0|MTEXT|5|00BF|"},
        {"AutoCAD 2005", "0|LAYER|2|L|70|0|62|3|6|CONTINUOUS|", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DxfLines lines;
        int32_t handle = kDxfFirstHandleCounter;
        WriteDxfLayer(c.version, "L", lines, 3, handle);
        EXPECT_EQ(Joined(lines), c.layer);
        lines.clear();
        handle = kDxfFirstHandleCounter;
        WriteDxfRectangle(c.version, "L", lines, 1234.7f, 2.25f, 4, 1.5f, handle);
        EXPECT_EQ(Joined(lines).substr(0, std::string(c.rectangleStart).size()), c.rectangleStart);
        lines.clear();
        handle = kDxfFirstHandleCounter;
        WriteDxfText(c.version, "L", lines, 10, 8, 7, handle, "a\nb");
        EXPECT_EQ(Joined(lines).substr(0, std::string(c.text).size()), c.text);
        if (!*c.text)
            EXPECT_TRUE(lines.empty());
    }
}

// A POLYLINE closes with a fifth vertex on the first; handles count up by one.
TEST(DxfRecords, PolylineVerticesAndHandles)
{
    DxfLines lines;
    int32_t handle = kDxfFirstHandleCounter;
    WriteDxfRectangle("AutoCAD R13", "L", lines, 1, 2, 3, 4, handle);
    EXPECT_EQ(handle, kDxfFirstHandleCounter + 7);  // polyline, five vertices, seqend
    EXPECT_EQ(RecordAt(lines, "SEQEND")[3], "00C5");
    const auto first = RecordAt(lines, "VERTEX", 0), last = RecordAt(lines, "VERTEX", 4);
    EXPECT_EQ(Joined({first.end() - 6, first.end()}), Joined({last.end() - 6, last.end()}));
    EXPECT_EQ(Joined({first.end() - 6, first.end()}), "10|4|20|3|30|0|");
}

// The worked example: sheet 2800 x 2070 mm, kerf 4 mm, a part at 0..604 x 0..404 mm.
TEST(DxfDrawing, MillimetreExamplePositions)
{
    DxfTemplates t;
    const DxfChoices c = ShippedChoices(1, t);
    const DxfLines lines = Build(SmallJob(false), c, t);
    const auto outline = RecordAt(lines, "LWPOLYLINE");
    EXPECT_EQ(Joined({outline.end() - 16, outline.end()}),
              "10|3|20|2128|10|603|20|2128|10|603|20|1728|10|3|20|1728|");
    auto textAt = [&](size_t nth) {
        const auto r = RecordAt(lines, "MTEXT", nth);
        return r[11] + "," + r[13] + " " + r.back();
    };
    EXPECT_EQ(textAt(0), "303,2127 600");
    EXPECT_EQ(textAt(1), "4,1928 400");
    EXPECT_EQ(textAt(2), "583,1748 Door");
    // The rotated part: width with the width-edge marks on top, both net of bands.
    EXPECT_EQ(RecordAt(lines, "MTEXT", 3).back(), "298cd");
    EXPECT_EQ(RecordAt(lines, "MTEXT", 4).back(), "496ab");
    // Offcut sizes in the user's unit: the kerf given back at the far edges only.
    EXPECT_EQ(RecordAt(lines, "MTEXT", 6).back(), "189.2");  // 2800 - 908 mm, reaches the right edge
    EXPECT_EQ(RecordAt(lines, "MTEXT", 7).back(), "207");
    EXPECT_EQ(RecordAt(lines, "MTEXT", 8).back(), "60");     // 604 - 4 mm: ends inside the sheet
    EXPECT_EQ(RecordAt(lines, "MTEXT", 9).back(), "166.6");  // reaches the lower edge
    EXPECT_EQ(RecordAt(lines, "MTEXT", 10).back(), "30");    // inner offcut: 304 - 4 mm
    EXPECT_EQ(RecordAt(lines, "MTEXT", 11).back(), "19.6");
    const auto header = RecordAt(lines, "MTEXT", 12);
    EXPECT_EQ(header[11] + "," + header[13], "1,2160");
    EXPECT_EQ(header.back(), "Oak 18 280x207=5.796 m\xc2\xb2 PI%=6.854 (x2)");
    // The second layout stands 60 mm above the first sheet, its header 30 mm above it.
    const auto header2 = RecordAt(lines, "MTEXT", 18);
    EXPECT_EQ(header2[13], IntToStr(2130 + 2070 + 60 + 30));
    EXPECT_EQ(header2.back().substr(header2.back().size() - 4), "(x1)");
}

// Golden files of both jobs for every shipped version, byte for byte, and each
// read back by ezdxf: audit, outlines, texts, layers, handles, extents, units.
TEST(DxfDrawing, GoldenFilesAndReaderCheck)
{
    const bool update = std::getenv("BRENVIK_UPDATE_GOLDEN") != nullptr;
    for (int version = 0; version < 3; ++version)
        for (bool inch : {false, true}) {
            const std::string name =
                std::string("small_") + (inch ? "inch_" : "mm_") + kVersionFiles[version] + ".dxf";
            SCOPED_TRACE(name);
            DxfTemplates t;
            const DxfChoices c = ShippedChoices(version, t);
            Job job = SmallJob(inch);
            const std::string out = TempDir() + "/" + name;
            std::string error;
            ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t, &error)) << error;
            const std::string golden = std::string(BRENVIK_FIXTURES) + "/dxf/" + name;
            if (update) {
                std::filesystem::create_directories(std::string(BRENVIK_FIXTURES) + "/dxf");
                std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
            }
            EXPECT_EQ(FirstDifference(ReadAll(out), ReadAll(golden)), "");

            Expectation e;
            e.layers = ShippedLayers();
            e.insunits = version == 0 ? -1 : inch ? 1 : 4;
            e.codepage = "ANSI_1250";
            e.outlineCount = 5 + 2;  // two parts and three offcuts, then one part and one offcut
            e.textCount = 2 * 3 + 3 * 2 + 1 + (3 + 2 + 1);
            if (!inch) {
                e.extmaxX = 2799;
                e.extmaxY = 2130 + 2130;
                e.outlines = {{"Parts", 3, 2128, 603, 1728}, {"Offcuts", 911, 2128, 2799, 62}};
                e.texts = {{"Dimensions", 303, 2127, "600"}, {"Dimensions", 4, 1928, "400"},
                           {"PartNames", 583, 1748, "Door"}, {"PartNames", 887, 1648, "\xc5\xa0" "ank \xc4\x8d"},
                           {"Headers", 1, 2160, "Oak 18 280x207=5.796 m\xc2\xb2 PI%=6.854 (x2)"}};
            } else {
                e.extmaxX = 95.976f;
                e.extmaxY = 2 * (48 + 600 / 254.0);
                e.outlines = {{"Parts", 0.102f, 50.299f, 24.102f, 34.299f}};
                e.texts = {{"Dimensions", 12, 49, "24"}, {"Dimensions", 1, 42, "16"},
                           {"Headers", 0, 51, "Birch ply 96x48=32 ft\xc2\xb2 PI%=13.74 (x2)"}};
            }
            bool ok = false;
            const std::string report = RunReaderCheck(out, e, ok);
            EXPECT_TRUE(ok) << report;
        }
}

// Millimetre units write $INSUNITS 4, inches 1; placeholders take the view.
TEST(DxfDrawing, HeaderPatch)
{
    DxfChoices c;
    c.version = "AutoCAD 2000";
    c.itemOutputs.fill(true);
    DxfTemplates t;
    t.h1 = "0\nSECTION\n2\nHEADER\n9\n$extmax\n10\nx\n20\ny\n9\n$INSUNITS\n70\n0\n9\n$LIMMIN\n10\nx\n20\ny\n";
    t.h2 = "*viewheight\n*XVIEW*\n*yview*\n*xcenterview*\n*ycenterview*\n";
    t.h3 = "9\n$HANDSEED\n5\n20000\n";
    for (bool inch : {false, true}) {
        const DxfLines lines = Build(SmallJob(inch), c, t);
        const std::string w = inch ? DxfNumber(95.976f) : "2799";
        const std::string h = inch ? "100.724" : "4260";
        EXPECT_EQ(lines[7] + " " + lines[9], w + " " + h);
        EXPECT_EQ(lines[13], inch ? "1" : "4");
        EXPECT_EQ(lines[17] + " " + lines[19], "0.0 0.0");
        const auto view = std::find(lines.begin() + 20, lines.end(), h);
        ASSERT_NE(view, lines.end());
        EXPECT_EQ(Joined({view, view + 5}), h + "|" + w + "|" + w + "|" + DxfNumber(std::stof(w) * 0.5f) + "|" +
                                                DxfNumber(std::stof(w) * 0.5f) + "|");
        EXPECT_EQ(lines.back(), "20000");  // a seed above every handle stays
    }
    // Every inch unit draws in decimal inches, 1 unit high; metric units in millimetres, 10 high.
    for (int unit = luMillimetre; unit <= luFeetInchFraction; ++unit) {
        Job job = SmallJob(unit >= luInch);
        job.settings.JedMere = unit;
        const DxfLines lines = Build(job, c, t);
        EXPECT_EQ(lines[13], unit >= luInch ? "1" : "4") << unit;
        EXPECT_EQ(RecordAt(lines, "MTEXT")[17], unit >= luInch ? "1" : "10") << unit;
    }
    // An unknown version: plain layers, no entities, $INSUNITS left alone.
    c.version = "AutoCAD 2010";
    const DxfLines plain = Build(SmallJob(true), c, t);
    EXPECT_EQ(plain[13], "0");
    EXPECT_TRUE(RecordAt(plain, "MTEXT").empty());
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "LAYER"), 6);
}

// The handle seed of a big drawing moves above the last handle written.
TEST(DxfDrawing, HandleSeedAboveLastHandle)
{
    DxfTemplates t;
    const DxfChoices c = ShippedChoices(1, t);
    const DxfLines lines = Build(SmallJob(false), c, t);
    int64_t last = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == "5" && lines[i - 1] != "$HANDSEED")
            last = std::max(last, StrToInt64("$" + lines[i + 1]));
    EXPECT_GT(last, 0xBF);  // the template's seed
    const auto seed = std::find(lines.begin(), lines.end(), "$HANDSEED");
    ASSERT_NE(seed, lines.end());
    EXPECT_EQ(StrToInt64("$" + *(seed + 2)), last + 1);
}

// No result: the templates, six layers and a zero extent, and still a drawing.
TEST(DxfDrawing, NoLayoutsGivesAnEmptyDrawing)
{
    for (int version = 0; version < 3; ++version) {
        DxfTemplates t;
        const DxfChoices c = ShippedChoices(version, t);
        Job job;
        job.settings.JedMere = luMillimetre;
        const std::string out = TempDir() + "/empty_" + kVersionFiles[version] + ".dxf";
        ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
        const std::string bytes = ReadAll(out);
        EXPECT_EQ(bytes.find("MTEXT"), std::string::npos);
        Expectation e;
        e.layers = ShippedLayers();
        e.outlineCount = 0;
        e.textCount = 0;
        bool ok = false;
        const std::string report = RunReaderCheck(out, e, ok);
        EXPECT_TRUE(ok) << kVersionFiles[version] << ": " << report;
    }
}

// Every output switched off: the templates and the six layer records only.
TEST(DxfDrawing, AllOutputsOff)
{
    DxfTemplates t;
    DxfChoices c = ShippedChoices(1, t);
    c.itemOutputs.fill(false);
    c.layerColours[0] = 1;  // Red
    const DxfLines lines = Build(SmallJob(false), c, t);
    const DxfLines h1 = SplitLines(t.h1), h2 = SplitLines(t.h2), h3 = SplitLines(t.h3);
    EXPECT_EQ(lines.size(), h1.size() + 6 * 22 + h2.size() + h3.size());
    const auto layer0 = RecordAt(lines, "LAYER");
    EXPECT_EQ(Joined({layer0.begin() + 8, layer0.begin() + 14}), "2|0|70|0|62|1|");
    EXPECT_TRUE(RecordAt(lines, "LWPOLYLINE").empty());
    EXPECT_TRUE(RecordAt(lines, "MTEXT").empty());
    // The extents still cover the layouts.
    const auto extmax = std::find(lines.begin(), lines.end(), "$EXTMAX");
    EXPECT_EQ(*(extmax + 2) + " " + *(extmax + 4), "2799 4260");
}

// Layer 0's record is "0" whatever the file calls it; an item on layer 0
// carries the name its layer list shows ("0" when the file has none).
TEST(DxfDrawing, ItemsOnLayerZero)
{
    const std::pair<const char*, const char*> cases[] = {{"Base", "Base"}, {"0", "0"}, {"", "0"}};
    for (const auto& [fileName, written] : cases) {
        DxfTemplates t;
        DxfChoices c = ShippedChoices(1, t);
        c.layerNames[0] = fileName;
        c.itemLayers[diPartOutline] = 0;
        const DxfLines lines = Build(SmallJob(false), c, t);
        EXPECT_EQ(RecordAt(lines, "LAYER")[9], "0") << fileName;
        EXPECT_EQ(RecordAt(lines, "LWPOLYLINE")[7], written) << fileName;
        EXPECT_EQ(RecordAt(lines, "MTEXT")[7], "Dimensions") << fileName;
    }
}

// A layout table left from an earlier result is built again before drawing
// (by the export, which then hands the writer the layouts).
TEST(DxfDrawing, StaleLayoutTableIsRegrouped)
{
    DxfTemplates t;
    const DxfChoices c = ShippedChoices(1, t);
    Job job = SmallJob(false);
    job.LayoutTable = {{7, 4}, {2, 9}, {1, 1}};  // sheets that do not exist, wrong counts
    std::string error;
    const std::string out = TempDir() + "/stale.dxf";
    ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t, &error)) << error;
    Job fresh = SmallJob(false);
    GroupLayouts(fresh);
    EXPECT_EQ(FirstDifference(ReadAll(out), DxfFileBytes(BuildDxfDrawing(fresh, c, t), kCodePage1250)), "");
    ASSERT_EQ(job.LayoutTable.size(), 2u);
    EXPECT_EQ(job.LayoutTable[0].multiplicity, 2);
}

// Free strips no wider than the saw cut have no size to show: no outline and
// no size texts (they drew inside out, sized "-0.1" and "0"). A strip at the
// sheet's far edge narrower than the cut keeps a size but has no outline.
TEST(DxfDrawing, StripsNoWiderThanTheKerfAreLeftOut)
{
    for (int version = 0; version < 3; ++version) {
        SCOPED_TRACE(kVersionFiles[version]);
        DxfTemplates t;
        const DxfChoices c = ShippedChoices(version, t);
        Job job = SmallJob(false);  // sheets 2800 x 2070 mm, kerf 4 mm
        const int32_t x0 = 6040, x1 = 9080, y = 7040;
        job.Offcuts.push_back({1, x0, y, x1, y + 30});         // 3 mm high, inside the sheet
        job.Offcuts.push_back({1, x0, y + 30, x1, y + 70});    // as high as the cut
        job.Offcuts.push_back({1, 27990, 0, 28000, 10000});    // 1 mm along the far edge
        job.Offcuts.push_back({3, x0, 20650, x1, 20700});      // 5 mm along the far edge: drawn
        const std::string out = TempDir() + "/strips_" + kVersionFiles[version] + ".dxf";
        ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
        Expectation e;
        e.layers = ShippedLayers();
        e.outlineCount = 7 + 1;
        e.textCount = 19 + 2;
        e.extmaxX = 2799;
        e.extmaxY = 4260;
        // Second layout, d = 4260 mm; sizes in centimetres.
        e.outlines = {{"Offcuts", 607, 2193, 907, 2192}};
        e.texts = {{"Dimensions", 757, 2192, "30"}, {"Dimensions", 608, 2192, "0.5"}};
        bool ok = false;
        const std::string report = RunReaderCheck(out, e, ok);
        EXPECT_TRUE(ok) << report;
    }
}

// A line break in a name would end the value and start records of its own.
TEST(DxfDrawing, TextsCannotInjectRecords)
{
    for (int version : {0, 1}) {
        DxfTemplates t;
        DxfChoices c = ShippedChoices(version, t);
        c.layerNames[1] = "Parts\r\n0\r\nLINE";
        Job job = SmallJob(false);
        job.PartTable.cell(pcInitials, 1) = "Door\r\n0\r\nLINE\r\n8\r\n0";
        job.PartTable.cell(pcBandMark1 + 2, 2) = "{\\P}";
        job.SheetTable.cell(scDescription, 1) = "Oak\t18";
        const std::string out = TempDir() + "/inject_" + kVersionFiles[version] + ".dxf";
        ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
        const std::string bytes = ReadAll(out);
        EXPECT_EQ(bytes.find("\r\nLINE\r\n"), std::string::npos);
        Expectation e;
        e.layers = {{"Parts  0  LINE", 3}};
        e.outlineCount = 7;
        e.textCount = 19;
        e.extmaxX = 2799;
        e.extmaxY = 4260;
        // MTEXT shows the braces and the backslash as typed, not as formatting.
        e.texts = {{"PartNames", 583, 1748, "Door  0  LINE  8  0"}, {"Dimensions", 757, 2127, "298{\\P}d"}};
        bool ok = false;
        const std::string report = RunReaderCheck(out, e, ok);
        EXPECT_TRUE(ok) << report;
    }
}

// Names a layer record cannot carry: DXF's forbidden characters, characters
// the file's code page lacks, and a name another layer has (case ignored).
TEST(DxfLayerNames, CharactersAndDuplicates)
{
    const std::array<std::string, kDxfLayers> shipped = {"0", "Parts", "PartNames", "Dimensions", "Offcuts",
                                                        "Headers"};
    struct Case {
        int layer;
        std::string name;
        int text;
    };
    const Case cases[] = {
        {1, "Parts", 0}, {1, "Šank é €", 0}, {1, "Dio-2 (A) #1, 50%", 0}, {0, "Base", 0},
        {1, "a<b", 430}, {1, "a>b", 430}, {1, "a/b", 430}, {1, "a\\b", 430}, {1, "a\"b", 430}, {1, "a:b", 430},
        {1, "a;b", 430}, {1, "a?b", 430}, {1, "a*b", 430}, {1, "a|b", 430}, {1, "a=b", 430}, {1, "a`b", 430},
        {1, "a\tb", 430}, {1, "Жито", 430}, {1, "č", 430}, {1, "\xc3", 430}, {0, "Ba:se", 430},
        {1, "0", 431}, {1, "offcuts", 431}, {5, "PARTS", 431}, {0, "Parts", 0},
    };
    for (const Case& c : cases) {
        auto names = shipped;
        names[size_t(c.layer)] = c.name;
        EXPECT_EQ(CheckDxfLayerName(names, c.layer, "AutoCAD 2000", kCodePage1252), c.text) << c.layer << " " << c.name;
    }
    // Each language's code page: Windows-1250 has č and lacks ÿ.
    auto serbian = shipped;
    serbian[1] = "\xc4\x8d" "a\xc4\x91";
    EXPECT_EQ(CheckDxfLayerName(serbian, 1, "AutoCAD 2000", kCodePage1250), 0);
    serbian[1] = "\xc3\xbf";
    EXPECT_EQ(CheckDxfLayerName(serbian, 1, "AutoCAD 2000", kCodePage1250), 430);
    // Blank and overlong names; what versions before AutoCAD 2000 refuse.
    struct VersionCase {
        const char* version;
        int layer;
        std::string name;
        int text;
    };
    const VersionCase versionCases[] = {
        {"AutoCAD 2000", 1, "", 550}, {"AutoCAD 2000", 1, "  ", 550}, {"AutoCAD 2000", 0, "", 0},
        {"AutoCAD 2000", 0, " ", 550}, {"AutoCAD 2004", 1, std::string(255, 'x'), 0},
        {"AutoCAD 2004", 1, std::string(256, 'x'), 551}, {"AutoCAD 2004", 1, std::string(254, 'x') + "\xc5\xa0", 0},
        {"AutoCAD R12", 1, "Parts_1$-A", 0}, {"AutoCAD R12", 1, std::string(31, 'x'), 0},
        {"AutoCAD R12", 1, std::string(32, 'x'), 552}, {"AutoCAD R12", 1, "a b", 552},
        {"AutoCAD R12", 1, "\xc5\xa0" "ank", 552}, {"AutoCAD R12", 1, "a#1", 552}, {"AutoCAD R12", 0, "Base.1", 552},
        {"AutoCAD R12", 0, "", 0}, {"AutoCAD R14", 1, "a b", 552}, {"AutoCAD 2000", 1, "a b", 0},
    };
    for (const VersionCase& c : versionCases) {
        auto names = shipped;
        names[size_t(c.layer)] = c.name;
        EXPECT_EQ(CheckDxfLayerName(names, c.layer, c.version, kCodePage1252), c.text)
            << c.version << " " << c.layer << " " << c.name;
    }
    // Letters of the code page beyond ASCII match in either case.
    auto names = shipped;
    names[2] = "Šank é";
    names[4] = "šANK É";
    EXPECT_EQ(CheckDxfLayerName(names, 4, "AutoCAD 2000", kCodePage1252), 431);
    EXPECT_EQ(CheckDxfLayerName(names, 2, "AutoCAD 2000", kCodePage1252), 431);
    names[2] = "\xc4\x8c" "a\xc4\x91";  // Čađ
    names[4] = "\xc4\x8d" "A\xc4\x90";  // čAĐ
    EXPECT_EQ(CheckDxfLayerName(names, 4, "AutoCAD 2000", kCodePage1250), 431);
}

// Names the check lets through load and audit clean in every shipped version,
// in the code page of either language.
TEST(DxfDrawing, AcceptedLayerNamesReadBack)
{
    struct Language {
        const char* name;
        int page;
        std::array<std::string, kDxfLayers> layers;
    };
    const Language languages[] = {
        {"English", kCodePage1252, {"0", "\xc5\xa0" "ank \xc3\xa9", "Dio-2 (A)", "a b_c", "Layer #1, 50%", "\xc3\xbf\xe2\x82\xac \xc5\x92"}},
        {"Srpski", kCodePage1250, {"0", "\xc4\x8c" "a\xc4\x8d" "ak", "Le\xc4\x91" "a", "\xc4\x86" "o\xc5\xa1" "ak", "\xc5\xa0" "arka", "\xc5\xbd" "i\xc4\x87" "e"}},
    };
    for (const Language& l : languages)
        for (int version = 0; version < 3; ++version) {
            SCOPED_TRACE(std::string(l.name) + " " + kVersionFiles[version]);
            DxfTemplates t;
            DxfChoices c = ShippedChoices(version, t);
            c.layerNames = l.layers;
            // R12 takes only names of A-Z, digits, $ - _: theirs are checked below.
            for (int n = 0; n < kDxfLayers; ++n)
                ASSERT_EQ(CheckDxfLayerName(l.layers, n, version == 0 ? "AutoCAD 2000" : c.version, l.page), 0)
                    << l.layers[size_t(n)];
            Job job = SmallJob(false);
            job.LanguageName = l.name;
            const std::string out = TempDir() + "/names_" + l.name + kVersionFiles[version] + ".dxf";
            ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
            Expectation e;
            const int colours[] = {7, 3, 2, 4, 1, 6};
            for (int n = 0; n < kDxfLayers; ++n)
                e.layers.push_back({l.layers[size_t(n)], colours[n]});
            e.outlineCount = 7;
            e.textCount = 19;
            e.extmaxX = 2799;
            e.extmaxY = 4260;
            e.outlines = {{l.layers[1], 3, 2128, 603, 1728}};
            bool ok = false;
            const std::string report = RunReaderCheck(out, e, ok);
            EXPECT_TRUE(ok) << report;
        }
}

// Serbian letters in both languages and every version: in the language's code
// page, which the header declares; a letter the page lacks as "\U+XXXX".
TEST(DxfDrawing, SerbianLettersInBothLanguages)
{
    const std::string bocna = "Bo\xc4\x8dna Le\xc4\x91" "a", cosak = "\xc4\x86o\xc5\xa1" "ak", sarka = "\xc5\xa0" "arka";
    struct Language {
        const char* name;
        const char* codepage;
        const char* bytes[3];  // of the three texts, as the file holds them
    } const languages[] = {
        {"Srpski", "ANSI_1250", {"Bo\xe8na Le\xf0" "a", "\xc6o\x9a" "ak", "\x8a" "arka"}},
        {"English", "ANSI_1252", {"Bo\\U+010Dna Le\\U+0111a", "\\U+0106o\x9a" "ak", "\x8a" "arka"}},
    };
    for (const Language& l : languages)
        for (int version = 0; version < 3; ++version) {
            SCOPED_TRACE(std::string(l.name) + " " + kVersionFiles[version]);
            DxfTemplates t;
            const DxfChoices c = ShippedChoices(version, t);
            Job job = SmallJob(false);
            job.LanguageName = l.name;
            job.PartTable.cell(pcInitials, 1) = bocna;
            job.PartTable.cell(pcInitials, 2) = cosak;
            job.SheetTable.cell(scDescription, 1) = sarka;
            const std::string out = TempDir() + "/serbian_" + l.name + kVersionFiles[version] + ".dxf";
            ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
            const std::string bytes = ReadAll(out);
            EXPECT_NE(bytes.find("\r\n$DWGCODEPAGE\r\n3\r\n" + std::string(l.codepage) + "\r\n"), std::string::npos);
            EXPECT_NE(bytes.find("\r\n" + std::string(l.bytes[0]) + "\r\n"), std::string::npos);
            EXPECT_NE(bytes.find("\r\n" + std::string(l.bytes[1]) + "\r\n"), std::string::npos);
            EXPECT_NE(bytes.find("\r\n" + std::string(l.bytes[2]) + " 280x207"), std::string::npos);
            Expectation e;
            e.codepage = l.codepage;
            e.layers = ShippedLayers();
            e.outlineCount = 7;
            e.textCount = 19;
            e.extmaxX = 2799;
            e.extmaxY = 4260;
            e.texts = {{"PartNames", 583, 1748, bocna},
                       {"PartNames", 887, 1648, cosak},
                       {"Headers", 1, 2160, sarka + " 280x207=5.796 m\xc2\xb2 PI%=6.854 (x2)"}};
            bool ok = false;
            const std::string report = RunReaderCheck(out, e, ok);
            EXPECT_TRUE(ok) << report;
        }
}

// Percent signs, carets and backslashes in names, marks and descriptions read
// back as typed: not as a diameter, degree or plus-minus sign, a style switch,
// a line feed, a character code or MTEXT formatting.
TEST(DxfDrawing, TextCodesShowAsTyped)
{
    const std::string typed[][4] = {
        // part 1's name, part 2's name, a band mark, the sheet description
        {"\xc3\x98%%c 5%%d ^J 50% %%%p", "%%u%%o%%K %%C12", "%%", "^ %%037 \\U+0041 {\\P}"},
        {"a%%", "%%%c", "100%", "x^"},
        {"%", "^", "a^^b %%%%", "\\U+010D %%\\ %%{"},
    };
    for (int version = 0; version < 3; ++version)
        for (const auto& t4 : typed) {
            SCOPED_TRACE(std::string(kVersionFiles[version]) + " " + t4[0]);
            DxfTemplates t;
            const DxfChoices c = ShippedChoices(version, t);
            Job job = SmallJob(false);
            job.LanguageName = "English";
            job.PartTable.cell(pcInitials, 1) = t4[0];
            job.PartTable.cell(pcInitials, 2) = t4[1];
            job.PartTable.cell(pcBandMark1, 1) = t4[2];
            job.SheetTable.cell(scDescription, 1) = t4[3];
            const std::string out = TempDir() + "/codes_" + kVersionFiles[version] + ".dxf";
            ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
            Expectation e;
            e.layers = ShippedLayers();
            e.outlineCount = 7;
            e.textCount = 19;
            e.extmaxX = 2799;
            e.extmaxY = 4260;
            e.texts = {{"PartNames", 583, 1748, t4[0]},
                       {"PartNames", 887, 1648, t4[1]},
                       {"Dimensions", 303, 2127, "600" + t4[2]},
                       {"Headers", 1, 2160, t4[3] + " 280x207=5.796 m\xc2\xb2 PI%=6.854 (x2)"}};
            bool ok = false;
            const std::string report = RunReaderCheck(out, e, ok);
            EXPECT_TRUE(ok) << report;
        }
    // The writing itself: a percent sign before another kept apart, a caret
    // followed by a blank.
    DxfLines lines;
    int32_t handle = kDxfFirstHandleCounter;
    WriteDxfText("AutoCAD R12", "L", lines, 10, 0, 0, handle, "%%c12 ^J x^");
    WriteDxfText("AutoCAD 2000", "L", lines, 10, 0, 0, handle, "%%c12 ^J {x}");
    EXPECT_EQ(lines[13], "%%%o%%o%c12 ^ J x^ %%o%%o");
    EXPECT_EQ(lines.back(), "{\\C256;%}%c12 ^ J \\{x\\}");
}

TEST(DxfText, Windows1252)
{
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc"},
        {"\xc3\xa9\xc3\xbf", "\xe9\xff"},            // é ÿ
        {"\xe2\x82\xac\xc5\xa0\xc5\xbe", "\x80\x8a\x9e"},  // € Š ž
        {"\xc4\x8d\xd0\x96", "??"},                   // č Ж: not in the code page
        {"\xf0\x9f\x98\x80x", "?x"},                  // one character outside the plane
        {"\xc3", "?"},                                // broken sequence
        {"\xc2\x80", "?"},                            // a C1 control the code page lacks
        {"\xed\xa0\x80", "???"},                      // a surrogate is no character
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(EncodeWindows1252(in), out) << in;
    // The drawing's code page; what it lacks as "\U+XXXX"; UTF-8 left as it is.
    EXPECT_EQ(DxfFileBytes({"0", "\xc2\xb2\xc4\x8d"}, kCodePage1252), "0\r\n\xb2\\U+010D\r\n");
    EXPECT_EQ(DxfFileBytes({"0", "\xc2\xb2\xc4\x8d"}, kCodePage1250), "0\r\n\\U+00B2\xe8\r\n");
    EXPECT_EQ(DxfFileBytes({"\xf0\x9f\x98\x80\xc4\x8d"}, 0), "\xf0\x9f\x98\x80\xc4\x8d\r\n");
    EXPECT_EQ(DxfFileBytes({"\xf0\x9f\x98\x80"}, kCodePage1250), "\\U+FFFD\r\n");
    // AutoCAD 2007 and later are UTF-8 by format; older ones take the language's page.
    EXPECT_EQ(DxfCodePage({"  9", "$ACADVER", "  1", "AC1021"}, "Srpski"), 0);
    EXPECT_EQ(DxfCodePage({"  9", "$ACADVER", "  1", "AC1018"}, "Srpski"), kCodePage1250);
    EXPECT_EQ(DxfCodePage({"  9", "$ACADVER", "  1", "AC1009"}, "English"), kCodePage1252);
}

// The fill percentage and the sheet area in 64 bits; no division by zero.
TEST(DxfDrawing, HeaderAreaAndFill)
{
    DxfTemplates t;
    const DxfChoices c = ShippedChoices(1, t);
    struct Case {
        int32_t length, width, partX, partY;
        const char* header;
    } cases[] = {
        {70000, 70000, 35000, 70000, " 7000x7000=49 m\xc2\xb2 PI%=50 (x1)"},  // 4.9e9: above 32 bits
        {9, 9, 9, 9, " 0.9x0.9=0 m\xc2\xb2 PI%=0 (x1)"},
    };
    for (const Case& k : cases) {
        Job job;
        job.settings.JedMere = luMillimetre;
        job.settings.AreaStyle = auSquareMetre;
        job.settings.Testera = 0;
        job.SheetRowCount = 1;
        job.PartRowCount = 1;
        SetPartRow(job, 1, {"1", "1", "1", "P", "", "", "", "", "", "0", "0", "0", "0"});
        AddSheets(job, k.length, k.width, 1, 1);
        job.PlacedParts.push_back({1, 0, 0, k.partX, k.partY, 0, 1});
        const DxfLines lines = Build(job, c, t);
        EXPECT_EQ(RecordAt(lines, "MTEXT", 3).back(), k.header);
    }
}

// A failed write leaves the old file as it was.
TEST(DxfDrawing, FailedWriteKeepsOldFile)
{
    DxfTemplates t;
    const DxfChoices c = ShippedChoices(1, t);
    const std::string out = TempDir() + "/kept.dxf";
    {
        std::ofstream f(out, std::ios::binary);
        f << "old";
    }
    SetFileWriteFaultHook([](std::string_view step) { return step != "write"; });
    Job job = SmallJob(false);
    std::string error;
    EXPECT_FALSE(WriteDxfFile(out, job, Grouped(job), c, t, &error));
    SetFileWriteFaultHook({});
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(out), "old");
}

// The workshop jobs, every distinct layout, read back whole. Their free strips
// thinner than the kerf (the optimiser keeps them) are not drawn.
TEST(DxfDrawing, WorkshopJobReadsBack)
{
    for (const char* name : {"workshop-600", "workshop-5000"}) {
        SCOPED_TRACE(name);
        Job job;
        const BenchJobFault fault = ReadWorkshopTables(name, job);
        ASSERT_TRUE(fault.why.empty()) << fault.path << " " << fault.why;
        RunAutomaticOptimisation(job, {});
        ASSERT_GT(job.PlacedCount(), 0);

        DxfTemplates t;
        const DxfChoices c = ShippedChoices(1, t);
        const std::string out = TempDir() + "/" + name + ".dxf";
        ASSERT_TRUE(WriteDxfFile(out, job, Grouped(job), c, t));
        int parts = 0, offcuts = 0, strips = 0;
        for (const LayoutGroup& g : job.LayoutTable) {
            parts += int(std::count_if(job.PlacedParts.begin(), job.PlacedParts.end(),
                                       [&](const PlacedPart& p) { return p.sheet == g.firstSheet; }));
            for (const OffcutRect& o : job.Offcuts)
                if (o.sheet == g.firstSheet) {
                    // Strips at the sheet's far edge keep the kerf: a size, but no room for an outline.
                    const bool drawn = OffcutHasUsableSize(o, job.SheetInstances[size_t(o.sheet) - 1], 40) &&
                                       std::min(o.x1 - o.x0, o.y1 - o.y0) > 40;
                    ++(drawn ? offcuts : strips);
                }
        }
        EXPECT_GT(strips, 0);
        Expectation e;
        e.layers = ShippedLayers();
        e.insunits = 4;
        e.outlineCount = parts + offcuts;
        e.textCount = 3 * parts + 2 * offcuts + int(job.LayoutTable.size());
        int64_t d = 0;
        for (const LayoutGroup& g : job.LayoutTable)
            d += job.SheetInstances[size_t(g.firstSheet) - 1].width + 600;
        e.extmaxY = double(d) / 10;
        e.extmaxX = 2799;
        bool ok = false;
        const std::string report = RunReaderCheck(out, e, ok);
        EXPECT_TRUE(ok) << report;
    }
}
