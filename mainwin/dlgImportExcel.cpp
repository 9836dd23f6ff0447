/*
 * Brings rows from a spreadsheet into the job's sheet or part table. The dialog has two halves,
 * index 0 for sheets and 1 for parts, each with a remembered link, an open workbook and an
 * editable preview; both share one worksheet view and one selection. Linking opens a workbook and
 * shows a sheet, previewing copies the selected range into the half's grid, and importing checks
 * that grid and passes it to the ProjectDocument. Links are read from the settings store at
 * showing, where remembered ranges may be read again at once, and written back at closing, when
 * the workbooks are released. Button handlers run inside Guard, which turns exceptions into a
 * message.
 */
#include "mainwin/dlgImportExcel.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "core/convert.h"
#include "core/limits.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/filedialogs.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/messages.h"
#include "mainwin/settings_store.h"
#include "mainwin/stringgrid.h"


namespace {

// Keys in the settings store, in the order FormShow and FormClose index them: workbook, worksheet,
// then the ranges of the four columns. Renaming a key loses the link users have stored under it.
const char* const kSheetNames[6] = {"wbtable", "wstable", "tablecol1", "tablecol2", "tablecol3", "tablecol4"};
const char* const kPartNames[6] = {"wbelem", "wselem", "elemcol1", "elemcol2", "elemcol3", "elemcol4"};
constexpr int kTextSpreadsheets = 457;
constexpr int kTextLengthsReadIn = 510;
constexpr int kTextNotNumberInCell = 511;
constexpr int kTextNotWholeNumberInCell = 512;
constexpr int kTextNothingImported = 513;
constexpr int kTextChooseRange = 514;
constexpr int kTextFirstUnitName = 297;  // millimetres .. feet and inches
constexpr int kTextAllFiles = 458;
// Marks a half that was never linked. FormShow writes it for a missing key, and RereadHalf treats
// it like an empty path.
const char* const kNoWorkbook = " ";
// The bytes of a cell's text the worksheet view shows.
constexpr size_t kShownCellBytes = 1000;

// Where a text may be cut at byte `at` (or its end) without cutting into a
// character.
size_t CharStart(std::string_view text, size_t at)
{
    // After the clamp `at` may equal the size; the loop tests for that before it reads text[at].
    at = std::min(at, text.size());
    // UTF-8 continuation bytes have the form 10xxxxxx. In "a€", four bytes long, a cut at 3 steps
    // back over two of them to 1, so the euro sign is left out whole.
    while (at < text.size() && at > 0 && (uint8_t(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

// The worksheet as a read-only table: lettered columns, numbered rows, a
// few empty ones past the used cells so that an empty sheet can be seen.
class WorksheetModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Swaps the sheet inside a model reset, so the view drops indexes and sizes of the old one.
    // The sheet is borrowed: it must be replaced or set to null before its workbook goes.
    void SetSheet(const workbook::Worksheet* sheet)
    {
        beginResetModel();
        sheet_ = sheet;
        // 10 used rows show as 50 and 100 used rows as 120, capped at kMaxRows. Columns work
        // alike: 3 used show as 8 and 10 as 12.
        rows_ = sheet ? std::min(workbook::kMaxRows, std::max(sheet->UsedRows() + 20, 50)) : 0;
        cols_ = sheet ? std::min(workbook::kMaxCols, std::max(sheet->UsedCols() + 2, 8)) : 0;
        endResetModel();
    }
    // A table's cells have no children, so Qt expects 0 for a valid parent.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!sheet_ || !index.isValid() || role != Qt::DisplayRole)
            return {};
        // A long text shows its start; the cell is no place to read it whole.
        const std::string_view text = sheet_->CellText(index.row() + 1, index.column() + 1);
        // The length is in bytes and ends on a character boundary, so the shortened text stays
        // valid UTF-8 if the cell's text was.
        return QString::fromUtf8(text.data(), qsizetype(CharStart(text, kShownCellBytes)));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Model sections count from 0, worksheet columns and rows from 1.
        if (orientation == Qt::Horizontal)
            return Q(workbook::ColumnName(section + 1));
        return section + 1;
    }
    // Leaving out the editable flag is what makes the table read-only.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // Borrowed from the workbook that the dialog keeps alive through activeBook.
    const workbook::Worksheet* sheet_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
};

// The job is reached through the document, and both are held by reference, so the document has to
// outlive the dialog. Links and settings are not read here but in FormShow.
TImportExcel::TImportExcel(ProjectDocument& document, QWidget* parent)
    : TCaptionedDialog(kCaptionsImport, parent), document_(document), job_(document.job())
{
    setObjectName("ImportExcel");
    setWindowTitle("Import from a spreadsheet");
    resize(1000, 720);

    // The order matters: the panels place the labels and buttons made first, ArrangeDialog places
    // the widgets of both panels, and the handlers connect buttons that must already exist.
    BuildCaptionsAndButtons();
    QHBoxLayout* top = BuildTablePanels();
    BuildSheetPanel();
    ArrangeDialog(top);
    ConnectHandlers();
}

void TImportExcel::BuildCaptionsAndButtons()
{
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        // Workbook and worksheet names are shown in these labels; as plain text, any markup in
        // them appears literally.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        // The buttons start disabled and are released step by step: Link by FormShow or
        // RereadHalf, Preview by LinkClick, Import by a preview or a successful reread.
        b->setEnabled(false);
        // Enter in the range box selects the range; it presses no button.
        b->setAutoDefault(false);
        return b;
    };

    Label13 = label("Label13", "Import to table");
    Label3 = label("Label3", "Import to element table");
    Label12 = label("Label12", "Workbook");
    Label1 = label("Label1", "Workbook");
    Label14 = label("Label14", "Worksheet");
    Label2 = label("Label2", "Worksheet");
    WorkB = label("WorkB", "");
    WorkBE = label("WorkBE", "");
    WorkS = label("WorkS", "");
    WorkSE = label("WorkSE", "");
    const char* columnCaptions[4] = {"Width", "Height", "Count", "Descr"};
    // The labels 0 to 3 belong to the sheets and 4 to 7 to the parts, so column c of half h is at
    // h * 4 + c. For i = 5 the name is "Label9" and the caption "Height".
    for (int i = 0; i < 8; ++i) {
        const std::string name = "Label" + IntToStr(4 + i);
        ColumnLabels[i] = label(name.c_str(), columnCaptions[i % 4]);
    }
    for (QLabel* l : {Label13, Label3}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    LinkBtn1 = button("LinkBtn1", "Link to active worksheet");
    LinkBtn2 = button("LinkBtn2", "Link to active worksheet");
    PreviewBtn1 = button("PreviewBtn1", "Preview");
    PreviewBtn2 = button("PreviewBtn2", "Preview");
    ImportBtn1 = button("ImportBtn1", "Import data");
    ImportBtn2 = button("ImportBtn2", "Import data");
    // Made without the helper above because it has to be enabled from the start.
    BitBtn8 = new QPushButton("Done", this);
    BitBtn8->setObjectName("BitBtn8");
    BitBtn8->setAutoDefault(false);
}

// Lays out the two halves side by side with one loop. The returned layout has no owner until
// ArrangeDialog adds it to the main layout.
QHBoxLayout* TImportExcel::BuildTablePanels()
{
    auto* top = new QHBoxLayout;
    for (int h = 0; h < 2; ++h) {
        auto* box = new QGridLayout;
        box->addWidget(h ? Label3 : Label13, 0, 0, 1, 4);
        box->addWidget(h ? Label1 : Label12, 1, 0);
        box->addWidget(h ? WorkBE : WorkB, 1, 1, 1, 3);
        box->addWidget(h ? Label2 : Label14, 2, 0);
        box->addWidget(h ? WorkSE : WorkS, 2, 1, 1, 3);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(linkBtn(h));
        buttons->addWidget(previewBtn(h));
        buttons->addWidget(importBtn(h));
        box->addLayout(buttons, 3, 0, 1, 4);
        // The column captions stand over the grid's data columns.
        auto* captions = new QHBoxLayout;
        captions->setSpacing(0);
        captions->addSpacing(16);
        for (int c = 0; c < 4; ++c) {
            // The same 105 as the grid's data columns below; change both together or the captions
            // drift from their columns.
            ColumnLabels[h * 4 + c]->setFixedWidth(105);
            captions->addWidget(ColumnLabels[h * 4 + c]);
        }
        captions->addStretch(1);
        box->addLayout(captions, 4, 0, 1, 4);

        // The grid works directly on the half's preview, so code that changes preview cells has to
        // call Refresh to have them shown.
        auto* g = new TStringGrid(&halves[h].preview, this);
        g->setObjectName(h ? "StringGrid2" : "StringGrid1");
        // Row 0 holds the source range of each column and the data starts at row 1. Column 0 is a
        // narrow margin, so data columns count from 1 to 4.
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetEditing(true);
        g->SetColWidth(0, 14);
        for (int c = 1; c < kPreviewCols; ++c)
            g->SetColWidth(c, 105);
        g->SetRowCount(kPreviewRows);
        g->setMinimumHeight(220);
        // Dragged columns move their cells, so the import takes them by position.
        g->horizontalHeader()->setSectionsMovable(true);
        // A dragged header is put back where it was and the cell contents move instead. Position
        // therefore keeps deciding the meaning: column 1 is the width whatever was dragged there.
        connect(g->horizontalHeader(), &QHeaderView::sectionMoved, this,
                [this, g, h](int, int from, int to) {
                    QHeaderView* header = g->horizontalHeader();
                    // Moving the section back would emit sectionMoved again and re-enter this
                    // handler.
                    header->blockSignals(true);
                    header->moveSection(to, from);
                    header->blockSignals(false);
                    // Column 0 carries no data, so a drag from or onto it just ends with the
                    // header restored.
                    if (from < 1 || to < 1)
                        return;
                    TextGrid& p = halves[h].preview;
                    for (int r = 0; r < p.RowCount(); ++r) {
                        // Shifts the columns in between by one. Dragging column 1 to 3 turns A, B,
                        // C into B, C, A. Row 0 is included, so a range text travels with its
                        // column.
                        std::string moved = std::move(p.cell(from, r));
                        for (int c = from; c != to; c += (to > from ? 1 : -1))
                            p.cell(c, r) = std::move(p.cell(c + (to > from ? 1 : -1), r));
                        p.cell(to, r) = std::move(moved);
                    }
                    g->Refresh();
                });
        (h ? StringGrid2 : StringGrid1) = g;
        box->addWidget(g, 5, 0, 1, 4);
        top->addLayout(box);
    }
    return top;
}

void TImportExcel::BuildSheetPanel()
{
    SheetCaption = new QLabel(this);
    SheetCaption->setObjectName("SheetCaption");
    SheetCaption->setTextFormat(Qt::PlainText);
    RangeEdit = new QLineEdit(this);
    RangeEdit->setObjectName("RangeEdit");
    RangeEdit->setMaxLength(32);
    RangeEdit->setFixedWidth(160);
    RangeEdit->setPlaceholderText("A2:D40");
    // Set on the view before the connection below, because setModel gives the view a new selection
    // model.
    sheetModel_ = new WorksheetModel(this);
    SheetView = new QTableView(this);
    SheetView->setObjectName("SheetView");
    SheetView->setModel(sheetModel_);
    SheetView->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SheetView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SheetView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SheetView->verticalHeader()->setDefaultSectionSize(20);
    SheetView->horizontalHeader()->setDefaultSectionSize(90);
    SheetView->setMinimumHeight(220);
    // Keeps `selection`, `hasSelection` and the range box in step with what the user marks in the
    // view. SelectRangeText blocks this signal while it sets the selection itself.
    connect(SheetView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QItemSelection sel = SheetView->selectionModel()->selection();
        if (sel.isEmpty()) {
            hasSelection = false;
            RangeEdit->clear();
            return;
        }
        // The selection may consist of several pieces; the loop takes the rectangle that encloses
        // them.
        int top = sel.first().top(), left = sel.first().left();
        int bottom = sel.first().bottom(), right = sel.first().right();
        for (const QItemSelectionRange& r : sel) {
            top = std::min(top, r.top());
            left = std::min(left, r.left());
            bottom = std::max(bottom, r.bottom());
            right = std::max(right, r.right());
        }
        // The view counts from 0 and CellRange from 1: view rows 1 to 39 with columns 0 to 3
        // become A2:D40.
        selection = workbook::CellRange{top + 1, left + 1, bottom + 1, right + 1};
        hasSelection = true;
        RangeEdit->setText(Q(workbook::Address(selection)));
    });
    connect(RangeEdit, &QLineEdit::returnPressed, this,
            [this] { Guard([this] { SelectRangeText(RangeEdit->text().trimmed().toStdString()); }); });

    UnitHint = new QLabel(this);
    UnitHint->setObjectName("UnitHint");
    UnitHint->setTextFormat(Qt::PlainText);
    {
        QFont f = UnitHint->font();
        f.setBold(true);
        UnitHint->setFont(f);
    }
}

void TImportExcel::ArrangeDialog(QHBoxLayout* top)
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(UnitHint);
    bottom->addSpacing(16);
    bottom->addWidget(SheetCaption, 1);
    bottom->addWidget(RangeEdit);
    bottom->addWidget(BitBtn8);
    // Creating the layout with `this` installs it on the dialog, which also makes the dialog the
    // parent of the widgets placed in it.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 3);
    main->addWidget(SheetView, 2);
    main->addLayout(bottom);
}

void TImportExcel::ConnectHandlers()
{
    connect(LinkBtn1, &QPushButton::clicked, this, [this] { Guard([this] { LinkBtn1Click(); }); });
    connect(LinkBtn2, &QPushButton::clicked, this, [this] { Guard([this] { LinkBtn2Click(); }); });
    connect(PreviewBtn1, &QPushButton::clicked, this, [this] { Guard([this] { PreviewBtn1Click(); }); });
    connect(PreviewBtn2, &QPushButton::clicked, this, [this] { Guard([this] { PreviewBtn2Click(); }); });
    connect(ImportBtn1, &QPushButton::clicked, this, [this] { Guard([this] { ImportBtn1Click(); }); });
    connect(ImportBtn2, &QPushButton::clicked, this, [this] { Guard([this] { ImportBtn2Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });

    // The three functions set here are replaceable steps of LinkClick. An empty path means that
    // the user chose no file.
    ChooseWorkbookFile = [this] {
        return ChooseFileToOpen(this, QString(),
                                Q(Text(kTextSpreadsheets) + " (*.xlsx *.xlsm *.ods *.csv);;" + Text(kTextAllFiles) +
                                  " (*)"))
            .toStdString();
    };
    // Gives the index of the chosen name, or -1 when the user cancels.
    ChooseWorksheet = [this](const QStringList& names) {
        bool ok = false;
        const QString name =
            QInputDialog::getItem(this, windowTitle(), Label14->text(), names, 0, false, &ok);
        return ok ? int(names.indexOf(name)) : -1;
    };

    OpenWorkbook = [](const std::string& path) { return workbook::Workbook::Open(path); };
}

// The unit's name is found at kTextFirstUnitName plus the unit setting. A setting outside the
// known units leaves the hint as it was instead of picking an unrelated text.
void TImportExcel::ShowUnitHint()
{
    const int unit = job_.settings.JedMere;
    if (unit < luMillimetre || unit > luFeetInchFraction)
        return;
    UnitHint->setText(Q(Text(kTextLengthsReadIn) + " " + Text(kTextFirstUnitName + unit)));
}

// Builds the message for a cell CheckPreview refused, naming the place in the worksheet where it
// came from. Expects a data column, 1 to 4, in check.col.
std::string TImportExcel::RefusedCellText(int h, const PreviewCheck& check) const
{
    // The column's range tells where its first row came from; rows typed or
    // changed in the preview have no such place and keep the preview's count.
    workbook::CellRange range;
    const std::string& source = halves[h].preview.cell(check.col, 0);
    if (source.empty() || !workbook::ParseRange(source, range))
        return PreviewCheckText(job_, check);
    // Preview row 1 is the range's first row. With B5:B40 in the heading, a bad cell in preview
    // row 3 is reported as B7, from 5 + 3 - 1. The sum is made in 64 bits so that it cannot
    // overflow.
    const std::string cell = workbook::ColumnName(range.firstCol) + IntToStr(int64_t(range.firstRow) + check.row - 1);
    const std::string field = ColumnLabels[h * 4 + check.col - 1]->text().toStdString();
    std::string found = halves[h].preview.cell(check.col, check.row);
    constexpr size_t kShownBytes = 40;
    // Cuts to at most 40 bytes without splitting a character, so a long text doesn't swell the
    // message box.
    if (found.size() > kShownBytes)
        found = found.substr(0, CharStart(found, kShownBytes)) + "...";
    const int message = check.message == kMsgNotWholeNumber ? kTextNotWholeNumberInCell : kTextNotNumberInCell;
    return Text(message) + " " + cell + " (" + field + "): \"" + found + "\". " + Text(kTextNothingImported);
}

TImportExcel::~TImportExcel()
{
    FormDestroy();
}

const std::string& TImportExcel::Text(int index) const
{
    return job_.Text(index);
}

// An exception must not leave a slot and run through Qt's event loop. Whatever the handler throws
// ends here as an error box, without a file name because none is known at this level.
void TImportExcel::Guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowErrorBox(ReadFailureText(std::current_exception(), ""));
    }
}

// Turns a caught exception of any type into a text for the user; callers inside a catch block pass
// std::current_exception(). An empty path leaves the file name out.
std::string TImportExcel::ReadFailureText(const std::exception_ptr& failure, const std::string& path) const
{
    const std::string unreadable = Text(kMsgWorkbookUnreadable) + (path.empty() ? "" : " (" + path + ")");
    try {
        // Thrown again so that the handlers can sort it by type. bad_alloc and length_error derive
        // from std::exception and must stand before it, or their bare what() text would be shown.
        std::rethrow_exception(failure);
    } catch (const workbook::Error& e) {
        switch (e.kind()) {
        case workbook::ErrorKind::NoWorksheet:
            return Text(kMsgLinkFailed);
        case workbook::ErrorKind::BadRange:
            return Text(kMsgRangeUnreadable);
        default:
            // Why, where the reader can say it in a sentence.
            return e.text() ? unreadable + "\n" + Text(e.text()) : unreadable;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory while a workbook is read or used: the workbook is
        // the cause the user can act on.
        return unreadable;
    } catch (const std::length_error&) {
        return unreadable;
    } catch (const std::exception& e) {
        // The program's own failures (settings, conversions) carry their text.
        return e.what();
    } catch (...) {
        return unreadable;
    }
}

// Loads the links once for each opening. A further call before FormClose returns at once, so links
// made meanwhile are not overwritten from the store.
void TImportExcel::Shown()
{
    if (!closed_)
        return;
    closed_ = false;
    Guard([this] { FormShow(); });
}

// Accepting and rejecting both come through here, so the links are stored either way. Guard keeps
// a failing store from stopping the dialog from closing.
void TImportExcel::done(int result)
{
    Guard([this] { FormClose(); });
    QDialog::done(result);
}

void TImportExcel::BitBtn8Click()
{
    accept();
}

// The count includes the heading row: callers with n data rows pass n + 1.
void TImportExcel::SetPreviewRows(int h, int rows)
{
    grid(h)->SetRowCount(rows);
}

// The path is shortened in the middle to `width` pixels, which keeps its start and the file name
// readable; the tooltip has it whole.
void TImportExcel::ShowLink(int h, int width)
{
    QLabel* book = h ? WorkBE : WorkB;
    const QFontMetrics metrics(Label13->font());
    book->setText(metrics.elidedText(Q(halves[h].link.workbook), Qt::ElideMiddle, width));
    book->setToolTip(Q(halves[h].link.workbook));
    (h ? WorkSE : WorkS)->setText(Q(halves[h].link.worksheet));
}

// Puts a workbook and sheet on view for both halves, replacing what was there. Two null pointers
// empty the view.
void TImportExcel::Activate(const std::shared_ptr<workbook::Workbook>& book, const workbook::Worksheet* sheet)
{
    activeBook = book;
    activeSheet = sheet;
    // The old selection was made on another sheet and would point at unrelated cells here.
    hasSelection = false;
    sheetModel_->SetSheet(sheet);
    RangeEdit->clear();
    SheetCaption->setText(book && sheet ? QFileInfo(Q(book->FullName())).fileName() + " \u2014 " + Q(sheet->Name())
                                        : QString());
}

// Selects a typed range. Returns false with a message when no sheet is on view or the text is no
// range; the former selection then stays.
bool TImportExcel::SelectRangeText(const std::string& text)
{
    workbook::CellRange r;
    if (!activeSheet || !workbook::ParseRange(text, r)) {
        MessageDlg(Text(kMsgRangeUnreadable), MsgType::Error, mbOK);
        return false;
    }
    // With signals on, the selectionChanged handler would replace the typed range by the part of
    // it that the view can mark.
    SheetView->selectionModel()->blockSignals(true);
    SheetView->clearSelection();
    const int rows = sheetModel_->rowCount(), cols = sheetModel_->columnCount();
    // The view marks what it has: with 50 rows shown, A2:D400 is marked to row 50. A range
    // starting outside the view marks nothing.
    if (r.firstRow <= rows && r.firstCol <= cols) {
        const QModelIndex a = sheetModel_->index(r.firstRow - 1, r.firstCol - 1);
        const QModelIndex b = sheetModel_->index(std::min(r.lastRow, rows) - 1, std::min(r.lastCol, cols) - 1);
        SheetView->selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
        SheetView->scrollTo(a);
    }
    SheetView->selectionModel()->blockSignals(false);
    // The blocked signals also kept the view from repainting, so it is told to.
    SheetView->viewport()->update();
    // The range is kept as typed, not as clipped for the view, so the preview reads it whole.
    selection = r;
    hasSelection = true;
    RangeEdit->setText(Q(workbook::Address(r)));
    return true;
}

// Restores the links of both halves and, unless XlAutoPref is 2, reads the remembered ranges into
// the previews. In that mode, or when neither half was ever linked, it just enables the link
// buttons.
void TImportExcel::FormShow()
{
    ShowUnitHint();  // the unit may have changed since the last opening
    SettingsStore& store = importSettingsStore();
    // Tells FormDestroy that the store has been used and is to be flushed.
    storeOpened_ = true;
    const int mode = job_.settings.XlAutoPref;
    for (int h = 0; h < 2; ++h) {
        const char* const* names = h ? kPartNames : kSheetNames;
        std::string values[6];
        for (int i = 0; i < 6; ++i) {
            // A missing key is written with its default, so the read that follows finds a value.
            if (!store.Contains(names[i]))
                store.Write(names[i], QString(i == 0 ? kNoWorkbook : ""));
            values[i] = store.Read(names[i]).toString().toStdString();
        }
        ImportLink& link = halves[h].link;
        link.workbook = values[0];
        link.worksheet = values[1];
        for (int c = 0; c < 4; ++c)
            link.ranges[size_t(c)] = values[c + 2];
        if (mode != 2) {
            // RereadHalf takes the ranges from this heading row, so they must be there before it
            // runs.
            for (int c = 0; c < 4; ++c)
                halves[h].preview.cell(c + 1, 0) = link.ranges[size_t(c)];
            grid(h)->Refresh();
        }
    }
    if (mode == 2) {
        LinkBtn1->setEnabled(true);
        LinkBtn2->setEnabled(true);
        return;
    }
    if (halves[0].link.workbook == kNoWorkbook && halves[1].link.workbook == kNoWorkbook) {
        LinkBtn1->setEnabled(true);
        LinkBtn2->setEnabled(true);
        return;
    }
    for (int h = 0; h < 2; ++h) {
        // A half whose workbook cannot be read shows why and can be linked
        // anew; the other half still rereads its own.
        try {
            // The missing file and too many rows are reported inside; a workbook, sheet or range
            // that fails arrives here as an exception.
            RereadHalf(h);
        } catch (const workbook::Error& e) {
            linkBtn(h)->setEnabled(true);
            const std::string& path = halves[h].link.workbook;
            switch (e.kind()) {
            case workbook::ErrorKind::NoWorksheet:
                ShowErrorBox(Text(kMsgLinkFailed) + " (" + halves[h].link.worksheet + ")");
                break;
            case workbook::ErrorKind::BadRange:
                ShowErrorBox(Text(kMsgRangeUnreadable) + (e.detail().empty() ? std::string() : " (" + e.detail() + ")"));
                break;
            default:
                ShowErrorBox(ReadFailureText(std::current_exception(), path));
            }
        } catch (...) {
            linkBtn(h)->setEnabled(true);
            ShowErrorBox(ReadFailureText(std::current_exception(), halves[h].link.workbook));
        }
    }
}

// Opens the remembered workbook and refills the preview from the remembered ranges. Failures while
// opening or reading are left to FormShow.
void TImportExcel::RereadHalf(int h)
{
    Half& half = halves[h];
    const std::string& path = half.link.workbook;
    // A half never linked has nothing to look for.
    if (path == kNoWorkbook || path.empty()) {
        linkBtn(h)->setEnabled(true);
        return;
    }
    if (!QFileInfo(Q(path)).isFile()) {
        MessageDlg(Text(kMsgWorkbookMissing) + "(" + path + ")", MsgType::Information, mbOK);
        linkBtn(h)->setEnabled(true);
        return;
    }
    half.book = OpenWorkbook(path);
    // Points into half.book, which has to be held as long as the sheet is used.
    half.sheet = &half.book->Sheet(half.link.worksheet);
    Activate(half.book, half.sheet);
    ShowLink(h, 350);
    const bool commas = job_.settings.XlConvComma;
    // Stays -1 when no column has a range, which tells that case from a range that gave 0 rows.
    int rows = -1;
    for (int c = 1; c <= 4; ++c) {
        if (half.link.ranges[size_t(c - 1)].empty())
            continue;
        const workbook::Range range = workbook::Range::FromText(*half.sheet, half.preview.cell(c, 0));
        int n = 0;
        if (ReadPreviewColumn(half.preview, c, range, commas, n) != 0) {
            MessageDlg(Text(kMsgTableRowsExceeded), MsgType::Error, mbOK);
            linkBtn(h)->setEnabled(true);
            return;
        }
        rows = n;
    }
    // Without any remembered range the preview keeps the rows it showed.
    if (rows >= 0)
        SetPreviewRows(h, rows + 1);
    grid(h)->Refresh();
    linkBtn(h)->setEnabled(true);
    // The data has just been read, so it can be imported without another preview. The preview
    // button waits for LinkClick.
    importBtn(h)->setEnabled(true);
    previewBtn(h)->setEnabled(false);
}

// Lets the user choose a workbook and worksheet for half h. Choosing a file and cancelling the
// file dialog are told apart by the empty path, which changes nothing.
void TImportExcel::LinkClick(int h)
{
    const std::string path = ChooseWorkbookFile ? ChooseWorkbookFile() : std::string();
    if (path.empty())
        return;
    // Opened into a local first, so a file that can't be read leaves the half's present link
    // alone.
    std::shared_ptr<workbook::Workbook> book;
    try {
        book = OpenWorkbook(path);
    } catch (...) {
        MessageDlg(ReadFailureText(std::current_exception(), path), MsgType::Error, mbOK);
        return;
    }
    Half& half = halves[h];
    half.book = book;
    half.link.workbook = book->FullName();
    ShowLink(h, 280);
    if (book->SheetCount() == 0) {
        MessageDlg(Text(kMsgLinkFailed), MsgType::Error, mbOK);
        return;
    }
    // A workbook with a single sheet is linked without asking.
    int index = 0;
    if (book->SheetCount() > 1) {
        QStringList names;
        for (const std::string& n : book->SheetNames())
            names << Q(n);
        index = ChooseWorksheet ? ChooseWorksheet(names) : -1;
        if (index < 0 || size_t(index) >= book->SheetCount()) {
            MessageDlg(Text(kMsgLinkFailed), MsgType::Error, mbOK);
            return;
        }
    }
    half.sheet = &book->SheetAt(size_t(index));
    half.link.worksheet = half.sheet->Name();
    ShowLink(h, 280);
    Activate(book, half.sheet);
    // The grid still holds what was there before the new link, so import waits until a preview has
    // been made.
    previewBtn(h)->setEnabled(true);
    importBtn(h)->setEnabled(false);
}

// Copies the selection of the sheet on view into the preview of half h and enables its import. It
// needs both an active sheet and a selection, and says which one is missing.
void TImportExcel::PreviewClick(int h)
{
    if (!activeSheet) {
        MessageDlg(Text(kMsgRangeUnreadable), MsgType::Error, mbOK);
        return;
    }
    if (!hasSelection) {
        MessageDlg(Text(kTextChooseRange), MsgType::Information, mbOK);
        RangeEdit->setFocus();
        return;
    }
    Half& half = halves[h];
    const workbook::Range range(*activeSheet, selection);
    const bool commas = job_.settings.XlConvComma;
    int rows = 0;
    // Gives 0 on success, otherwise the index of the text to show. The half's ranges are passed
    // along because FormClose stores them for the next opening.
    const int result = PreviewSelection(half.preview, half.link.ranges, range, commas, rows);
    if (result == kMsgTooManyColumns) {
        MessageDlgTitled(Text(kMsgTooManyColumns), Text(kMsgPreviewTitle), MsgType::Information, mbOK);
        return;
    }
    if (result != 0) {
        MessageDlg(Text(result), MsgType::Error, mbOK);
        return;
    }
    // One more than the data rows, for the heading row.
    SetPreviewRows(h, rows + 1);
    grid(h)->Refresh();
    importBtn(h)->setEnabled(true);
}

// Checks the preview, finds where the rows go and hands them to the document. A refusal at any
// check returns before ImportRows, so the job's table is not touched by it.
void TImportExcel::ImportClick(int h)
{
    TextGrid& preview = halves[h].preview;
    TStringGrid* g = grid(h);
    // A cell still being edited has its text in the editor; without the commit the import would
    // take the old value.
    if (g->EditorOpen())
        g->CommitEditor();
    // Leaves out the heading row.
    const int n = g->RowCount() - 1;
    const Job& job = job_;
    const PreviewCheck check = CheckPreview(preview, n);
    if (check.message) {
        MessageDlg(RefusedCellText(h, check), MsgType::Error, mbOK);
        return;
    }
    const ImportTarget target = h ? ImportTarget::Parts : ImportTarget::Sheets;
    int start = 0;
    // Appending starts behind the rows already present and counts them against the limit: 10 rows
    // plus 5 new ones are tested as 15. Otherwise the rows start at 0, after the table has been
    // cleared.
    if (job.settings.XlAppend) {
        start = h ? job.PartRowCount : job.SheetRowCount;
        if (start + n > kMaxTableDataRows) {
            MessageDlg(Text(kMsgTableRowsExceeded), MsgType::Error, mbOK);
            return;
        }
    } else {
        if (n > kMaxTableDataRows) {
            MessageDlg(Text(kMsgTableRowsExceeded), MsgType::Error, mbOK);
            return;
        }
        // Only an emptied table is replaced: No and Cancel import nothing.
        if (!clearTable_ || !clearTable_(target))
            return;
    }
    int shortened = 0;
    IncomingChanges changes;
    if (document_.ImportRows(target, preview, n, start, &shortened, &changes) != 0) {
        MessageDlg(Text(kMsgTableRowsExceeded), MsgType::Error, mbOK);
        return;
    }
    // Sent before the message below, so listeners hear of the new rows without waiting for the
    // user to close it.
    emit TablesImported();
    if (shortened > 0)
        MessageDlg(IncomingChangesText(job, changes), MsgType::Information, mbOK);
}

// Stores both links and lets the workbooks go. closed_ makes a second call do nothing until Shown
// opens the dialog again.
void TImportExcel::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    SettingsStore& store = importSettingsStore();
    for (int h = 0; h < 2; ++h) {
        const char* const* names = h ? kPartNames : kSheetNames;
        const ImportLink& link = halves[h].link;
        store.Write(names[0], Q(link.workbook));
        store.Write(names[1], Q(link.worksheet));
        for (int c = 0; c < 4; ++c)
            store.Write(names[c + 2], Q(link.ranges[size_t(c)]));
    }
    // Comes before the release below, after the links of both halves have been written.
    store.Flush();
    // The workbooks are let go; the next opening reads them anew.
    Activate(nullptr, nullptr);
    // The view was emptied first because its model points into a workbook. These are the
    // references the halves still hold, and the sheet pointer goes before the book that owns the
    // sheet.
    for (Half& half : halves) {
        half.sheet = nullptr;
        half.book.reset();
    }
}

// Runs from the destructor, where an escaping exception would end the program, so failures are
// swallowed. A dialog that was never shown leaves the store alone.
void TImportExcel::FormDestroy()
{
    if (!storeOpened_)
        return;
    try {
        importSettingsStore().Flush();
    } catch (...) {
        // The settings were written at each closing.
    }
}
