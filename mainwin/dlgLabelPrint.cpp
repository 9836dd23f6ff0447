#include "mainwin/dlgLabelPrint.h"

#include "mainwin/loadlanguage.h"

TfrmLabelPrint* frmLabelPrint = nullptr;

TfrmLabelPrint::TfrmLabelPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLabelPrint");
    LoadLanguage(CurrentLanguageName(), 12, this);
}

TfrmLabelPrint::~TfrmLabelPrint()
{
    if (frmLabelPrint == this)
        frmLabelPrint = nullptr;
}
