// The input page (sheet and part tables with their entry boxes, the
// statistics and the optimisation buttons) and the report page.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/report.h"
#include "core/stock.h"
#include "core/tables.h"
#include "core/unitchange.h"
#include "core/usertext.h"
#include "mainwin/Progress.h"
#include "mainwin/buttonicons.h"
#include "mainwin/folders.h"
#include "mainwin/mainform.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/messages.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/pagehooks.h"
#include "mainwin/reportbox.h"
#include "mainwin/reportpage.h"
#include "mainwin/stringgrid.h"
#include "mainwin/widgets.h"

namespace {

// A number cell's editor takes what is typed or pasted whole: the check when
// it closes keeps a number by its value or refuses it, never cuts it.
constexpr int kNumberEditChars = 32767;

// Runs a handler for chosen events of one widget.
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> handler)
        : QObject(target), handler_(std::move(handler)), class_(target->metaObject())
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget being destroyed has lost its own class already (the focus
        // leaves it from QWidget's destructor): the handler must not touch it.
        if (watched->metaObject() != class_)
            return false;
        return handler_(event);
    }

private:
    std::function<bool(QEvent*)> handler_;
    const QMetaObject* class_;
};

// Enter, or the control character 20 some keyboards send for it.
bool IsEnterKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->text() == QString(QChar(20));
}

// Hides the band cell editor. A focused child that hides passes the focus on
// as Tab would, and the grid would take that as a move to the next cell.
void HideBandEditor(QComboBox* editor, QWidget* grid)
{
    if (editor->hasFocus())
        grid->setFocus(Qt::OtherFocusReason);
    editor->hide();
}

// Our own pictures: grain lines (the part keeps its direction) and a turning
// arrow (the part may be rotated).
QPixmap GrainPixmap(bool locked)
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

// --- building ------------------------------------------------------------

