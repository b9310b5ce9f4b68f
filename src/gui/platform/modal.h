#pragma once
// Every dialog and message box of ours is shown through here, so the window
// the user was in gets the keyboard back when it closes.
class QDialog;

namespace platform {

// dialog.exec(); afterwards the window that was active before is active again
// (asked of the window manager when it did not do so by itself), with the
// focus on the control that had it.
int execAndGiveFocusBack(QDialog& dialog);

// How many of the later looks at the focus that follow a dialog are still to
// come (for tests, which wait for them).
int focusChecksPending();

} // namespace platform
