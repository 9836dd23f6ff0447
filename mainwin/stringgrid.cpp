/*
 * Shows a TextGrid in a Qt table view and turns user actions into edits of that grid. Grid row 0
 * becomes the horizontal header, so model row r stands for grid row r + 1 wherever the two meet. A
 * typed text goes from the delegate's line edit through the model's setData into the grid cell,
 * and then to OnSetEditText. Clicks, cursor keys and SelectCell ask AskSelect before the current
 * cell moves; FocusCell does not. The grid pointer may be null, and the model then has no rows or
 * columns.
 */
#include "mainwin/stringgrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/limits.h"

// The in-place editor: a plain line edit, and drawing handed to the grid's
// handler first.
class TextGridDelegate : public QStyledItemDelegate {
public:
    explicit TextGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // A negative limit counts as 0, which leaves an editor that takes no text.
        if (grid_->CellLimit)
            editor->setMaxLength(std::max(grid_->CellLimit(index.column()), 0));
        // The view keeps a QPointer to the editor, which turns null by itself when Qt deletes the
        // widget.
        grid_->editor_ = editor;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text = static_cast<QLineEdit*>(editor)->text();
        // The limit is applied again to the committed text, because the line edit's maximum length
        // does not remove characters.
        if (grid_->CellLimit)
            text = QString::fromStdString(EntryText(text.toStdString(), grid_->CellLimit(index.column())));
        model->setData(index, text, Qt::EditRole);
    }
    // A click into the grid leaves the editor open: the grid asks its select
    // handler first, which may keep the editor and its cell.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The base filter would commit and close the editor on this loss of focus. That is held
        // back just for a click on the grid itself, where mousePressEvent decides what happens to
        // the editor. A click on another widget still closes it.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
            QApplication::focusWidget() == grid_)
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (grid_->OnDrawCell) {
            // The painter is shared by the cells of one repaint, so a pen or font the handler sets
            // must not reach the next cell.
            painter->save();
            const bool drawn = grid_->OnDrawCell(painter, option.rect, index.column(), index.row() + 1);
            painter->restore();
            if (drawn)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TStringGrid* grid_;
};

// --- model ---------------------------------------------------------------

TextGridModel::TextGridModel(TStringGrid* owner) : QAbstractTableModel(owner), owner_(owner) {}

int TextGridModel::rowCount(const QModelIndex& parent) const
{
    // The title row is not a table row: a RowCount of 5 gives 4 model rows, and 0 without a grid
    // stays 0 instead of turning into -1. A valid parent has no children, as Qt expects of a
    // table.
    return parent.isValid() ? 0 : std::max(0, owner_->RowCount() - 1);
}

int TextGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : owner_->ColCount();
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    const TextGrid* grid = owner_->Grid();
    if (!grid || !index.isValid())
        return {};
    const int col = index.column();
    const int row = index.row() + 1;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(grid->cell(col, row));
    if (role == Qt::BackgroundRole && owner_->IsFixed(col, row))
        return owner_->palette().button();
    return {};
}

bool TextGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TextGrid* grid = owner_->Grid();
    if (!grid || !index.isValid() || role != Qt::EditRole)
        return false;
    const int col = index.column();
    const int row = index.row() + 1;
    // The text is stored before the handler runs, so the handler reads the new text from the grid
    // and can replace it there.
    grid->cell(col, row) = value.toString().toStdString();
    // During CommitEditorQuietly the flag keeps the handler out, because the editor is still open
    // and its edit is not finished.
    if (!owner_->quietCommit_ && owner_->OnSetEditText)
        owner_->OnSetEditText(col, row);
    // The handler may have put the old text back or touched other cells.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const TextGrid* grid = owner_->Grid();
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && grid && section < grid->ColCount())
        return QString::fromStdString(grid->cell(section, 0));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TextGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    TextGrid* grid = owner_->Grid();
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || !grid ||
        section < 0 || section >= grid->ColCount())
        return false;
    grid->cell(section, 0) = value.toString().toStdString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (owner_->IsFixed(index.column(), index.row() + 1))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag Qt refuses to open an editor at all, so SetEditing(false) also stops
    // OpenEditor.
    if (owner_->editTriggers() != QAbstractItemView::NoEditTriggers)
        f |= Qt::ItemIsEditable;
    return f;
}

void TextGridModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// Takes the view's own counter by reference, because Qt requires the count to change between the
// begin and end calls. Both counts include the title row, while the ranges given to Qt are model
// rows. Growing from 3 to 5 inserts model rows 2 to 3, and shrinking from 5 to 3 removes the same
// two.
void TextGridModel::ChangeRowCount(int& rowCount, int rows)
{
    if (rows > rowCount) {
        beginInsertRows({}, rowCount - 1, rows - 2);
        rowCount = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows - 1, rowCount - 2);
        rowCount = rows;
        endRemoveRows();
    }
}

void TextGridModel::CellChanged(int col, int row)
{
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

// --- view ----------------------------------------------------------------

TStringGrid::TStringGrid(TextGrid* grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new TextGridModel(this))
{
    // Set before setModel, since the view asks the model for its row count there and the model
    // reads this field.
    rowCount_ = grid ? grid->RowCount() : 0;
    setModel(model_);
    setItemDelegate(new TextGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->hide();
    // A zero minimum lets SetColWidth make a column as narrow as wanted, down to nothing.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setMinimumSectionSize(0);
    SetRowHeight(16);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    SetEditing(true);
    // The callback is looked up at each scroll, so it may be set or replaced after construction.
    auto topLeft = [this] {
        if (OnTopLeftChanged)
            OnTopLeftChanged();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, topLeft);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, topLeft);
}

void TStringGrid::SetGrid(TextGrid* grid)
{
    grid_ = grid;
    // The shown row count can shrink here but never grows: a longer grid needs a SetRowCount call
    // before its further rows appear.
    rowCount_ = grid ? std::min(rowCount_, grid->RowCount()) : 0;
    model_->Reset();
}

void TStringGrid::SetRowCount(int rows)
{
    // A count of 1 leaves the header alone, without table rows.
    rows = std::clamp(rows, 1, grid_ ? grid_->RowCount() : 1);
    if (rows == rowCount_)
        return;
    model_->ChangeRowCount(rowCount_, rows);
}

void TStringGrid::SetFixedRows(int rows)
{
    // At least 1, because row 0 is the header and can never be a cell. Background and flags depend
    // on the fixed area, hence the refresh.
    fixedRows_ = std::max(1, rows);
    Refresh();
}

void TStringGrid::SetFixedCols(int cols)
{
    fixedCols_ = std::max(0, cols);
    Refresh();
}

void TStringGrid::SetColWidth(int col, int width) { horizontalHeader()->resizeSection(col, std::max(0, width)); }
int TStringGrid::ColWidth(int col) const { return horizontalHeader()->sectionSize(col); }

void TStringGrid::SetRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void TStringGrid::SetEditing(bool on)
{
    setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked)
                       : QAbstractItemView::NoEditTriggers);
}

// Without a current cell, Col and Row name the first cell outside the fixed area.
int TStringGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : fixedCols_; }
int TStringGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() + 1 : fixedRows_; }

// Row 0 maps to model row -1, which gives an invalid index, as does any position outside the
// table. Callers test for that instead of checking ranges.
QModelIndex TStringGrid::IndexOf(int col, int row) const { return model_->index(row - 1, col); }

bool TStringGrid::SelectCell(int col, int row)
{
    const QModelIndex target = IndexOf(col, row);
    if (!target.isValid())
        return false;
    // Selecting the cell that is already current succeeds without asking the handler.
    if (target != currentIndex() && !AskSelect(target))
        return false;
    setCurrentIndex(target);
    return true;
}

// Skips the fixed-cell check as well as the handler, so the caller answers for the target.
void TStringGrid::FocusCell(int col, int row)
{
    const QModelIndex target = IndexOf(col, row);
    if (target.isValid())
        setCurrentIndex(target);
}

QRect TStringGrid::CellRect(int col, int row) const { return visualRect(IndexOf(col, row)); }

