#pragma once
// The program's tags: read off the interface thread, several files at once
// (the disk's queue is the limit, not the cores), kept in memory for the
// windows and in a cache on disk for the next start.
#include "tags/cache.h"
#include "tags/tagsource.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QThreadPool;

namespace tags {

struct QtHash {
    template <class T>
    size_t operator()(const T& value) const { return qHash(value); }
};

class Library : public TagSource {
    Q_OBJECT
public:
    struct Options {
        // The database; empty: nothing is kept between starts.
        QString cacheFile = defaultCacheFile();
        // Files waited for at once (the disk's queue); their parsing keeps to the cores.
        int readers = 12;
    };
    explicit Library(QObject* parent = nullptr);
    explicit Library(Options options, QObject* parent = nullptr);
    ~Library() override;

    State state(const QByteArray& path) const override;
    const Tags* find(const QByteArray& path) const override;
    void want(std::vector<QByteArray> paths) override;
    size_t pending() const override;

    // tags.sqlite in $XDG_CACHE_HOME/tunewell.
    static QString defaultCacheFile();
    // How many files were opened and read so far (the cache's hits are not).
    quint64 filesRead() const;

    struct Shared;
    struct Delivery {
        std::vector<CachedFile> files;
        bool fromDisk; // else from the cache
    };

private:
    struct Known {
        State state;
        Tags tags;
    };
    void startReaders(quint64 generation);
    // What came in, merged a little at a time.
    void collect();
    void merge();
    void flushCache();
    void dropMarks();
    void noteArrived();
    void emitArrived();
    void finishIfDone();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThreadPool> m_readers;
    std::unique_ptr<QThreadPool> m_cacheThread;
    int m_readerCount;
    std::unordered_map<QByteArray, Known, QtHash> m_known;
    // The last wish's files still Pending.
    std::unordered_set<QByteArray, QtHash> m_wanted;
    bool m_wishOpen = false;
    quint64 m_generation = 0;
    // Read from the files and not yet handed to the cache.
    std::vector<CachedFile> m_unwritten;
    std::deque<Delivery> m_incoming;
    // Taken in, to be freed off this thread.
    std::vector<std::vector<CachedFile>> m_spentFiles;
    std::vector<std::vector<Delivery>> m_spentDeliveries;
    QTimer m_mergeTimer;
    QTimer m_arrivedTimer;
    QElapsedTimer m_sinceArrived;
    bool m_allInDue = false;
};

} // namespace tags
