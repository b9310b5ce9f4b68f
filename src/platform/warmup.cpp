#include "warmup.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <system_error>

namespace platform {

namespace {

// Only a head start: without the thread the same work is done when needed.
template <class Work>
std::thread begin(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return {};
    }
}

void join(std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp()
    : m_thread(begin([] {
          sched_param none{};
          pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
          // Qt's own FcInit() then finds the configuration loaded.
          FcInit();
      }))
{
}

FontConfigWarmUp::~FontConfigWarmUp() { join(m_thread); }

SessionBusWarmUp::SessionBusWarmUp()
    // The bridge asks for this same shared connection and finds it made.
    : m_thread(begin([] { QDBusConnection::sessionBus(); }))
{
}

SessionBusWarmUp::~SessionBusWarmUp() { join(m_thread); }

} // namespace platform
