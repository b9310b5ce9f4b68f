#pragma once
// Activating a top-level window by its title and typing into the active window,
// in the keystroke notation the program's callers write ("%", "{LEFT}", "n").
#include <QString>

namespace platform {

class WindowKeystrokes {
public:
    virtual ~WindowKeystrokes() = default;
    // Activates the top-level window with exactly this title, otherwise one whose
    // title begins with it. False when there is none or it could not be made active.
    virtual bool activateWindow(const QString& title) = 0;
    // Sends the keys to the active window, but only while it is still the window
    // the last activateWindow() matched. False when nothing was sent.
    virtual bool sendKeys(const QString& notation) = 0;
};

WindowKeystrokes& windowKeystrokes();
void setWindowKeystrokes(WindowKeystrokes* service); // not owned; nullptr restores the real one

} // namespace platform
