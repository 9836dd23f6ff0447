/*
 * Asks for one name and ends with accept or reject; the text is neither checked nor stored here,
 * so an empty name is accepted too and the caller has to read and judge txtNewLabelName itself.
 */
#include "mainwin/dlgLabelNew.h"

#include "core/limits.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/widgets.h"


TLabelNew::TLabelNew(QWidget* parent) : TCaptionedDialog(kCaptionsLabelNew, parent)
{
    setObjectName("LabelNew");
    setFixedSize(231, 89);
    lblNewLabelName = NamedLabel("lblNewLabelName", this, "Name");
    lblNewLabelName->setGeometry(8, 8, 215, 18);
    txtNewLabelName = NamedEdit("txtNewLabelName", this, "");
    txtNewLabelName->setGeometry(8, 28, 215, 24);
    txtNewLabelName->setMaxLength(kMaxLabelNameChars);
    btnOK = NamedButton("btnOK", this, "O.K.");
    btnOK->setGeometry(8, 58, 100, 26);
    // As the default button, O.K. also answers Enter in the name box.
    btnOK->setDefault(true);
    btnCancel = NamedButton("btnCancel", this, "Cancel");
    btnCancel->setGeometry(123, 58, 100, 26);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TLabelNew::btnOKClick()
{
    accept();
}

void TLabelNew::btnCancelClick()
{
    reject();
}
