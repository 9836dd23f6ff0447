// Dialogs stay whole inside the screen's available area, frame included: a
// dialog shown, grown or moved near an edge moves in just far enough, and one
// larger than the screen shrinks to it as far as its minimum size allows.
#pragma once

class QPoint;
class QWidget;

// Installs the watch on the application once; CreateForms calls it.
void KeepDialogsOnScreen();

// Moves (and if need be shrinks) one window into the available area of its screen.
void MoveIntoScreen(QWidget* window);

// Places a window that is about to be shown with its top-left corner (that
// of its own area, inside the frame) at `corner`, moved in as far as the
// screen needs, and holds it there until the window manager has shown it
// there; the keeper above leaves it alone.
void PlaceWindowAt(QWidget* window, QPoint corner);
