#include "mainwin/dlgProperties.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/limits.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"


namespace {

// Limits typing only: a longer text put in from a project file stays whole
// and can still be shortened. A paste that would pass the limit is cut to it
// as it comes in, and `cut` says so.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* box, int limit, std::function<void()> cut)
        : QValidator(box), limit_(limit), cut_(std::move(cut))
    {
        // The box already holds the edited text while it is validated, so
        // remember the length of the last text it accepted.
        connect(box, &QLineEdit::textChanged, this,
                [this](const QString& text) { accepted_ = int(text.size()); });
    }
    State validate(QString& input, int& pos) const override
    {
        const int room = std::max(limit_, accepted_);
        if (input.size() <= room)
            return Acceptable;
        // A key typed at the limit is not taken, without a word.
        if (input.size() == accepted_ + 1)
            return Invalid;
        // What came in ends at the caret: its end is what goes.
        const int excess = std::min(int(input.size()) - room, pos);
        if (excess <= 0)
            return Invalid;
        input.remove(pos - excess, excess);
        pos -= excess;
        if (cut_)
            cut_();
        return Acceptable;
    }

private:
    int limit_;
    int accepted_ = 0;
    std::function<void()> cut_;
};

// The address box takes a paste of three lines at most, each as long as a
// line may be: a pasted text of many megabytes would hold the window for
// minutes while the box lays it out.
class AddressBox : public QPlainTextEdit {
public:
    AddressBox(QWidget* parent, std::function<void()> cut) : QPlainTextEdit(parent), cut_(std::move(cut)) {}

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return;
        const QString text = source->text();
        QString kept;
        bool cut = false;
        qsizetype start = 0;
        for (int line = 0; line < kAddressLines && start <= text.size(); ++line) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            if (line)
                kept += '\n';
            const qsizetype length = std::min<qsizetype>(end - start, kMaxAddressLineChars);
            cut = cut || length < end - start;
            kept += QStringView(text).mid(start, length);
            start = end + 1;
        }
        cut = cut || start < text.size();
        textCursor().insertText(kept);
        ensureCursorVisible();
        if (cut && cut_)
            cut_();
    }

private:
    static constexpr int kAddressLines = 3;
    std::function<void()> cut_;
};

}  // namespace

TPrProp::TPrProp(const JobDetails& details, std::function<void(const JobDetails&)> store, QWidget* parent)
    : TCaptionedDialog(kCaptionsProperties, parent), details_(details), store_(std::move(store))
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
    // Said once the paste is done, not while the box still takes it in.
    const auto pasteCut = [this] {
        QTimer::singleShot(0, this, [] {
            MessageDlg(LanguageText(CurrentLanguageTable(), kTextTextsShortened), MsgType::Information, mbOK);
        });
    };
    auto line = [&](QLabel*& l, const char* labelName, QLineEdit*& e, const char* name, int limit) {
        e = new QLineEdit(Summary);
        e->setObjectName(name);
        e->setValidator(new TypingLimit(e, limit, pasteCut));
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
    cl_address = new AddressBox(Summary, pasteCut);
    cl_address->setObjectName("cl_address");
    cl_address->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to the phone box, as in every other box of the form.
    cl_address->setTabChangesFocus(true);
    cl_address->setFixedHeight(cl_address->fontMetrics().lineSpacing() * 3 + 14);
    grid->addWidget(label(cl3, "cl3"), row, 0, Qt::AlignTop);
    grid->addWidget(cl_address, row, 1);
    ++row;
    line(cl4, "cl4", cl_phone, "cl_phone", kMaxPhoneChars);
    line(cl5, "cl5", cl_note, "cl_note", kMaxTypedNoteChars);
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

void TPrProp::FormActivate()
{
    const JobDetails& d = details_;
    // A text from a file is put in whole, past the typing limit.
    const auto put = [](QLineEdit* box, const std::string& text) {
        const QValidator* limit = box->validator();
        box->setValidator(nullptr);
        box->setText(QString::fromStdString(text));
        box->setValidator(limit);
    };
    put(cover_title, d.coverTitle);
    put(author, d.author);
    put(cl_name, d.clientName);
    put(cl_surname, d.clientSurname);
    QStringList lines;
    for (const std::string* a : {&d.address1, &d.address2, &d.address3})
        if (!a->empty())
            lines << QString::fromStdString(*a);
    editingAddress_ = true;
    cl_address->setPlainText(lines.join('\n'));
    editingAddress_ = false;
    put(cl_phone, d.phone);
    put(cl_note, d.clientNote);
}

void TPrProp::Button1Click()
{
    JobDetails d = details_;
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
    store_(d);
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
