#pragma once
// Activating a top-level window by its title and typing into the active window,
// in the keystroke notation the program's callers write ("%", "{LEFT}", "n").
#include "platform/service.h"

#include <QString>

#include <memory>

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

// Where there is no X11 display to reach: does nothing and says so once, on
// standard error, with the reason given (marked with QT_TRANSLATE_NOOP in the
// "platform::Keystrokes" context, translated when told).
std::unique_ptr<WindowKeystrokes> makeNoWindowKeystrokes(const char* why);

// The backend chosen at build time (keystrokes_x11.cpp) gives the real one.
template <> WindowKeystrokes& Service<WindowKeystrokes>::real();
inline WindowKeystrokes& windowKeystrokes() { return Service<WindowKeystrokes>::get(); }
inline void setWindowKeystrokes(WindowKeystrokes* service) { Service<WindowKeystrokes>::replace(service); }

} // namespace platform
