#include "readahead.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace finder {

// One request at a time: asked for (the path and a new number), read (the
// number reached `read`), then taken by the walk. The numbers are atomics so
// that each side can look for the other's step without the lock.
struct ReadAhead::Shared {
    std::shared_ptr<const DirectoryReader> reader;
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray path;
    LinkPolicy links = LinkPolicy::Follow;
    Listing listing;
    ReadFailure failure;
    std::atomic<quint64> asked{0};
    std::atomic<quint64> read{0};
    quint64 taken = 0; // the walk's side only
    std::atomic<bool> abandoned{false};
};

namespace {

constexpr auto kWaitSlice = std::chrono::milliseconds(20);
// Most folders are read in microseconds: a sleeping thread takes longer than
// that to wake, so each side looks for the other's step a little while
// before it sleeps, first without giving up the processor at all.
constexpr auto kSpin = std::chrono::microseconds(500);
constexpr int kBusyRounds = 64;

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

template <typename Done>
bool spinUntil(Done done)
{
    for (int round = 0; round < kBusyRounds; ++round) {
        if (done())
            return true;
        relax();
    }
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int round = 0;; ++round) {
        if (done())
            return true;
        if ((round & 15) == 15 && std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
}

} // namespace

ReadAhead::ReadAhead(std::shared_ptr<const DirectoryReader> reader) : m_shared(std::make_shared<Shared>())
{
    m_shared->reader = reader ? std::move(reader) : std::make_shared<DirectoryReader>();
    // The worker holds the state with the walk, so either can end first.
    std::thread([shared = m_shared] {
        quint64 handled = 0;
        for (;;) {
            const auto due = [&] { return shared->abandoned || shared->asked > handled; };
            if (!spinUntil(due)) {
                std::unique_lock<std::mutex> lock(shared->mutex);
                shared->changed.wait(lock, due);
            }
            if (shared->abandoned)
                return;
            std::unique_lock<std::mutex> lock(shared->mutex);
            handled = shared->asked;
            const QByteArray path = shared->path;
            const LinkPolicy links = shared->links;
            lock.unlock();
            ReadFailure failure;
            Listing listing = shared->reader->read(path, links, &failure);
            lock.lock();
            // Asked for another one meanwhile: this one is nobody's.
            if (shared->asked != handled)
                continue;
            shared->listing = std::move(listing);
            shared->failure = failure;
            shared->read = handled;
            shared->changed.notify_all();
        }
    }).detach();
}

ReadAhead::~ReadAhead()
{
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->changed.notify_all();
}

void ReadAhead::prefetch(const QByteArray& path, LinkPolicy links)
{
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->asked > m_shared->taken && m_shared->path == path && m_shared->links == links)
        return; // already on its way
    m_shared->path = path;
    m_shared->links = links;
    m_shared->listing.reset();
    ++m_shared->asked;
    m_shared->changed.notify_all();
}

bool ReadAhead::take(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
                     const std::function<bool()>& waiting)
{
    prefetch(path, links);
    const quint64 wanted = m_shared->asked;
    const auto done = [&] { return m_shared->read == wanted; };
    if (!spinUntil(done)) {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        while (!m_shared->changed.wait_for(lock, kWaitSlice, done)) {
            lock.unlock();
            const bool goOn = !waiting || waiting();
            lock.lock();
            if (!goOn)
                return false;
        }
    }
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    *listing = std::move(m_shared->listing);
    *failure = m_shared->failure;
    m_shared->taken = wanted;
    return true;
}

} // namespace finder
