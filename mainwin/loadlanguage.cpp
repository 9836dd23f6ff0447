/*
 * Puts the texts of a language file into the controls of the program's forms. One table ties each
 * text index to a form number, a control name and the aspect to set. ApplyCaptions walks it for
 * one form, and LanguageTextsNeeded uses the same indexes to judge whether a file is complete. A
 * language name passes through LanguageFilePath, the file reader and the parser into a
 * LanguageTexts table, which is then applied form by form. CheckLanguageFile only reports its
 * finding, while ReadLanguage shows a message and remembers the last one between calls.
 * UseQtTranslation switches Qt's own texts separately.
 */
#include "mainwin/loadlanguage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <memory>
#include <stdexcept>

#include "core/job.h"
#include "core/usertext.h"
#include "mainwin/folders.h"
#include "mainwin/messages.h"
#include "mainwin/settings.h"

namespace {

// The language every other one is measured against.
constexpr const char* kEnglishLanguage = "English";

// Selects the setter ApplyCaptions calls for a row. Column and Item read `arg` as a position
// counted from 0; the other kinds ignore it. The two font kinds carry a font family name instead
// of wording. A new kind needs its own case in ApplyCaptions.
enum class Kind {
    Text,       // caption as it stands
    Colon,      // caption followed by ":"
    Hint,       // tool tip
    Column,     // grid heading of column `arg`
    Item,       // combo-box or radio-group item `arg`
    Title,      // the form's own caption
    PrintFont,  // font name of printed output
    ViewFont,   // font name of the diagram view
};

// One row: text `index` goes to control `name` of form number `form`. The name may be null only
// for PrintFont, which looks up no control, and for Title, where it means the form itself. Rows
// may share an index (286 serves both toXML and fromXML), and one control may have several rows,
// as RadioGroup1 has for its caption and its items. The index must lie inside the text table,
// because ApplyCaptions uses it without a range check.
struct Caption {
    int form;
    int index;
    const char* name;
    Kind kind = Kind::Text;
    int arg = 0;
};

using K = Kind;

// Every caption a language file sets, by form: index, control, what of it.
constexpr Caption kFixedCaptions[] = {
    // Main window.
    {1, 50, "Label23"}, {1, 51, "Label24"}, {1, 52, "Label25"}, {1, 53, "Label26"},
    {1, 54, "Label27"}, {1, 55, "Label28"}, {1, 56, "Label40"}, {1, 57, "Label54"},
    {1, 58, "Prekini"},
    {1, 59, "Label36"}, {1, 60, "Label43"}, {1, 61, "Label19"}, {1, 62, "Label20"},
    {1, 63, "BitBtn5"}, {1, 64, "BitBtn6"}, {1, 65, "BitBtn7"}, {1, 66, "Label35"},
    {1, 68, "BitBtn8"},
    {1, 71, "Label66"}, {1, 72, "Label67"}, {1, 73, "Label68"},
    {1, 74, "File1"}, {1, 75, "Options1"}, {1, 76, "Help1"},
    {1, 77, "Pocninovo1"}, {1, 78, "ToolButton1", K::Hint},
    {1, 79, "Ucitaj1"}, {1, 80, "ToolButton2", K::Hint},
    {1, 81, "Dodaj1"}, {1, 82, "ToolButton7", K::Hint},
    {1, 83, "Sacuvaj1"}, {1, 84, "ToolButton4", K::Hint},
    {1, 85, "SacuvajKao1"}, {1, 86, "ToolButton5", K::Hint},
    {1, 87, "Exit1"}, {1, 88, "Print1"}, {1, 89, "ToolButton8", K::Hint},
    {1, 90, "PrinterSetup1"}, {1, 91, "Settings1"}, {1, 92, "Ref1"}, {1, 93, "Homepage1"},
    {1, 94, "About1"},
    {1, 97, "pag1"}, {1, 98, "pag2"}, {1, 99, "pag3"}, {1, 100, "pag4"}, {1, 101, "Arhiva"},
    {1, 102, "StringGrid1", K::Column, 1}, {1, 103, "StringGrid1", K::Column, 2},
    {1, 104, "StringGrid1", K::Column, 3}, {1, 105, "StringGrid1", K::Column, 4},
    {1, 106, "StringGrid2", K::Column, 1}, {1, 107, "StringGrid2", K::Column, 2},
    {1, 108, "StringGrid2", K::Column, 3}, {1, 109, "StringGrid2", K::Column, 4},
    {1, 110, "StringGrid2", K::Column, 5},
    {1, 113, nullptr, K::PrintFont}, {1, 114, "Image5", K::ViewFont},
    {1, 120, "Label1"}, {1, 121, "Label2"}, {1, 122, "Label3"}, {1, 123, "Label6"},
    {1, 124, "Label10"}, {1, 125, "Label11"}, {1, 126, "Label48"}, {1, 127, "Label52"},
    {1, 128, "Label53"}, {1, 129, "Label12"},
    {1, 130, "Label15"}, {1, 131, "Label21"},
    {1, 132, "Button4"}, {1, 133, "Button1"}, {1, 134, "BitBtn15"}, {1, 135, "TableMinus"},
    {1, 148, "Label69"}, {1, 149, "Label70"}, {1, 150, "BitBtn18"},
    {1, 151, "Label62"}, {1, 152, "Label63"}, {1, 153, "Label64"}, {1, 154, "Label65"},
    {1, 155, "Panel4"}, {1, 156, "Panel5"},
    {1, 167, "OpenDialog1", K::Title}, {1, 168, "SaveDialog1", K::Title},
    {1, 174, "BitBtn3", K::Hint}, {1, 175, "BitBtn4", K::Hint}, {1, 176, "BitBtn1", K::Hint},
    {1, 177, "BitBtn2", K::Hint}, {1, 178, "ElementiMinus", K::Hint},
    {1, 179, "BitBtn16", K::Hint},
    {1, 184, "StringGrid2", K::Column, 6}, {1, 185, "StringGrid2", K::Column, 7},
    {1, 186, "StringGrid2", K::Column, 8}, {1, 187, "StringGrid2", K::Column, 9},
    {1, 188, "Kantiranje1"}, {1, 223, "Label42"},
    {1, 245, "ToolButton10", K::Hint}, {1, 246, "SpeedButton1", K::Hint},
    {1, 262, "Detalji1"}, {1, 263, "ToolButton13", K::Hint}, {1, 268, "Import1"},
    {1, 284, "Export1"}, {1, 285, "fromExcel"}, {1, 286, "toXML"}, {1, 286, "fromXML"},
    {1, 291, "Deleterow1"}, {1, 291, "Deleterow2"}, {1, 317, "toDXF"},
    {1, 384, "Printlabels1"},

    // Settings dialog.
    {2, 67, "Button2"}, {2, 91, nullptr, K::Title},
    {2, 106, "Label10"}, {2, 107, "Label12"},
    {2, 136, "GroupBox10"}, {2, 137, "GroupBox8"}, {2, 138, "Label50"}, {2, 139, "Label42"},
    {2, 142, "GroupBox9"}, {2, 143, "Label61"}, {2, 144, "kantiranje"},
    {2, 145, "GroupBox6"}, {2, 146, "zvuk"}, {2, 164, "RadioGroup2"},
    {2, 165, "Label2"}, {2, 166, "Label3"}, {2, 195, "GroupBox5"},
    {2, 197, "GroupBox1"}, {2, 198, "LoadReport"}, {2, 199, "LoadSema"},
    {2, 200, "GroupBox3"}, {2, 201, "Label6"}, {2, 202, "Label7"}, {2, 203, "Label8"},
    {2, 204, "Label13"}, {2, 212, "CheckBox2"},
    {2, 213, "RadioGroup1", K::Item, 0}, {2, 214, "RadioGroup1", K::Item, 1},
    {2, 221, "RadioGroup1", K::Item, 2}, {2, 218, "RadioGroup1"},
    {2, 222, "GroupBox2"}, {2, 224, "GroupBox7"}, {2, 225, "GroupBox11"},
    {2, 226, "GroupBox12"},
    {2, 227, "Label1"}, {2, 227, "Label18"}, {2, 228, "Label11"}, {2, 228, "Label19"},
    {2, 229, "Label14"}, {2, 229, "Label21"}, {2, 230, "Label16"}, {2, 230, "Label20"},
    {2, 231, "Label15"}, {2, 231, "Label22"}, {2, 232, "Label17"}, {2, 232, "Label23"},
    {2, 240, "CheckBox3"}, {2, 247, "Button1"},
    {2, 249, "TabSheet1"}, {2, 250, "TabSheet2"}, {2, 251, "TabSheet3"}, {2, 252, "TabSheet4"},
    {2, 267, "GroupBox4"}, {2, 271, "CheckBox1"},
    {2, 297, "RadioGroup2", K::Item, 0}, {2, 298, "RadioGroup2", K::Item, 1},
    {2, 299, "RadioGroup2", K::Item, 2}, {2, 300, "RadioGroup2", K::Item, 3},
    {2, 301, "RadioGroup2", K::Item, 4}, {2, 302, "RadioGroup2", K::Item, 5},
    {2, 303, "areastyle"},
    {2, 306, "areastyle_combo", K::Item, 0}, {2, 307, "areastyle_combo", K::Item, 1},
    {2, 308, "areastyle_combo", K::Item, 2}, {2, 309, "areastyle_combo", K::Item, 3},
    {2, 310, "areastyle_combo", K::Item, 4}, {2, 311, "areastyle_combo", K::Item, 5},
    {2, 312, "chk_print_duplicate"}, {2, 313, "chk_manual_duplicate"},

    // About box.
    {3, 94, nullptr, K::Title},

    // Spreadsheet import.
    {5, 102, "Label4"}, {5, 103, "Label5"}, {5, 104, "Label6"}, {5, 105, "Label7"},
    {5, 106, "Label8"}, {5, 107, "Label9"}, {5, 108, "Label10"}, {5, 109, "Label11"},
    {5, 208, "Label13"}, {5, 209, "Label3"}, {5, 210, "Label12"}, {5, 210, "Label1"},
    {5, 211, "Label14"}, {5, 211, "Label2"},
    {5, 215, "LinkBtn1"}, {5, 215, "LinkBtn2"}, {5, 216, "PreviewBtn1"},
    {5, 216, "PreviewBtn2"}, {5, 217, "ImportBtn1"}, {5, 217, "ImportBtn2"},
    {5, 219, nullptr, K::Title}, {5, 220, "BitBtn8"},

    // Project properties.
    {6, 247, "Button1"}, {6, 253, nullptr, K::Title},
    {6, 254, "lbl_title", K::Colon}, {6, 255, "lbl_author", K::Colon}, {6, 256, "lbl_client"},
    {6, 257, "cl1", K::Colon}, {6, 258, "cl2", K::Colon}, {6, 259, "cl3", K::Colon},
    {6, 260, "cl4", K::Colon}, {6, 261, "cl5", K::Colon}, {6, 269, "Summary"},

    // DXF export.
    {7, 58, "btnCancel"}, {7, 318, nullptr, K::Title}, {7, 319, "btnExport"},
    {7, 321, "lblColor"}, {7, 322, "lblOutput"}, {7, 323, "lblPart"},
    {7, 324, "lblLayoutHeader"}, {7, 325, "lblPartDimension"}, {7, 326, "lblPartName"},
    {7, 327, "lblOffcutDimension"}, {7, 328, "spdCustomize"}, {7, 329, "lblExportVersion"},
    {7, 330, "lblLayername"}, {7, 330, "lblLayerName2"}, {7, 331, "lblOffcut"},

    // Print options panel.
    {8, 69, "RadioGroup1"}, {8, 265, "chk_print_cover"}, {8, 315, "GroupBox1"},
    {8, 316, "chk_print_report"},

    // Band table dialog.
    {9, 190, "StringGrid1", K::Column, 0}, {9, 191, "StringGrid1", K::Column, 1},
    {9, 192, "StringGrid1", K::Column, 2}, {9, 193, "StringGrid1", K::Column, 3},
    {9, 194, "StringGrid1", K::Column, 4},
    {9, 291, "Deleterow1"}, {9, 292, "Newbandtype1"}, {9, 304, nullptr, K::Title},

    // Label-style designer.
    {10, 332, "grpLabelSize"}, {10, 333, "lblSizeWidth"}, {10, 334, "lblSizeLength"},
    {10, 335, "grpMargins"}, {10, 336, "lblMarginLeft"}, {10, 337, "lblMarginRight"},
    {10, 338, "lblMarginTop"}, {10, 339, "lblMarginBottom"}, {10, 340, "grpGutters"},
    {10, 341, "lblGutterHorizontal"}, {10, 342, "lblGutterVertical"},
    {10, 343, "lblSizeLengthUnit"}, {10, 343, "lblMarginRightUnit"},
    {10, 343, "lblMarginTopUnit"}, {10, 343, "lblMarginBottomUnit"},
    {10, 343, "lblGutterVerticalUnit"},
    {10, 344, "grpLabelStyle"}, {10, 345, "grpLayout"}, {10, 346, "lblLayoutRows"},
    {10, 347, "lblLayoutColumns"}, {10, 348, nullptr, K::Title},

    // Label content setup.
    {11, 349, nullptr, K::Title}, {11, 350, "lblOutput"}, {11, 351, "lblLeadingText"},
    {11, 352, "lblBold"}, {11, 353, "lblFontSize"}, {11, 354, "lblSize"},
    {11, 355, "lblName"}, {11, 356, "lblCompany"}, {11, 357, "lblProject"},
    {11, 358, "lblAuthor"}, {11, 359, "lblClient"}, {11, 360, "lblAddress"},
    {11, 361, "lblPhone"}, {11, 362, "lblNote"}, {11, 363, "lblDate"}, {11, 364, "btnOK"},
    {11, 365, "btnCancel"}, {11, 371, "lblBorder"},

    // Label printing.
    {12, 366, nullptr, K::Title}, {12, 367, "lblPart"}, {12, 368, "lblUsedTable"},
    {12, 369, "lblOffcut"}, {12, 370, "lblOutput"}, {12, 372, "btnPartSettings"},
    {12, 373, "btnUsedTableSettings"}, {12, 374, "btnOffcutSettings"},
    {12, 375, "lblLabelStyle"}, {12, 376, "btnCustomizeLabel"}, {12, 377, "btnPrint"},
    {12, 378, "btnOK"}, {12, 379, "btnCancel"},

    // New label style.
    {13, 380, nullptr, K::Title}, {13, 381, "lblNewLabelName"}, {13, 382, "btnOK"},
    {13, 383, "btnCancel"},

    // Captions the window gained later.
    {1, 447, "Label16"}, {9, 247, "btnBandSave"}, {10, 365, "Button2"},
    {3, 247, "OKButton"},
};

// The fixed rows plus generated ones for form 7, built on the first call and kept for the rest of
// the run. Both the completeness check and ApplyCaptions go through this function, so a row added
// here is demanded of language files as well as applied.
const std::vector<Caption>& captions()
{
    static const std::vector<Caption> table = [] {
        std::vector<Caption> t(std::begin(kFixedCaptions), std::end(kFixedCaptions));
        // The DXF layer colours, in colour-number order, in every layer's list.
        static const char* const layerCombos[] = {"cmbLayer0", "cmbLayer1", "cmbLayer2",
                                                  "cmbLayer3", "cmbLayer4", "cmbLayer5"};
        // Six lists of seven colours give 42 rows. The texts are shared between the lists: colour
        // 0 is text 440 and colour 6 is text 446 in each of them, so the items of every list must
        // stand in the same order.
        for (const char* combo : layerCombos)
            for (int colour = 0; colour < 7; ++colour)
                t.push_back({7, 440 + colour, combo, K::Item, colour});
        return t;
    }();
    return table;
}

QObject* findControl(QWidget* root, const char* name)
{
    return FindFormControl(root, name);
}

}  // namespace

