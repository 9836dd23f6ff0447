/*
 * Fills its controls from the DXF settings file at each showing, lets the user pick a version, the
 * items to draw and their layers, and writes the drawing from the job's layouts. Settings go file
 * to controls in LoadDxfSettings and back in SaveDxfSettings, which does nothing while
 * SettingsLoaded is false. A layer name is checked when its box is left, then stored and read back
 * so that the item combos show it. Export checks the names again, asks for the target, reads three
 * template texts for the chosen version and hands everything to WriteDxfFile. The settings are
 * stored after a successful write, and the dialog then closes.
 */
#include "mainwin/dlgExportDXF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "core/convert.h"
#include "core/filewriter.h"
#include "core/textcodec.h"
#include "exchange/dxf/dxfsettings.h"
#include "exchange/dxf/dxfwriter.h"
#include "mainwin/dialogplaces.h"
#include "mainwin/filedialogs.h"
#include "mainwin/folders.h"
#include "mainwin/keeponscreen.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"
#include "mainwin/widgets.h"


namespace {

const char* const kSettingsFile = "Config/bnvkdxf.xml";
// The settings file cannot serve an export (missing, damaged, no version).
constexpr int kMsgSettingsUnusable = 398;

// A row's position is the item's index in itemLayers and itemOutputs, so reordering rows would
// attach the stored choices to other items. The columns are label, check box and combo.
const char* const kItemNames[kDxfItems][3] = {
    {"lblPart", "chkPart", "cmbPart"},
    {"lblPartName", "chkPartName", "cmbPartName"},
    {"lblPartDimension", "chkPartDimension", "cmbPartDimension"},
    {"lblOffcut", "chkOffcut", "cmbOffcut"},
    {"lblOffcutDimension", "chkOffcutDimension", "cmbOffcutDimension"},
    {"lblLayoutHeader", "chkLayoutHeader", "cmbLayoutHeader"},
};

// The AutoCAD Color Index entries 1 to 7.
const struct {
    // An entry's position plus one is the colour number kept in the settings: Green stands at
    // index 2 and is stored as 3.
    const char* name;
    QColor colour;
} kColours[] = {
    {"Red", Qt::red},   {"Yellow", Qt::yellow}, {"Green", Qt::green}, {"Cyan", Qt::cyan},
    {"Blue", Qt::blue}, {"Magenta", Qt::magenta}, {"White", Qt::white},
};

// The outline rectangle is 13 by 13 because a one-pixel pen draws one pixel beyond the given size,
// so it lands on the outermost pixels of the 14 by 14 square.
QIcon Swatch(const QColor& colour)
{
    QPixmap p(14, 14);
    p.fill(colour);
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(p);
}
}  // namespace

