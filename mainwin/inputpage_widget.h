// The input page: the sheet and part tables with their entry boxes, the
// statistics and the optimisation buttons. The page owns and lays out its
// widgets, moves the focus along its boxes and checks the table cells; the
// window adds the entry rows, runs the commands and keeps the menus.
#pragma once

#include <QWidget>

#include <map>
#include <string>

#include "core/job.h"

class ProjectDocument;
class QComboBox;
class QHBoxLayout;
class QKeyEvent;
class QPainter;
class QLabel;
class QLineEdit;
class QPushButton;
class TStringGrid;
struct CellAddress;

class InputPageWidget : public QWidget {
    Q_OBJECT
public:
    // The tables show the document's and edit their cells in place; what
    // follows an edit, and every other change, goes through its commands.
    InputPageWidget(ProjectDocument& document, QWidget* parent);

    // The controls the window works with; the others are found by their
    // objectName like these.
    TStringGrid* StringGrid1() const { return StringGrid1_; }  // sheets
    TStringGrid* StringGrid2() const { return StringGrid2_; }  // parts
    QLineEdit* Edit1() const { return Edit1_; }  // sheet description
    QLineEdit* Edit2() const { return Edit2_; }  // sheet length
    QLineEdit* Edit3() const { return Edit3_; }  // sheet width
    QLineEdit* Edit4() const { return Edit4_; }  // sheet quantity
    QLineEdit* Edit5() const { return Edit5_; }  // part initials
    QLineEdit* Edit6() const { return Edit6_; }  // part length
    QLineEdit* Edit7() const { return Edit7_; }  // part width
    QLineEdit* Edit8() const { return Edit8_; }  // part quantity
    QLineEdit* Edit16() const { return Edit16_; }  // banded length edges
    QLineEdit* Edit17() const { return Edit17_; }  // banded width edges
    QComboBox* ComboBox1() const { return ComboBox1_; }  // band cell editor over StringGrid2
    QComboBox* ComboBox2() const { return ComboBox2_; }  // band of new parts
    QLabel* Label10() const { return Label10_; }  // titles of the part entry boxes
    QLabel* Label11() const { return Label11_; }
    QLabel* Label12() const { return Label12_; }
    QLabel* Label42() const { return Label42_; }
    QLabel* Label48() const { return Label48_; }
    QLabel* Label52() const { return Label52_; }
    QLabel* Label53() const { return Label53_; }
    QLabel* Label15() const { return Label15_; }  // sheet table caption with total
    QLabel* Label21() const { return Label21_; }  // part table caption with total
    QPushButton* BitBtn3() const { return BitBtn3_; }  // clear sheets
    QPushButton* BitBtn4() const { return BitBtn4_; }  // clear parts
    QPushButton* Button4() const { return Button4_; }  // automatic optimisation
    QPushButton* Button1() const { return Button1_; }  // manual optimisation
    QPushButton* BitBtn15() const { return BitBtn15_; }  // usable offcuts into stock
    QPushButton* TableMinus() const { return TableMinus_; }  // used sheets out of stock
    QPushButton* BitBtn1() const { return BitBtn1_; }  // print the sheet list
    QPushButton* BitBtn2() const { return BitBtn2_; }  // print the part list
    // The table captions with their totals, the statistics captions in the
    // current units, and the job's statistics in the value labels.
    void ShowTableCaptions();
    void ShowStatisticsCaptions();
    void ShowStatistics();
    // The band boxes list the job's band types; the band chosen for the
    // next part stays chosen while its type exists.
    void ShowBandTypes();

