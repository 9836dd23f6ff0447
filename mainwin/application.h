// The application object and the program's start: the thirteen forms, the
// message loop, and the error box for failures that escape a handler.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "mainwin/model/projectdocument.h"
#include "mainwin/projectdocumentsignals.h"

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    // An exception escaping an event handler ends that handler in the error box.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The project named by the first command-line argument (empty for none):
// TApplication takes it from its arguments, tests set it.
void SetCommandLineProject(const std::string& path);
const std::string& CommandLineProject();

class TMainForm;
class TFSettings;
class TAboutBox;
class TBands;
class TImportExcel;
class TPrProp;
class TPrnEx;
class TwndProgress;
class TExportDXF;
class TcstLabel;
class TLabelNew;
class TfrmLabelPrint;
class TfrmLabelItemSetup;

// The program's forms: the main window and the dialogs it owns, and the
// project document they show with what tells of its changes.
struct ProgramForms {
    std::unique_ptr<ProjectDocument> document;
    std::unique_ptr<ProjectDocumentSignals> documentSignals;
    TMainForm* main = nullptr;
    TFSettings* settings = nullptr;
    TAboutBox* about = nullptr;
    TBands* bands = nullptr;
    TImportExcel* importExcel = nullptr;
    TPrProp* properties = nullptr;
    TPrnEx* printOptions = nullptr;
    TwndProgress* progress = nullptr;
    TExportDXF* exportDxf = nullptr;
    TcstLabel* labelStyle = nullptr;
    TLabelNew* labelNew = nullptr;
    TfrmLabelPrint* labelPrint = nullptr;
    TfrmLabelItemSetup* labelItemSetup = nullptr;
};

// Creates the forms in their order, each complete before the next, and
// connects them. Throws when one cannot be built; the forms made so far are
// destroyed then.
ProgramForms CreateForms();
// Destroys the forms (the dialogs go with the main window).
void DestroyForms(ProgramForms& forms);

// Creates the forms, shows the main window and runs the message loop. A
// failed start shows the error box and returns 1.
int RunProgram();