// Builds the widgets but reads no settings; those arrive through FormActivate when the dialog is
// shown. The job is held by reference and has to outlive the dialog.
TExportDXF::TExportDXF(const Job& job, QWidget* parent) : TCaptionedDialog(kCaptionsExportDxf, parent), job_(job)
{
    setObjectName("ExportDXF");
    // The layer table below starts at y 346, under the short height of 336, so it stays out of
    // sight until spdCustomizeClick makes the dialog taller.
    setFixedSize(420, kShortHeight);

    NamedLabel("lblExportVersion", this)->setGeometry(12, 14, 150, 20);
    cmbVersions = new QComboBox(this);
    cmbVersions->setObjectName("cmbVersions");
    cmbVersions->setGeometry(170, 12, 238, 24);

    NamedLabel("lblOutput", this)->setGeometry(12, 50, 150, 18);
    NamedLabel("lblLayername", this)->setGeometry(210, 50, 198, 18);
    for (int i = 0; i < kDxfItems; ++i) {
        const int y = 74 + i * 32;
        chkItem[size_t(i)] = new QCheckBox(this);
        chkItem[size_t(i)]->setObjectName(kItemNames[i][1]);
        chkItem[size_t(i)]->setGeometry(12, y + 2, 20, 20);
        NamedLabel(kItemNames[i][0], this)->setGeometry(36, y + 2, 170, 20);
        cmbItem[size_t(i)] = new QComboBox(this);
        cmbItem[size_t(i)]->setObjectName(kItemNames[i][2]);
        cmbItem[size_t(i)]->setGeometry(210, y, 198, 24);
    }

    spdCustomize = NamedButton("spdCustomize", this);
    spdCustomize->setGeometry(12, 292, 170, 28);
    btnExport = NamedButton("btnExport", this);
    btnExport->setGeometry(216, 292, 92, 28);
    btnExport->setDefault(true);
    btnCancel = NamedButton("btnCancel", this);
    btnCancel->setGeometry(316, 292, 92, 28);

    // The layer table, shown by "Customise layouts".
    NamedLabel("lblLayerName2", this)->setGeometry(12, 346, 190, 18);
    NamedLabel("lblColor", this)->setGeometry(210, 346, 198, 18);
    for (int i = 0; i < kDxfLayers; ++i) {
        // The last row, i = 5, starts at 530 and ends at 554, which fits the tall height of 568.
        // More layers would need a taller dialog.
        const int y = 370 + i * 32;
        const std::string edit = "txtLayer" + IntToStr(i), combo = "cmbLayer" + IntToStr(i);
        txtLayer[size_t(i)] = NamedEdit(edit.c_str(), this, "");
        txtLayer[size_t(i)]->setGeometry(12, y, 190, 24);
        cmbLayer[size_t(i)] = new QComboBox(this);
        cmbLayer[size_t(i)]->setObjectName(QString::fromStdString(combo));
        cmbLayer[size_t(i)]->setGeometry(210, y, 198, 24);
        // Filled in the order of kColours, because loading and saving convert between combo index
        // and colour number by adding or taking one.
        for (const auto& c : kColours)
            cmbLayer[size_t(i)]->addItem(Swatch(c.colour), c.name);
        // Layer 0 has a fixed name: its box is disabled below and gets no filter, so txtLayerExit
        // deals with boxes 1 to 5.
        if (i > 0)
            txtLayer[size_t(i)]->installEventFilter(this);
    }
    txtLayer[0]->setEnabled(false);

    // The dialog is run through a replaceable function, so btnExportClick can be driven without a
    // window waiting for the user.
    ExecSaveDialog = [](QFileDialog* d) { return d->exec(); };

    connect(spdCustomize, &QPushButton::clicked, this, [this] { spdCustomizeClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });

}

// The title text is fetched when the save dialog is built, so a language change needs a new one.
// Setting the pointer to null is what makes BuildSaveDialog build again; with no dialog yet the
// delete does nothing.
void TExportDXF::ForgetSaveDialog()
{
    delete SaveDialog1;
    SaveDialog1 = nullptr;
}

// Turns a layer box losing the focus into txtLayerExit. The event is still passed on, so the box
// does its own focus handling too.
bool TExportDXF::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box for another control, not the window losing the focus.
    const auto* focus = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event) : nullptr;
    if (focus && focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason)
        for (int n = 1; n < kDxfLayers; ++n)
            if (watched == txtLayer[size_t(n)])
                txtLayerExit(n);
    return QDialog::eventFilter(watched, event);
}

// Copies the settings file into the controls and may run many times: at each showing and after
// each accepted layer name. Unsaved choices in the controls are replaced.
void TExportDXF::LoadDxfSettings()
{
    DxfSettings s;
    // A file that cannot serve is refused whole: the controls stay as they were.
    SettingsLoaded = ReadDxfSettings(DataFileForReading(kSettingsFile), s);
    if (!SettingsLoaded)
        return;
    LastDxfFile = s.filepath;
    for (int i = 0; i < kDxfLayers; ++i) {
        txtLayer[size_t(i)]->setText(Q(s.layerNames[size_t(i)]));
        // Taken from the box, so the name restored after a refusal is exactly what the box showed.
        acceptedLayerNames_[size_t(i)] = txtLayer[size_t(i)]->text();
        // Colour numbers start at 1 and combo indexes at 0: colour 5 selects index 4, Blue.
        cmbLayer[size_t(i)]->setCurrentIndex(s.layerColours[size_t(i)] - 1);
    }
    for (int k = 0; k < kDxfItems; ++k) {
        QComboBox* combo = cmbItem[size_t(k)];
        // Without the clear, each reload would append the layer names once more. The index set
        // below needs the new entries in place first.
        combo->clear();
        for (const std::string& name : s.layerNames)
            combo->addItem(Q(name));
        combo->setCurrentIndex(s.itemLayers[size_t(k)]);
        chkItem[size_t(k)]->setChecked(s.itemOutputs[size_t(k)]);
    }
    // A file that promises more versions than it holds lists those it has and
    // keeps the version chosen before.
    const int before = cmbVersions->currentIndex();
    // Clearing drops the current index, which is why it was read beforehand.
    cmbVersions->clear();
    for (const std::string& name : s.versionNames)
        cmbVersions->addItem(Q(name));
    // With version 4 chosen before and three names now listed, the selection becomes -1, which
    // btnExportClick refuses.
    if (!s.activeRead)
        cmbVersions->setCurrentIndex(before < cmbVersions->count() ? before : -1);
    else
        cmbVersions->setCurrentIndex(s.ActiveValid() ? s.active : -1);
}