    // The sheet table's columns share its width, none narrower than its
    // title or usual text.
    void FitSheetColumns();
    // The part entry row and table across the panel, the band boxes shown
    // exactly when edge banding is on.
    void LayoutPartPanel();
    // The band editor over a band cell of the part table, its list open or
    // not; HideBandEditor takes it away.
    void ShowBandEditor(int col, int row, bool openList);
    void HideBandEditor();
    // A cell the run cannot read, current and in sight.
    void ShowCellAtFault(const CellAddress& at);
    // A value still in a table cell's editor goes into the job before a
    // command reads it, checked as leaving the cell checks it. False when
    // the check refused it (the cell has its old text back, the box said why).
    bool CommitCellEdits();
    // A length box shows `value` in the current unit, keeping it exactly.
    void ShowEntryLength(QLineEdit* box, LengthTenths value);
    // The part length and width boxes follow a unit change like the cells.
    void ConvertPartEntryBoxes(int oldUnit, int newUnit);

signals:
    // The tables changed: the result shown no longer matches them.
    void ResultOutdated();
    // The Delete key on a table; the right button on a used table, at a
    // place on the screen.
    void DeleteRowAsked(bool parts);
    void RowMenuAsked(bool parts, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Edit2Edited(const QString& text);
    // Every part's rotation locked or freed, by turns.
    void BitBtn16Click();
    // A band type chosen in the band cell editor.
    void ComboBox1Change(int index);

private:
    // Grain lines (the part keeps its direction) or a turning arrow (the
    // part may be rotated).
    static QPixmap GrainPixmap(bool locked);
    // The grain button shows what it does next: lock every part or free them.
    void ShowGrainButton(bool locked);
    QFont BuildSheetPanel(QHBoxLayout* tables);
    void BuildPartPanel(QHBoxLayout* tables, const QFont& bold);

    // Events of `target` come to eventFilter while it is still of its class.
    void Watch(QObject* target);
    bool EntryBoxEvent(QLineEdit* box, QEvent* e);
    bool EntryBoxKey(QLineEdit* box, QKeyEvent* k);
    // Enter in the sheet quantity box; Enter or Tab in the part quantity box.
    void AppendSheetEntry();
    void AppendPartEntry();
    // A length box left for another control of the window: its text checked
    // and kept exactly, or refused.
    void CheckLengthBox(QLineEdit* box);
    void RefuseEntryLength(QLineEdit* box, int textIndex, QPoint at);
    // After a refused entry row: the focus to its box at fault, text selected.
    void FocusEntryAtFault(QLineEdit* length, QLineEdit* width, QLineEdit* quantity);
    ExactLength* EntryExact(const QLineEdit* box);
    // The sheet and part tables' cell events (`grid` is either).
    bool TableSelectCell(TStringGrid* grid, int col, int row);
    bool TableKeyPress(TStringGrid* grid, QKeyEvent* k);
    void TableGetEditText(TStringGrid* grid, int col, int row);
    void TableSetEditText(TStringGrid* grid, int col, int row);
    void TableMouseDown(TStringGrid* grid, Qt::MouseButton button, const QPoint& pos);
    bool DrawPartCell(QPainter* p, const QRect& rect, int col, int row);
    void PartTableScrolled();
    bool BandEditorEvent(QEvent* e);
    bool PartViewportEvent(QEvent* e);
    // The band list over a band cell still current after a double-click.
    void OpenBandList(int col, int row);

    ProjectDocument& document_;
    const Job& job_;  // the document's
    // The edited cell's text when its editing began: a refused edit puts it back.
    std::string cellTextBeforeEdit_;
    bool cellEditRefused_ = false;
    // Exact lengths behind the texts of the four length boxes (see ExactLength).
    ExactLength Edit2Exact_, Edit3Exact_, Edit6Exact_, Edit7Exact_;
    // What the grain button does next: 1 locks every part, 0 frees them.
    int grainToggleState_ = 1;
    std::map<const QObject*, const QMetaObject*> watched_;
    TStringGrid* StringGrid1_ = nullptr;
    TStringGrid* StringGrid2_ = nullptr;
    QWidget* panMainSheet_ = nullptr;
    QWidget* panMainPart_ = nullptr;
    QLineEdit* Edit1_ = nullptr;
    QLineEdit* Edit2_ = nullptr;
    QLineEdit* Edit3_ = nullptr;
    QLineEdit* Edit4_ = nullptr;
    QLineEdit* Edit5_ = nullptr;
    QLineEdit* Edit6_ = nullptr;
    QLineEdit* Edit7_ = nullptr;
    QLineEdit* Edit8_ = nullptr;
    QLineEdit* Edit16_ = nullptr;
    QLineEdit* Edit17_ = nullptr;
    QComboBox* ComboBox1_ = nullptr;
    QComboBox* ComboBox2_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label6_ = nullptr;
    QLabel* Label10_ = nullptr;
    QLabel* Label11_ = nullptr;
    QLabel* Label12_ = nullptr;
    QLabel* Label42_ = nullptr;
    QLabel* Label48_ = nullptr;
    QLabel* Label52_ = nullptr;
    QLabel* Label53_ = nullptr;
    QLabel* Image13_ = nullptr;
    QLabel* Label15_ = nullptr;
    QLabel* Label21_ = nullptr;
    QPushButton* BitBtn3_ = nullptr;
    QPushButton* BitBtn4_ = nullptr;
    QPushButton* BitBtn16_ = nullptr;
    QPushButton* Button4_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QPushButton* BitBtn15_ = nullptr;
    QPushButton* TableMinus_ = nullptr;
    QPushButton* BitBtn1_ = nullptr;
    QPushButton* BitBtn2_ = nullptr;
    // Statistics: the captions, then the values, each in Stat order
    // (captions Label23-Label28, Label40, Label54; values Label34 (entered)
    // ... Label29 (last yield), Label41, Label55).
    QLabel* StatLabels_[2 * kStatCount] = {};
};
