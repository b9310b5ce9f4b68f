#pragma once
// Whether there is a desktop to show windows on. A missing one is one clear
// line instead of Qt's abort: DISPLAY unset is seen before Qt starts; a server
// that cannot be reached is asked about only once Qt has failed to start on
// it, so that a start that goes well never connects twice.
#include <QString>

namespace platform {

enum class DisplayCheck { WithoutConnecting, Connecting };

// "" when windows can be shown (or another platform was chosen); otherwise
// what is missing, in one line. WithoutConnecting leaves out whether a server
// answers there.
QString displayProblem(DisplayCheck check = DisplayCheck::Connecting);

// While it lives (around the making of the application object), Qt's
// messages are held back. Should Qt end the program because its platform
// cannot start, and the display has a problem, `failed` is called with it and
// the held messages are dropped; `failed` must not return. Otherwise they go
// on to the handler before, in their order, at the latest when it ends.
class PlatformStart {
public:
    using Failed = void (*)(const QString& problem);
    explicit PlatformStart(Failed failed);
    ~PlatformStart() { end(); }
    // Passes the held messages on and lets later ones through as before.
    void end();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;
};

} // namespace platform
