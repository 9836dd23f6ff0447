// Every handler copies the user's texts into the page state, calls the core,
// then mirrors the state back into the controls.
#include "mainwin/manualpagewidget.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSoundEffect>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "core/convert.h"
#include "core/job.h"
#include "mainwin/folders.h"
#include "mainwin/messages.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/pagehooks.h"
#include "mainwin/paintbox.h"
#include "mainwin/widgets.h"

namespace {

// A navy notice that hides when clicked.
class TNoticePanel : public QFrame {
public:
    using QFrame::QFrame;
    // May stay empty: mousePressEvent tests it before calling, so a panel without a handler
    // ignores clicks.
    std::function<void()> OnClick;

protected:
    // Acts on the press, with whichever mouse button, and does not pass the event to QFrame.
    void mousePressEvent(QMouseEvent*) override
    {
        if (OnClick)
            OnClick();
    }
};

}  // namespace

// std::as_const picks the const job(), so this page can only read the job through job_. Steps that
// change it go through document_.
ManualPageWidget::ManualPageWidget(ProjectDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), job_(std::as_const(document).job())
{
    auto* grid = new QGridLayout(this);

    Image3 = new TPaintBox(this);
    Image3->setObjectName("Image3");
    Image3->setMinimumSize(300, 200);
    // The preview spans rows 0 and 1 of the left column. Column 0 and row 1 get the stretch below,
    // so extra window space goes to the preview and not to the controls.
    grid->addWidget(Image3, 0, 0, 2, 1);

    auto* side = new QVBoxLayout;
    BuildSheetAndParameters(side);
    BuildRunAndCandidates(side);
    BuildNotice(side);
    side->addStretch(1);

    Prekini = NamedButton("Prekini", this, "Cancel");
    side->addWidget(Prekini);
    grid->addLayout(side, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    BuildStatusBar(grid);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    // Parented to Panel3, so this line must come after BuildNotice, which creates the panel.
    MediaPlayer1 = new QSoundEffect(Panel3);
    MediaPlayer1->setObjectName("MediaPlayer1");

    // Inside a dialog, Enter typed in an edit would press an auto-default button, which could
    // start or cancel a search.
    for (QPushButton* b : {BitBtn5, BitBtn6, BitBtn7, BitBtn12, BitBtn13, BitBtn14, Prekini})
        b->setAutoDefault(false);

    // The connections come after the Build calls because they need the controls to exist, and so
    // that filling in the initial texts does not run the handlers.
    connect(BitBtn5, &QPushButton::clicked, this, &ManualPageWidget::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &ManualPageWidget::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &ManualPageWidget::BitBtn7Click);
    connect(Prekini, &QPushButton::clicked, this, &ManualPageWidget::PrekiniClick);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &ManualPageWidget::ScrollBar1Change);
    connect(Timer1, &QTimer::timeout, this, &ManualPageWidget::Timer1Timer);
    connect(BitBtn12, &QPushButton::clicked, this, &ManualPageWidget::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, &ManualPageWidget::BitBtn13Click);
    connect(BitBtn14, &QPushButton::clicked, this, &ManualPageWidget::BitBtn14Click);
    connect(Edit12, &QLineEdit::textChanged, this, &ManualPageWidget::Edit12Change);
    connect(MediaPlayer1, &QSoundEffect::statusChanged, this, &ManualPageWidget::MediaPlayer1StatusChange);
    Image3->OnPaint = [this](QPainter& p) { PaintPreview(p); };
    Image3->OnMouseMove = [this](int, int) { Image3MouseMove(); };

    state_.TargetText = Edit15->text().toStdString();
    // Matches the "92" that BuildSheetAndParameters puts into Edit15, so the text and the number
    // in the state agree from the start.
    state_.TargetFill = 92;
    ShowState();
}

