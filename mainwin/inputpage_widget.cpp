// The input page's widgets: the sheet and part tables with their entry
// boxes, the statistics and the optimisation buttons, how they share the
// page's width, the keyboard path and the table cells' checks.
#include "mainwin/inputpage_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <utility>

#include "core/convert.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/report.h"
#include "core/tables.h"
#include "core/unitchange.h"
#include "mainwin/buttonicons.h"
#include "mainwin/messages.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/stringgrid.h"
#include "mainwin/widgets.h"

namespace {

// Enter, or the control character 20 some keyboards send for it.
bool IsEnterKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->text() == QString(QChar(20));
}

// A number cell's editor takes what is typed or pasted whole: the check when
// it closes keeps a number by its value or refuses it, never cuts it.
constexpr int kNumberEditChars = 32767;

QPixmap TimesPixmap()
{
    QPixmap pm(12, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.drawLine(QPointF(2.5, 6.5), QPointF(9.5, 13.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(2.5, 13.5));
    return pm;
}

// The statistics labels: captions, then values, each in Stat order.
const char* const kStatNames[2 * kStatCount] = {"Label23", "Label24", "Label25", "Label26", "Label27", "Label28",
                                                "Label40", "Label54", "Label34", "Label33", "Label32", "Label31",
                                                "Label30", "Label29", "Label41", "Label55"};

QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, const char* text)
{
    auto* e = NamedEdit(name, parent, text);
    e->setMaxLength(maxLength);
    return e;
}

// The narrowest a column may be: its title (whole, or word by word when the
// titles take two lines) and its widest usual text.
struct ColumnNeed {
    int col = 0;
    int full = 0;
    int wrapped = 0;
    bool sizes = false;  // holds lengths: the last to give up room
};

ColumnNeed ColumnMinimum(const TStringGrid* grid, int col, std::initializer_list<std::string> samples, int least = 0)
{
    const QString title = Q(grid->Grid()->cell(col, 0));
    const QFontMetrics titleFont = grid->horizontalHeader()->fontMetrics();
    int content = least;
    for (const std::string& s : samples)
        content = std::max(content, grid->fontMetrics().horizontalAdvance(Q(s)) + 10);
    int word = 0;
    for (const QString& w : title.split(' ', Qt::SkipEmptyParts))
        word = std::max(word, titleFont.horizontalAdvance(w));
    return {col, std::max(content, titleFont.horizontalAdvance(title) + 12), std::max(content, word + 12)};
}

ColumnNeed SizeColumn(ColumnNeed n)
{
    n.sizes = true;
    return n;
}

// Raises columns to their minimum, taking the room from the columns that
// have more than theirs. When the whole titles do not fit the width, the
// titles take two lines and only their words must fit.
void KeepColumnMinimums(TStringGrid* grid, const std::vector<ColumnNeed>& needs, int available)
{
    int fullTotal = 0, wrappedTotal = 0;
    for (const ColumnNeed& n : needs) {
        fullTotal += n.full;
        wrappedTotal += n.wrapped;
    }
    const bool wrap = fullTotal > available;
    const int minTotal = wrap ? wrappedTotal : fullTotal;
    // Narrower than the titles' words still: every column stays in sight,
    // the others giving up room before the sizes do.
    int sizesTotal = 0;
    for (const ColumnNeed& n : needs)
        if (n.sizes)
            sizesTotal += wrap ? n.wrapped : n.full;
    const int otherRoom = std::max(available - sizesTotal, (available > 0 ? available : 0) / 2);
    auto minimum = [&](const ColumnNeed& n) {
        const int min = wrap ? n.wrapped : n.full;
        if (minTotal <= available)
            return min;
        if (n.sizes)
            return otherRoom == available - sizesTotal ? min : int(int64_t(min) * (available - otherRoom) / std::max(sizesTotal, 1));
        return int(int64_t(min) * otherRoom / std::max(minTotal - sizesTotal, 1));
    };

    int total = 0, slack = 0, missing = 0;
    for (const ColumnNeed& n : needs) {
        const int min = minimum(n);
        const int w = grid->ColWidth(n.col);
        total += w;
        if (w < min)
            missing += min - w;
        else
            slack += w - min;
    }
    if (missing > 0) {
        // Room left over beside the columns goes first.
        const int spare = std::max(0, available - total);
        const int fromSlack = std::min(slack, std::max(0, missing - spare));
        for (const ColumnNeed& n : needs) {
            const int min = minimum(n);
            const int w = grid->ColWidth(n.col);
            if (w < min)
                grid->SetColWidth(n.col, min);
            else if (slack > 0 && fromSlack > 0)
                grid->SetColWidth(n.col, w - int(int64_t(w - min) * fromSlack / slack));
        }
    }

    QHeaderView* header = grid->horizontalHeader();
    header->setTextElideMode(Qt::ElideNone);
    header->setDefaultAlignment(
        Qt::Alignment::fromInt(int(Qt::AlignLeft | Qt::AlignVCenter) | (wrap ? int(Qt::TextWordWrap) : 0)));
    int height = 0;
    if (wrap)
        for (const ColumnNeed& n : needs)
            height = std::max(height, header->fontMetrics()
                                          .boundingRect(QRect(0, 0, std::max(1, grid->ColWidth(n.col) - 10), 1000),
                                                        Qt::TextWordWrap, Q(grid->Grid()->cell(n.col, 0)))
                                          .height() +
                                          6);
    header->setMinimumHeight(height);
}

// Texts a length column usually holds, in the unit shown.
std::vector<std::string> LengthSamples(int unit)
{
    return {FormatLength(27999, unit, 2), FormatLength(30479, unit, 2)};
}

}  // namespace

