/*
 * Resolves playlist entries to file paths and rewrites whole lists between relative and absolute
 * form. The list functions set a leading byte-order mark aside, pass over entries that name no
 * file, compute the new path as text, and let the SameFileCheck accept or refuse it. They work on
 * a copy and return nullopt when nothing changed, so the caller's list is untouched. The disk is
 * asked only through the two check functions, which a caller can replace.
 */
#include "listfolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>

namespace playlist {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The entry without a leading byte-order mark, and that mark ("" when none).
struct Marked {
    // Kept apart so that a rewritten entry gets its mark back in front of the new path.
    QByteArray bom;
    QByteArray path;
};

Marked unmarked(const Entry& entry)
{
    if (entry.startsWith(kUtf8Bom))
        return {kUtf8Bom, entry.mid(kUtf8Bom.size())};
    return {{}, entry};
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:\..." or "C:/...", and "\\server\share\...".
bool isWindowsAbsolute(const QByteArray& path)
{
    // The third character matters: "C:a.mp3" is not absolute here. The size test comes first so
    // that the indexing stays in range.
    if (path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        return true;
    return path.startsWith("\\\\");
}

QByteArray withSlash(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

QByteArray baseFolder(const QByteArray& folder) { return withSlash(folder.isEmpty() ? startFolder() : folder); }

// Splits a path into its names, dropping empty steps and "."; "/a//b/../c" gives a, c. The disk is
// not asked, so links are not followed.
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
    const QByteArray relative = relativePath(path, folder);
    return same(withSlash(folder) + relative, path) ? relative : QByteArray();
}

} // namespace

// A byte-order mark in front would hide a '#', so the callers here strip it first.
bool namesFile(const Entry& entry)
{
    return !entry.isEmpty() && !entry.startsWith('#') && !entry.contains("://");
}

bool pathExists(const QByteArray& path)
{
    struct stat info;
    // stat() reads up to the first NUL and would answer for a shorter path. It follows links, so a
    // link to a missing target does not exist.
    return !path.contains('\0') && ::stat(path.constData(), &info) == 0;
}

QByteArray resolvedEntry(const Entry& entry, const QByteArray& folder, const ExistsCheck& exists)
{
    QByteArray path = entry.startsWith(kUtf8Bom) ? entry.mid(kUtf8Bom.size()) : entry;
    if (!namesFile(path))
        return entry;
    if (path.startsWith('/'))
        return path;
    const QByteArray base = baseFolder(folder);
    const QByteArray joined = base + path;
    // A backslash is an ordinary character in a Linux file name, so a file that really has that
    // name wins over the Windows reading.
    if (!path.contains('\\') || exists(joined))
        return joined;
    QByteArray slashed = path;
    slashed.replace('\\', '/');
    // "C:\Music\a.mp3" stays relative after the turn; only a path that then
    // names a file is taken.
    const QByteArray turned = slashed.startsWith('/') ? slashed : base + slashed;
    // "\m\a.mp3" turns into "/m/a.mp3" and is tried without the base. If that is missing too, the
    // joined path with its backslashes is returned.
    return exists(turned) ? turned : joined;
}

QByteArray startFolder()
{
    // Initialised once, so a later change of the working folder does not move the base of relative
    // entries.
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
    // Two paths that both fail stat() count as the same, so entries whose files are missing can
    // still be rewritten by text. Otherwise device and inode decide, which sees through links.
    return !hasFirst || (first.st_dev == second.st_dev && first.st_ino == second.st_ino);
}

// The result always starts with '/', so path is expected to be absolute; an empty one gives "/".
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
    size_t common = 0;
    // For /m/rock/a.mp3 seen from /m/jazz/live only "m" is common: two folders are left to climb,
    // giving "../../rock/a.mp3".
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
    // Only a path that is a parent of folder ends in a slash here: /m from /m/a/b gives "../../",
    // cut to "../..".
    if (out.endsWith('/'))
        out.chop(1);
    return out;
}

// Uses the same conditions as absolutePaths(), so true means that call has an entry to rewrite. No
// disk access is needed.
bool hasRelativePaths(const Entries& entries, const QByteArray& folder)
{
    return !folder.isEmpty() && std::any_of(entries.begin(), entries.end(), [](const Entry& entry) {
        const QByteArray path = unmarked(entry).path;
        return namesFile(path) && !path.startsWith('/') && !isWindowsAbsolute(path);
    });
}

// Looks at the text alone; relativePaths() can still leave every entry as it is when its same-file
// check refuses.
bool hasAbsolutePaths(const Entries& entries, const QByteArray& folder)
{
    return !folder.isEmpty() && std::any_of(entries.begin(), entries.end(), [](const Entry& entry) {
        const QByteArray path = unmarked(entry).path;
        return namesFile(path) && path.startsWith('/');
    });
}

std::optional<Entries> absolutePaths(const Entries& entries, const QByteArray& folder, const ExistsCheck& exists,
                                     const SameFileCheck& same)
{
    if (folder.isEmpty())
        return std::nullopt;
    Entries out = entries;
    bool changed = false;
    for (Entry& entry : out) {
        const Marked marked = unmarked(entry);
        if (!namesFile(marked.path) || marked.path.startsWith('/') || isWindowsAbsolute(marked.path))
            continue;
        const QByteArray resolved = resolvedEntry(marked.path, folder, exists);
        const QByteArray cleaned = cleanedPath(resolved);
        // Removing ".." by text can lead to another file when the step before it is a link; the
        // uncleaned path is kept then.
        entry = marked.bom + (same(cleaned, resolved) ? cleaned : resolved);
        changed = true;
    }
    return changed ? std::optional<Entries>(std::move(out)) : std::nullopt;
}

std::optional<Entries> relativePaths(const Entries& entries, const QByteArray& folder, const SameFileCheck& same)
{
    if (folder.isEmpty())
        return std::nullopt;
    Entries out = entries;
    bool changed = false;
    for (Entry& entry : out) {
        const Marked marked = unmarked(entry);
        if (!namesFile(marked.path) || !marked.path.startsWith('/'))
            continue;
        const QByteArray relative = relativeIfSame(marked.path, folder, same);
        if (relative.isEmpty())
            continue;
        entry = marked.bom + relative;
        changed = true;
    }
    return changed ? std::optional<Entries>(std::move(out)) : std::nullopt;
}

std::optional<Entries> savedAsPaths(const Entries& entries, const QByteArray& fromFolder, const QByteArray& toFolder,
                                    const ExistsCheck& exists, const SameFileCheck& same)
{
    const QByteArray from = baseFolder(fromFolder);
    // Relative entries read the same from the same folder. The comparison is by text, so a folder
    // reached through a link goes on to the loop.
    if (cleanedPath(from) == cleanedPath(toFolder))
        return std::nullopt;
    Entries out = entries;
    bool changed = false;
    for (Entry& entry : out) {
        const Marked marked = unmarked(entry);
        if (!namesFile(marked.path) || marked.path.startsWith('/') || isWindowsAbsolute(marked.path))
            continue;
        const QByteArray file = resolvedEntry(marked.path, from, exists);
        QByteArray rewritten = relativeIfSame(file, toFolder, same);
        // With no relative form that reaches the same file, the entry becomes the full path
        // instead of pointing elsewhere from the new folder.
        if (rewritten.isEmpty())
            rewritten = file;
        rewritten.prepend(marked.bom);
        // Going from /m/a to /m/b, "x.mp3" becomes "../a/x.mp3", while "../x.mp3" comes out as it
        // was and does not count as a change.
        if (rewritten != entry) {
            entry = rewritten;
            changed = true;
        }
    }
    return changed ? std::optional<Entries>(std::move(out)) : std::nullopt;
}

} // namespace playlist