void TMainForm::BuildInputPages()
{
    // Input page: sheets on the left, parts on the right, buttons below.
    auto* pageLayout = new QVBoxLayout(pag1);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    auto* tables = new QHBoxLayout;
    pageLayout->addLayout(tables, 1);
    const QFont bold = BuildSheetPanel(tables);
    BuildPartPanel(tables, bold);

    // Buttons under the tables.
    auto* buttons = new QHBoxLayout;
    pageLayout->addLayout(buttons);
    Button4 = NamedButton("Button4", pag1, "AUTOMATSKI ");
    Button1 = NamedButton("Button1", pag1, "MANUELNO");
    BitBtn15 = NamedButton("BitBtn15", pag1, "DOBAR VISAK");
    TableMinus = NamedButton("TableMinus", pag1, "ODUZIMANJE TABLI");
    for (auto* b : {Button4, Button1, BitBtn15, TableMinus}) {
        b->setMinimumHeight(30);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    BitBtn15->setEnabled(false);
    TableMinus->setEnabled(false);

    // Table pop-up menus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Deleterow1 = PopupMenu1->addAction("Delete row");
    Deleterow1->setObjectName("Deleterow1");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Deleterow2 = PopupMenu2->addAction("Delete row");
    Deleterow2->setObjectName("Deleterow2");

    // The lists are built in a text box that is never shown.
    ArhMemo = new QTextEdit(this);
    ArhMemo->setObjectName("ArhMemo");
    ArhMemo->setAcceptRichText(false);
    ArhMemo->hide();
    {
        QFont courier("Courier New");
        courier.setPixelSize(13);
        ArhMemo->setFont(courier);
    }
    ConnectInputPage();
}

QFont TMainForm::BuildSheetPanel(QHBoxLayout* tables)
{
    panMainSheet = new QWidget(pag1);
    panMainSheet->setObjectName("panMainSheet");
    // At least its designed width; a larger window gives both tables room.
    panMainSheet->setMinimumWidth(268);
    tables->addWidget(panMainSheet, 2);
    auto* sheetLayout = new QVBoxLayout(panMainSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto* sheetBoxes = new QGridLayout;
    sheetLayout->addLayout(sheetBoxes);
    Label1 = NamedLabel("Label1", panMainSheet, "Description");
    Label2 = NamedLabel("Label2", panMainSheet, "Length");
    Label6 = NamedLabel("Label6", panMainSheet, "Width");
    Label3 = NamedLabel("Label3", panMainSheet, "Qty");
    Edit1 = MakeEdit(panMainSheet, "Edit1", 20, "");
    Edit2 = MakeEdit(panMainSheet, "Edit2", 20, "275");
    Edit3 = MakeEdit(panMainSheet, "Edit3", 20, "207");
    Edit4 = MakeEdit(panMainSheet, "Edit4", 4, "1");
    // The description first: Enter leads from it to the length, width and
    // quantity, and the quantity's Enter adds the row.
    sheetBoxes->addWidget(Label1, 0, 0, 1, 3);
    sheetBoxes->addWidget(Edit1, 1, 0, 1, 3);
    sheetBoxes->addWidget(Label2, 2, 0);
    sheetBoxes->addWidget(Label6, 2, 1);
    sheetBoxes->addWidget(Label3, 2, 2);
    sheetBoxes->addWidget(Edit2, 3, 0);
    sheetBoxes->addWidget(Edit3, 3, 1);
    sheetBoxes->addWidget(Edit4, 3, 2);
    sheetBoxes->setColumnStretch(0, 3);
    sheetBoxes->setColumnStretch(1, 3);
    sheetBoxes->setColumnStretch(2, 1);
    auto* sheetTitle = new QHBoxLayout;
    sheetLayout->addLayout(sheetTitle);
    Label15 = NamedLabel("Label15", panMainSheet, "Sheets");
    QFont bold = Label15->font();
    bold.setBold(true);
    Label15->setFont(bold);
    BitBtn3 = NamedButton("BitBtn3", panMainSheet);
    BitBtn3->setIcon(ClearIcon());
    BitBtn3->setFixedSize(24, 22);
    sheetTitle->addWidget(Label15, 1);
    sheetTitle->addWidget(BitBtn3);
    StringGrid1 = new TStringGrid(&job.SheetTable, panMainSheet);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->CellLimit = [](int col) { return col >= scLength && col <= scQuantity ? kNumberEditChars : SheetColumnLimit(col); };
    const int sheetWidths[] = {2, 70, 68, 32, 69};
    for (int c = 0; c < kSheetCols; ++c)
        StringGrid1->SetColWidth(c, sheetWidths[c]);
    sheetLayout->addWidget(StringGrid1, 1);
    // The viewport's own resize: the grid's comes before its viewport has the new size.
    new EventHook(StringGrid1->viewport(), std::bind_front(&TMainForm::SheetViewportEvent, this));
    BitBtn1 = NamedButton("BitBtn1", panMainSheet);
    BitBtn1->setIcon(PrinterIcon());
    BitBtn1->setFixedSize(24, 22);
    auto* sheetPrint = new QHBoxLayout;
    sheetPrint->addWidget(BitBtn1);
    sheetPrint->addStretch(1);
    sheetLayout->addLayout(sheetPrint);

    // Statistics under the sheet table.
    auto* stats = new QGridLayout;
    stats->setVerticalSpacing(1);
    sheetLayout->addLayout(stats);
    const char* statCaptions[8] = {"Parts entered", "Parts placed", "Sheets used", "Area",
                                   "Average yield (%)", "Last sheet yield (%)", "Cut length", "Banding"};
    for (int i = 0; i < 2 * kStatCount; ++i) {
        StatLabels[i] = NamedLabel(kStatNames[i], panMainSheet, i < kStatCount ? statCaptions[i] : "");
        if (i < kStatCount) {
            stats->addWidget(StatLabels[i], i, 0);
        } else {
            StatLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StatLabels[i]->setFont(bold);
            stats->addWidget(StatLabels[i], i - kStatCount, 1);
        }
    }
    // Before the first result the statistics read 0.
    job.ClearStatistics("0");
    ShowStatistics();
    return bold;
}

void TMainForm::BuildPartPanel(QHBoxLayout* tables, const QFont& bold)
{
    panMainPart = new QWidget(pag1);
    panMainPart->setObjectName("panMainPart");
    tables->addWidget(panMainPart, 3);
    Label10 = NamedLabel("Label10", panMainPart, "Initials");
    Label11 = NamedLabel("Label11", panMainPart, "Length");
    Label48 = NamedLabel("Label48", panMainPart, "KD");
    Label52 = NamedLabel("Label52", panMainPart, "Width");
    Label53 = NamedLabel("Label53", panMainPart, "KV");
    Label12 = NamedLabel("Label12", panMainPart, "Qty");
    Label42 = NamedLabel("Label42", panMainPart, "Band");
    Edit5 = MakeEdit(panMainPart, "Edit5", kMaxInitialsEntryChars, " ");
    Edit6 = MakeEdit(panMainPart, "Edit6", 20, "");
    Edit16 = MakeEdit(panMainPart, "Edit16", 2, "0");
    Edit7 = MakeEdit(panMainPart, "Edit7", 20, "");
    Edit17 = MakeEdit(panMainPart, "Edit17", 2, "0");
    Edit8 = MakeEdit(panMainPart, "Edit8", 4, "1");
    Image13 = NamedLabel("Image13", panMainPart);
    Image13->setPixmap(TimesPixmap());
    Image13->setFixedSize(12, 16);
    ComboBox2 = new QComboBox(panMainPart);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(false);
    Label21 = NamedLabel("Label21", panMainPart, "Parts");
    Label21->setFont(bold);
    BitBtn4 = NamedButton("BitBtn4", panMainPart);
    BitBtn4->setIcon(ClearIcon());
    BitBtn16 = NamedButton("BitBtn16", panMainPart);
    BitBtn16->setIcon(QIcon(GrainPixmap(true)));
    StringGrid2 = new TStringGrid(&job.PartTable, panMainPart);
    StringGrid2->setObjectName("StringGrid2");
    StringGrid2->CellLimit = [](int col) {
        return col >= pcLength && col <= pcQuantity ? kNumberEditChars : PartColumnLimit(col);
    };
    BitBtn2 = NamedButton("BitBtn2", panMainPart);
    BitBtn2->setIcon(PrinterIcon());
    StringGrid2->SetColWidth(0, 2);
    ComboBox1 = new QComboBox(StringGrid2->viewport());
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->hide();
    Edit5->move(0, 16);
    new EventHook(panMainPart, std::bind_front(&TMainForm::PartPanelEvent, this));
}

void TMainForm::ConnectInputPage()
{
    connect(BitBtn3, &QPushButton::clicked, this, &TMainForm::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TMainForm::BitBtn4Click);
    connect(BitBtn16, &QPushButton::clicked, this, &TMainForm::BitBtn16Click);
    connect(Button4, &QPushButton::clicked, this, &TMainForm::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(BitBtn15, &QPushButton::clicked, this, &TMainForm::BitBtn15Click);
    connect(TableMinus, &QPushButton::clicked, this, &TMainForm::TableMinusClick);
    connect(Deleterow1, &QAction::triggered, this, &TMainForm::Deleterow1Click);
    connect(Deleterow2, &QAction::triggered, this, &TMainForm::Deleterow2Click);
    connect(ComboBox1, &QComboBox::activated, this, &TMainForm::ComboBox1Change);
    connect(Edit2, &QLineEdit::textEdited, this, &TMainForm::Edit2Edited);

    // Entry boxes: the keyboard path and the checks when a box is left.
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit16, Edit7, Edit17, Edit8})
        new EventHook(box, std::bind_front(&TMainForm::EntryBoxEvent, this, box));
    // Tab follows the controls as they stand, left to right and top to
    // bottom; Qt passes over the band boxes while they are hidden.
    // The entry boxes come first, one row after the other: a quantity box is
    // followed by the next box to type in, not by the button that clears a table.
    const std::initializer_list<QWidget*> tabChain = {Edit1,   Edit2,       Edit3,       Edit4,   Edit5,
                                                      Edit6,   Edit16,      Edit7,       Edit17,  Edit8,
                                                      ComboBox2, StringGrid1, BitBtn1,   BitBtn3, StringGrid2,
                                                      BitBtn16, BitBtn4,    BitBtn2};
    for (auto it = tabChain.begin(); it + 1 != tabChain.end(); ++it)
        setTabOrder(*it, *(it + 1));

    // Grids.
    for (TStringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->OnSelectCell = std::bind_front(&TMainForm::TableSelectCell, this, grid);
        grid->OnKeyPress = std::bind_front(&TMainForm::TableKeyPress, this, grid);
        grid->OnGetEditText = std::bind_front(&TMainForm::TableGetEditText, this, grid);
        grid->OnSetEditText = std::bind_front(&TMainForm::TableSetEditText, this, grid);
        grid->OnMouseDown = std::bind_front(&TMainForm::TableMouseDown, this, grid);
    }
    StringGrid2->OnDrawCell = std::bind_front(&TMainForm::DrawPartCell, this);
    StringGrid2->OnTopLeftChanged = std::bind_front(&TMainForm::PartTableScrolled, this);
    new EventHook(ComboBox1, std::bind_front(&TMainForm::BandEditorEvent, this));
    new EventHook(StringGrid2->viewport(), std::bind_front(&TMainForm::PartViewportEvent, this));
}

// --- entry boxes ---------------------------------------------------------

bool TMainForm::SheetViewportEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize)
        FitSheetColumns();
    return false;
}

