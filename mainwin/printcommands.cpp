// The print commands of the main window: the cutting diagrams with cover and
// report, the sheet and part lists, and the plain-text prints.
#include <QFileInfo>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/clock.h"
#include "core/convert.h"
#include "mainwin/diagrampage.h"
#include "mainwin/dlgPrnEx.h"
#include "mainwin/mainform.h"
#include "mainwin/printerchoice.h"
#include "mainwin/settings_store.h"
#include "mainwin/widgets.h"
#include "printing/diagramprint.h"
#include "printing/model/lists.h"
#include "printing/programprinter.h"
#include "printing/surface.h"

namespace {

// Describes a Qt font for the print surface. A font sized in pixels reports a point size of -1, so
// its pixels are converted: 16 pixels give 16 * 72 / 96 = 12 points, and the result never falls
// below 1.
SurfaceFont FontOf(const QFont& f)
{
    SurfaceFont s;
    s.name = f.family().toStdString();
    // Screen pixels are taken at 96 per inch, as the text boxes are laid out.
    s.points = f.pointSize() > 0 ? f.pointSize() : std::max(1, f.pixelSize() * 72 / 96);
    s.bold = f.bold();
    return s;
}

// Each line of a text box in the font of its first character, so headings
// keep their bold and larger type on paper.
std::vector<PrintLine> FormattedLinesOf(const QTextDocument* doc, const QFont& base)
{
    std::vector<PrintLine> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // What the text's own format leaves unset comes from the box's font. An empty line has no
        // fragment to ask, so its block format serves instead.
        QFont font = base;
        const QTextBlock::iterator it = b.begin();
        if (!it.atEnd())
            font = it.fragment().charFormat().font().resolve(font);
        else
            font = b.charFormat().font().resolve(font);
        lines.push_back({b.text().toStdString(), FontOf(font)});
    }
    // Text that ends in a line break leaves one empty block behind it, and an empty document
    // consists of just such a block. Only one is dropped, so further blank lines at the end still
    // print.
    if (!lines.empty() && lines.back().text.empty())
        lines.pop_back();
    return lines;
}

// Several documents printed to one PDF file would overwrite one another:
// the first keeps the chosen name, the next ones get "-2", "-3" before ".pdf".
class PdfFileSequence {
public:
    // Remembers the chosen name at once, before Next() changes it. The printer is held by
    // reference and must outlive this object.
    explicit PdfFileSequence(QPrinter& printer)
        : printer_(printer), chosen_(printer.outputFileName()),
          toFile_(printer.outputFormat() == QPrinter::PdfFormat && !chosen_.isEmpty())
    {
    }
    // The printer is shared by later prints, which would otherwise start from a numbered name such
    // as "plan-3.pdf".
    ~PdfFileSequence()
    {
        if (toFile_)
            printer_.setOutputFileName(chosen_);
    }
    // To be called before each document is started, the first included, as the count decides the
    // name.
    void Next()
    {
        ++count_;
        if (!toFile_ || count_ == 1)
            return;
        // For "out/plan.pdf" and a count of 2 the suffix is ".pdf" and the stem "out/plan", which
        // gives "out/plan-2.pdf". A name without a suffix, "plan", becomes "plan-2".
        const QFileInfo fi(chosen_);
        const QString suffix = fi.suffix().isEmpty() ? QString() : "." + fi.suffix();
        const QString stem = fi.suffix().isEmpty() ? fi.filePath()
                                                   : fi.filePath().left(fi.filePath().size() - suffix.size());
        printer_.setOutputFileName(stem + "-" + QString::number(count_) + suffix);
    }

private:
    QPrinter& printer_;
    QString chosen_;
    bool toFile_;
    int count_ = 0;
};

}  // namespace

// --- cutting diagrams --------------------------------------------------------------

void TMainForm::BitBtn8Click()
{
    // A cell edit that cannot be committed stops the print.
    if (!CommitCellEdits())
        return;
    if (PrintDiagrams)
        PrintDiagrams();
}

// Asks for printer, range and copies, then prints up to three documents in a fixed order: cover,
// report, diagrams. Without layouts not even the dialog opens.
void TMainForm::RunPrintDiagrams()
{
    if (job.LayoutCount() == 0)
        return;
    QPrinter& printer = ProgramPrinter();
    const int shown = diagramPage_ ? diagramPage_->ShownLayout() : 0;
    const int maximum = diagramPage_ ? diagramPage_->LastLayout() + 1 : job.LayoutCount();

    DiagramPrintRange range;
    {
        const PrinterChoice choice = CurrentPrinterChoice(printer);
        TPrintDialogEx dialog(&printer, this);
        // The dialog shows the panel while its window is open.
        if (printOptions_)
            dialog.SetPanel(printOptions_);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                          QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        dialog.setMinMax(1, maximum);
        // Layouts count from 0 here and from 1 in the dialog, so layout 2 on screen is offered as
        // page 3.
        dialog.setFromTo(shown + 1, shown + 1);
        ShowPrinterChoice(dialog, printer, choice);
        // The shared printer keeps its state between prints; the range and copies of the last one
        // must not carry over.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        const bool confirmed = ExecDiagramPrintDialog ? ExecDiagramPrintDialog(dialog)
                                                      : dialog.exec() == QDialog::Accepted;
        // Done before the test for a cancel, so the panel is hidden either way.
        if (printOptions_)
            printOptions_->hide();
        if (!confirmed)
            return;
        // Reached only after a confirmation: a cancelled dialog leaves no choice remembered.
        RememberPrinterChoice(printer, settingsStore());
        FitMarginsToPrinter(printer);
        // Turns the dialog's pages back into layout indexes: pages 2 to 4 become 1 to 3. A
        // selection and the current page both mean the layout on screen.
        switch (printer.printRange()) {
        case QPrinter::PageRange:
            range.first = printer.fromPage() - 1;
            range.last = printer.toPage() - 1;
            break;
        case QPrinter::Selection:
        case QPrinter::CurrentPage:
            range.first = range.last = shown;
            break;
        default:
            range.first = 0;
            range.last = maximum - 1;
            break;
        }
        range.perPage = printOptions_ ? printOptions_->LayoutsPerPage() : 1;
        // The copies are made here; a printer asked for more would multiply them again.
        range.copies = std::max(1, printer.copyCount());
        printer.setCopyCount(1);
    }

    const std::tm now = LocalNow();
    PrinterSurface surface(printer);
    PdfFileSequence files(printer);
    surface.SetFont({job.settings.DefFont, 8, false});
    if (job.settings.PrintCover) {
        files.Next();
        PrintCoverPage(surface, job, now);
    }
    // A project opened without its report has none: no empty document.
    const std::vector<PrintLine> report = FormattedLinesOf(reportBox()->document(), reportBox()->font());
    const bool hasReport =
        std::any_of(report.begin(), report.end(), [](const PrintLine& l) { return !l.text.empty(); });
    if (job.settings.PrintReport && hasReport) {
        files.Next();
        surface.SetOrientation(PageOrientation::Portrait);
        PrintTextLines(surface, job.Text(16), report);
    }
    // With cover and report printed to "plan.pdf" the diagrams land in "plan-3.pdf"; with neither
    // they keep the chosen name.
    files.Next();
    PrintDiagramDocument(surface, job, range, now);
}

