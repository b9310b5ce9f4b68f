#include "reads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/vfs.h>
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

Reads::Reads(std::shared_ptr<const DirectoryReader> reader, const QByteArray& start)
    : m_reader(reader ? std::move(reader) : std::make_shared<FileSystemReader>())
{
    m_mayInline = m_reader->mayReadInline(start);
    m_inline = m_mayInline;
}

Reads::~Reads()
{
    if (!m_worker)
        return;
    const std::lock_guard<std::mutex> lock(m_worker->mutex);
    m_worker->abandoned = true;
    m_worker->changed.notify_all();
}

bool Reads::take(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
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
