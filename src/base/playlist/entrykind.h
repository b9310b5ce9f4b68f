#pragma once
// What a playlist line is: the one rule every feature asks, so that the
// clean-ups, the list folder, the copy, Play and the rest never disagree.
#include "entries.h"

#include <QByteArrayView>

namespace playlist {

enum class EntryKind {
    Empty,       // nothing but perhaps a byte-order mark
    Comment,     // a '#' line: "#EXTM3U", "#EXTINF:…" and the like
    Url,         // a stream address ("://"): handed on as it is
    WindowsPath, // "C:\…", "C:/…" or "\\server\…": names no file here
    File,        // a path, absolute or relative to the list's folder
};

// The entry without a leading UTF-8 byte-order mark, which a list made
// elsewhere may carry on its first line and which is never part of a path.
QByteArrayView withoutBom(const Entry& entry);

EntryKind kindOf(const Entry& entry);

// A path entry: a File or a WindowsPath.
inline bool namesFile(const Entry& entry)
{
    const EntryKind kind = kindOf(entry);
    return kind == EntryKind::File || kind == EntryKind::WindowsPath;
}

// A path that can name a file on this machine: absolute, or relative to the
// list's folder. A Windows drive or share path names none here.
inline bool namesFileHere(const Entry& entry) { return kindOf(entry) == EntryKind::File; }

} // namespace playlist