// Looks for a control by objectName, starting with `root` itself and then at any depth below it.
// Names repeat from form to form (Label10 is in the main window, the settings and the import
// form), so a match inside a dialog that `root` owns is passed over. Returns null when nothing
// suitable is left.
QObject* FindFormControl(QWidget* root, const char* name)
{
    if (root->objectName() == name)
        return root;
    for (QObject* obj : root->findChildren<QObject*>(QString::fromLatin1(name))) {
        bool inOtherDialog = false;
        // The walk starts at the parent, so a dialog can itself be found by name from its owner,
        // while the controls inside it cannot. It stops before `root`, which may be a dialog
        // without ruling out its own controls.
        for (QObject* p = obj->parent(); p && p != root; p = p->parent())
            if (qobject_cast<QDialog*>(p))
                inOtherDialog = true;
        if (!inOtherDialog)
            return obj;
    }
    return nullptr;
}

namespace {

// A page of a tab widget takes its caption as the tab's text.
bool setTabCaption(QWidget* page, const QString& text)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A page of a plain stack fails the second cast, and false tells setText to try
    // the other ways.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return false;
    const int i = tabs->indexOf(page);
    if (i < 0)
        return false;
    tabs->setTabText(i, text);
    return true;
}

// Gives a control its caption in whatever form its class keeps one. Labels, buttons, group boxes
// and menus are widgets too, so they must be tested before the general QWidget branch, which would
// treat them as something else. An object of none of these classes, or a null one, is left as it
// is.
void setText(QObject* obj, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(obj)) {
        // Without this a label guesses the format from its text, and a translation containing
        // something like a tag would be shown as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(obj)) {
        group->setTitle(text);
    } else if (auto* menu = qobject_cast<QMenu*>(obj)) {
        menu->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(obj)) {
        action->setText(text);
    } else if (auto* widget = qobject_cast<QWidget*>(obj)) {
        // The tab comes first: a page would otherwise take the text as its window title, which is
        // not visible on the tab.
        if (setTabCaption(widget, text))
            return;
        // Widget classes not named above are served through their own "text" or "title" property,
        // so this code need not know them. The window title is the last resort.
        if (widget->metaObject()->indexOfProperty("text") >= 0)
            widget->setProperty("text", text);
        else if (widget->metaObject()->indexOfProperty("title") >= 0)
            widget->setProperty("title", text);
        else
            widget->setWindowTitle(text);
    }
}