// --- plain text --------------------------------------------------------------------

bool TMainForm::ShowTextPrintDialog()
{
    QPrinter& printer = ProgramPrinter();
    if (!AskPrinterForPrint(printer, this, ExecPrintDialog,
                            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize))
        return false;
    // Margins are fitted after the dialog, since the printable area depends on the printer and
    // paper picked there.
    FitMarginsToPrinter(printer);
    return true;
}

// Without a panel RunPrintDiagrams puts one layout on a page.
void TMainForm::SetPrintOptions(TPrnEx* panel) { printOptions_ = panel; }

// Prints at once on the shared printer as it stands, asking nothing, so a caller that wants the
// user to choose runs ShowTextPrintDialog first. All lines share one font, unlike in PrintTextBox.
void TMainForm::PrintTextLinesNow(const std::vector<std::string>& lines, const SurfaceFont& font,
                                  const std::string& title)
{
    QPrinter& printer = ProgramPrinter();
    PrinterSurface surface(printer);
    surface.SetOrientation(PageOrientation::Portrait);
    PrintColumnList(surface, title, lines, font);
}

void TMainForm::PrintTextBox(QTextEdit* box, const std::string& title)
{
    QPrinter& printer = ProgramPrinter();
    PrinterSurface surface(printer);
    surface.SetOrientation(PageOrientation::Portrait);
    PrintTextLines(surface, title, FormattedLinesOf(box->document(), box->font()));
}

// A separate overload because QPlainTextEdit does not derive from QTextEdit, though both hand out
// a QTextDocument.
void TMainForm::PrintTextBox(QPlainTextEdit* box, const std::string& title)
{
    QPrinter& printer = ProgramPrinter();
    PrinterSurface surface(printer);
    surface.SetOrientation(PageOrientation::Portrait);
    PrintTextLines(surface, title, FormattedLinesOf(box->document(), box->font()));
}

// --- sheet and part lists ------------------------------------------------------------

void TMainForm::AddArhMemoLine(const std::string& text)
{
    // textCursor() returns a copy, so the box follows to the end only through setTextCursor. The
    // line break added after each line leaves an empty last block, which FormattedLinesOf drops.
    QTextCursor c = ArhMemo->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(Q(text) + "\n", ArhMemo->currentCharFormat());
    ArhMemo->setTextCursor(c);
}

void TMainForm::PrintMemoLines(const std::vector<std::string>& lines, const QFont& font, const std::string& title)
{
    ArhMemo->clear();
    // Set after clear(), which can reset the current character format.
    QTextCharFormat format;
    format.setFont(font);
    ArhMemo->setCurrentCharFormat(format);
    for (const std::string& line : lines)
        AddArhMemoLine(line);
    PrintTextBox(ArhMemo, title);
}

namespace {

void PrintList(TMainForm& f, bool parts)
{
    if (!f.CommitCellEdits())
        return;
    // Portrait is set before the dialog so that it opens that way, and again after it because the
    // user may have turned the page there.
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    SetShortDateFormat(f.job.settings.DateFormat);
    if (!f.ShowTextPrintDialog())
        return;
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    // Read after the dialog closes, so the list bears the date of printing even if the dialog
    // stayed open past midnight.
    const std::tm now = LocalNow();
    const std::vector<std::string> lines =
        parts ? PartListLines(f.job, DateToStr(now)) : SheetListLines(f.job, DateToStr(now));
    // The box gets a copy of the list, but the paper is made from `lines` and not from the box.
    f.ArhMemo->clear();
    QFont font("Courier New");
    // FontOf turns these 16 pixels into 12 points.
    font.setPixelSize(13 + 3);
    font.setBold(true);
    QTextCharFormat format;
    format.setFont(font);
    f.ArhMemo->setCurrentCharFormat(format);
    for (const std::string& line : lines)
        f.AddArhMemoLine(line);
    // Printed from the lines in a size at which the columns fit the page.
    f.PrintTextLinesNow(lines, FontOf(font), f.job.Text(16));
}

}  // namespace

// False picks the sheet list, true the part list.
void TMainForm::BitBtn1Click() { PrintList(*this, false); }

void TMainForm::BitBtn2Click() { PrintList(*this, true); }
