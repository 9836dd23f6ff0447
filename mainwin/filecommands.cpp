// The project commands: new, open, add, save, save as, the XML export and
// import, the recent files and the project named on the command line.
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/convert.h"
#include "core/report.h"
#include "mainwin/dialogplaces.h"
#include "mainwin/filedialogs.h"
#include "mainwin/inputpage_widget.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/model/projectcommands.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/pagehooks.h"
#include "mainwin/reportbox.h"
#include "mainwin/reportpage.h"
#include "mainwin/stringgrid.h"
#include "mainwin/widgets.h"

namespace {

constexpr int kMsgRecentMissing = 206;
constexpr int kMsgNewProject = 244;
constexpr int kMsgNewProjectCaption = 248;
constexpr int kMsgUnsavedWork = 400;
constexpr int kCaptionSave = 401;
constexpr int kCaptionDontSave = 402;
constexpr int kCaptionCancel = 403;
constexpr int kTextAllProjectFiles = 455;
constexpr int kTextXmlFile = 456;

bool FileExists(const std::string& path) { return QFileInfo::exists(Q(path)); }

// Shortens a path for display to `maxWidth` pixels: folders after the first
// give way to "..." one by one, then the file name itself is elided.
QString MinimizeName(const QString& path, const QFontMetrics& fm, int maxWidth)
{
    if (fm.horizontalAdvance(path) <= maxWidth)
        return path;
    QStringList folders = path.split('/');
    const QString file = folders.takeLast();
    const QString head = folders.isEmpty() ? QString() : folders.takeFirst();
    while (!folders.isEmpty()) {
        folders.removeFirst();
        const QString candidate = head + "/.../" + (folders.isEmpty() ? QString() : folders.join('/') + "/") + file;
        if (fm.horizontalAdvance(candidate) <= maxWidth)
            return candidate;
    }
    return fm.elidedText(head + "/.../" + file, Qt::ElideRight, maxWidth);
}

}  // namespace

void TMainForm::BuildFileDialogs()
{
    // Built when first used: each one costs start-up time and scans folders.
    if (OpenDialog1)
        return;
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setWindowTitle(Q(job.Text(167)));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setWindowTitle(Q(job.Text(168)));
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    for (QFileDialog* d : {OpenDialog1, SaveDialog1}) {
        // Qt's own dialog: its name filters ignore case (x.BVR shows under *.bvr).
        PrepareFileDialog(d);
        d->setOption(QFileDialog::DontConfirmOverwrite);
        d->setOption(QFileDialog::ReadOnly);
        // Room for the names, sizes and dates of a folder of projects.
        d->resize(860, 520);
    }
}

void TMainForm::ForgetFileDialogs()
{
    for (QFileDialog** d : {&OpenDialog1, &SaveDialog1}) {
        delete *d;
        *d = nullptr;
    }
    emit FileDialogsForgotten();
}

namespace {

// Runs a dialog (or the test's stand-in) and returns the chosen file.
std::string RunFileDialog(TMainForm& form, const TMainForm::FileDialogRequest& request)
{
    std::string chosen;
    if (form.ExecFileDialog) {
        chosen = form.ExecFileDialog(request);
    } else {
        form.BuildFileDialogs();
        QFileDialog* dialog = request.save ? form.SaveDialog1 : form.OpenDialog1;
        dialog->setDirectory(Q(request.folder));
        dialog->setNameFilters(request.filters);
        dialog->setDefaultSuffix(Q(request.defaultSuffix));
        if (request.name.empty()) {
            // The dialog keeps the file chosen when it was last used: a name
            // not offered now must not stand ready for Enter.
            for (const char* view : {"listView", "treeView"})
                if (auto* v = dialog->findChild<QAbstractItemView*>(view))
                    v->clearSelection();
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
                edit->clear();
        } else {
            dialog->selectFile(Q(request.name));
        }
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = S(dialog->selectedFiles().first());
    }
    // A name typed without an extension takes the default one.
    if (!chosen.empty() && !request.defaultSuffix.empty() && FileNameOf(chosen).find('.') == std::string::npos)
        chosen += "." + request.defaultSuffix;
    return chosen;
}

}  // namespace

