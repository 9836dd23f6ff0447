/*
 * Builds the settings dialog in code, fills it from the job and passes changes on as they are
 * made, so O.K. merely closes it. Most controls call the model directly; lengths wait until their
 * box is left or Enter is pressed, and a change of length unit or language goes through the
 * document. FormActivate fills the controls with their signals blocked. Two flags, one for filling
 * and one for checking an entry, keep handlers from answering the dialog's own writes or running
 * inside each other. Signals and optional callbacks tell the rest of the program what changed.
 */
#include "mainwin/dlgSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "core/convert.h"
#include "core/diagram.h"
#include "core/unitchange.h"
#include "core/units.h"
#include "mainwin/filedialogs.h"
#include "mainwin/folders.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"
#include "mainwin/model/lengthunit.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/pagehooks.h"
#include "mainwin/paintbox.h"
#include "mainwin/widgets.h"


namespace {

// Whether a unit change may write over a band file the table did not come from.
constexpr int kMsgReplaceUnreadBandFile = 570;

// Suggestions only: the combo that offers them is editable, so the stored date format may be a
// different one.
const char* const kDatePatterns[] = {"dd/mm/yyyy", "ddd/mm/yyyy", "ddd/mmm/yyyy",
                                     "mm/dd/yyyy", "mmm/dd/yyyy", "mmm/ddd/yyyy"};

// Returns the widget with its own type, so creating, naming and storing it fit in one expression.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

QGroupBox* Group(const char* name, QWidget* parent)
{
    return Named(new QGroupBox(parent), name);
}

// A row of a group's grid: the caption named `label` beside its field.
void AddLabelled(QGridLayout* grid, int row, const char* label, QWidget* field)
{
    // The caption takes the field's parent, so the field must already have been created inside its
    // group.
    grid->addWidget(NamedLabel(label, field->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
}

// A group of captioned entry boxes, one under the other.
struct LabelledBox {
    const char* label;
    const char* name;
    // Points to the dialog's member that receives the box BoxGroup creates.
    QLineEdit** box;
};
QGroupBox* BoxGroup(const char* group, QWidget* parent, std::initializer_list<LabelledBox> rows)
{
    QGroupBox* g = Group(group, parent);
    auto* grid = new QGridLayout(g);
    int row = 0;
    // Each row creates its box, stores it through r.box and only then places it, since AddLabelled
    // needs the finished widget.
    for (const LabelledBox& r : rows) {
        *r.box = Named(new QLineEdit(g), r.name);
        AddLabelled(grid, row++, r.label, *r.box);
    }
    return g;
}

// A group of `count` radio buttons named "<group>_<i>", one under the other,
// with ids 0 to count - 1 in `buttons`.
QGroupBox* RadioGroup(const char* group, int count, QButtonGroup* buttons, QWidget* parent)
{
    QGroupBox* g = Group(group, parent);
    auto* column = new QVBoxLayout(g);
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton(g);
        b->setObjectName(QString("%1_%2").arg(group).arg(i));
        // The ids are given explicitly because they double as setting values: FormActivate finds
        // the button to check by the stored number, and a click passes the id on as the new one.
        buttons->addButton(b, i);
        column->addWidget(b);
    }
    return g;
}

QSlider* Slider(const char* name, QWidget* parent)
{
    auto* s = Named(new QSlider(Qt::Horizontal, parent), name);
    // The three positions 0, 1 and 2 are the values stored in the settings, and SliderGroup puts
    // one pair of labels under each.
    s->setRange(0, 2);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    return s;
}

// A slider with its two labels under each end and the middle.
QGroupBox* SliderGroup(const char* group, QSlider*& slider, const char* sliderName, const char* labels[6],
                       QWidget* parent)
{
    QGroupBox* g = Group(group, parent);
    slider = Slider(sliderName, g);
    auto* grid = new QGridLayout(g);
    grid->addWidget(slider, 0, 0, 1, 3);
    // The names come in pairs, upper label first, from left to right. For the middle, i = 1 takes
    // labels[2] and labels[3], which in GroupBox11 are Label14 above Label16.
    for (int i = 0; i < 3; ++i) {
        auto* col = new QVBoxLayout;
        col->addWidget(NamedLabel(labels[2 * i], g));
        col->addWidget(NamedLabel(labels[2 * i + 1], g));
        grid->addLayout(col, 1, i, i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    }
    return g;
}

void SetBoxText(QLineEdit* box, const std::string& text)
{
    // Without the block, textChanged would send a text the program puts in back to the model as if
    // it had been typed.
    const QSignalBlocker block(box);
    box->setText(Q(text));
}

}  // namespace

// std::as_const picks the document's const job(), so the job is only read through job_; changes go
// through model_ or document_.
TFSettings::TFSettings(ProjectDocument& document, QWidget* parent)
    : TCaptionedDialog(kCaptionsSettings, parent), document_(document), job_(std::as_const(document).job()),
      model_(document.settings())
{
    setObjectName("FSettings");
    resize(560, 440);

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    TabSheet2 = Named(new QWidget, "TabSheet2");
    TabSheet3 = Named(new QWidget, "TabSheet3");
    TabSheet4 = Named(new QWidget, "TabSheet4");
    PageControl1->addTab(TabSheet1, "General");
    PageControl1->addTab(TabSheet2, "Layout details");
    PageControl1->addTab(TabSheet3, "Save, load, import");
    PageControl1->addTab(TabSheet4, "View and report");

    // ConnectHandlers comes last because it uses widgets from all the builders. BuildButtons
    // follows the tabs because it turns off autoDefault on the push buttons that exist by then,
    // those on the tabs included.
    BuildGeneralTab();
    BuildLayoutTab();
    BuildSaveLoadTab();
    BuildViewTab();
    BuildButtons();
    ConnectHandlers();
}

void TFSettings::BuildGeneralTab()
{
    auto* grid = new QGridLayout(TabSheet1);
    // The group belongs to the dialog and not to the tab. It is no widget, which is why
    // FormActivate has to block its signals separately.
    RadioGroup2Buttons = new QButtonGroup(this);
    RadioGroup2 = RadioGroup("RadioGroup2", 6, RadioGroup2Buttons, TabSheet1);
    grid->addWidget(RadioGroup2, 0, 0, 3, 1);

    grid->addWidget(BoxGroup("GroupBox5", TabSheet1,
                             {{"Label10", "defwidth", &defwidth}, {"Label12", "defheight", &defheight}}),
                    0, 1);

    QGroupBox* g10 = Group("GroupBox10", TabSheet1);
    auto* f10 = new QHBoxLayout(g10);
    testera = Named(new QLineEdit(g10), "testera");
    f10->addWidget(testera);
    grid->addWidget(g10, 1, 1);

    QGroupBox* area = Group("areastyle", TabSheet1);
    auto* fa = new QHBoxLayout(area);
    areastyle_combo = Named(new QComboBox(area), "areastyle_combo");
    // The position in this list is the stored area unit: the index goes to SetAreaUnit and
    // AreaStyle comes back as an index. Reordering the items would change the meaning of saved
    // settings.
    for (const char* n : {"mm²", "cm²", "m²", "in²", "ft²", "yd²"})
        areastyle_combo->addItem(QString::fromUtf8(n));
    fa->addWidget(areastyle_combo);
    grid->addWidget(area, 2, 1);

    QGroupBox* g6 = Group("GroupBox6", TabSheet1);
    auto* f6 = new QHBoxLayout(g6);
    // Stays empty here; FormActivate fills it from the language files it finds.
    ComboBox1 = Named(new QComboBox(g6), "ComboBox1");
    f6->addWidget(ComboBox1);
    grid->addWidget(g6, 3, 0);

    QGroupBox* g7 = Group("GroupBox7", TabSheet1);
    auto* f7 = new QVBoxLayout(g7);
    kantiranje = Named(new QCheckBox(g7), "kantiranje");
    f7->addWidget(kantiranje);
    QLabel* hidden = NamedLabel("Label61", g7);
    hidden->hide();
    f7->addWidget(hidden);
    grid->addWidget(g7, 3, 1);

    QGroupBox* g4 = Group("GroupBox4", TabSheet1);
    auto* f4 = new QVBoxLayout(g4);
    CheckBox1 = Named(new QCheckBox(g4), "CheckBox1");
    f4->addWidget(CheckBox1);
    grid->addWidget(g4, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
}

void TFSettings::BuildLayoutTab()
{
    auto* box = new QVBoxLayout(TabSheet2);
    // Ordered by place on the screen, not by number, as SliderGroup expects.
    const char* manualLabels[6] = {"Label1", "Label11", "Label14", "Label16", "Label15", "Label17"};
    box->addWidget(SliderGroup("GroupBox11", TrackBar1, "TrackBar1", manualLabels, TabSheet2));
    chk_manual_duplicate = Named(new QCheckBox(TabSheet2), "chk_manual_duplicate");
    box->addWidget(chk_manual_duplicate);
    zvuk = Named(new QCheckBox(TabSheet2), "zvuk");
    box->addWidget(zvuk);
    auto* sound = new QHBoxLayout;
    SoundPath = Named(new QLineEdit(TabSheet2), "SoundPath");
    BitBtn1 = Named(new QPushButton("...", TabSheet2), "BitBtn1");
    BitBtn1->setFixedWidth(32);
    sound->addWidget(SoundPath);
    sound->addWidget(BitBtn1);
    box->addLayout(sound);
    const char* autoLabels[6] = {"Label18", "Label19", "Label21", "Label20", "Label22", "Label23"};
    box->addWidget(SliderGroup("GroupBox12", TrackBar2, "TrackBar2", autoLabels, TabSheet2));
    box->addStretch(1);
}

void TFSettings::BuildSaveLoadTab()
{
    auto* box = new QVBoxLayout(TabSheet3);
    QGroupBox* g1 = Group("GroupBox1", TabSheet3);
    auto* f1 = new QVBoxLayout(g1);
    LoadSema = Named(new QCheckBox(g1), "LoadSema");
    LoadReport = Named(new QCheckBox(g1), "LoadReport");
    f1->addWidget(LoadSema);
    f1->addWidget(LoadReport);
    box->addWidget(g1);

    QGroupBox* g2 = Group("GroupBox2", TabSheet3);
    auto* f2 = new QVBoxLayout(g2);
    CheckBox2 = Named(new QCheckBox(g2), "CheckBox2");
    CheckBox3 = Named(new QCheckBox(g2), "CheckBox3");
    f2->addWidget(CheckBox2);
    f2->addWidget(CheckBox3);
    RadioGroup1Buttons = new QButtonGroup(this);
    // Built inside g2, so the choice sits within that group. Its ids 0 to 2 are the values of
    // XlAutoPref.
    RadioGroup1 = RadioGroup("RadioGroup1", 3, RadioGroup1Buttons, g2);
    f2->addWidget(RadioGroup1);
    box->addWidget(g2);
    box->addStretch(1);
}

void TFSettings::BuildViewTab()
{
    auto* grid = new QGridLayout(TabSheet4);
    grid->addWidget(BoxGroup("GroupBox8", TabSheet4, {{"Label50", "cena1", &cena1}, {"Label42", "cena2", &cena2}}),
                    0, 0);
    grid->addWidget(BoxGroup("GroupBox9", TabSheet4,
                             {{"Label2", "minviska", &minviska}, {"Label3", "minviska2", &minviska2}}),
                    0, 1);

    QGroupBox* g3 = Group("GroupBox3", TabSheet4);
    auto* f3 = new QGridLayout(g3);
    CompanyName = Named(new QLineEdit(g3), "CompanyName");
    CompanyDetails = Named(new QLineEdit(g3), "CompanyDetails");
    ComboBox2 = Named(new QComboBox(g3), "ComboBox2");
    // A typed pattern counts as much as a chosen one, since currentTextChanged reports both.
    ComboBox2->setEditable(true);
    for (const char* p : kDatePatterns)
        ComboBox2->addItem(p);
    AddLabelled(f3, 0, "Label6", CompanyName);
    AddLabelled(f3, 1, "Label7", CompanyDetails);
    AddLabelled(f3, 2, "Label8", ComboBox2);
    f3->addWidget(NamedLabel("Label13", g3), 3, 0);
    auto* hatch = new QHBoxLayout;
    ScrollBar1 = Named(new QScrollBar(Qt::Horizontal, g3), "ScrollBar1");
    // The bar clamps what it is given, so a stored spacing outside this range is shown at the
    // nearer end.
    ScrollBar1->setRange(kMinHatchSpacing, 50);
    ScrollBar1->setPageStep(5);
    Label9 = NamedLabel("Label9", g3);
    Label9->setMinimumWidth(24);
    Image1 = Named(new TPaintBox(g3), "Image1");
    Image1->setFixedSize(60, 40);
    hatch->addWidget(ScrollBar1, 1);
    hatch->addWidget(Label9);
    hatch->addWidget(Image1);
    f3->addLayout(hatch, 3, 1);
    grid->addWidget(g3, 1, 0, 1, 2);

    Button2 = Named(new QPushButton(TabSheet4), "Button2");
    lbl_font = NamedLabel("lbl_font", TabSheet4);
    grid->addWidget(Button2, 2, 0);
    grid->addWidget(lbl_font, 2, 1);
    chk_print_duplicate = Named(new QCheckBox(TabSheet4), "chk_print_duplicate");
    grid->addWidget(chk_print_duplicate, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
}

void TFSettings::BuildButtons()
{
    Button1 = Named(new QPushButton("O.K.", this), "Button1");
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    main->addLayout(bottom);
    // Enter in a box checks the box; it must not close the dialog.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

void TFSettings::ConnectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Losing the focus is what checks these boxes, through eventFilter. Enter checks a length box
    // as well, without leaving it. The sound path is stored at every keystroke, but its file is
    // looked for only when the box is left.
    for (QLineEdit* box : {testera, minviska, minviska2, defwidth, defheight, SoundPath}) {
        box->installEventFilter(this);
        if (box != SoundPath)
            connect(box, &QLineEdit::returnPressed, this, [this, box] { LengthBoxExit(box); });
    }
    // idClicked comes from the user's clicks and not from setChecked, so putting the old unit back
    // does not start another change.
    connect(RadioGroup2Buttons, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup2Click(id); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { model_.SetWindowPlacementKept(on); });
    // activated reports a choice made by the user; refilling the list or setting its index does
    // not switch the language.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int i) { ComboBox1Change(ComboBox1->itemText(i).toStdString()); });
    connect(kantiranje, &QCheckBox::toggled, this, [this] { kantiranjeClick(); });
    connect(areastyle_combo, &QComboBox::activated, this, [this](int i) { areastyle_comboChange(i); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { model_.SetManualSearch(v); });
    connect(TrackBar2, &QSlider::valueChanged, this, [this](int v) { model_.SetAutomaticSearch(v); });
    connect(chk_manual_duplicate, &QCheckBox::toggled, this, [this](bool on) { model_.SetManualDuplicate(on); });
    connect(zvuk, &QCheckBox::toggled, this, [this](bool on) { model_.SetSound(on); });
    connect(SoundPath, &QLineEdit::textChanged, this, [this](const QString& t) { model_.SetSoundPath(S(t)); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(LoadSema, &QCheckBox::toggled, this, [this](bool on) { model_.SetLoadDiagrams(on); });
    connect(LoadReport, &QCheckBox::toggled, this, [this](bool on) { model_.SetLoadReport(on); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { model_.SetWorkbookComma(on); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { model_.SetWorkbookAppend(on); });
    connect(RadioGroup1Buttons, &QButtonGroup::idClicked, this, [this](int id) { model_.SetWorkbookPreference(id); });
    connect(cena1, &QLineEdit::textChanged, this, [this] { PriceChange(cena1); });
    connect(cena2, &QLineEdit::textChanged, this, [this] { PriceChange(cena2); });
    connect(CompanyName, &QLineEdit::textChanged, this, [this](const QString& t) { model_.SetCompanyName(S(t)); });
    connect(CompanyDetails, &QLineEdit::textChanged, this,
            [this](const QString& t) { model_.SetCompanyDetails(S(t)); });
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this](const QString& t) { model_.SetDateFormat(S(t)); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    // Coming to the view tab brings the number and the sample up to date. It also passes the bar's
    // value to SetHatch, as moving the bar would.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl1->widget(i) == TabSheet4)
            ScrollBar1Change();
    });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(chk_print_duplicate, &QCheckBox::toggled, this, [this](bool on) { model_.SetPrintDuplicate(on); });

    // The sample is drawn from the bar's current value each time, so calling update() is enough to
    // show a new spacing.
    Image1->OnPaint = [this](QPainter& p) {
        const int w = Image1->width(), h = Image1->height();
        p.fillRect(0, 0, w, h, Qt::white);
        p.setPen(QPen(Qt::black, 0));
        // One less than the size, because an outline drawn at full width and height would fall
        // outside the box on the right and bottom.
        p.drawRect(0, 0, w - 1, h - 1);
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        for (const PixelLine& l : HatchRect(0, 0, w, h, ScrollBar1->value()))
            p.drawLine(l.x1, l.y1, l.x2, l.y2);
    };
}

bool TFSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The cast gives null for anything but a line edit. Events are only watched here and still go
    // on to the box.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn && box != SoundPath)
        LengthBoxEnter(box);
    else if (box && event->type() == QEvent::FocusOut) {
        if (box == SoundPath)
            SoundPathExit();
        else
            LengthBoxExit(box);
    }
    return QDialog::eventFilter(watched, event);
}

void TFSettings::Message(int textIndex, int type)
{
    // `type` is a MsgType passed as an int and is turned back here.
    MessageDlgPos(job().Text(textIndex), MsgType(type), mbOK, kMessageX, kMessageY);
}

void TFSettings::Tell(const SettingOutcome& outcome)
{
    // Any notice other than Error is shown as a warning; None shows nothing.
    if (outcome.notice != SettingNotice::None)
        Message(outcome.message, int(outcome.notice == SettingNotice::Error ? MsgType::Error : MsgType::Warning));
}

void TFSettings::ShowLengthSettings(int unit)
{
    // The boxes are filled with signals blocked, so writing the formatted lengths does not count
    // as an edit.
    const Settings& s = job().settings;
    SetBoxText(testera, FormatLength(s.Testera, unit, 2));
    SetBoxText(minviska, FormatLength(s.Visak, unit, 2));
    SetBoxText(minviska2, FormatLength(s.Visak2, unit, 2));
    SetBoxText(defwidth, FormatLength(s.DefSheetWidth, unit, 2));
    SetBoxText(defheight, FormatLength(s.DefSheetHeight, unit, 2));
}

void TFSettings::FormActivate()
{
    // Stops the handlers that look at this flag, while the blockers below stop the signals
    // themselves. Both last until the end of the function.
    filling_ = true;
    const Job& j = job();
    const Settings& s = j.settings;
    const QList<QWidget*> controls = findChildren<QWidget*>();
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (QWidget* w : controls)
        blocks.push_back(std::make_unique<QSignalBlocker>(w));
    // Button groups are not widgets, so the search above does not find them.
    blocks.push_back(std::make_unique<QSignalBlocker>(RadioGroup1Buttons));
    blocks.push_back(std::make_unique<QSignalBlocker>(RadioGroup2Buttons));

    // The languages there are.
    ComboBox1->clear();
    // A language is named by its file without the four characters of the ending: a file "Abc.bvl"
    // is listed as "Abc".
    QStringList files = QDir(Q(ProgramFolder() + "Lang")).entryList({"*.bvl"}, QDir::Files, QDir::Name);
    files.sort();
    for (const QString& f : files)
        ComboBox1->addItem(f.left(f.size() - 4));
    // When no file carries the current language's name, findText gives -1 and no entry is
    // selected.
    ComboBox1->setCurrentIndex(ComboBox1->findText(Q(j.LanguageName), Qt::MatchExactly));

    setWindowTitle(Q(j.Text(49)));
    // button() gives null for a number without a button, and the choice is then left as it was.
    if (QAbstractButton* b = RadioGroup2Buttons->button(s.JedMere))
        b->setChecked(true);
    areastyle_combo->setCurrentIndex(s.AreaStyle);

    ShowLengthSettings(s.JedMere);
    zvuk->setChecked(s.Zvuk);
    // The prices are kept as shown: six significant digits.
    cena1->setText(Q(FloatToStrG(s.CENA1, 6)));
    cena2->setText(Q(FloatToStrG(s.CENA2, 6)));
    // With textChanged blocked, the rounded prices have to be handed over by hand. A price of
    // 12.34567 is shown as 12.3457, and that is what the model gets.
    model_.SetPrice1(S(cena1->text()));
    model_.SetPrice2(S(cena2->text()));

    TrackBar1->setValue(s.manparam);
    TrackBar2->setValue(s.autoparam);
    kantiranje->setChecked(s.Kantiranje);
    LoadSema->setChecked(s.LoadSema);
    LoadReport->setChecked(s.LoadReport);
    chk_print_duplicate->setChecked(s.PrintDuplicate);
    chk_manual_duplicate->setChecked(s.ManualDuplicate);
    lbl_font->setText(Q(s.DefFont + " " + IntToStr(s.StatFontSize) + " pt"));
    CompanyName->setText(Q(s.CompanyName));
    // The text shown can differ from the one stored, as the default details are shown in the
    // current language. The blocked signals keep it from being written back.
    CompanyDetails->setText(Q(ShownCompanyDetails(job())));
    ComboBox2->setEditText(Q(s.DateFormat));
    ScrollBar1->setValue(s.LayoutSrafura);
    // Read from the bar and not from the setting, so the number agrees with the sample even if the
    // bar had to clamp the value.
    Label9->setText(Q(IntToStr(ScrollBar1->value())));
    Image1->update();

    if (QWidget* owner = parentWidget())
        move(owner->pos() + QPoint(100, 100));  // frame corners, as the window system places them

    CheckBox2->setChecked(s.XlConvComma);
    if (QAbstractButton* b = RadioGroup1Buttons->button(s.XlAutoPref))
        b->setChecked(true);
    CheckBox3->setChecked(s.XlAppend);
    SoundPath->setText(Q(s.SoundPath));
    CheckBox1->setChecked(s.frmpos);
    filling_ = false;
}

void TFSettings::LengthBoxEnter(QLineEdit* box)
{
    // Kept for LengthBoxExit, which puts it back when the entry is refused. One field serves all
    // length boxes because only one has the focus at a time.
    textBeforeEdit_ = box->text().toStdString();
}

void TFSettings::LengthBoxExit(QLineEdit* box)
{
    // A message box takes the focus away, which would bring this handler in again for the same
    // box; checking_ ends that second call at once.
    if (checking_ || filling_)
        return;
    checking_ = true;
    const std::string typed = S(box->text());
    // Picks the setter that belongs to the box. The last branch stands for defheight, the only
    // length box left by then.
    const SettingOutcome o = box == testera     ? model_.SetKerf(typed)
                             : box == minviska  ? model_.SetOffcutMinimum(typed)
                             : box == minviska2 ? model_.SetSecondOffcutMinimum(typed)
                             : box == defwidth  ? model_.SetDefaultSheetWidth(typed)
                                                : model_.SetDefaultSheetHeight(typed);
    // A box that still showed its setting is left as it is.
    if ((o.changed || !o.accepted()) && !o.shown.empty())
        SetBoxText(box, o.shown);
    // On a refusal the box shows the outcome's text, if there is one, while the message is open,
    // and returns afterwards to the text from before the edit.
    Tell(o);
    // An accepted text becomes the one to fall back to. After Enter the box keeps the focus, so a
    // later refused entry returns to this text and not to the one from when the box was entered.
    if (o.accepted())
        textBeforeEdit_ = o.shown;
    else
        SetBoxText(box, textBeforeEdit_);
    // A new default sheet size is the size the next sheet is typed with.
    if (o.changed && (box == defwidth || box == defheight))
        emit DefaultSheetSizeChanged();
    // Cleared only after the signal, so its receivers also run with checking switched off.
    checking_ = false;
}

void TFSettings::PriceChange(QLineEdit* box)
{
    if (filling_ || checking_)
        return;
    const std::string typed = S(box->text());
    // Runs at every change of the text, so a bad price is answered while it is typed and not on
    // leaving the box, as with lengths.
    const SettingOutcome o = box == cena1 ? model_.SetPrice1(typed) : model_.SetPrice2(typed);
    if (o.accepted())
        return;
    // Set before the message, so that nothing the message sets off is checked in the meantime.
    checking_ = true;
    Tell(o);
    SetBoxText(box, o.shown);
    checking_ = false;
}

void TFSettings::SoundPathExit()
{
    if (checking_ || filling_)
        return;
    // Stored first, because CheckSoundFile is given only the shipped file and takes the path to
    // check from the model.
    model_.SetSoundPath(S(SoundPath->text()));
    const SettingOutcome o = model_.CheckSoundFile(ShippedSoundFile());
    if (o.accepted())
        return;
    checking_ = true;
    Tell(o);
    // The replacement goes in with signals blocked, so it is not passed to SetSoundPath again.
    SetBoxText(SoundPath, o.shown);
    checking_ = false;
}

void TFSettings::BitBtn1Click()
{
    // An empty answer keeps the present path. Otherwise setText stores the new one through
    // textChanged, just as typing does.
    const QString file = ChooseFileToOpen(this, SoundPath->text(), Q(job().Text(459) + " (*.wav)"));
    if (!file.isEmpty())
        SoundPath->setText(file);
}

void TFSettings::ScrollBar1Change()
{
    Label9->setText(Q(IntToStr(ScrollBar1->value())));
    Image1->update();
    // While the dialog is being filled, only the number and the sample follow the bar.
    if (!filling_)
        model_.SetHatch(ScrollBar1->value());
}

void TFSettings::Button2Click()
{
    const Settings& s = job().settings;
    bool ok = false;
    // ok stays false when the font dialog is cancelled, and the font is then left alone.
    const QFont chosen = QFontDialog::getFont(&ok, QFont(Q(s.DefFont), s.StatFontSize), this);
    if (ok)
        ApplyFont(chosen);
}

void TFSettings::ApplyFont(const QFont& font)
{
    model_.SetFont(S(font.family()), font.pointSize());
    const Settings& s = job().settings;
    emit FontChanged(font);
    // Taken from the settings after SetFont, so the label names what was stored.
    lbl_font->setText(Q(s.DefFont + " " + IntToStr(s.StatFontSize) + " pt"));
}

void TFSettings::RadioGroup2Click(int unit)
{
    // Copied before the change: it is needed afterwards to put the radio button back and to tell
    // the receivers which unit was left.
    const int old = job().settings.JedMere;
    if (unit == old)
        return;
    const auto tellCells = [this](const UnitChangeResult& r) {
        for (const UnitChangeWarning& w : r.warnings)
            Message(w.message, int(MsgType::Warning));
    };
    // The document does the conversion and calls back twice over: tellCells shows its warnings,
    // and MayReplaceBandFile asks before a band file is replaced.
    const LengthUnitOutcome o =
        document_.ChangeUnit(unit, DataFileForWriting("Config/bands.bvh"), tellCells,
                             [this](const std::string& file) { return MayReplaceBandFile(file); });
    if (!o.changed)
        return;
    // A change that could not be saved ends here, without reloading bands or emitting
    // LengthUnitChanged.
    if (!o.saved) {
        ShowUnitKept(o, old);
        return;
    }
    // Bands and length boxes are brought up to date before the signal, so its receivers run after
    // both steps.
    TellBandsChanged();
    ShowLengthTexts(o.conversion.texts);
    emit LengthUnitChanged(old, unit);
}

bool TFSettings::MayReplaceBandFile(const std::string& file)
{
    // Only Yes allows the replacement; any other answer counts as a refusal.
    return MessageDlgPos("\"" + file + "\"\n" + job().Text(kMsgReplaceUnreadBandFile), MsgType::Confirmation,
                         mbYes | mbNo, kMessageX, kMessageY) == mrYes;
}

void TFSettings::ShowUnitKept(const LengthUnitOutcome& outcome, int old)
{
    // Someone who has just declined the replacement needs no error box; other failures are
    // reported.
    if (!outcome.declined)
        ShowErrorBox(outcome.error);
    RefreshTableViews();
    // The click has already moved the mark. If unit 0 was in use and button 2 was clicked, old is
    // 0 and button 0 is checked again.
    const QSignalBlocker block(RadioGroup2Buttons);
    if (QAbstractButton* b = RadioGroup2Buttons->button(old))
        b->setChecked(true);
}

void TFSettings::ShowLengthTexts(const StoredLengthTexts& texts)
{
    // These are the texts made by the conversion itself, not lengths formatted again from the
    // settings as in ShowLengthSettings.
    SetBoxText(testera, texts.testera);
    SetBoxText(minviska, texts.minviska);
    SetBoxText(minviska2, texts.minviska2);
    SetBoxText(defwidth, texts.defwidth);
    SetBoxText(defheight, texts.defheight);
}

void TFSettings::areastyle_comboChange(int index)
{
    // The signal goes out only when SetAreaUnit returns true.
    if (model_.SetAreaUnit(index))
        emit AreaUnitChanged();
}

void TFSettings::ComboBox1Change(const std::string& languageName)
{
    // A reference, so after the language has changed the lines below read the new name and table
    // through it.
    const Job& j = job();
    try {
        // A damaged file would leave the forms without captions: the
        // language shown stays, as for a file that cannot be read.
        std::string why;
        // Checked before anything is touched: the exception goes straight to the error box, and
        // neither the callback nor the signals run.
        if (CheckLanguageFile(languageName, &why) == LanguageFileState::Damaged)
            throw std::runtime_error(why);
        // The window reads the language into the document and shows it; a
        // window that fails leaves the language as it was. Without a window
        // the dialog reads it (a damaged file leaves every caption as it was).
        TellLanguageChanged(languageName);
        bool sound = true;
        // If the callback has already changed the document's language, the names match and the
        // file is not read a second time. `sound` then stays true and the dialog takes its
        // captions from the new table.
        if (j.LanguageName != languageName) {
            // Reading fills a copy that starts from the present table; the job's own table changes
            // only through ChangeLanguage.
            LanguageTexts texts = j.LanguageTable;
            sound = ReadLanguage(languageName, texts);
            document_.ChangeLanguage(languageName, texts);
        }
        if (sound) {
            Retranslate(j.LanguageTable);
            // The default company details read in the new language.
            if (j.settings.CompanyDetails == kDefaultCompanyDetails)
                CompanyDetails->setText(Q(ShownCompanyDetails(j)));
        }
        {
            const QSignalBlocker block(areastyle_combo);
            areastyle_combo->setCurrentIndex(j.settings.AreaStyle);
        }
        // The new captions are announced only after a good read, while ReportLanguageChanged goes
        // out either way.
        if (sound)
            emit LanguageTextsChanged(j.LanguageTable);
        // The report and the bill are text in the language they were built in.
        emit ReportLanguageChanged();
    } catch (const std::exception& e) {
        // A failure in any step above ends here, and the signals not yet sent are skipped.
        ShowErrorBox(e.what());
    }
}

void TFSettings::TellBandsChanged()
{
    // The callback is optional; without one there is nothing to reload.
    if (reloadBands_)
        reloadBands_();
}

void TFSettings::TellLanguageChanged(const std::string& languageName)
{
    // With no callback set, the document keeps its language for now, and ComboBox1Change then
    // reads the file itself.
    if (showLanguage_)
        showLanguage_(languageName);
}

void TFSettings::kantiranjeClick()
{
    if (filling_)
        return;
    // Stored before the signal, so receivers that read the setting find the new value.
    model_.SetBanding(kantiranje->isChecked());
    emit BandingChanged();
}