// Gathers the controls into a fresh DxfSettings and stores it. Returns false when no settings were
// loaded, otherwise what StoreDxfSettings reports.
bool TExportDXF::SaveDxfSettings()
{
    // The controls of a refused file hold nothing from it: storing them would
    // overwrite its values with whatever stood there before.
    if (!SettingsLoaded)
        return false;
    DxfSettings s;
    s.filepath = LastDxfFile;
    for (int i = 0; i < kDxfLayers; ++i) {
        s.layerNames[size_t(i)] = S(txtLayer[size_t(i)]->text());
        s.layerColours[size_t(i)] = cmbLayer[size_t(i)]->currentIndex() + 1;
    }
    for (int k = 0; k < kDxfItems; ++k) {
        s.itemLayers[size_t(k)] = cmbItem[size_t(k)]->currentIndex();
        s.itemOutputs[size_t(k)] = chkItem[size_t(k)]->isChecked();
    }
    s.active = cmbVersions->currentIndex();
    const std::string source = DataFileForReading(kSettingsFile);
    return StoreDxfSettings(source, DataFileForWriting(kSettingsFile), s);
}

// The text is read into a local and split after the read succeeds, which is how `lines` survives a
// failure.
bool TExportDXF::LoadDxfTemplate(int version, int which, std::vector<std::string>& lines)
{
    std::string text;
    if (!ReadDxfTemplate(DataFileForReading(kSettingsFile), version, which, text))
        return false;
    lines = SplitLines(text);
    return true;
}

// The reload carries a renamed layer into the item combos, since LoadDxfSettings refills them from
// the names in the file. If no settings were loaded, the save is skipped and the file is simply
// tried again.
void TExportDXF::SaveAndReloadDxfSettings()
{
    SaveDxfSettings();
    LoadDxfSettings();
}

// Called at each showing: the layer table is folded away again and the controls follow the file.
void TExportDXF::FormActivate()
{
    setFixedHeight(kShortHeight);
    LoadDxfSettings();
}

void TExportDXF::spdCustomizeClick()
{
    setFixedHeight(height() == kShortHeight ? kTallHeight : kShortHeight);
    MoveIntoScreen(this);  // the colour rows may take it past the screen's edge
}

// Stores nothing, but a layer name accepted earlier has already gone through SaveDxfSettings
// together with the other choices shown at that moment.
void TExportDXF::btnCancelClick()
{
    reject();
}

// Settles the name in box n: an empty one gets a default, a refused one gives way to the last
// accepted, a good one is stored.
void TExportDXF::txtLayerExit(int n)
{
    QLineEdit* box = txtLayer[size_t(n)];
    if (box->text().isEmpty()) {
        // An emptied box 3 becomes "Layer3". It is checked with the other names at export.
        box->setText(QString("Layer%1").arg(n));
        return;
    }
    // A name the drawing cannot carry never reaches the settings file: the box
    // gets back the name it had.
    if (const int refused = CheckDxfLayerName(Choices().layerNames, n, Choices().version, CodePageOfLanguage(job_.LanguageName))) {
        // The check returns 0 for a usable name, otherwise the index of the text to show.
        MessageDlgAtPointer(job_.Text(refused), MsgType::Error, mbOK);
        box->setText(acceptedLayerNames_[size_t(n)]);
        return;
    }
    // Recorded before the reload, which leaves acceptedLayerNames_ untouched if the file is
    // refused.
    acceptedLayerNames_[size_t(n)] = box->text();
    SaveAndReloadDxfSettings();
}