void setHint(QObject* obj, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(obj))
        action->setToolTip(text);
    else if (auto* widget = qobject_cast<QWidget*>(obj))
        widget->setToolTip(text);
}

// Sets the heading of column `col`, counted from 0; a column the table does not have is skipped.
// QTableWidget is itself a QAbstractItemView and so must be tested first. Other views pass the
// heading to their model, which may decline it.
void setColumnHeading(QObject* obj, int col, const QString& text)
{
    if (auto* table = qobject_cast<QTableWidget*>(obj)) {
        if (col >= table->columnCount())
            return;
        // A table widget has no header item for a column until one is set. A new item then belongs
        // to the table, which deletes it.
        if (auto* item = table->horizontalHeaderItem(col))
            item->setText(text);
        else
            table->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    } else if (auto* view = qobject_cast<QAbstractItemView*>(obj)) {
        if (view->model() && col < view->model()->columnCount())
            view->model()->setHeaderData(col, Qt::Horizontal, text);
    }
}

// Renames the choice at `pos`, counted from 0, without changing which one is selected. Positions
// past the end are skipped: a list with four items takes texts 0 to 3 and ignores rows for 4 and
// 5.
void setItem(QObject* obj, int pos, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(obj)) {
        if (pos < combo->count())
            combo->setItemText(pos, text);
    } else if (auto* buttons = qobject_cast<QButtonGroup*>(obj)) {
        const auto list = buttons->buttons();
        if (pos < list.size())
            list[pos]->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(obj)) {
        // The radio buttons are numbered in the order findChildren lists them, so adding or
        // reordering buttons in the box shifts which text each one gets.
        const auto radios = group->findChildren<QRadioButton*>();
        if (pos < radios.size())
            radios[pos]->setText(text);
    }
}

