#include <QApplication>

#include "mainwin/mainform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brenvik");
    MainForm = new TMainForm;
    MainForm->show();
    int rc = app.exec();
    delete MainForm;
    return rc;
}
