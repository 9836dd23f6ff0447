// The window's side of the input page: entry rows taken into the job, the
// table commands, the automatic run and its result, the stock commands.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/report.h"
#include "core/stock.h"
#include "core/tables.h"
#include "core/unitchange.h"
#include "core/usertext.h"
#include "mainwin/Progress.h"
#include "mainwin/buttonicons.h"
#include "mainwin/diagrampage.h"
#include "mainwin/folders.h"
#include "mainwin/inputpage_widget.h"
#include "mainwin/mainform.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/messages.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/pagehooks.h"
#include "mainwin/reportbox.h"
#include "mainwin/reportpage.h"
#include "mainwin/stringgrid.h"
#include "mainwin/widgets.h"

// --- building ------------------------------------------------------------

void TMainForm::BuildInputPages()
{
    // Made after the other pages, as its widgets always were: the focus
    // chain keeps its order.
    input_ = new InputPageWidget(document, PageControl1);
    input_->setObjectName("pag1");
    PageControl1->insertTab(0, input_, "pag1");
    pag1 = input_;
    // Before the first result the statistics read 0.
    document.ClearStatistics("0");
    ShowStatistics();

    // Table pop-up menus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Deleterow1 = PopupMenu1->addAction("Delete row");
    Deleterow1->setObjectName("Deleterow1");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Deleterow2 = PopupMenu2->addAction("Delete row");
    Deleterow2->setObjectName("Deleterow2");

    // The lists are built in a text box that is never shown.
    ArhMemo = new QTextEdit(this);
    ArhMemo->setObjectName("ArhMemo");
    ArhMemo->setAcceptRichText(false);
    ArhMemo->hide();
    {
        QFont courier("Courier New");
        courier.setPixelSize(13);
        ArhMemo->setFont(courier);
    }
    ConnectInputPage();
}

