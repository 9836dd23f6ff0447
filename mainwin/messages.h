// The one seam through which the window side shows message boxes, so that
// tests can answer them without a modal loop.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class MsgType { Warning, Error, Information, Confirmation };

// Buttons, combined with |.
enum MsgButton : int { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8, mbIgnore = 16 };
// Results.
enum MsgResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct MessageRequest {
    MsgType type = MsgType::Information;
    std::string text;
    int buttons = mbOK;
    bool positioned = false;  // x, y give the box's top-left corner on the screen
    int x = 0;
    int y = 0;
    std::string title;        // empty: "Brenvik"
    // Captions of buttons (a MsgButton each) other than the standard ones.
    std::vector<std::pair<int, std::string>> captions;
    // The button Enter presses (a MsgButton); 0: see DefaultButton.
    int defaultButton = 0;
};

// The button Enter presses in a box: the one the request names, else No
// where the box offers it (a question that would write over or throw away
// work is answered No by a stray Enter), else the box's own choice (0).
int DefaultButton(const MessageRequest& request);

using MessageHandler = std::function<int(const MessageRequest&)>;

// Replaces the handler (an empty one restores the real boxes); returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// Shows a box centred on the screen and returns the pressed button's result.
int MessageDlg(const std::string& text, MsgType type, int buttons);
// Shows a box with its top-left corner at (x, y).
int MessageDlgPos(const std::string& text, MsgType type, int buttons, int x, int y);
// Shows a box with its top-left corner at the mouse pointer, moved by (dx, dy).
int MessageDlgAtPointer(const std::string& text, MsgType type, int buttons, int dx = 0, int dy = 0);
// Shows a box as the request describes it.
int ShowMessage(const MessageRequest& request);
// Shows a centred box with its own title.
int MessageDlgTitled(const std::string& text, const std::string& title, MsgType type, int buttons);
// The standard error box for a failure: title "Brenvik", the failure's text.
void ShowErrorBox(const std::string& text);
