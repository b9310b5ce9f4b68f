#include "cleanups.h"

#include "playlistmodel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <unordered_set>

namespace playlist {

namespace {

// The user's language decides the order of letters; the C locale knows no
// natural order of numbers, so it falls back to English.
QCollator naturalCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QByteArray lastComponent(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// What an entry is sorted by, and what breaks a tie.
QByteArray sortedPart(const Entry& entry, bool fileName) { return fileName ? lastComponent(entry) : entry; }

// The entries split into runs for the thread pool: making sort keys is the
// costly part of a sort, and each run makes its own with a collator of its own.
struct Run {
    size_t begin;
    size_t end;
    std::vector<QCollatorSortKey> keys;
    bool ordered = true;
};

std::vector<Run> runs(size_t count)
{
    const size_t wanted = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const size_t each = std::max<size_t>(1024, (count + wanted - 1) / wanted);
    std::vector<Run> out;
    for (size_t begin = 0; begin < count; begin += each)
        out.push_back({begin, std::min(count, begin + each), {}});
    return out;
}

Positions naturalOrder(const Entries& entries, bool fileName)
{
    std::vector<Run> parts = runs(entries.size());
    std::vector<const QCollatorSortKey*> keys(entries.size());
    // Ties by bytes, then by the old position: a stable order, and a total
    // one, so that sorted runs merge into the same result in any grouping.
    const auto before = [&](int a, int b) {
        if (const int c = keys[size_t(a)]->compare(*keys[size_t(b)]))
            return c < 0;
        if (const int c = sortedPart(entries[size_t(a)], fileName).compare(sortedPart(entries[size_t(b)], fileName)))
            return c < 0;
        return a < b;
    };
    std::vector<Positions> sorted(parts.size());
    QtConcurrent::blockingMap(parts, [&](Run& run) {
        const QCollator collator = naturalCollator();
        run.keys.reserve(run.end - run.begin);
        for (size_t i = run.begin; i < run.end; ++i) {
            run.keys.push_back(collator.sortKey(PlaylistModel::displayText(sortedPart(entries[i], fileName))));
            keys[i] = &run.keys.back();
        }
        Positions& order = sorted[size_t(&run - parts.data())];
        order.resize(run.end - run.begin);
        std::iota(order.begin(), order.end(), int(run.begin));
        std::sort(order.begin(), order.end(), before);
    });
    // Sorted runs merged in pairs, the pairs of each round side by side.
    while (sorted.size() > 1) {
        std::vector<Positions> merged((sorted.size() + 1) / 2);
        std::vector<size_t> pairs(merged.size());
        std::iota(pairs.begin(), pairs.end(), size_t(0));
        QtConcurrent::blockingMap(pairs, [&](size_t pair) {
            Positions& out = merged[pair];
            const Positions& first = sorted[2 * pair];
            if (2 * pair + 1 == sorted.size()) {
                out = first;
                return;
            }
            const Positions& second = sorted[2 * pair + 1];
            out.resize(first.size() + second.size());
            std::merge(first.begin(), first.end(), second.begin(), second.end(), out.begin(), before);
        });
        sorted = std::move(merged);
    }
    return sorted.empty() ? Positions{} : std::move(sorted.front());
}

// Whether each entry already stands before the next by that rule; each run
// checks its own pairs and the one across its end.
bool inNaturalOrder(const Entries& entries, bool fileName)
{
    std::vector<Run> parts = runs(entries.size());
    QtConcurrent::blockingMap(parts, [&](Run& run) {
        const QCollator collator = naturalCollator();
        const size_t last = std::min(run.end + 1, entries.size());
        QByteArray before = sortedPart(entries[run.begin], fileName);
        QString shownBefore = PlaylistModel::displayText(before);
        for (size_t i = run.begin + 1; i < last && run.ordered; ++i) {
            QByteArray part = sortedPart(entries[i], fileName);
            QString shown = PlaylistModel::displayText(part);
            const int c = collator.compare(shownBefore, shown);
            run.ordered = c < 0 || (c == 0 && before.compare(part) <= 0);
            before = std::move(part);
            shownBefore = std::move(shown);
        }
    });
    return std::all_of(parts.begin(), parts.end(), [](const Run& run) { return run.ordered; });
}

struct EntryHash {
    size_t operator()(const QByteArray& bytes) const { return qHash(bytes); }
};

std::mutex g_checkMutex;
FileCheck g_check;

} // namespace

Positions duplicatePositions(const Entries& entries)
{
    std::unordered_set<QByteArray, EntryHash> seen;
    seen.reserve(entries.size());
    Positions later;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!seen.insert(entries[i]).second)
            later.push_back(int(i));
    }
    return later;
}

