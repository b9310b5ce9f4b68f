/*
 * Walks a directory tree depth first, with a stack of levels in place of recursion, so deep trees
 * do not use up the call stack. A directory gets `entered` on the way down and `files` once its
 * subdirectories are done; then its parent gets `returned`. A false from `entered` or `files` ends
 * the walk as Stopped.
 */
#include "walk.h"

#include <vector>

namespace finder {

WalkEnd walkTree(const QByteArray& start, const std::set<dev_t>& excludedDevices, const WalkHooks& hooks)
{
    struct Level {
        QByteArray path;
        Listing listing;
        size_t next; // subdirectories still to enter, taken from the last one down
    };
    std::vector<Level> levels;

    const auto open = [&](const QByteArray& path, LinkPolicy links) -> Listing {
        ReadFailure failure;
        Listing listing = readDirectory(path, links, &failure);
        if (!listing) {
            // A directory that vanished after it was listed is passed over silently; other
            // failures are reported.
            if (!failure.vanished() && hooks.skipped)
                hooks.skipped(path, failure);
            return nullptr;
        }
        // Also checked for the start, and not reported as skipped.
        if (excludedDevices.count(listing->device))
            return nullptr;
        return listing;
    };
    const auto enter = [&](const QByteArray& path, const Listing& listing) {
        levels.push_back({path, listing, listing->subdirs.size()});
        return !hooks.entered || hooks.entered(path, listing);
    };

    // Only the start may be a link. If it cannot be opened, the walk still counts as Completed.
    const Listing first = open(start, LinkPolicy::Follow);
    if (!first)
        return WalkEnd::Completed;
    if (!enter(start, first))
        return WalkEnd::Stopped;

    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next > 0) {
            // With three subdirectories the indexes run 2, 1, 0.
            --level.next;
            const QByteArray child = joinPath(level.path, level.listing->subdirs[level.next]);
            // Only real directories are entered: one replaced by a link since
            // it was listed is refused here.
            const Listing listing = open(child, LinkPolicy::DoNotFollow);
            if (listing && !enter(child, listing))
                return WalkEnd::Stopped;
            // Needed after enter: its push_back may move the levels and leave `level` dangling.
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
