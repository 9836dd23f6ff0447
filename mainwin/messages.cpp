/*
 * Turns the various message calls into a MessageRequest and sends each through dispatch, which
 * resolves language references in the text and hands the request to an installed handler or,
 * without one, to a modal QMessageBox. Both routes answer with an mr code, so callers need not
 * know which one ran. Only the message text is resolved; title and captions go on as given.
 */
#include "mainwin/messages.h"

#include "mainwin/keeponscreen.h"

#include <QCursor>
#include <QMessageBox>
#include <QPushButton>

#include "core/usertext.h"
#include "mainwin/model/language.h"

namespace {

// Being a function-local static, the handler is constructed on first use, so code that runs during
// static initialisation can already set it.
MessageHandler& handlerSlot()
{
    static MessageHandler handler;
    return handler;
}

int showReal(const MessageRequest& r)
{
    QMessageBox box;
    // Without this Qt guesses the format, and a message quoting a file name or cell such as "<b>"
    // could be rendered as markup instead of shown as it is.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(r.text));
    box.setWindowTitle(QString::fromStdString(r.title.empty() ? std::string("Brenvik") : r.title));
    switch (r.type) {
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    // One row ties a request flag to its Qt button and its result. Buttons, captions, default and
    // answer are all looked up here, so a flag without a row is ignored throughout.
    struct Pair { int flag; QMessageBox::StandardButton button; int result; };
    const Pair pairs[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo},
                          {mbOK, QMessageBox::Ok, mrOk}, {mbCancel, QMessageBox::Cancel, mrCancel},
                          {mbIgnore, QMessageBox::Ignore, mrIgnore}};
    QMessageBox::StandardButtons buttons;
    for (const auto& p : pairs)
        if (r.buttons & p.flag)
            buttons |= p.button;
    // A request without a known flag still gets a button to close it; pressing that OK returns
    // mrOk.
    if (!buttons)
        buttons = QMessageBox::Ok;
    // The buttons must be in the box before captions and default are set, because box.button()
    // gives null for one that is not there.
    box.setStandardButtons(buttons);
    for (const auto& [flag, caption] : r.captions)
        for (const auto& p : pairs)
            if (p.flag == flag && box.button(p.button))
                box.button(p.button)->setText(QString::fromStdString(caption));
    if (const int flag = DefaultButton(r))
        for (const auto& p : pairs)
            if (p.flag == flag && box.button(p.button))
                box.setDefaultButton(p.button);
    if (r.positioned)
        PlaceWindowAt(&box, QPoint(r.x, r.y));
    const auto pressed = box.exec();
    for (const auto& p : pairs)
        if (pressed == p.button)
            return p.result;
    return (r.buttons & mbCancel) ? mrCancel : mrNone;
}

int dispatch(const MessageRequest& request)
{
    // Failures from the readers and writers name their reasons by language
    // text: they are said in the language shown now.
    MessageRequest r = request;
    r.text = ResolveTextRefs(r.text, CurrentLanguageTable());
    if (handlerSlot())
        return handlerSlot()(r);
    return showReal(r);
}

}  // namespace

// With Yes and No offered (4 | 8 = 12) and nothing named, 0 & 12 is 0 and the answer is mbNo, 8. A
// named button that is not offered, such as mbCancel (2 & 12 = 0), is passed over the same way.
int DefaultButton(const MessageRequest& request)
{
    if (request.defaultButton & request.buttons)
        return request.defaultButton;
    return (request.buttons & mbNo) ? mbNo : 0;
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    // The slot's state after the move is unspecified, so the assignment below has to follow at
    // once.
    MessageHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

int MessageDlg(const std::string& text, MsgType type, int buttons)
{
    MessageRequest r;
    r.type = type;
    r.text = text;
    r.buttons = buttons;
    return dispatch(r);
}

int MessageDlgPos(const std::string& text, MsgType type, int buttons, int x, int y)
{
    MessageRequest r;
    r.type = type;
    r.text = text;
    r.buttons = buttons;
    r.positioned = true;
    r.x = x;
    r.y = y;
    return dispatch(r);
}

int MessageDlgAtPointer(const std::string& text, MsgType type, int buttons, int dx, int dy)
{
    const QPoint at = QCursor::pos();
    return MessageDlgPos(text, type, buttons, at.x() + dx, at.y() + dy);
}

int ShowMessage(const MessageRequest& request) { return dispatch(request); }

int MessageDlgTitled(const std::string& text, const std::string& title, MsgType type, int buttons)
{
    MessageRequest r;
    r.type = type;
    r.text = text;
    r.buttons = buttons;
    r.title = title;
    return dispatch(r);
}

void ShowErrorBox(const std::string& text)
{
    MessageRequest r;
    r.type = MsgType::Error;
    r.text = text;
    r.buttons = mbOK;
    dispatch(r);
}
