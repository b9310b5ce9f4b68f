#pragma once
// Where a walk reads its directories. A walk runs on a worker thread, so a
// read that takes its time (a network share, a waking disk) holds up the walk
// only, never the window.
#include "paths.h"

namespace finder {

// Where listings come from; read on the walk's own thread.
class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;
    virtual Listing read(const QByteArray& path, LinkPolicy links, ReadFailure* failure) const = 0;
};

// The file system.
class FileSystemReader final : public DirectoryReader {
public:
    Listing read(const QByteArray& path, LinkPolicy links, ReadFailure* failure) const override
    {
        return readDirectory(path, links, failure);
    }
};

} // namespace finder
