// The application object and the program's start: the thirteen forms, the
// message loop, and the error box for failures that escape a handler.
#pragma once

#include <QApplication>
#include <string>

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

// Creates the forms in their order, each complete before the next. Throws
// when one cannot be built; the forms made so far are destroyed then.
void CreateForms();
// Destroys every form that exists.
void DestroyForms();

class ProjectDocumentSignals;
// What the project document shown tells of its changes, while the forms
// exist (null otherwise).
ProjectDocumentSignals* DocumentSignals();

// Creates the forms, shows the main window and runs the message loop. A
// failed start shows the error box and returns 1.
int RunProgram();
