#include "mainwin/dlgProperties.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>
#include <QVBoxLayout>

#include "core/limits.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"


namespace {

// Limits typing only: a longer text put in from a project file stays whole
// and can still be shortened.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* box, int limit) : QValidator(box), limit_(limit)
    {
        // The box already holds the edited text while it is validated, so
        // remember the length of the last text it accepted.
        connect(box, &QLineEdit::textChanged, this,
                [this](const QString& text) { accepted_ = int(text.size()); });
    }
    State validate(QString& input, int&) const override
    {
        return input.size() > limit_ && input.size() > accepted_ ? Invalid : Acceptable;
    }

private:
    int limit_;
    int accepted_ = 0;
};

}  // namespace

TPrProp::TPrProp(JobDetails& details, QWidget* parent) : QDialog(parent), details_(details)
{
    setObjectName("PrProp");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    Summary = new QWidget(PageControl1);
    Summary->setObjectName("Summary");
    PageControl1->addTab(Summary, "Summary");

    auto* grid = new QGridLayout(Summary);
    int row = 0;
    auto label = [&](QLabel*& l, const char* name) {
        l = new QLabel(Summary);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto line = [&](QLabel*& l, const char* labelName, QLineEdit*& e, const char* name, int limit) {
        e = new QLineEdit(Summary);
        e->setObjectName(name);
        e->setValidator(new TypingLimit(e, limit));
        grid->addWidget(label(l, labelName), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    };
    line(lbl_title, "lbl_title", cover_title, "cover_title", kMaxCoverTitleChars);
    line(lbl_author, "lbl_author", author, "author", kMaxCoverTitleChars);
    grid->addWidget(label(lbl_client, "lbl_client"), row++, 0, 1, 2);
    QFont bold = lbl_client->font();
    bold.setBold(true);
    lbl_client->setFont(bold);
    line(cl1, "cl1", cl_name, "cl_name", kMaxClientNameChars);
    line(cl2, "cl2", cl_surname, "cl_surname", kMaxClientSurnameChars);
    cl_address = new QPlainTextEdit(Summary);
    cl_address->setObjectName("cl_address");
    cl_address->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to the phone box, as in every other box of the form.
    cl_address->setTabChangesFocus(true);
    cl_address->setFixedHeight(cl_address->fontMetrics().lineSpacing() * 3 + 14);
    grid->addWidget(label(cl3, "cl3"), row, 0, Qt::AlignTop);
    grid->addWidget(cl_address, row, 1);
    ++row;
    line(cl4, "cl4", cl_phone, "cl_phone", kMaxPhoneChars);
    line(cl5, "cl5", cl_note, "cl_note", kMaxNoteChars);
    grid->setRowStretch(row, 1);

    Button1 = new QPushButton("O.K.", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(false);
    Button1->setAutoDefault(false);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    outer->addLayout(buttons);
    resize(420, 360);

    connect(Button1, &QPushButton::clicked, this, &TPrProp::Button1Click);
    connect(cl_address, &QPlainTextEdit::textChanged, this, &TPrProp::cl_addressChange);

}

void TPrProp::Retranslate(const LanguageTexts& texts)
{
    ApplyCaptions(texts, kCaptionsProperties, this);
}

void TPrProp::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TPrProp::FormActivate()
{
    const JobDetails& d = details_;
    cover_title->setText(QString::fromStdString(d.coverTitle));
    author->setText(QString::fromStdString(d.author));
    cl_name->setText(QString::fromStdString(d.clientName));
    cl_surname->setText(QString::fromStdString(d.clientSurname));
    QStringList lines;
    for (const std::string* a : {&d.address1, &d.address2, &d.address3})
        if (!a->empty())
            lines << QString::fromStdString(*a);
    editingAddress_ = true;
    cl_address->setPlainText(lines.join('\n'));
    editingAddress_ = false;
    cl_phone->setText(QString::fromStdString(d.phone));
    cl_note->setText(QString::fromStdString(d.clientNote));
}

void TPrProp::Button1Click()
{
    JobDetails& d = details_;
    d.coverTitle = cover_title->text().toStdString();
    d.author = author->text().toStdString();
    d.clientName = cl_name->text().toStdString();
    d.clientSurname = cl_surname->text().toStdString();
    const QTextDocument* doc = cl_address->document();
    auto lineText = [doc](int i) {
        return i < doc->blockCount() ? doc->findBlockByNumber(i).text().toStdString() : std::string();
    };
    d.address1 = lineText(0);
    d.address2 = lineText(1);
    d.address3 = lineText(2);
    d.phone = cl_phone->text().toStdString();
    d.clientNote = cl_note->text().toStdString();
    // A pasted address may be any length: it is cut to what a line takes.
    if (LimitDetails(d) > 0)
        MessageDlg(LanguageText(CurrentLanguageTable(), kTextTextsShortened), MsgType::Information, mbOK);
    accept();
}

void TPrProp::cl_addressChange()
{
    if (editingAddress_)
        return;
    QTextCursor caret = cl_address->textCursor();
    if (caret.blockNumber() != 3)
        return;
    // The address has three lines: drop the fourth and go on to the phone.
    editingAddress_ = true;
    const QTextBlock third = cl_address->document()->findBlockByNumber(2);
    const QTextBlock fourth = caret.block();
    QTextCursor cut(cl_address->document());
    cut.setPosition(third.position() + third.length() - 1);
    cut.setPosition(fourth.position() + fourth.length() - 1, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    editingAddress_ = false;
    cl_phone->setFocus();
}
