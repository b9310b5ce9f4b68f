#pragma once
// The working playlist as the program keeps it between runs (keeper.h): its
// entries and the list's folder, in a file that gives back every byte and is
// known damaged when any byte of it is wrong.
#include "entries.h"

#include <QByteArray>

#include <optional>

namespace playlist {

struct KeptPlaylist {
    Entries entries;
    QByteArray folder; // the list's folder, "" when there was none
    friend bool operator==(const KeptPlaylist&, const KeptPlaylist&) = default;
};

// No kept file is larger: a playlist made of several full playlist files
// still fits. A larger one is neither written nor read.
inline constexpr qint64 kMaxKeptBytes = 4 * qint64(kMaxEntries) * (4096 + 2);

// The file's bytes: a mark and a version, the folder, the count and each
// entry as a length and its bytes, then a SHA-256 of all that.
QByteArray keptBytes(const KeptPlaylist& kept);
// The playlist in those bytes; nothing when they are not such a file, or
// not whole, or any byte differs from what was written.
std::optional<KeptPlaylist> readKept(const QByteArray& bytes);

// When the kept file is written: at once after a quiet second, otherwise a
// second after the last write began; one write at a time, and the newest
// playlist wins (a write takes the playlist as it is when it starts).
// Times are milliseconds of any steady clock.
class KeepPacer {
public:
    static constexpr qint64 kGap = 1000;

    // The playlist changed.
    void changed() { m_waiting = true; }
    // When the next write may start: nothing when no change waits or a
    // write is under way (its end asks again).
    std::optional<qint64> due() const;
    // A write took the playlist at `now`.
    void started(qint64 now);
    // The playlist as it is needs no write (it is what was last written).
    void dropped() { m_waiting = false; }
    void finished() { m_writing = false; }
    bool waiting() const { return m_waiting; }
    bool writing() const { return m_writing; }

private:
    bool m_waiting = false;
    bool m_writing = false;
    std::optional<qint64> m_lastStart;
};

} // namespace playlist