void ManualPageWidget::BuildSheetAndParameters(QVBoxLayout* side)
{
    auto* sheet = new QGridLayout;
    sheet->addWidget(NamedLabel("Label36", this), 0, 0);
    Label37 = NamedLabel("Label37", this);
    sheet->addWidget(Label37, 0, 1);
    Label38 = NamedLabel("Label38", this);
    Label4 = NamedLabel("Label4", this);
    sheet->addWidget(Label38, 1, 0);
    sheet->addWidget(Label4, 1, 1);
    side->addLayout(sheet);

    auto* params = new QGridLayout;
    params->addWidget(NamedLabel("Label43", this), 0, 0);
    Edit15 = NamedEdit("Edit15", this, "92");
    params->addWidget(Edit15, 0, 1, 1, 3);
    params->addWidget(NamedLabel("Label19", this), 1, 0);
    Edit12 = NamedEdit("Edit12", this, "0.001");
    params->addWidget(Edit12, 1, 1, 1, 3);
    BitBtn12 = NamedButton("BitBtn12", this, "+0.001");
    BitBtn13 = NamedButton("BitBtn13", this, "+0.005");
    BitBtn14 = NamedButton("BitBtn14", this, "+0.010");
    params->addWidget(BitBtn12, 2, 1);
    params->addWidget(BitBtn13, 2, 2);
    params->addWidget(BitBtn14, 2, 3);
    QLabel* limitLabel = NamedLabel("Label20", this);
    // Hidden but still in use: BitBtn5Click and Edit12Change read the limit from this box.
    Edit13 = NamedEdit("Edit13", this, "40000");
    limitLabel->hide();
    Edit13->hide();
    params->addWidget(limitLabel, 3, 0);
    params->addWidget(Edit13, 3, 1, 1, 3);
    side->addLayout(params);
}

void ManualPageWidget::BuildRunAndCandidates(QVBoxLayout* side)
{
    auto* run = new QHBoxLayout;
    BitBtn5 = NamedButton("BitBtn5", this, "Start");
    BitBtn6 = NamedButton("BitBtn6", this, "Stop");
    BitBtn7 = NamedButton("BitBtn7", this, "O.K.");
    run->addWidget(BitBtn5);
    run->addWidget(BitBtn6);
    run->addWidget(BitBtn7);
    side->addLayout(run);

    auto* cand = new QHBoxLayout;
    cand->addWidget(NamedLabel("Label35", this));
    Edit14 = NamedEdit("Edit14", this, "");
    // Output only. ShowState and PaintPreview write the candidate number here; the user picks
    // another one with ScrollBar1.
    Edit14->setReadOnly(true);
    Edit14->setMaximumWidth(50);
    cand->addWidget(Edit14);
    side->addLayout(cand);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName("ScrollBar1");
    // One position until ShowState sets the real range. With a page step of 1, a click in the
    // trough moves by one candidate, like the arrows.
    ScrollBar1->setRange(0, 0);
    ScrollBar1->setPageStep(1);
    side->addWidget(ScrollBar1);
}

void ManualPageWidget::BuildNotice(QVBoxLayout* side)
{
    auto* notice = new TNoticePanel(this);
    notice->OnClick = [this] { NoticeClick(); };
    Panel3 = notice;
    Panel3->setObjectName("Panel3");
    // A plain child frame does not paint its own background, so without this the navy Window
    // colour would not show.
    Panel3->setAutoFillBackground(true);
    QPalette pal = Panel3->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel3->setPalette(pal);
    auto* noticeBox = new QVBoxLayout(Panel3);
    for (const char* name : {"Label66", "Label67", "Label68"}) {
        QLabel* l = NamedLabel(name, Panel3);
        l->setWordWrap(true);
        // Lets a click on the text fall through to the panel, whose mousePressEvent hides the
        // notice. Otherwise the label would be the widget under the mouse.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        noticeBox->addWidget(l);
    }
    Panel3->hide();
    side->addWidget(Panel3);
}

void ManualPageWidget::BuildStatusBar(QGridLayout* grid)
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    const int widths[5] = {100, 100, 120, 80, 50};
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        // Keeps Qt from guessing rich text: a status text with angle brackets is shown as it is.
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        // Only the fifth panel stretches; the first four stay near their minimum widths.
        StatusBar1->addWidget(StatusPanels[i], i == 4 ? 1 : 0);
    }
    grid->addWidget(StatusBar1, 2, 0, 1, 2);
}

// Works on what is in the box now, typed or stepped. When AddToAlpha throws ConversionError, the
// user gets the message and Edit12 keeps its text.
void ManualPageWidget::AddAlpha(double step)
{
    state_.AlphaText = Edit12->text().toStdString();
    try {
        AddToAlpha(state_, step);
    } catch (const ConversionError& e) {
        ShowErrorBox(e.what());
        return;
    }
    // A changed text makes Edit12 emit textChanged, so Edit12Change runs and passes the new alpha
    // on to AlphaTextChanged.
    Edit12->setText(Q(state_.AlphaText));
}

void ManualPageWidget::BitBtn12Click() { AddAlpha(0.001); }

