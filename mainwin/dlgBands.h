#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/job.h"
#include "mainwin/captioneddialog.h"
#include "mainwin/model/lengthunit.h"

class QAction;
class QMenu;
class QPushButton;
class TStringGrid;

// The edge-band table dialog: one row per band type, row 1 being band 0.
// A change of unit takes its rows, what is typed there included.
class TBands : public TCaptionedDialog, public BandEditor {
    Q_OBJECT
public:
    // Lengths are shown and checked in the job's length unit.
    explicit TBands(const Job& job, QWidget* parent = nullptr);

    // The grid's text: row 0 titles, rows 1.. the band types (code,
    // thickness, mark, extra length, price). Room for every band type.
    TextGrid BandGrid{5, kBandTypes + 1};
    TStringGrid* StringGrid1 = nullptr;
    QPushButton* btnBandSave = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Newbandtype1 = nullptr;
    QAction* Deleterow1 = nullptr;

    // Reads the band file into the grid; throws when it cannot be read.
    void LoadGridFromFile();
    // Writes the grid to the band file, reloads the grid and the program's
    // band table. Returns false (after the error box) when the file could
    // not be written; throws when the program cannot read it back.
    bool btnBandSaveClick();
    // The band file was rewritten elsewhere with `written`: the grid reads it
    // back and keeps their exact lengths, as after its own save.
    void ReloadKeepingExacts(const std::vector<BandType>& written);
    // The rows that go into the band file, the cell being edited committed.
    std::vector<BandType> EditedBands() override;
    void ShowWrittenBands(const std::vector<BandType>& written) override { ReloadKeepingExacts(written); }
    void Newbandtype1Click();
    void Deleterow1Click();
    void PopupMenu1Popup();
    bool ValidateBandCell(int col, int row);

    // Text of the cell being edited, put back when its check fails.
    std::string TextBeforeEdit;

    // Reads the job's band table again from the file just written; throws
    // when it cannot (the save ends with that failure).
    void SetBandReload(std::function<void()> reload) { reloadBands_ = std::move(reload); }

protected:
    void Showing() override { CentreOnParent(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    int LengthUnitNow() const { return job_.settings.JedMere; }
    const Job& job_;
    std::function<void()> reloadBands_;
};