bool TMainForm::OpenProject(bool append, int source, const std::string& path)
{
    std::string file;
    if (source == 0 || source == 3) {
        FileDialogRequest request;
        request.title = job.Text(167);
        request.folder = ProjectDialogFolder(job);
        if (source == 3) {
            request.filters = {Q(job.Text(kTextXmlFile) + " (*.xml)")};
            request.defaultSuffix = "xml";
        } else {
            request.filters = {"Brenvik (*.bvr)", "Tolvane (*.tlv)", Q(job.Text(kTextAllProjectFiles) + " (*.bvr *.tlv)")};
        }
        file = RunFileDialog(*this, request);
        if (file.empty())
            return false;
    } else {
        file = path;
    }

    const OpenOutcome o = document.Open(file, append);
    if (o.read.message) {
        const std::string text =
            o.read.reason.empty() ? job.Text(o.read.message) : job.Text(o.read.message) + "\n" + o.read.reason;
        if (o.read.message == kMsgXmlProjectUnreadable)
            MessageDlgAtPointer(text, MsgType::Error, mbOK);
        else
            MessageDlg(text, MsgType::Information, mbOK);
        return false;
    }
    if (!o.opened) {
        ShowErrorBox(o.read.error);
        return false;
    }
    // The diagrams on screen were those of the job before; the opened one's
    // come back below when they are to be shown.
    HideResultPage();
    if (!append) {
        ShowStockCommands();
    }
    if (o.read.statsRead)
        UpdateStatisticsCaptions();
    if (o.read.notice)
        MessageDlg(o.read.noticeDetail.empty() ? job.Text(o.read.notice) : o.read.noticeDetail, MsgType::Information,
                   mbOK);

    if (o.showResult) {
        SetPageVisible(*this, pag3, true);
        ShowFirstLayout();
        try {
            ShowOptimizationResult();
        } catch (const std::exception& e) {
            ShowErrorBox(e.what());
        }
    }
    return true;
}

bool TMainForm::SaveProject(bool saveAs, bool asXml)
{
    if (!CommitCellEdits())
        return false;
    SaveQuestions ask;
    ask.askName = [this, asXml](const std::string& ext) {
        FileDialogRequest request;
        request.save = true;
        request.title = job.Text(168);
        request.folder = ProjectDialogFolder(job);
        request.name = document.ProposedSaveName(request.folder, ext);
        request.filters = {asXml ? Q(job.Text(kTextXmlFile) + " (*.xml)") : QString("Brenvik (*.bvr)")};
        request.defaultSuffix = ext;
        return RunFileDialog(*this, request);
    };
    ask.confirmOverwrite = [this](const std::string& file) {
        return MessageDlg(file + " " + job.Text(kMsgOverwrite), MsgType::Confirmation, mbYes | mbNo) == mrYes;
    };
    const SaveOutcome o = document.Save(saveAs, asXml, ask);
    if (o.message) {
        const std::string text = o.detail.empty() ? job.Text(o.message) : job.Text(o.message) + "\n" + o.detail;
        MessageDlg(text, o.kind == NoticeKind::Error ? MsgType::Error : MsgType::Information, mbOK);
    }
    return o.saved;
}

bool TMainForm::CommitCellEdits()
{
    return !input_ || input_->CommitCellEdits();
}

