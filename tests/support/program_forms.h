// The forms the program built, for window tests that reach a dialog, and a
// change of language for one form the way the settings dialog makes it.
#pragma once

#include <string>

#include "mainwin/Progress.h"
#include "mainwin/application.h"
#include "mainwin/dlgAbout.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/dlgExportDXF.h"
#include "mainwin/dlgImportExcel.h"
#include "mainwin/dlgLabelItemSetup.h"
#include "mainwin/dlgLabelNew.h"
#include "mainwin/dlgLabelPrint.h"
#include "mainwin/dlgPrnEx.h"
#include "mainwin/dlgProperties.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/mainform.h"

// The forms the last CreateTestForms built (all null after DestroyTestForms).
inline ProgramForms& TestForms()
{
    static ProgramForms forms;
    return forms;
}
inline void CreateTestForms()
{
    TestForms() = {};
    TestForms() = CreateForms();
}
inline void DestroyTestForms() { DestroyForms(TestForms()); }

// The texts messages read: the document's while the forms are made, else a
// table of the tests' own.
inline LanguageTexts& ProgramTexts()
{
    if (TestForms().document)
        return TestForms().document->job().LanguageTable;
    static LanguageTexts own;
    UseLanguageTable(&own);
    return own;
}

// Reads a language into the program's texts; when the file is sound, `form`
// takes its captions from them.
template <class Form>
bool LoadFormLanguage(const std::string& languageName, Form* form)
{
    LanguageTexts& texts = ProgramTexts();
    if (!ReadLanguage(languageName, texts))
        return false;
    if (form)
        form->Retranslate(texts);
    return true;
}

// The same for the form of that number in the caption table (none: the
// texts are read alone); the main window's also sets Qt's own texts.
inline void LoadFormLanguage(const std::string& languageName, int formNumber)
{
    switch (formNumber) {
    case kCaptionsMain:
        if (LoadFormLanguage(languageName, TestForms().main))
            UseQtTranslation(languageName);
        return;
    case kCaptionsSettings: LoadFormLanguage(languageName, TestForms().settings); return;
    case kCaptionsAbout: LoadFormLanguage(languageName, TestForms().about); return;
    case kCaptionsImport: LoadFormLanguage(languageName, TestForms().importExcel); return;
    case kCaptionsProperties: LoadFormLanguage(languageName, TestForms().properties); return;
    case kCaptionsExportDxf: LoadFormLanguage(languageName, TestForms().exportDxf); return;
    case kCaptionsPrintOptions: LoadFormLanguage(languageName, TestForms().printOptions); return;
    case kCaptionsBands: LoadFormLanguage(languageName, TestForms().bands); return;
    case kCaptionsLabelStyle: LoadFormLanguage(languageName, TestForms().labelStyle); return;
    case kCaptionsLabelItems: LoadFormLanguage(languageName, TestForms().labelItemSetup); return;
    case kCaptionsLabelPrint: LoadFormLanguage(languageName, TestForms().labelPrint); return;
    case kCaptionsLabelNew: LoadFormLanguage(languageName, TestForms().labelNew); return;
    default: LoadFormLanguage<TMainForm>(languageName, nullptr); return;
    }
}
