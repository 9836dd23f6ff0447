// The printer the user chose (a queue or a PDF file) stays chosen: for the
// rest of the run in the program's printer, and the queue in the settings
// for the next start.
#pragma once

#include <QAbstractPrintDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrintDialog;
class QPrinter;
class QWidget;
class SettingsStore;

struct PrinterChoice {
    bool toFile = false;
    QString file;
};

// Taken before a print dialog is built: building one resets the printer to
// the system's default queue.
PrinterChoice CurrentPrinterChoice(const QPrinter& printer);

// Puts the choice back into the printer and shows it in the dialog just built.
void ShowPrinterChoice(QPrintDialog& dialog, QPrinter& printer, const PrinterChoice& choice);

// After a confirmed dialog: a queue is stored for the next start.
void RememberPrinterChoice(const QPrinter& printer, SettingsStore& store);

// Asks for the printer of one print in Qt's print dialog over `parent`, with
// `options` when given, the choice shown and then remembered; `instead`, when
// set, takes the dialog's place (tests). False when the print was cancelled.
bool AskPrinterForPrint(QPrinter& printer, QWidget* parent, const std::function<bool(QPrinter&)>& instead,
                        std::optional<QAbstractPrintDialog::PrintDialogOptions> options = std::nullopt);

// The stored queue when it is still one of `queues`, else empty.
QString StoredPrinterQueue(const SettingsStore& store, const QStringList& queues);

// At start: the program's printer takes the stored queue when it still
// exists. Without a stored queue neither the printer nor the print system
// is touched (both take time).
void RestoreStoredPrinter(const SettingsStore& store);

inline constexpr const char* kPrinterQueueSetting = "PrinterQueue";
