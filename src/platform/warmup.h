#pragma once
// Qt's accessibility bridge connects to the session bus at the first change of
// a widget and waits for the connection; with no bus running that wait holds
// an attempt to start one. Asked for early, on a thread of its own, the
// connection is made while the first window is being built.
#include <thread>

namespace platform {

class SessionBusWarmUp {
public:
    // Needs the application object, and must end before it goes.
    SessionBusWarmUp();
    ~SessionBusWarmUp() { finish(); }
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

    // Waits until the connection is made or has failed.
    void finish();

private:
    std::thread m_thread;
};

} // namespace platform
