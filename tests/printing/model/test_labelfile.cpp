/*
 * Checks the label settings XML through the functions of labelfile.h: sheet styles, the content of
 * the three label kinds and the choice of kinds to print. Typically a test takes the fixture text
 * read in SetUp, alters one spot with Replaced, writes the result to a temporary folder with Copy
 * and compares what the loaders return or which bytes the file holds afterwards. The loaders
 * report how far they got, so tables of small faults pin the point where a read stops. The
 * write-fault hook is shared state that has to be taken off again. The unit and spin-step tests at
 * the end need no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/convert.h"
#include "core/filewriter.h"
#include "core/limits.h"
#include "printing/model/labelfile.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Swaps the first match of `from` and leaves later ones alone, so callers pass a text that first
// occurs where they want the change. A miss fails the test and hands the text back unaltered;
// ASSERT is not possible in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The tests count on its content: two styles, the second one active, with the names and lengths
// that StyleValuesAsRead lists.
const std::string kBase = std::string(BRENVIK_FIXTURES) + "/labels/two_styles.xml";

class LabelFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = ReadAll(kBase);
        // A missing or empty fixture ends the test here, before Replaced and Copy work on an empty
        // text.
        ASSERT_FALSE(base.empty());
    }
    // Runs even when a test ends early on a fatal assertion, so a hook still set cannot reach the
    // next test's writes.
    void TearDown() override { SetFileWriteFaultHook({}); }
    // A temporary copy of the fixture, changed as given; the same path is read and written.
    LabelFilePaths Copy(const std::string& text)
    {
        // The name is fixed, so a second Copy in the same test overwrites the first, and an
        // earlier LabelFilePaths then refers to the new text.
        const std::string path = (dir / "bnvklabels.xml").string();
        WriteAll(path, text);
        return {path, path};
    }
    // Has to stay above `dir`: members are initialised in the order of their declaration, and
    // `dir` takes its path from this one.
    TempFolder temp{"labelfile_"};
    const fs::path dir = temp.path();
    std::string base;
};

TEST_F(LabelFile, LoadThenSaveGivesTheSameBytes)
{
    for (const std::string& file : {kBase, std::string(BRENVIK_SOURCE_DIR) + "/Config/bnvklabels.xml"}) {
        LabelDocument doc;
        doc.Open(file);
        // Fetching the root must leave no trace in the text either.
        GetLabelRoot(doc);
        EXPECT_EQ(doc.Text(), ReadAll(file)) << file;
    }
    // O.K. without changes in the content setup rewrites what it read.
    const LabelFilePaths p = Copy(base);
    // Kind 3 is the offcut section; the kinds are numbered from 1.
    const LabelItemSectionRead r = LoadItemSection(p.read, 3);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(SaveItemSection(p, 3, r.values));
    EXPECT_EQ(ReadAll(p.write), base);
}

TEST_F(LabelFile, ShippedFileIsComplete)
{
    const std::string shipped = std::string(BRENVIK_SOURCE_DIR) + "/Config/bnvklabels.xml";
    const LabelSettingsRead s = LoadLabelSettings(shipped);
    ASSERT_TRUE(s.ok);
    ASSERT_GE(s.list.names.size(), 3u);
    for (int i = 0; i < int(s.list.names.size()); ++i) {
        const LabelStyleRead r = LoadLabelStyle(shipped, i);
        EXPECT_TRUE(r.ok) << i;
        // Printing has its own reader, which refuses a unit that the designer's loader still
        // accepts, so both are tried on each style.
        const auto st = ReadPrintStyle(shipped, i);
        ASSERT_TRUE(st) << i;
        EXPECT_GE(st->rows, 1);
        EXPECT_GE(st->columns, 1);
        // The labels fit an A4 sheet.
        EXPECT_LE(st->marginLeft + st->columns * st->length + (st->columns - 1) * st->gutterHorizontal, 210.01f);
        // Between n rows lie n - 1 gutters, as between columns above: 7 rows of 38.1 mm without
        // gutters, starting at 15.15 mm, end at 281.85 mm. The extra 0.01 leaves room for float
        // rounding. Right and bottom margins are not counted.
        EXPECT_LE(st->marginTop + st->rows * st->width + (st->rows - 1) * st->gutterVertical, 297.01f);
    }
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(LoadItemSection(shipped, k).ok) << k;
}

TEST_F(LabelFile, ReadsStopAtTheFirstValueThatIsNotOfItsForm)
{
    struct Case {
        const char* what;
        std::string from, to;
        int valuesRead;         // LoadLabelStyle(-1): style values filled
        bool shown;             // the chosen style was reached
        size_t names;           // names in the style list
        bool listComplete;
        int sectionRead;        // LoadItemSection(3): values read
        int settingsOutputs;    // LoadLabelSettings: kinds' outputs read
    };
    // The thirteen style values are read in order with rows and columns last, so a bad rows entry
    // leaves the eleven before it, and the loader stops without going on to the style list. A
    // section has 41 values: the border and four for each of ten fields. The sum 1 + 10 + 10 + 3
    // shows them read attribute by attribute: the border, two attributes of all ten fields, then
    // three font sizes.
    const Case cases[] = {
        {"intact", "", "", 13, true, 2, true, 41, 3},
        {"count above the elements", "count=\"2\"", "count=\"4\"", 13, true, 2, false, 41, 3},
        {"active out of range", "active=\"1\"", "active=\"7\"", 0, false, 0, false, 41, 3},
        // A unit outside 0..2 is still an integer: the designer selects no unit.
        {"unit 7", "<MarginUnit>1</MarginUnit>", "<MarginUnit>7</MarginUnit>", 13, true, 2, true, 41, 3},
        {"rows not a number", "<LayoutRows>6</LayoutRows>", "<LayoutRows>six</LayoutRows>", 11, true, 0, false, 41, 3},
        // Showing a style converts no length.
        {"a length not a number", "<SizeLength>2.75</SizeLength>", "<SizeLength>2,75</SizeLength>", 13, true, 2,
         true, 41, 3},
        {"missing fontsize", "<Project bold=\"false\" fontsize=\"8\" output=\"false\" text=\"\"/>\n        <Author "
                             "bold=\"false\" fontsize=\"30\"",
         "<Project bold=\"false\" output=\"false\" text=\"\"/>\n        <Author bold=\"false\" fontsize=\"30\"", 13,
         true, 2, true, 1 + 10 + 10 + 3, 3},
        {"empty boolean", "<Offcut output=\"true\" border=\"true\">", "<Offcut output=\"\" border=\"\">", 13, true, 2,
         true, 0, 2},
        {"another root", "<bnvk_label>", "<bnvk_labels>", 0, false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = base;
        if (!c.from.empty()) {
            text = Replaced(text, c.from, c.to);
            // The closing tag has to change along with the opening one, so that the file stays
            // well formed and is turned down for its root's name.
            if (std::string(c.what) == "another root")
                text = Replaced(text, "</bnvk_label>", "</bnvk_labels>");
        }
        const LabelFilePaths p = Copy(text);

        // -1 asks for the active style, which is why an `active` out of range leaves no values and
        // no shown index.
        const LabelStyleRead r = LoadLabelStyle(p.read, -1);
        int values = 0;
        for (const auto& v : r.values)
            values += v.has_value();
        EXPECT_EQ(values, c.valuesRead);
        // `values` is the number of filled entries, so finding the first `values` entries set
        // proves that there is no gap between them.
        for (int i = 0; i < values; ++i)
            EXPECT_TRUE(r.values[size_t(i)].has_value()) << "values are filled in file order";
        EXPECT_EQ(r.shownIndex.has_value(), c.shown);
        EXPECT_EQ(r.list.names.size(), c.names);
        EXPECT_EQ(r.list.complete, c.listComplete);
        EXPECT_EQ(r.selected.has_value(), c.listComplete);
        // Both halves are needed: a count of 4 over two elements gives all thirteen values and
        // still makes ok false, because the list is not complete.
        EXPECT_EQ(r.ok, c.valuesRead == 13 && c.listComplete);

        const LabelItemSectionRead s = LoadItemSection(p.read, 3);
        EXPECT_EQ(s.read, c.sectionRead);
        // kItemSectionValues is the full 41, so one value short already means not ok.
        EXPECT_EQ(s.ok, c.sectionRead == kItemSectionValues);

        const LabelSettingsRead ls = LoadLabelSettings(p.read);
        int outputs = 0;
        for (const auto& o : ls.output)
            outputs += o.has_value();
        // The kinds' outputs are read in turn: the empty one in the offcut kind leaves the two
        // before it.
        EXPECT_EQ(outputs, c.settingsOutputs);

        // Reading and writing share one path here, so a write by one of the loaders above would
        // show up.
        EXPECT_EQ(ReadAll(p.write), text) << "reading never writes";
    }
}

TEST_F(LabelFile, PrintingReadsAFieldOnlyAsFarAsItPrintsIt)
{
    struct Case {
        const char* what;
        std::string from, to;
        bool read;              // the kind and its border were read
        int readableFields;
    };
    // readableFields is the index of the first field that cannot be read as far as printing needs
    // it, or 10 when there is none. A field with its output off needs nothing beyond that flag, so
    // a missing font size does no harm there; the same gap in the printed company line stops the
    // count at lfCompany. Without a readable border there is no content at all.
    const Case cases[] = {
        {"intact", "", "", true, 10},
        {"missing fontsize of a line not printed", "<Project bold=\"false\" fontsize=\"8\" output=\"false\"",
         "<Project bold=\"false\" output=\"false\"", true, 10},
        {"empty bold of a line not printed", "<Date bold=\"false\"", "<Date bold=\"\"", true, 10},
        {"missing fontsize of a printed line", "<Company bold=\"true\" fontsize=\"8\"", "<Company bold=\"true\"",
         true, lfCompany},
        {"output not a boolean", "<Name bold=\"false\" fontsize=\"9\" output=\"true\"",
         "<Name bold=\"false\" fontsize=\"9\" output=\"yes\"", true, lfName},
        {"empty border", "<Offcut output=\"true\" border=\"true\">", "<Offcut output=\"true\" border=\"\">", false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change is made inside the offcut kind.
        const size_t at = base.find("<Offcut ");
        ASSERT_NE(at, std::string::npos);
        // Replaced takes the first match, and another kind may hold the same element. The search
        // therefore starts at the offcut kind, and the text before it is put back in front
        // unchanged.
        const std::string text =
            c.from.empty() ? base : base.substr(0, at) + Replaced(base.substr(at), c.from, c.to);
        const auto got = ReadPrintContent(Copy(text).read, LabelKind::Offcut);
        ASSERT_EQ(got.has_value(), c.read);
        if (!got)
            continue;
        EXPECT_EQ(got->readableFields, c.readableFields);
        EXPECT_TRUE(got->values.border);
        // The size field lies before each fault in the table, so its values have to be there even
        // when a later field stopped the reading.
        EXPECT_EQ(got->values.fields[lfSize].text, "Offcut ");
        EXPECT_EQ(got->values.fields[lfSize].fontsize, 11);
    }
}

TEST_F(LabelFile, StyleValuesAsRead)
{
    const LabelFilePaths p = Copy(base);
    const LabelStyleRead r = LoadLabelStyle(p.read, -1);
    ASSERT_TRUE(r.ok);
    // The index is what the loader made of -1: the fixture's `active`.
    EXPECT_EQ(*r.shownIndex, 1);
    EXPECT_EQ(*r.values[lsSizeUnit], "2");
    EXPECT_EQ(*r.values[lsSizeLength], "2.75");
    EXPECT_EQ(*r.values[lsMarginLeft], "0.3");
    EXPECT_EQ(*r.values[lsLayoutColumns], "3");
    // The ampersand comes back as a plain character, not in the escaped form that XML uses.
    EXPECT_EQ(r.list.names, (std::vector<std::string>{"Small", "Inch & more"}));
    EXPECT_EQ(*r.selected, 1);
    EXPECT_EQ(*LoadLabelStyle(p.read, 0).values[lsSizeWidth], "38.1");
    // Two styles have the indices 0 and 1, so 2 is just past the list and shows nothing.
    EXPECT_FALSE(LoadLabelStyle(p.read, 2).shownIndex);

    const auto st = ReadPrintStyle(p.read, 1);
    ASSERT_TRUE(st);
    // Each group is converted by its own unit: the size is in inches, 2.75 x 25.4 = 69.85 mm, the
    // margins are in centimetres, 0.3 x 10 = 3 mm.
    EXPECT_FLOAT_EQ(st->length, 69.85f);
    EXPECT_FLOAT_EQ(st->width, 38.1f);
    EXPECT_FLOAT_EQ(st->marginLeft, 3.0f);
    EXPECT_FLOAT_EQ(st->marginTop, 5.0f);
    EXPECT_EQ(st->rows, 6);
    EXPECT_EQ(st->columns, 3);
    // Printing refuses a unit outside 0..2, while the loader accepts one as the integer it is.
    // This Copy replaces the file behind `p` as well, so the checks on `p` have to come before it.
    EXPECT_FALSE(ReadPrintStyle(Copy(Replaced(base, "<GutterUnit>0</GutterUnit>", "<GutterUnit>7</GutterUnit>")).read, 0));
}

// Printing and the designer's preview take a style's lengths in millimetres
// through one conversion; the preview reads what does not convert as 0, in
// that group only, where printing refuses the style.
TEST(LabelStyleInMm, EachLengthFromItsGroupsUnit)
{
    // The order is size unit, width, length; margin unit, left, right, top, bottom; gutter unit,
    // horizontal, vertical; rows, columns. Units are 0 for millimetres, 1 for centimetres and 2
    // for inches, so the width is 1.5 x 25.4 = 38.1 mm and the left margin 0.3 x 10 = 3 mm.
    const LabelStyleTexts inches = {"2", "1.5", "2.75", "1", "0.3", "0.4", "0.5", "0.6", "0", "2.5", "0", "7", "3"};
    // Where everything converts, the flag must make no difference.
    for (const bool zeroWhenNot : {false, true}) {
        const LabelSheetStyle st = SheetStyleInMm(inches, zeroWhenNot);
        EXPECT_FLOAT_EQ(st.width, 38.1f);
        EXPECT_FLOAT_EQ(st.length, 69.85f);
        EXPECT_FLOAT_EQ(st.marginLeft, 3.0f);
        EXPECT_FLOAT_EQ(st.marginRight, 4.0f);
        EXPECT_FLOAT_EQ(st.marginTop, 5.0f);
        EXPECT_FLOAT_EQ(st.marginBottom, 6.0f);
        EXPECT_FLOAT_EQ(st.gutterHorizontal, 2.5f);
        EXPECT_FLOAT_EQ(st.gutterVertical, 0.0f);
        EXPECT_EQ(st.rows, 7);
        EXPECT_EQ(st.columns, 3);
    }
    EXPECT_TRUE(SheetStyleOf(inches));

    struct Case {
        const char* what;
        LabelStyleValue value;
        const char* text;
    };
    // The top margin comes out as 0 in all three cases: twice because its group's unit is
    // unusable, once because its own text is.
    const Case cases[] = {
        {"a unit outside 0..2", lsMarginUnit, "7"},
        {"a unit that is no number", lsMarginUnit, "cm"},
        {"a length that is no number", lsMarginTop, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelStyleTexts t = inches;
        t[c.value] = c.text;
        // The same failure shows in two ways: SheetStyleInMm throws by default, while SheetStyleOf
        // gives an empty result.
        EXPECT_THROW(SheetStyleInMm(t), ConversionError);
        EXPECT_FALSE(SheetStyleOf(t));
        const LabelSheetStyle st = SheetStyleInMm(t, true);
        EXPECT_FLOAT_EQ(st.marginTop, 0.0f);
        EXPECT_FLOAT_EQ(st.width, 38.1f) << "the other groups convert";
        EXPECT_FLOAT_EQ(st.gutterHorizontal, 2.5f);
    }
}

TEST_F(LabelFile, AddAndDeleteKeepCountEqualToTheStyles)
{
    // Looks at the document itself and not at a loader's view of it: the elements present, the
    // count attribute and the active index have to fit together after each change.
    auto check = [&](const LabelFilePaths& p, int elements, const char* active) {
        LabelDocument doc;
        doc.Open(p.write);
        const TXMLLabels labels = GetLabelRoot(doc).Get_Labels();
        EXPECT_EQ(labels.ElementCount(), elements);
        EXPECT_EQ(labels.Get_count(), IntToStr(elements));
        EXPECT_EQ(labels.Get_active(), active);
    };
    // A count below the elements: the new style is appended, not written over style 0.
    const LabelFilePaths p = Copy(Replaced(base, "count=\"2\"", "count=\"1\""));
    // The file says 1 but holds two styles. The new index comes from the elements, so it is 2, and
    // count is then set to 3; adding 1 to the stored count would have given 2.
    EXPECT_EQ(AddLabelStyle(p, "New one"), 2);
    check(p, 3, "2");
    // -1 finds the new style, because adding it also made it the active one.
    const LabelStyleRead added = LoadLabelStyle(p.read, -1);
    ASSERT_TRUE(added.ok);
    EXPECT_EQ(added.list.names, (std::vector<std::string>{"Small", "Inch & more", "New one"}));
    // A new style starts with 0 in its units and lengths, but with one row and one column, since a
    // sheet with fewer holds no label.
    for (int v = 0; v < kLabelStyleValueCount; ++v)
        EXPECT_EQ(*added.values[size_t(v)], v == lsLayoutRows || v == lsLayoutColumns ? "1" : "0");
    EXPECT_EQ(*LoadLabelStyle(p.read, 0).values[lsSizeWidth], "38.1");

    ASSERT_TRUE(DeleteLabelStyle(p, 1));
    // Style 2 was active. Deleting style 1 moves it down to 1, yet the active index goes to 0 and
    // does not follow it.
    check(p, 2, "0");
    EXPECT_EQ(LoadLabelStyle(p.read, -1).list.names, (std::vector<std::string>{"Small", "New one"}));

    // An empty list takes the new style as style 0.
    const LabelFilePaths q = Copy(base);
    ASSERT_TRUE(DeleteLabelStyle(q, 0));
    // The first delete moved the second style down to 0, so the same index now empties the list.
    ASSERT_TRUE(DeleteLabelStyle(q, 0));
    check(q, 0, "0");
    EXPECT_EQ(AddLabelStyle(q, ""), 0);
    check(q, 1, "0");
}

TEST_F(LabelFile, FailedWritesLeaveTheFileAsItWas)
{
    const LabelStyleTexts values = {"0", "10", "20", "0", "1", "1", "1", "1", "0", "0", "0", "2", "2"};
    LabelItemSection section;
    struct Case {
        const char* what;
        std::string text;
        std::function<bool(const LabelFilePaths&)> op;
        bool failWrite;
    };
    // The fixture has styles 0 and 1 and kinds 1 to 3, so style 2, style 5 and kind 4 are outside.
    // AddLabelStyle answers with an index or -1; comparing it with 0 gives the same true or false
    // as the other operations.
    const Case cases[] = {
        {"delete outside the list", base, [](auto& p) { return DeleteLabelStyle(p, 2); }, false},
        {"save a style outside the list", base, [&](auto& p) { return SaveLabelStyle(p, 5, values); }, false},
        {"content of kind 4", base, [&](auto& p) { return SaveItemSection(p, 4, section); }, false},
        {"another root", Replaced(base, "<bnvk_label>", "<x>"), [](auto& p) { return AddLabelStyle(p, "n") >= 0; },
         false},
        {"the disk fails", base, [&](auto& p) { return SaveLabelStyle(p, 0, values); }, true},
        {"the disk fails on add", base, [](auto& p) { return AddLabelStyle(p, "n") >= 0; }, true},
        {"the disk fails on settings", base, [](auto& p) { return SaveLabelSettings(p, {true, true, true}, 0); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy is written before the hook goes on, and the hook comes off before the
        // comparison, so it acts on nothing but the operation under test.
        const LabelFilePaths p = Copy(c.text);
        if (c.failWrite)
            SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
        EXPECT_FALSE(c.op(p));
        SetFileWriteFaultHook({});
        EXPECT_EQ(ReadAll(p.write), c.text);
    }
    // A missing file is never created.
    const LabelFilePaths none{(dir / "none.xml").string(), (dir / "none.xml").string()};
    EXPECT_EQ(AddLabelStyle(none, "n"), -1);
    EXPECT_FALSE(fs::exists(none.write));
}

TEST_F(LabelFile, WritesGoToTheUserCopyAndLeaveTheShippedOne)
{
    const LabelFilePaths shipped = Copy(base);
    // The two paths differ: the save starts from the shipped file and puts its result into a user
    // copy that does not exist yet.
    const LabelFilePaths p{shipped.read, (dir / "user.xml").string()};
    ASSERT_TRUE(SaveLabelSettings(p, {false, true, false}, 0));
    EXPECT_EQ(ReadAll(p.read), base);
    const LabelSettingsRead s = LoadLabelSettings(p.write);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.output[0], false);
    EXPECT_EQ(s.output[1], true);
    EXPECT_EQ(*s.active, 0);
    // No style chosen: the chosen style stays.
    ASSERT_TRUE(SaveLabelSettings(p, {true, true, true}, -1));
    // The first save left 0 in the user copy, yet 1 is expected: the second save starts again from
    // the file at `p.read`, whose active style is 1, and replaces the user copy.
    EXPECT_EQ(*LoadLabelSettings(p.write).active, 1);
}

TEST_F(LabelFile, StylesAndContentAreStoredAsGiven)
{
    const LabelFilePaths p = Copy(base);
    const LabelStyleTexts values = {"1", "3.5", "7", "2", "0.2", "0.2", "0.5", "0.5", "0", "2", "0", "8", "3"};
    ASSERT_TRUE(SaveLabelStyle(p, 0, values));
    const LabelStyleRead r = LoadLabelStyle(p.read, -1);
    ASSERT_TRUE(r.ok);
    // The fixture's active style is 1; saving style 0 made that one active.
    EXPECT_EQ(*r.shownIndex, 0);
    for (int v = 0; v < kLabelStyleValueCount; ++v)
        EXPECT_EQ(*r.values[size_t(v)], values[size_t(v)]);
    EXPECT_EQ(r.list.names[0], "Small") << "the name is kept";

    LabelItemSection s;
    s.border = true;
    // The pattern differs from field to field, so values swapped between fields or flags would
    // show. Field 4 gets output on, bold off and size 9. The text is joined from pieces because a
    // digit right after \x01 in one literal would become part of the escape.
    for (int i = 0; i < kLabelFieldCount; ++i)
        s.fields[size_t(i)] = {i % 2 == 0, i % 3 == 0, 5 + i, "t\x01" + IntToStr(i) + " <&\">"};
    ASSERT_TRUE(SaveItemSection(p, 2, s));
    const LabelItemSectionRead back = LoadItemSection(p.read, 2);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.values.border);
    for (int i = 0; i < kLabelFieldCount; ++i) {
        EXPECT_EQ(back.values.fields[size_t(i)].output, i % 2 == 0);
        EXPECT_EQ(back.values.fields[size_t(i)].bold, i % 3 == 0);
        EXPECT_EQ(back.values.fields[size_t(i)].fontsize, 5 + i);
        // The \x01, which XML cannot hold, is gone, while angle brackets, ampersand and quote come
        // back as given.
        EXPECT_EQ(back.values.fields[size_t(i)].text, "t" + IntToStr(i) + " <&\">") << "control characters dropped";
    }
    EXPECT_TRUE(LoadItemSection(p.read, 1).ok) << "other kinds untouched";
    EXPECT_EQ(LoadItemSection(p.read, 1).values.fields[lfName].text, "Part: ");
}

// A document type declaration is refused like any other broken file: nothing
// is read from it and nothing written over it.
TEST_F(LabelFile, DocumentTypeDeclarationIsRefused)
{
    // The entity is declared but not used: the declaration alone has to be enough for the refusal.
    const std::string text = Replaced(base, "<bnvk_label", "<!DOCTYPE bnvk_label [<!ENTITY e \"x\">]>\n<bnvk_label");
    const LabelFilePaths p = Copy(text);
    EXPECT_FALSE(LoadLabelSettings(p.read).ok);
    EXPECT_FALSE(SaveLabelSettings(p, {true, true, true}, 0));
    EXPECT_EQ(ReadAll(p.write), text);
}

// A file of many styles: the first style of `text` repeated `n` times.
std::string ManyStyles(const std::string& text, int n)
{
    // The blank after the name keeps the search from matching a longer element name that begins
    // the same way.
    const size_t from = text.find("<Label ");
    // 8 is the length of the closing tag, so the piece includes it.
    const size_t to = text.find("</Label>") + 8;
    const std::string one = text.substr(from, to - from);
    std::string all;
    // Each copy carries its index in its name, S0, S1 and so on, so that a test can tell which
    // styles were listed.
    for (int i = 0; i < n; ++i)
        all += Replaced(one, "Name=\"Small\"", "Name=\"S" + IntToStr(i) + "\"");
    // Taken from the last closing tag, so the copies replace the fixture's whole run of styles and
    // not just the first.
    const size_t end = text.rfind("</Label>") + 8;
    std::string out = text.substr(0, from) + all + text.substr(end);
    // The count goes along with the number of copies, so that a test sees the effect of the limit
    // and not of a mismatch.
    return Replaced(out, "count=\"2\"", "count=\"" + IntToStr(n) + "\"");
}

TEST_F(LabelFile, StyleListsStopAtTheirLimit)
{
    struct Case {
        int styles;
        size_t listed;
        bool capped;
    };
    // Exactly at the limit nothing is cut; one style more sets `capped`. The last row writes the
    // limit out as 1000, so a change of the constant shows here.
    for (const Case c : {Case{kMaxLabelStyles, size_t(kMaxLabelStyles), false},
                         Case{kMaxLabelStyles + 1, size_t(kMaxLabelStyles), true}, Case{20003, 1000, true}}) {
        SCOPED_TRACE(c.styles);
        const LabelFilePaths p = Copy(ManyStyles(base, c.styles));
        const LabelSettingsRead r = LoadLabelSettings(p.read);
        // A capped list is no failed read: ok stays true while complete turns false, and a style
        // within the list still loads.
        EXPECT_TRUE(r.ok);
        ASSERT_EQ(r.list.names.size(), c.listed);
        EXPECT_EQ(r.list.names.back(), "S" + IntToStr(int(c.listed) - 1));
        EXPECT_EQ(r.list.capped, c.capped);
        EXPECT_EQ(r.list.complete, !c.capped);
        const LabelStyleRead s = LoadLabelStyle(p.read, 2);
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(s.list.capped, c.capped);
    }
}

// The designer adds a style only while the list offers one more, and no
// write grows the file past what its reader takes: either is refused with
// the file left as it was.
TEST_F(LabelFile, NoWriteGoesPastWhatTheReaderAndTheListTake)
{
    {
        // One place is left. The new style takes it with the last index, and its name, 20
        // characters too long, is cut to the limit; the add after it finds the list full.
        const LabelFilePaths p = Copy(ManyStyles(base, kMaxLabelStyles - 1));
        const std::string longName(kMaxLabelNameChars + 20, 'N');
        EXPECT_EQ(AddLabelStyle(p, longName), kMaxLabelStyles - 1);
        const LabelSettingsRead r = LoadLabelSettings(p.read);
        ASSERT_EQ(r.list.names.size(), size_t(kMaxLabelStyles));
        EXPECT_FALSE(r.list.capped);
        EXPECT_EQ(r.list.names.back(), longName.substr(0, kMaxLabelNameChars));
        EXPECT_EQ(*r.active, kMaxLabelStyles - 1);
        const std::string full = ReadAll(p.write);
        std::string error;
        EXPECT_EQ(AddLabelStyle(p, "one more", &error), -1);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadAll(p.write), full);
    }
    // A file just under the ceiling (a long comment) that a new style would
    // take past it.
    const std::string padded = Replaced(
        base, "<bnvk_label>",
        "<bnvk_label><!-- " + std::string(kMaxLabelFileBytes - base.size() - 100, 'x') + " -->");
    // The inserted comment adds 9 characters of its own to the filler: base + 9 + (limit - base -
    // 100) = limit - 91. The file can still be read, but a new style needs more than the 91 bytes
    // left.
    ASSERT_LE(padded.size(), kMaxLabelFileBytes);
    const LabelFilePaths p = Copy(padded);
    std::string error;
    EXPECT_EQ(AddLabelStyle(p, "grows", &error), -1);
    EXPECT_NE(error.find(p.write), std::string::npos) << error;
    EXPECT_EQ(ReadAll(p.write), padded);
    EXPECT_TRUE(LoadLabelSettings(p.read).ok);
}

TEST(LabelUnits, ConvertLabelUnit)
{
    struct Case {
        const char* text;
        int from, to;
        const char* expected;
    };
    // Results are rounded to three decimals, so going there and back can drift: 10 mm is 0.3937,
    // written 0.394 inches, and 0.394 x 25.4 gives 10.008 mm. Equal units return the text
    // untouched, even "abc" or a fourth decimal. A unit outside 0..2 gives an empty text.
    const Case cases[] = {
        {"10", 0, 2, "0.394"},   {"0.394", 2, 0, "10.008"}, {"2.75", 2, 0, "69.85"}, {"1", 0, 2, "0.039"},
        {"0.039", 2, 0, "0.991"}, {"12.5", 0, 1, "1.25"},   {"0.3", 1, 0, "3"},      {"1", 1, 2, "0.394"},
        {"1", 2, 1, "2.54"},     {"4.2333", 0, 0, "4.2333"}, {"abc", 1, 1, "abc"},   {"10", 3, 0, ""},
        {"10", 0, 3, ""},        {"10", -1, 0, ""},         {"0.0005", 0, 0, "0.0005"}, {"0.0005", 0, 1, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertLabelUnit(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << "->" << c.to;
    // A text that is no number is an error only when it has to be converted, unlike "abc" from 1
    // to 1 above.
    EXPECT_THROW(ConvertLabelUnit("ten", 0, 2), ConversionError);
    EXPECT_THROW(ConvertLabelUnit("", 2, 0), ConversionError);
}

TEST(LabelUnits, SpinSteps)
{
    struct Case {
        double value;
        double up;
        std::optional<double> down;
    };
    // A step is 0.1 and keeps the remaining digits, so 4.233 goes to 4.333. Stepping down has no
    // result when it would reach 0 or less: 0.1 gives none, while 0.15 still gives 0.05.
    const Case cases[] = {
        {0, 0.1, std::nullopt}, {0.1, 0.2, std::nullopt}, {0.15, 0.25, 0.05}, {0.2, 0.3, 0.1},
        {10, 10.1, 9.9},        {4.233, 4.333, 4.133},    {-1, -0.9, std::nullopt}, {99.95, 100.05, 99.85},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LabelStepUp(c.value), c.up) << c.value;
        const auto down = LabelStepDown(c.value);
        EXPECT_EQ(down.has_value(), c.down.has_value()) << c.value;
        // A missing or surplus value is already reported above; the guard keeps an empty optional
        // from being dereferenced.
        if (down && c.down) {
            EXPECT_DOUBLE_EQ(*down, *c.down) << c.value;
        }
    }
    // A length is written with at most three decimals and no trailing zeros; what rounds to 0
    // loses its minus sign too.
    EXPECT_EQ(LabelLengthText(12.5), "12.5");
    EXPECT_EQ(LabelLengthText(3), "3");
    EXPECT_EQ(LabelLengthText(4.23333), "4.233");
    EXPECT_EQ(LabelLengthText(-0.0001), "0");
}

}  // namespace
