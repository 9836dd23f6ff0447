// The workshop day walked as a user walks it, once in each language, with a
// picture of every page and dialog on a 1366 x 768 screen: enter a job, import
// parts from a workbook, optimise, book the stock, save, start anew, open the
// project again, change the unit and the language, print to PDF and export.
// Not a test: it writes the pictures and a log (every message box, every
// dialog whose frame leaves the screen, the figures shown) for a person to
// look at. Run it through scripts/screenshots.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

#include "core/units.h"
#include "mainwin/application.h"
#include "mainwin/dlgAbout.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/dlgExportDXF.h"
#include "mainwin/dlgImportExcel.h"
#include "mainwin/dlgPrnEx.h"
#include "mainwin/dlgProperties.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/inputpage_widget.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/settings_store.h"
#include "printing/programprinter.h"
#include "tools/scratch_program.h"
#include "support/program_forms.h"

namespace {

// Plays one scripted session on the real forms, inside this process, and leaves pictures and log
// lines for a person to judge. Each step starts from what the one before left: the typed and
// imported parts are optimised, booked, saved and reopened, and then printed and exported. File
// and print dialogs are replaced by callbacks that answer at once, while dialogs run modally are
// handled from a timer. The walk shares the program's global forms, message handler and settings
// store, so only one can run at a time. This pointer is set by main before the first walk, and Log
// needs it.
QTextStream* logStream = nullptr;

void Log(const QString& line)
{
    *logStream << line << '\n';
    // Flushed line by line, so a walk that hangs or crashes still shows how far it came.
    logStream->flush();
}

// One walk in one language. The settings store and the message handler point into this object, so
// it has to live until Walk has taken them out again.
class Day {
public:
    Day(const QString& language, const QString& out) : language_(language), out_(out) {}

    // The store and the handler go in before the forms are created, so that they are there for
    // anything the forms ask while being built.
    void Walk()
    {
        QDir().mkpath(out_);
        store_.values["iLang"] = "Finished";
        store_.values["Jezik"] = language_;
        store_.values["JedMere"] = luMillimetre;  // the workbook holds millimetres
        SetSettingsStore(&store_);
        // Answers without waiting for a person, so a message cannot hold up the walk. The name of
        // the dialog beneath it goes to the log too.
        SetMessageHandler([this](const MessageRequest& r) {
            Log(QString("  message [%1] %2").arg(int(r.type)).arg(QString::fromStdString(r.text)));
            if (QWidget* modal = QApplication::activeModalWidget())
                Log("    over " + modal->objectName());
            // The unsaved-work question (the one with captions of its own) is
            // answered "do not save"; every other one yes or OK.
            if (!r.captions.empty())
                return int(mrNo);
            return int(r.buttons & mbYes ? mrYes : mrOk);
        });
        CreateTestForms();
        TMainForm* m = f();
        const QRect area = m->screen()->availableGeometry();
        // Shown before it is sized, because the width of the frame is known only once the window
        // is on the screen.
        m->show();
        // The whole screen, frame included.
        const QSize frame = m->frameGeometry().size() - m->size();
        // resize counts the inside of the window and move counts the frame. With a frame of 4 x 30
        // on a 1366 x 768 screen the inside becomes 1362 x 738.
        m->resize(area.size() - frame);
        m->move(area.topLeft());
        m->activateWindow();
        // Keyboard focus belongs to the active window, and the typing in Enter depends on it.
        QTest::qWaitForWindowActive(m);
        Log(QString("== %1 on a %2 x %3 screen").arg(language_).arg(area.width()).arg(area.height()));

        Shot(m, "01_start");
        Enter();
        Import();
        Optimise();
        BookStock();
        SaveCloseReopen();
        OtherDialogs();
        ChangeUnit();
        ChangeLanguage();
        Print();
        ExportDxf();

        // The forms go first, while a message or a setting of theirs still finds its handler and
        // store. Then the pointers into this Day are cleared before it ends.
        DestroyTestForms();
        SetMessageHandler({});
        SetSettingsStore(nullptr);
    }

private:
    // Valid only between CreateTestForms and DestroyTestForms.
    TMainForm* f() const { return TestForms().main; }
    std::string T(int i) const { return f()->job.Text(i); }

