/*
 * Works out which file a playlist entry names, and rewrites entries so that they still name it
 * from another folder. Paths are first handled as text, split into steps and joined again; then
 * the exists and same checks passed in say whether the result holds. The rewrites share one loop
 * that picks the entries and keeps their byte-order mark, and Arrivals uses the Save As rewrite to
 * merge lists into one playlist.
 */
#include "listfolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>

namespace playlist {

namespace {

QByteArray withSlash(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

QByteArray baseFolder(const QByteArray& folder) { return withSlash(folder.isEmpty() ? startFolder() : folder); }

// Splits a path at its slashes into the steps that count: "/m/./a//b/../c" gives m, a, c. A
// leading slash leaves no trace, so callers must pass absolute paths.
std::vector<QByteArray> steps(const QByteArray& path)
{
    std::vector<QByteArray> out;
    for (const QByteArray& step : path.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            // Above the root is the root.
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(step);
    }
    return out;
}

// path made relative to folder, or "" when that would lead elsewhere. The
// steps are worked out by text; the file system has the last word, since
// ".." after a symbolic link leaves from where the link points.
QByteArray relativeIfSame(const QByteArray& path, const QByteArray& folder, const SameFileCheck& same)
{
    // With folder /a/link pointing to /x/y, the file /a/b.mp3 becomes "../b.mp3" by text, which
    // the system opens as /x/b.mp3; sameFile then sees another file and the answer is "". Two
    // paths that both name nothing pass that check, so missing files still get a relative path.
    const QByteArray relative = relativePath(path, folder);
    return same(withSlash(folder) + relative, path) ? relative : QByteArray();
}

} // namespace

bool pathExists(const QByteArray& path)
{
    struct stat info;
    // stat reads up to the first zero byte, so a path with one inside would be answered for its
    // shorter front part.
    return !path.contains('\0') && ::stat(path.constData(), &info) == 0;
}

QByteArray resolvedEntry(const Entry& entry, const QByteArray& folder, const ExistsCheck& exists)
{
    if (!namesFileHere(entry))
        return entry;
    const QByteArray path = unmarked(entry);
    if (path.startsWith('/'))
        return path;
    const QByteArray base = baseFolder(folder);
    const QByteArray joined = base + path;
    // The disk is asked only when a backslash leaves a doubt, and the path as written wins when it
    // exists, since a backslash is an ordinary character in a file name here.
    if (!path.contains('\\') || exists(joined))
        return joined;
    QByteArray slashed = path;
    slashed.replace('\\', '/');
    // "C:\Music\a.mp3" stays relative after the turn; only a path that then
    // names a file is taken.
    const QByteArray turned = slashed.startsWith('/') ? slashed : base + slashed;
    return exists(turned) ? turned : joined;
}

QByteArray startFolder()
{
    static const QByteArray folder = QFile::encodeName(QDir::currentPath());
    return folder;
}

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    if (a.contains('\0') || b.contains('\0'))
        return false;
    struct stat first;
    struct stat second;
    const bool hasFirst = ::stat(a.constData(), &first) == 0;
    const bool hasSecond = ::stat(b.constData(), &second) == 0;
    if (hasFirst != hasSecond)
        return false;
    // Device and inode together identify a file, so two links to it compare equal; an inode number
    // alone can repeat on another file system.
    return !hasFirst || (first.st_dev == second.st_dev && first.st_ino == second.st_ino);
}

QByteArray cleanedPath(const QByteArray& path)
{
    QByteArray out;
    for (const QByteArray& step : steps(path))
        out += '/' + step;
    return out.isEmpty() ? QByteArray("/") : out;
}

QByteArray relativePath(const QByteArray& path, const QByteArray& folder)
{
    const std::vector<QByteArray> to = steps(path);
    const std::vector<QByteArray> from = steps(folder);
    // From /m/b to /m/a/x.mp3 the common part is m, so one "../" for b and then the rest give
    // "../a/x.mp3".
    size_t common = 0;
    while (common < to.size() && common < from.size() && to[common] == from[common])
        ++common;
    QByteArray out;
    for (size_t i = common; i < from.size(); ++i)
        out += "../";
    for (size_t i = common; i < to.size(); ++i) {
        out += to[i];
        if (i + 1 < to.size())
            out += '/';
    }
    if (out.isEmpty())
        return ".";
    // Only a path that is a parent of the folder ends in a slash here: /m seen from /m/b gives
    // "../", then "..".
    if (out.endsWith('/'))
        out.chop(1);
    return out;
}

namespace {

bool isRelativeFile(const QByteArray& path)
{
    return namesFile(path) && !path.startsWith('/') && kindOf(path) != EntryKind::WindowsPath;
}

bool isAbsoluteFile(const QByteArray& path) { return namesFile(path) && path.startsWith('/'); }

// Each entry whose path (its byte-order mark aside) is of the kind asked for
// gets the path that rewrite makes of it, its mark kept in front; rewrite
// answers "" to leave one as it is. Nothing when no entry changes.
std::optional<Entries> rewritten(const Entries& entries, bool (*ofKind)(const QByteArray&),
                                 const std::function<QByteArray(const QByteArray& path)>& rewrite)
{
    Entries out = entries;
    bool changed = false;
    for (Entry& entry : out) {
        const QByteArray text = unmarked(entry);
        if (!ofKind(text))
            continue;
        const QByteArray path = rewrite(text);
        const QByteArray bom = leadingBom(entry).toByteArray();
        if (path.isEmpty() || bom + path == entry)
            continue;
        entry = bom + path;
        changed = true;
    }
    return changed ? std::optional<Entries>(std::move(out)) : std::nullopt;
}

bool anyOfKind(const Entries& entries, bool (*ofKind)(const QByteArray&))
{
    return std::any_of(entries.begin(), entries.end(), [ofKind](const Entry& entry) { return ofKind(unmarked(entry)); });
}

} // namespace

bool hasRelativePaths(const Entries& entries, const QByteArray& folder)
{
    return !folder.isEmpty() && anyOfKind(entries, isRelativeFile);
}

bool hasAbsolutePaths(const Entries& entries, const QByteArray& folder)
{
    return !folder.isEmpty() && anyOfKind(entries, isAbsoluteFile);
}

std::optional<Entries> absolutePaths(const Entries& entries, const QByteArray& folder, const ExistsCheck& exists,
                                     const SameFileCheck& same)
{
    if (folder.isEmpty())
        return std::nullopt;
    return rewritten(entries, isRelativeFile, [&](const QByteArray& path) {
        const QByteArray resolved = resolvedEntry(path, folder, exists);
        const QByteArray cleaned = cleanedPath(resolved);
        // Dropping ".." by text can lead elsewhere after a symbolic link; the uncleaned path is
        // kept then.
        return same(cleaned, resolved) ? cleaned : resolved;
    });
}

std::optional<Entries> relativePaths(const Entries& entries, const QByteArray& folder, const SameFileCheck& same)
{
    if (folder.isEmpty())
        return std::nullopt;
    return rewritten(entries, isAbsoluteFile,
                     [&](const QByteArray& path) { return relativeIfSame(path, folder, same); });
}

std::optional<Entries> savedAsPaths(const Entries& entries, const QByteArray& fromFolder, const QByteArray& toFolder,
                                    const ExistsCheck& exists, const SameFileCheck& same)
{
    const QByteArray from = baseFolder(fromFolder);
    // Compared by text after cleaning, so /m/a/ and /m/./a are one folder; the same folder reached
    // under another name goes through the rewrite.
    if (cleanedPath(from) == cleanedPath(toFolder))
        return std::nullopt;
    return rewritten(entries, isRelativeFile, [&](const QByteArray& path) {
        const QByteArray file = resolvedEntry(path, from, exists);
        const QByteArray relative = relativeIfSame(file, toFolder, same);
        return relative.isEmpty() ? file : relative;
    });
}

Arrivals::Arrivals(bool playlistEmpty, const QByteArray& folder, ExistsCheck exists, SameFileCheck same)
    : m_playlistEmpty(playlistEmpty), m_folder(folder), m_exists(std::move(exists)), m_same(std::move(same))
{
}

void Arrivals::addFile(const Entry& path) { m_entries.push_back(path); }

void Arrivals::addList(const Entries& listed, const QByteArray& listFolder)
{
    // A list with no entries leaves m_entries empty, so the next list takes this branch again and
    // its folder replaces the first one's.
    if (m_playlistEmpty && m_entries.empty()) {
        m_folder = listFolder;
        m_givenFolder = listFolder;
        m_entries = listed;
        return;
    }
    // Nothing comes back when both folders are one or no entry changes; the list is then added as
    // given. With an empty m_folder, relative entries are read against the start folder, so the
    // new ones must lead from there.
    const std::optional<Entries> rewritten =
        savedAsPaths(listed, listFolder, m_folder.isEmpty() ? startFolder() : m_folder, m_exists, m_same);
    const Entries& adding = rewritten ? *rewritten : listed;
    const bool header = !adding.empty() && isListHeader(adding.front());
    m_entries.insert(m_entries.end(), adding.begin() + (header ? 1 : 0), adding.end());
}

} // namespace playlist
