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

// Keeps the calling thread off the processor that the interface thread was on
// when it began the work: the scheduler tends to place a new thread beside
// its maker, where it slowed the application's construction by more than it
// saved.
void keepOffProcessor(int processor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (processor < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed)
        || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(processor, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

void join(std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp()
    : m_thread(begin([processor = sched_getcpu()] {
          keepOffProcessor(processor);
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
    // Left where the scheduler puts it: the bus's own thread, started from
    // this one, would inherit any narrowing for the rest of the run.
    : m_thread(begin([] { QDBusConnection::sessionBus(); }))
{
}

SessionBusWarmUp::~SessionBusWarmUp() { join(m_thread); }

} // namespace platform
