#pragma once
// The clean-ups of the playlist's context menu, as plain functions over
// entries: each says what the new list is, or which entries go, and leaves
// the applying (and the undo step) to the window.
#include "buttons.h"
#include "entries.h"
#include "entrykind.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QThreadPool;

namespace playlist {

// Positions into a list.
using Positions = std::vector<int>;

// Extended M3U: a '#' line or an empty entry belongs to the first real entry
// after it (an "#EXTINF:" line gives the title of the file below it). The
// clean-ups move and remove each real entry together with its lines, so that
// every title stays with its song. A first entry "#EXTM3U" is the list's
// header and stays first; lines after the last real entry stay last. A
// leading UTF-8 byte-order mark does not hide a '#'. (isLineEntry and
// isListHeader, in entrykind.h, tell them.)

// The later copies of real entries whose bytes equal an earlier one, each
// with its lines, in order. Lines are not compared: a kept entry keeps its
// lines even where another entry has the same.
Positions duplicatePositions(const Entries& entries);

// The name of the collator the sorts use: the user's language, or English
// where that is the C locale.
QByteArray collatorLanguage();

// The collation keys the sorts compare, kept by the bytes of the entry they
// were made for. Making them is most of a sort's cost, and a key depends only
// on those bytes and the language, so keys made once serve every later sort
// in the same language, whatever the list has become meanwhile.
class SortKeys {
public:
    enum Kind { ByPath, ByFileName };
    struct Key {
        const char* data;
        int size;
    };

    explicit SortKeys(QByteArray language = collatorLanguage()) : m_language(std::move(language)) {}

    const QByteArray& language() const { return m_language; }
    // The keys of one kind held, or null for entry.
    size_t size(Kind kind) const { return m_keys[kind].size(); }
    const Key* find(Kind kind, const Entry& entry) const;

    // Makes, on this thread alone, both keys of every real entry that lacks
    // them. Safe on any thread for a SortKeys no other thread touches.
    void make(const Entries& entries);
    // Keys made elsewhere in the same language join these; another
    // language's are dropped.
    void merge(SortKeys&& other);

    // Keeps a key made outside, its bytes held in buffer (for the sorts).
    void add(Kind kind, const Entry& entry, Key key);
    void keep(std::unique_ptr<std::string> buffer) { m_buffers.push_back(std::move(buffer)); }

private:
    QByteArray m_language;
    // Open addressing keeps a look-up to few cache misses: a Load looks up
    // every entry.
    QHash<QByteArray, Key> m_keys[2];
    // Where the keys' bytes are; a buffer never moves its bytes once filled.
    std::vector<std::unique_ptr<std::string>> m_buffers;
};

// Natural, case-insensitive order of the real entries as shown ("track 2"
// before "track 10"), ties by bytes, equal bytes in their old order: the old
// positions in their new order, each real entry preceded by its lines.
// With keys, the keys found there are used and those made meanwhile kept
// there (keys of another language are first let go); the order is the same.
Positions pathOrder(const Entries& entries, SortKeys* keys = nullptr);
// The same rule on the last component of each path.
Positions fileNameOrder(const Entries& entries, SortKeys* keys = nullptr);

// Whether the real entries already stand in that order (cheaper than
// sorting); then the sorts keep every position.
bool inPathOrder(const Entries& entries);
bool inFileNameOrder(const Entries& entries);

// The real entries in reverse order, each still preceded by its lines.
Positions reversedOrder(const Entries& entries);

// Whether order leaves every entry where it is.
bool keepsOrder(const Positions& order);
// Whether reversedOrder would leave the same bytes in every place.
bool reversesToItself(const Entries& entries);

// Reverse Order as the list stands, to be done in place (the same result as
// reversedOrder): between the header [0, begin) and the lines after the last
// real entry [end, size) stand runs, each of lines ending in its real entry.
// sizes holds each run's length in order, and is empty when every run is a
// real entry alone (a plain list), so that such a reverse keeps no more.
struct ReversedRuns {
    int begin = 0;
    int end = 0;
    PackedPositions sizes;
};
ReversedRuns reversedRunsOf(const Entries& entries);
bool reversesToItself(const Entries& entries, const ReversedRuns& runs);
// The runs in reverse order, each keeping its lines before it; back takes
// that reverse back on the list it left.
void reverseRuns(Entries& entries, const ReversedRuns& runs, bool back);

// The entries at order's positions, in that order.
Entries arranged(const Entries& entries, const Positions& order);
// The entries without those at the given (ascending) positions.
Entries without(const Entries& entries, const Positions& removed);

// The buttons after a clean-up: no entry is current, so Delete, Play and the
// moves are off; Save As.. and Random are on unless the playlist is empty
// (then they keep their states).
void applyCleanedUp(ButtonStates& states, bool empty);

// Whether a path names an existing regular file (symbolic links followed).
// The path is bytes, as the file system takes them.
using FileCheck = std::function<bool(const QByteArray& path)>;
bool isRegularFile(const QByteArray& path);

// The entries that name no existing regular file, each with its lines, and
// the empty ones. '#' lines are never missing; stream addresses ("://") stay;
// a Windows drive or share path names no file here and is missing unasked.
// An entry is resolved against baseFolder as resolvedEntry does (empty: the
// working folder at start), with check as its test of what exists.
// Parts of the list are checked on several threads at once, so check and
// keepGoing must be safe to call from any thread. keepGoing is asked now and
// then with the count checked so far; when it answers false the scan stops
// and its result is meaningless.
Positions missingPositions(const Entries& entries, const QByteArray& baseFolder, const FileCheck& check,
                           const std::function<bool(int checked)>& keepGoing = {});

// The threads that ask about files. A question to a dead network share may
// never come back; this pool is never waited for, so such a thread cannot
// hold up the program's end.
QThreadPool* fileCheckPool();

// Where Remove Missing Files asks about files. Tests install a slow or
// blocking one; empty restores isRegularFile.
FileCheck fileCheck();
void setFileCheck(FileCheck check);

class ScopedFileCheck {
public:
    explicit ScopedFileCheck(FileCheck check) { setFileCheck(std::move(check)); }
    ~ScopedFileCheck() { setFileCheck({}); }
    ScopedFileCheck(const ScopedFileCheck&) = delete;
    ScopedFileCheck& operator=(const ScopedFileCheck&) = delete;
};

} // namespace playlist