InputPageWidget::InputPageWidget(ProjectDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), job_(std::as_const(document).job())
{
    // Input page: sheets on the left, parts on the right, buttons below.
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    auto* tables = new QHBoxLayout;
    pageLayout->addLayout(tables, 1);
    const QFont bold = BuildSheetPanel(tables);
    BuildPartPanel(tables, bold);

    // Buttons under the tables.
    auto* buttons = new QHBoxLayout;
    pageLayout->addLayout(buttons);
    Button4_ = NamedButton("Button4", this, "AUTOMATSKI ");
    Button1_ = NamedButton("Button1", this, "MANUELNO");
    BitBtn15_ = NamedButton("BitBtn15", this, "DOBAR VISAK");
    TableMinus_ = NamedButton("TableMinus", this, "ODUZIMANJE TABLI");
    for (auto* b : {Button4_, Button1_, BitBtn15_, TableMinus_}) {
        b->setMinimumHeight(30);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    BitBtn15_->setEnabled(false);
    TableMinus_->setEnabled(false);

    // Entry boxes: the keyboard path and the checks when a box is left.
    connect(Edit2_, &QLineEdit::textEdited, this, &InputPageWidget::Edit2Edited);
    connect(BitBtn16_, &QPushButton::clicked, this, &InputPageWidget::BitBtn16Click);
    connect(ComboBox1_, &QComboBox::activated, this, &InputPageWidget::ComboBox1Change);
    for (QLineEdit* box : {Edit1_, Edit2_, Edit3_, Edit4_, Edit5_, Edit6_, Edit16_, Edit7_, Edit17_, Edit8_})
        Watch(box);
    // Tab follows the controls as they stand, left to right and top to
    // bottom; Qt passes over the band boxes while they are hidden.
    // The entry boxes come first, one row after the other: a quantity box is
    // followed by the next box to type in, not by the button that clears a table.
    const std::initializer_list<QWidget*> tabChain = {Edit1_,   Edit2_,       Edit3_,       Edit4_,   Edit5_,
                                                      Edit6_,   Edit16_,      Edit7_,       Edit17_,  Edit8_,
                                                      ComboBox2_, StringGrid1_, BitBtn1_,   BitBtn3_, StringGrid2_,
                                                      BitBtn16_, BitBtn4_,    BitBtn2_};
    for (auto it = tabChain.begin(); it + 1 != tabChain.end(); ++it)
        setTabOrder(*it, *(it + 1));

    for (TStringGrid* grid : {StringGrid1_, StringGrid2_}) {
        grid->OnSelectCell = std::bind_front(&InputPageWidget::TableSelectCell, this, grid);
        grid->OnKeyPress = std::bind_front(&InputPageWidget::TableKeyPress, this, grid);
        grid->OnGetEditText = std::bind_front(&InputPageWidget::TableGetEditText, this, grid);
        grid->OnSetEditText = std::bind_front(&InputPageWidget::TableSetEditText, this, grid);
        grid->OnMouseDown = std::bind_front(&InputPageWidget::TableMouseDown, this, grid);
    }
    StringGrid2_->OnDrawCell = std::bind_front(&InputPageWidget::DrawPartCell, this);
    StringGrid2_->OnTopLeftChanged = std::bind_front(&InputPageWidget::PartTableScrolled, this);
    Watch(ComboBox1_);
    Watch(StringGrid2_->viewport());
}

QFont InputPageWidget::BuildSheetPanel(QHBoxLayout* tables)
{
    panMainSheet_ = new QWidget(this);
    panMainSheet_->setObjectName("panMainSheet");
    // At least its designed width; a larger window gives both tables room.
    panMainSheet_->setMinimumWidth(268);
    tables->addWidget(panMainSheet_, 2);
    auto* sheetLayout = new QVBoxLayout(panMainSheet_);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto* sheetBoxes = new QGridLayout;
    sheetLayout->addLayout(sheetBoxes);
    Label1_ = NamedLabel("Label1", panMainSheet_, "Description");
    Label2_ = NamedLabel("Label2", panMainSheet_, "Length");
    Label6_ = NamedLabel("Label6", panMainSheet_, "Width");
    Label3_ = NamedLabel("Label3", panMainSheet_, "Qty");
    Edit1_ = MakeEdit(panMainSheet_, "Edit1", 20, "");
    Edit2_ = MakeEdit(panMainSheet_, "Edit2", 20, "275");
    Edit3_ = MakeEdit(panMainSheet_, "Edit3", 20, "207");
    Edit4_ = MakeEdit(panMainSheet_, "Edit4", 4, "1");
    // The description first: Enter leads from it to the length, width and
    // quantity, and the quantity's Enter adds the row.
    sheetBoxes->addWidget(Label1_, 0, 0, 1, 3);
    sheetBoxes->addWidget(Edit1_, 1, 0, 1, 3);
    sheetBoxes->addWidget(Label2_, 2, 0);
    sheetBoxes->addWidget(Label6_, 2, 1);
    sheetBoxes->addWidget(Label3_, 2, 2);
    sheetBoxes->addWidget(Edit2_, 3, 0);
    sheetBoxes->addWidget(Edit3_, 3, 1);
    sheetBoxes->addWidget(Edit4_, 3, 2);
    sheetBoxes->setColumnStretch(0, 3);
    sheetBoxes->setColumnStretch(1, 3);
    sheetBoxes->setColumnStretch(2, 1);
    auto* sheetTitle = new QHBoxLayout;
    sheetLayout->addLayout(sheetTitle);
    Label15_ = NamedLabel("Label15", panMainSheet_, "Sheets");
    QFont bold = Label15_->font();
    bold.setBold(true);
    Label15_->setFont(bold);
    BitBtn3_ = NamedButton("BitBtn3", panMainSheet_);
    BitBtn3_->setIcon(ClearIcon());
    BitBtn3_->setFixedSize(24, 22);
    sheetTitle->addWidget(Label15_, 1);
    sheetTitle->addWidget(BitBtn3_);
    StringGrid1_ = new TStringGrid(&document_.SheetCells(), panMainSheet_);
    StringGrid1_->setObjectName("StringGrid1");
    StringGrid1_->CellLimit = [](int col) { return col >= scLength && col <= scQuantity ? kNumberEditChars : SheetColumnLimit(col); };
    const int sheetWidths[] = {2, 70, 68, 32, 69};
    for (int c = 0; c < kSheetCols; ++c)
        StringGrid1_->SetColWidth(c, sheetWidths[c]);
    sheetLayout->addWidget(StringGrid1_, 1);
    // The viewport's own resize: the grid's comes before its viewport has the new size.
    StringGrid1_->viewport()->installEventFilter(this);
    BitBtn1_ = NamedButton("BitBtn1", panMainSheet_);
    BitBtn1_->setIcon(PrinterIcon());
    BitBtn1_->setFixedSize(24, 22);
    auto* sheetPrint = new QHBoxLayout;
    sheetPrint->addWidget(BitBtn1_);
    sheetPrint->addStretch(1);
    sheetLayout->addLayout(sheetPrint);

    // Statistics under the sheet table.
    auto* stats = new QGridLayout;
    stats->setVerticalSpacing(1);
    sheetLayout->addLayout(stats);
    const char* statCaptions[8] = {"Parts entered", "Parts placed", "Sheets used", "Area",
                                   "Average yield (%)", "Last sheet yield (%)", "Cut length", "Banding"};
    for (int i = 0; i < 2 * kStatCount; ++i) {
        StatLabels_[i] = NamedLabel(kStatNames[i], panMainSheet_, i < kStatCount ? statCaptions[i] : "");
        if (i < kStatCount) {
            stats->addWidget(StatLabels_[i], i, 0);
        } else {
            StatLabels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StatLabels_[i]->setFont(bold);
            stats->addWidget(StatLabels_[i], i - kStatCount, 1);
        }
    }
    return bold;
}

void InputPageWidget::BuildPartPanel(QHBoxLayout* tables, const QFont& bold)
{
    panMainPart_ = new QWidget(this);
    panMainPart_->setObjectName("panMainPart");
    tables->addWidget(panMainPart_, 3);
    Label10_ = NamedLabel("Label10", panMainPart_, "Initials");
    Label11_ = NamedLabel("Label11", panMainPart_, "Length");
    Label48_ = NamedLabel("Label48", panMainPart_, "KD");
    Label52_ = NamedLabel("Label52", panMainPart_, "Width");
    Label53_ = NamedLabel("Label53", panMainPart_, "KV");
    Label12_ = NamedLabel("Label12", panMainPart_, "Qty");
    Label42_ = NamedLabel("Label42", panMainPart_, "Band");
    Edit5_ = MakeEdit(panMainPart_, "Edit5", kMaxInitialsEntryChars, " ");
    Edit6_ = MakeEdit(panMainPart_, "Edit6", 20, "");
    Edit16_ = MakeEdit(panMainPart_, "Edit16", 2, "0");
    Edit7_ = MakeEdit(panMainPart_, "Edit7", 20, "");
    Edit17_ = MakeEdit(panMainPart_, "Edit17", 2, "0");
    Edit8_ = MakeEdit(panMainPart_, "Edit8", 4, "1");
    Image13_ = NamedLabel("Image13", panMainPart_);
    Image13_->setPixmap(TimesPixmap());
    Image13_->setFixedSize(12, 16);
    ComboBox2_ = new QComboBox(panMainPart_);
    ComboBox2_->setObjectName("ComboBox2");
    ComboBox2_->setEditable(false);
    Label21_ = NamedLabel("Label21", panMainPart_, "Parts");
    Label21_->setFont(bold);
    BitBtn4_ = NamedButton("BitBtn4", panMainPart_);
    BitBtn4_->setIcon(ClearIcon());
    BitBtn16_ = NamedButton("BitBtn16", panMainPart_);
    BitBtn16_->setIcon(QIcon(GrainPixmap(true)));
    StringGrid2_ = new TStringGrid(&document_.PartCells(), panMainPart_);
    StringGrid2_->setObjectName("StringGrid2");
    StringGrid2_->CellLimit = [](int col) {
        return col >= pcLength && col <= pcQuantity ? kNumberEditChars : PartColumnLimit(col);
    };
    BitBtn2_ = NamedButton("BitBtn2", panMainPart_);
    BitBtn2_->setIcon(PrinterIcon());
    StringGrid2_->SetColWidth(0, 2);
    ComboBox1_ = new QComboBox(StringGrid2_->viewport());
    ComboBox1_->setObjectName("ComboBox1");
    ComboBox1_->setEditable(false);
    ComboBox1_->hide();
    Edit5_->move(0, 16);
    panMainPart_->installEventFilter(this);
}

void InputPageWidget::Watch(QObject* target)
{
    watched_[target] = target->metaObject();
    target->installEventFilter(this);
}

bool InputPageWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A widget being destroyed has lost its own class already (the focus
    // leaves it from QWidget's destructor): it is not handled.
    const auto it = watched_.find(watched);
    if (it != watched_.end()) {
        if (it->second != watched->metaObject())
            return false;
        if (watched == ComboBox1_)
            return BandEditorEvent(event);
        if (watched == StringGrid2_->viewport())
            return PartViewportEvent(event);
        return EntryBoxEvent(static_cast<QLineEdit*>(watched), event);
    }
    // The sheet table's viewport: the grid's own resize comes before its
    // viewport has the new size.
    if (event->type() == QEvent::Resize) {
        if (StringGrid1_ && watched == StringGrid1_->viewport())
            FitSheetColumns();
        else if (watched == panMainPart_)
            LayoutPartPanel();
    }
    return QWidget::eventFilter(watched, event);
}

bool InputPageWidget::TableSelectCell(TStringGrid* grid, int col, int row)
{
    const bool parts = grid == StringGrid2_;
    const bool editing = grid->EditorOpen();
    const std::string leftBefore = cellTextBeforeEdit_;
    const CellSelection s =
        parts ? document_.SelectPartCell(cellTextBeforeEdit_, col, row, editing, grid->Col(), grid->Row())
              : document_.SelectSheetCell(cellTextBeforeEdit_, col, row, editing, grid->Col(), grid->Row());
    if (s.allowed && editing) {
        // The editor closes with the move and its cell is checked then:
        // a failure must restore that cell's old text, not the target's.
        const std::string targetText = cellTextBeforeEdit_;
        cellTextBeforeEdit_ = leftBefore;
        grid->CommitEditor();
        cellTextBeforeEdit_ = targetText;
    }
    if (s.message == kMsgRowNotUsed && grid->SelectingByMouse()) {
        // A click below the used rows selects nothing, quietly.
    } else if (s.message == kMsgRowNotUsed) {
        const QPoint at = window()->pos() + grid->mapTo(window(), QPoint(0, 0));
        MessageDlgPos(job_.Text(s.message), MsgType::Error, mbOK, at.x() + 100, at.y() + 150);
    } else if (s.message) {
        MessageDlgAtPointer(job_.Text(s.message), MsgType::Error, mbOK);
    }
    if (s.toggled)
        grid->RefreshCell(col, row);
    ShowTableCaptions();
    if (parts) {
        HideBandEditor();
        if (s.bandEditor)
            QTimer::singleShot(0, this, std::bind_front(&InputPageWidget::ShowBandEditor, this, col, row, false));
    }
    return s.allowed;
}

bool InputPageWidget::TableKeyPress(TStringGrid* grid, QKeyEvent* k)
{
    // The Delete key takes the selected row as the menu command does.
    if (k->key() != Qt::Key_Delete || k->modifiers() != Qt::NoModifier || grid->EditorOpen())
        return false;
    emit DeleteRowAsked(grid == StringGrid2_);
    return true;
}

void InputPageWidget::TableGetEditText(TStringGrid* grid, int col, int row)
{
    cellTextBeforeEdit_ = grid->Grid()->cell(col, row);
}

void InputPageWidget::TableSetEditText(TStringGrid* grid, int col, int row)
{
    const bool parts = grid == StringGrid2_;
    if ((parts ? job_.PartRowCount : job_.SheetRowCount) < 1)
        return;
    int k = 0;
    const bool ok = parts ? document_.ValidatePartCell(cellTextBeforeEdit_, col, row, &k)
                          : document_.ValidateSheetCell(cellTextBeforeEdit_, col, row, &k);
    if (!ok) {
        cellEditRefused_ = true;
        MessageDlgAtPointer(job_.Text(k), MsgType::Error, mbOK);
    }
    ShowTableCaptions();
    if (parts)
        emit ResultOutdated();
}

void InputPageWidget::TableMouseDown(TStringGrid* grid, Qt::MouseButton button, const QPoint& pos)
{
    const bool parts = grid == StringGrid2_;
    const int used = parts ? job_.PartRowCount : job_.SheetRowCount;
    if (button == Qt::RightButton && used >= 1) {
        int col = 0, row = 0;
        const bool onCell = grid->MouseToCell(pos, col, row);
        if (onCell)
            grid->SelectCell(col, row);
        // A refused move (an open editor holding a wrong length) leaves
        // another row current: "Delete row" would take a row not pointed at.
        if (!onCell || grid->Row() == row)
            emit RowMenuAsked(parts, grid->viewport()->mapToGlobal(pos));
    }
    if (used == 0)
        (parts ? Edit6_ : Edit2_)->setFocus();
}

void InputPageWidget::ShowCellAtFault(const CellAddress& at)
{
    TStringGrid* grid = at.parts ? StringGrid2_ : StringGrid1_;
    if (grid->EditorOpen())
        grid->CommitEditor();
    // A band thickness is hidden: its band code column, or the row, shows it.
    int col = at.col;
    if (grid->isColumnHidden(col))
        col = col >= pcBandThick1 && !grid->isColumnHidden(col - 4) ? col - 4 : 1;
    grid->FocusCell(col, at.row);
    grid->scrollTo(grid->currentIndex());
    grid->setFocus();
    cellTextBeforeEdit_ = grid->Grid()->cell(col, at.row);
}

bool InputPageWidget::CommitCellEdits()
{
    bool kept = true;
    for (TStringGrid* grid : {StringGrid1_, StringGrid2_}) {
        if (!grid->EditorOpen())
            continue;
        cellEditRefused_ = false;
        grid->CommitEditor();
        kept = kept && !cellEditRefused_;
    }
    return kept;
}

void InputPageWidget::CheckLengthBox(QLineEdit* box)
{
    std::string text = S(box->text());
    const int k = NormalizeEntryBox(text, *EntryExact(box), job_.settings.JedMere);
    box->setText(Q(text));
    if (k > 0) {
        QPoint at = QCursor::pos();
        if (box == Edit2_ || box == Edit3_)
            at = window()->pos() + box->mapTo(window(), QPoint(0, 0)) + QPoint(-80, 120);
        // Deferred: a box shown while the focus is moving would fight over it.
        QTimer::singleShot(0, this, std::bind_front(&InputPageWidget::RefuseEntryLength, this, box, k, at));
    }
}

void InputPageWidget::RefuseEntryLength(QLineEdit* box, int textIndex, QPoint at)
{
    MessageDlgPos(job_.Text(textIndex), MsgType::Error, mbOK, at.x(), at.y());
    box->setFocus();
    box->selectAll();
}

void InputPageWidget::AppendSheetEntry()
{
    const SheetEntry entry{S(Edit1_->text()), S(Edit2_->text()), S(Edit3_->text()),
                           S(Edit4_->text()), Edit2Exact_, Edit3Exact_};
    if (int k = document_.AppendSheetRow(entry)) {
        // The window's frame corner plus the box's place in the window.
        const QPoint at = window()->pos() + Edit4_->mapTo(window(), QPoint(0, 0));
        MessageDlgPos(job_.Text(k), MsgType::Error, mbOK, at.x() - 90, at.y() + 120);
        FocusEntryAtFault(Edit2_, Edit3_, Edit4_);
        return;
    }
    StringGrid1_->RefreshCell(1, job_.SheetRowCount);
    StringGrid1_->Refresh();
    ShowTableCaptions();
    Edit4_->setText("1");
    Edit2_->setFocus();
    emit ResultOutdated();
}

void InputPageWidget::AppendPartEntry()
{
    const PartEntry entry{S(Edit5_->text()), S(Edit6_->text()),  S(Edit7_->text()),
                          S(Edit8_->text()), S(Edit16_->text()), S(Edit17_->text()),
                          ComboBox2_->currentIndex(), Edit6Exact_, Edit7Exact_};
    if (int k = document_.AppendPartRow(entry)) {
        MessageDlgAtPointer(job_.Text(k), MsgType::Error, mbOK, -200);
        FocusEntryAtFault(Edit6_, Edit7_, Edit8_);
        return;
    }
    StringGrid2_->Refresh();
    ShowTableCaptions();
    Edit8_->setText("1");
    Edit6_->setFocus();
    emit ResultOutdated();
}

void InputPageWidget::FocusEntryAtFault(QLineEdit* length, QLineEdit* width, QLineEdit* quantity)
{
    // The checks of an entry row, in their order: a length first, then the quantity.
    QLineEdit* fault = quantity;
    std::string canonical;
    for (QLineEdit* box : {length, width}) {
        const std::string text = S(box->text());
        if (text.empty() || CheckTableLength(text, canonical, job_.settings.JedMere) != 0) {
            fault = box;
            break;
        }
    }
    // What is typed next replaces the text at fault instead of being lost.
    fault->setFocus(Qt::OtherFocusReason);
    fault->selectAll();
}

ExactLength* InputPageWidget::EntryExact(const QLineEdit* box)
{
    if (!box)
        return nullptr;
    if (box == Edit2_)
        return &Edit2Exact_;
    if (box == Edit3_)
        return &Edit3Exact_;
    if (box == Edit6_)
        return &Edit6Exact_;
    if (box == Edit7_)
        return &Edit7Exact_;
    return nullptr;
}

void InputPageWidget::ShowEntryLength(QLineEdit* box, LengthTenths value)
{
    const std::string text = FormatLength(value, job_.settings.JedMere, 2);
    box->setText(Q(text));
    if (ExactLength* exact = EntryExact(box))
        exact->Note(value, text);
}

void InputPageWidget::ConvertPartEntryBoxes(int oldUnit, int newUnit)
{
    for (QLineEdit* box : {Edit6_, Edit7_}) {
        if (!box || box->text().isEmpty())
            continue;
        std::string text = S(box->text());
        ExactLength* exact = EntryExact(box);
        // A text that is no length stays; the box's own check meets it.
        if (ConvertLengthText(text, *exact, oldUnit, newUnit))
            box->setText(Q(text));
    }
}

void InputPageWidget::ShowTableCaptions()
{
    Label15_->setText(Q(SheetTableCaption(job_)));
    Label21_->setText(Q(PartTableCaption(job_)));
}

void InputPageWidget::ShowStatisticsCaptions()
{
    for (const StatCaption& caption : StatisticsCaptions(job_))
        StatLabels_[int(caption.stat)]->setText(Q(caption.text));
}

void InputPageWidget::ShowStatistics()
{
    for (int i = 0; i < kStatCount; ++i)
        StatLabels_[kStatCount + i]->setText(Q(job_.Statistics[size_t(i)]));
}

void InputPageWidget::ShowBandTypes()
{
    QComboBox* const chooser = ComboBox2_;
    const int chosenIndex = chooser->currentIndex();
    const QString chosenBand = chosenIndex > 0 ? chooser->currentText() : QString();
    for (QComboBox* box : {ComboBox1_, chooser}) {
        box->clear();
        for (int k = 0; k < job_.BandCount; ++k)
            box->addItem(Q(job_.BandTable[size_t(k)].code));
    }
    int kept = -1;
    if (!chosenBand.isEmpty())
        kept = chooser->itemText(chosenIndex) == chosenBand ? chosenIndex
                                                            : chooser->findText(chosenBand, Qt::MatchExactly);
    chooser->setCurrentIndex(kept > 0 ? kept : (chooser->count() > 0 ? 0 : -1));
}

void InputPageWidget::BitBtn16Click()
{
    const int image = document_.ToggleAllGrain(grainToggleState_);
    ShowGrainButton(image == 10);
    StringGrid2_->Refresh();
}

void InputPageWidget::ComboBox1Change(int index)
{
    int col = 0, row = 0;
    if (index < 0 || !StringGrid2_->MouseToCell(ComboBox1_->pos() + QPoint(1, 1), col, row))
        return;
    if (!document_.ChoosePartBand(col, row, index, S(ComboBox1_->itemText(index))))
        return;
    StringGrid2_->Refresh();
    emit ResultOutdated();
}

void InputPageWidget::ShowGrainButton(bool locked)
{
    BitBtn16_->setIcon(QIcon(GrainPixmap(locked)));
}

void InputPageWidget::Edit2Edited(const QString& text)
{
    // The sheet length box is typed in upper case (feet and inch marks stay as typed).
    const QString upper = text.toUpper();
    if (upper != text) {
        const int pos = Edit2_->cursorPosition();
        Edit2_->setText(upper);
        Edit2_->setCursorPosition(pos);
    }
}

bool InputPageWidget::EntryBoxEvent(QLineEdit* box, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        return EntryBoxKey(box, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
        // A box reached by Enter or the Down key comes with its text selected, so
        // what is typed replaces the last entry instead of running on from it.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::OtherFocusReason)
            box->selectAll();
        return false;
    case QEvent::FocusOut:
        // A menu or another window taking the focus does not leave the box.
        if (box == Edit2_ || box == Edit3_ || box == Edit6_ || box == Edit7_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                CheckLengthBox(box);
        }
        return false;
    default:
        return false;
    }
}

bool InputPageWidget::EntryBoxKey(QLineEdit* box, QKeyEvent* k)
{
    if ((box == Edit2_ || box == Edit3_) && k->key() == Qt::Key_Down) {
        Edit5_->setFocus();
        return true;
    }
    // The part quantity's Tab adds the row as Enter does.
    if (!IsEnterKey(k) && !(box == Edit8_ && k->key() == Qt::Key_Tab))
        return false;
    if (box == Edit4_) {
        AppendSheetEntry();
    } else if (box == Edit8_) {
        AppendPartEntry();
    } else if (box == Edit16_ || box == Edit17_) {
        if (CheckBandCount(S(box->text())) != 0) {
            MessageDlg(job_.Text(kMsgBandCount), MsgType::Information, mbOK);
            box->clear();
            box->setFocus();
        } else {
            (box == Edit16_ ? Edit7_ : Edit8_)->setFocus();
        }
    } else {
        // Caps Lock is a key for typing capitals here, not one that leaves the box.
        const bool banding = job_.settings.Kantiranje;
        QLineEdit* next = box == Edit1_   ? Edit2_
                          : box == Edit2_ ? Edit3_
                          : box == Edit3_ ? Edit4_
                          : box == Edit5_ ? Edit6_
                          : box == Edit6_ ? (banding ? Edit16_ : Edit7_)
                                          : (banding ? Edit17_ : Edit8_);
        next->setFocus();
    }
    return true;
}

bool InputPageWidget::DrawPartCell(QPainter* p, const QRect& rect, int col, int row)
{
    if (col != pcRotationLock || row < 1)
        return false;
    p->fillRect(rect, StringGrid2_->palette().base());
    const std::string& text = job_.PartTable.cell(col, row);
    if (text == "0" || text == "1")
        p->drawPixmap(rect.left() + 4, rect.top(), GrainPixmap(text == "1"));
    return true;
}

void InputPageWidget::PartTableScrolled()
{
    HideBandEditor();
    if (StringGrid2_->horizontalScrollBar()->value() != 0)
        StringGrid2_->horizontalScrollBar()->setValue(0);
}

bool InputPageWidget::BandEditorEvent(QEvent* e)
{
    // Its own list taking the focus does not close it (the list is made
    // when it first opens, and the focus then moves without a popup reason).
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        const QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != ComboBox1_->view()->window())
            HideBandEditor();
    }
    // The first click of a double-click shows the editor over the cell,
    // and the second one may reach it: it opens the list, not closes it.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (!ComboBox1_->view()->isVisible())
            ComboBox1_->showPopup();
        return true;
    }
    return false;
}

