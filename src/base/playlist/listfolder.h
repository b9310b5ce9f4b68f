#pragma once
// The folder a playlist's relative entries are read against, and the rule that
// turns an entry into the path of the file it names. Resolving never changes
// the entry itself: the playlist keeps the bytes it was given.
#include "entries.h"
#include "entrykind.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace playlist {

// Whether a path (bytes, as the file system takes them) names anything.
using ExistsCheck = std::function<bool(const QByteArray& path)>;
bool pathExists(const QByteArray& path);

// The path entry names, read against folder: an entry that names no file
// here (a '#' line, a stream, a Windows drive or share path: joined to a
// folder, that would at best name another file) is returned as it is, an
// absolute one is itself, a relative one is joined to
// folder (or, when folder is empty, to the working folder at start). A
// leading UTF-8 byte-order mark is not part of the path. When the joined path
// names nothing but the same text with each '\' read as '/' does, a list made
// on Windows meant that file.
QByteArray resolvedEntry(const Entry& entry, const QByteArray& folder, const ExistsCheck& exists = pathExists);

// The folder the program was started in, read once (the first call makes it).
QByteArray startFolder();

// Whether two paths name one file. Two paths that both name nothing count as
// the same: nothing on disk tells them apart.
using SameFileCheck = std::function<bool(const QByteArray& a, const QByteArray& b)>;
bool sameFile(const QByteArray& a, const QByteArray& b);

// The absolute path written without "." and ".." steps and doubled slashes,
// by its text alone.
QByteArray cleanedPath(const QByteArray& path);
// The path that leads from folder to path, both absolute, by their text
// alone: "../" for each step up. "." when both are one folder.
QByteArray relativePath(const QByteArray& path, const QByteArray& folder);

// The rewrites of the list's paths. Each leaves '#' lines, empty entries and
// stream addresses alone, keeps a leading UTF-8 byte-order mark where it
// stood, and gives the whole new list, or nothing when no entry would change
// (so the caller can make one undo step of it, or keep its item off).
//
// Every relative entry becomes the path it resolves to. An entry written as
// a Windows drive or share path ("C:\Music\a.mp3", "\\server\a.mp3") names
// no file here at all, and glued to the folder it would name none anywhere:
// it is left alone. The path is written without "." and ".." steps where it
// then still names the same file. Nothing without a folder.
std::optional<Entries> absolutePaths(const Entries& entries, const QByteArray& folder,
                                     const ExistsCheck& exists = pathExists, const SameFileCheck& same = sameFile);
// Every absolute entry becomes relative to folder. One that would then lead
// to another file (a folder reached through a symbolic link makes "../" go
// elsewhere) stays absolute. Nothing without a folder.
std::optional<Entries> relativePaths(const Entries& entries, const QByteArray& folder,
                                     const SameFileCheck& same = sameFile);
// Cheap tests for whether the menu items can do anything, asking no disk:
// whether some entry absolutePaths would rewrite, and whether some entry is
// absolute (relativePaths rewrites it unless the disk says "../" would lead
// elsewhere). Both false without a folder.
bool hasRelativePaths(const Entries& entries, const QByteArray& folder);
bool hasAbsolutePaths(const Entries& entries, const QByteArray& folder);

// The list as it is to be saved into toFolder when its relative entries were
// read against fromFolder (empty: the working folder at start): each relative
// entry is rewritten to name the same file from toFolder, or, where no
// relative path does, the file's absolute path. Nothing when both are one
// folder: then every byte stays.
std::optional<Entries> savedAsPaths(const Entries& entries, const QByteArray& fromFolder, const QByteArray& toFolder,
                                    const ExistsCheck& exists = pathExists, const SameFileCheck& same = sameFile);

// What comes into the playlist at once (the files of a command line, of a
// later start's hand-over, of a drop), in order: files as they are, and
// lists. A list that comes into an empty playlist gives it its folder. One
// that comes after entries leaves the folder as it is: each of its relative
// entries is rewritten to name the same file from there, as Save As.. into
// that folder rewrites, and its "#EXTM3U" first line is left out, since a
// playlist has one header, first.
class Arrivals {
public:
    // The playlist before: whether it holds no entry, and its folder.
    Arrivals(bool playlistEmpty, const QByteArray& folder, ExistsCheck exists = pathExists,
             SameFileCheck same = sameFile);
    void addFile(const Entry& path);
    void addList(const Entries& listed, const QByteArray& listFolder);

    const Entries& entries() const { return m_entries; }
    // The playlist's folder from then on, when a list gave it one.
    const std::optional<QByteArray>& folder() const { return m_givenFolder; }

private:
    bool m_playlistEmpty;
    QByteArray m_folder;
    std::optional<QByteArray> m_givenFolder;
    Entries m_entries;
    ExistsCheck m_exists;
    SameFileCheck m_same;
};

} // namespace playlist
