// The manual optimisation page: the controls over the core's manual logic
// (core/manualpage.h). Every handler copies the user's texts into the page
// state, calls the core, then mirrors the state back into the controls.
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
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/convert.h"
#include "mainwin/folders.h"
#include "mainwin/mainform.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/messages.h"
#include "mainwin/pagehooks.h"
#include "mainwin/paintbox.h"
#include "mainwin/widgets.h"

namespace {

// A navy notice that hides when clicked.
class TNoticePanel : public QFrame {
public:
    using QFrame::QFrame;
    // May stay empty: the press handler tests it before calling. BuildManualPage fills it for
    // Panel3.
    std::function<void()> OnClick;

protected:
    // Acts on the press, not the release. The base class handler is not called, so the event stays
    // accepted here and does not travel on to the page.
    void mousePressEvent(QMouseEvent*) override
    {
        if (OnClick)
            OnClick();
    }
};

}  // namespace

// Creates the controls first, connects them next and ends with ShowManualState. That last call
// dereferences the labels, boxes, buttons, timer and all five status panels, so a control it uses
// must be created before it.
void TMainForm::BuildManualPage()
{
    auto* grid = new QGridLayout(pag2);

    Image3 = new TPaintBox(pag2);
    Image3->setObjectName("Image3");
    Image3->setMinimumSize(300, 200);
    // The drawing spans rows 0 and 1 beside the controls. Row 1 and column 0 carry the stretch, so
    // extra window space goes to the drawing, while the status bar in row 2 keeps its height.
    grid->addWidget(Image3, 0, 0, 2, 1);

    auto* side = new QVBoxLayout;
    auto* sheet = new QGridLayout;
    sheet->addWidget(NamedLabel("Label36", pag2), 0, 0);
    Label37 = NamedLabel("Label37", pag2);
    sheet->addWidget(Label37, 0, 1);
    Label38 = NamedLabel("Label38", pag2);
    Label4 = NamedLabel("Label4", pag2);
    sheet->addWidget(Label38, 1, 0);
    sheet->addWidget(Label4, 1, 1);
    side->addLayout(sheet);

    auto* params = new QGridLayout;
    params->addWidget(NamedLabel("Label43", pag2), 0, 0);
    Edit15 = NamedEdit("Edit15", pag2, "92");
    params->addWidget(Edit15, 0, 1, 1, 3);
    params->addWidget(NamedLabel("Label19", pag2), 1, 0);
    Edit12 = NamedEdit("Edit12", pag2, "0.001");
    params->addWidget(Edit12, 1, 1, 1, 3);
    BitBtn12 = NamedButton("BitBtn12", pag2, "+0.001");
    BitBtn13 = NamedButton("BitBtn13", pag2, "+0.005");
    BitBtn14 = NamedButton("BitBtn14", pag2, "+0.010");
    params->addWidget(BitBtn12, 2, 1);
    params->addWidget(BitBtn13, 2, 2);
    params->addWidget(BitBtn14, 2, 3);
    QLabel* limitLabel = NamedLabel("Label20", pag2);
    Edit13 = NamedEdit("Edit13", pag2, "40000");
    // The limit is hidden but still in use: its text is copied into LimitText when a search starts
    // and whenever the alpha text changes, so the box must exist and keep a number.
    limitLabel->hide();
    Edit13->hide();
    params->addWidget(limitLabel, 3, 0);
    params->addWidget(Edit13, 3, 1, 1, 3);
    side->addLayout(params);

    auto* run = new QHBoxLayout;
    BitBtn5 = NamedButton("BitBtn5", pag2, "Start");
    BitBtn6 = NamedButton("BitBtn6", pag2, "Stop");
    BitBtn7 = NamedButton("BitBtn7", pag2, "O.K.");
    run->addWidget(BitBtn5);
    run->addWidget(BitBtn6);
    run->addWidget(BitBtn7);
    side->addLayout(run);

    auto* cand = new QHBoxLayout;
    cand->addWidget(NamedLabel("Label35", pag2));
    Edit14 = NamedEdit("Edit14", pag2, "");
    Edit14->setReadOnly(true);
    Edit14->setMaximumWidth(50);
    cand->addWidget(Edit14);
    side->addLayout(cand);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, pag2);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setRange(0, 0);
    ScrollBar1->setPageStep(1);
    side->addWidget(ScrollBar1);

    auto* notice = new TNoticePanel(pag2);
    Panel3 = notice;
    Panel3->setObjectName("Panel3");
    Panel3->setAutoFillBackground(true);
    QPalette pal = Panel3->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel3->setPalette(pal);
    auto* noticeBox = new QVBoxLayout(Panel3);
    for (const char* name : {"Label66", "Label67", "Label68"}) {
        QLabel* l = NamedLabel(name, Panel3);
        l->setWordWrap(true);
        // Presses on the texts pass through to Panel3, whose handler hides the notice. Without
        // this a click on a label would depend on how the label treats the event.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        noticeBox->addWidget(l);
    }
    Panel3->hide();
    side->addWidget(Panel3);
    side->addStretch(1);

    Prekini = NamedButton("Prekini", pag2, "Cancel");
    side->addWidget(Prekini);
    grid->addLayout(side, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    StatusBar1 = new QStatusBar(pag2);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    const int widths[5] = {100, 100, 120, 80, 50};
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        // Only the last panel stretches and takes the width left over; the first four keep to
        // their own size, at least 100, 100, 120 and 80 pixels.
        StatusBar1->addWidget(StatusPanels[i], i == 4 ? 1 : 0);
    }
    grid->addWidget(StatusBar1, 2, 0, 1, 2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // One tick a second while it runs. It is not started here: ShowManualState starts and stops it
    // from TimerEnabled.
    Timer1->setInterval(1000);
    MediaPlayer1 = new QSoundEffect(Panel3);
    MediaPlayer1->setObjectName("MediaPlayer1");

    for (QPushButton* b : {BitBtn5, BitBtn6, BitBtn7, BitBtn12, BitBtn13, BitBtn14, Prekini})
        b->setAutoDefault(false);

    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(Prekini, &QPushButton::clicked, this, [this] { PrekiniClick(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    const std::pair<QPushButton*, double> steps[] = {{BitBtn12, 0.001}, {BitBtn13, 0.005}, {BitBtn14, 0.01}};
    // The init capture copies the step into each lambda, which outlives this local array. C++17
    // does not allow a structured binding to be captured by its plain name.
    for (const auto& [button, step] : steps)
        connect(button, &QPushButton::clicked, this, [this, step = step] {
            manualPage.AlphaText = Edit12->text().toStdString();
            try {
                AddToAlpha(manualPage, step);
            } catch (const ConversionError& e) {
                ShowErrorBox(e.what());
                return;
            }
            // New text here fires textChanged, so the handler below passes the raised alpha on to
            // AlphaTextChanged. After a conversion error this line is not reached and the box
            // keeps what the user typed.
            Edit12->setText(Q(manualPage.AlphaText));
        });
    // Runs for typing and also for text the program sets, from the step buttons or
    // ShowManualState.
    connect(Edit12, &QLineEdit::textChanged, this, [this] {
        manualPage.AlphaText = Edit12->text().toStdString();
        manualPage.LimitText = Edit13->text().toStdString();
        try {
            AlphaTextChanged(manualPage);
        } catch (const ConversionError&) {
            // The hidden limit box always holds a number; nothing to tell.
        }
    });
    notice->OnClick = [this] {
        HideNotice(manualPage);
        ShowManualState();
    };

    Image3->OnPaint = [this](QPainter& p) {
        const CandidatePreview pv = DrawCandidate(job, manualPage, Image3->width(), Image3->height());
        if (!pv.drawn)
            return;
        // Width 0 is a cosmetic pen: one pixel wide whatever the scaling.
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        // x1 and y1 lie just outside the rectangle, and drawRect's outline covers one pixel more
        // than the width given, hence the minus 1. With x0 = 10 and x1 = 110 the width is 99 and
        // the right edge falls on pixel 109.
        p.drawRect(pv.sheet.x0, pv.sheet.y0, pv.sheet.x1 - pv.sheet.x0 - 1, pv.sheet.y1 - pv.sheet.y0 - 1);
        p.setFont(QFont(Q(job.settings.DefFont), 8));
        const int ascent = p.fontMetrics().ascent();
        for (const PreviewPiece& piece : pv.pieces) {
            const PreviewRect& r = piece.rect;
            p.drawRect(r.x0, r.y0, r.x1 - r.x0 - 1, r.y1 - r.y0 - 1);
            // drawText wants the baseline, labelY is the top of the text. With labelY 20 and an
            // ascent of 9 the baseline is at 29.
            p.drawText(piece.labelX, piece.labelY + ascent, Q(piece.label));
        }
        // The preview writes the candidate number and the fill into the page.
        Edit14->setText(Q(manualPage.CandidateText));
        // Only the texts the preview changes are set here. Calling ShowManualState instead would
        // request another paint from within every paint, because it ends with Image3->update().
        StatusPanels[0]->setText(Q(manualPage.StatusPanels[0]));
        StatusPanels[1]->setText(Q(manualPage.StatusPanels[1]));
    };
    // Moving the mouse over the drawing dismisses the notice too. The early return spares a full
    // refresh and repaint on every mouse move while no notice is shown.
    Image3->OnMouseMove = [this](int, int) {
        if (!manualPage.NoticeVisible)
            return;
        HideNotice(manualPage);
        ShowManualState();
    };
    // A sound file loads asynchronously, so a failure to load shows up here, after PlayManualSound
    // has returned.
    connect(MediaPlayer1, &QSoundEffect::statusChanged, this, [this] {
        if (MediaPlayer1->status() == QSoundEffect::Error)
            MessageDlg(job.Text(SoundFailed(job)), MsgType::Information, mbOK);
    });

    manualPage.TargetText = Edit15->text().toStdString();
    // Matches the "92" Edit15 starts with, so the text and the number agree before the user
    // changes anything.
    manualPage.TargetFill = 92;
    ShowManualState();
}

// Carries the page state into the controls, called after each core step and repeatedly during a
// search. It writes back to the state only to clear FocusStart.
void TMainForm::ShowManualState()
{
    const ManualPageState& s = manualPage;
    Label37->setText(Q(s.SheetNumberText));
    Label38->setText(Q(s.SheetLengthText));
    Label4->setText(Q(s.SheetWidthText));
    // Setting the text moves the cursor to the end and drops the undo history, so equal text is
    // left alone while the user may be typing.
    if (Edit12->text().toStdString() != s.AlphaText)
        Edit12->setText(Q(s.AlphaText));
    Edit14->setText(Q(s.CandidateText));
    BitBtn5->setEnabled(s.StartEnabled);
    BitBtn7->setEnabled(s.AcceptEnabled);
    Prekini->setEnabled(s.CancelEnabled);
    {
        // Without the blocker, setting range or value would call ScrollBar1Change, which selects a
        // candidate and comes back here. The range goes first because setValue clamps to it:
        // moving from range 0..0 to position 3 of 5 the other way round would end at 0. A negative
        // SelectorMax gives the range 0..0.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setRange(0, std::max(0, s.SelectorMax));
        ScrollBar1->setValue(s.SelectorPosition);
    }
    ScrollBar1->setEnabled(s.SelectorEnabled);
    Panel3->setVisible(s.NoticeVisible);
    // start() on a running timer begins its interval anew, so frequent refreshes would keep
    // putting off the tick.
    if (s.TimerEnabled && !Timer1->isActive())
        Timer1->start();
    else if (!s.TimerEnabled)
        Timer1->stop();
    for (int i = 0; i < 5; ++i)
        StatusPanels[i]->setText(Q(s.StatusPanels[size_t(i)]));
    // A one-time request, cleared once served so that later refreshes do not pull the focus away.
    // It comes after setEnabled above, since a disabled button cannot take the focus.
    if (manualPage.FocusStart) {
        BitBtn5->setFocus();
        manualPage.FocusStart = false;
    }
    Image3->update();
}

namespace {

// Switches the tabs as the core's outcome asks. Each case shows the page it needs before hiding
// others and sets the current tab last, so the user ends on that page. Callers run ShowManualState
// first.
void ApplyManualPages(TMainForm& f, const ManualOutcome& out)
{
    QTabWidget* tabs = f.PageControl1;
    switch (out.pages) {
    case ManualPages::Unchanged:
        break;
    case ManualPages::OpenManual:
        SetPageVisible(f, f.pag2, true);
        SetPageVisible(f, f.pag1, false);
        SetPageVisible(f, f.pag3, false);
        tabs->setCurrentWidget(f.pag2);
        break;
    case ManualPages::Finished:
        f.Image3->update();
        SetPageVisible(f, f.pag1, true);
        SetPageVisible(f, f.pag3, true);
        SetPageVisible(f, f.pag2, false);
        // The view takes up the new result even when it falls short (the
        // acceptance then leaves the view alone).
        f.ShowFirstLayout();
        f.ShowOptimizationResult();
        tabs->setCurrentWidget(f.pag1);
        break;
    case ManualPages::Cancelled:
        f.Image3->update();
        f.SetPrintEnabled(false);
        // The result the stock commands would book is gone: preparation
        // emptied it and the abandoned sheets must not leave the stock.
        f.document.OfferStock(false);
        // Shows the buttons as the document offers them, so the offer has to be withdrawn before
        // this call.
        f.ShowStockCommands();
        f.document.ClearReport();
        f.document.ClearBill();
        f.ShowStatistics();
        SetPageVisible(f, f.pag1, true);
        SetPageVisible(f, f.pag2, false);
        SetPageVisible(f, f.pag3, false);
        tabs->setCurrentWidget(f.pag1);
        break;
    }
}

}  // namespace

void TMainForm::Button1Click()
{
    // A value still in a cell editor would otherwise be missing from the preparation. If the check
    // refuses it, nothing has been started yet.
    if (!CommitCellEdits())
        return;
    manualPage.TargetText = Edit15->text().toStdString();
    const ManualOutcome out = StartManualOptimisation(job, manualPage);
    RefreshTables();  // preparation sorted the tables
    // Message 0 means nothing to tell. A missing sheet gets a plain information box, other
    // refusals the placed error box; in each case out.pages still decides which pages show.
    if (out.message == kMsgNoSheetForParts) {
        MessageDlg(job.Text(out.message), MsgType::Information, mbOK);
    } else if (out.message) {
        ShowPreparationRefusal(out.message);
    }
    ShowManualState();
    ApplyManualPages(*this, out);
}

// Runs the whole search inside this click handler. The window stays alive because the callback
// refreshes the page and processes waiting events, which is also how a click on Stop gets through.
void TMainForm::BitBtn5Click()
{
    manualPage.AlphaText = Edit12->text().toStdString();
    manualPage.TargetText = Edit15->text().toStdString();
    manualPage.LimitText = Edit13->text().toStdString();
    // Nothing but Stop, the alpha buttons and the selector acts during the rounds.
    BitBtn5->setEnabled(false);
    // These calls bridge the time until the first callback; from then on ShowManualState sets the
    // buttons from the state.
    BitBtn7->setEnabled(false);
    Prekini->setEnabled(false);
    ManualSound sound;
    try {
        sound = RunManualSearch(
            job, manualPage,
            [this](ManualPageState&) {
                ShowManualState();
                QCoreApplication::processEvents();
            },
            ShippedSoundFolder());
    } catch (const ConversionError& e) {
        // The search ended by exception, so Start and Cancel are switched on again here; the user
        // can then correct the number and retry, or leave the page.
        manualPage.StartEnabled = true;
        manualPage.CancelEnabled = true;
        ShowManualState();
        ShowErrorBox(e.what());
        return;
    }
    ShowManualState();
    if (sound.play)
        PlayManualSound(sound.file);
}

// Tells the user when the sound cannot be played: a missing file at once, a file that fails to
// load through the statusChanged handler, and one that failed earlier by its stored status.
void TMainForm::PlayManualSound(const std::string& file)
{
    if (!QFileInfo::exists(Q(file))) {
        MessageDlg(job.Text(SoundFailed(job)), MsgType::Information, mbOK);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(Q(file));
    // The source is set only when it differs, so a file already loaded is played again without
    // loading it anew.
    if (MediaPlayer1->source() != url) {
        MediaPlayer1->setSource(url);
    } else if (MediaPlayer1->status() == QSoundEffect::Error) {
        // This file failed before: no new status change would tell.
        MessageDlg(job.Text(SoundFailed(job)), MsgType::Information, mbOK);
        return;
    }
    MediaPlayer1->play();
}

void TMainForm::BitBtn6Click()
{
    // Only leaves the request in the page state. During a search this runs nested inside the Start
    // handler, through processEvents.
    RequestStop(manualPage);
}

void TMainForm::BitBtn7Click()
{
    manualPage.AlphaText = Edit12->text().toStdString();
    const ManualOutcome out = AcceptCandidate(job, manualPage);
    // The message comes before the refresh and the page change, so it is read over the page the
    // user was working on.
    if (out.message)
        MessageDlg(job.Text(out.message), MsgType::Information, mbOK);
    ShowManualState();
    ApplyManualPages(*this, out);
}

void TMainForm::PrekiniClick()
{
    const ManualOutcome out = CancelManualOptimisation(job, manualPage);
    RefreshTables();  // the tables are back in the order they had
    ShowManualState();
    ApplyManualPages(*this, out);
}

// Reached when the user moves the selector; ShowManualState blocks the signal for its own changes.
void TMainForm::ScrollBar1Change()
{
    SelectCandidate(manualPage, ScrollBar1->value());
    ShowManualState();
}

void TMainForm::Timer1Timer()
{
    // The tick changes only the state; the refresh after it hides the notice or stops the timer if
    // the state now says so.
    NoticeTimerTick(manualPage);
    ShowManualState();
}

std::string ShippedSoundFolder()
{
    // Ends with a slash, so a file name can be appended directly, as ShippedSoundFile does.
    return ProgramFolder() + "Config/";
}

std::string ShippedSoundFile()
{
    return ShippedSoundFolder() + "sound.wav";
}
