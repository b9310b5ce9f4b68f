#pragma once
// Work the first window would wait for, begun early on threads of its own so
// that it overlaps the rest of start-up: fontconfig reading its configuration
// and caches (several ms, before any text can be measured), and the session
// bus connection that Qt's accessibility bridge otherwise makes, blocking,
// at the first change of a widget.
#include <thread>
#include <vector>

namespace platform {

class StartupWarmUp {
public:
    StartupWarmUp() = default;
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;
    ~StartupWarmUp() { finish(); }

    // Needs nothing of Qt: may run before the application object exists.
    void beginFonts();
    // Needs the application object; finish() must come before it goes.
    void beginSessionBus();
    // Waits for whatever was begun.
    void finish();

private:
    void begin(void (*work)());

    std::vector<std::thread> m_threads;
};

} // namespace platform
