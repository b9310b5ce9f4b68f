#include "warmup.h"

#include "fonts.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>
#include <sched.h>

#include <system_error>

namespace platform {

namespace {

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
// when it began the work.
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

} // namespace

WarmUp::~WarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

WarmUp WarmUp::fontConfig()
{
    return WarmUp(begin([processor = sched_getcpu()] {
        keepOffProcessor(processor);
        // Qt's own FcInit() then finds the configuration loaded.
        FcInit();
        sansSerifFamily();
    }));
}

WarmUp WarmUp::sessionBus()
{
    // The bridge asks for this same shared connection and finds it made. Left
    // where the scheduler puts it: the bus's own thread, started from this
    // one, would inherit any narrowing for the rest of the run.
    return WarmUp(begin([] { QDBusConnection::sessionBus(); }));
}

} // namespace platform