Positions pathOrder(const Entries& entries) { return naturalOrder(entries, false); }

Positions fileNameOrder(const Entries& entries) { return naturalOrder(entries, true); }

bool inPathOrder(const Entries& entries) { return inNaturalOrder(entries, false); }

bool inFileNameOrder(const Entries& entries) { return inNaturalOrder(entries, true); }

bool keepsOrder(const Positions& order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i))
            return false;
    }
    return true;
}

bool reversesToItself(const Entries& entries)
{
    return std::equal(entries.begin(), entries.begin() + qsizetype(entries.size() / 2), entries.rbegin());
}

Entries arranged(const Entries& entries, const Positions& order)
{
    Entries out;
    out.reserve(order.size());
    for (int from : order)
        out.push_back(entries[size_t(from)]);
    return out;
}

Entries without(const Entries& entries, const Positions& removed)
{
    Entries out;
    out.reserve(entries.size() - std::min(entries.size(), removed.size()));
    auto next = removed.begin();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (next != removed.end() && *next == int(i)) {
            ++next;
            continue;
        }
        out.push_back(entries[i]);
    }
    return out;
}

void applyCleanedUp(ButtonStates& states, bool empty)
{
    states.remove = states.play = states.upFirst = states.downLast = false;
    if (!empty)
        states.save = states.random = true;
}

bool isRegularFile(const QByteArray& path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

Positions missingPositions(const Entries& entries, const QByteArray& baseFolder, const FileCheck& check,
                           const std::function<bool(int)>& keepGoing)
{
    QByteArray folder = baseFolder;
    if (!folder.endsWith('/'))
        folder += '/';
    struct Part {
        size_t begin;
        size_t end;
        Positions missing;
    };
    std::vector<Part> parts;
    for (const Run& run : runs(entries.size()))
        parts.push_back({run.begin, run.end, {}});
    std::atomic<int> checked{0};
    std::atomic<bool> stopped{false};
    // The runs ask in parallel: a file system that is slow to answer (a
    // network share) keeps more than one question open.
    QtConcurrent::blockingMap(fileCheckPool(), parts, [&](Part& part) {
        QByteArray resolved;
        for (size_t i = part.begin; i < part.end; ++i) {
            if ((i - part.begin) % 64 == 0 && keepGoing && !keepGoing(checked.load()))
                stopped = true;
            if (stopped)
                return;
            const Entry& entry = entries[i];
            checked.fetch_add(1);
            // A NUL would cut the path short and ask about another file.
            if (entry.isEmpty() || entry.contains('\0')) {
                part.missing.push_back(int(i));
                continue;
            }
            if (entry.contains("://"))
                continue;
            const QByteArray* path = &entry;
            if (!entry.startsWith('/')) {
                resolved = folder + entry;
                path = &resolved;
            }
            if (!check(*path))
                part.missing.push_back(int(i));
        }
    });
    Positions missing;
    for (const Part& part : parts)
        missing.insert(missing.end(), part.missing.begin(), part.missing.end());
    return missing;
}

QThreadPool* fileCheckPool()
{
    static QThreadPool* const pool = new QThreadPool; // never deleted, never waited for
    return pool;
}

FileCheck fileCheck()
{
    std::lock_guard lock(g_checkMutex);
    return g_check ? g_check : FileCheck(&isRegularFile);
}

void setFileCheck(FileCheck check)
{
    std::lock_guard lock(g_checkMutex);
    g_check = std::move(check);
}

} // namespace playlist
