// The archive page: a folder tree, a name filter and the list of the
// folder's projects with their stock value. Nothing here changes the job.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/job.h"  // TextGrid

class ArchiveScan;
struct ArchiveRow;
class QFileSystemModel;
class QFont;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTreeView;
class TStringGrid;

class ArchivePage : public QWidget {
    Q_OBJECT
public:
    // What the page takes from the window it sits in.
    struct Services {
        std::function<std::string(int index)> text;  // a language text
        std::function<int()> areaStyle;              // the area unit of the list
        // Prints the lines in `font` under `title`.
        std::function<void(const std::vector<std::string>& lines, const QFont& font, const std::string& title)>
            printLines;
    };
    ArchivePage(Services services, QWidget* parent);
    ~ArchivePage() override;

    // The folder listed, ending with "/".
    const std::string& Folder() const { return folder_; }
    // Rows 1.. are the listed files (row 0 is unused); RowCount() of them
    // the last scan filled.
    const TextGrid& Rows() const { return grid_; }
    int RowCount() const { return rowCount_; }
    bool ScanRunning() const;

public slots:
    // Lists `folder` (scan) or only shows it in the folder tree.
    void SetFolder(const std::string& folder, bool scan = true);
    // Prints the list.
    void BitBtn18Click();
    void LayoutGrid();
    // The page shown: the projects folder may have been made since the start.
    void Entered();
    // Another page shown: the scan stops.
    void Left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The scan of the folder into the list, on a thread of its own; leaving
    // the page or another folder cancels it.
    void BitBtn17Click();
    // A folder chosen in the folder tree: lists it.
    void DirectoryListBox1Change(const QModelIndex& current);
    void ScanDone();

private:
    void BuildBrowsePanel();
    void BuildListPanel();
    void TakeRows(int first, std::vector<ArchiveRow>& rows, int listed);
    void StringGrid3SetEditText(int col, int row);
    void ShowGrandTotal();

    Services services_;
    TextGrid grid_{4, 10000};
    int rowCount_ = 0;
    std::string folder_;

    QWidget* panArchiveBrowse = nullptr;
    QWidget* panArchiveMain = nullptr;
    QWidget* panArchiveHeader = nullptr;  // holds the column headers
    QTreeView* DirectoryListBox1 = nullptr;
    QFileSystemModel* DirectoryModel = nullptr;
    QLabel* Label69 = nullptr;            // filter
    QLineEdit* Edit18 = nullptr;
    QLabel* Label70 = nullptr;            // filter hint
    QPushButton* BitBtn18 = nullptr;      // print the list
    QLabel* Label62 = nullptr;            // column headers: name, area, price, total
    QLabel* Label63 = nullptr;
    QLabel* Label64 = nullptr;
    QLabel* Label65 = nullptr;
    QLabel* Label16 = nullptr;            // "Total:"
    QLabel* Label17 = nullptr;            // the grand total
    TStringGrid* StringGrid3 = nullptr;
    QProgressBar* ArchiveProgress = nullptr;  // shown while a folder is scanned
    ArchiveScan* archiveScan = nullptr;
};
