#pragma once

#include <QDialog>

#include "core/job.h"

// A dialog of the caption table: its captions follow the language shown, and
// it fills itself each time it is shown.
class TCaptionedDialog : public QDialog {
    Q_OBJECT
public:
    // Sets the captions from the texts of the language shown.
    void Retranslate(const LanguageTexts& texts);

protected:
    TCaptionedDialog(int captionsForm, QWidget* parent, Qt::WindowFlags flags = {});

    // Each showing calls Showing before Qt places the dialog over its parent
    // (a dialog moved there stays where it was put), and Shown after.
    virtual void Showing() {}
    virtual void Shown() {}
    void showEvent(QShowEvent* event) final;

    // Puts the dialog in the middle of its parent window.
    void CentreOnParent();

private:
    int captionsForm_;
};
