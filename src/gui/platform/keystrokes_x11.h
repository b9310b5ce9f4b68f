#pragma once
// Window activation and keystrokes on an X11 display through libxdo: the window
// is found among the window manager's top-level clients by its title, activated
// the EWMH way, and keys go out with XTest only while it is the active window.
#include "platform/keystrokes.h"

#include <QByteArray>

#include <memory>

namespace platform {

// How long activateWindow() waits for the window manager to make the window
// active before it gives up.
inline constexpr int kActivationWaitMs = 2000;

// A connection of its own to the display (DISPLAY when the name is empty);
// nullptr when that display cannot be opened.
std::unique_ptr<WindowKeystrokes> makeX11WindowKeystrokes(const QByteArray& displayName = {},
                                                          int activationWaitMs = kActivationWaitMs);

} // namespace platform