void ManualPageWidget::BitBtn13Click() { AddAlpha(0.005); }

void ManualPageWidget::BitBtn14Click() { AddAlpha(0.01); }

// Runs on each keystroke as well as on setText, so half-typed values arrive here too. It can also
// run in the middle of a search, when BitBtn5Click processes events.
void ManualPageWidget::Edit12Change()
{
    state_.AlphaText = Edit12->text().toStdString();
    state_.LimitText = Edit13->text().toStdString();
    try {
        AlphaTextChanged(state_);
    } catch (const ConversionError&) {
        // The hidden limit box always holds a number; nothing to tell.
    }
}

void ManualPageWidget::NoticeClick()
{
    HideNotice(state_);
    ShowState();
}

void ManualPageWidget::Image3MouseMove()
{
    // Mouse moves come in great numbers. Without this test each one would refresh all the controls
    // and repaint the preview.
    if (!state_.NoticeVisible)
        return;
    HideNotice(state_);
    ShowState();
}

// QSoundEffect loads its file in the background, so a file that exists but cannot be decoded is
// reported here, after PlayManualSound has returned.
void ManualPageWidget::MediaPlayer1StatusChange()
{
    if (MediaPlayer1->status() == QSoundEffect::Error)
        MessageDlg(job_.Text(document_.SoundFailed()), MsgType::Information, mbOK);
}

void ManualPageWidget::PaintPreview(QPainter& p)
{
    const CandidatePreview pv = DrawCandidate(job_, state_, Image3->width(), Image3->height());
    if (!pv.drawn)
        return;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    // With a one-pixel pen, drawRect covers one pixel more than the width it is given. For x0 = 10
    // and x1 = 110 it gets 99 and the outline covers pixels 10 to 109, so x1 and y1 stay outside.
    // The pieces below follow the same rule.
    p.drawRect(pv.sheet.x0, pv.sheet.y0, pv.sheet.x1 - pv.sheet.x0 - 1, pv.sheet.y1 - pv.sheet.y0 - 1);
    p.setFont(QFont(Q(job_.settings.DefFont), 8));
    // drawText places the baseline, while labelY is the top of the text; adding the ascent
    // converts one to the other.
    const int ascent = p.fontMetrics().ascent();
    for (const PreviewPiece& piece : pv.pieces) {
        const PreviewRect& r = piece.rect;
        p.drawRect(r.x0, r.y0, r.x1 - r.x0 - 1, r.y1 - r.y0 - 1);
        p.drawText(piece.labelX, piece.labelY + ascent, Q(piece.label));
    }
    // The preview writes the candidate number and the fill into the page.
    Edit14->setText(Q(state_.CandidateText));
    // Only these texts are copied, not the whole state: ShowState ends in Image3->update(), which
    // would ask for another paint from within each paint.
    StatusPanels[0]->setText(Q(state_.StatusPanels[0]));
    StatusPanels[1]->setText(Q(state_.StatusPanels[1]));
}

void ManualPageWidget::ShowState()
{
    const ManualPageState& s = state_;
    Label37->setText(Q(s.SheetNumberText));
    Label38->setText(Q(s.SheetLengthText));
    Label4->setText(Q(s.SheetWidthText));
    // Setting the text moves the cursor to the end, so an unchanged text is left alone while the
    // user types. A changed one runs Edit12Change, which stores the same text back.
    if (Edit12->text().toStdString() != s.AlphaText)
        Edit12->setText(Q(s.AlphaText));
    Edit14->setText(Q(s.CandidateText));
    BitBtn5->setEnabled(s.StartEnabled);
    BitBtn7->setEnabled(s.AcceptEnabled);
    Prekini->setEnabled(s.CancelEnabled);
    {
        // Without the blocker, setRange and setValue would emit valueChanged, and ScrollBar1Change
        // would select a candidate and call ShowState again. The range goes first because setValue
        // clamps to it; a SelectorMax of -1 gives the range 0 to 0.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setRange(0, std::max(0, s.SelectorMax));
        ScrollBar1->setValue(s.SelectorPosition);
    }
    ScrollBar1->setEnabled(s.SelectorEnabled);
    Panel3->setVisible(s.NoticeVisible);
    // start() on a running timer begins the interval anew. ShowState can be called more often than
    // once a second, and the tick would then keep being put off.
    if (s.TimerEnabled && !Timer1->isActive())
        Timer1->start();
    else if (!s.TimerEnabled)
        Timer1->stop();
    for (int i = 0; i < 5; ++i)
        StatusPanels[i]->setText(Q(s.StatusPanels[size_t(i)]));
    // A one-time request, cleared once served so that later refreshes do not take the focus away.
    // It follows setEnabled above because a disabled button cannot take the focus.
    if (state_.FocusStart) {
        BitBtn5->setFocus();
        state_.FocusStart = false;
    }
    Image3->update();
}

