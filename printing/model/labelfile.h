// The label file: label styles (the geometry of a sheet of sticker labels)
// and, per label kind, which lines its labels print. A typed binding over the
// XML tree, and the file operations the three label dialogs run.
//
// Every operation reads the file afresh, works on the tree in memory and, if
// it writes, saves it as its very last step: an operation that fails part-way
// writes nothing. Read operations report how far they got, so a dialog can
// show exactly the values that were read.
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "xmlbase/xmlnode.h"
#include "xmlbase/xmltree.h"

// Raised by the binding: a missing root, an index outside the list, a value
// not of its form. (Integer texts raise ConversionError from core/convert.h.)
class LabelFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file, relative to the program folder and the per-user folder.
inline constexpr const char* kLabelFileName = "Config/bnvklabels.xml";

// One of the three label kinds; the numbers are those of the content setup.
enum class LabelKind : int { Part = 1, UsedTable = 2, Offcut = 3 };

// The ten printed lines of a label, in print order.
enum LabelField : int {
    lfSize, lfName, lfCompany, lfProject, lfAuthor, lfClient, lfAddress, lfPhone, lfNote, lfDate,
};
inline constexpr int kLabelFieldCount = 10;
extern const char* const kLabelFieldNames[kLabelFieldCount];

// The thirteen children of a Label, in file order.
enum LabelStyleValue : int {
    lsSizeUnit, lsSizeWidth, lsSizeLength, lsMarginUnit, lsMarginLeft, lsMarginRight, lsMarginTop,
    lsMarginBottom, lsGutterUnit, lsGutterHorizontal, lsGutterVertical, lsLayoutRows, lsLayoutColumns,
};
inline constexpr int kLabelStyleValueCount = 13;
extern const char* const kLabelStyleValueNames[kLabelStyleValueCount];

// ---------------------------------------------------------------------------
// Binding. Views of nodes of one open document; a getter that finds no child
// or attribute of its name creates an empty one (in memory only).

// The label file in the shared XML layer: read whitespace and all, written
// back in the form it was read.
struct LabelFileXml {
    using Error = LabelFileError;
    static constexpr XmlFormat kFormat{true, XmlWriteStyle::AsRead};
    static constexpr const char* kUnbound = "no element";
};

class TXMLLabelNode : public XmlNodeBase<LabelFileXml> {
public:
    using XmlNodeBase::XmlNodeBase;

protected:
    bool AttrBool(const char* name) const;                  // "true" / "false", else LabelFileError
    void SetAttrBool(const char* name, bool value) const;
    int AttrInt(const char* name) const;                    // ConversionError when not an integer
};

// One printed line (Size ... Date): attributes bold, fontsize, output, text.
class TXMLField : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    bool Get_bold() const { return AttrBool("bold"); }
    int Get_fontsize() const { return AttrInt("fontsize"); }
    bool Get_output() const { return AttrBool("output"); }
    std::string Get_text() const { return GetAttrText("text"); }
    void Set_bold(bool v) const { SetAttrBool("bold", v); }
    void Set_fontsize(int v) const;
    void Set_output(bool v) const { SetAttrBool("output", v); }
    void Set_text(const std::string& v) const { SetAttrText("text", v); }
};
using TXMLSize = TXMLField;
using TXMLName = TXMLField;
using TXMLCompany = TXMLField;
using TXMLProject = TXMLField;
using TXMLAuthor = TXMLField;
using TXMLClient = TXMLField;
using TXMLAddress = TXMLField;
using TXMLPhone = TXMLField;
using TXMLNote = TXMLField;
using TXMLDate = TXMLField;