// The message ReadLanguage showed last for a damaged file, or empty when the last file parsed was
// sound.
std::string lastDamagedReported;

// Builds the message for a file that fails to parse at `line`. It holds both path and line, so
// ReadLanguage can compare two messages to tell whether the damage is the same.
std::string DamagedLanguageText(const std::string& path, int line)
{
    std::string text = kLanguageFileError;
    text += ": " + path + " (" + TextRef(kTextLine) + " " + std::to_string(line) + ")";
    return text;
}

}  // namespace

// The name is checked before it becomes part of a path, and one that fails throws
// std::runtime_error. CheckLanguageFile catches that, while ReadLanguage lets it through to its
// caller. "English" gives Lang/English.bvl, appended directly to ProgramFolder(), which must
// therefore end in a separator.
std::string LanguageFilePath(const std::string& languageName)
{
    if (!IsPlainLanguageName(languageName))
        throw std::runtime_error("Invalid language name \"" + languageName + "\".");
    return ProgramFolder() + "Lang/" + languageName + ".bvl";
}

// Judges a language file without applying it or showing a message; the parsed texts are dropped.
// Damaged means that it does not parse or lacks needed texts. Missing covers every standard
// exception on the way, including a refused language name. `why` may be null and is written only
// when the result is not Sound.
LanguageFileState CheckLanguageFile(const std::string& languageName, std::string* why)
{
    std::string path = languageName;
    try {
        path = LanguageFilePath(languageName);
        LanguageTexts table;
        const LanguageParseResult parsed = ParseLanguageText(DecodeLegacyText(ReadWholeFile(path)), table);
        if (!parsed.ok) {
            if (why)
                *why = DamagedLanguageText(path, parsed.errorLine);
            return LanguageFileState::Damaged;
        }
        // An empty or cut-short file would leave the window without its menus
        // and captions, with no way to reach another language.
        std::vector<int> missing;
        // The measure is worked out afresh on each check, which reads the English file again. When
        // English itself is being checked, its own texts are there by definition, so only the
        // indexes of the caption table can turn out missing.
        for (int index : LanguageTextsNeeded())
            if (!parsed.present[size_t(index)])
                missing.push_back(index);
        if (missing.empty())
            return LanguageFileState::Sound;
        if (why) {
            // Appended piece by piece: one long sum of temporaries draws a
            // false bounds warning from the compiler.
            std::string text(kLanguageFileError);
            text.append(": ").append(path).append(" (").append(TextRef(kTextNeededTextsMissing));
            text.append(" ").append(std::to_string(missing.size())).append(", ");
            // The needed indexes come in ascending order, so missing[0] is the lowest one. If 50
            // and 74 are absent, the message gives the count 2 and the index 50.
            text.append(TextRef(kTextFirstMissingText)).append(" ").append(std::to_string(missing[0])).append(")");
            *why = std::move(text);
        }
        return LanguageFileState::Damaged;
    } catch (const std::exception& e) {
        if (why)
            *why = e.what();
        return LanguageFileState::Missing;
    }
}

