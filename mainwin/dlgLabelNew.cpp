#include "mainwin/dlgLabelNew.h"

#include "mainwin/loadlanguage.h"

TLabelNew* LabelNew = nullptr;

TLabelNew::TLabelNew(QWidget* parent) : QDialog(parent)
{
    setObjectName("LabelNew");
    LoadLanguage(CurrentLanguageName(), 13, this);
}

TLabelNew::~TLabelNew()
{
    if (LabelNew == this)
        LabelNew = nullptr;
}
