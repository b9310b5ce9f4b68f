#include "relink.h"

#include "entrykind.h"

#include <QtConcurrent>

#include <atomic>

namespace playlist {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// Whether the entry at i names no file, for a real entry; false for the rest.
bool namesNoFile(const Entry& entry, const QByteArray& folder, const FileCheck& check)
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
    return !check(resolvedEntry(entry, folder, check));
}

} // namespace

Positions unlinkedPositions(const Entries& entries, const QByteArray& folder, const FileCheck& check,
                            const std::function<bool(int)>& keepGoing)
{
    // Runs of the list asked in parallel: a slow file system (a network
    // share) keeps more than one question open.
    constexpr size_t kRun = 1024;
    const size_t runCount = (entries.size() + kRun - 1) / kRun;
    std::vector<Positions> found(runCount);
    std::vector<size_t> runs(runCount);
    for (size_t i = 0; i < runCount; ++i)
        runs[i] = i;
    std::atomic<int> checked{0};
    std::atomic<bool> stopped{false};
    QtConcurrent::blockingMap(fileCheckPool(), runs, [&](size_t run) {
        const size_t end = std::min(entries.size(), (run + 1) * kRun);
        for (size_t i = run * kRun; i < end; ++i) {
            if ((i % 64) == 0 && keepGoing && !keepGoing(checked.load()))
                stopped = true;
            if (stopped)
                return;
            checked.fetch_add(1);
            if (namesNoFile(entries[i], folder, check))
                found[run].push_back(int(i));
        }
    });
    Positions out;
    if (stopped)
        return out;
    for (const Positions& part : found)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

bool hasUnlinkedEntry(const Entries& entries, const QByteArray& folder, const FileCheck& check)
{
    // A Windows path answers without the disk.
    for (const Entry& entry : entries) {
        if (kindOf(entry) == EntryKind::WindowsPath)
            return true;
    }
    for (const Entry& entry : entries) {
        if (namesNoFile(entry, folder, check))
            return true;
    }
    return false;
}

Entry relinkedEntry(const Entry& entry, const QByteArray& file, const QByteArray& folder, const SameFileCheck& same)
{
    const QByteArrayView text = withoutBom(entry);
    const QByteArray bom = entry.startsWith(kUtf8Bom) ? kUtf8Bom.toByteArray() : QByteArray();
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
