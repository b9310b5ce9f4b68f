#include "relink.h"

#include "entrykind.h"

#include <QHash>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

namespace playlist {

namespace {

// Which folders are there, each asked once: the entries of a list mostly
// share their folders, and once one is known missing, so is all below it.
class Folders {
public:
    explicit Folders(const ExistsCheck& exists) : m_exists(exists) {}

    bool there(QByteArrayView folder)
    {
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        if (folder.isEmpty() || folder == "/")
            return true;
        const QByteArray key = folder.toByteArray();
        const auto known = m_known.constFind(key);
        if (known != m_known.constEnd())
            return known.value();
        const qsizetype slash = folder.lastIndexOf('/');
        // A path is walked step by step: no step below a missing folder is there.
        const bool there = (slash <= 0 || this->there(folder.first(slash))) && m_exists(key);
        m_known.insert(key, there);
        return there;
    }

    // Whether path names a file, its folder asked first. In a folder asked
    // about many times (the list's own, for a list whose entries all moved),
    // the folder's names are read once: a name not among them is no file.
    bool file(const QByteArray& path, const FileCheck& check)
    {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash > 0) {
            const QByteArrayView folder = QByteArrayView(path).first(slash);
            if (!there(folder))
                return false;
            if (const QSet<QByteArray>* names = namesIn(folder); names && !names->contains(path.mid(slash + 1)))
                return false;
        }
        return check(path);
    }

private:
    static constexpr int kAsksBeforeListing = 64;

    const QSet<QByteArray>* namesIn(QByteArrayView folder)
    {
        const QByteArray key = folder.toByteArray();
        auto listed = m_listed.find(key);
        if (listed == m_listed.end()) {
            if (++m_asks[key] < kAsksBeforeListing)
                return nullptr;
            listed = m_listed.insert(key, readNames(key));
        }
        return listed->has_value() ? &**listed : nullptr;
    }

    // Every name in the folder, or nothing when it cannot be read.
    static std::optional<QSet<QByteArray>> readNames(const QByteArray& folder)
    {
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            return std::nullopt;
        QSet<QByteArray> names;
        errno = 0;
        while (const dirent* entry = ::readdir(dir))
            names.insert(QByteArray(entry->d_name));
        const bool complete = errno == 0;
        ::closedir(dir);
        return complete ? std::optional<QSet<QByteArray>>(std::move(names)) : std::nullopt;
    }

    const ExistsCheck& m_exists;
    QHash<QByteArray, bool> m_known;
    QHash<QByteArray, int> m_asks;
    QHash<QByteArray, std::optional<QSet<QByteArray>>> m_listed;
};

// Whether a real entry names no file; false for the rest. Resolved as
// resolvedEntry resolves it, a Windows path never.
bool namesNoFile(const Entry& entry, const QByteArray& base, const FileCheck& check, Folders& folders)
{
    switch (kindOf(entry)) {
    case EntryKind::WindowsPath:
        return true; // decided before any path is made of it: no folder here holds it
    case EntryKind::File:
        break;
    default:
        return false;
    }
    // A NUL would cut the path short and ask about another file.
    if (entry.contains('\0'))
        return true;
    // The path as resolvedEntry makes it, each path it asks about asked once.
    std::vector<std::pair<QByteArray, bool>> asked;
    const QByteArray path = resolvedEntry(entry, base, [&](const QByteArray& candidate) {
        const bool there = folders.file(candidate, check);
        asked.emplace_back(candidate, there);
        return there;
    });
    for (const auto& [candidate, there] : asked) {
        if (candidate == path)
            return !there;
    }
    return !folders.file(path, check);
}

QByteArray baseOf(const QByteArray& folder)
{
    const QByteArray base = folder.isEmpty() ? startFolder() : folder;
    return base.endsWith('/') ? base : base + '/';
}

} // namespace

bool isFolder(const QByteArray& path)
{
    struct stat info;
    return !path.contains('\0') && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

Positions unlinkedPositions(const Entries& entries, const QByteArray& folder, const FileCheck& check,
                            const std::function<bool(int)>& keepGoing, const ExistsCheck& folderExists)
{
    const QByteArray base = baseOf(folder);
    Folders folders(folderExists);
    Positions out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i % 64 == 0 && keepGoing && !keepGoing(int(i)))
            return {};
        if (namesNoFile(entries[i], base, check, folders))
            out.push_back(int(i));
    }
    return out;
}

bool hasUnlinkedEntry(const Entries& entries, const QByteArray& folder, const FileCheck& check,
                      const ExistsCheck& folderExists)
{
    // A Windows path answers without the disk.
    for (const Entry& entry : entries) {
        if (kindOf(entry) == EntryKind::WindowsPath)
            return true;
    }
    const QByteArray base = baseOf(folder);
    Folders folders(folderExists);
    for (const Entry& entry : entries) {
        if (namesNoFile(entry, base, check, folders))
            return true;
    }
    return false;
}

Entry relinkedEntry(const Entry& entry, const QByteArray& file, const QByteArray& folder, const SameFileCheck& same)
{
    const QByteArrayView text = withoutBom(entry);
    const QByteArray bom = leadingBom(entry).toByteArray();
    const bool relative = kindOf(entry) == EntryKind::File && !text.startsWith('/') && !text.startsWith('\\');
    if (!relative)
        return bom + file;
    const QByteArray base = folder.isEmpty() ? startFolder() : folder;
    const QByteArray path = relativePath(file, base);
    // ".." after a folder reached through a link leaves from where it points.
    const QByteArray joined = (base.endsWith('/') ? base : base + '/') + path;
    return bom + (same(joined, file) ? path : file);
}

std::optional<Entries> relinked(const Entries& entries, const std::vector<Relink>& relinks)
{
    Entries out = entries;
    bool changed = false;
    for (const Relink& relink : relinks) {
        if (relink.position < 0 || size_t(relink.position) >= out.size() || out[size_t(relink.position)] == relink.entry)
            continue;
        out[size_t(relink.position)] = relink.entry;
        changed = true;
    }
    return changed ? std::optional<Entries>(std::move(out)) : std::nullopt;
}

} // namespace playlist
