#include "mainwin/dlgImportExcel.h"

#include "mainwin/loadlanguage.h"

TImportExcel* ImportExcel = nullptr;

TImportExcel::TImportExcel(QWidget* parent) : QDialog(parent)
{
    setObjectName("ImportExcel");
    LoadLanguage(CurrentLanguageName(), 5, this);
}

TImportExcel::~TImportExcel()
{
    if (ImportExcel == this)
        ImportExcel = nullptr;
}
