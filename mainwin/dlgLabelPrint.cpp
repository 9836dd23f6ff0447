/*
 * Chooses which kinds of label to print and in which style, keeps the choice in the label file and
 * runs the print. Activation loads the stored choice into the controls; later changes to them, and
 * the return from a sub-dialog, recount the text lines that would be cut and update the warning.
 * Style and content are read from the label file again for each count and each run, so whatever a
 * sub-dialog stored there takes effect. Print saves and then prints, while O.K. only saves.
 */
#include "mainwin/dlgLabelPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QToolButton>
#include <ctime>

#include "core/clock.h"
#include "core/convert.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/folders.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"
#include "mainwin/printerchoice.h"
#include "mainwin/settings_store.h"
#include "mainwin/widgets.h"
#include "printing/labelprint.h"
#include "printing/programprinter.h"


namespace {

constexpr int kTextQuantityNotWhole = 207;
constexpr int kTextSetupParts = 385;  // 386 used sheets, 387 offcuts
constexpr int kTextLabelsNotPrinted = 423;

QToolButton* SpeedButton(const char* name, QWidget* parent, const char* text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QString::fromUtf8(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

TfrmLabelPrint::TfrmLabelPrint(const Job& job, QWidget* parent)
    : TCaptionedDialog(kCaptionsLabelPrint, parent), job_(job)
{
    setObjectName("frmLabelPrint");
    setFixedSize(430, 272);

    lblOutput = NamedLabel("lblOutput", this, "Output");
    lblOutput->setGeometry(170, 8, 80, 20);
    // Builds one row and puts its three controls into the members passed by reference, which must
    // be set before the connections below use them.
    auto kindRow = [this](int y, const char* label, const char* check, const char* button, QLabel*& l,
                          QCheckBox*& c, QToolButton*& b) {
        l = NamedLabel(label, this, "");
        l->setGeometry(8, y + 3, 150, 20);
        c = new QCheckBox(this);
        c->setObjectName(check);
        c->setGeometry(180, y + 3, 24, 20);
        b = SpeedButton(button, this, "Settings...");
        b->setGeometry(240, y, 182, 26);
    };
    kindRow(32, "lblPart", "chkPart", "btnPartSettings", lblPart, chkPart, btnPartSettings);
    kindRow(64, "lblUsedTable", "chkUsedTable", "btnUsedTableSettings", lblUsedTable, chkUsedTable,
            btnUsedTableSettings);
    kindRow(96, "lblOffcut", "chkOffcut", "btnOffcutSettings", lblOffcut, chkOffcut, btnOffcutSettings);
    lblPart->setText("Parts");
    lblUsedTable->setText("Used sheets");
    lblOffcut->setText("Offcuts");

    lblLabelStyle = NamedLabel("lblLabelStyle", this, "Label style");
    lblLabelStyle->setGeometry(8, 140, 150, 20);
    cmbLabelStyle = new QComboBox(this);
    cmbLabelStyle->setObjectName("cmbLabelStyle");
    cmbLabelStyle->setGeometry(8, 160, 224, 26);
    btnCustomizeLabel = SpeedButton("btnCustomizeLabel", this, "Customise label...");
    btnCustomizeLabel->setGeometry(240, 160, 182, 26);

    lblCutLines = NamedLabel("lblCutLines", this, "");
    lblCutLines->setGeometry(8, 194, 414, 36);
    lblCutLines->setWordWrap(true);
    lblCutLines->setStyleSheet("color: #c00000");

    btnPrint = NamedButton("btnPrint", this, "Print");
    btnPrint->setGeometry(8, 238, 100, 28);
    btnOK = NamedButton("btnOK", this, "O.K.");
    btnOK->setGeometry(214, 238, 100, 28);
    btnCancel = NamedButton("btnCancel", this, "Cancel");
    btnCancel->setGeometry(322, 238, 100, 28);

    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnCustomizeLabel, &QToolButton::clicked, this, [this] { btnCustomizeLabelClick(); });
    connect(btnPartSettings, &QToolButton::clicked, this, [this] { btnPartSettingsClick(); });
    connect(btnUsedTableSettings, &QToolButton::clicked, this, [this] { btnUsedTableSettingsClick(); });
    connect(btnOffcutSettings, &QToolButton::clicked, this, [this] { btnOffcutSettingsClick(); });
    // Both signals also fire when code changes the controls, which is why LoadLabelSettings raises
    // loading_.
    for (QCheckBox* c : {chkPart, chkUsedTable, chkOffcut})
        connect(c, &QCheckBox::toggled, this, [this] { UpdateCutLines(); });
    connect(cmbLabelStyle, &QComboBox::currentIndexChanged, this, [this] { UpdateCutLines(); });

}

int TfrmLabelPrint::Exec(QDialog& dialog)
{
    // ExecDialog, when set, answers in place of the modal loop, and its result is read like that
    // of exec.
    return ExecDialog ? ExecDialog(dialog) : dialog.exec();
}

void TfrmLabelPrint::FormActivate()
{
    // Without a callback Print stays disabled. The answer is taken at activation and not asked
    // again while the dialog is open.
    btnPrint->setEnabled(printAllowed_ && printAllowed_());
    LoadLabelSettings();
}

void TfrmLabelPrint::UpdateCutLines()
{
    if (loading_)
        return;
    // Keeps its defaults, with nothing measured, when no kind is ticked or the style is missing or
    // faulty.
    LabelCuts cuts;
    LabelRunInput in;
    in.parts = chkPart->isChecked();
    in.usedSheets = chkUsedTable->isChecked();
    in.offcuts = chkOffcut->isChecked();
    const std::string file = DataFileForReading(kLabelFileName);
    const std::optional<LabelSheetStyle> style =
        in.parts || in.usedSheets || in.offcuts ? ReadPrintStyle(file, cmbLabelStyle->currentIndex()) : std::nullopt;
    // A style that cannot be printed is refused with its own message at Print.
    if (style && !LabelStyleFault(*style)) {
        // The input is filled the same way as in PrintLabels, date included; a difference between
        // the two would make the warning disagree with the printout.
        in.style = *style;
        ReadRunContent(file, in);
        in.dateText = LabelDateText(job_.settings.DateFormat, LocalNow());
        // Measured with the printer labels go to, set up as a label run sets it up.
        PrinterSurface surface(ProgramPrinter());
        cuts = CountLabelCuts(surface, job_, in, job_.settings.DefFont);
    }
    // No spaces are added between the pieces, so the two texts must bring their own. For 3 lines
    // on 2 labels, 3 follows the first text and 2 the second.
    lblCutLines->setText(cuts.lines > 0 ? Q(job_.Text(kTextLinesWillBeCut) + IntToStr(cuts.lines) +
                                            job_.Text(kTextOnLabels) + IntToStr(cuts.labels))
                                        : QString());
}

void TfrmLabelPrint::LoadLabelSettings()
{
    // Without this flag each control set below could start a count on a half-filled dialog.
    loading_ = true;
    const LabelSettingsRead r = ::LoadLabelSettings(DataFileForReading(kLabelFileName));
    // Same order as the list in SaveLabelSettings. A value that was not read leaves its box as it
    // stands.
    QCheckBox* const checks[] = {chkPart, chkUsedTable, chkOffcut};
    for (int k = 0; k < 3; ++k)
        if (r.output[size_t(k)])
            checks[k]->setChecked(*r.output[size_t(k)]);
    ShowLabelStyleList(cmbLabelStyle, r.list);
    // A stored index beyond the list selects nothing: with 3 styles, 2 picks the last and 3
    // becomes -1. With no stored index, the selection left by ShowLabelStyleList stands.
    if (r.active)
        cmbLabelStyle->setCurrentIndex(*r.active < cmbLabelStyle->count() ? *r.active : -1);
    // Lowered before the call, which would otherwise return at once.
    loading_ = false;
    UpdateCutLines();
}

bool TfrmLabelPrint::SaveLabelSettings()
{
    if (::SaveLabelSettings(LabelFilePathsNow(),
                            {chkPart->isChecked(), chkUsedTable->isChecked(), chkOffcut->isChecked()},
                            cmbLabelStyle->currentIndex()))
        return true;
    MessageDlg(kLabelFileNotWritten, MsgType::Error, mbOK);
    return false;
}

// The result tells whether the dialog may close, not whether labels came out. No kind chosen, no
// go-ahead from the print dialog, an invalid printer and an unreadable style all give true; false
// follows a message about the style or a failed run.
bool TfrmLabelPrint::PrintLabels(bool parts, bool usedSheets, bool offcuts)
{
    if (!(parts || usedSheets || offcuts))
        return true;
    const Job& job = job_;
    // Held by reference, so that the printer picked in the print dialog is the one the margins and
    // the surface below work on.
    QPrinter& printer = ProgramPrinter();
    if (!AskPrinterForPrint(printer, this, ExecPrintDialog))
        return true;
    if (!printer.isValid())
        return true;
    // The printable area of the printer now chosen, not of the one before.
    FitMarginsToPrinter(printer);

    const std::string file = DataFileForReading(kLabelFileName);
    const std::optional<LabelSheetStyle> style = ReadPrintStyle(file, cmbLabelStyle->currentIndex());
    if (!style)
        return true;
    // Tested ahead of LabelStyleFault so that a style without rows or columns gets this message.
    if (style->rows < 1 || style->columns < 1) {
        MessageDlg(kRowsColumnsAtLeastOne, MsgType::Error, mbOK);
        return false;
    }
    // The fault is the number of a text in the job's language, and 0 means the style can be
    // printed.
    if (const int fault = LabelStyleFault(*style)) {
        MessageDlg(job.Text(fault), MsgType::Error, mbOK);
        return false;
    }
    LabelRunInput in;
    in.style = *style;
    in.parts = parts;
    in.usedSheets = usedSheets;
    in.offcuts = offcuts;
    ReadRunContent(file, in);
    const std::tm now = LocalNow();
    in.dateText = LabelDateText(job.settings.DateFormat, now);

    PrinterSurface surface(printer);
    const LabelPrintOutcome out = PrintLabelRun(surface, job, in, job.settings.DefFont);
    // errorText is a text number as well; at 0 the general message stands without a reason.
    if (out.failed) {
        MessageDlg(job.Text(kTextLabelsNotPrinted) + (out.errorText ? " " + job.Text(out.errorText) : std::string()) +
                       PrinterNowLine(out.printerNow, [&job](int i) { return job.Text(i); }),
                   MsgType::Error, mbOK);
        return false;
    }
    // The run itself did not fail, so the result is still true after this message and Print closes
    // the dialog.
    if (out.run.badQuantityRow > 0)
        MessageDlg(job.Text(kTextQuantityNotWhole), MsgType::Error, mbOK);
    return true;
}

void TfrmLabelPrint::btnPrintClick()
{
    // A failed save is reported but does not stop the print, which takes the ticks and the style
    // index from the controls.
    SaveLabelSettings();
    // After a print that failed the dialog stays, to try again or choose another printer.
    if (PrintLabels(chkPart->isChecked(), chkUsedTable->isChecked(), chkOffcut->isChecked()))
        accept();
}

void TfrmLabelPrint::btnOKClick()
{
    if (SaveLabelSettings())
        accept();
}

void TfrmLabelPrint::btnCancelClick()
{
    reject();
}

void TfrmLabelPrint::btnCustomizeLabelClick()
{
    // Saved first because an accepted designer leads to a reload from the file, which would
    // otherwise bring back the older ticks and style.
    SaveLabelSettings();
    if (labelStyle_ && Exec(*labelStyle_) == QDialog::Accepted)
        LoadLabelSettings();
    else
        UpdateCutLines();  // the designer stores a style on its own
}

void TfrmLabelPrint::ShowSetup(int kind, int captionText)
{
    // Set before the dialog runs, because TfrmLabelItemSetup asks for its kind as soon as it is
    // shown.
    SetupKind = kind;
    if (!itemSetup_)
        return;
    // One dialog serves all three kinds, so its title is set at each call.
    itemSetup_->setWindowTitle(Q(LanguageText(CurrentLanguageTable(), captionText)));
    Exec(*itemSetup_);
    UpdateCutLines();
}

// The dialogs are borrowed, not owned, and must stay alive while this one can open them. Either
// may be null: customising then only saves and recounts, and a settings button only sets
// SetupKind.
void TfrmLabelPrint::SetLabelDialogs(QDialog* labelStyle, QDialog* itemSetup)
{
    labelStyle_ = labelStyle;
    itemSetup_ = itemSetup;
}

// Kind and title text rise together: kind 2 takes text 385 + 1 = 386.
void TfrmLabelPrint::btnPartSettingsClick() { ShowSetup(1, kTextSetupParts); }
void TfrmLabelPrint::btnUsedTableSettingsClick() { ShowSetup(2, kTextSetupParts + 1); }
void TfrmLabelPrint::btnOffcutSettingsClick() { ShowSetup(3, kTextSetupParts + 2); }
