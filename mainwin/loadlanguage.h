// Loading a language file and setting the captions of one form from it.
#pragma once

#include <QObject>
#include <string>

#include "mainwin/model/language.h"

class QWidget;
class Job;

// The fixed message of a malformed language file (not from the table).
inline constexpr const char* kLanguageFileError = "Language file has error";

LanguageTexts& CurrentLanguageTable();

// A text of the running program's language by its index, read when used,
// so that a message named once shows in the language chosen since.
struct LanguageTextRef {
    int index;
    operator std::string() const { return CurrentLanguageTable()[size_t(index)]; }
};
inline bool operator==(const std::string& text, const LanguageTextRef& ref) { return text == std::string(ref); }

// Lang/<name>.bvl in the program folder. Throws std::runtime_error when the
// name could reach outside Lang/.
std::string LanguageFilePath(const std::string& languageName);

// The language table and name of the running program: those of MainForm's
// job, or a table of their own while no main window exists.
LanguageTexts& CurrentLanguageTable();
const std::string& CurrentLanguageName();

// Whether a language's file can be read and holds no malformed line; when
// not, `why` says what is wrong with it, naming the file (in English: the
// table may be the file's own).
enum class LanguageFileState { Sound, Missing, Damaged };
LanguageFileState CheckLanguageFile(const std::string& languageName, std::string* why = nullptr);

// Reads the language file into the current table, then sets the captions of
// form `formNumber` in `form` (nullptr: the form of that number that exists).
// A file that cannot be read throws std::runtime_error; a malformed line shows
// "Language file has error" with the file's name, once for a file however
// many forms read it, and sets no caption.
void LoadLanguage(const std::string& languageName, int formNumber, QWidget* form = nullptr);

// Qt's own texts (dialog buttons, file and print dialogs) in the language of
// that name when the program has a translation of them, else Qt's English.
// LoadLanguage does it for the main form. Returns whether one was installed.
bool UseQtTranslation(const std::string& languageName);

// The same on a given table; `job` (may be nullptr) also gets the table
// headings and font names. Returns false after a malformed line.
bool LoadLanguageInto(LanguageTexts& table, Job* job, const std::string& languageName,
                      int formNumber, QWidget* form);

// Sets the captions of form `formNumber` found in `form` from `table`.
// Controls that do not exist are left out.
void ApplyCaptions(const LanguageTexts& table, int formNumber, QWidget* form, Job* job);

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