void ManualPageWidget::RepaintPreview()
{
    Image3->update();
}

// Unlike the O.K. and cancel handlers, this neither refreshes the controls nor emits Outcome: the
// caller gets the outcome and has ShowState for the rest.
ManualOutcome ManualPageWidget::Start()
{
    state_.TargetText = Edit15->text().toStdString();
    return document_.StartManualOptimisation(state_);
}

// The search runs inside this call, on the window's own thread, and the handler returns only when
// it has ended. All three texts are copied first, since the core reads them from state_.
void ManualPageWidget::BitBtn5Click()
{
    state_.AlphaText = Edit12->text().toStdString();
    state_.TargetText = Edit15->text().toStdString();
    state_.LimitText = Edit13->text().toStdString();
    // Nothing but Stop, the alpha buttons and the selector acts during the rounds.
    BitBtn5->setEnabled(false);
    BitBtn7->setEnabled(false);
    Prekini->setEnabled(false);
    ManualSound sound;
    try {
        // The callback shows the progress and lets waiting events run. That is how a click on Stop
        // reaches BitBtn6Click while this call is still on the stack, so handlers may change
        // state_ between two steps of the search.
        sound = RunManualSearch(
            job_, state_,
            [this](ManualPageState&) {
                ShowState();
                QCoreApplication::processEvents();
            },
            ShippedSoundFolder());
    } catch (const ConversionError& e) {
        // The exception skipped the normal end of the search, so Start and cancel are enabled
        // here. AcceptEnabled stays as the search left it.
        state_.StartEnabled = true;
        state_.CancelEnabled = true;
        ShowState();
        ShowErrorBox(e.what());
        return;
    }
    ShowState();
    if (sound.play)
        PlayManualSound(sound.file);
}

void ManualPageWidget::PlayManualSound(const std::string& file)
{
    if (!QFileInfo::exists(Q(file))) {
        MessageDlg(job_.Text(document_.SoundFailed()), MsgType::Information, mbOK);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(Q(file));
    // A new source reports a failed load through MediaPlayer1StatusChange. A source already set is
    // not loaded again, so its earlier error has to be checked here.
    if (MediaPlayer1->source() != url) {
        MediaPlayer1->setSource(url);
    } else if (MediaPlayer1->status() == QSoundEffect::Error) {
        // This file failed before: no new status change would tell.
        MessageDlg(job_.Text(document_.SoundFailed()), MsgType::Information, mbOK);
        return;
    }
    MediaPlayer1->play();
}

void ManualPageWidget::BitBtn6Click()
{
    // Does not end the search itself: it leaves the request in state_ and returns to the running
    // RunManualSearch.
    RequestStop(state_);
}

void ManualPageWidget::BitBtn7Click()
{
    state_.AlphaText = Edit12->text().toStdString();
    // A message number of 0 means there is nothing to tell. Outcome is emitted last, so its
    // receivers find the controls already showing the new state.
    const ManualOutcome out = document_.AcceptCandidate(state_);
    if (out.message)
        MessageDlg(job_.Text(out.message), MsgType::Information, mbOK);
    ShowState();
    emit Outcome(out);
}

void ManualPageWidget::PrekiniClick()
{
    const ManualOutcome out = document_.CancelManualOptimisation(state_);
    ShowState();
    emit Outcome(out);
}

// Reached when the user moves the selector; changes made by ShowState are blocked there.
void ManualPageWidget::ScrollBar1Change()
{
    SelectCandidate(state_, ScrollBar1->value());
    ShowState();
}

void ManualPageWidget::Timer1Timer()
{
    // The tick works on the state alone; ShowState then stops Timer1 if TimerEnabled has been
    // cleared.
    NoticeTimerTick(state_);
    ShowState();
}

std::string ShippedSoundFolder()
{
    // Ends in a slash, which ShippedSoundFile relies on when it appends the file name.
    // ProgramFolder() has to end in one too.
    return ProgramFolder() + "Config/";
}

std::string ShippedSoundFile()
{
    return ShippedSoundFolder() + "sound.wav";
}