// The version goes out as its displayed name, while the templates are looked up by its index. A
// combo with nothing selected gives colour 0 or item layer -1.
DxfChoices TExportDXF::Choices() const
{
    DxfChoices c;
    c.version = S(cmbVersions->currentText());
    for (int i = 0; i < kDxfLayers; ++i) {
        c.layerNames[size_t(i)] = S(txtLayer[size_t(i)]->text());
        c.layerColours[size_t(i)] = cmbLayer[size_t(i)]->currentIndex() + 1;
    }
    for (int k = 0; k < kDxfItems; ++k) {
        c.itemLayers[size_t(k)] = cmbItem[size_t(k)]->currentIndex();
        c.itemOutputs[size_t(k)] = chkItem[size_t(k)]->isChecked();
    }
    return c;
}

void TExportDXF::BuildSaveDialog()
{
    // Built when first used: it costs start-up time and scans folders.
    if (SaveDialog1)
        return;
    // The dialog is the parent and so deletes the save dialog with itself, unless ForgetSaveDialog
    // did so earlier.
    SaveDialog1 = new QFileDialog(this, Q(job_.Text(318)));
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // Appended by Qt when the user types a name without an extension.
    SaveDialog1->setDefaultSuffix("dxf");
    SaveDialog1->setNameFilter("AutoCAD DXF (*.dxf)");
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);
    PrepareFileDialog(SaveDialog1);
    SaveDialog1->resize(860, 520);
}

// Each step that fails shows a message and returns with the dialog still open. The checks come
// before the file dialog, so the user isn't asked for a name that couldn't be used.
void TExportDXF::btnExportClick()
{
    const int version = cmbVersions->currentIndex();
    // Without a usable settings file the drawing would lack its header and
    // tables: no file rather than one that is not DXF.
    if (!SettingsLoaded || version < 0 || version >= cmbVersions->count()) {
        MessageDlgAtPointer(job_.Text(kMsgSettingsUnusable), MsgType::Error, mbOK);
        return;
    }
    // Names from a settings file edited by hand are checked as typed ones are.
    const DxfChoices choices = Choices();
    for (int n = 0; n < kDxfLayers; ++n)
        if (const int refused = CheckDxfLayerName(choices.layerNames, n, choices.version, CodePageOfLanguage(job_.LanguageName))) {
            MessageDlgAtPointer(job_.Text(refused), MsgType::Error, mbOK);
            return;
        }
    BuildSaveDialog();
    if (!LastDxfFile.empty()) {
        // The folder of the last export is restored, not its file name.
        SaveDialog1->setDirectory(QFileInfo(Q(LastDxfFile)).absolutePath());
    } else {
        // The first export goes beside the project, named after it.
        SaveDialog1->setDirectory(Q(ProjectDialogFolder(job_)));
        const std::string name = SuggestedProjectName(job_);
        SaveDialog1->selectFile(name.empty() ? QString() : Q(name + ".dxf"));
    }
    if (ExecSaveDialog(SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    // Remembered before the target is checked, so another try after a refusal or failed write
    // starts in the same folder.
    LastDxfFile = S(SaveDialog1->selectedFiles().first());
    if (const WriteRefusal refusal = CheckWriteTarget(LastDxfFile); refusal.what != WriteProtection::None) {
        MessageDlgAtPointer(job_.Text(RefusalText(refusal)) + "\n" + refusal.name, MsgType::Error, mbOK);
        return;
    }

    std::vector<std::string> h1, h2, h3;
    // The three templates are read before WriteDxfFile is called, so a missing one leaves the
    // chosen target untouched.
    if (!LoadDxfTemplate(version, 1, h1) || !LoadDxfTemplate(version, 2, h2) || !LoadDxfTemplate(version, 3, h3)) {
        MessageDlgAtPointer(job_.Text(kMsgSettingsUnusable), MsgType::Error, mbOK);
        return;
    }
    // Puts a newline after each line, the last one included: "a" and "b" become "a\nb\n".
    auto joined = [](const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines)
            s += l + "\n";
        return s;
    };
    const DxfTemplates templates{joined(h1), joined(h2), joined(h3)};
    std::string error;
    // The current result's layouts: a table left from an earlier result
    // must not be drawn against this one.
    if (!WriteDxfFile(LastDxfFile, job_, job_.Layouts(), choices, templates, &error)) {
        ShowErrorBox(error);
        return;
    }
    // Reached after a successful write, so a failed export does not store its choices here.
    SaveDxfSettings();
    accept();
}
