/*
 * Checks how the DXF export's settings XML is read, stored and navigated, using small files built
 * in memory and the shipped one. The read tests cover clamping, refusal of unusable files with the
 * caller's values untouched, and the template texts of each version. The store tests read a file
 * into the settings struct, change it, write it back and compare, with a fault hook that makes
 * chosen write steps fail. The last test works on the element wrappers directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"
#include "core/filewriter.h"
#include "core/textcodec.h"
#include "dxf_fixture.h"

using namespace dxftest;

namespace {

// A settings file with the managed values given and two versions.
std::string SettingsXml(const std::string& colour0, const std::string& layer0, const std::string& output0,
                        const std::string& count, const std::string& active)
{
    std::string x = "<bnvk_dxf version=\"1\" filepath=\"/tmp/a.dxf\"><layers>";
    // The arguments reach just the first layer and the first item; the other five keep fixed valid
    // values, so a test can tell whether a bad value affects its neighbours.
    for (int i = 0; i < 6; ++i)
        x += "<layer><name>L" + std::to_string(i) + "</name><color>" + (i ? "3" : colour0) +
             "</color><offview>0</offview></layer>";
    x += "</layers><items>";
    for (int i = 0; i < 6; ++i)
        x += "<item><name>I</name><layer>" + (i ? std::string("2") : layer0) + "</layer><output>" +
             (i ? std::string("1") : output0) + "</output></item>";
    // The count is whatever the caller says, while two version elements always follow, so the two
    // can disagree.
    x += "</items><versions active=\"" + active + "\" count=\"" + count + "\">";
    // The templates mix LF here with CR LF in the next version, so a reader that alters line ends
    // is noticed.
    x += "<version><name>AutoCAD R12</name><h1>a\n b</h1><h2>c</h2><h3>d</h3></version>";
    x += "<version><name>AutoCAD 2000</name><h1>e</h1><h2>f</h2><h3>g\r\nh\n</h3></version>";
    return x + "</versions></bnvk_dxf>";
}

// The raw text between <tag> and </tag>, occurrence by occurrence.
std::vector<std::string> RawElements(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = xml.find("<" + tag + ">", pos)) != std::string::npos) {
        // The 2 stands for the angle brackets: for h1 the text begins 4 characters after the
        // match. A tag with attributes is not found, and every opening tag needs its closing tag,
        // as e is used unchecked.
        const size_t b = pos + tag.size() + 2, e = xml.find("</" + tag + ">", b);
        out.push_back(xml.substr(b, e - b));
        pos = e;
    }
    return out;
}

}  // namespace

// Values as read: colours clamped to 1..7, item layers to 0..5, the versions
// offered never more than are present.
TEST(DxfSettingsRead, ValuesAndClamping)
{
    struct Case {
        const char* colour;
        const char* layer;
        const char* output;
        const char* count;
        const char* active;
        int wantColour, wantLayer;
        bool wantOutput;
        size_t wantVersions;
        bool activeValid;
    } cases[] = {
        {"1", "0", "1", "2", "1", 1, 0, true, 2, true},      // Red, layer 0, drawn
        {"7", "5", "0", "2", "0", 7, 5, false, 2, true},     // White
        {"0", "-1", "2", "1", "1", 1, 0, false, 1, false},   // count 1: the active second one is gone
        {"99", "6", "1", "3", "2", 7, 5, true, 2, false},    // count above the elements present
        {"4", "3", "1", "-4", "0", 4, 3, true, 0, false},
    };
    // Out of range numbers do not fail the read: colour 0 becomes 1 and 99 becomes 7, item layer
    // -1 becomes 0 and 6 becomes 5. An output of 2 reads as off, like 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + "/" + c.layer + "/" + c.count);
        DxfSettings s;
        std::string error;
        ASSERT_TRUE(ReadDxfSettingsText(SettingsXml(c.colour, c.layer, c.output, c.count, c.active), s, &error))
            << error;
        EXPECT_EQ(s.layerColours[0], c.wantColour);
        // The second layer was written with colour 3, so clamping the first must leave it alone.
        EXPECT_EQ(s.layerColours[1], 3);
        EXPECT_EQ(s.itemLayers[0], c.wantLayer);
        EXPECT_EQ(s.itemOutputs[0], c.wantOutput);
        // Two elements are present, so a count of 3 still gives 2 versions, and -4 gives none.
        EXPECT_EQ(s.versionNames.size(), c.wantVersions);
        // The active index counts from 0. With one version left, an active of 1 points past the
        // end; the file is still accepted and ActiveValid() reports it.
        EXPECT_EQ(s.ActiveValid(), c.activeValid);
        EXPECT_EQ(s.filepath, "/tmp/a.dxf");
        EXPECT_EQ(s.layerNames[5], "L5");
    }
}

// A file that cannot serve is refused whole, and the values stay as they were.
TEST(DxfSettingsRead, BrokenFilesAreRefused)
{
    const std::string good = SettingsXml("1", "1", "1", "2", "0");
    // The part must occur in the good text: erase throws out_of_range when find returns npos.
    auto without = [&](const std::string& part) {
        std::string x = good;
        x.erase(x.find(part), part.size());
        return x;
    };
    // Numbers out of range are clamped, but text that is no number, an empty value or a missing
    // count refuses the file. The last case holds every value in good order, so its DOCTYPE alone
    // must cause the refusal.
    const std::string cases[] = {
        "",
        "<bnvk_dxf><layers>",
        "<other/>",
        without("<layer><name>L5</name><color>3</color><offview>0</offview></layer>"),  // five layers
        SettingsXml("red", "1", "1", "2", "0"),
        SettingsXml("1", "", "1", "2", "0"),
        SettingsXml("1", "1", "1", "two", "0"),
        without(" count=\"2\""),
        "<!DOCTYPE bnvk_dxf [<!ENTITY e \"x\">]>" + good,
    };
    for (const std::string& xml : cases) {
        DxfSettings s;
        // A reader that filled the struct while still parsing would replace this with L0 before it
        // met a fault further on.
        s.layerNames[0] = "kept";
        std::string error;
        EXPECT_FALSE(ReadDxfSettingsText(xml, s, &error)) << xml;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(s.layerNames[0], "kept");
    }
    DxfSettings s;
    EXPECT_FALSE(ReadDxfSettings("/nonexistent/bnvkdxf.xml", s));
}

// The shipped file: six layers, six items, three versions, the second active.
TEST(DxfSettingsRead, ShippedFile)
{
    DxfSettings s;
    std::string error;
    ASSERT_TRUE(ReadDxfSettings(ShippedSettingsPath(), s, &error)) << error;
    EXPECT_EQ(s.versionNames, (std::vector<std::string>{"AutoCAD R12", "AutoCAD 2000", "AutoCAD 2004"}));
    // Counted from 0, so this is "AutoCAD 2000".
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.layerNames[0], "0");
    for (bool out : s.itemOutputs)
        EXPECT_TRUE(out);
    // Each template starts a section or a table record where the export expects it.
    for (int v = 0; v < 3; ++v) {
        std::string h1, h2, h3;
        ASSERT_TRUE(ReadDxfTemplate(ShippedSettingsPath(), v, 1, h1));
        ASSERT_TRUE(ReadDxfTemplate(ShippedSettingsPath(), v, 2, h2));
        ASSERT_TRUE(ReadDxfTemplate(ShippedSettingsPath(), v, 3, h3));
        const auto l1 = SplitLines(h1), l3 = SplitLines(h3);
        // DXF alternates a group code line with a value line, and code 0 opens a new record. A
        // template that began elsewhere would shift the pairs of everything joined after it.
        EXPECT_EQ(l1.front(), "0");
        EXPECT_EQ(SplitLines(h2).front(), "0");
        EXPECT_EQ(l3.back(), "EOF");
        EXPECT_NE(std::find(l1.begin(), l1.end(), "ANSI_1252"), l1.end());
        // Both sides are bools: version 0, AutoCAD R12, must lack $INSUNITS and the two later ones
        // must have it.
        EXPECT_EQ(std::find(l1.begin(), l1.end(), "$INSUNITS") != l1.end(), v > 0);
    }
}

TEST(DxfSettingsRead, Templates)
{
    const std::string xml = SettingsXml("1", "1", "1", "2", "0");
    std::string text = "unchanged";
    EXPECT_TRUE(ReadDxfTemplateText(xml, 0, 1, text));
    EXPECT_EQ(text, "a\n b");
    EXPECT_TRUE(ReadDxfTemplateText(xml, 1, 3, text));
    // XML parsers normally turn CR LF into LF, so getting CR LF back shows that the template text
    // is kept as it stands in the file.
    EXPECT_EQ(text, "g\r\nh\n");
    // The final line break ends "h" and does not add an empty line.
    EXPECT_EQ(SplitLines(text), (std::vector<std::string>{"g", "h"}));
    text = "unchanged";
    // Template 4 and versions 2 and -1 lie just outside the valid ranges, and the last text is cut
    // off inside its root tag. All must leave the output string alone.
    EXPECT_FALSE(ReadDxfTemplateText(xml, 1, 4, text));
    EXPECT_FALSE(ReadDxfTemplateText(xml, 2, 1, text));
    EXPECT_FALSE(ReadDxfTemplateText(xml, -1, 1, text));
    EXPECT_FALSE(ReadDxfTemplateText("<bnvk_dxf", 0, 1, text));
    EXPECT_EQ(text, "unchanged");
    // A lone CR, a lone LF and a CR LF pair each end one line, so two CRs in a row give one empty
    // line, just as two LFs do.
    EXPECT_EQ(SplitLines("a\r\rb\n\nc\r\n"), (std::vector<std::string>{"a", "", "b", "", "c"}));
}

// Storing changes only the managed values: the shipped templates come back
// byte for byte, the rest of the file too.
TEST(DxfSettingsStore, RoundTripKeepsEverythingElse)
{
    const std::string shipped = ReadAll(ShippedSettingsPath());
    DxfSettings s;
    ASSERT_TRUE(ReadDxfSettingsText(shipped, s));
    std::string same;
    ASSERT_TRUE(StoreDxfSettingsText(shipped, s, same));
    // Only the blank between the declaration and the root is not kept.
    EXPECT_TRUE(same.substr(same.find("<bnvk_dxf")) == shipped.substr(shipped.find("<bnvk_dxf")));

    s.filepath = "/home/u/out.dxf";
    // The line break comes back as a blank, as checked below, so a stored name stays on one line.
    s.layerNames[2] = "Names\nof parts";
    s.layerColours[2] = 6;  // Magenta
    s.itemLayers[4] = 5;
    s.itemOutputs[1] = false;
    s.active = 2;
    std::string changed;
    ASSERT_TRUE(StoreDxfSettingsText(shipped, s, changed));
    // Names are left out of the comparison because the name of layer 2 was changed above.
    for (const char* tag : {"h1", "h2", "h3", "name"})
        if (std::string(tag) != "name")
            EXPECT_EQ(RawElements(changed, tag), RawElements(shipped, tag)) << tag;
    DxfSettings back;
    ASSERT_TRUE(ReadDxfSettingsText(changed, back));
    EXPECT_EQ(back.filepath, "/home/u/out.dxf");
    EXPECT_EQ(back.layerNames[2], "Names of parts");
    EXPECT_EQ(back.layerColours[2], 6);
    // Reading back alone would not show how the file spells the colour; it must be the number.
    EXPECT_NE(changed.find("<color>6</color>"), std::string::npos);
    EXPECT_EQ(back.itemLayers[4], 5);
    EXPECT_FALSE(back.itemOutputs[1]);
    EXPECT_EQ(back.active, 2);
    EXPECT_EQ(back.versionNames, s.versionNames);
    // This test never sets offview, so the element must come through the store unchanged.
    EXPECT_NE(changed.find("<offview>0</offview>"), std::string::npos);
}

// The file goes through temp file and rename: a failed write keeps the old one.
TEST(DxfSettingsStore, FailedWriteKeepsTheFile)
{
    TempFolder folder("dxfsettings_store_");
    const std::string dir = folder.path().string();
    const std::string target = dir + "/bnvkdxf.xml";
    // Works on a copy, so the failing and succeeding stores never touch the shipped file.
    std::filesystem::copy_file(ShippedSettingsPath(), target, std::filesystem::copy_options::overwrite_existing);
    const std::string before = ReadAll(target);
    DxfSettings s;
    ASSERT_TRUE(ReadDxfSettings(target, s));
    // Without a changed value, the last comparison could not tell a successful store from one that
    // did nothing.
    s.layerNames[1] = "Other";
    for (const char* step : {"open", "write", "sync", "rename"}) {
        // Returning false makes the named step fail. A failure at "rename" is the latest one: the
        // new content is already written, yet the target must still hold the old bytes.
        SetFileWriteFaultHook([step](std::string_view at) { return at != step; });
        std::string error;
        EXPECT_FALSE(StoreDxfSettings(target, target, s, &error)) << step;
        // The hook must be cleared, or the store after the loop would still fail at "rename".
        SetFileWriteFaultHook({});
        EXPECT_TRUE(ReadAll(target) == before) << step;
    }
    EXPECT_TRUE(StoreDxfSettings(target, target, s));
    EXPECT_NE(ReadAll(target), before);
    // A source that cannot be read writes nothing.
    EXPECT_FALSE(StoreDxfSettings(dir + "/missing.xml", dir + "/new.xml", s));
    EXPECT_FALSE(std::filesystem::exists(dir + "/new.xml"));
}

// The binding: auto-created leaves, items by index, Add and Insert.
TEST(DxfSettingsBinding, NodesAndLists)
{
    DxfSettingsDocument doc;
    doc.LoadText("<bnvk_dxf><versions count=\"1\"><version><name>A</name></version></versions></bnvk_dxf>");
    const TXMLbnvk_dxf root = Getbnvk_dxf(doc);
    const TXMLversions versions = root.Get_versions();
    // A missing attribute reads as an empty string instead of throwing.
    EXPECT_EQ(versions.Get_active(), "");
    // This read also creates the missing h1 element, which the SaveText check further down relies
    // on.
    EXPECT_EQ(versions.Get_version(0).Get_h1(), "");
    // Leaves are created on demand but list items are not: with one version present, index 1
    // throws.
    EXPECT_THROW(versions.Get_version(1), DxfSettingsError);
    // Add appends and Insert(0) puts its element in front, so A becomes Z, A, B. The wrappers are
    // const yet change the document, because they refer to its nodes.
    versions.Add().Set_name("B");
    versions.Insert(0).Set_name("Z");
    EXPECT_EQ(versions.Count(), 3);
    EXPECT_EQ(versions.Get_version(0).Get_name(), "Z");
    EXPECT_EQ(versions.Get_version(2).Get_name(), "B");
    // The text has no layers element, so the first Get_layers() creates it. The second call must
    // find that same element, or the count below would not be 1.
    root.Get_layers().Add().Set_color("2");
    root.Get_layers().Get_layer(0).Set_color("3");
    EXPECT_EQ(root.Get_layers().Count(), 1);
    // A leaf read but missing is appended after the element's children.
    EXPECT_NE(doc.SaveText().find("<name>A</name><h1"), std::string::npos);
    // A document with a different root is refused, whereas one with nothing loaded gets its root
    // created on first access.
    DxfSettingsDocument other;
    other.LoadText("<bnvk_root/>");
    EXPECT_THROW(Getbnvk_dxf(other), DxfSettingsError);
    DxfSettingsDocument empty;
    EXPECT_NO_THROW(Getbnvk_dxf(empty).Set_filepath("x"));
    EXPECT_EQ(empty.SaveText(), "<bnvk_dxf filepath=\"x\"/>");
}
