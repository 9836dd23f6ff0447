// Reading a language file into a table of texts, and setting the captions of
// a form from such a table. Knows no form of its own: each form retranslates
// itself from the texts it is handed.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "mainwin/model/language.h"

class QWidget;
class TextGrid;

// The fixed message of a malformed language file (not from the table).
inline constexpr const char* kLanguageFileError = "Language file has error";

// Lang/<name>.bvl in the program folder. Throws std::runtime_error when the
// name could reach outside Lang/.
std::string LanguageFilePath(const std::string& languageName);

// Whether a language's file can be read, holds no malformed line and every
// text the program needs (LanguageTextsNeeded); when not, `why` says what is
// wrong with it, naming the file (in English: the table may be the file's
// own).
enum class LanguageFileState { Sound, Missing, Damaged };
LanguageFileState CheckLanguageFile(const std::string& languageName, std::string* why = nullptr);

// The indices a language file must hold: every caption of every form and
// every text of the shipped English file (when it can be read).
std::vector<int> LanguageTextsNeeded();

// Reads a language file's entries into `table` (entries the file lacks keep
// their text). A file that cannot be read throws std::runtime_error; a
// malformed line shows "Language file has error" with the file's name, once
// for a file until a sound file was read, and returns false with the entries
// above that line stored.
bool ReadLanguage(const std::string& languageName, LanguageTexts& table);

// Qt's own texts (dialog buttons, file and print dialogs) in the language of
// that name when the program has a translation of them, else Qt's English.
// Returns whether one was installed.
bool UseQtTranslation(const std::string& languageName);

// What the main window's captions set beside its controls: the font names
// and the tables' headings (row 0).
struct MainCaptionTargets {
    std::string* printFontName = nullptr;
    std::string* viewFontName = nullptr;
    TextGrid* sheetTable = nullptr;
    TextGrid* partTable = nullptr;
};

// The numbers of the forms in the caption table.
enum CaptionForm : int {
    kCaptionsMain = 1,
    kCaptionsSettings = 2,
    kCaptionsAbout = 3,
    kCaptionsImport = 5,
    kCaptionsProperties = 6,
    kCaptionsExportDxf = 7,
    kCaptionsPrintOptions = 8,
    kCaptionsBands = 9,
    kCaptionsLabelStyle = 10,
    kCaptionsLabelItems = 11,
    kCaptionsLabelPrint = 12,
    kCaptionsLabelNew = 13,
};

// Sets the captions of form `formNumber` found in `form` from `table`.
// Controls that do not exist are left out.
void ApplyCaptions(const LanguageTexts& table, int formNumber, QWidget* form,
                   const MainCaptionTargets* main = nullptr);

// A control of a form by its name, not looking into the dialogs the form owns.
QObject* FindFormControl(QWidget* root, const char* name);
template <class T>
T* FindControl(QWidget* root, const char* name)
{
    return qobject_cast<T*>(FindFormControl(root, name));
}

// The caption of a main-window or dialog control by its name: "Label15".
// For setting built captions (titles with totals) in plain text.
void SetCaption(QWidget* root, const char* controlName, const std::string& text);
