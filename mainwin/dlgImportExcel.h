#pragma once

#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/job.h"
#include "exchange/importexcel.h"
#include "exchange/workbook/workbook.h"
#include "mainwin/captioneddialog.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TStringGrid;
class WorksheetModel;
class ProjectDocument;

// The spreadsheet import dialog: the left half imports sheets, the right
// half parts. Below them a read-only view of the active workbook's
// worksheet, in which the user selects the cells to preview by dragging a
// rectangle or by typing a range.
class TImportExcel : public TCaptionedDialog {
    Q_OBJECT
public:
    // Imports into the document's tables, with the job's import settings.
    explicit TImportExcel(ProjectDocument& document, QWidget* parent = nullptr);
    ~TImportExcel() override;

    // One half: its link, its workbook and worksheet, and its preview grid.
    struct Half {
        ImportLink link;
        std::shared_ptr<workbook::Workbook> book;
        const workbook::Worksheet* sheet = nullptr;
        TextGrid preview{kPreviewCols, kPreviewRows};
    };
    Half halves[2];  // 0 sheets, 1 parts

    QLabel* Label13 = nullptr;  // sheets half title
    QLabel* Label3 = nullptr;   // parts half title
    QLabel* Label12 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* WorkB = nullptr;
    QLabel* WorkBE = nullptr;
    QLabel* WorkS = nullptr;
    QLabel* WorkSE = nullptr;
    QLabel* ColumnLabels[8] = {};  // Label4..Label7 sheets, Label8..Label11 parts
    QPushButton* LinkBtn1 = nullptr;
    QPushButton* LinkBtn2 = nullptr;
    QPushButton* PreviewBtn1 = nullptr;
    QPushButton* PreviewBtn2 = nullptr;
    QPushButton* ImportBtn1 = nullptr;
    QPushButton* ImportBtn2 = nullptr;
    QPushButton* BitBtn8 = nullptr;  // Done
    TStringGrid* StringGrid1 = nullptr;
    TStringGrid* StringGrid2 = nullptr;

    // The active workbook and worksheet, and the selection in it.
    std::shared_ptr<workbook::Workbook> activeBook;
    const workbook::Worksheet* activeSheet = nullptr;
    bool hasSelection = false;
    workbook::CellRange selection;
    QLabel* SheetCaption = nullptr;
    QLabel* UnitHint = nullptr;  // the length unit the numbers are read in
    QLineEdit* RangeEdit = nullptr;
    QTableView* SheetView = nullptr;

    void FormShow();
    void LinkBtn1Click() { LinkClick(0); }
    void LinkBtn2Click() { LinkClick(1); }
    void PreviewBtn1Click() { PreviewClick(0); }
    void PreviewBtn2Click() { PreviewClick(1); }
    void ImportBtn1Click() { ImportClick(0); }
    void ImportBtn2Click() { ImportClick(1); }
    void BitBtn8Click();
    void FormClose();
    void FormDestroy();

    // Makes a workbook and worksheet the active ones shown in the view.
    void Activate(const std::shared_ptr<workbook::Workbook>& book, const workbook::Worksheet* sheet);
    // Selects a range typed as A1 text; false (after text 242) when it is no range.
    bool SelectRangeText(const std::string& text);

    // Seams for tests: the workbook file to link ("" for none) and the
    // worksheet to take from several (-1 for none).
    std::function<std::string()> ChooseWorkbookFile;
    std::function<int(const QStringList& names)> ChooseWorksheet;
    // Reads a workbook file (Workbook::Open unless a test puts a failure in).
    std::function<std::shared_ptr<workbook::Workbook>(const std::string& path)> OpenWorkbook;

    // The program's side of an import: emptying a table before rows replace
    // it, asking first (true when it was emptied; No and Cancel import
    // nothing).
    void SetTableClearer(std::function<bool(ImportTarget table)> clear) { clearTable_ = std::move(clear); }

signals:
    // The tables are shown again once rows came in.
    void TablesImported();

protected:
    void Shown() override;
    void done(int result) override;

private:
    // The dialog's parts, built in focus order.
    void BuildCaptionsAndButtons();
    // The two tables' halves side by side: captions, buttons and preview grid.
    QHBoxLayout* BuildTablePanels();
    // The worksheet view, its range box and the unit hint.
    void BuildSheetPanel();
    void ArrangeDialog(QHBoxLayout* top);
    // The buttons' handlers and the file, worksheet and workbook seams.
    void ConnectHandlers();
    void LinkClick(int h);
    void PreviewClick(int h);
    void ImportClick(int h);
    void RereadHalf(int h);
    void SetPreviewRows(int h, int rows);
    void ShowLink(int h, int width);
    void ShowUnitHint();
    // The refused cell named as the worksheet names it, with its field and text.
    std::string RefusedCellText(int h, const PreviewCheck& check) const;
    // Runs a handler; any failure ends it in the error box with the
    // program's own message (running out of memory included).
    void Guard(const std::function<void()>& handler);
    // The message of a failure to read the workbook at `path`.
    std::string ReadFailureText(const std::exception_ptr& failure, const std::string& path) const;
    const std::string& Text(int index) const;
    QPushButton* linkBtn(int h) const { return h ? LinkBtn2 : LinkBtn1; }
    QPushButton* previewBtn(int h) const { return h ? PreviewBtn2 : PreviewBtn1; }
    QPushButton* importBtn(int h) const { return h ? ImportBtn2 : ImportBtn1; }
    TStringGrid* grid(int h) const { return h ? StringGrid2 : StringGrid1; }

    ProjectDocument& document_;
    const Job& job_;
    std::function<bool(ImportTarget table)> clearTable_;
    WorksheetModel* sheetModel_ = nullptr;
    bool closed_ = true;
    bool storeOpened_ = false;
};
