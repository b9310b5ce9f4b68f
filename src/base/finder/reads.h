#pragma once
// Where a walk reads its directories. Most reads take microseconds and are
// made right on the interface thread; a read that takes longer than a frame
// sends the following ones to a worker, so that the window keeps answering
// while a slow folder (a network share, a waking disk) is listed, until reads
// are quick again. Where reads may be made inline, and a second processor is
// there, a second thread also reads ahead the subdirectories that the walk
// enters next.
#include "paths.h"

#include <functional>
#include <memory>

namespace finder {

// Whether this process may run on two processors or more: only then are
// reads made ahead.
bool severalProcessors();

// Where listings come from. A reader the finder does not know is read on the
// worker only: its reads may hold for any time.
class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;
    virtual Listing read(const QByteArray& path, LinkPolicy links, ReadFailure* failure) const = 0;
    // Whether reads below the start may be tried on the interface thread.
    virtual bool mayReadInline(const QByteArray& /*start*/) const { return false; }
};

// The file system: inline, except on network and removable-media file systems,
// whose reads can stall for seconds.
class FileSystemReader final : public DirectoryReader {
public:
    Listing read(const QByteArray& path, LinkPolicy links, ReadFailure* failure) const override
    {
        return readDirectory(path, links, failure);
    }
    bool mayReadInline(const QByteArray& start) const override;
};

class Reads {
public:
    Reads(std::shared_ptr<const DirectoryReader> reader, const QByteArray& start);
    // Does not wait for a read on the worker: the worker drops its result and ends.
    ~Reads();
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;

    // The directory's listing (nullptr with the failure when it cannot be
    // read). While a read on the worker is not back, `waiting` runs every
    // 16 ms; when it returns false, take gives up at once and returns false.
    bool take(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
              const std::function<bool()>& waiting);
    // The walk has entered the directory and will read its subdirectories
    // next, from the last one listed to the first, each after the subtree of
    // the one before; they may then be read ahead. The listings taken are the
    // same either way.
    void expect(const QByteArray& directory, const DirectoryListing& listing);
    // Where the next read will be made.
    bool readingInline() const { return m_inline; }

private:
    struct Worker;
    struct Ahead;
    bool takeAhead(const QByteArray& path, Listing* listing, ReadFailure* failure,
                   const std::function<bool()>& waiting, bool* taken);
    bool read(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
              const std::function<bool()>& waiting);
    std::shared_ptr<const DirectoryReader> m_reader;
    std::shared_ptr<Worker> m_worker; // started by the first read handed over
    std::shared_ptr<Ahead> m_ahead;   // started by the first expected subdirectory
    bool m_mayInline = false;
    bool m_readAhead = false;
    bool m_inline = false;
    int m_quickInARow = 0;
};

} // namespace finder
