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
    Reads reads(std::move(reader), start);
    const std::function<bool()> waiting = [&] { return !keepGoing || keepGoing({}); };
    WalkHooks hooks;
    hooks.read = [&](const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure) {
        return reads.take(path, links, listing, failure, waiting);
    };
    hooks.entered = [&](const QByteArray& path, const Listing& listing) {
        reads.expect(path, *listing);
        ++outcome.folders;
        return !keepGoing || keepGoing(path);
    };
    // The names are looked up right here: on two processors a thread of
    // their own only takes its time from the walk's reads.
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
