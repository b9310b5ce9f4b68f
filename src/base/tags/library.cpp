#include "tags/library.h"

#include "platform/async.h"
#include "tags/cache.h"
#include "tags/reader.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

namespace tags {
namespace {

// The first files of a wish (the rows on screen, and some) asked of the cache
// on their own before the rest.
constexpr size_t kFirstAsked = 128;
// The windows repaint for tags at most this often.
constexpr int kArrivedMs = 16;
// A reader hands over what it read at least this often, and a post of the
// cache's hits holds this many: either keeps each stop on the interface
// thread short.
constexpr qint64 kReaderBatchMs = 8;
constexpr size_t kReaderBatch = 256;
// The interface thread merges what came in for at most this long at a time,
// then lets input and painting in before it goes on.
constexpr qint64 kMergeNs = 3'000'000;
// The cache is given what was read in batches this large, and at the end of each wish.
constexpr size_t kWriteBatch = 2048;
// How long destruction waits for reads and the cache's last write.
constexpr int kGoingMs = 2000;

enum Mark : quint8 {
    Looked = 1, // asked of the cache
    Taken = 2,  // found in the cache, or taken by a reader: never read again
};

} // namespace

// What the library's work shares; the work holds it, so that nothing it
// touches goes away under it, even after the library is gone.
struct Library::Shared {
    explicit Shared(const QString& file) : cache(file) {}
    std::mutex mutex;
    // The wish the readers work through, nearest to the screen first.
    std::vector<QByteArray> wish;
    size_t next = 0;
    quint64 generation = 0;
    bool ready = false; // the cache was asked about every file of the wish
    bool closing = false;
    int readers = 0;
    std::unordered_map<QByteArray, quint8, QtHash> marks;
    std::atomic<quint64> filesRead{0};
    Cache cache; // only on the cache thread
    Gate parsing{std::max(1, QThread::idealThreadCount())};

    // What the work found, waiting for the interface thread, which is told
    // once for all that gathers until it comes: few posts, few wake-ups.
    std::mutex outboxMutex;
    std::vector<Delivery> outbox;
    bool collectPosted = false;

    // One copy of each artist, album and genre name, shared by every file
    // that has it; made where the tags are read.
    std::mutex namesMutex;
    std::unordered_set<QString, QtHash> names;

    void deliver(const platform::Poster& post, Library* library, std::vector<CachedFile> files, bool fromDisk)
    {
        {
            const std::lock_guard lock(namesMutex);
            for (CachedFile& file : files)
                for (QString* name : {&file.read.tags.artist, &file.read.tags.album, &file.read.tags.genre})
                    if (!name->isEmpty())
                        *name = *names.insert(*name).first;
        }
        bool tell = false;
        {
            const std::lock_guard lock(outboxMutex);
            outbox.push_back({std::move(files), fromDisk});
            tell = !std::exchange(collectPosted, true);
        }
        if (tell)
            post([library] { library->collect(); });
    }
};

namespace {

bool closing(Library::Shared& shared)
{
    const std::lock_guard lock(shared.mutex);
    return shared.closing;
}

} // namespace

QString Library::defaultCacheFile()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("tunewell/tags.sqlite"));
}

Library::Library(QObject* parent) : Library(Options(), parent) {}

Library::Library(Options options, QObject* parent)
    : TagSource(parent)
    , m_shared(std::make_shared<Shared>(options.cacheFile))
    , m_readers(std::make_unique<QThreadPool>())
    , m_cacheThread(std::make_unique<QThreadPool>())
    , m_readerCount(std::max(1, options.readers))
{
    m_readers->setMaxThreadCount(m_readerCount);
    // One connection, used by one task at a time: lookups and writes in order.
    m_cacheThread->setMaxThreadCount(1);
    m_arrivedTimer.setSingleShot(true);
    m_arrivedTimer.setTimerType(Qt::PreciseTimer);
    // Zero: after the events waiting, input among them.
    m_mergeTimer.setInterval(0);
    connect(&m_mergeTimer, &QTimer::timeout, this, &Library::merge);
    connect(&m_arrivedTimer, &QTimer::timeout, this, [this] {
        emitArrived();
        if (std::exchange(m_allInDue, false))
            emit allIn();
    });
}

Library::~Library()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
        m_shared->ready = false;
    }
    // What was read is kept for the next start, what is not merged yet too.
    collect();
    for (Delivery& delivery : m_incoming)
        if (delivery.fromDisk)
            m_unwritten.insert(m_unwritten.end(), std::make_move_iterator(delivery.files.begin()),
                               std::make_move_iterator(delivery.files.end()));
    flushCache();
    // A read stalled on a dead network mount must not keep the program from
    // quitting: the work holds all it uses, so its pool may be left behind.
    if (!m_readers->waitForDone(kGoingMs))
        (void)m_readers.release();
    if (!m_cacheThread->waitForDone(kGoingMs))
        (void)m_cacheThread.release();
}

