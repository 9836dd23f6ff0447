#include "mainwin/dlgExportDXF.h"

#include "mainwin/loadlanguage.h"

TExportDXF* ExportDXF = nullptr;

TExportDXF::TExportDXF(QWidget* parent) : QDialog(parent)
{
    setObjectName("ExportDXF");
    LoadLanguage(CurrentLanguageName(), 7, this);
}

TExportDXF::~TExportDXF()
{
    if (ExportDXF == this)
        ExportDXF = nullptr;
}
