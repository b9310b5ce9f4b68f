#pragma once
// The clean-ups of the playlist's context menu, as plain functions over
// entries: each says what the new list is, or which entries go, and leaves
// the applying (and the undo step) to the window.
#include "buttons.h"
#include "collation.h"
#include "entries.h"
#include "entrykind.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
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

// The collation keys the sorts compare, kept by the bytes of the entry they
// were made for. Making them is most of a sort's cost, and a key depends only
// on those bytes and the language, so keys made once serve every later sort
// in the same language, whatever the list has become meanwhile.
class SortKeys {
public:
    enum Kind { ByPath, ByFileName };
    using Table = QHash<QByteArray, QByteArray>; // by the entry's bytes

    explicit SortKeys(QByteArray language = collatorLanguage()) : m_language(std::move(language)) {}

    const QByteArray& language() const { return m_language; }
    // The keys of one kind held, or null for entry.
    size_t size(Kind kind) const;
    const QByteArray* find(Kind kind, const Entry& entry) const;

    // Makes, on this thread alone, both keys of every real entry that lacks
    // them.
    void make(const Entries& entries);
    void add(Kind kind, const Entry& entry, QByteArray key) { m_own[kind].insert(entry, std::move(key)); }
    // Keys made elsewhere (in this language) join these as they are, shared
    // with whatever else holds them: nothing is copied or hashed again.
    void keep(Kind kind, std::shared_ptr<const Table> made);

private:
    QByteArray m_language;
    Table m_own[2];                                      // made here
    std::vector<std::shared_ptr<const Table>> m_kept[2]; // made elsewhere, the newest last
};

// The sort keys of every real entry of a list that the keys held lack, made
// a chunk at a time by whichever thread takes the next chunk: the pool thread
// started for it, and a sort that comes before it is done, so that the sort
// neither waits idle nor makes the same keys again. From then on every
// thread makes that sort's kind first.
class SortKeyMaking {
public:
    SortKeyMaking(std::shared_ptr<const Entries> entries, SortKeys held);
    const QByteArray& language() const { return m_held.language(); }
    // Makes both kinds, the one a sort waits for first. When run returns,
    // both are ready. Any thread.
    void run();
    // A sort's: makes chunks of kind beside the other threads; when it
    // returns, that kind is ready. Any thread.
    void finish(SortKeys::Kind kind);
    // The keys made of kind, once ready; once (nothing after).
    std::shared_ptr<const SortKeys::Table> take(SortKeys::Kind kind);
    bool taken(SortKeys::Kind kind) const { return m_kinds[kind].taken; }

private:
    static constexpr size_t kChunk = 256;
    struct Kind {
        Kind(size_t entries, size_t chunks) : made(entries), left(std::ptrdiff_t(chunks)) {}
        bool lookUp = true;           // whether to look up each entry in m_held
        std::vector<QByteArray> made; // by position in m_entries; null where there was one
        std::atomic<size_t> next{0};  // the next chunk to take
        std::latch left;              // the chunks not made yet
        std::atomic<bool> gathering{false};
        std::latch gathered{1};
        std::shared_ptr<SortKeys::Table> table;
        bool taken = false;
    };
    // Makes the next chunk of kind; false when none is left.
    bool makeChunk(std::optional<NaturalCollator>& collator, SortKeys::Kind kind);
    // Waits for kind's chunks; the first thread through gathers them.
    void gather(SortKeys::Kind kind);

    std::shared_ptr<const Entries> m_entries;
    const SortKeys m_held; // shared with the editor's, never changed here
    const size_t m_chunks;
    Kind m_kinds[2];
    std::atomic<int> m_wanted{SortKeys::ByPath}; // the kind made first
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
