/*
 * Runs a dialog's fill hooks around its show event, sets its captions by form number and centres
 * it.
 */
#include "mainwin/captioneddialog.h"

#include "mainwin/loadlanguage.h"


TCaptionedDialog::TCaptionedDialog(int captionsForm, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), captionsForm_(captionsForm)
{
}

void TCaptionedDialog::Retranslate(const LanguageTexts& texts)
{
    ApplyCaptions(texts, captionsForm_, this);
}

void TCaptionedDialog::showEvent(QShowEvent* event)
{
    Showing();
    QDialog::showEvent(event);
    Shown();
}

void TCaptionedDialog::CentreOnParent()
{
    if (QWidget* main = parentWidget()) {
        // With the parent's centre at x 900, a dialog 400 wide starts at 700.
        const QPoint centre = main->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
}