bool TMainForm::PartPanelEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize)
        LayoutPartPanel();
    return false;
}

void TMainForm::Edit2Edited(const QString& text)
{
    // The sheet length box is typed in upper case (feet and inch marks stay as typed).
    const QString upper = text.toUpper();
    if (upper != text) {
        const int pos = Edit2->cursorPosition();
        Edit2->setText(upper);
        Edit2->setCursorPosition(pos);
    }
}

bool TMainForm::EntryBoxEvent(QLineEdit* box, QEvent* e)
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
        if (EntryExact(box))
            LengthBoxLeft(box, static_cast<QFocusEvent*>(e)->reason());
        return false;
    default:
        return false;
    }
}

bool TMainForm::EntryBoxKey(QLineEdit* box, QKeyEvent* k)
{
    if ((box == Edit2 || box == Edit3) && k->key() == Qt::Key_Down) {
        Edit5->setFocus();
        return true;
    }
    // The part quantity's Tab adds the row as Enter does.
    if (!IsEnterKey(k) && !(box == Edit8 && k->key() == Qt::Key_Tab))
        return false;
    if (box == Edit4) {
        AppendSheetEntry();
    } else if (box == Edit8) {
        AppendPartEntry();
    } else if (box == Edit16 || box == Edit17) {
        if (CheckBandCount(S(box->text())) != 0) {
            MessageDlg(job.Text(kMsgBandCount), MsgType::Information, mbOK);
            box->clear();
            box->setFocus();
        } else {
            (box == Edit16 ? Edit7 : Edit8)->setFocus();
        }
    } else {
        // Caps Lock is a key for typing capitals here, not one that leaves the box.
        const bool banding = job.settings.Kantiranje;
        QLineEdit* next = box == Edit1 ? Edit2 : box == Edit2 ? Edit3 : box == Edit3 ? Edit4
                        : box == Edit5 ? Edit6 : box == Edit6 ? (banding ? Edit16 : Edit7)
                                                              : (banding ? Edit17 : Edit8);
        next->setFocus();
    }
    return true;
}

void TMainForm::LengthBoxLeft(QLineEdit* box, Qt::FocusReason reason)
{
    // A menu or another window taking the focus does not leave the box.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    std::string text = S(box->text());
    const int k = NormalizeEntryBox(text, *EntryExact(box), job.settings.JedMere);
    box->setText(Q(text));
    if (k > 0) {
        QPoint at = QCursor::pos();
        if (box == Edit2 || box == Edit3)
            at = pos() + box->mapTo(this, QPoint(0, 0)) + QPoint(-80, 120);
        // Deferred: a box shown while the focus is moving would fight over it.
        QTimer::singleShot(0, this, std::bind_front(&TMainForm::RefuseEntryLength, this, box, k, at));
    }
}

void TMainForm::RefuseEntryLength(QLineEdit* box, int textIndex, QPoint at)
{
    MessageDlgPos(job.Text(textIndex), MsgType::Error, mbOK, at.x(), at.y());
    box->setFocus();
    box->selectAll();
}

void TMainForm::AppendSheetEntry()
{
    const SheetEntry entry{S(Edit1->text()), S(Edit2->text()), S(Edit3->text()), S(Edit4->text()),
                           Edit2Exact, Edit3Exact};
    if (int k = AppendSheetRow(job, entry)) {
        // The window's frame corner plus the box's place in the window.
        const QPoint at = pos() + Edit4->mapTo(this, QPoint(0, 0));
        MessageDlgPos(job.Text(k), MsgType::Error, mbOK, at.x() - 90, at.y() + 120);
        FocusEntryAtFault(Edit2, Edit3, Edit4);
        return;
    }
    StringGrid1->RefreshCell(1, job.SheetRowCount);
    StringGrid1->Refresh();
    UpdateTableCaptions();
    Edit4->setText("1");
    Edit2->setFocus();
    HideResultPage();
}

