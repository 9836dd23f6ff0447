// What every file dialog of the program shares.
#pragma once

#include <QString>

class QAbstractFileIconProvider;
class QFileDialog;
class QWidget;

// Qt's own dialog (its name filters ignore case), with an icon provider that
// never opens a listed file, and list columns wide enough for their sizes,
// types and dates, the name taking the rest.
void PrepareFileDialog(QFileDialog* dialog);

// In place of QFileDialog::getOpenFileName: the same, through such a dialog.
QString ChooseFileToOpen(QWidget* parent, const QString& folder, const QString& filter);

// The provider PrepareFileDialog gives: icons and type names from the name
// alone. Qt's own reads a file's first bytes for its type, on the window's
// thread: a listed file that has become a FIFO holds the window for good.
QAbstractFileIconProvider* NonOpeningIconProvider();
