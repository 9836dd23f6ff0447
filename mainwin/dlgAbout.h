#pragma once

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class QLabel;
class QPushButton;

// The about box: the program's picture, name and version.
class TAboutBox : public TCaptionedDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    // The caption follows the current language each time the box is shown.
    void Showing() override;
};
