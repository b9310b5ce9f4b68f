#pragma once
// The order of a search, apart from any window: depth first, a directory's
// subdirectories entered from the last one listed to the first, each subtree
// finished before the directory's own files. With the start S holding A and B,
// and A holding A1, the files come as B's, A1's, A's, then S's.
//
// The walk keeps a stack of its own, so a deep tree costs heap, not call stack,
// and each directory is read once per visit: going back up to a level reuses
// the listing read on entry. A directory is entered once per walk, however
// many paths lead to it (bind mounts), so its files are listed once.
#include "paths.h"

#include <functional>
#include <set>

namespace finder {

struct WalkHooks {
    // A directory has been read and entered; false stops the walk.
    std::function<bool(const QByteArray& path, const Listing& listing)> entered;
    // The walk is back at a level after finishing one of its subdirectories.
    std::function<void(const QByteArray& path, const Listing& listing)> returned;
    // Every subdirectory below is done: the level's own files; false stops.
    std::function<bool(const QByteArray& path, const Listing& listing)> files;
    // A directory that could not be opened or read (not one that vanished).
    std::function<void(const QByteArray& path, const ReadFailure& failure)> skipped;
    // Reads one directory (readDirectory when unset): true with the listing,
    // or true with none and the failure; false stops the walk.
    std::function<bool(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure)> read;
};

enum class WalkEnd { Completed, Stopped };

// Directories on the given devices (pseudo file systems) are not entered.
WalkEnd walkTree(const QByteArray& start, const std::set<dev_t>& excludedDevices, const WalkHooks& hooks);

} // namespace finder
