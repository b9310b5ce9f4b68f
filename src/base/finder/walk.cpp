#include "walk.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace finder {

namespace {

struct Level {
    QByteArray path;
    Listing listing;
    size_t next; // subdirectories still to enter, taken from the last one down
};

// Which directories a walk has entered: one hashed set, as a walk of tens of
// thousands of folders would spend a tree node's search on each of them.
struct DirectoryId {
    dev_t device;
    ino_t inode;
    bool operator==(const DirectoryId& other) const { return device == other.device && inode == other.inode; }
};
struct DirectoryIdHash {
    size_t operator()(const DirectoryId& id) const
    {
        return std::hash<quint64>()(static_cast<quint64>(id.inode) ^ (static_cast<quint64>(id.device) << 40));
    }
};

} // namespace

WalkEnd walkTree(const QByteArray& start, const std::set<dev_t>& excludedDevices, const WalkHooks& hooks)
{
    std::vector<Level> levels;
    std::unordered_set<DirectoryId, DirectoryIdHash> entered;

    // False when the walk is to stop; a directory that is not to be entered
    // leaves the listing empty.
    const auto open = [&](const QByteArray& path, LinkPolicy links, Listing* listing) -> bool {
        ReadFailure failure;
        if (hooks.read) {
            if (!hooks.read(path, links, listing, &failure))
                return false;
        } else {
            *listing = readDirectory(path, links, &failure);
        }
        if (!*listing) {
            if (!failure.vanished() && hooks.skipped)
                hooks.skipped(path, failure);
            return true;
        }
        if (excludedDevices.count((*listing)->device) || !entered.insert({(*listing)->device, (*listing)->inode}).second)
            listing->reset();
        return true;
    };
    const auto enter = [&](const QByteArray& path, const Listing& listing) {
        levels.push_back({path, listing, listing->subdirs.size()});
        return !hooks.entered || hooks.entered(path, listing);
    };

    Listing first;
    if (!open(start, LinkPolicy::Follow, &first))
        return WalkEnd::Stopped;
    if (!first)
        return WalkEnd::Completed;
    if (!enter(start, first))
        return WalkEnd::Stopped;

    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next > 0) {
            --level.next;
            const QByteArray child = joinPath(level.path, level.listing->subdirs[level.next]);
            // Only real directories are entered: one replaced by a link since
            // it was listed is refused here.
            Listing listing;
            if (!open(child, LinkPolicy::DoNotFollow, &listing))
                return WalkEnd::Stopped;
            if (listing && !enter(child, listing))
                return WalkEnd::Stopped;
            continue;
        }
        if (hooks.files && !hooks.files(level.path, level.listing))
            return WalkEnd::Stopped;
        levels.pop_back();
        if (!levels.empty() && hooks.returned)
            hooks.returned(levels.back().path, levels.back().listing);
    }
    return WalkEnd::Completed;
}

} // namespace finder
