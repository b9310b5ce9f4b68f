#include "cleanups.h"

#include "playlistmodel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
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

// Sort keys once per entry rather than a collation per comparison.
Positions naturalOrder(const std::vector<QString>& shown, const std::vector<QByteArray>& ties)
{
    const QCollator collator = naturalCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(shown.size());
    for (const QString& text : shown)
        keys.push_back(collator.sortKey(text));
    Positions order(shown.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return c < 0;
        return ties[size_t(a)] < ties[size_t(b)];
    });
    return order;
}

QByteArray lastComponent(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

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

Positions pathOrder(const Entries& entries)
{
    std::vector<QString> shown;
    shown.reserve(entries.size());
    for (const Entry& entry : entries)
        shown.push_back(PlaylistModel::displayText(entry));
    return naturalOrder(shown, entries);
}

Positions fileNameOrder(const Entries& entries)
{
    std::vector<QString> shown;
    std::vector<QByteArray> names;
    shown.reserve(entries.size());
    names.reserve(entries.size());
    for (const Entry& entry : entries) {
        names.push_back(lastComponent(entry));
        shown.push_back(PlaylistModel::displayText(names.back()));
    }
    return naturalOrder(shown, names);
}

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
    Positions missing;
    QByteArray resolved;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (keepGoing && i % 64 == 0 && !keepGoing(int(i)))
            return missing;
        const Entry& entry = entries[i];
        // A NUL would cut the path short and ask about another file.
        if (entry.isEmpty() || entry.contains('\0')) {
            missing.push_back(int(i));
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
            missing.push_back(int(i));
    }
    return missing;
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
