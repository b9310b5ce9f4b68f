#include "reads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>

namespace finder {

namespace {

using Clock = std::chrono::steady_clock;

// A read longer than this on the interface thread would be a frame the
// window missed: the next ones go to the worker.
constexpr auto kInlineBudget = std::chrono::milliseconds(10);
// Back on the interface thread after this many quick reads in a row.
constexpr int kQuickReadsToReturn = 64;
constexpr auto kQuickRead = std::chrono::milliseconds(1);
constexpr auto kWaitSlice = std::chrono::milliseconds(16);
// Listings read ahead and not yet taken, at most: the walk may be far behind.
constexpr size_t kAheadHeld = 256;
// How far ahead of the walk the thread begins in a large batch.
constexpr size_t kLeadAtMost = 8;

// statfs(2) magic numbers of file systems whose reads may wait on a network,
// a user-space daemon or a disc spinning up.
constexpr long kStallingFileSystems[] = {
    0x6969,               // nfs
    0x517B,               // smb
    0xFF534D42,           // cifs
    0xFE534D42,           // smb2
    0x65735546,           // fuse (sshfs, ...)
    0x01021997,           // 9p
    0x00C36400,           // ceph
    0x5346414F,           // afs
    0x73757245,           // coda
    0x564C,               // ncp
    0x9660,               // iso9660
    0x15013346,           // udf
};

} // namespace

bool severalProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

bool FileSystemReader::mayReadInline(const QByteArray& start) const
{
    struct statfs fs {};
    if (::statfs(start.constData(), &fs) != 0)
        return false;
    for (const long type : kStallingFileSystems) {
        if (static_cast<long>(fs.f_type) == type)
            return false;
    }
    return true;
}

// One request at a time, numbered; the worker holds this with the walk, so
// either can end first.
struct Reads::Worker {
    std::shared_ptr<const DirectoryReader> reader;
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray path;
    LinkPolicy links = LinkPolicy::Follow;
    quint64 asked = 0;
    quint64 answered = 0;
    Listing listing;
    ReadFailure failure;
    Clock::duration took{};
    bool abandoned = false;

    static void run(const std::shared_ptr<Worker>& self)
    {
        std::unique_lock<std::mutex> lock(self->mutex);
        for (;;) {
            self->changed.wait(lock, [&] { return self->abandoned || self->asked > self->answered; });
            if (self->abandoned)
                return;
            const quint64 request = self->asked;
            const QByteArray path = self->path;
            const LinkPolicy links = self->links;
            lock.unlock();
            ReadFailure failure;
            const auto began = Clock::now();
            Listing listing = self->reader->read(path, links, &failure);
            const auto took = Clock::now() - began;
            lock.lock();
            if (self->abandoned)
                return;
            self->listing = std::move(listing);
            self->failure = failure;
            self->took = took;
            self->answered = request;
            self->changed.notify_all();
        }
    }
};

// The subdirectories the walk will read next, read ahead on a thread of their
// own while the walk reads too: each directory is read once, by whichever
// comes to it first, and the walk takes the listings in its own order.
struct Reads::Ahead {
    enum class State { Open, Walk, Reading, Read };
    struct Slot {
        QByteArray path;
        State state = State::Open;
        Listing listing;
        ReadFailure failure;
    };
    // One directory's subdirectories, in the order the walk reads them.
    struct Batch {
        std::vector<Slot> places;
        size_t next = 0; // the walk's next one
        size_t scan = 0; // where this thread looks for an open one
    };

    std::shared_ptr<const DirectoryReader> reader;
    std::mutex mutex;
    std::condition_variable wake; // something to read, or the end
    std::condition_variable done; // a slot has been read
    std::vector<std::shared_ptr<Batch>> batches; // the innermost last
    size_t held = 0; // claimed here and not yet taken by the walk
    bool idle = false;
    bool abandoned = false;

    // How far ahead of the walk to begin in the batch it reads from: half of
    // what is left, so that each reads its own part of a small batch, and at
    // most a few in a large one, so that the walk catches up with reads
    // already made rather than with one under way.
    static size_t leadInto(const Batch& batch)
    {
        return std::clamp<size_t>((batch.places.size() - batch.next) / 2, 1, kLeadAtMost);
    }

    // The next open slot in the walk's order, past the slot the walk is about
    // to read itself: the innermost batch first, then the ones outside it,
    // which the walk reaches after the subtree it is in.
    Slot* claim(std::shared_ptr<Batch>& owner)
    {
        if (held >= kAheadHeld)
            return nullptr;
        bool innermost = true;
        for (size_t b = batches.size(); b-- > 0;) {
            Batch& batch = *batches[b];
            if (batch.next >= batch.places.size())
                continue;
            size_t& at = batch.scan;
            at = std::max(at, batch.next + (innermost ? leadInto(batch) : 0));
            innermost = false;
            while (at < batch.places.size() && batch.places[at].state != State::Open)
                ++at;
            if (at < batch.places.size()) {
                batch.places[at].state = State::Reading;
                ++held;
                owner = batches[b];
                return &batch.places[at++];
            }
        }
        return nullptr;
    }