    void Shot(QWidget* w, const QString& name)
    {
        // Lets pending layout and repaint work finish, so the picture shows the form as it now
        // stands.
        QCoreApplication::processEvents();
        // grab draws the widget itself, without its frame and whatever lies over it. The frame is
        // judged separately below.
        w->grab().save(out_ + "/" + name + ".png");
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        Log(QString("  shot %1: %2 at %3,%4 size %5 x %6%7")
                .arg(name, w->objectName())
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.contains(frame) ? "" : "  OFF THE SCREEN"));
    }
    // Every page of the main window as it stands.
    void ShotPages(const QString& prefix)
    {
        // The page in front is put back at the end, so taking pictures does not change where the
        // next step starts. Hidden pages are skipped but keep their number: with page 2 hidden the
        // files end in page0, page1 and page3.
        QTabWidget* pages = f()->PageControl1;
        const int current = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            pages->setCurrentIndex(i);
            Shot(f(), QString("%1_page%2").arg(prefix).arg(i));
        }
        pages->setCurrentIndex(current);
    }
    // A modal dialog opened by `open`: `inside` runs in it (its picture taken
    // first), then it is closed unless `inside` closed it.
    void Modal(const QString& name, const std::function<void()>& open,
               const std::function<void(QDialog*)>& inside = {})
    {
        // Set before `open` is called, because `open` does not return while the dialog is up. The
        // timer fires in the dialog's own event loop, and `name` and `inside` are copied for it.
        QTimer::singleShot(100, [this, name, inside] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) {
                Log("  no dialog for " + name);
                return;
            }
            QTest::qWait(50);
            Shot(d, name);
            if (inside)
                inside(d);
            // Without this the dialog would stay up and `open` would never return.
            if (d->isVisible())
                d->reject();
        });
        open();
        QCoreApplication::processEvents();
    }
    // Replaces what the box holds and confirms it with Return, as a user would. It sets the focus
    // itself, so it does not matter where the Return before it moved the focus.
    void Type(QLineEdit* box, const QString& text)
    {
        f()->activateWindow();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The name has to be that of a label on the main form, as the result is used at once.
    QString Label(const char* name) const { return f()->findChild<QLabel*>(name)->text(); }
    // Writes the same figures in the same layout at each call, so the log can be compared line by
    // line: after booking against after opening, for instance.
    void LogStatistics(const QString& when)
    {
        Log(QString("  statistics %1: %2 %3 / %4 %5").arg(when, Label("Label40"), Label("Label41"), Label("Label54"),
                                                         Label("Label55")));
        Log(QString("  sheet table: %1 | part table: %2")
                .arg(f()->inputPage()->Label15()->text(), f()->inputPage()->Label21()->text()));
    }

    // All sizes are in the millimetres set in Walk. The three kinds of part make 11 pieces of 3.34
    // square metres together, less than the 5.80 of one 2800 x 2070 sheet.
    void Enter()
    {
        Log("-- enter the job");
        TMainForm* m = f();
        Type(m->inputPage()->Edit1(), "Oak ply");
        Type(m->inputPage()->Edit2(), "2800");
        Type(m->inputPage()->Edit3(), "2070");
        Type(m->inputPage()->Edit4(), "3");
        for (auto [initials, length, width, qty] : {std::tuple{"SIDE", "720", "560", "4"}, {"SHELF", "560", "300", "6"},
                                                    {"TOP", "1200", "600", "1"}}) {
            Type(m->inputPage()->Edit5(), initials);
            Type(m->inputPage()->Edit6(), length);
            Type(m->inputPage()->Edit7(), width);
            Type(m->inputPage()->Edit8(), qty);
        }
        // A quantity typed wrong, then the key typed right after the box.
        Type(m->inputPage()->Edit6(), "400");
        // Type is not used for the next box, as it would end with Return, and this case needs Tab.
        Type(m->inputPage()->Edit7(), "300");
        m->inputPage()->Edit8()->setFocus();
        m->inputPage()->Edit8()->selectAll();
        QTest::keyClicks(m->inputPage()->Edit8(), "x");
        QTest::keyClick(m->inputPage()->Edit8(), Qt::Key_Tab);
        // Sent to whatever has the focus, not to Edit8, as a real keyboard does. The line logged
        // next shows where that key landed.
        QTest::keyClicks(QApplication::focusWidget(), "2");
        Log(QString("  after the refused quantity the focus is in %1 holding \"%2\"")
                .arg(QApplication::focusWidget()->objectName(),
                     qobject_cast<QLineEdit*>(QApplication::focusWidget())
                         ? qobject_cast<QLineEdit*>(QApplication::focusWidget())->text()
                         : QString()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Shot(m, "02_entered");
    }

    void Import()
    {
        Log("-- import from a workbook");
        const QString book = QString(BRENVIK_FIXTURES) + "/workbook/openpyxl.xlsx";
        // Both choices are answered by callbacks, so neither opens a dialog of its own. indexOf
        // gives -1 if the workbook has no sheet named Parts.
        TestForms().importExcel->ChooseWorkbookFile = [book] { return book.toStdString(); };
        TestForms().importExcel->ChooseWorksheet = [](const QStringList& names) { return int(names.indexOf("Parts")); };
        Modal("03_import", [this] { f()->fromExcelClick(); }, [this](QDialog*) {
            TImportExcel* d = TestForms().importExcel;
            Log("  unit hint: " + d->UnitHint->text());
            // Switched on by hand, because click does nothing on a disabled button and the press
            // without a range is to be tried.
            d->PreviewBtn2->setEnabled(true);
            d->LinkBtn2->click();
            d->PreviewBtn2->click();  // no range yet
            // Three rows of four columns, starting below row 1.
            d->RangeEdit->setText("A2:D4");
            QTest::keyClick(d->RangeEdit, Qt::Key_Return);
            d->PreviewBtn2->click();
            Shot(d, "04_import_preview");
            // Written straight into the preview's table. The import is tried once with text where
            // a number belongs, and again after the number is put back.
            d->halves[1].preview.cell(3, 2) = "2 pcs";
            d->ImportBtn2->click();  // refused, named by its cell
            d->halves[1].preview.cell(3, 2) = "2";
            d->ImportBtn2->click();
            d->BitBtn8->click();
        });
        Shot(f(), "05_imported");
    }

    void Optimise()
    {
        Log("-- optimise");
        f()->Button4Click();
        QTest::qWait(200);
        LogStatistics("after the run");
        ShotPages("06_result");
    }

    void BookStock()
    {
        Log("-- book the stock");
        // The handler is called directly, which would work even with the button greyed out. The
        // walk asks first, so it does only what a user could.
        if (!f()->inputPage()->TableMinus()->isEnabled()) {
            Log("  the stock button is not enabled");
            return;
        }
        f()->TableMinusClick();
        LogStatistics("after booking");
        Shot(f(), "07_booked");
    }

    void SaveCloseReopen()
    {
        Log("-- save, start anew, open again");
        // Saved where the dialog starts, as a user who takes its folder does.
        std::string file;
        // Serves both saving and opening. The first call fixes the path from the folder the dialog
        // would start in, and later calls return that same path whatever their folder. The folder
        // has to end in a separator, as the name is simply appended.
        f()->ExecFileDialog = [&file](const TMainForm::FileDialogRequest& r) {
            Log("  file dialog starts in " + QString::fromStdString(r.folder));
            if (file.empty())
                file = r.folder + "kitchen.bvr";
            return file;
        };
        f()->Sacuvaj1Click();
        Log("  saved: " + QString(QFile::exists(QString::fromStdString(file)) ? "yes" : "NO"));
        // The scratch folders vanish when the program ends. This copy stays with the pictures.
        QFile::copy(QString::fromStdString(file), out_ + "/kitchen.bvr");
        // A question about unsaved work here is answered "no" by the handler set in Walk.
        f()->Pocninovo1Click();
        Shot(f(), "08_new");
        f()->Ucitaj1Click();
        // The callback holds a reference to the local `file`, so it has to be gone before this
        // method returns.
        f()->ExecFileDialog = {};
        LogStatistics("after opening");
        ShotPages("09_reopened");
    }

    void OtherDialogs()
    {
        Log("-- the other dialogs");
        // The first two are opened through the main form's handlers, so whatever those prepare is
        // done too. The other two are run directly. With no `inside` given, each is pictured and
        // then rejected.
        Modal("10_properties", [this] { f()->Detalji1Click(); });
        Modal("11_bands", [this] { f()->Kantiranje1Click(); });
        Modal("12_about", [] { TestForms().about->exec(); });
        Modal("13_labelstyle", [] { TestForms().labelStyle->exec(); });
    }

    void ChangeUnit()
    {
        Log("-- change the unit to inches and back to millimetres (the diagrams not loaded)");
        TestForms().settings->FormActivate();
        // Shown without exec, so the steps below can go on working with it and with the main form
        // behind it.
        TestForms().settings->show();
        for (int i = 0; i < TestForms().settings->PageControl1->count(); ++i) {
            TestForms().settings->PageControl1->setCurrentIndex(i);
            Shot(TestForms().settings, QString("14_settings_page%1").arg(i));
        }
        // The buttons' ids in the group are the unit values themselves. A length of 720 mm becomes
        // about 28.346 inches, and the figures logged after the way back show whether rounding has
        // moved them.
        TestForms().settings->RadioGroup2Buttons->button(luInch)->click();
        LogStatistics("in inches");
        Shot(f(), "15_inches");
        TestForms().settings->RadioGroup2Buttons->button(luMillimetre)->click();
        LogStatistics("in millimetres");
        TestForms().settings->hide();
    }

    void ChangeLanguage()
    {
        const std::string other = language_ == "English" ? "Srpski" : "English";
        Log("-- language to " + QString::fromStdString(other) + " and back, a file dialog seen before and after");
        // The file dialogs are built anew before each picture, so each one is seen as made under
        // the language then in force.
        f()->BuildFileDialogs();
        FileDialogShot("16_filedialog_before");
        TestForms().settings->ComboBox1Change(other);
        ShotPages("17_other_language");
        f()->BuildFileDialogs();
        FileDialogShot("18_filedialog_other_language");
        // Back to the walk's own language, in which printing and export are then done.
        TestForms().settings->ComboBox1Change(language_.toStdString());
        f()->BuildFileDialogs();
        FileDialogShot("19_filedialog_back");
    }
    void FileDialogShot(const QString& name)
    {
        // Fetched on each call and not kept, since BuildFileDialogs runs between the calls.
        QFileDialog* d = f()->OpenDialog1;
        d->setDirectory(out_);
        d->show();
        // Qt's file dialog reads the folder in the background, so the list needs a moment to fill.
        QTest::qWait(300);
        QStringList places;
        // The object name Qt gives the list of places in its own file dialog. A dialog without
        // that list leaves the places empty in the log.
        if (auto* side = d->findChild<QListView*>("sidebar"))
            for (int r = 0; r < side->model()->rowCount(); ++r)
                places << side->model()->index(r, 0).data().toString();
        Log("  file dialog \"" + d->windowTitle() + "\", places: " + places.join(", "));
        Shot(d, name);
        d->hide();
    }

    void Print()
    {
        Log("-- print the diagrams to PDF");
        // The program's one printer, not a copy, so the format, resolution and file name set here
        // are those the printing uses.
        QPrinter& printer = ProgramPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        const QString pdf = out_ + "/print.pdf";
        printer.setOutputFileName(pdf);
        f()->ExecPrintDialog = [](QPrinter&) { return true; };
        // Shown only for its picture and then accepted with its settings as they are.
        f()->ExecDiagramPrintDialog = [this](TPrintDialogEx& d) {
            d.show();
            QTest::qWait(200);
            Shot(&d, "20_printdialog");
            d.hide();
            return true;
        };
        // A reopened project may come without its diagrams, and then there is nothing to print.
        // The run here also gives ExportDxf its diagrams.
        if (!f()->Print1->isEnabled()) {
            Log("  Print is not enabled (the diagrams were not loaded): optimise again");
            f()->Button4Click();
            QTest::qWait(200);
        }
        f()->PageControl1->setCurrentWidget(f()->pag3);
        f()->Print1Click();
        QStringList pdfs = QDir(out_).entryList({"print*.pdf"});
        Log("  PDF files: " + pdfs.join(", "));
        // Only the first page of each PDF is turned into a picture, at 50 dpi, where an A4 page is
        // about 413 x 585 pixels. execute waits for the tool, and if it is not installed the walk
        // goes on without these pictures.
        for (const QString& p : pdfs)
            QProcess::execute("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", out_ + "/" + p,
                                           out_ + "/21_" + QFileInfo(p).baseName()});
    }

    void ExportDxf()
    {
        Log("-- export the diagrams to DXF");
        const QString file = out_ + "/kitchen.dxf";
        // Stands in for the user's choice: the folder offered is logged, the file is selected and
        // the dialog counts as accepted. `file` is copied, so the callback stays valid after this
        // method ends.
        TestForms().exportDxf->ExecSaveDialog = [file](QFileDialog* d) {
            Log("  DXF dialog starts in " + d->directory().absolutePath());
            d->selectFile(file);
            return int(QDialog::Accepted);
        };
        // Modal takes the first picture before spdCustomize is pressed. The second, taken inside,
        // shows the dialog after it.
        Modal("22_exportdxf", [this] { f()->toDXFClick(); }, [this](QDialog* d) {
            TestForms().exportDxf->spdCustomize->click();
            QTest::qWait(100);
            Shot(d, "23_exportdxf_layers");
            TestForms().exportDxf->btnExport->click();
        });
        Log("  DXF written: " + QString(QFile::exists(file) ? "yes" : "NO"));
    }

    QString language_;
    QString out_;
    // Kept in memory and made new for each Day, so settings changed in the English walk do not
    // reach the Serbian one.
    MemorySettingsStore store_;
};

}  // namespace

int main(int argc, char** argv)
{
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("screenshots");
    QDir().mkpath(out);
    // Made before the application and so removed after it, which keeps the folders there while the
    // application shuts down.
    QTemporaryDir scratch;
    UseScratchProgram(scratch.path());

    // The folder named is no project to open at the start.
    int appArgc = 1;
    // Qt keeps a reference to the argument count, so appArgc has to live as long as the
    // application.
    TApplication app(appArgc, argv);
    QFile logFile(out + "/walk.log");
    logFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Declared after the file, so it is destroyed first and can still write out its last text.
    QTextStream log(&logFile);
    logStream = &log;
    // Both walks share the application and the log. Each Day is a temporary that is gone before
    // the next is made.
    for (const char* language : {"English", "Srpski"})
        Day(language, out + "/" + language).Walk();
    return 0;
}
