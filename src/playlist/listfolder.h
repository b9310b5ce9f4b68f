#pragma once
// The folder a playlist's relative entries are read against, and the rule that
// turns an entry into the path of the file it names. Resolving never changes
// the entry itself: the playlist keeps the bytes it was given.
#include "entries.h"

#include <QByteArray>

#include <functional>

namespace playlist {

// An entry that names a file: not empty, not a '#' line, not a stream
// address ("://").
bool namesFile(const Entry& entry);

// Whether a path (bytes, as the file system takes them) names anything.
using ExistsCheck = std::function<bool(const QByteArray& path)>;
bool pathExists(const QByteArray& path);

// The path entry names, read against folder: an entry that names no file is
// returned as it is, an absolute one is itself, a relative one is joined to
// folder (or, when folder is empty, to the working folder at start). A
// leading UTF-8 byte-order mark is not part of the path. When the joined path
// names nothing but the same text with each '\' read as '/' does, a list made
// on Windows meant that file.
QByteArray resolvedEntry(const Entry& entry, const QByteArray& folder, const ExistsCheck& exists = pathExists);

// The folder the program was started in, read once (the first call makes it).
QByteArray startFolder();

} // namespace playlist
