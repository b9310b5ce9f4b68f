#pragma once
// Relink Missing Files, the playlist's side: which entries name no file, and
// how an entry is written once the file it meant has been found elsewhere.
// Which file that is, the finder's name matcher says (finder/namematch.h).
#include "cleanups.h"
#include "entries.h"
#include "listfolder.h"

#include <QByteArray>

#include <functional>

namespace playlist {

// Whether a path names a folder (symbolic links followed).
bool isFolder(const QByteArray& path);

// The entries (not '#' lines, not empty ones, not stream addresses) that name
// no existing regular file: a Windows drive or share path always, any other
// path when, read against folder (empty: the working folder at start), check
// says no. Asked on this thread alone, in order. A path whose folder is not
// there names no file: each folder is asked once (folderExists, by the path
// as written), so that a list whose music moved away asks little of the disk.
// When keepGoing says no, the result is meaningless.
Positions unlinkedPositions(const Entries& entries, const QByteArray& folder, const FileCheck& check,
                            const std::function<bool(int checked)>& keepGoing = {},
                            const ExistsCheck& folderExists = isFolder);
// Whether any entry does; stops at the first.
bool hasUnlinkedEntry(const Entries& entries, const QByteArray& folder, const FileCheck& check,
                      const ExistsCheck& folderExists = isFolder);

// entry rewritten to name file (an absolute path): relative to folder (empty:
// the working folder at start) where entry was relative and a relative path
// leads there, else absolute. A Windows drive or share path counts as
// absolute. A leading UTF-8 byte-order mark stays.
Entry relinkedEntry(const Entry& entry, const QByteArray& file, const QByteArray& folder,
                    const SameFileCheck& same = sameFile);

// One entry's new text, at its position.
struct Relink {
    int position;
    Entry entry;
    friend bool operator==(const Relink&, const Relink&) = default;
};
// The list with those entries rewritten; nothing when no byte changes.
std::optional<Entries> relinked(const Entries& entries, const std::vector<Relink>& relinks);

} // namespace playlist
