/*
 * Walks the folders below a start folder and matches the files found there against the names of
 * the given entries. walkTree drives it through hooks that share one outcome and one NameMatcher:
 * entering a folder counts it and asks keepGoing, leaving it feeds its file names to the matcher,
 * and a folder that cannot be read is counted. The matches are drawn once, after a walk that was
 * not stopped.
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
    NameMatcher matcher(entries);
    Reads reads(std::move(reader), start);
    const std::function<bool()> waiting = [&] { return !keepGoing || keepGoing({}); };
    WalkHooks hooks;
    hooks.read = [&](const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure) {
        return reads.take(path, links, listing, failure, waiting);
    };
    hooks.entered = [&](const QByteArray& path, const Listing& listing) {
        reads.expect(path, *listing);
        // Counted before keepGoing is asked, so the folder at which the user stops is included.
        ++outcome.folders;
        return !keepGoing || keepGoing(path);
    };
    hooks.files = [&](const QByteArray& path, const Listing& listing) {
        for (const QByteArray& name : listing->files)
            matcher.addFile(path, name);
        return true;
    };
    hooks.skipped = [&](const QByteArray& path, const ReadFailure& failure) {
        // Counts each skipped folder, while only the first kSkippedNamed are kept by name.
        ++outcome.skippedCount;
        if (static_cast<int>(outcome.firstSkipped.size()) < Search::kSkippedNamed)
            outcome.firstSkipped.push_back({path, failure.reason});
    };
    if (walkTree(normalizedPath(start), excludedDevices, hooks) == WalkEnd::Stopped) {
        // A stopped walk returns its counts without matches, since the matcher has seen only part
        // of the tree.
        outcome.stopped = true;
        return outcome;
    }
    outcome.matches = matcher.matches();
    return outcome;
}

} // namespace finder
