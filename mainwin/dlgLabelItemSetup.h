#pragma once

#include <array>
#include <functional>
#include <utility>

#include "core/job.h"
#include "mainwin/captioneddialog.h"
#include "printing/model/labelfile.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The label content setup: what the labels of one kind print.
class TfrmLabelItemSetup : public TCaptionedDialog {
    Q_OBJECT
public:
    explicit TfrmLabelItemSetup(QWidget* parent = nullptr);

    // One row per printed line, Size to Date.
    struct FieldRow {
        QLabel* caption = nullptr;   // lblSize ...
        QCheckBox* output = nullptr; // chkSize ...
        QLineEdit* text = nullptr;   // txtSize ...
        QCheckBox* bold = nullptr;   // chkSizeBold ...
        QSpinBox* size = nullptr;    // spnSize ...
    };
    std::array<FieldRow, kLabelFieldCount> rows;
    QLabel* lblOutput = nullptr;
    QLabel* lblLeadingText = nullptr;
    QLabel* lblBold = nullptr;
    QLabel* lblFontSize = nullptr;
    QLabel* lblBorder = nullptr;
    QCheckBox* chkBorder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Reads kind k (1 parts, 2 used sheets, 3 offcuts) into the controls;
    // what could not be read is shown empty.
    void LoadItemSection(int k);
    // Stores the controls into kind k; false (reported) when the file could not be written.
    bool SaveItemSection(int k);
    // The controls as a content setup.
    LabelItemSection Values() const;

    void FormActivate();
    void btnOKClick();
    void btnCancelClick();

    // Tells the kind whose content is set up (1 parts, 2 used sheets, 3 offcuts).
    void SetSetupKind(std::function<int()> kind) { setupKind_ = std::move(kind); }

private:
    std::function<int()> setupKind_;
    int SetupKindNow();

protected:
    void Shown() override { FormActivate(); }
};
