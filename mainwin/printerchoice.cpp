#include "mainwin/printerchoice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "mainwin/settings_store.h"
#include "printing/programprinter.h"

PrinterChoice CurrentPrinterChoice(const QPrinter& printer)
{
    PrinterChoice c;
    c.toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (c.toFile)
        c.file = printer.outputFileName();
    return c;
}

namespace {

// Qt's dialog lists the queues, then its PDF entry (added when the dialog is
// shown); its boxes are found by the names Qt gives them.
void SelectFileEntry(QPrintDialog& dialog, const QString& file)
{
    if (auto* printers = dialog.findChild<QComboBox*>("printers")) {
        const int pdf = printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
        if (pdf >= 0)
            printers->setCurrentIndex(pdf);
    }
    if (auto* name = dialog.findChild<QLineEdit*>("filename"))
        name->setText(file);
}

// Selects the PDF entry again once the dialog is shown and has that entry.
class FileEntryOnShow : public QObject {
public:
    FileEntryOnShow(QPrintDialog& dialog, const QString& file) : QObject(&dialog), dialog_(dialog), file_(file)
    {
        dialog.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            dialog_.removeEventFilter(this);
            SelectFileEntry(dialog_, file_);
        }
        return false;
    }

private:
    QPrintDialog& dialog_;
    QString file_;
};

}  // namespace

void ShowPrinterChoice(QPrintDialog& dialog, QPrinter& printer, const PrinterChoice& choice)
{
    if (!choice.toFile)
        return;
    SelectFileEntry(dialog, choice.file);
    new FileEntryOnShow(dialog, choice.file);
    // A change of entry resets the printer: it is set again afterwards.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(choice.file);
}

void RememberPrinterChoice(const QPrinter& printer, SettingsStore& store)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return;
    try {
        store.Write(kPrinterQueueSetting, printer.printerName());
    } catch (const std::exception&) {
        // The choice still holds for this run.
    }
}

QString StoredPrinterQueue(const SettingsStore& store, const QStringList& queues)
{
    const QString name = store.Read(kPrinterQueueSetting).toString();
    return !name.isEmpty() && queues.contains(name) ? name : QString();
}

void RestoreStoredPrinter(const SettingsStore& store)
{
    // Asking the print system for its queues takes time: only with a stored one.
    if (store.Read(kPrinterQueueSetting).toString().isEmpty())
        return;
    const QString queue = StoredPrinterQueue(store, QPrinterInfo::availablePrinterNames());
    if (!queue.isEmpty())
        ProgramPrinter().setPrinterName(queue);
}

bool AskPrinterForPrint(QPrinter& printer, QWidget* parent, const std::function<bool(QPrinter&)>& instead,
                        std::optional<QAbstractPrintDialog::PrintDialogOptions> options)
{
    if (instead)
        return instead(printer);
    const PrinterChoice choice = CurrentPrinterChoice(printer);
    QPrintDialog dialog(&printer, parent);
    if (options)
        dialog.setOptions(*options);
    ShowPrinterChoice(dialog, printer, choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    RememberPrinterChoice(printer, settingsStore());
    return true;
}