    static void run(const std::shared_ptr<Ahead>& self)
    {
        std::unique_lock<std::mutex> lock(self->mutex);
        for (;;) {
            std::shared_ptr<Batch> owner;
            Slot* slot = nullptr;
            while (!self->abandoned && !(slot = self->claim(owner))) {
                self->idle = true;
                self->wake.wait(lock);
                self->idle = false;
            }
            if (self->abandoned)
                return;
            const QByteArray path = slot->path;
            lock.unlock();
            ReadFailure failure;
            Listing listing = self->reader->read(path, LinkPolicy::DoNotFollow, &failure);
            lock.lock();
            if (self->abandoned)
                return;
            slot->listing = std::move(listing);
            slot->failure = failure;
            slot->state = State::Read;
            self->done.notify_all();
        }
    }
};

Reads::Reads(std::shared_ptr<const DirectoryReader> reader, const QByteArray& start)
    : m_reader(reader ? std::move(reader) : std::make_shared<FileSystemReader>())
{
    m_mayInline = m_reader->mayReadInline(start);
    m_inline = m_mayInline;
    m_readAhead = m_mayInline && severalProcessors();
}

Reads::~Reads()
{
    if (m_ahead) {
        const std::lock_guard<std::mutex> lock(m_ahead->mutex);
        m_ahead->abandoned = true;
        m_ahead->wake.notify_all();
    }
    if (m_worker) {
        const std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->abandoned = true;
        m_worker->changed.notify_all();
    }
}

void Reads::expect(const QByteArray& directory, const DirectoryListing& listing)
{
    // Only where reads may be made inline: a slow file system is read one
    // directory at a time, as before. One processor gains nothing.
    if (!m_readAhead || listing.subdirs.empty())
        return;
    if (!m_ahead) {
        auto ahead = std::make_shared<Ahead>();
        ahead->reader = m_reader;
        try {
            std::thread([ahead] { Ahead::run(ahead); }).detach();
        } catch (const std::system_error&) {
            m_readAhead = false; // the walk reads them all itself
            return;
        }
        m_ahead = std::move(ahead);
    }
    auto batch = std::make_shared<Ahead::Batch>();
    const size_t count = listing.subdirs.size();
    batch->places.resize(count);
    for (size_t i = 0; i < count; ++i)
        batch->places[i].path = joinPath(directory, listing.subdirs[count - 1 - i]);
    const std::lock_guard<std::mutex> lock(m_ahead->mutex);
    m_ahead->batches.push_back(std::move(batch));
    if (m_ahead->idle)
        m_ahead->wake.notify_one();
}

bool Reads::takeAhead(const QByteArray& path, Listing* listing, ReadFailure* failure,
                      const std::function<bool()>& waiting, bool* taken)
{
    *taken = false;
    std::unique_lock<std::mutex> lock(m_ahead->mutex);
    auto& batches = m_ahead->batches;
    while (!batches.empty() && batches.back()->next >= batches.back()->places.size())
        batches.pop_back();
    if (batches.empty())
        return true;
    const std::shared_ptr<Ahead::Batch> batch = batches.back();
    Ahead::Slot& slot = batch->places[batch->next];
    if (slot.path != path) {
        // Not the walk that was expected: nothing more is read ahead.
        batches.clear();
        m_ahead->held = 0;
        m_readAhead = false;
        return true;
    }
    ++batch->next;
    if (slot.state == Ahead::State::Open) {
        slot.state = Ahead::State::Walk;
        return true;
    }
    while (!m_ahead->done.wait_for(lock, kWaitSlice, [&] { return slot.state == Ahead::State::Read; })) {
        lock.unlock();
        const bool goOn = !waiting || waiting();
        lock.lock();
        if (!goOn)
            return false;
    }
    *listing = std::move(slot.listing);
    *failure = slot.failure;
    *taken = true;
    // Room again for half the reads ahead: worth waking the thread for.
    if (m_ahead->held-- == kAheadHeld / 2 && m_ahead->idle)
        m_ahead->wake.notify_one();
    return true;
}

bool Reads::take(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
                 const std::function<bool()>& waiting)
{
    if (m_ahead && links == LinkPolicy::DoNotFollow) {
        bool taken = false;
        if (!takeAhead(path, listing, failure, waiting, &taken))
            return false;
        if (taken)
            return true;
    }
    return read(path, links, listing, failure, waiting);
}

bool Reads::read(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
                 const std::function<bool()>& waiting)
{
    if (m_inline) {
        const auto began = Clock::now();
        *listing = m_reader->read(path, links, failure);
        if (Clock::now() - began > kInlineBudget) {
            m_inline = false;
            m_quickInARow = 0;
        }
        return true;
    }

    if (!m_worker) {
        m_worker = std::make_shared<Worker>();
        m_worker->reader = m_reader;
        std::thread([worker = m_worker] { Worker::run(worker); }).detach();
    }
    std::unique_lock<std::mutex> lock(m_worker->mutex);
    m_worker->path = path;
    m_worker->links = links;
    const quint64 request = ++m_worker->asked;
    m_worker->changed.notify_all();
    const auto answered = [&] { return m_worker->answered == request; };
    while (!m_worker->changed.wait_for(lock, kWaitSlice, answered)) {
        lock.unlock();
        const bool goOn = !waiting || waiting();
        lock.lock();
        if (!goOn)
            return false;
    }
    *listing = std::move(m_worker->listing);
    *failure = m_worker->failure;
    m_quickInARow = m_worker->took < kQuickRead ? m_quickInARow + 1 : 0;
    if (m_mayInline && m_quickInARow >= kQuickReadsToReturn)
        m_inline = true;
    return true;
}

} // namespace finder
