#include "mainwin/reportbox.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "mainwin/widgets.h"

QPlainTextEdit* MakeReportBox(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f("Courier New", 8);
    f.setStyleHint(QFont::TypeWriter);
    box->setFont(f);
    return box;
}

namespace {

// The text in one piece (no undo history, one layout pass), then the
// headings' formats; the other lines keep the document's own font.
void FillDocument(QTextDocument* document, const std::vector<ReportLine>& lines, const QFont& base)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += QChar('\n');
        text += Q(lines[i].text);
    }
    document->setPlainText(text);
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 8;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextBlock block = document->begin();
    for (const auto& line : lines) {
        if (!block.isValid())
            break;
        if (line.bold || line.heightDelta != 0) {
            QTextCharFormat format;
            format.setFontPointSize(size + line.heightDelta);
            format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.setBlockCharFormat(format);
            cursor.setCharFormat(format);
        }
        block = block.next();
    }
    cursor.endEditBlock();
}

} // namespace

// Line by line: the first line with text ends the look, where the whole
// text would be copied at every change of a long report.
bool HoldsText(const QPlainTextEdit* box)
{
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().trimmed().isEmpty())
            return true;
    return false;
}

void FillReportBox(QPlainTextEdit* box, const std::vector<ReportLine>& lines)
{
    FillDocument(box->document(), lines, box->font());
    box->moveCursor(QTextCursor::Start);
}

std::unique_ptr<QTextDocument> MakeReportDocument(const std::vector<ReportLine>& lines, const QFont& font,
                                                  QThread* boxThread)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(font);
    FillDocument(document.get(), lines, font);
    document->moveToThread(boxThread);
    return document;
}

void ShowReportDocument(QPlainTextEdit* box, std::unique_ptr<QTextDocument> document)
{
    // The box deletes the documents it owns (those its text control holds
    // as children) when it gets another; this one becomes one of them.
    QTextDocument* taken = document.release();
    taken->setParent(box->document()->parent());
    box->setDocument(taken);
    box->moveCursor(QTextCursor::Start);
}