// The union of the indexes in the caption table and those present in the English file, ascending
// and without repeats. The English file adds texts that no caption row mentions. An English file
// that does not parse adds nothing, just like one that cannot be read.
std::vector<int> LanguageTextsNeeded()
{
    // One flag per index merges the repeats: 58 is used by the main window and by the DXF export
    // but is returned once.
    std::vector<bool> needed(size_t(kLanguageTexts), false);
    for (const Caption& c : captions())
        if (c.index >= 0 && c.index < kLanguageTexts)
            needed[size_t(c.index)] = true;
    try {
        LanguageTexts english;
        const LanguageParseResult parsed =
            ParseLanguageText(DecodeLegacyText(ReadWholeFile(LanguageFilePath(kEnglishLanguage))), english);
        if (parsed.ok)
            for (int i = 0; i < kLanguageTexts; ++i)
                needed[size_t(i)] = needed[size_t(i)] || parsed.present[size_t(i)];
    } catch (const std::exception&) {
        // Without the English file the captions alone are the measure.
    }
    std::vector<int> out;
    for (int i = 0; i < kLanguageTexts; ++i)
        if (needed[size_t(i)])
            out.push_back(i);
    return out;
}

// Reads and parses a language into `table`, and returns false after a parse error. The parser
// works on the caller's table directly, so a caller that may still need the old texts has to keep
// a copy. Needed texts that are absent are not noticed here; CheckLanguageFile finds those.
// Exceptions from the name check or from reading pass to the caller.
bool ReadLanguage(const std::string& languageName, LanguageTexts& table)
{
    const std::string path = LanguageFilePath(languageName);
    const std::string text = DecodeLegacyText(ReadWholeFile(path));
    const LanguageParseResult parsed = ParseLanguageText(text, table);
    if (!parsed.ok) {
        // A language change reads the file again for each form built since
        // it was chosen: one message is enough, until a sound file was read.
        const std::string message = DamagedLanguageText(path, parsed.errorLine);
        // Reading the same file with the same bad line again stays silent. Another file, or an
        // error on another line, gives a different message and is shown.
        if (message != lastDamagedReported)
            MessageDlg(message, MsgType::Error, mbOK);
        lastDamagedReported = message;
        return false;
    }
    // Forgetting the message lets the same damage be reported again if it returns after a good
    // read.
    lastDamagedReported.clear();
    return true;
}

