#pragma once
// A search on a worker thread, and what it hands over to the window: the
// folders it entered and the files it found since the window last took them,
// in the walk's order, and the folder where the walk is now. The worker adds
// to the feed as it walks; the window takes everything there is in one go, as
// often as it likes to show something, so the walk never waits for it.
#include "platform/async.h"
#include "search.h"

#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace finder {

class Feed {
public:
    // Without its listing: the listings stay with the walk, which drops each
    // as it leaves the folder, on its own thread.
    struct Entered {
        QByteArray path;
        size_t foundBefore; // how many of the batch's files were found before this folder was entered
    };
    struct Batch {
        std::vector<Entered> entered;
        std::vector<QByteArray> found;
        QByteArray atPath; // where the walk was when the batch was taken ("" when it has not moved)
        Listing at;
        bool empty() const { return entered.empty() && found.empty() && atPath.isEmpty(); }
    };

    // The worker's side: `found` is moved in and left empty, its room kept
    // for the next folder's. Each returns true when the feed held nothing the
    // window had been told of: then the window is to be told once more.
    bool enter(const QByteArray& path, const Listing& listing, std::vector<QByteArray>& found);
    bool back(const QByteArray& path, const Listing& listing, std::vector<QByteArray>& found);
    bool add(std::vector<QByteArray>& found);

    // The window's side: everything since the last take. The next addition tells again.
    Batch take();

private:
    bool tellLocked();
    void addLocked(std::vector<QByteArray>& found);

    std::mutex m_mutex;
    Batch m_batch;
    bool m_told = false;
};

// Where the finder's walks run: a pool that is never waited for, as a walk
// held by a folder that never answers (a dead share) must not hold up the
// program's end. A walk told to stop ends at its next folder.
QThreadPool* walkPool();

// Runs the search on the calling thread (a worker), handing each folder and
// file to the feed and calling `tell` whenever the window is to look at it;
// stops at the next folder once `stop` is requested. Returns how it ended, as
// Search::run does; the search's counts are final when it returns.
Search::End runFed(Search& search, const QByteArray& start, const std::set<dev_t>& excludedDevices, Feed& feed,
                   const std::function<void()>& tell, const platform::Stop& stop);

} // namespace finder
