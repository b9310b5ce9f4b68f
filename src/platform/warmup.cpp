#include "warmup.h"

#include <QDBusConnection>

#include <system_error>

namespace platform {

SessionBusWarmUp::SessionBusWarmUp()
{
    // Only a head start: without the thread the bridge makes the same
    // shared connection itself when it needs it.
    try {
        m_thread = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
    }
}

void SessionBusWarmUp::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
