/*
 * Gathers the paths of files whose names match a pattern, up to a limit. run ties the walk's hooks
 * to the caller's steps and to listFiles, which filters each finished directory through
 * matchFiles. The caller may drain m_found between steps; the counts and m_full carry on, and run
 * does not reset them.
 */
#include "search.h"

#include "walk.h"

namespace finder {

Matches matchFiles(const DirectoryListing& listing, const FilePattern& pattern)
{
    Matches matches;
    for (const QByteArray& name : listing.files) {
        if (pattern.matches(name))
            matches.names.push_back(name);
    }
    for (const QByteArray& name : listing.lineBreakFiles) {
        if (pattern.matches(name))
            ++matches.lineBreaks;
    }
    return matches;
}

Search::Search(const QString& pattern, int limit, std::shared_ptr<const DirectoryReader> reader)
    : m_pattern(pattern), m_limit(limit), m_reader(std::move(reader))
{
}

Search::End Search::run(const QByteArray& start, const std::set<dev_t>& excludedDevices, const Steps& steps)
{
    WalkHooks hooks;
    if (m_reader) {
        hooks.read = [this](const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure) {
            *listing = m_reader->read(path, links, failure);
            return true;
        };
    }
    hooks.entered = [&](const QByteArray& path, const Listing& listing) {
        m_lineBreakNames += listing->lineBreakSubdirs;
        return !steps.entered || steps.entered(path, listing);
    };
    hooks.returned = steps.returned;
    hooks.files = [&](const QByteArray& path, const Listing& listing) { return listFiles(path, listing); };
    hooks.skipped = [&](const QByteArray& path, const ReadFailure& failure) {
        ++m_skippedCount;
        if (static_cast<int>(m_firstSkipped.size()) < kSkippedNamed)
            m_firstSkipped.push_back({path, failure.reason});
    };
    if (walkTree(start, excludedDevices, hooks) == WalkEnd::Completed)
        return End::Completed;
    // The limit and a refusing step both end the walk as Stopped; m_full tells them apart.
    return m_full ? End::Full : End::Stopped;
}

bool Search::listFiles(const QByteArray& directory, const Listing& listing)
{
    const Matches matches = matchFiles(*listing, m_pattern);
    m_lineBreakNames += matches.lineBreaks;
    for (const QByteArray& name : matches.names) {
        // Tested before adding: with a limit of 2 the second match still fits and only a third
        // sets m_full, so exactly 2 matches can end as Completed. m_foundCount is used because
        // m_found may have been drained.
        if (m_foundCount >= m_limit) {
            m_full = true;
            return false;
        }
        m_found.push_back(joinPath(directory, name));
        ++m_foundCount;
    }
    return true;
}

std::vector<QByteArray> Search::takeFound()
{
    std::vector<QByteArray> found;
    // The buffer leaves with the paths, so m_found starts again with no room reserved.
    found.swap(m_found);
    return found;
}

} // namespace finder
