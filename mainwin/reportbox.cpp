#include "mainwin/reportbox.h"

#include <QTextCursor>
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

void FillReportBox(QPlainTextEdit* box, const std::vector<ReportLine>& lines)
{
    // The text in one piece (no undo history, one layout pass), then the
    // headings' formats; the other lines keep the box's own font.
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += QChar('\n');
        text += Q(lines[i].text);
    }
    box->setPlainText(text);
    const QFont base = box->font();
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 8;
    QTextCursor cursor(box->document());
    cursor.beginEditBlock();
    QTextBlock block = box->document()->begin();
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
    box->moveCursor(QTextCursor::Start);
}

void AppendPlainLines(QPlainTextEdit* box, const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += QChar('\n');
        text += Q(lines[i]);
    }
    box->appendPlainText(text);
}
