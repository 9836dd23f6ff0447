#pragma once

#include <QPointer>
#include <QPrintDialog>

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class SettingsModel;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QWidget;

// The print options panel, shown inside the print dialog. It lives for the
// whole run, so its choices carry over from one print to the next.
class TPrnEx : public TCaptionedDialog {
    Q_OBJECT
public:
    // The cover and report choices are the settings' PrintCover and PrintReport.
    explicit TPrnEx(SettingsModel& settings, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QWidget* Panel2 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Buttons = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* chk_print_cover = nullptr;
    QCheckBox* chk_print_report = nullptr;

    // 1, 2 or 4 from the chosen item of RadioGroup1.
    int LayoutsPerPage() const;

    void chk_print_coverClick();
    void chk_print_reportClick();

    // Where the panel goes back to when a print dialog lets it go.
    QWidget* homeParent = nullptr;

private:
    SettingsModel& settings_;
};

// Qt's print dialog carrying the options panel as one of its option tabs
// while its window is open. It does not own the panel.
class TPrintDialogEx : public QPrintDialog {
    Q_OBJECT
public:
    TPrintDialogEx(QPrinter* printer, QWidget* owner);
    ~TPrintDialogEx() override;

    void SetPanel(TPrnEx* panel);
    TPrnEx* Panel() const { return panel_; }
    virtual void PlacePanel();

    void done(int result) override;  // the window closes: the panel goes home

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReleasePanel();
    QPointer<TPrnEx> panel_;
    bool placed_ = false;
};