class TXMLItemType : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    TXMLField Get_Field(LabelField f) const { return TXMLField(ChildElement(kLabelFieldNames[f])); }
    TXMLSize Get_Size() const { return Get_Field(lfSize); }
    TXMLName Get_Name() const { return Get_Field(lfName); }
    TXMLCompany Get_Company() const { return Get_Field(lfCompany); }
    TXMLProject Get_Project() const { return Get_Field(lfProject); }
    TXMLAuthor Get_Author() const { return Get_Field(lfAuthor); }
    TXMLClient Get_Client() const { return Get_Field(lfClient); }
    TXMLAddress Get_Address() const { return Get_Field(lfAddress); }
    TXMLPhone Get_Phone() const { return Get_Field(lfPhone); }
    TXMLNote Get_Note() const { return Get_Field(lfNote); }
    TXMLDate Get_Date() const { return Get_Field(lfDate); }
};

// A label kind (Part, UsedTable, Offcut): attributes output and border, and its Item.
class TXMLKind : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    bool Get_output() const { return AttrBool("output"); }
    bool Get_border() const { return AttrBool("border"); }
    TXMLItemType Get_Item() const { return TXMLItemType(ChildElement("Item")); }
    void Set_output(bool v) const { SetAttrBool("output", v); }
    void Set_border(bool v) const { SetAttrBool("border", v); }
};
using TXMLPart = TXMLKind;
using TXMLUsedTable = TXMLKind;
using TXMLOffcut = TXMLKind;

class TXMLContent : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    TXMLPart Get_Part() const { return TXMLKind(ChildElement("Part")); }
    TXMLUsedTable Get_UsedTable() const { return TXMLKind(ChildElement("UsedTable")); }
    TXMLOffcut Get_Offcut() const { return TXMLKind(ChildElement("Offcut")); }
    // Kind 1, 2 or 3; LabelFileError for any other number.
    TXMLKind Get_Kind(int kind) const;
};

// One label style. Every value is text; the callers convert.
class TXMLLabelType : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    std::string Get_Name() const { return GetAttrText("Name"); }
    void Set_Name(const std::string& v) const { SetAttrText("Name", v); }
    std::string Get_Value(LabelStyleValue v) const { return GetText(kLabelStyleValueNames[v]); }
    void Set_Value(LabelStyleValue v, const std::string& text) const { SetText(kLabelStyleValueNames[v], text); }

    std::string Get_SizeUnit() const { return Get_Value(lsSizeUnit); }
    std::string Get_SizeWidth() const { return Get_Value(lsSizeWidth); }
    std::string Get_SizeLength() const { return Get_Value(lsSizeLength); }
    std::string Get_MarginUnit() const { return Get_Value(lsMarginUnit); }
    std::string Get_MarginLeft() const { return Get_Value(lsMarginLeft); }
    std::string Get_MarginRight() const { return Get_Value(lsMarginRight); }
    std::string Get_MarginTop() const { return Get_Value(lsMarginTop); }
    std::string Get_MarginBottom() const { return Get_Value(lsMarginBottom); }
    std::string Get_GutterUnit() const { return Get_Value(lsGutterUnit); }
    std::string Get_GutterHorizontal() const { return Get_Value(lsGutterHorizontal); }
    std::string Get_GutterVertical() const { return Get_Value(lsGutterVertical); }
    std::string Get_LayoutRows() const { return Get_Value(lsLayoutRows); }
    std::string Get_LayoutColumns() const { return Get_Value(lsLayoutColumns); }
};

// The list of styles: attributes count and active (text), items "Label".
class TXMLLabels : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    std::string Get_count() const { return GetAttrText("count"); }
    std::string Get_active() const { return GetAttrText("active"); }
    // The style at a 0-based position among the Label children; LabelFileError outside.
    TXMLLabelType Get_Label(int index) const;
    void Set_count(const std::string& v) const { SetAttrText("count", v); }
    void Set_active(const std::string& v) const { SetAttrText("active", v); }
    TXMLLabelType Add() const;
    TXMLLabelType Insert(int index) const;
    void Delete(int index) const;
    // How many Label elements there are (the count attribute is not trusted for this).
    int ElementCount() const;
};

