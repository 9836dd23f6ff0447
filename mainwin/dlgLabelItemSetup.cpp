/*
 * Edits what the labels of one kind print: which fields, their leading text, bold type and font
 * size, and a border. The constructor builds one row of controls for each entry of
 * kLabelFieldNames, and loading and saving copy between these rows and a LabelItemSection by the
 * same index. On activation the kind comes from a callback and the controls are filled from the
 * label file. O.K. asks the callback again and writes the controls under that kind, while Cancel
 * leaves the file as it was.
 */
#include "mainwin/dlgLabelItemSetup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "core/limits.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/folders.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"
#include "mainwin/widgets.h"


namespace {

// A font size box that lets a number outside its range be typed whole, so
// that leaving the box brings it to the nearest bound (21 becomes 20, not
// the 5 that its first digit alone would give).
class FontSizeBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // QSpinBox calls 21 invalid for a range of 5 to 20 and would refuse the second keystroke.
    // Reporting such a number as intermediate keeps it in the box until fixup corrects it.
    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state != QValidator::Invalid)
            return state;
        const QString t = text.trimmed();
        // Nine characters at most, so the number always fits the long long that fixup reads. A
        // sign counts only in first place; a lone sign passes here too, and fixup then leaves it
        // unchanged because it is no number.
        bool digits = !t.isEmpty() && t.size() <= 9;
        for (int i = 0; digits && i < t.size(); ++i)
            digits = t[i].isDigit() || (i == 0 && (t[i] == '-' || t[i] == '+'));
        return digits ? QValidator::Intermediate : QValidator::Invalid;
    }
    // Leaving the box: a whole number outside the range becomes its nearest bound.
    void fixup(QString& text) const override
    {
        bool ok = false;
        const long long v = text.trimmed().toLongLong(&ok);
        if (ok)
            text = QString::number(std::clamp<long long>(v, minimum(), maximum()));
    }
};

}  // namespace

TfrmLabelItemSetup::TfrmLabelItemSetup(QWidget* parent) : TCaptionedDialog(kCaptionsLabelItems, parent)
{
    setObjectName("frmLabelItemSetup");
    setFixedSize(470, 420);

    lblOutput = NamedLabel("lblOutput", this, "Output");
    lblOutput->setGeometry(112, 8, 60, 20);
    lblLeadingText = NamedLabel("lblLeadingText", this, "Leading text");
    lblLeadingText->setGeometry(176, 8, 150, 20);
    // The two narrow column titles may take two lines (Serbian ones are long).
    lblBold = NamedLabel("lblBold", this, "Bold");
    lblBold->setGeometry(326, 0, 66, 30);
    lblFontSize = NamedLabel("lblFontSize", this, "Font size");
    lblFontSize->setGeometry(392, 0, 76, 30);
    for (QLabel* title : {lblBold, lblFontSize}) {
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }

    // Joined to kLabelFieldNames by index alone, so a field added to one list needs the same place
    // in the other.
    static const char* const kCaptions[kLabelFieldCount] = {"Dimension", "Name", "Company", "Project title",
                                                            "Author",    "Client", "Address", "Phone",
                                                            "Note",      "Date"};
    for (int i = 0; i < kLabelFieldCount; ++i) {
        const std::string field = kLabelFieldNames[i];
        const int y = 32 + i * 32;
        FieldRow& r = rows[size_t(i)];
        // The field name gives the row its object names: Size makes lblSize, chkSize, txtSize,
        // chkSizeBold and spnSize.
        r.caption = NamedLabel(("lbl" + field).c_str(), this, kCaptions[i]);
        r.caption->setGeometry(8, y + 3, 100, 20);
        r.output = new QCheckBox(this);
        r.output->setObjectName(Q("chk" + field));
        r.output->setGeometry(124, y + 3, 24, 20);
        r.text = NamedEdit(("txt" + field).c_str(), this, "");
        r.text->setGeometry(176, y, 150, 26);
        r.text->setMaxLength(kMaxLabelTextChars);
        r.bold = new QCheckBox(this);
        r.bold->setObjectName(Q("chk" + field + "Bold"));
        r.bold->setGeometry(340, y + 3, 24, 20);
        r.size = new FontSizeBox(this);
        r.size->setObjectName(Q("spn" + field));
        r.size->setRange(5, 20);
        // A size typed outside the range becomes the nearest bound when the box is left.
        r.size->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        r.size->setGeometry(392, y, 64, 26);
    }
    lblBorder = NamedLabel("lblBorder", this, "Border");
    // The literal 10 stands for the ten field rows above, which puts the border row at y 355.
    // Another field would mean moving this row, the buttons and the fixed height.
    lblBorder->setGeometry(8, 32 + 10 * 32 + 3, 100, 20);
    chkBorder = new QCheckBox(this);
    chkBorder->setObjectName("chkBorder");
    chkBorder->setGeometry(124, 32 + 10 * 32 + 3, 24, 20);

    btnOK = NamedButton("btnOK", this, "O.K.");
    btnOK->setGeometry(250, 382, 100, 30);
    btnCancel = NamedButton("btnCancel", this, "Cancel");
    btnCancel->setGeometry(362, 382, 100, 30);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

}

int TfrmLabelItemSetup::SetupKindNow()
{
    // Without a callback the kind is 0, which is none of the three kinds, and it is passed on as
    // it is.
    return setupKind_ ? setupKind_() : 0;
}

void TfrmLabelItemSetup::FormActivate()
{
    LoadItemSection(SetupKindNow());
}

// The member hides the free function of the same name, so the call needs its :: to reach the one
// that reads the file.
void TfrmLabelItemSetup::LoadItemSection(int k)
{
    // Values not reached keep their empty defaults, never another kind's.
    const LabelItemSectionRead r = ::LoadItemSection(DataFileForReading(kLabelFileName), k);
    chkBorder->setChecked(r.values.border);
    for (int i = 0; i < kLabelFieldCount; ++i) {
        const LabelFieldSetup& f = r.values.fields[size_t(i)];
        FieldRow& row = rows[size_t(i)];
        row.output->setChecked(f.output);
        row.bold->setChecked(f.bold);
        // The box clamps to its range: a stored 0 shows as 5, and O.K. would then write 5.
        row.size->setValue(f.fontsize);
        row.text->setText(Q(f.text));
    }
}

// The reverse of LoadItemSection. The two must cover the same members, since one shown there but
// not copied here would be saved with its default.
LabelItemSection TfrmLabelItemSetup::Values() const
{
    LabelItemSection s;
    s.border = chkBorder->isChecked();
    for (int i = 0; i < kLabelFieldCount; ++i) {
        const FieldRow& row = rows[size_t(i)];
        LabelFieldSetup& f = s.fields[size_t(i)];
        f.output = row.output->isChecked();
        f.bold = row.bold->isChecked();
        f.fontsize = row.size->value();
        f.text = S(row.text->text());
    }
    return s;
}

bool TfrmLabelItemSetup::SaveItemSection(int k)
{
    if (::SaveItemSection(LabelFilePathsNow(), k, Values()))
        return true;
    // Reported here, so a caller only has to decide whether to stay open.
    MessageDlg(kLabelFileNotWritten, MsgType::Error, mbOK);
    return false;
}

void TfrmLabelItemSetup::btnOKClick()
{
    // Closes only after a successful write; otherwise the entries stay on screen for another try.
    if (SaveItemSection(SetupKindNow()))
        accept();
}

void TfrmLabelItemSetup::btnCancelClick()
{
    reject();
}
