#pragma once

#include <functional>

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Project properties: edits the job details. O.K. hands them to `store`;
// closing the dialog any other way stores nothing.
class TPrProp : public TCaptionedDialog {
    Q_OBJECT
public:
    TPrProp(const JobDetails& details, std::function<void(const JobDetails&)> store, QWidget* parent = nullptr);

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
    const JobDetails& details_;
    std::function<void(const JobDetails&)> store_;
    bool editingAddress_ = false;
};
