#include "warmup.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

void StartupWarmUp::begin(void (*work)())
{
    // Only a head start: without a thread the same work happens when needed.
    try {
        m_threads.emplace_back(work);
    } catch (const std::system_error&) {
    }
}

void StartupWarmUp::beginFonts()
{
    // Qt's own FcInit() then finds the configuration loaded.
    begin([] { FcInit(); });
}

void StartupWarmUp::beginSessionBus()
{
    // The bridge asks for this same shared connection and finds it made.
    begin([] { QDBusConnection::sessionBus(); });
}

void StartupWarmUp::finish()
{
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

} // namespace platform
