/*
 * Collects what a walk finds in one batch under a mutex, for another thread to take. runFed()
 * turns the search's steps into enter() and back(), with add() for the files left at the end. The
 * first addition after a take() returns true and leads to one tell(); later ones stay quiet until
 * the next take().
 */
#include "feed.h"

#include <QThreadPool>

#include <iterator>

namespace finder {

// The caller holds m_mutex. Three additions after a take give true, false, false.
bool Feed::tellLocked()
{
    const bool tell = !m_told;
    m_told = true;
    return tell;
}

void Feed::addLocked(std::vector<QByteArray>& found)
{
    m_batch.found.insert(m_batch.found.end(), std::make_move_iterator(found.begin()),
                         std::make_move_iterator(found.end()));
    found.clear();
}

bool Feed::enter(const QByteArray& path, const Listing& listing, std::vector<QByteArray>& found)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Added before the size is read: with 2 files in the batch and 3 new ones, foundBefore is 5.
    addLocked(found);
    m_batch.entered.push_back({path, m_batch.found.size()});
    m_batch.atPath = path;
    m_batch.at = listing;
    return tellLocked();
}

bool Feed::back(const QByteArray& path, const Listing& listing, std::vector<QByteArray>& found)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    addLocked(found);
    m_batch.atPath = path;
    m_batch.at = listing;
    return tellLocked();
}

bool Feed::add(std::vector<QByteArray>& found)
{
    if (found.empty())
        return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    addLocked(found);
    return tellLocked();
}

Feed::Batch Feed::take()
{
    Batch batch;
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The swap and the reset share one lock; an addition between them would go untold.
    std::swap(batch, m_batch);
    m_told = false;
    return batch;
}

QThreadPool* walkPool()
{
    static QThreadPool* const pool = new QThreadPool; // never deleted, never waited for
    return pool;
}

Search::End runFed(Search& search, const QByteArray& start, const std::set<dev_t>& excludedDevices, Feed& feed,
                   const std::function<void()>& tell, const platform::Stop& stop)
{
    Search::Steps steps;
    steps.entered = [&](const QByteArray& path, const Listing& listing) {
        if (stop.requested())
            return false;
        // tell() runs after the feed has released its lock, so it may call take() itself.
        if (feed.enter(path, listing, search.found()))
            tell();
        return true;
    };
    steps.returned = [&](const QByteArray& path, const Listing& listing) {
        if (feed.back(path, listing, search.found()))
            tell();
    };
    const Search::End end = search.run(start, excludedDevices, steps);
    if (feed.add(search.found()))
        tell();
    return end;
}

} // namespace finder
