#pragma once

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Project properties: edits the job details. O.K. stores them; closing the
// dialog any other way stores nothing.
class TPrProp : public TCaptionedDialog {
    Q_OBJECT
public:
    explicit TPrProp(JobDetails& details, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* Summary = nullptr;
    QLabel* lbl_title = nullptr;
    QLabel* lbl_author = nullptr;
    QLabel* lbl_client = nullptr;
    QLabel* cl1 = nullptr;
    QLabel* cl2 = nullptr;
    QLabel* cl3 = nullptr;
    QLabel* cl4 = nullptr;
    QLabel* cl5 = nullptr;
    QLineEdit* cover_title = nullptr;
    QLineEdit* author = nullptr;
    QLineEdit* cl_name = nullptr;
    QLineEdit* cl_surname = nullptr;
    QPlainTextEdit* cl_address = nullptr;
    QLineEdit* cl_phone = nullptr;
    QLineEdit* cl_note = nullptr;
    QPushButton* Button1 = nullptr;

    // Fills the boxes from the details (every time the dialog is shown).
    void FormActivate();
    void Button1Click();
    void cl_addressChange();

protected:
    void Showing() override { FormActivate(); }

private:
    JobDetails& details_;
    bool editingAddress_ = false;
};
