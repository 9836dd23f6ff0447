#include "mainwin/dlgCstLabel.h"

#include "mainwin/loadlanguage.h"

TcstLabel* cstLabel = nullptr;

TcstLabel::TcstLabel(QWidget* parent) : QDialog(parent)
{
    setObjectName("cstLabel");
    LoadLanguage(CurrentLanguageName(), 10, this);
}

TcstLabel::~TcstLabel()
{
    if (cstLabel == this)
        cstLabel = nullptr;
}