// Swaps the translation of Qt's own texts, such as its standard button captions. The previous one
// is removed before the new one is tried, so after a false return no translation from here is
// installed and Qt shows its built-in English.
bool UseQtTranslation(const std::string& languageName)
{
    // Built into the library: the linker keeps it only when it is named.
    static const bool registered = [] {
        Q_INIT_RESOURCE(qt_translations);
        return true;
    }();
    (void)registered;
    // The application does not take ownership of a translator, so this pointer keeps it alive for
    // as long as it is installed.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Held locally until loading has succeeded; a failure destroys it and leaves `installed`
    // empty. The name is checked first, before it goes into the resource path, where "English"
    // becomes qt_English.qm.
    auto translator = std::make_unique<QTranslator>();
    if (!IsPlainLanguageName(languageName) ||
        !translator->load(QString::fromStdString(":/translations/qt_" + languageName + ".qm")))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

// Applies the rows of one form to `form`, in table order. `main` may be null; it supplies the
// places outside the controls that also keep texts, namely the two data tables and the two font
// names. Nothing is remembered, so a form built later needs its own call.
void ApplyCaptions(const LanguageTexts& table, int formNumber, QWidget* form,
                   const MainCaptionTargets* main)
{
    for (const auto& c : captions()) {
        if (c.form != formNumber)
            continue;
        const std::string& raw = table[size_t(c.index)];
        const QString text = QString::fromStdString(raw);
        if (c.kind == Kind::PrintFont) {
            if (main && main->printFontName)
                *main->printFontName = raw;
            continue;
        }
        // With no name the title is the form's own. Named titles, such as that of OpenDialog1, go
        // through the lookup and the switch below.
        if (c.kind == Kind::Title && !c.name) {
            form->setWindowTitle(text);
            continue;
        }
        // No `continue` here: the heading goes into row 0 of the data and then, further down, into
        // the header of the control as well. Any grid name other than StringGrid1 is taken to mean
        // the part table, so another grid with columns on the main form would need its own case.
        if (c.kind == Kind::Column && formNumber == kCaptionsMain && main) {
            // The tables keep their headings in row 0.
            TextGrid* grid = std::string(c.name) == "StringGrid1" ? main->sheetTable : main->partTable;
            if (grid && c.arg < grid->ColCount())
                grid->cell(c.arg, 0) = raw;
        }
        // The font name is stored for the caller, and the row then goes on to set the font of the
        // named control too.
        if (c.kind == Kind::ViewFont && main && main->viewFontName)
            *main->viewFontName = raw;
        QObject* obj = findControl(form, c.name);
        // A row whose control is not on the form is passed over, so a misspelt name in the table
        // shows up only as a caption that never changes.
        if (!obj)
            continue;
        switch (c.kind) {
        case Kind::Text: setText(obj, text); break;
        case Kind::Colon: setText(obj, text + ":"); break;
        case Kind::Hint: setHint(obj, text); break;
        case Kind::Column: setColumnHeading(obj, c.arg, text); break;
        case Kind::Item: setItem(obj, c.arg, text); break;
        case Kind::Title:
            if (auto* w = qobject_cast<QWidget*>(obj))
                w->setWindowTitle(text);
            break;
        case Kind::ViewFont:
            if (auto* w = qobject_cast<QWidget*>(obj)) {
                // Changing a copy of the present font replaces just the family; size and weight
                // stay as they were.
                QFont f = w->font();
                f.setFamily(text);
                w->setFont(f);
            }
            break;
        // Dealt with before the lookup; listed here so that the switch names every Kind.
        case Kind::PrintFont: break;
        }
    }
}

// Sets a single caption outside the table, with the same handling of tabs, menus and labels as
// ApplyCaptions. A null root or an unknown name does nothing. The text lasts until ApplyCaptions
// next runs, if the table has a row for the same control.
void SetCaption(QWidget* root, const char* controlName, const std::string& text)
{
    if (QObject* obj = root ? findControl(root, controlName) : nullptr)
        setText(obj, QString::fromStdString(text));
}
