#pragma once
// The search behind Relink Missing Files: the finder's walk below a folder,
// with the finder's rules (links, loops, unreadable folders, hidden names,
// pseudo file systems), every file listed handed to the name matcher. Runs on
// whatever thread calls it (a worker: platform::runAsync); the caller says
// when to stop.
#include "namematch.h"
#include "reads.h"
#include "search.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace finder {

struct RelinkOutcome {
    bool stopped = false;            // keepGoing said no; the matcher is then empty
    // The entries with every file of their names the walk listed: ask it
    // for the matches of the entries that turned out to name no file.
    std::unique_ptr<NameMatcher> matcher;
    int folders = 0;                 // folders entered
    int skippedCount = 0;            // folders that could not be read
    std::vector<SkippedFolder> firstSkipped; // the first Search::kSkippedNamed of them
};

// entries: the lines of the entries that may name no file. keepGoing is asked at
// each folder entered, with its path; false stops the walk.
RelinkOutcome relinkSearch(const std::vector<QByteArray>& entries, const QByteArray& start,
                           const std::set<dev_t>& excludedDevices,
                           const std::function<bool(const QByteArray& folder)>& keepGoing,
                           std::shared_ptr<const DirectoryReader> reader = {});

} // namespace finder
