// The archive page: a folder tree, a name filter and the list of the
// folder's projects with their stock value. Nothing here changes the job.
#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/convert.h"
#include "mainwin/archivepage_scan.h"
#include "mainwin/folders.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/stringgrid.h"
#include "mainwin/widgets.h"
#include "printing/programprinter.h"
#include "projectfiles/archive.h"

namespace {

constexpr int kArchiveRows = 9999;
constexpr int kMsgUnreadableMark = 395;

class Hook : public QObject {
public:
    Hook(QObject* target, std::function<bool(QEvent*)> handler) : QObject(target), handler_(std::move(handler))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

private:
    std::function<bool(QEvent*)> handler_;
};

}  // namespace

void TMainForm::BuildArchivePage()
{
    auto* page = new QHBoxLayout(Arhiva);
    page->setContentsMargins(4, 4, 4, 4);

    panArchiveBrowse = new QWidget(Arhiva);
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
    page->addWidget(panArchiveBrowse);

    panArchiveMain = new QWidget(Arhiva);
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
    StringGrid3 = new TStringGrid(&ArchiveGrid, panArchiveMain);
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
    page->addWidget(panArchiveMain, 1);

    StringGrid3->OnSelectCell = [](int col, int) { return col != 0; };
    StringGrid3->OnSetEditText = [this](int col, int row) { StringGrid3SetEditText(col, row); };
    new Hook(panArchiveMain, [this](QEvent* e) {
        if (e->type() == QEvent::Resize)
            LayoutArchiveGrid();
        return false;
    });
    new Hook(Edit18, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->text() != QString(QChar(20)))
            return false;
        BitBtn17Click();
        return true;
    });
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    SetArchiveFolder(S(DirectoryModel->filePath(current)));
            });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == Arhiva) {
            // The projects folder may have been made since the start: show it.
            SetArchiveFolder(ArchiveFolder, false);
            BitBtn17Click();
        } else if (archiveScan->Running()) {
            archiveScan->Cancel();
            ArchiveProgress->hide();
        }
    });
    archiveScan = new ArchiveScan(
        this, [this](int first, std::vector<ArchiveRow>& rows, int listed) { TakeArchiveRows(first, rows, listed); },
        [this] { ArchiveProgress->hide(); });
    connect(BitBtn18, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
}

void TMainForm::LayoutArchiveGrid()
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

void TMainForm::SetArchiveFolder(const std::string& folder, bool scan)
{
    ArchiveFolder = folder;
    if (!ArchiveFolder.empty() && ArchiveFolder.back() != '/')
        ArchiveFolder += '/';
    const QModelIndex index = DirectoryModel->index(Q(ArchiveFolder));
    if (index.isValid() && DirectoryListBox1->currentIndex() != index) {
        const QSignalBlocker block(DirectoryListBox1->selectionModel());
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    if (scan)
        BitBtn17Click();
}

void TMainForm::BitBtn17Click()
{
    LayoutArchiveGrid();
    // The list fills as the files are read; rows of an earlier list would
    // read as files of this folder.
    for (int i = 1; i <= ArchiveRowCount; ++i)
        ArchiveGrid.ClearRow(i);
    ArchiveRowCount = 0;
    Label17->setText(Q(ArchiveGrandTotal({})));
    StringGrid3->Refresh();
    ArchiveProgress->setRange(0, 0);
    ArchiveProgress->show();
    archiveScan->Start(ArchiveFolder, S(Edit18->text()), job.settings.AreaStyle, kArchiveRows);
}

bool TMainForm::ArchiveScanRunning() const
{
    return archiveScan->Running();
}

void TMainForm::TakeArchiveRows(int first, std::vector<ArchiveRow>& rows, int listed)
{
    if (listed > 0)
        ArchiveProgress->setRange(0, listed);
    int r = first - 1;
    for (const ArchiveRow& row : rows) {
        ++r;
        ArchiveGrid.cell(0, r) = row.name;
        ArchiveGrid.cell(1, r) = row.unreadable ? job.Text(kMsgUnreadableMark) : row.area;
        ArchiveGrid.cell(2, r) = row.price;
        ArchiveGrid.cell(3, r) = row.total;
    }
    ArchiveProgress->setValue(r);
    if (rows.empty())
        return;
    ArchiveRowCount = r;
    std::vector<std::string> totals;
    for (int i = 1; i <= ArchiveRowCount; ++i)
        totals.push_back(ArchiveGrid.cell(3, i));
    Label17->setText(Q(ArchiveGrandTotal(totals)));
    StringGrid3->Refresh();
}

void TMainForm::StringGrid3SetEditText(int col, int row)
{
    if (col != 2)
        return;
    try {
        ArchiveGrid.cell(3, row) = ArchivePriceTotal(ArchiveGrid.cell(1, row), ArchiveGrid.cell(2, row));
        std::vector<std::string> totals;
        for (int i = 1; i <= ArchiveRowCount; ++i)
            totals.push_back(ArchiveGrid.cell(3, i));
        Label17->setText(Q(ArchiveGrandTotal(totals)));
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    }
    StringGrid3->RefreshCell(3, row);
}

void TMainForm::BitBtn18Click()
{
    std::vector<ArchiveRow> rows;
    for (int i = 1; i <= ArchiveRowCount; ++i)
        rows.push_back({ArchiveGrid.cell(0, i), ArchiveGrid.cell(1, i), ArchiveGrid.cell(2, i), ArchiveGrid.cell(3, i)});
    // The folder as the folder list names it: no separator at its end (the root keeps its own).
    std::string folder = ArchiveFolder;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string heading = job.Text(23) + folder + job.Text(24) + DateToStr(LocalNow());
    // The list shares the lists' hidden text box and plain-text printing.
    ArhMemo->clear();
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    QTextCharFormat format;
    format.setFont(mono);
    ArhMemo->setCurrentCharFormat(format);
    for (const std::string& line : ArchivePrintLines(heading, job.Text(25), rows))
        AddArhMemoLine(line);
    PrintTextBox(ArhMemo, job.Text(16));
}
