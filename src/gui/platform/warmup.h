#pragma once
// Work the first window would otherwise wait for, begun early on a thread of
// its own. Only a head start: without the thread the same work is done when
// it is needed. The thread is waited for when the warm-up goes.
#include <thread>
#include <utility>

namespace platform {

class WarmUp {
public:
    WarmUp(WarmUp&&) = default;
    ~WarmUp();

    // Fontconfig reads its configuration and caches (several ms) before any
    // text can be measured; then the program's family is looked up
    // (sansSerifFamily). Begun before the application object, on a thread
    // kept off the interface thread's processor (where the scheduler first
    // puts it, and where it slowed the application's construction by about as
    // much as it saved). At ordinary priority: it takes locks the whole
    // program shares (the memory map's, the allocator's), and run only when a
    // processor was idle it kept the interface thread waiting for them while
    // the other processor was busy, which cost more than it saved.
    static WarmUp fontConfig();

    // Qt's accessibility bridge connects to the session bus at the first
    // change of a widget and waits for the connection; with no bus running
    // that wait holds an attempt to start one. Asked for early, the connection
    // is made while the first window is being built. Needs the application
    // object, and must end before it goes.
    static WarmUp sessionBus();

private:
    explicit WarmUp(std::thread thread) : m_thread(std::move(thread)) {}

    std::thread m_thread;
};

} // namespace platform
