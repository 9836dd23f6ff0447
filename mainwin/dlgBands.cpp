/*
 * Edits the edge-band table in a grid whose text lives in BandGrid, and writes it to the band
 * file. Cell edits are checked as they are made, against the text the cell held before. Adding,
 * deleting and saving work on the rows read out of the grid. Saving commits the open editor,
 * writes the file, reads it back into the grid and then has the program reload its own table.
 */
#include "mainwin/dlgBands.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <stdexcept>
#include "core/limits.h"
#include "core/usertext.h"

#include "mainwin/folders.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/stringgrid.h"


namespace {

const char* const kBandFile = "Config/bands.bvh";
}  // namespace

TBands::TBands(const Job& job, QWidget* parent) : TCaptionedDialog(kCaptionsBands, parent), job_(job)
{
    setObjectName("Bands");
    setFixedSize(560, 330);

    StringGrid1 = new TStringGrid(&BandGrid, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->CellLimit = BandFieldLimit;
    StringGrid1->SetFixedCols(0);
    // Titles and band 0 are fixed, so editable rows start at 2; Deleterow1Click counts on the same
    // number.
    StringGrid1->SetFixedRows(2);
    StringGrid1->SetRowHeight(16);
    StringGrid1->setFont(QFont("Verdana", 8));
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setGeometry(8, 8, 544, 276);
    const int widths[] = {83, 138, 130, 115, 61};
    for (int c = 0; c < 5; ++c)
        StringGrid1->SetColWidth(c, widths[c]);

    btnBandSave = new QPushButton("OK", this);
    btnBandSave->setObjectName("btnBandSave");
    btnBandSave->setGeometry(452, 294, 100, 27);
    // A failed write leaves the dialog open with its rows, so nothing typed is lost.
    connect(btnBandSave, &QPushButton::clicked, this, [this] {
        if (btnBandSaveClick())
            accept();
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Newbandtype1 = PopupMenu1->addAction("New band type");
    Newbandtype1->setObjectName("Newbandtype1");
    Deleterow1 = PopupMenu1->addAction("Delete row");
    Deleterow1->setObjectName("Deleterow1");
    connect(Newbandtype1, &QAction::triggered, this, [this] { Newbandtype1Click(); });
    connect(Deleterow1, &QAction::triggered, this, [this] { Deleterow1Click(); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });

    StringGrid1->OnSelectCell = [this](int col, int row) {
        const bool editing = StringGrid1->EditorOpen();
        if ((col == 1 || col == 3) && editing && !ValidateBandCell(StringGrid1->Col(), StringGrid1->Row()))
            return false;
        // The editor closes with the move and checks its cell against that
        // cell's own old text before the target's text is taken.
        if (editing)
            StringGrid1->CommitEditor();
        TextBeforeEdit = BandGrid.cell(col, row);
        return true;
    };
    StringGrid1->OnGetEditText = [this](int col, int row) { TextBeforeEdit = BandGrid.cell(col, row); };
    StringGrid1->OnSetEditText = [this](int col, int row) { ValidateBandCell(col, row); };
    StringGrid1->OnMouseDown = [this](Qt::MouseButton button, const QPoint& pos) {
        if (button != Qt::RightButton)
            return;
        int col = 0, row = 0;
        const bool onCell = StringGrid1->MouseToCell(pos, col, row);
        if (onCell && !StringGrid1->IsFixed(col, row))
            StringGrid1->SelectCell(col, row);
        // popup() emits aboutToShow, and PopupMenu1Popup sets the delete action's state there; the
        // disabling below has to come after it or it would be overwritten.
        PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos));
        // "Delete row" takes the current row: over band 0, or over a row the
        // selection could not move to, it would delete a band not pointed at.
        if (onCell && StringGrid1->Row() != row)
            Deleterow1->setEnabled(false);
    };

    LoadGridFromFile();
}

void TBands::keyPressEvent(QKeyEvent* event)
{
    // Enter in a cell's editor ends that edit; the dialog stays open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && StringGrid1->EditorOpen()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TBands::LoadGridFromFile()
{
    std::vector<BandType> bands;
    std::string error, userFileError;  // the main window tells of a broken per-user file
    // A failure throws, out of the constructor too, so a dialog is not left standing without its
    // table.
    if (!ReadBandFiles(UserFolder() + kBandFile, ProgramFolder() + kBandFile, LengthUnitNow(), bands, error,
                       userFileError))
        throw std::runtime_error(TextRef(kTextBandTableNotLoaded) + "\n" + error);
    StringGrid1->SetRowCount(BandRowsToGrid(bands, BandGrid));
    StringGrid1->SetFixedRows(2);
    StringGrid1->Refresh();
}

bool TBands::ValidateBandCell(int col, int row)
{
    // The shared check returns 0 for an accepted cell, else the number of the message to show. The
    // cell is redrawn in both cases because the check may have changed its text.
    const int k = ::ValidateBandCell(BandGrid, col, row, TextBeforeEdit, LengthUnitNow());
    StringGrid1->RefreshCell(col, row);
    if (k == 0)
        return true;
    MessageDlgAtPointer(job_.Text(k), MsgType::Error, mbOK);
    return false;
}

// Three rows are the titles, band 0 and one band type, so the last type cannot be deleted.
void TBands::PopupMenu1Popup() { Deleterow1->setEnabled(StringGrid1->RowCount() > 3); }

void TBands::Newbandtype1Click()
{
    // The band table holds kBandTypes types: the grid has no room for more.
    if (StringGrid1->RowCount() >= BandGrid.RowCount())
        return;
    // With 5 rows shown, row 5 is emptied and then becomes the sixth. Clearing comes first so that
    // text stored there earlier does not show up.
    BandGrid.ClearRow(StringGrid1->RowCount());
    StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
    StringGrid1->setFocus();
}

void TBands::Deleterow1Click()
{
    const int row = StringGrid1->Row();
    // The titles, band 0 and a row without a code are left alone, without a question.
    if (row < 2 || row >= StringGrid1->RowCount() || BandGrid.cell(0, row).empty())
        return;
    if (MessageDlgAtPointer(job_.Text(305), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // The deletion is made in a copy and the grid is rebuilt from the result, so a refused
    // deletion leaves the grid as it was.
    auto rows = BandRowsFromGrid(BandGrid, StringGrid1->RowCount());
    if (!DeleteBandRow(rows, row))
        return;
    StringGrid1->SetRowCount(BandRowsToGrid(rows, BandGrid));
    StringGrid1->SetFixedRows(2);
    StringGrid1->Refresh();
}

bool TBands::btnBandSaveClick()
{
    // Text still in the open cell editor would otherwise be missing from the file.
    StringGrid1->CommitEditor();
    const auto bands = BandsToSave(BandRowsFromGrid(BandGrid, StringGrid1->RowCount()));
    std::string error;
    if (!SaveBands(DataFileForWriting(kBandFile), bands, error, LengthUnitNow())) {
        ShowErrorBox(error);
        return false;
    }
    ReloadKeepingExacts(bands);
    // Comes last because it reads the file just written; if it throws, true is not returned and
    // the dialog does not close.
    if (reloadBands_)
        reloadBands_();
    return true;
}

void TBands::ReloadKeepingExacts(const std::vector<BandType>& written)
{
    // The order matters: the exact lengths are put back into the grid that the reload has just
    // filled.
    LoadGridFromFile();
    KeepBandExacts(BandGrid, written);
}

std::vector<BandType> TBands::EditedBands()
{
    StringGrid1->CommitEditor();
    return BandsToSave(BandRowsFromGrid(BandGrid, StringGrid1->RowCount()));
}
