#include "mainwin/dlgPrnEx.h"

#include "mainwin/loadlanguage.h"

TPrnEx* PrnEx = nullptr;

TPrnEx::TPrnEx(QWidget* parent) : QDialog(parent)
{
    setObjectName("PrnEx");
    LoadLanguage(CurrentLanguageName(), 8, this);
}

TPrnEx::~TPrnEx()
{
    if (PrnEx == this)
        PrnEx = nullptr;
}
