// Dialogs stay whole inside the screen's available area, frame included: a
// dialog shown, grown or moved near an edge moves in just far enough, and one
// larger than the screen shrinks to it as far as its minimum size allows.
#pragma once

class QWidget;

// Installs the watch on the application once; CreateForms calls it.
void KeepDialogsOnScreen();

// Moves (and if need be shrinks) one window into the available area of its screen.
void MoveIntoScreen(QWidget* window);
