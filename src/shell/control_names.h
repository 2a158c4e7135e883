#pragma once

#include <QString>

class QLabel;
class QWidget;

// Every control can be found by what the user reads beside it: screen readers speak that name,
// and tests that drive the running program find controls by it.
//
// Without this a box or selector that is nobody's buddy reads as the title of its group box, so
// every box of a group sounds the same.

// A label showing `text` beside `control` (same parent), made the control's buddy, and the text
// as the control's accessible name. Place the returned label where it belongs on screen. An
// ampersand shows as itself, never as a keyboard mnemonic.
QLabel* LabelFor(const QString& text, QWidget* control);

// For a control with no label of its own beside it (the smaller box under a labelled one, a
// selector that a button names): the name says what the control holds, in the program's words.
// The control also gets a hidden label of that text as its buddy, for platforms that name a
// control by its label.
void NameControl(QWidget* control, const QString& name);
