// The forms the program built, for window tests that reach a dialog, and a
// change of language for one form the way the settings dialog makes it.
#pragma once

#include <string>

#include "mainwin/Progress.h"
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

// Reads a language into the program's texts; when the file is sound, `form`
// takes its captions from them.
template <class Form>
bool LoadFormLanguage(const std::string& languageName, Form* form)
{
    LanguageTexts& texts = CurrentLanguageTable();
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
        if (LoadFormLanguage(languageName, MainForm))
            UseQtTranslation(languageName);
        return;
    case kCaptionsSettings: LoadFormLanguage(languageName, FSettings); return;
    case kCaptionsAbout: LoadFormLanguage(languageName, AboutBox); return;
    case kCaptionsImport: LoadFormLanguage(languageName, ImportExcel); return;
    case kCaptionsProperties: LoadFormLanguage(languageName, PrProp); return;
    case kCaptionsExportDxf: LoadFormLanguage(languageName, ExportDXF); return;
    case kCaptionsPrintOptions: LoadFormLanguage(languageName, PrnEx); return;
    case kCaptionsBands: LoadFormLanguage(languageName, Bands); return;
    case kCaptionsLabelStyle: LoadFormLanguage(languageName, cstLabel); return;
    case kCaptionsLabelItems: LoadFormLanguage(languageName, frmLabelItemSetup); return;
    case kCaptionsLabelPrint: LoadFormLanguage(languageName, frmLabelPrint); return;
    case kCaptionsLabelNew: LoadFormLanguage(languageName, LabelNew); return;
    default: LoadFormLanguage<TMainForm>(languageName, nullptr); return;
    }
}
