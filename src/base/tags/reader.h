#pragma once
// Reading one file's tags. Only a regular file is opened for TagLib: a named
// pipe, a device or a folder would block a reader for good or never end. Every
// file costs at most a fixed number of bytes read, however large it or its
// tags are.
#include "tags/tagsource.h"

#include <QByteArray>

#include <optional>
#include <semaphore>

namespace TagLib {
class IOStream;
}

namespace tags {

// What a file was when it was read: the cache trusts a row only while the
// file still has the same size and modification time.
struct Stamp {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

struct FileRead {
    State state = State::NoSong;
    Tags tags;   // when Read
    Stamp stamp; // size -1: the file could not be looked at
};

// The most bytes one file may cost: a tag with a large picture fits, a
// multi-gigabyte file of junk is given up on after this much.
constexpr qint64 kReadBudget = 8 * 1024 * 1024;

// Taken around the parsing of a file, once its first bytes are in memory:
// readers wait for the disk all at once, and parse only as many at a time
// as the gate lets through.
using Gate = std::counting_semaphore<>;

// The file at path (links followed), read when it is a regular file.
FileRead readFile(const QByteArray& path, qint64 budget = kReadBudget, Gate* gate = nullptr);

// The same for a file already open (read with pread: where it stands does
// not matter); name picks the type by its extension, as the path does.
FileRead readDescriptor(int fd, const QByteArray& name, qint64 budget = kReadBudget, Gate* gate = nullptr);

// The file's size and modification time, without opening it; size -1 when
// it cannot be looked at or is no regular file.
Stamp stampOf(const QByteArray& path);

// Tags from a stream TagLib can read; nothing when it holds no song. The
// stream's name picks the type first (as its extension), its content next.
std::optional<Tags> readStream(TagLib::IOStream* stream);

} // namespace tags
