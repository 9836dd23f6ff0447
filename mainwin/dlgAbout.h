#pragma once

#include <QDialog>

#include "core/job.h"

class QLabel;
class QPushButton;

// The about box: the program's picture, name and version.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Sets the captions from the texts of the language shown.
    void Retranslate(const LanguageTexts& texts);

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    // The caption follows the current language each time the box is shown.
    void showEvent(QShowEvent* event) override;
};
