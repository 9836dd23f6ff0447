// A string grid: a table view over a core TextGrid, addressed like the grid
// itself (column, row; row 0 holds the titles and is drawn as the header).
// Handlers are plain callbacks so that they can refuse a move or take over
// the drawing of a cell.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <string>

#include "core/job.h"

class TStringGrid;
class QLineEdit;

// The model: TextGrid rows 1.. as table rows, row 0 as the header.
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The view owns its model.
    explicit TextGridModel(TStringGrid* owner);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column title goes into row 0 of the grid.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Reset();
    void CellChanged(int col, int row);
    // Shows `rows` grid rows (counting the title row) instead of `rowCount`.
    void ChangeRowCount(int& rowCount, int rows);

private:
    TStringGrid* owner_;
};

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(TextGrid* grid, QWidget* parent = nullptr);

    TextGrid* Grid() const { return grid_; }
    void SetGrid(TextGrid* grid);

    // Rows shown, counting the title row; at most the grid's own row count.
    int RowCount() const { return rowCount_; }
    void SetRowCount(int rows);
    int ColCount() const { return grid_ ? grid_->ColCount() : 0; }
    // Rows and columns drawn as titles that never take the selection.
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);
    bool IsFixed(int col, int row) const { return row < fixedRows_ || col < fixedCols_; }

    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetRowHeight(int height);
    void SetEditing(bool on);

    // The current cell (grid coordinates).
    int Col() const;
    int Row() const;
    // Moves the current cell through the select handler; false when refused.
    bool SelectCell(int col, int row);
    // Moves the current cell without asking.
    void FocusCell(int col, int row);

    // Cell geometry in viewport coordinates.
    QRect CellRect(int col, int row) const;
    bool MouseToCell(const QPoint& viewportPos, int& col, int& row) const;
    // Lays a widget (a child of the viewport) exactly over a cell.
    void PlaceOverCell(QWidget* widget, int col, int row) const;

    // The in-place editor.
    bool EditorOpen() const;
    void OpenEditor();
    std::string EditorText() const;
    // Closes the open editor, keeping its text as Enter would.
    void CommitEditor();

    // Redraws after the grid's text changed behind the view's back.
    void Refresh();
    void RefreshCell(int col, int row);

    // Events. OnSelectCell returns false to keep the selection where it is;
    // while an editor is open the cell holds the editor's text when it runs.
    std::function<bool(int col, int row)> OnSelectCell;
    // True while OnSelectCell runs for a mouse click.
    bool SelectingByMouse() const { return mouseSelect_; }
    // The editor of a cell opens.
    std::function<void(int col, int row)> OnGetEditText;
    // The editor of a cell closed with a new text, already in the grid.
    std::function<void(int col, int row)> OnSetEditText;
    // Returns true when it has drawn the cell.
    std::function<bool(QPainter* painter, const QRect& rect, int col, int row)> OnDrawCell;
    std::function<void(Qt::MouseButton button, const QPoint& viewportPos)> OnMouseDown;
    std::function<void()> OnTopLeftChanged;
    // Returns true when it has consumed the key.
    std::function<bool(QKeyEvent* event)> OnKeyPress;
    // The entry limit of a column's cells (core/limits.h): the editor takes
    // no more, and what it commits loses control characters. Unset: no limit.
    std::function<int(int col)> CellLimit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class TextGridModel;
    friend class TextGridDelegate;

    bool AskSelect(const QModelIndex& target);
    // Writes the open editor's text into the grid without the close event.
    void CommitEditorQuietly();
    QModelIndex IndexOf(int col, int row) const;

    TextGrid* grid_;
    TextGridModel* model_;
    int rowCount_ = 0;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    bool quietCommit_ = false;
    bool mouseSelect_ = false;
    QPointer<QLineEdit> editor_;
};