void TMainForm::AppendPartEntry()
{
    const PartEntry entry{S(Edit5->text()), S(Edit6->text()),  S(Edit7->text()),
                          S(Edit8->text()), S(Edit16->text()), S(Edit17->text()),
                          ComboBox2->currentIndex(), Edit6Exact, Edit7Exact};
    if (int k = AppendPartRow(job, entry)) {
        MessageDlgAtPointer(job.Text(k), MsgType::Error, mbOK, -200);
        FocusEntryAtFault(Edit6, Edit7, Edit8);
        return;
    }
    StringGrid2->Refresh();
    UpdateTableCaptions();
    Edit8->setText("1");
    Edit6->setFocus();
    HideResultPage();
}

// --- table events --------------------------------------------------------

bool TMainForm::TableSelectCell(TStringGrid* grid, int col, int row)
{
    const bool parts = grid == StringGrid2;
    const bool editing = grid->EditorOpen();
    const std::string leftBefore = cellTextBeforeEdit_;
    const CellSelection s =
        parts ? SelectPartCell(job, cellTextBeforeEdit_, col, row, editing, grid->Col(), grid->Row(),
                               job.settings.Kantiranje)
              : SelectSheetCell(job, cellTextBeforeEdit_, col, row, editing, grid->Col(), grid->Row());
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
        const QPoint at = pos() + grid->mapTo(this, QPoint(0, 0));
        MessageDlgPos(job.Text(s.message), MsgType::Error, mbOK, at.x() + 100, at.y() + 150);
    } else if (s.message) {
        MessageDlgAtPointer(job.Text(s.message), MsgType::Error, mbOK);
    }
    if (s.toggled)
        grid->RefreshCell(col, row);
    UpdateTableCaptions();
    if (parts) {
        HideBandEditor(ComboBox1, StringGrid2);
        if (s.bandEditor)
            QTimer::singleShot(0, this, std::bind_front(&TMainForm::ShowBandEditor, this, col, row, false));
    }
    return s.allowed;
}

bool TMainForm::TableKeyPress(TStringGrid* grid, QKeyEvent* k)
{
    // The Delete key takes the selected row as the menu command does.
    if (k->key() != Qt::Key_Delete || k->modifiers() != Qt::NoModifier || grid->EditorOpen())
        return false;
    grid == StringGrid2 ? Deleterow1Click() : Deleterow2Click();
    return true;
}

void TMainForm::TableGetEditText(TStringGrid* grid, int col, int row)
{
    cellTextBeforeEdit_ = grid->Grid()->cell(col, row);
}

void TMainForm::TableSetEditText(TStringGrid* grid, int col, int row)
{
    const bool parts = grid == StringGrid2;
    if ((parts ? job.PartRowCount : job.SheetRowCount) < 1)
        return;
    int k = 0;
    const bool ok = parts ? ValidatePartCell(job, cellTextBeforeEdit_, col, row, &k)
                          : ValidateSheetCell(job, cellTextBeforeEdit_, col, row, &k);
    if (!ok) {
        cellEditRefused_ = true;
        MessageDlgAtPointer(job.Text(k), MsgType::Error, mbOK);
    }
    UpdateTableCaptions();
    if (parts)
        HideResultPage();
}

void TMainForm::TableMouseDown(TStringGrid* grid, Qt::MouseButton button, const QPoint& pos)
{
    const bool parts = grid == StringGrid2;
    const int used = parts ? job.PartRowCount : job.SheetRowCount;
    if (button == Qt::RightButton && used >= 1) {
        int col = 0, row = 0;
        const bool onCell = grid->MouseToCell(pos, col, row);
        if (onCell)
            grid->SelectCell(col, row);
        // A refused move (an open editor holding a wrong length) leaves
        // another row current: "Delete row" would take a row not pointed at.
        if (!onCell || grid->Row() == row)
            (parts ? PopupMenu1 : PopupMenu2)->popup(grid->viewport()->mapToGlobal(pos));
    }
    if (used == 0)
        (parts ? Edit6 : Edit2)->setFocus();
}

bool TMainForm::DrawPartCell(QPainter* p, const QRect& rect, int col, int row)
{
    if (col != pcRotationLock || row < 1)
        return false;
    p->fillRect(rect, StringGrid2->palette().base());
    const std::string& text = job.PartTable.cell(col, row);
    if (text == "0" || text == "1")
        p->drawPixmap(rect.left() + 4, rect.top(), GrainPixmap(text == "1"));
    return true;
}

void TMainForm::PartTableScrolled()
{
    HideBandEditor(ComboBox1, StringGrid2);
    if (StringGrid2->horizontalScrollBar()->value() != 0)
        StringGrid2->horizontalScrollBar()->setValue(0);
}

bool TMainForm::BandEditorEvent(QEvent* e)
{
    // Its own list taking the focus does not close it (the list is made
    // when it first opens, and the focus then moves without a popup reason).
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        const QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != ComboBox1->view()->window())
            HideBandEditor(ComboBox1, StringGrid2);
    }
    // The first click of a double-click shows the editor over the cell,
    // and the second one may reach it: it opens the list, not closes it.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (!ComboBox1->view()->isVisible())
            ComboBox1->showPopup();
        return true;
    }
    return false;
}

bool TMainForm::PartViewportEvent(QEvent* e)
{
    // A double-click on a band cell opens the band list at once: not the text
    // editor, nor an editor that needs another double-click to open.
    if (e->type() != QEvent::MouseButtonDblClick || !job.settings.Kantiranje)
        return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    int col = 0, row = 0;
    if (m->button() != Qt::LeftButton || !StringGrid2->MouseToCell(m->position().toPoint(), col, row) ||
        col < pcBandCode1 || row < 1 || row > job.PartRowCount)
        return false;
    if ((StringGrid2->Col() != col || StringGrid2->Row() != row) && !StringGrid2->SelectCell(col, row))
        return true;
    // After the editor the selection placed (queued before this).
    QTimer::singleShot(0, this, std::bind_front(&TMainForm::OpenBandList, this, col, row));
    return true;
}

void TMainForm::OpenBandList(int col, int row)
{
    if (StringGrid2->Col() != col || StringGrid2->Row() != row)
        return;
    ShowBandEditor(col, row, true);
}