bool TMainForm::ConfirmUnsavedWork()
{
    // What is typed in a cell counts as work, checked before it is asked about.
    if (!CommitCellEdits())
        return false;
    if (!document.HasUnsavedWork())
        return true;
    MessageRequest question;
    question.type = MsgType::Confirmation;
    question.text = job.Text(kMsgUnsavedWork);
    question.buttons = mbYes | mbNo | mbCancel;
    question.captions = {{mbYes, job.Text(kCaptionSave)},
                         {mbNo, job.Text(kCaptionDontSave)},
                         {mbCancel, job.Text(kCaptionCancel)}};
    // Enter keeps the work: Save, never Don't save.
    question.defaultButton = mbYes;
    const QPoint centre = geometry().center();
    question.positioned = true;
    question.x = centre.x() - 200;
    question.y = centre.y() - 100;
    switch (ShowMessage(question)) {
    case mrYes:
        // A save that is cancelled or fails keeps the work, and the command waits.
        Sacuvaj1Click();
        return !job.Changed();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TMainForm::Pocninovo1Click()
{
    if (!CommitCellEdits())
        return;
    // Unsaved work has its own question, which already asks to go on.
    if (document.HasUnsavedWork()) {
        if (!ConfirmUnsavedWork())
            return;
    } else {
        const QPoint centre = geometry().center();
        if (MessageDlgPos(job.Text(kMsgNewProject), MsgType::Confirmation, mbYes | mbNo, centre.x() - 200,
                          centre.y() - 100) != mrYes)
            return;
    }
    document.New();
    ShowNewProject();
}

void TMainForm::Ucitaj1Click()
{
    if (!ConfirmUnsavedWork())
        return;
    OpenProject(false, 0);
    // Print follows the diagrams shown: a project opened without them has
    // nothing on screen to print.
    SetPrintEnabled(PageVisible(*this, pag3));
    if (document.IsProjectFile())
        AddRecentProject(job.CurrentProjectFile);
}

void TMainForm::Dodaj1Click()
{
    if (CommitCellEdits())
        OpenProject(true, 0);
}

void TMainForm::Sacuvaj1Click()
{
    SaveProject(false, false);
    if (document.IsProjectFile())
        AddRecentProject(job.CurrentProjectFile);
}

void TMainForm::SacuvajKao1Click()
{
    SaveProject(true, false);
    // The diagrams stay on screen, and so does Print with them.
    SetPrintEnabled(PageVisible(*this, pag3));
    if (document.IsProjectFile())
        AddRecentProject(job.CurrentProjectFile);
}

void TMainForm::toXMLClick() { SaveProject(true, true); }

void TMainForm::fromXMLClick()
{
    if (ConfirmUnsavedWork())
        OpenProject(false, 3);
}

void TMainForm::RecentClick(int k)
{
    const std::string entry = job.settings.rp.at(size_t(k));
    if (entry.empty() || !FileExists(entry)) {
        MessageDlg(job.Text(kMsgRecentMissing), MsgType::Information, mbOK);
        return;
    }
    if (!ConfirmUnsavedWork())
        return;
    OpenProject(false, 2, entry);
    SetPrintEnabled(PageVisible(*this, pag3));
}

void TMainForm::AddRecentProject(const std::string& name)
{
    if (document.settings().AddRecentProject(name))
        UpdateRecentMenu();
}

void TMainForm::UpdateRecentMenu()
{
    for (int k = 0; k < 5; ++k) {
        auto* item = findChild<QAction*>(Q("recent" + IntToStr(k)));
        if (!item)
            continue;
        const std::string& entry = job.settings.rp[size_t(k)];
        item->setVisible(!entry.empty());
        QString caption = RecentCaption(entry);
        caption.replace("&", "&&");
        item->setText("&" + QString::number(k + 1) + " " + caption);
    }
    if (auto* separator = findChild<QAction*>("N6"))
        separator->setVisible(!job.settings.rp[0].empty());
}

QString TMainForm::RecentCaption(const std::string& name) const
{
    const QString text = Q(WithoutLastFour(name));
    if (text.size() <= 44)
        return text;
    const QLabel* label = findChild<QLabel*>("Label23");
    return MinimizeName(text, QFontMetrics(label ? label->font() : font()), 250);
}

void TMainForm::ShowNewProject()
{
    ShowStockCommands();
    HideResultPage();
    // Hiding the diagrams would leave the next page, the empty report, in view.
    if (PageVisible(*this, pag1))
        PageControl1->setCurrentWidget(pag1);
    SetPrintEnabled(false);
}

void TMainForm::ShowReplacedJob()
{
    RefreshTables();
    ShowStatistics();
}

void TMainForm::ShowDocumentTitle()
{
    const std::string& title = document.Title();
    setWindowTitle(Q("Brenvik - " + (title.empty() ? job.Text(kMsgNewProjectCaption) : title)));
}

void TMainForm::ShowReportLines(QPlainTextEdit* box, const std::vector<ReportLine>& lines)
{
    const auto filling = reportPage_->Filling();
    FillReportBox(box, lines);
}

void TMainForm::ShowDocumentReport()
{
    // An edit the box made itself is shown already.
    if (reportPage_->IsFilling())
        return;
    if (reportShown_ != document.ReportVersion()) {
        ShowReportLines(reportBox(), document.Report());
        reportShown_ = document.ReportVersion();
    }
    if (billShown_ != document.BillVersion()) {
        ShowReportLines(billBox(), document.Bill());
        billShown_ = document.BillVersion();
    }
}

void TMainForm::TakeReportEdit(QPlainTextEdit* box)
{
    std::vector<ReportLine> lines;
    for (const QString& line : box->toPlainText().split('\n'))
        lines.push_back(ReportLine{S(line)});
    const auto taking = reportPage_->Filling();
    if (box == reportBox()) {
        document.EditReport(std::move(lines));
        reportShown_ = document.ReportVersion();
    } else {
        document.EditBill(std::move(lines));
        billShown_ = document.BillVersion();
    }
}
