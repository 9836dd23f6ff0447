// The archive page: a folder tree, a name filter and the list of the
// folder's projects with their stock value. Nothing here changes the job.
#include "mainwin/archivepage.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/convert.h"
#include "mainwin/archivepage_scan.h"
#include "mainwin/messages.h"
#include "mainwin/stringgrid.h"
#include "mainwin/widgets.h"
#include "projectfiles/archive.h"

namespace {

constexpr int kArchiveRows = 9999;
constexpr int kMsgUnreadableMark = 395;

// The name column is not selectable.
bool StringGrid3SelectCell(int col, int) { return col != 0; }

}  // namespace

ArchivePage::ArchivePage(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    BuildBrowsePanel();
    page->addWidget(panArchiveBrowse);
    BuildListPanel();
    page->addWidget(panArchiveMain, 1);

    StringGrid3->OnSelectCell = StringGrid3SelectCell;
    StringGrid3->OnSetEditText = std::bind_front(&ArchivePage::StringGrid3SetEditText, this);
    panArchiveMain->installEventFilter(this);
    Edit18->installEventFilter(this);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ArchivePage::DirectoryListBox1Change);
    archiveScan = new ArchiveScan(this, std::bind_front(&ArchivePage::TakeRows, this), [this] { ScanDone(); });
    connect(BitBtn18, &QPushButton::clicked, this, &ArchivePage::BitBtn18Click);
}

ArchivePage::~ArchivePage()
{
    // The scan waits for the file being read; then the list goes before the
    // rows it shows.
    delete archiveScan;
    delete panArchiveMain;
}

// The folder tree, the filter and the print button.
void ArchivePage::BuildBrowsePanel()
{
    panArchiveBrowse = new QWidget(this);
    panArchiveBrowse->setObjectName("panArchiveBrowse");
    panArchiveBrowse->setFixedWidth(172);
    auto* browse = new QVBoxLayout(panArchiveBrowse);
    browse->setContentsMargins(0, 0, 0, 0);
    // The folder tree starts at the file system's root, where every mounted
    // file system is a folder: it stands in for a drive list.
    DirectoryModel = new QFileSystemModel(this);
    DirectoryModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    DirectoryModel->setReadOnly(true);
    DirectoryModel->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(panArchiveBrowse);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setModel(DirectoryModel);
    DirectoryListBox1->setRootIndex(DirectoryModel->index(QDir::rootPath()));
    for (int c = 1; c < DirectoryModel->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->setHeaderHidden(true);
    browse->addWidget(DirectoryListBox1, 1);
    Label69 = NamedLabel("Label69", panArchiveBrowse, "Filter");
    browse->addWidget(Label69);
    Edit18 = NamedEdit("Edit18", panArchiveBrowse, "");
    browse->addWidget(Edit18);
    Label70 = NamedLabel("Label70", panArchiveBrowse, "");
    Label70->setWordWrap(true);
    browse->addWidget(Label70);
    BitBtn18 = NamedButton("BitBtn18", panArchiveBrowse, "Print");
    browse->addWidget(BitBtn18);
}

// The column headers, the list, the scan's progress and the grand total.
void ArchivePage::BuildListPanel()
{
    panArchiveMain = new QWidget(this);
    panArchiveMain->setObjectName("panArchiveMain");
    auto* main = new QVBoxLayout(panArchiveMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);
    panArchiveHeader = new QWidget(panArchiveMain);
    panArchiveHeader->setFixedHeight(QFontMetrics(font()).height() + 4);
    Label62 = NamedLabel("Label62", panArchiveHeader, "Name");
    Label63 = NamedLabel("Label63", panArchiveHeader, "Area");
    Label64 = NamedLabel("Label64", panArchiveHeader, "Price");
    Label65 = NamedLabel("Label65", panArchiveHeader, "Total");
    main->addWidget(panArchiveHeader);
    StringGrid3 = new TStringGrid(&grid_, panArchiveMain);
    StringGrid3->setObjectName("StringGrid3");
    StringGrid3->SetFixedCols(0);
    StringGrid3->SetRowCount(kArchiveRows + 1);
    StringGrid3->horizontalHeader()->hide();
    main->addWidget(StringGrid3, 1);
    auto* totalRow = new QHBoxLayout;
    ArchiveProgress = new QProgressBar(panArchiveMain);
    ArchiveProgress->setObjectName("ArchiveProgress");
    ArchiveProgress->setMaximumWidth(240);
    ArchiveProgress->setFormat("%v / %m");
    ArchiveProgress->hide();
    totalRow->addWidget(ArchiveProgress);
    totalRow->addStretch(1);
    Label16 = NamedLabel("Label16", panArchiveMain, "Total:");
    Label17 = NamedLabel("Label17", panArchiveMain, "0");
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label17->setMinimumWidth(120);
    totalRow->addWidget(Label16);
    totalRow->addWidget(Label17);
    main->addLayout(totalRow);
}

bool ArchivePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panArchiveMain && event->type() == QEvent::Resize)
        LayoutGrid();
    if (watched != Edit18 || event->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->text() != QString(QChar(20)))
        return false;
    BitBtn17Click();
    return true;
}

