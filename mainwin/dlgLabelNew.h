#pragma once

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The name of a new label style.
class TLabelNew : public TCaptionedDialog {
    Q_OBJECT
public:
    explicit TLabelNew(QWidget* parent = nullptr);

    QLabel* lblNewLabelName = nullptr;
    QLineEdit* txtNewLabelName = nullptr;  // keeps the last name entered
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOKClick();
    void btnCancelClick();
};