class TXMLbnvk_label : public TXMLLabelNode {
public:
    using TXMLLabelNode::TXMLLabelNode;
    std::string Get_version() const { return GetAttrText("version"); }
    TXMLLabels Get_Labels() const { return TXMLLabels(ChildElement("Labels")); }
    TXMLContent Get_Content() const { return TXMLContent(ChildElement("Content")); }
    void Set_version(const std::string& v) const { SetAttrText("version", v); }
};

// Interface names of the binding.
using IXMLbnvk_label = TXMLbnvk_label;
using IXMLLabels = TXMLLabels;
using IXMLLabelType = TXMLLabelType;
using IXMLContent = TXMLContent;
using IXMLPart = TXMLKind;
using IXMLUsedTable = TXMLKind;
using IXMLOffcut = TXMLKind;
using IXMLItemType = TXMLItemType;

// A style the program writes takes about 700 bytes: this ceiling holds some
// twenty thousand of them. A larger file is refused unread.
constexpr uint64_t kMaxLabelFileBytes = 16u << 20;

// The document: read whitespace and all, written back in the form it was read.
class LabelDocument {
public:
    // Reads and parses a file; LabelFileError when it cannot be read or is not XML.
    void Open(const std::string& path);
    // The same from text (the fuzz target and tests).
    void OpenText(const std::string& text);
    std::string Text() const;
    // Writes the document through the program's file writer; false with `error` set on failure.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    pugi::xml_document& Document() { return tree_.Dom(); }

private:
    XmlTree tree_{LabelFileXml::kFormat};
};

// The typed root; LabelFileError when the document element is not bnvk_label.
TXMLbnvk_label GetLabelRoot(LabelDocument& document);

// ---------------------------------------------------------------------------
// Units and lengths of label styles: 0 millimetres, 1 centimetres, 2 inches.

// A length text re-expressed in another unit, rounded to 3 decimals. The same
// unit gives the text unchanged; a unit outside 0..2 gives "". A text that is
// not a number raises ConversionError.
std::string ConvertLabelUnit(const std::string& text, int fromUnit, int toUnit);

// The spin buttons of a length: one step of 0.1 up, or down (nothing when the
// result would not stay above 0), rounded to 3 decimals.
double LabelStepUp(double value);
std::optional<double> LabelStepDown(double value);

// A length as the designer writes it: rounded to 3 decimals, shortest text.
std::string LabelLengthText(double value);

// ---------------------------------------------------------------------------
// File operations. `readPath` is the file read (the per-user copy or the
// shipped one), `writePath` the per-user copy written.

struct LabelFilePaths {
    std::string read;
    std::string write;
};

// What a style list (names of the styles) got before it stopped.
struct LabelStyleList {
    bool reached = false;             // the list was emptied and refilled
    std::vector<std::string> names;
    bool complete = false;            // every name up to count - 1 was read
    bool capped = false;              // only the first kMaxLabelStyles were read
};
// The most styles a list offers; the file's further styles are left out
// (kTextTooManyLabelStyles says so).
inline constexpr int kMaxLabelStyles = 1000;
inline constexpr int kTextTooManyLabelStyles = 424;
// A style is added only while the list offers fewer (AddLabelStyle refuses).
inline constexpr int kTextLabelStylesFull = 472;

// LoadLabelStyle: the values read, in file order; each absent one was not reached.
struct LabelStyleRead {
    std::optional<int> shownIndex;
    std::array<std::optional<std::string>, kLabelStyleValueCount> values;
    LabelStyleList list;
    std::optional<int> selected;
    bool ok = false;                  // the whole operation ran to its end
};
// index -1: the chosen style (active). Units, rows and columns must be
// integers, the read stops at the first that is not; lengths are taken as text.
LabelStyleRead LoadLabelStyle(const std::string& readPath, int index);

// The thirteen values of a style as text, units as "0", "1" or "2".
using LabelStyleTexts = std::array<std::string, kLabelStyleValueCount>;

// Stores the values into style `index` and makes it the chosen style.
bool SaveLabelStyle(const LabelFilePaths& paths, int index, const LabelStyleTexts& values,
                    std::string* error = nullptr);
