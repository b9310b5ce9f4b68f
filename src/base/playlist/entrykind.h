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

// The UTF-8 byte-order mark a list made elsewhere may carry on its first
// line; it is never part of a path.
inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// The entry without that mark. Inline, as the next: the model counts the
// lines of every list it is given.
inline QByteArrayView withoutBom(const Entry& entry)
{
    const QByteArrayView view(entry);
    return view.startsWith(kUtf8Bom) ? view.sliced(kUtf8Bom.size()) : view;
}
// The same as an Entry, sharing the entry's bytes when it carries no mark.
Entry unmarked(const Entry& entry);
// That mark, when the entry begins with it ("" otherwise): a rewritten path
// keeps it in front, where it stood.
QByteArrayView leadingBom(const Entry& entry);

EntryKind kindOf(const Entry& entry);

// A '#' line or an empty entry (Empty or Comment), asked without looking
// further into the entry. In extended M3U such a line belongs to the first
// file entry after it ("#EXTINF:" gives its title).
inline bool isLineEntry(const Entry& entry)
{
    const QByteArrayView text = withoutBom(entry);
    return text.isEmpty() || text.front() == '#';
}
// The list's header: a first entry that is "#EXTM3U". It belongs to no entry
// and stays first.
bool isListHeader(const Entry& first);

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
