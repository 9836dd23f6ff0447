// Small cutting results for the DXF tests and the reader check through
// python3-ezdxf (tests/exchange/dxf_check.py).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/job.h"
#include "exchange/dxf/dxfsettings.h"
#include "exchange/dxf/dxfwriter.h"
#include "support/job_builders.h"
#include "support/temp_folder.h"

namespace dxftest {

inline std::string ShippedSettingsPath() { return std::string(BRENVIK_SOURCE_DIR) + "/Config/bnvkdxf.xml"; }

// Sheet numbers go on from the sheets already in the job, so calls for several rows can follow one
// another.
inline void AddSheets(Job& job, int32_t length, int32_t width, int count, int gridRow)
{
    for (int i = 0; i < count; ++i) {
        SheetInstance s;
        s.length = length;
        s.width = width;
        s.rowQuantity = count;
        s.gridRow = gridRow;
        s.sheetNumber = job.SheetInstanceCount() + 1;
        job.SheetInstances.push_back(s);
    }
}

// Table columns count from 1 and the vector from 0, so cells[0] goes to column 1. Columns beyond
// the given cells keep their content.
inline void SetPartRow(Job& job, int row, std::vector<std::string> cells)
{
    for (size_t c = 0; c < cells.size(); ++c)
        job.PartTable.cell(int(c) + 1, row) = cells[c];
}

// Sheets 1 and 2 hold the same parts (one layout, twice); sheet 3 another.
// Part row 1 unrotated at the sheet's corner; part row 2 rotated, with band
// marks; offcuts reaching the far edges and one inside the sheet.
// `inch`: the same shapes typed in decimal inches, kerf 1/8".
inline Job SmallJob(bool inch)
{
    Job job;
    job.settings.PrintDuplicate = true;
    if (!inch) {
        // Centimetres: part sizes in millimetres, offcut sizes in centimetres.
        job.settings.JedMere = luCentimetre;
        job.settings.AreaStyle = auSquareMetre;
        job.settings.Testera = 40;
        SetSheet(job, 1, "280", "207", "3", "Oak 18");
        SetPartRow(job, 1, {"60", "40", "3", "Door", "", "-", "-", "-", "-", "0", "0", "0", "0", "", "", "", ""});
        // The name has blanks at both ends and letters beyond ASCII. Its literal is split because
        // the following "a" is a hex digit and would be read as part of the escape.
        SetPartRow(job, 2,
                   {"50", "30", "2", " \xc5\xa0" "ank \xc4\x8d ", "", "A", "A", "B", "B", "0.1", "0.1", "0.2", "0.2",
                    "a", "b", "c", "d"});
    } else {
        job.settings.JedMere = luInch;
        job.settings.AreaStyle = auSquareFoot;
        // 1/8 inch is 31.75 tenths of a millimetre, rounded to 32.
        job.settings.Testera = 32;
        SetSheet(job, 1, "96", "48", "3", "Birch ply");
        SetPartRow(job, 1, {"24", "16", "3", "Door", "", "-", "-", "-", "-", "0", "0", "0", "0", "", "", "", ""});
        SetPartRow(job, 2,
                   {"20", "12", "2", "Shelf", "", "A", "A", "B", "B", "0.04", "0.04", "0.08", "0.08", "a", "b",
                    "c", "d"});
    }
    job.SheetRowCount = 1;
    job.PartRowCount = 2;
    // Geometry is in tenths of a millimetre for both jobs: 280 cm is 28000, and 96 inches is 96 x
    // 254 = 24384.
    const int32_t L = inch ? 24384 : 28000, W = inch ? 12192 : 20700, k = job.settings.Testera;
    // A placed rectangle includes one saw cut on each axis: the 60 cm part takes 6000 + 40 = 6040.
    const int32_t p1x = (inch ? 6096 : 6000) + k, p1y = (inch ? 4064 : 4000) + k;
    // The rotated part has its width along x: 30 cm gives 3040 across and 50 cm gives 5040 down.
    const int32_t p2x = (inch ? 3048 : 3000) + k, p2y = (inch ? 5080 : 5000) + k;
    AddSheets(job, L, W, 3, 1);
    // Part 1 lands on three sheets and part 2 on two, matching the quantities 3 and 2 typed in
    // their rows.
    for (int s = 1; s <= 3; ++s) {
        job.PlacedParts.push_back({s, 0, 0, p1x, p1y, 0, 1});
        if (s < 3) {
            job.PlacedParts.push_back({s, p1x, 0, p1x + p2x, p2y, 1, 2});
            job.Offcuts.push_back({s, p1x + p2x, 0, L, W});
            job.Offcuts.push_back({s, 0, p1y, p1x, W});
            // Ends at 9080 x 7040 in the metric job, short of both far edges (28000 and 20700).
            job.Offcuts.push_back({s, p1x, p2y, p1x + p2x, p2y + 2000});
        } else {
            job.Offcuts.push_back({s, p1x, 0, L, W});
        }
    }
    return job;
}

// The dialog's choices as the shipped settings file gives them, for version `index`.
inline DxfChoices ShippedChoices(int index, DxfTemplates& templates)
{
    DxfSettings s;
    std::string error;
    // ASSERT macros need a void function, so a failed read is recorded here and the test carries
    // on with the values as constructed.
    EXPECT_TRUE(ReadDxfSettings(ShippedSettingsPath(), s, &error)) << error;
    DxfChoices c;
    // A version index past the end leaves c.version as constructed; the index must be 0 or more.
    if (index < int(s.versionNames.size()))
        c.version = s.versionNames[size_t(index)];
    c.layerNames = s.layerNames;
    c.layerColours = s.layerColours;
    c.itemLayers = s.itemLayers;
    c.itemOutputs = s.itemOutputs;
    // Versions count from 0 but templates from 1 to 3.
    EXPECT_TRUE(ReadDxfTemplate(ShippedSettingsPath(), index, 1, templates.h1));
    EXPECT_TRUE(ReadDxfTemplate(ShippedSettingsPath(), index, 2, templates.h2));
    EXPECT_TRUE(ReadDxfTemplate(ShippedSettingsPath(), index, 3, templates.h3));
    return c;
}

// Expectations for dxf_check.py, written as JSON.
struct Outline {
    std::string layer;
    // The drawing's y axis points up, so yTop is the larger value, for example 2128 against 1728
    // for a part 400 mm high.
    double x1, yTop, x2, yBottom;
};
struct Text {
    std::string layer;
    double x, y;
    std::string text;  // UTF-8, as a reader shows it
};
struct Expectation {
    int insunits = -1;  // -1: not checked
    std::string codepage;  // "$DWGCODEPAGE"; "": not checked
    double extmaxX = 0, extmaxY = 0;
    std::vector<std::pair<std::string, int>> layers;
    std::vector<Outline> outlines;
    std::vector<Text> texts;
    int outlineCount = -1;
    int textCount = -1;
};

inline std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    // As plain char, UTF-8 bytes could be negative and would fall into the control character
    // branch below.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Goes into the JSON unquoted, so the value must be finite: JSON has no infinity or NaN.
inline std::string Num(double v) { return FloatToStr(v); }

// Layers, outlines and texts become arrays of plain arrays, so a value is known by its position
// alone and the order here must match what the reader expects. Every entry but the first brings
// its own leading comma, which also makes an empty list come out as [].
inline std::string ToJson(const Expectation& e)
{
    std::string j = "{\"insunits\": " + std::to_string(e.insunits) + ", \"codepage\": " + JsonString(e.codepage) + ", \"extmax\": [" + Num(e.extmaxX) + ", " +
                    Num(e.extmaxY) + "], \"outline_count\": " + std::to_string(e.outlineCount) +
                    ", \"text_count\": " + std::to_string(e.textCount) + ", \"layers\": [";
    for (size_t i = 0; i < e.layers.size(); ++i)
        j += (i ? ", [" : "[") + JsonString(e.layers[i].first) + ", " + std::to_string(e.layers[i].second) + "]";
    j += "], \"outlines\": [";
    for (size_t i = 0; i < e.outlines.size(); ++i) {
        const Outline& o = e.outlines[i];
        j += (i ? ", [" : "[") + JsonString(o.layer) + ", " + Num(o.x1) + ", " + Num(o.yTop) + ", " + Num(o.x2) +
             ", " + Num(o.yBottom) + "]";
    }
    j += "], \"texts\": [";
    for (size_t i = 0; i < e.texts.size(); ++i) {
        const Text& t = e.texts[i];
        j += (i ? ", [" : "[") + JsonString(t.layer) + ", " + Num(t.x) + ", " + Num(t.y) + ", " +
             JsonString(t.text) + "]";
    }
    return j + "]}";
}

// Runs the reader check; returns its report, `ok` set when it passed.
inline std::string RunReaderCheck(const std::string& dxfPath, const Expectation& e, bool& ok)
{
    const std::string json = dxfPath + ".expect.json";
    {
        // The inner block closes the stream, so the JSON is fully written before python opens it.
        std::ofstream out(json, std::ios::binary);
        out << ToJson(e);
    }
    // The single quotes allow blanks in both paths, but neither path may contain a single quote
    // itself. Error output is merged in, so a python traceback ends up in the report.
    const std::string command = "/usr/bin/python3 " + std::string(BRENVIK_SOURCE_DIR) +
                                "/tests/exchange/dxf_check.py '" + dxfPath + "' '" + json + "' 2>&1";
    std::string report;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ok = false;
        return "cannot run python3";
    }
    char buf[4096];
    size_t n;
    // Read to the end before pclose; closing early could make the script fail while still writing
    // and spoil its exit status.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        report.append(buf, n);
    // pclose gives the wait status, which is 0 when the script exited normally with code 0.
    ok = pclose(p) == 0;
    return report;
}

}  // namespace dxftest