bool InputPageWidget::PartViewportEvent(QEvent* e)
{
    // A double-click on a band cell opens the band list at once: not the text
    // editor, nor an editor that needs another double-click to open.
    if (e->type() != QEvent::MouseButtonDblClick || !job_.settings.Kantiranje)
        return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    int col = 0, row = 0;
    if (m->button() != Qt::LeftButton || !StringGrid2_->MouseToCell(m->position().toPoint(), col, row) ||
        col < pcBandCode1 || row < 1 || row > job_.PartRowCount)
        return false;
    if ((StringGrid2_->Col() != col || StringGrid2_->Row() != row) && !StringGrid2_->SelectCell(col, row))
        return true;
    // After the editor the selection placed (queued before this).
    QTimer::singleShot(0, this, std::bind_front(&InputPageWidget::OpenBandList, this, col, row));
    return true;
}

void InputPageWidget::OpenBandList(int col, int row)
{
    if (StringGrid2_->Col() != col || StringGrid2_->Row() != row)
        return;
    ShowBandEditor(col, row, true);
}

void InputPageWidget::ShowBandEditor(int col, int row, bool openList)
{
    StringGrid2_->PlaceOverCell(ComboBox1_, col, row);
    ComboBox1_->setCurrentIndex(ComboBox1_->findText(Q(job_.PartTable.cell(col, row))));
    ComboBox1_->show();
    ComboBox1_->raise();
    ComboBox1_->setFocus();
    if (openList)
        ComboBox1_->showPopup();
}

