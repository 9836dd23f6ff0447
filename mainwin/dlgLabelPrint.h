#pragma once

#include <ctime>
#include <functional>
#include <utility>

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QToolButton;

// Said in the label print dialog before printing: the lines that will be
// cut, then the labels they are on.
inline constexpr int kTextLinesWillBeCut = 575;
inline constexpr int kTextOnLabels = 576;

// Label printing: which kinds to print on which label style.
class TfrmLabelPrint : public TCaptionedDialog {
    Q_OBJECT
public:
    // Prints labels of the job's result.
    explicit TfrmLabelPrint(const Job& job, QWidget* parent = nullptr);

    QLabel* lblOutput = nullptr;
    QLabel* lblPart = nullptr;
    QLabel* lblUsedTable = nullptr;
    QLabel* lblOffcut = nullptr;
    QCheckBox* chkPart = nullptr;
    QCheckBox* chkUsedTable = nullptr;
    QCheckBox* chkOffcut = nullptr;
    QToolButton* btnPartSettings = nullptr;
    QToolButton* btnUsedTableSettings = nullptr;
    QToolButton* btnOffcutSettings = nullptr;
    QLabel* lblLabelStyle = nullptr;
    QComboBox* cmbLabelStyle = nullptr;
    QToolButton* btnCustomizeLabel = nullptr;
    // Says how many lines on how many labels the chosen print would cut
    // (empty when none).
    QLabel* lblCutLines = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The kind whose content setup is shown: 1 parts, 2 used sheets, 3 offcuts.
    int SetupKind = 0;

    // Replaces the print dialog (tests): true prints on `printer`.
    std::function<bool(QPrinter& printer)> ExecPrintDialog;
    // Replaces showing a dialog modally (tests): returns its result.
    std::function<int(QDialog& dialog)> ExecDialog;
    // The dialogs it opens: the label-style designer and the content setup.
    void SetLabelDialogs(QDialog* labelStyle, QDialog* itemSetup);
    // Tells whether there is a result to print (the program's print command is on).
    void SetPrintAllowed(std::function<bool()> allowed) { printAllowed_ = std::move(allowed); }

    void LoadLabelSettings();
    // False (reported) when the file could not be written.
    bool SaveLabelSettings();
    // False when the labels were refused or could not be printed (reported).
    bool PrintLabels(bool parts, bool usedSheets, bool offcuts);

    // Counts what the chosen kinds on the chosen style would cut on the
    // program's printer and says it in lblCutLines.
    void UpdateCutLines();

    void FormActivate();
    void btnPrintClick();
    void btnOKClick();
    void btnCancelClick();
    void btnCustomizeLabelClick();
    void btnPartSettingsClick();
    void btnUsedTableSettingsClick();
    void btnOffcutSettingsClick();

protected:
    void Shown() override { FormActivate(); }

private:
    const Job& job_;
    QDialog* labelStyle_ = nullptr;
    QDialog* itemSetup_ = nullptr;
    std::function<bool()> printAllowed_;
    bool loading_ = false;
    int Exec(QDialog& dialog);
    void ShowSetup(int kind, int captionText);
};
