#include "mainwin/dlgLabelItemSetup.h"

#include "mainwin/loadlanguage.h"

TfrmLabelItemSetup* frmLabelItemSetup = nullptr;

TfrmLabelItemSetup::TfrmLabelItemSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLabelItemSetup");
    LoadLanguage(CurrentLanguageName(), 11, this);
}

TfrmLabelItemSetup::~TfrmLabelItemSetup()
{
    if (frmLabelItemSetup == this)
        frmLabelItemSetup = nullptr;
}