void InputPageWidget::HideBandEditor()
{
    // A focused child that hides passes the focus on as Tab would, and the
    // grid would take that as a move to the next cell.
    if (ComboBox1_->hasFocus())
        StringGrid2_->setFocus(Qt::OtherFocusReason);
    ComboBox1_->hide();
}

// Our own pictures: grain lines (the part keeps its direction) and a turning
// arrow (the part may be rotated).
QPixmap InputPageWidget::GrainPixmap(bool locked)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (locked) {
        p.setPen(QPen(QColor(140, 90, 40), 1.4));
        for (int y : {4, 8, 12}) {
            QPainterPath path;
            path.moveTo(1, y);
            path.cubicTo(5, y - 2, 10, y + 2, 15, y);
            p.drawPath(path);
        }
    } else {
        p.setPen(QPen(QColor(30, 110, 40), 1.6));
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 280 * 16);
        p.setBrush(QColor(30, 110, 40));
        const QPointF head[] = {{11.5, 1.5}, {15.0, 5.5}, {10.0, 6.5}};
        p.drawPolygon(head, 3);
    }
    return pm;
}

void InputPageWidget::FitSheetColumns()
{
    // The designed widths share the width the window gives the table.
    const int available = StringGrid1_->viewport()->width();
    const int design[] = {2, 70, 68, 32, 69};
    const int designTotal = 70 + 68 + 32 + 69;
    const int room = std::max(available - design[0], designTotal);
    StringGrid1_->SetColWidth(0, design[0]);
    int used = design[0];
    for (int c = 1; c < kSheetCols; ++c) {
        const int w = c + 1 < kSheetCols ? design[c] * room / designTotal : std::max(0, room + design[0] - used);
        StringGrid1_->SetColWidth(c, w);
        used += w;
    }
    const auto lengths = LengthSamples(job_.settings.JedMere);
    KeepColumnMinimums(StringGrid1_,
                       {SizeColumn(ColumnMinimum(StringGrid1_, 1, {lengths[0], lengths[1]})),
                        SizeColumn(ColumnMinimum(StringGrid1_, 2, {lengths[0], lengths[1]})),
                        ColumnMinimum(StringGrid1_, 3, {"9999"}), ColumnMinimum(StringGrid1_, 4, {})},
                       available - design[0]);
}

