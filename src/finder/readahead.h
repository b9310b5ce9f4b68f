#pragma once
// Reading a walk's directories off the interface thread. A folder on a slow
// share can take seconds to list; the window must keep answering meanwhile,
// and the walk must stay exactly as it is: the same directories in the same
// order, each applied on the interface thread.
#include "paths.h"

#include <functional>
#include <memory>

namespace finder {

// Where listings come from: the file system, or a double in tests. Called on
// a worker thread.
class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;
    virtual Listing read(const QByteArray& path, LinkPolicy links, ReadFailure* failure) const
    {
        return readDirectory(path, links, failure);
    }
};

// One worker that reads one directory ahead of the walk: told which directory
// comes next, it reads it while the interface thread applies the current one.
class ReadAhead {
public:
    explicit ReadAhead(std::shared_ptr<const DirectoryReader> reader);
    // Does not wait for a read in flight: the worker drops its result and ends.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts reading the directory the walk will ask for next.
    void prefetch(const QByteArray& path, LinkPolicy links);
    // The directory's listing (nullptr with the failure when it cannot be
    // read), read ahead or read now. While it is not there yet, `waiting`
    // runs at least every 20 ms; when it returns false, take gives up at once
    // and returns false.
    bool take(const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure,
              const std::function<bool()>& waiting);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace finder