void ArchivePage::DirectoryListBox1Change(const QModelIndex& current)
{
    if (current.isValid())
        SetFolder(S(DirectoryModel->filePath(current)));
}

void ArchivePage::Entered()
{
    // The projects folder may have been made since the start: show it.
    SetFolder(folder_, false);
    BitBtn17Click();
}

void ArchivePage::Left()
{
    if (archiveScan->Running()) {
        archiveScan->Cancel();
        ArchiveProgress->hide();
    }
}

void ArchivePage::ScanDone() { ArchiveProgress->hide(); }

void ArchivePage::LayoutGrid()
{
    if (!StringGrid3)
        return;
    const double a = StringGrid3->width() - 22;
    const int widths[4] = {int(0.6 * a), int(0.15 * a), int(0.1 * a), int(0.15 * a)};
    for (int c = 0; c < 4; ++c)
        StringGrid3->SetColWidth(c, widths[c]);
    const int x0 = StringGrid3->x() - panArchiveHeader->x();
    QLabel* heads[4] = {Label62, Label63, Label64, Label65};
    int left = 0;
    for (int c = 0; c < 4; ++c) {
        QLabel* l = heads[c];
        l->adjustSize();
        const int half = QFontMetrics(l->font()).horizontalAdvance(l->text()) / 2;
        l->move(x0 + (c == 0 ? 2 : half + left), 1);
        left += widths[c];
    }
}

void ArchivePage::SetFolder(const std::string& folder, bool scan)
{
    folder_ = folder;
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
    const QModelIndex index = DirectoryModel->index(Q(folder_));
    if (index.isValid() && DirectoryListBox1->currentIndex() != index) {
        const QSignalBlocker block(DirectoryListBox1->selectionModel());
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    if (scan)
        BitBtn17Click();
}

void ArchivePage::BitBtn17Click()
{
    LayoutGrid();
    // The list fills as the files are read; rows of an earlier list would
    // read as files of this folder.
    for (int i = 1; i <= rowCount_; ++i)
        grid_.ClearRow(i);
    rowCount_ = 0;
    Label17->setText(Q(ArchiveGrandTotal({})));
    StringGrid3->Refresh();
    ArchiveProgress->setRange(0, 0);
    ArchiveProgress->show();
    archiveScan->Start(folder_, S(Edit18->text()), services_.areaStyle(), kArchiveRows);
}

bool ArchivePage::ScanRunning() const
{
    return archiveScan->Running();
}

void ArchivePage::TakeRows(int first, std::vector<ArchiveRow>& rows, int listed)
{
    if (listed > 0)
        ArchiveProgress->setRange(0, listed);
    int r = first - 1;
    for (const ArchiveRow& row : rows) {
        ++r;
        grid_.cell(0, r) = row.name;
        grid_.cell(1, r) = row.unreadable ? services_.text(kMsgUnreadableMark) : row.area;
        grid_.cell(2, r) = row.price;
        grid_.cell(3, r) = row.total;
    }
    ArchiveProgress->setValue(r);
    if (rows.empty())
        return;
    rowCount_ = r;
    ShowGrandTotal();
    StringGrid3->Refresh();
}

void ArchivePage::StringGrid3SetEditText(int col, int row)
{
    if (col != 2)
        return;
    try {
        grid_.cell(3, row) = ArchivePriceTotal(grid_.cell(1, row), grid_.cell(2, row));
        ShowGrandTotal();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    }
    StringGrid3->RefreshCell(3, row);
}

void ArchivePage::BitBtn18Click()
{
    std::vector<ArchiveRow> rows;
    for (int i = 1; i <= rowCount_; ++i)
        rows.push_back({grid_.cell(0, i), grid_.cell(1, i), grid_.cell(2, i), grid_.cell(3, i)});
    // The folder as the folder list names it: no separator at its end (the root keeps its own).
    std::string folder = folder_;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string heading = services_.text(23) + folder + services_.text(24) + DateToStr(LocalNow());
    // The list shares the lists' plain-text printing.
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    services_.printLines(ArchivePrintLines(heading, services_.text(25), rows), mono, services_.text(16));
}

void ArchivePage::ShowGrandTotal()
{
    std::vector<std::string> totals;
    for (int i = 1; i <= rowCount_; ++i)
        totals.push_back(grid_.cell(3, i));
    Label17->setText(Q(ArchiveGrandTotal(totals)));
}
