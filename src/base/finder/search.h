#pragma once
// One search apart from any window: the walk below a start directory, the
// pattern matched against each directory's files, and the found paths in the
// walk's order (see walk.h), with what the user is told afterwards: folders
// that could not be read, and matching names that a playlist line cannot hold.
#include "pattern.h"
#include "reads.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace finder {

// The names of a listing's files that match, in the listing's order, and how
// many matching names hold a line break (listed apart, never found).
struct Matches {
    std::vector<QByteArray> names;
    int lineBreaks = 0;
};
Matches matchFiles(const DirectoryListing& listing, const FilePattern& pattern);

struct SkippedFolder {
    QByteArray path;
    QString reason;
};

class Search {
public:
    // How many skipped folders are kept by name.
    static constexpr int kSkippedNamed = 5;

    enum class End {
        Completed,
        Stopped, // a step said so
        Full,    // one more match than the limit allows
    };
    // What the caller does as the walk goes, on the walk's thread.
    struct Steps {
        // A directory has been read and entered; false stops the walk.
        std::function<bool(const QByteArray& path, const Listing& listing)> entered;
        // The walk is back at a level after finishing one of its subdirectories.
        std::function<void(const QByteArray& path, const Listing& listing)> returned;
    };

    Search(const QString& pattern, int limit, std::shared_ptr<const DirectoryReader> reader = {});

    // Directories on the excluded devices (pseudo file systems) are not entered.
    // Runs on whatever thread calls it.
    End run(const QByteArray& start, const std::set<dev_t>& excludedDevices, const Steps& steps);

    // What was found since the last take, in the walk's order.
    std::vector<QByteArray> takeFound();
    // The same, to be moved out in place: the room stays for what comes next.
    std::vector<QByteArray>& found() { return m_found; }
    int foundCount() const { return m_foundCount; }
    int lineBreakNames() const { return m_lineBreakNames; }
    int skippedCount() const { return m_skippedCount; }
    // The first kSkippedNamed of them, in the walk's order.
    const std::vector<SkippedFolder>& firstSkipped() const { return m_firstSkipped; }

private:
    bool listFiles(const QByteArray& directory, const Listing& listing);

    FilePattern m_pattern;
    int m_limit;
    std::shared_ptr<const DirectoryReader> m_reader;
    std::vector<QByteArray> m_found;
    int m_foundCount = 0;
    bool m_full = false;
    int m_lineBreakNames = 0;
    int m_skippedCount = 0;
    std::vector<SkippedFolder> m_firstSkipped;
};

} // namespace finder