void TMainForm::ShowBandEditor(int col, int row, bool openList)
{
    StringGrid2->PlaceOverCell(ComboBox1, col, row);
    ComboBox1->setCurrentIndex(ComboBox1->findText(Q(job.PartTable.cell(col, row))));
    ComboBox1->show();
    ComboBox1->raise();
    ComboBox1->setFocus();
    if (openList)
        ComboBox1->showPopup();
}

void TMainForm::FocusEntryAtFault(QLineEdit* length, QLineEdit* width, QLineEdit* quantity)
{
    // The checks of an entry row, in their order: a length first, then the quantity.
    QLineEdit* fault = quantity;
    std::string canonical;
    for (QLineEdit* box : {length, width}) {
        const std::string text = S(box->text());
        if (text.empty() || CheckTableLength(text, canonical, job.settings.JedMere) != 0) {
            fault = box;
            break;
        }
    }
    // What is typed next replaces the text at fault instead of being lost.
    fault->setFocus(Qt::OtherFocusReason);
    fault->selectAll();
}

// --- tables --------------------------------------------------------------

void TMainForm::UpdateTableCaptions()
{
    if (Label15)
        Label15->setText(Q(SheetTableCaption(job)));
    if (Label21)
        Label21->setText(Q(PartTableCaption(job)));
}

void TMainForm::UpdateStatisticsCaptions()
{
    for (const StatCaption& caption : StatisticsCaptions(job))
        if (QLabel* label = StatLabels[int(caption.stat)])
            label->setText(Q(caption.text));
}

void TMainForm::ShowStatistics()
{
    for (int i = 0; i < kStatCount; ++i)
        if (QLabel* label = StatLabels[kStatCount + i])
            label->setText(Q(job.Statistics[size_t(i)]));
}

void TMainForm::RefreshTables()
{
    if (StringGrid1)
        StringGrid1->Refresh();
    if (StringGrid2)
        StringGrid2->Refresh();
    UpdateTableCaptions();
}

void TMainForm::HideResultPage()
{
    SetPageVisible(*this, pag3, false);
    // Print follows the diagrams shown.
    if (Print1)
        SetPrintEnabled(false);
    ClearHoverReadout();
}

void TMainForm::ClearHoverReadout()
{
    diagram.ForgetHover();
    if (Label44)
        Label44->clear();
}

bool TMainForm::BitBtn3Click()
{
    const QPoint at = pos() + BitBtn3->mapTo(this, QPoint(0, 0));
    if (MessageDlgPos(job.Text(289), MsgType::Confirmation, mbYes | mbNo | mbCancel, at.x() - 200, at.y() + 80) !=
        mrYes)
        return false;
    ClearSheetTable(job);
    RefreshTables();
    return true;
}

bool TMainForm::BitBtn4Click()
{
    if (MessageDlgAtPointer(job.Text(290), MsgType::Confirmation, mbYes | mbNo | mbCancel, -220) != mrYes)
        return false;
    ClearPartTable(job);
    HideBandEditor(ComboBox1, StringGrid2);
    RefreshTables();
    // The result's part rows are gone.
    HideResultPage();
    return true;
}