// Appends a style with all lengths 0 and one row and column, makes it the
// chosen style and sets count to the number of styles. Returns its index, or -1.
int AddLabelStyle(const LabelFilePaths& paths, const std::string& name, std::string* error = nullptr);
// Removes the style at `index`; count becomes the number of styles left and
// the first style the chosen one.
bool DeleteLabelStyle(const LabelFilePaths& paths, int index, std::string* error = nullptr);

// The label print dialog's settings.
struct LabelSettingsRead {
    std::array<std::optional<bool>, 3> output;   // Part, UsedTable, Offcut
    LabelStyleList list;
    std::optional<int> active;
    bool ok = false;
};
LabelSettingsRead LoadLabelSettings(const std::string& readPath);
// `active` below 0 (no style chosen) leaves the chosen style as it is.
bool SaveLabelSettings(const LabelFilePaths& paths, const std::array<bool, 3>& output, int active,
                       std::string* error = nullptr);

// The content of one label kind.
struct LabelFieldSetup {
    bool output = false;
    bool bold = false;
    int fontsize = 5;
    std::string text;
};
struct LabelItemSection {
    bool border = false;
    std::array<LabelFieldSetup, kLabelFieldCount> fields;
};
// LoadItemSection reads in the order border, ten outputs, ten bolds, ten font
// sizes, ten texts; `read` counts the values read before a stop (0 to 41).
struct LabelItemSectionRead {
    LabelItemSection values;
    int read = 0;
    bool ok = false;
};
inline constexpr int kItemSectionValues = 1 + 4 * kLabelFieldCount;
LabelItemSectionRead LoadItemSection(const std::string& readPath, int kind);
bool SaveItemSection(const LabelFilePaths& paths, int kind, const LabelItemSection& values,
                     std::string* error = nullptr);

// A style as label printing uses it: rows and columns, lengths in millimetres.
struct LabelSheetStyle {
    int rows = 0;
    int columns = 0;
    float width = 0;         // SizeWidth: vertical extent of a label
    float length = 0;        // SizeLength: horizontal extent
    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    float gutterHorizontal = 0, gutterVertical = 0;
};
// Reads style `index` for printing; nullopt when a value does not convert.
std::optional<LabelSheetStyle> ReadPrintStyle(const std::string& readPath, int index);
// The same from the thirteen texts of a style.
std::optional<LabelSheetStyle> SheetStyleOf(const LabelStyleTexts& texts);
// The thirteen texts of a style as a sheet: each of the eight lengths in
// millimetres from its group's unit, rows and columns as integers. A value
// that does not convert raises ConversionError, or, with `zeroWhenNot`,
// reads as 0 (the designer's preview draws what it can).
LabelSheetStyle SheetStyleInMm(const LabelStyleTexts& texts, bool zeroWhenNot = false);

// Why a style cannot describe a sheet of labels, as a language text; 0 when
// it can: label width and height and the pitch of rows and columns must be
// above 0, and every label must lie on the paper. (A new style also needs a
// name: kTextLabelStyleNoName.)
inline constexpr int kTextLabelStyleNoName = 420;
inline constexpr int kTextLabelStyleSizes = 421;
inline constexpr int kTextLabelStyleDoesNotFit = 422;
// The sticker sheets the designer shows and checks against: A4 portrait.
inline constexpr double kLabelSheetWidthMm = 210;
inline constexpr double kLabelSheetHeightMm = 297;
int LabelStyleFault(const LabelSheetStyle& style, double paperWidthMm = kLabelSheetWidthMm,
                    double paperHeightMm = kLabelSheetHeightMm);
// The content of one kind as printing reads it: the border, then for each
// field its output and, only when it is on, font size, boldness and text.
// `readableFields` is the field at which a value did not convert (10 when
// none): labels of the kind print the fields before it, and the run ends there.
struct LabelPrintContent {
    LabelItemSection values;
    int readableFields = kLabelFieldCount;
};
// nullopt when the file, the kind or its border cannot be read.
std::optional<LabelPrintContent> ReadPrintContent(const std::string& readPath, LabelKind kind);