void TMainForm::ConnectInputPage()
{
    const InputPageWidget& in = *input_;
    connect(in.BitBtn3(), &QPushButton::clicked, this, &TMainForm::BitBtn3Click);
    connect(in.BitBtn1(), &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
    connect(in.BitBtn2(), &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
    connect(in.BitBtn4(), &QPushButton::clicked, this, &TMainForm::BitBtn4Click);
    connect(in.Button4(), &QPushButton::clicked, this, &TMainForm::Button4Click);
    connect(in.Button1(), &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(in.BitBtn15(), &QPushButton::clicked, this, &TMainForm::BitBtn15Click);
    connect(in.TableMinus(), &QPushButton::clicked, this, &TMainForm::TableMinusClick);
    connect(Deleterow1, &QAction::triggered, this, &TMainForm::Deleterow1Click);
    connect(Deleterow2, &QAction::triggered, this, &TMainForm::Deleterow2Click);

    connect(&in, &InputPageWidget::DeleteRowAsked, this, &TMainForm::DeleteTableRow);
    connect(&in, &InputPageWidget::RowMenuAsked, this, &TMainForm::ShowRowMenu);
    connect(&in, &InputPageWidget::ResultOutdated, this, &TMainForm::HideResultPage);
}

// --- entry boxes ---------------------------------------------------------



void TMainForm::DeleteTableRow(bool parts)
{
    parts ? Deleterow1Click() : Deleterow2Click();
}

void TMainForm::ShowRowMenu(bool parts, const QPoint& at)
{
    (parts ? PopupMenu1 : PopupMenu2)->popup(at);
}

// --- tables --------------------------------------------------------------

void TMainForm::UpdateTableCaptions()
{
    if (!input_)
        return;
    input_->ShowTableCaptions();
}

void TMainForm::UpdateStatisticsCaptions()
{
    if (!input_)
        return;
    input_->ShowStatisticsCaptions();
}

void TMainForm::ShowStatistics()
{
    if (!input_)
        return;
    input_->ShowStatistics();
}

void TMainForm::RefreshTables()
{
    if (!input_)
        return;
    input_->StringGrid1()->Refresh();
    input_->StringGrid2()->Refresh();
    UpdateTableCaptions();
}

void TMainForm::ShowBandTypes()
{
    // The band chosen for the next part stays chosen while its type exists:
    // a settings change must not quietly take it off the parts typed next.
    if (input_)
        input_->ShowBandTypes();
}

void TMainForm::HideResultPage()
{
    SetPageVisible(*this, pag3, false);
    // Print follows the diagrams shown.
    if (Print1)
        SetPrintEnabled(false);
    ClearHoverReadout();
}

void TMainForm::ClearHoverReadout()
{
    diagram.ForgetHover();
    if (diagramPage_)
        diagramPage_->ClearReadout();
}

bool TMainForm::BitBtn3Click()
{
    const QPoint at = pos() + input_->BitBtn3()->mapTo(this, QPoint(0, 0));
    if (MessageDlgPos(job.Text(289), MsgType::Confirmation, mbYes | mbNo | mbCancel, at.x() - 200, at.y() + 80) !=
        mrYes)
        return false;
    document.ClearSheets();
    return true;
}

bool TMainForm::BitBtn4Click()
{
    if (MessageDlgAtPointer(job.Text(290), MsgType::Confirmation, mbYes | mbNo | mbCancel, -220) != mrYes)
        return false;
    document.ClearParts();
    input_->HideBandEditor();
    // The result's part rows are gone.
    HideResultPage();
    return true;
}

void TMainForm::Deleterow2Click()
{
    const int row = input_->StringGrid1()->Row();
    if (row < 1 || row > job.SheetRowCount)
        return;
    if (MessageDlgAtPointer(job.Text(14), MsgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    document.DeleteSheetRow(row);
}

void TMainForm::Deleterow1Click()
{
    const int row = input_->StringGrid2()->Row();
    if (row < 1 || row > job.PartRowCount)
        return;
    if (MessageDlgAtPointer(job.Text(14), MsgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    document.DeletePartRow(row);
    input_->HideBandEditor();
    // The result's row numbers would now name other parts.
    HideResultPage();
}

void TMainForm::SetProgressWindow(TwndProgress* window) { progress_ = window; }

void TMainForm::SetBandTable(const TextGrid* grid, const TStringGrid* view)
{
    bandGrid_ = grid;
    bandView_ = view;
}

void TMainForm::SetDxfExport(std::function<bool()> exportDxf) { exportDxf_ = std::move(exportDxf); }

void TMainForm::LoadBands()
{
    // The band dialog's rows hold the exact lengths behind what it shows.
    std::vector<BandType> shown;
    if (bandGrid_ && bandView_)
        shown = BandRowsFromGrid(*bandGrid_, bandView_->RowCount());
    const BandReloadOutcome o =
        document.ReloadBands(UserFolder() + "Config/bands.bvh", ProgramFolder() + "Config/bands.bvh", shown);
    if (!o.loaded)
        throw std::runtime_error(TextRef(kTextBandTableNotLoaded) + "\n" + o.error);
    // A broken per-user file is told once; it stays as it is until the user
    // saves the band table again.
    static std::string reported;
    if (!o.userFileError.empty() && o.userFileError != reported)
        ShowErrorBox(TextRef(kTextBandFileShippedUsed) + "\n" + o.userFileError);
    reported = o.userFileError;
}


void TMainForm::FitSheetColumns()
{
    if (input_)
        input_->FitSheetColumns();
}

void TMainForm::LayoutPartPanel()
{
    if (input_)
        input_->LayoutPartPanel();
}

void TMainForm::FitTableColumns()
{
    FitSheetColumns();
    LayoutPartPanel();
}


// --- automatic run and result ------------------------------------------

void TMainForm::ShowPreparationRefusal(int textIndex)
{
    // A length the run cannot read (from a file or an older check): the
    // user is shown where it is.
    const std::optional<CellAddress> at =
        textIndex == kMsgEntryRefused ? document.FirstUnreadableLength() : std::nullopt;
    if (at) {
        PageControl1->setCurrentWidget(pag1);
        input_->ShowCellAtFault(*at);
    }
    const QPoint centre = geometry().center();
    MessageDlgPos(job.Text(textIndex), MsgType::Error, mbOK, centre.x() - 200, centre.y() - 100);
}

void TMainForm::Button4Click()
{
    if (!CommitCellEdits())
        return;
    // Preparation refuses empty tables before the progress window appears.
    if (int k = document.PrepareRun()) {
        ShowPreparationRefusal(k);
        return;
    }
    input_->HideBandEditor();  // its cell may have moved with the sorting
    // The trials run on other threads from a copy of the prepared input; the
    // result comes into the job here, on the window's thread. Its report,
    // grouping and statistics are made on the run's thread too, in a copy
    // of the job that takes the result: the window only takes them in.
    AutomaticRun run(job);
    std::atomic<int> position{0};
    Job built = job;
    ReportOutput out;
    int64_t placedTotal = 0;
    std::exception_ptr failure;
    // The two boxes' documents too: the window only puts them in.
    const QFont reportFont = reportBox()->font(), billFont = billBox()->font();
    QThread* const windowThread = thread();
    ReportDocuments documents;
    auto trials = [&] {
        run.Run([&position](int p) { position.store(p, std::memory_order_relaxed); });
        run.ApplyTo(built);
        try {
            report::stat builder(built, out);
            builder.InitReport();
            builder.BuildReport();
            placedTotal = builder.PlacedTotal();
        } catch (...) {
            failure = std::current_exception();
        }
        documents.report = MakeReportDocument(out.report, reportFont, windowThread);
        documents.bill = MakeReportDocument(out.bill, billFont, windowThread);
    };
    if (progress_) {
        progress_->setWindowTitle(Q(job.Text(17)));
        progress_->Bar1->setValue(0);
        progress_->show();
        const QPoint centre = geometry().center();
        progress_->move(centre.x() - progress_->width() / 2, centre.y() - progress_->height() / 2);
        struct HideProgress {
            QPointer<TwndProgress>& window;
            ~HideProgress()
            {
                if (!window)
                    return;
                // Hiding the active window leaves no window active (or, under
                // some window managers, the hidden one): the main window's
                // keys and shortcuts would go nowhere until another window
                // came and went.
                const bool wasActive = window->isActiveWindow();
                window->hide();
                if (QWidget* main = window->parentWidget(); wasActive && main && main->isVisible())
                    main->activateWindow();
            }
        } hideProgress{progress_};
        progress_->RunWhileShown(trials, position);
    } else {
        trials();
    }
    document.AcceptRunResult(run, std::move(built));
    ShowOptimizationResult(out, std::move(documents), placedTotal, failure);
}

void TMainForm::ShowOptimizationResult(ResultShow how)
{
    ClearHoverReadout();
    const ResultReport r = document.BuildResultReport();
    ShowBuiltResult(r.out, {}, r.placedTotal, r.failure, how);
}

void TMainForm::ShowOptimizationResult(const ReportOutput& out, ReportDocuments documents, int64_t placedTotal,
                                       std::exception_ptr failure)
{
    // The view takes up the new result even when it falls short, so no
    // join selection or hover of the old result carries over.
    ShowFirstLayout();
    ClearHoverReadout();
    ShowBuiltResult(out, std::move(documents), placedTotal, failure);
}

void TMainForm::ShowBuiltResult(const ReportOutput& out, ReportDocuments documents, int64_t placedTotal,
                                std::exception_ptr failure, ResultShow how)
{
    if (documents.report && documents.bill) {
        // The boxes take the documents made beforehand, not the lines again.
        const auto filling = reportPage_->Filling();
        document.SetReport(out);
        ShowReportDocument(reportBox(), std::move(documents.report));
        ShowReportDocument(billBox(), std::move(documents.bill));
        reportShown_ = document.ReportVersion();
        billShown_ = document.BillVersion();
    } else {
        document.SetReport(out);
    }
    // What was written before a failure stays visible.
    if (failure)
        std::rethrow_exception(failure);
    UpdateStatisticsCaptions();
    ShowStatistics();

    if (placedTotal < job.PartQtySum) {
        // A short result is no plan to cut: nothing of a complete one before
        // it may still be booked or printed.
        if (how == ResultShow::Accepted) {
            document.OfferStock(false);
            ShowStockCommands();
            SetPrintEnabled(false);
        }
        MessageDlg(job.Text(20), MsgType::Information, mbOK);
        return;
    }
    SetPageVisible(*this, pag1, true);
    SetPageVisible(*this, pag3, true);
    SetPageVisible(*this, pag2, false);
    ScrollBar2Change();
    // A result is booked at most once, also across a save and an open.
    if (how == ResultShow::Accepted) {
        document.OfferStock(true);
        ShowStockCommands();
    }
    SetPrintEnabled(true);
}

void TMainForm::ShowStockCommands()
{
    input_->BitBtn15()->setEnabled(document.CanBookOffcuts());
    input_->TableMinus()->setEnabled(document.CanSubtractSheets());
}

// --- stock and report commands -----------------------------------------

void TMainForm::BitBtn15Click()
{
    const StockResult r = document.AddOffcutsToStock();
    ShowStockCommands();
    if (r.message)
        MessageDlg(job.Text(r.message), MsgType::Information, mbOK);
}

void TMainForm::TableMinusClick()
{
    document.SubtractUsedSheets();
    ShowStockCommands();
}

void TMainForm::BitBtn9Click()
{
    document.ClearReport();
}

void TMainForm::BitBtn19Click()
{
    document.ClearBill();
}

void TMainForm::StampajClick()
{
    if (HoldsText(reportBox()) && ShowTextPrintDialog())
        PrintTextBox(reportBox(), job.Text(16));
}

void TMainForm::StampajCeneClick()
{
    if (HoldsText(billBox()) && ShowTextPrintDialog())
        PrintTextBox(billBox(), job.Text(16));
}