State Library::state(const QByteArray& path) const
{
    const auto found = m_known.find(path);
    return found == m_known.end() ? State::Pending : found->second.state;
}

const Tags* Library::find(const QByteArray& path) const
{
    const auto found = m_known.find(path);
    return found != m_known.end() && found->second.state == State::Read ? &found->second.tags : nullptr;
}

size_t Library::pending() const { return m_wanted.size(); }

quint64 Library::filesRead() const { return m_shared->filesRead.load(); }

void Library::want(std::vector<QByteArray> paths)
{
    const quint64 generation = ++m_generation;
    m_wanted.clear();
    m_allInDue = false;
    std::vector<QByteArray> open;
    open.reserve(paths.size());
    for (QByteArray& path : paths)
        if (!m_known.contains(path) && m_wanted.insert(path).second)
            open.push_back(std::move(path));
    m_known.reserve(m_known.size() + open.size());
    m_wishOpen = true;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->wish = std::move(open);
        m_shared->next = 0;
        m_shared->generation = generation;
        m_shared->ready = false;
    }
    if (m_wanted.empty()) {
        // Told as a signal is, later: the caller may not expect it while it asks.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation)
                finishIfDone();
        });
        return;
    }
    // The cache first, in one go; the readers start once it has answered.
    platform::runAsync(this, [shared = m_shared, generation, readers = m_readers.get(), this](const platform::Poster& post) {
        std::vector<QByteArray> ask;
        {
            const std::lock_guard lock(shared->mutex);
            if (shared->generation != generation || shared->closing)
                return generation; // a later wish asks for itself
            for (const QByteArray& path : shared->wish) {
                quint8& mark = shared->marks[path];
                if (!(mark & Looked)) {
                    mark |= Looked;
                    ask.push_back(path);
                }
            }
        }
        // Each row is checked against its file on the readers' threads while
        // the table is read on; the readers start once every check is done.
        struct Checks {
            std::mutex mutex;
            std::condition_variable done;
            int running = 0;
        };
        const auto checks = std::make_shared<Checks>();
        const auto found = [&](std::vector<CachedFile> batch) {
            auto check = [shared, post, checks, this, batch = std::move(batch)]() mutable {
                std::erase_if(batch, [](const CachedFile& file) { return stampOf(file.path) != file.read.stamp; });
                {
                    const std::lock_guard lock(shared->mutex);
                    for (const CachedFile& file : batch)
                        shared->marks[file.path] |= Taken;
                }
                shared->deliver(post, this, std::move(batch), false);
                const std::lock_guard lock(checks->mutex);
                if (--checks->running == 0)
                    checks->done.notify_all();
            };
            {
                const std::lock_guard lock(checks->mutex);
                ++checks->running;
            }
            if (closing(*shared))
                check();
            else
                readers->start(std::move(check));
        };
        // The rows on screen come first in the wish: asked for on their own,
        // they are shown before the pass over the whole table begins.
        const size_t head = std::min(ask.size(), kFirstAsked);
        shared->cache.lookup(std::vector<QByteArray>(ask.begin(), ask.begin() + qsizetype(head)), false, found);
        ask.erase(ask.begin(), ask.begin() + qsizetype(head));
        shared->cache.lookup(ask, false, found);
        std::unique_lock lock(checks->mutex);
        checks->done.wait(lock, [&] { return checks->running == 0; });
        return generation;
    }, [this](quint64 asked) { startReaders(asked); }, m_cacheThread.get());
}