void InputPageWidget::LayoutPartPanel()
{
    const bool banding = job_.settings.Kantiranje;
    for (QWidget* w : std::initializer_list<QWidget*>{Label48_, Edit16_, Label53_, Edit17_, Label42_, ComboBox2_})
        w->setVisible(banding);

    // The part grid and its caption fill the panel under the entry row.
    const int panelWidth = panMainPart_->width();
    const int boxTop = 16;
    const int boxHeight = Edit5_->sizeHint().height();
    const int captionTop = boxTop + boxHeight + 6;
    const int captionHeight = 24;
    Label21_->setGeometry(0, captionTop, std::max(0, panelWidth - 60), captionHeight);
    BitBtn16_->setGeometry(panelWidth - 56, captionTop, 26, captionHeight - 2);
    BitBtn4_->setGeometry(panelWidth - 28, captionTop, 26, captionHeight - 2);
    const int gridTop = captionTop + captionHeight + 2;
    const int printRow = 26;  // the part list's print button under the grid
    StringGrid2_->setGeometry(0, gridTop, panelWidth, std::max(0, panMainPart_->height() - gridTop - printRow));
    BitBtn2_->setGeometry(0, StringGrid2_->y() + StringGrid2_->height() + 2, 26, printRow - 4);

    const double f = panelWidth - Edit5_->x() - (banding ? 60 : 30);
    const double a = StringGrid2_->width() - 28;
    auto place = [&](QLabel* label, QWidget* box, int left, double width) {
        const int w = int(width);
        box->setGeometry(left, boxTop, w, boxHeight);
        if (label)
            label->setGeometry(left, 0, w, boxTop);
    };
    auto after = [](QWidget* w, int gap) { return w->x() + w->width() + gap; };
    auto placeImage = [&](QWidget* prev) {
        Image13_->move(after(prev, 5), boxTop + (boxHeight - Image13_->height()) / 2);
    };
    // A box narrower than its title is widened to it; the two length boxes,
    // the widest, give up that room while they keep their own title's width.
    auto titleWidth = [](QLabel* label) { return label->fontMetrics().horizontalAdvance(label->text()) + 4; };
    auto shares = [&](std::initializer_list<std::pair<QLabel*, double>> boxes) {
        std::map<QLabel*, double> width;
        double extra = 0;
        for (auto [label, share] : boxes) {
            width[label] = share * f;
            if (label != Label11_ && label != Label52_ && width[label] < titleWidth(label)) {
                extra += titleWidth(label) - width[label];
                width[label] = titleWidth(label);
            }
        }
        for (QLabel* label : {Label11_, Label52_})
            width[label] = std::max(width[label] - extra / 2, double(titleWidth(label)));
        return width;
    };
    if (banding) {
        auto w = shares({{Label10_, 0.15}, {Label11_, 0.25}, {Label48_, 0.05}, {Label52_, 0.25},
                         {Label53_, 0.05}, {Label12_, 0.1}, {Label42_, 0.1}});
        place(Label10_, Edit5_, Edit5_->x(), w[Label10_]);
        place(Label11_, Edit6_, after(Edit5_, 10), w[Label11_]);
        place(Label48_, Edit16_, after(Edit6_, 10), w[Label48_]);
        placeImage(Edit16_);
        place(Label52_, Edit7_, after(Image13_, 5), w[Label52_]);
        place(Label53_, Edit17_, after(Edit7_, 10), w[Label53_]);
        place(Label12_, Edit8_, after(Edit17_, 10), w[Label12_]);
        place(Label42_, ComboBox2_, after(Edit8_, 10), w[Label42_]);
        const double widths[] = {0.18, 0.18, 0.06, 0.06, 0.06, 0.115, 0.115, 0.115, 0.114};
        for (int c = 1; c <= 9; ++c)
            StringGrid2_->SetColWidth(c, int(widths[c - 1] * a));
    } else {
        auto w = shares({{Label10_, 0.2}, {Label11_, 0.3}, {Label52_, 0.3}, {Label12_, 0.15}});
        place(Label10_, Edit5_, Edit5_->x(), w[Label10_]);
        place(Label11_, Edit6_, after(Edit5_, 10), w[Label11_]);
        placeImage(Edit6_);
        place(Label52_, Edit7_, after(Image13_, 5), w[Label52_]);
        place(Label12_, Edit8_, after(Edit7_, 10), w[Label12_]);
        const double widths[] = {0.3, 0.3, 0.1, 0.2, 0.1};
        for (int c = 1; c <= 5; ++c)
            StringGrid2_->SetColWidth(c, int(widths[c - 1] * a));
    }
    // A box's title may reach over the gap up to the next box.
    auto widenTitle = [&](QLabel* label, int nextLeft) {
        const int text = label->fontMetrics().horizontalAdvance(label->text()) + 4;
        label->resize(std::max(label->width(), std::min(text, nextLeft - label->x() - 4)), label->height());
    };
    if (banding) {
        const std::pair<QLabel*, int> titles[] = {{Label10_, Edit6_->x()},    {Label11_, Edit16_->x()},
                                                  {Label48_, Edit7_->x()},    {Label52_, Edit17_->x()},
                                                  {Label53_, Edit8_->x()},    {Label12_, ComboBox2_->x()},
                                                  {Label42_, panelWidth}};
        for (auto [label, next] : titles)
            widenTitle(label, next);
    } else {
        const std::pair<QLabel*, int> titles[] = {
            {Label10_, Edit6_->x()}, {Label11_, Edit7_->x()}, {Label52_, Edit8_->x()}, {Label12_, panelWidth}};
        for (auto [label, next] : titles)
            widenTitle(label, next);
    }
    // Columns past those sized here stay out of sight: the thicknesses and
    // marks always, the band codes while banding is off.
    for (int c = pcBandCode1; c < kPartCols; ++c)
        StringGrid2_->setColumnHidden(c, c >= pcBandThick1 || !banding);
    const int s = int(0.3 * a) + int(0.3 * a) + int(0.1 * a) + int(0.2 * a) + int(0.1 * a) + 1;
    if (a > s)
        StringGrid2_->SetColWidth(5, StringGrid2_->ColWidth(5) + int(a - s));
    // No title or usual text is clipped while the width allows it.
    const auto lengths = LengthSamples(job_.settings.JedMere);
    std::vector<ColumnNeed> minimums = {SizeColumn(ColumnMinimum(StringGrid2_, 1, {lengths[0], lengths[1]})),
                                        SizeColumn(ColumnMinimum(StringGrid2_, 2, {lengths[0], lengths[1]})),
                                        ColumnMinimum(StringGrid2_, 3, {"9999"}),
                                        ColumnMinimum(StringGrid2_, 4, {"ABCDEF"}),
                                        ColumnMinimum(StringGrid2_, 5, {}, 26)};
    if (banding) {
        std::string widestCode;
        for (int k = 0; k < job_.BandCount && k < kBandTypes; ++k)
            if (job_.BandTable[size_t(k)].code.size() > widestCode.size())
                widestCode = job_.BandTable[size_t(k)].code;
        for (int c = pcBandCode1; c < pcBandThick1; ++c)
            minimums.push_back(ColumnMinimum(StringGrid2_, c, {widestCode}));
    }
    KeepColumnMinimums(StringGrid2_, minimums, StringGrid2_->viewport()->width() - StringGrid2_->ColWidth(0));
    HideBandEditor();
}
