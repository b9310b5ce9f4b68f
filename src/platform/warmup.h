#pragma once
// Work the first window would otherwise wait for, begun early on threads of
// its own.
#include <thread>

namespace platform {

// Fontconfig reads its configuration and caches (several ms) before any text
// can be measured. Begun before the application object, on a thread kept off
// the interface thread's processor (where the scheduler first puts it, and
// where it slowed the application's construction by about as much as it
// saved) that runs only when a processor is otherwise idle.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread m_thread;
};

// Qt's accessibility bridge connects to the session bus at the first change of
// a widget and waits for the connection; with no bus running that wait holds
// an attempt to start one. Asked for early, the connection is made while the
// first window is being built.
class SessionBusWarmUp {
public:
    // Needs the application object, and must end before it goes.
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

private:
    std::thread m_thread;
};

} // namespace platform
