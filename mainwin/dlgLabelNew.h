#pragma once

#include <QDialog>

#include "core/job.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The name of a new label style.
class TLabelNew : public QDialog {
    Q_OBJECT
public:
    explicit TLabelNew(QWidget* parent = nullptr);
    // Sets the captions from the texts of the language shown.
    void Retranslate(const LanguageTexts& texts);

    QLabel* lblNewLabelName = nullptr;
    QLineEdit* txtNewLabelName = nullptr;  // keeps the last name entered
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOKClick();
    void btnCancelClick();
};
