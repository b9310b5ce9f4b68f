/*
 * Walks the tree below a start folder and feeds each entered folder's files to a name matcher,
 * while counting folders entered and folders that failed to read. The hooks fill one outcome as
 * walkTree calls them, all on the calling thread. The matcher is handed over only when the walk
 * completes.
 */
#include "relinksearch.h"

#include "walk.h"

namespace finder {

RelinkOutcome relinkSearch(const std::vector<QByteArray>& entries, const QByteArray& start,
                           const std::set<dev_t>& excludedDevices,
                           const std::function<bool(const QByteArray& folder)>& keepGoing,
                           std::shared_ptr<const DirectoryReader> reader)
{
    RelinkOutcome outcome;
    auto matcher = std::make_unique<NameMatcher>(entries);
    WalkHooks hooks;
    if (reader) {
        hooks.read = [&reader](const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure) {
            *listing = reader->read(path, links, failure);
            // True even without a listing: walkTree then passes the failure to skipped and goes
            // on.
            return true;
        };
    }
    hooks.entered = [&](const QByteArray& path, const Listing&) {
        // Counted before keepGoing is asked, so the folder that stops the walk is included.
        ++outcome.folders;
        return !keepGoing || keepGoing(path);
    };
    // The names are looked up right here: a thread of their own would only
    // take its time from the walk's reads.
    hooks.files = [&](const QByteArray& path, const Listing& listing) {
        matcher->addFiles(path, listing->files);
        return true;
    };
    hooks.skipped = [&](const QByteArray& path, const ReadFailure& failure) {
        ++outcome.skippedCount;
        if (static_cast<int>(outcome.firstSkipped.size()) < Search::kSkippedNamed)
            outcome.firstSkipped.push_back({path, failure.reason});
    };
    if (walkTree(normalizedPath(start), excludedDevices, hooks) == WalkEnd::Stopped) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.matcher = std::move(matcher);
    return outcome;
}

} // namespace finder
