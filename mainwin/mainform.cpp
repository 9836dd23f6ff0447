#include "mainwin/mainform.h"

#include <QTabWidget>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("Brenvik");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto addPage = [this](QWidget*& page, const char* name) {
        page = new QWidget(PageControl1);
        page->setObjectName(name);
        PageControl1->addTab(page, name);
    };
    addPage(pag1, "pag1");
    addPage(pag2, "pag2");
    addPage(pag3, "pag3");
    addPage(pag4, "pag4");
    addPage(Arhiva, "Arhiva");
    setCentralWidget(PageControl1);
    setMinimumSize(795, 590);
}