void Library::startReaders(quint64 generation)
{
    // All of it came from the cache: nothing to read.
    if (generation != m_generation || !m_wishOpen)
        return;
    int start = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (generation != m_shared->generation || m_shared->closing)
            return;
        m_shared->ready = true;
        const qsizetype left = qsizetype(m_shared->wish.size() - m_shared->next);
        start = int(std::min<qsizetype>(m_readerCount, left)) - m_shared->readers;
        m_shared->readers += std::max(0, start);
    }
    for (int i = 0; i < start; ++i)
        platform::runAsync(this, [shared = m_shared, this](const platform::Poster& post) {
                std::vector<CachedFile> batch;
            QElapsedTimer since;
            since.start();
            const auto hand = [&] {
                if (!batch.empty())
                    shared->deliver(post, this, std::move(batch), true);
                batch.clear();
                since.restart();
            };
            for (;;) {
                QByteArray path;
                {
                    const std::lock_guard lock(shared->mutex);
                    while (shared->ready && shared->next < shared->wish.size()) {
                        const QByteArray& next = shared->wish[shared->next++];
                        quint8& mark = shared->marks[next];
                        if (!(mark & Taken)) {
                            mark |= Taken;
                            path = next;
                            break;
                        }
                    }
                    if (path.isNull()) {
                        --shared->readers;
                        break;
                    }
                }
                // The disk is waited for by all readers at once; the parsing
                // keeps to as many as there are cores. A read from memory
                // ends with a yield: with every core parsing, the interface
                // thread would otherwise wait for the scheduler's ticks when
                // it wakes (stalls of 16-32 ms on 2 cores).
                FileRead read = readFile(path, kReadBudget, &shared->parsing);
                std::this_thread::yield();
                ++shared->filesRead;
                batch.push_back({std::move(path), std::move(read)});
                if (batch.size() >= kReaderBatch || since.elapsed() >= kReaderBatchMs)
                    hand();
            }
            hand();
        }, [this] { dropMarks(); }, m_readers.get());
}

void Library::collect()
{
    std::vector<Delivery> arrived;
    {
        const std::lock_guard lock(m_shared->outboxMutex);
        arrived.swap(m_shared->outbox);
        m_shared->collectPosted = false;
    }
    for (Delivery& delivery : arrived)
        m_incoming.push_back(std::move(delivery));
    m_spentDeliveries.push_back(std::move(arrived));
    if (!m_mergeTimer.isActive())
        m_mergeTimer.start();
}

void Library::merge()
{
    QElapsedTimer spent;
    spent.start();
    while (!m_incoming.empty() && spent.nsecsElapsed() < kMergeNs) {
        Delivery delivery = std::move(m_incoming.front());
        m_incoming.pop_front();
        for (CachedFile& file : delivery.files) {
            m_known.try_emplace(file.path, Known{file.read.state, file.read.tags});
            m_wanted.erase(file.path);
        }
        if (delivery.fromDisk)
            m_unwritten.insert(m_unwritten.end(), std::make_move_iterator(delivery.files.begin()),
                               std::make_move_iterator(delivery.files.end()));
        m_spentFiles.push_back(std::move(delivery.files));
        // While a wish is being read the cores go to the reading; what was
        // read is written once the wish is in (or the library goes).
        if (!m_wishOpen && (m_unwritten.size() >= kWriteBatch || m_spentFiles.size() >= kWriteBatch / 64))
            flushCache();
    }
    if (m_incoming.empty())
        m_mergeTimer.stop();
    noteArrived();
    finishIfDone();
}

void Library::flushCache()
{
    if (m_unwritten.empty() && m_spentFiles.empty() && m_spentDeliveries.empty())
        return;
    // What the work allocated is freed on the cache's thread too: freeing it
    // here would wait for the reader's allocator, which a busy core may be
    // keeping from running.
    platform::runAsync(this, [shared = m_shared, files = std::move(m_unwritten), spent = std::move(m_spentFiles),
                              deliveries = std::move(m_spentDeliveries)] { shared->cache.store(files); },
                       [] {}, m_cacheThread.get());
    m_unwritten.clear();
    m_spentFiles.clear();
    m_spentDeliveries.clear();
}

void Library::dropMarks()
{
    // Every file of the last wish is known here: what the work noted of them
    // is needed no longer, once no reader is left. Freed on the cache's thread.
    if (m_wishOpen)
        return;
    std::unordered_map<QByteArray, quint8, QtHash> marks;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->readers == 0)
            marks.swap(m_shared->marks);
    }
    if (!marks.empty())
        platform::runAsync(this, [marks = std::move(marks)] {}, [] {}, m_cacheThread.get());
}

void Library::noteArrived()
{
    if (m_arrivedTimer.isActive())
        return;
    const qint64 since = m_sinceArrived.isValid() ? m_sinceArrived.elapsed() : kArrivedMs;
    if (since >= kArrivedMs)
        emitArrived();
    else
        m_arrivedTimer.start(int(kArrivedMs - since));
}

void Library::emitArrived()
{
    m_sinceArrived.start();
    emit arrived();
}

void Library::finishIfDone()
{
    if (!m_wishOpen || !m_wanted.empty())
        return;
    m_wishOpen = false;
    dropMarks();
    flushCache();
    if (m_arrivedTimer.isActive())
        m_allInDue = true; // right after the arrival that is due
    else
        emit allIn();
}

} // namespace tags
