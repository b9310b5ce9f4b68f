#include "tags/library.h"

#include "platform/async.h"
#include "tags/cache.h"
#include "tags/reader.h"

#include <QDir>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace tags {
namespace {

// The windows repaint for tags at most this often.
constexpr int kArrivedMs = 16;
// A reader hands over what it read at least this often, and a post of the
// cache's hits holds this many: either keeps each stop on the interface
// thread short.
constexpr qint64 kReaderBatchMs = 8;
constexpr size_t kReaderBatch = 256;
constexpr size_t kCacheBatch = 1024;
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
};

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
    // What was read is kept for the next start.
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
    platform::runAsync(this, [shared = m_shared, generation, this](const platform::Poster& post) {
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
        std::vector<CachedFile> found = shared->cache.lookup(ask);
        {
            const std::lock_guard lock(shared->mutex);
            for (const CachedFile& file : found)
                shared->marks[file.path] |= Taken;
        }
        for (size_t from = 0; from < found.size(); from += kCacheBatch) {
            const auto end = found.begin() + qsizetype(std::min(found.size(), from + kCacheBatch));
            std::vector<CachedFile> batch(std::make_move_iterator(found.begin() + qsizetype(from)), std::make_move_iterator(end));
            post([this, batch = std::move(batch)]() mutable { take(std::move(batch), false); });
        }
        return generation;
    }, [this](quint64 asked) { startReaders(asked); }, m_cacheThread.get());
}

void Library::startReaders(quint64 generation)
{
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
                    post([this, batch = std::move(batch)]() mutable { take(std::move(batch), true); });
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
                FileRead read = readFile(path);
                ++shared->filesRead;
                batch.push_back({std::move(path), std::move(read)});
                if (batch.size() >= kReaderBatch || since.elapsed() >= kReaderBatchMs)
                    hand();
            }
            hand();
        }, [] {}, m_readers.get());
}

void Library::take(std::vector<CachedFile> files, bool fromDisk)
{
    const auto shared = [this](QString& name) {
        if (name.isEmpty())
            return;
        name = *m_names.insert(name).first;
    };
    for (CachedFile& file : files) {
        FileRead& read = file.read;
        shared(read.tags.artist);
        shared(read.tags.album);
        shared(read.tags.genre);
        m_known.try_emplace(file.path, Known{read.state, read.tags});
        m_wanted.erase(file.path);
    }
    if (fromDisk) {
        m_unwritten.insert(m_unwritten.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
        if (m_unwritten.size() >= kWriteBatch)
            flushCache();
    }
    noteArrived();
    finishIfDone();
}

void Library::flushCache()
{
    if (m_unwritten.empty())
        return;
    platform::runAsync(this, [shared = m_shared, files = std::move(m_unwritten)] { shared->cache.store(files); },
                       [] {}, m_cacheThread.get());
    m_unwritten.clear();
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
    flushCache();
    if (m_arrivedTimer.isActive())
        m_allInDue = true; // right after the arrival that is due
    else
        emit allIn();
}

} // namespace tags