bool TStringGrid::MouseToCell(const QPoint& viewportPos, int& col, int& row) const
{
    const QModelIndex i = indexAt(viewportPos);
    if (!i.isValid())
        return false;
    col = i.column();
    row = i.row() + 1;
    return true;
}

// The position is worked out once, so a later change of a column width needs another call.
void TStringGrid::PlaceOverCell(QWidget* widget, int col, int row) const
{
    widget->setGeometry(CellRect(col, row));
}

// Both tests are needed: Qt may delete a closed editor later, so the pointer can outlast the
// editing state.
bool TStringGrid::EditorOpen() const { return state() == QAbstractItemView::EditingState && editor_; }

void TStringGrid::OpenEditor()
{
    // The class name is needed because the three-argument edit of this class hides this overload.
    // The call still ends in that override.
    if (currentIndex().isValid())
        QAbstractItemView::edit(currentIndex());
}

std::string TStringGrid::EditorText() const
{
    return EditorOpen() ? editor_->text().toStdString() : std::string();
}

void TStringGrid::CommitEditor()
{
    if (!EditorOpen())
        return;
    QLineEdit* editor = editor_;
    // Closing alone would drop the text, so the commit comes first. NoHint keeps Qt from moving on
    // to another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TStringGrid::Refresh()
{
    if (model_->rowCount() > 0 && model_->columnCount() > 0)
        emit model_->dataChanged(model_->index(0, 0),
                                 model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
    emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columnCount() - 1));
    viewport()->update();
}

void TStringGrid::RefreshCell(int col, int row) { model_->CellChanged(col, row); }

void TStringGrid::CommitEditorQuietly()
{
    if (!EditorOpen())
        return;
    quietCommit_ = true;
    commitData(editor_);
    quietCommit_ = false;
}

// Decides whether the current cell may move to the target, without moving it. Fixed cells are
// refused before the handler is asked, and without a handler other cells are allowed.
bool TStringGrid::AskSelect(const QModelIndex& target)
{
    const int col = target.column();
    const int row = target.row() + 1;
    if (IsFixed(col, row))
        return false;
    if (!OnSelectCell)
        return true;
    // The handler checks the grid, so the text still being typed must be there first. The editor
    // stays open in case the move is refused.
    CommitEditorQuietly();
    const bool allowed = OnSelectCell(col, row);
    if (!allowed && EditorOpen()) {
        // A failed check put the old text back into the cell being edited.
        const QModelIndex cur = currentIndex();
        // The editor still holds the refused text and would commit it again later. The current
        // cell has not moved, so its index gives the text to reload.
        editor_->setText(cur.data(Qt::EditRole).toString());
    }
    return allowed;
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        mouseSelect_ = true;
        // A click on the current cell asks nothing, so it can place the cursor or open the editor
        // as usual.
        const bool refused = target.isValid() && target != currentIndex() && !AskSelect(target);
        mouseSelect_ = false;
        if (refused) {
            event->accept();
            // The click has taken the focus to the grid, so it is handed back to the editor that
            // stayed open.
            if (EditorOpen())
                editor_->setFocus();
        } else {
            // A click on empty space has no cell to ask about, so the edit simply ends with its
            // text kept.
            if (!target.isValid())
                CommitEditor();
            QTableView::mousePressEvent(event);
        }
    } else {
        // Other buttons do not reach the base class and so never move the current cell.
        event->accept();
        if (EditorOpen())
            editor_->setFocus();
    }
    // Called for every button, and also after a refused click.
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint());
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyPress && OnKeyPress(event))
        return;
    QTableView::keyPressEvent(event);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || target == currentIndex())
        return target;
    // Returning the current index turns a refused key move into no move.
    if (!AskSelect(target))
        return currentIndex();
    return target;
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || IsFixed(index.column(), index.row() + 1))
        return false;
    // Qt calls this also while an editor is already open. Comparing the state before and after
    // makes OnGetEditText run once per opening.
    const bool wasEditing = state() == QAbstractItemView::EditingState;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && !wasEditing && state() == QAbstractItemView::EditingState && OnGetEditText)
        OnGetEditText(index.column(), index.row() + 1);
    return opened;
}
