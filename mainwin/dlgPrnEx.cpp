/*
 * Builds a panel of print options and a Qt print dialog that borrows it as an extra tab. The panel
 * writes its two ticks to the settings as they are clicked, while the layouts per page live only
 * in its radio buttons and are read from there. The dialog takes the panel in when it is shown, so
 * the panel has to be set before that. Closing or destroying the dialog hands the panel back to
 * its home parent, and both paths may run for the same dialog.
 */
#include "mainwin/dlgPrnEx.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwin/loadlanguage.h"
#include "mainwin/model/settingsmodel.h"
#include "core/job.h"


namespace {

// A sheet with its cut parts: the panel's picture.
QPixmap PanelPicture()
{
    QPixmap pm(135, 130);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(235, 225, 200));
    p.drawRect(4, 14, 120, 100);
    p.setBrush(QColor(250, 245, 230));
    p.drawRect(4, 14, 60, 50);
    p.drawRect(64, 14, 60, 50);
    p.drawRect(4, 64, 40, 50);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Hatches the 80 x 50 remainder at (44, 64). One end runs along the top edge and then down the
    // right one, the other down the left edge and then along the bottom: d = 80 joins (124, 64) to
    // (74, 114).
    for (int d = 0; d < 130; d += 8)
        p.drawLine(44 + std::min(d, 80), 64 + std::max(0, d - 80), 44 + std::max(0, d - 50), 64 + std::min(d, 50));
    return pm;
}

}  // namespace

TPrnEx::TPrnEx(SettingsModel& settings, QWidget* parent)
    : TCaptionedDialog(kCaptionsPrintOptions, parent, Qt::FramelessWindowHint), settings_(settings)
{
    setObjectName("PrnEx");
    // Placing the panel in a dialog changes its parent, so the first one is remembered here for
    // ReleasePanel.
    homeParent = parent;
    // The tab that carries the panel in the print dialog.
    setWindowTitle("Brenvik");
    // At least the designed 123 x 256; the captions of the language file
    // get the room they need.
    setMinimumSize(123, 256);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 6, 2, 2);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(PanelPicture());
    column->addWidget(Image1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* panel2 = new QVBoxLayout(Panel2);
    panel2->setContentsMargins(0, 0, 0, 0);
    RadioGroup1 = new QGroupBox("Br.Tabli na strani", Panel2);
    RadioGroup1->setObjectName("RadioGroup1");
    panel2->addWidget(RadioGroup1);
    RadioGroup1Buttons = new QButtonGroup(this);
    auto* row = new QHBoxLayout(RadioGroup1);
    const char* items[] = {"1", "2", "4"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(items[i], RadioGroup1);
        b->setObjectName(QString("RadioGroup1_%1").arg(i));
        // The ids 0 to 2 are what LayoutsPerPage translates, so they must stay in step with the
        // captions.
        RadioGroup1Buttons->addButton(b, i);
        row->addWidget(b);
    }
    RadioGroup1Buttons->button(0)->setChecked(true);
    column->addWidget(Panel2);

    GroupBox1 = new QGroupBox("Print", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* checks = new QVBoxLayout(GroupBox1);
    chk_print_cover = new QCheckBox("Cover", GroupBox1);
    chk_print_cover->setObjectName("chk_print_cover");
    chk_print_report = new QCheckBox("Report", GroupBox1);
    chk_print_report->setObjectName("chk_print_report");
    checks->addWidget(chk_print_cover);
    checks->addWidget(chk_print_report);
    column->addWidget(GroupBox1);
    column->addStretch(1);

    // Setting the ticks here does not write to the settings: the handlers listen to clicked, which
    // setChecked does not emit.
    chk_print_cover->setChecked(settings_.settings().PrintCover);
    chk_print_report->setChecked(settings_.settings().PrintReport);
    connect(chk_print_cover, &QCheckBox::clicked, this, [this] { chk_print_coverClick(); });
    connect(chk_print_report, &QCheckBox::clicked, this, [this] { chk_print_reportClick(); });

}

int TPrnEx::LayoutsPerPage() const
{
    switch (RadioGroup1Buttons->checkedId()) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
    }
}

void TPrnEx::chk_print_coverClick()
{
    settings_.SetPrintCover(chk_print_cover->isChecked());
}

void TPrnEx::chk_print_reportClick()
{
    settings_.SetPrintReport(chk_print_report->isChecked());
}

// --- the dialog ----------------------------------------------------------------

TPrintDialogEx::TPrintDialogEx(QPrinter* printer, QWidget* owner) : QPrintDialog(printer, owner)
{
    setObjectName("PrintDialogEx");
}

TPrintDialogEx::~TPrintDialogEx() { ReleasePanel(); }

void TPrintDialogEx::SetPanel(TPrnEx* panel)
{
    if (panel == panel_)
        return;
    // The former panel goes home while panel_ still points to it; afterwards nothing here could
    // reach it.
    ReleasePanel();
    panel_ = panel;
}

void TPrintDialogEx::showEvent(QShowEvent* event)
{
    // A dialog can receive several show events; placed_ keeps the panel from being put in twice.
    if (panel_ && !placed_)
        PlacePanel();
    QPrintDialog::showEvent(event);
}

void TPrintDialogEx::PlacePanel()
{
    if (!panel_)
        return;
    // As a plain widget the panel can sit inside a tab. Changing the flags hides it, hence the
    // show() below.
    panel_->setWindowFlags(Qt::Widget);
    setOptionTabs({panel_.data()});
    panel_->show();
    placed_ = true;
    // Qt's dialog keeps its option tabs folded away: open them, and show ours.
    if (auto* tabs = qobject_cast<QTabWidget*>(panel_->parentWidget() ? panel_->parentWidget()->parentWidget()
                                                                        : nullptr)) {
        // A tab page's parent is the stack inside the tab widget, so the tab widget is two steps
        // up.
        if (!tabs->isVisible()) {
            for (QPushButton* b : findChildren<QPushButton*>())
                if (b->text().contains(">>")) {
                    b->click();
                    break;
                }
        }
        tabs->setCurrentWidget(panel_);
    }
}

void TPrintDialogEx::done(int result)
{
    // The panel leaves first, because closing may delete the dialog together with its children.
    ReleasePanel();
    QPrintDialog::done(result);
}

void TPrintDialogEx::ReleasePanel()
{
    // Nothing to do when the panel was never placed, has already gone home, or was deleted, which
    // clears the QPointer.
    if (!panel_ || !placed_)
        return;
    placed_ = false;
    // The tab widget would delete the panel with the dialog: take it back.
    panel_->hide();
    panel_->setParent(panel_->homeParent, Qt::Dialog | Qt::FramelessWindowHint);
}