void TMainForm::Deleterow2Click()
{
    const int row = StringGrid1->Row();
    if (row < 1 || row > job.SheetRowCount)
        return;
    if (MessageDlgAtPointer(job.Text(14), MsgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    DeleteSheetRow(job, row);
    RefreshTables();
}

void TMainForm::Deleterow1Click()
{
    const int row = StringGrid2->Row();
    if (row < 1 || row > job.PartRowCount)
        return;
    if (MessageDlgAtPointer(job.Text(14), MsgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    DeletePartRow(job, row);
    HideBandEditor(ComboBox1, StringGrid2);
    RefreshTables();
    // The result's row numbers would now name other parts.
    HideResultPage();
}

void TMainForm::BitBtn16Click()
{
    const int image = ToggleAllGrain(job, grainToggleState_);
    BitBtn16->setIcon(QIcon(GrainPixmap(image == 10)));
    StringGrid2->Refresh();
}

void TMainForm::ComboBox1Change(int index)
{
    int col = 0, row = 0;
    if (index < 0 || !StringGrid2->MouseToCell(ComboBox1->pos() + QPoint(1, 1), col, row))
        return;
    // Only the four code columns own a thickness and a mark to their right.
    if (col < pcBandCode1 || col >= pcBandThick1 || row < 1 || row > job.PartRowCount)
        return;
    job.PartTable.cell(col, row) = S(ComboBox1->itemText(index));
    const BandType& band = job.BandTable[size_t(std::min(index, kBandTypes - 1))];
    job.PartTable.SetLength(col + 4, row, band.thickness, band.thicknessExact);
    job.PartTable.cell(col + 8, row) = band.mark;
    StringGrid2->Refresh();
    HideResultPage();
}

void TMainForm::SetProgressWindow(TwndProgress* window) { progress_ = window; }

void TMainForm::SetBandTable(const TextGrid* grid, const TStringGrid* view)
{
    bandGrid_ = grid;
    bandView_ = view;
}

void TMainForm::SetDxfExport(std::function<bool()> exportDxf) { exportDxf_ = std::move(exportDxf); }

void TMainForm::LoadBands()
{
    // The file keeps texts only; the exact lengths behind them stay here.
    std::vector<BandType> before(job.BandTable.begin(), job.BandTable.end());
    if (bandGrid_ && bandView_) {
        const auto rows = BandRowsFromGrid(*bandGrid_, bandView_->RowCount());
        for (size_t k = 0; k < rows.size() && k < before.size(); ++k) {
            if (rows[k].thicknessExact.set)
                before[k].thicknessExact = rows[k].thicknessExact;
            if (rows[k].extraExact.set)
                before[k].extraExact = rows[k].extraExact;
        }
    }
    std::vector<BandType> bands;
    std::string error, userFileError, readFrom;
    if (!ReadBandFiles(UserFolder() + "Config/bands.bvh", ProgramFolder() + "Config/bands.bvh",
                       job.settings.JedMere, bands, error, userFileError, &readFrom))
        throw std::runtime_error(TextRef(kTextBandTableNotLoaded) + "\n" + error);
    job.BandTableFile = readFrom;
    // A broken per-user file is told once; it stays as it is until the user
    // saves the band table again.
    static std::string reported;
    if (!userFileError.empty() && userFileError != reported)
        ShowErrorBox(TextRef(kTextBandFileShippedUsed) + "\n" + userFileError);
    reported = userFileError;
    StoreBands(job, bands);
    KeepBandExacts(job, before);
    // The band chosen for the next part stays chosen while its type exists:
    // a settings change must not quietly take it off the parts typed next.
    const int chosenIndex = ComboBox2 ? ComboBox2->currentIndex() : -1;
    const QString chosenBand = chosenIndex > 0 ? ComboBox2->currentText() : QString();
    for (QComboBox* box : {ComboBox1, ComboBox2}) {
        if (!box)
            continue;
        box->clear();
        for (int k = 0; k < job.BandCount; ++k)
            box->addItem(Q(job.BandTable[size_t(k)].code));
    }
    if (ComboBox2) {
        int kept = -1;
        if (!chosenBand.isEmpty())
            kept = ComboBox2->itemText(chosenIndex) == chosenBand ? chosenIndex
                                                                  : ComboBox2->findText(chosenBand, Qt::MatchExactly);
        ComboBox2->setCurrentIndex(kept > 0 ? kept : (ComboBox2->count() > 0 ? 0 : -1));
    }
}

ExactLength* TMainForm::EntryExact(const QLineEdit* box)
{
    if (!box)
        return nullptr;
    if (box == Edit2)
        return &Edit2Exact;
    if (box == Edit3)
        return &Edit3Exact;
    if (box == Edit6)
        return &Edit6Exact;
    if (box == Edit7)
        return &Edit7Exact;
    return nullptr;
}

void TMainForm::ShowEntryLength(QLineEdit* box, LengthTenths value)
{
    const std::string text = FormatLength(value, job.settings.JedMere, 2);
    box->setText(Q(text));
    if (ExactLength* exact = EntryExact(box))
        exact->Note(value, text);
}

void TMainForm::ConvertPartEntryBoxes(int oldUnit, int newUnit)
{
    for (QLineEdit* box : {Edit6, Edit7}) {
        if (!box || box->text().isEmpty())
            continue;
        std::string text = S(box->text());
        ExactLength* exact = EntryExact(box);
        // A text that is no length stays; the box's own check meets it.
        if (ConvertLengthText(text, *exact, oldUnit, newUnit))
            box->setText(Q(text));
    }
}

void TMainForm::FitSheetColumns()
{
    if (!StringGrid1)
        return;
    // The designed widths share the width the window gives the table.
    const int available = StringGrid1->viewport()->width();
    const int design[] = {2, 70, 68, 32, 69};
    const int designTotal = 70 + 68 + 32 + 69;
    const int room = std::max(available - design[0], designTotal);
    StringGrid1->SetColWidth(0, design[0]);
    int used = design[0];
    for (int c = 1; c < kSheetCols; ++c) {
        const int w = c + 1 < kSheetCols ? design[c] * room / designTotal : std::max(0, room + design[0] - used);
        StringGrid1->SetColWidth(c, w);
        used += w;
    }
    const auto lengths = LengthSamples(job.settings.JedMere);
    KeepColumnMinimums(StringGrid1,
                       {SizeColumn(ColumnMinimum(StringGrid1, 1, {lengths[0], lengths[1]})),
                        SizeColumn(ColumnMinimum(StringGrid1, 2, {lengths[0], lengths[1]})),
                        ColumnMinimum(StringGrid1, 3, {"9999"}), ColumnMinimum(StringGrid1, 4, {})},
                       available - design[0]);
}

void TMainForm::FitTableColumns()
{
    FitSheetColumns();
    LayoutPartPanel();
}

void TMainForm::LayoutPartPanel()
{
    if (!panMainPart)
        return;
    const bool banding = job.settings.Kantiranje;
    for (QWidget* w : std::initializer_list<QWidget*>{Label48, Edit16, Label53, Edit17, Label42, ComboBox2})
        w->setVisible(banding);

    // The part grid and its caption fill the panel under the entry row.
    const int panelWidth = panMainPart->width();
    const int boxTop = 16;
    const int boxHeight = Edit5->sizeHint().height();
    const int captionTop = boxTop + boxHeight + 6;
    const int captionHeight = 24;
    Label21->setGeometry(0, captionTop, std::max(0, panelWidth - 60), captionHeight);
    BitBtn16->setGeometry(panelWidth - 56, captionTop, 26, captionHeight - 2);
    BitBtn4->setGeometry(panelWidth - 28, captionTop, 26, captionHeight - 2);
    const int gridTop = captionTop + captionHeight + 2;
    const int printRow = 26;  // the part list's print button under the grid
    StringGrid2->setGeometry(0, gridTop, panelWidth, std::max(0, panMainPart->height() - gridTop - printRow));
    BitBtn2->setGeometry(0, StringGrid2->y() + StringGrid2->height() + 2, 26, printRow - 4);

    const double f = panelWidth - Edit5->x() - (banding ? 60 : 30);
    const double a = StringGrid2->width() - 28;
    auto place = [&](QLabel* label, QWidget* box, int left, double width) {
        const int w = int(width);
        box->setGeometry(left, boxTop, w, boxHeight);
        if (label)
            label->setGeometry(left, 0, w, boxTop);
    };
    auto after = [](QWidget* w, int gap) { return w->x() + w->width() + gap; };
    auto placeImage = [&](QWidget* prev) {
        Image13->move(after(prev, 5), boxTop + (boxHeight - Image13->height()) / 2);
    };
    // A box narrower than its title is widened to it; the two length boxes,
    // the widest, give up that room while they keep their own title's width.
    auto titleWidth = [](QLabel* label) { return label->fontMetrics().horizontalAdvance(label->text()) + 4; };
    auto shares = [&](std::initializer_list<std::pair<QLabel*, double>> boxes) {
        std::map<QLabel*, double> width;
        double extra = 0;
        for (auto [label, share] : boxes) {
            width[label] = share * f;
            if (label != Label11 && label != Label52 && width[label] < titleWidth(label)) {
                extra += titleWidth(label) - width[label];
                width[label] = titleWidth(label);
            }
        }
        for (QLabel* label : {Label11, Label52})
            width[label] = std::max(width[label] - extra / 2, double(titleWidth(label)));
        return width;
    };
    if (banding) {
        auto w = shares({{Label10, 0.15}, {Label11, 0.25}, {Label48, 0.05}, {Label52, 0.25},
                         {Label53, 0.05}, {Label12, 0.1}, {Label42, 0.1}});
        place(Label10, Edit5, Edit5->x(), w[Label10]);
        place(Label11, Edit6, after(Edit5, 10), w[Label11]);
        place(Label48, Edit16, after(Edit6, 10), w[Label48]);
        placeImage(Edit16);
        place(Label52, Edit7, after(Image13, 5), w[Label52]);
        place(Label53, Edit17, after(Edit7, 10), w[Label53]);
        place(Label12, Edit8, after(Edit17, 10), w[Label12]);
        place(Label42, ComboBox2, after(Edit8, 10), w[Label42]);
        const double widths[] = {0.18, 0.18, 0.06, 0.06, 0.06, 0.115, 0.115, 0.115, 0.114};
        for (int c = 1; c <= 9; ++c)
            StringGrid2->SetColWidth(c, int(widths[c - 1] * a));
    } else {
        auto w = shares({{Label10, 0.2}, {Label11, 0.3}, {Label52, 0.3}, {Label12, 0.15}});
        place(Label10, Edit5, Edit5->x(), w[Label10]);
        place(Label11, Edit6, after(Edit5, 10), w[Label11]);
        placeImage(Edit6);
        place(Label52, Edit7, after(Image13, 5), w[Label52]);
        place(Label12, Edit8, after(Edit7, 10), w[Label12]);
        const double widths[] = {0.3, 0.3, 0.1, 0.2, 0.1};
        for (int c = 1; c <= 5; ++c)
            StringGrid2->SetColWidth(c, int(widths[c - 1] * a));
    }
    // A box's title may reach over the gap up to the next box.
    auto widenTitle = [&](QLabel* label, int nextLeft) {
        const int text = label->fontMetrics().horizontalAdvance(label->text()) + 4;
        label->resize(std::max(label->width(), std::min(text, nextLeft - label->x() - 4)), label->height());
    };
    if (banding) {
        const std::pair<QLabel*, int> titles[] = {{Label10, Edit6->x()},    {Label11, Edit16->x()},
                                                  {Label48, Edit7->x()},    {Label52, Edit17->x()},
                                                  {Label53, Edit8->x()},    {Label12, ComboBox2->x()},
                                                  {Label42, panelWidth}};
        for (auto [label, next] : titles)
            widenTitle(label, next);
    } else {
        const std::pair<QLabel*, int> titles[] = {
            {Label10, Edit6->x()}, {Label11, Edit7->x()}, {Label52, Edit8->x()}, {Label12, panelWidth}};
        for (auto [label, next] : titles)
            widenTitle(label, next);
    }
    // Columns past those sized here stay out of sight: the thicknesses and
    // marks always, the band codes while banding is off.
    for (int c = pcBandCode1; c < kPartCols; ++c)
        StringGrid2->setColumnHidden(c, c >= pcBandThick1 || !banding);
    const int s = int(0.3 * a) + int(0.3 * a) + int(0.1 * a) + int(0.2 * a) + int(0.1 * a) + 1;
    if (a > s)
        StringGrid2->SetColWidth(5, StringGrid2->ColWidth(5) + int(a - s));
    // No title or usual text is clipped while the width allows it.
    const auto lengths = LengthSamples(job.settings.JedMere);
    std::vector<ColumnNeed> minimums = {SizeColumn(ColumnMinimum(StringGrid2, 1, {lengths[0], lengths[1]})),
                                        SizeColumn(ColumnMinimum(StringGrid2, 2, {lengths[0], lengths[1]})),
                                        ColumnMinimum(StringGrid2, 3, {"9999"}),
                                        ColumnMinimum(StringGrid2, 4, {"ABCDEF"}),
                                        ColumnMinimum(StringGrid2, 5, {}, 26)};
    if (banding) {
        std::string widestCode;
        for (int k = 0; k < job.BandCount && k < kBandTypes; ++k)
            if (job.BandTable[size_t(k)].code.size() > widestCode.size())
                widestCode = job.BandTable[size_t(k)].code;
        for (int c = pcBandCode1; c < pcBandThick1; ++c)
            minimums.push_back(ColumnMinimum(StringGrid2, c, {widestCode}));
    }
    KeepColumnMinimums(StringGrid2, minimums, StringGrid2->viewport()->width() - StringGrid2->ColWidth(0));
    HideBandEditor(ComboBox1, StringGrid2);
}

// --- automatic run and result ------------------------------------------

void TMainForm::ShowPreparationRefusal(int textIndex)
{
    // A length the run cannot read (from a file or an older check): the
    // user is shown where it is.
    CellAddress at;
    if (textIndex == kMsgEntryRefused && FirstUnreadableLength(job, at)) {
        TStringGrid* grid = at.parts ? StringGrid2 : StringGrid1;
        PageControl1->setCurrentWidget(pag1);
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
    const QPoint centre = geometry().center();
    MessageDlgPos(job.Text(textIndex), MsgType::Error, mbOK, centre.x() - 200, centre.y() - 100);
}

void TMainForm::Button4Click()
{
    if (!CommitCellEdits())
        return;
    // Preparation refuses empty tables before the progress window appears.
    if (int k = PrepareOptimizerInput(job)) {
        ShowPreparationRefusal(k);
        return;
    }
    HideBandEditor(ComboBox1, StringGrid2);  // its cell may have moved with the sorting
    RefreshTables();
    // The trials run on other threads from a copy of the prepared input; the
    // result comes into the job here, on the window's thread. Its report,
    // grouping and statistics are made on the run's thread too, in a copy
    // of the job that takes the result: the window only takes them in.
    AutomaticRun run(job);
    std::atomic<int> position{0};
    Job built = job;
    ReportOutput out;
    int64_t placedTotal = 0;
    std::exception_ptr failure;
    // The two boxes' documents too: the window only puts them in.
    const QFont reportFont = reportBox()->font(), billFont = billBox()->font();
    QThread* const windowThread = thread();
    ReportDocuments documents;
    auto trials = [&] {
        run.Run([&position](int p) { position.store(p, std::memory_order_relaxed); });
        run.ApplyTo(built);
        try {
            report::stat builder(built, out);
            builder.InitReport();
            builder.BuildReport();
            placedTotal = builder.PlacedTotal();
        } catch (...) {
            failure = std::current_exception();
        }
        documents.report = MakeReportDocument(out.report, reportFont, windowThread);
        documents.bill = MakeReportDocument(out.bill, billFont, windowThread);
    };
    if (progress_) {
        progress_->setWindowTitle(Q(job.Text(17)));
        progress_->Bar1->setValue(0);
        progress_->show();
        const QPoint centre = geometry().center();
        progress_->move(centre.x() - progress_->width() / 2, centre.y() - progress_->height() / 2);
        struct HideProgress {
            QPointer<TwndProgress>& window;
            ~HideProgress()
            {
                if (window)
                    window->hide();
            }
        } hideProgress{progress_};
        progress_->RunWhileShown(trials, position);
    } else {
        trials();
    }
    run.ApplyTo(job);
    ShowOptimizationResult(std::move(built), out, std::move(documents), placedTotal, failure);
}

void TMainForm::ShowOptimizationResult(ResultShow how)
{
    ClearHoverReadout();
    ReportOutput out;
    report::stat builder(job, out);
    builder.InitReport();
    try {
        builder.BuildReport();
    } catch (...) {
        ShowBuiltResult(out, {}, 0, std::current_exception(), how);
        return;
    }
    ShowBuiltResult(out, {}, builder.PlacedTotal(), {}, how);
}

void TMainForm::ShowOptimizationResult(Job&& built, const ReportOutput& out, ReportDocuments documents,
                                       int64_t placedTotal, std::exception_ptr failure)
{
    // What building the report changed in its job: the layouts come with
    // what they were grouped from, so the view need not group them again.
    job.LayoutTable = std::move(built.LayoutTable);
    job.SheetRowUsage = std::move(built.SheetRowUsage);
    job.LayoutsMadeFrom = std::move(built.LayoutsMadeFrom);
    job.Statistics = std::move(built.Statistics);
    // The view takes up the new result even when it falls short, so no
    // join selection or hover of the old result carries over.
    ShowFirstLayout();
    ClearHoverReadout();
    ShowBuiltResult(out, std::move(documents), placedTotal, failure);
}

void TMainForm::ShowBuiltResult(const ReportOutput& out, ReportDocuments documents, int64_t placedTotal,
                                std::exception_ptr failure, ResultShow how)
{
    if (documents.report && documents.bill) {
        // The boxes take the documents made beforehand, not the lines again.
        const auto filling = reportPage_->Filling();
        document.SetReport(out);
        ShowReportDocument(reportBox(), std::move(documents.report));
        ShowReportDocument(billBox(), std::move(documents.bill));
        reportShown_ = document.ReportVersion();
        billShown_ = document.BillVersion();
    } else {
        document.SetReport(out);
    }
    // What was written before a failure stays visible.
    if (failure)
        std::rethrow_exception(failure);
    UpdateStatisticsCaptions();
    ShowStatistics();

    if (placedTotal < job.PartQtySum) {
        // A short result is no plan to cut: nothing of a complete one before
        // it may still be booked or printed.
        if (how == ResultShow::Accepted) {
            document.OfferStock(false);
            ShowStockCommands();
            SetPrintEnabled(false);
        }
        MessageDlg(job.Text(20), MsgType::Information, mbOK);
        return;
    }
    SetPageVisible(*this, pag1, true);
    SetPageVisible(*this, pag3, true);
    SetPageVisible(*this, pag2, false);
    ScrollBar2Change();
    // A result is booked at most once, also across a save and an open.
    if (how == ResultShow::Accepted) {
        document.OfferStock(true);
        ShowStockCommands();
    }
    SetPrintEnabled(true);
}

void TMainForm::ShowStockCommands()
{
    BitBtn15->setEnabled(document.CanBookOffcuts());
    TableMinus->setEnabled(document.CanSubtractSheets());
}

// --- stock and report commands -----------------------------------------

void TMainForm::BitBtn15Click()
{
    const StockResult r = document.AddOffcutsToStock();
    ShowStockCommands();
    if (r.message)
        MessageDlg(job.Text(r.message), MsgType::Information, mbOK);
}

void TMainForm::TableMinusClick()
{
    document.SubtractUsedSheets();
    ShowStockCommands();
}

void TMainForm::BitBtn9Click()
{
    document.ClearReport();
}

void TMainForm::BitBtn19Click()
{
    document.ClearBill();
}

void TMainForm::StampajClick()
{
    if (HoldsText(reportBox()) && ShowTextPrintDialog())
        PrintTextBox(reportBox(), job.Text(16));
}

void TMainForm::StampajCeneClick()
{
    if (HoldsText(billBox()) && ShowTextPrintDialog())
        PrintTextBox(billBox(), job.Text(16));
}
