#include "cleanups.h"

#include "listfolder.h"
#include "playlistmodel.h"

#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <unordered_set>

namespace playlist {

namespace {

QByteArrayView lastComponent(QByteArrayView path) { return path.sliced(path.lastIndexOf('/') + 1); }

// What an entry is sorted by, and what breaks a tie.
QByteArrayView sortedPart(const Entry& entry, bool fileName)
{
    return fileName ? lastComponent(entry) : QByteArrayView(entry);
}

// The part as the list shows it.
QString shownPart(const Entry& entry, bool fileName)
{
    if (!fileName)
        return PlaylistModel::displayText(entry);
    const QByteArrayView part = lastComponent(entry);
    return PlaylistModel::displayText(QByteArray::fromRawData(part.data(), part.size()));
}

// The entries split into runs, about one a thread, for work that goes
// through the list in order: the check for a sorted list, the file checks.
struct Run {
    size_t begin;
    size_t end;
    bool ordered = true;
};

std::vector<Run> runs(size_t count)
{
    const size_t wanted = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const size_t each = std::max<size_t>(1024, (count + wanted - 1) / wanted);
    std::vector<Run> out;
    for (size_t begin = 0; begin < count; begin += each)
        out.push_back({begin, std::min(count, begin + each)});
    return out;
}

// Runs work(0) to work(count - 1) on this thread and on those of pool that
// are free. This thread may itself be one of pool's (Remove Missing Files'
// scan runs there): it never waits for a part that has not begun, and a
// helper that begins only after the parts are all taken touches nothing.
void onThisAndFreeThreads(QThreadPool* pool, size_t count, const std::function<void(size_t)>& work)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable idle;
        bool closed = false;
        int busy = 0;
        std::atomic<size_t> next{0};
        size_t count = 0;
        const std::function<void(size_t)>* work = nullptr;
        void drain()
        {
            for (size_t i; (i = next.fetch_add(1)) < count;)
                (*work)(i);
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->work = &work;
    for (size_t i = 1; i < count; ++i) {
        pool->start([shared] {
            {
                const std::lock_guard lock(shared->mutex);
                if (shared->closed)
                    return; // work may be gone by now
                ++shared->busy;
            }
            shared->drain();
            const std::lock_guard lock(shared->mutex);
            if (--shared->busy == 0)
                shared->idle.notify_all();
        });
    }
    shared->drain();
    std::unique_lock lock(shared->mutex);
    shared->closed = true;
    shared->idle.wait(lock, [&] { return shared->busy == 0; });
}

// An entry's sort key, the bytes that break a tie, and where it stood.
struct Keyed {
    const QByteArray* key;
    QByteArrayView part;
    int position;
};

int compareBytes(const char* a, size_t aSize, const char* b, size_t bSize)
{
    if (const int c = std::memcmp(a, b, std::min(aSize, bSize)))
        return c;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    return compareBytes(a.data(), size_t(a.size()), b.data(), size_t(b.size()));
}

// The keys looked up on this thread, those missing made here and kept; one
// thread is enough for a sort whose keys were made at the Load.
Positions naturalOrder(const Entries& entries, bool fileName, SortKeys* kept)
{
    const QByteArray language = collatorLanguage();
    SortKeys own(language);
    SortKeys& keys = kept ? *kept : own;
    if (keys.language() != language)
        keys = SortKeys(language);
    const SortKeys::Kind kind = fileName ? SortKeys::ByFileName : SortKeys::ByPath;
    std::vector<Keyed> keyed(entries.size());
    std::vector<size_t> missing;
    const auto lookUp = [&](size_t i) {
        keyed[i] = {keys.find(kind, entries[i]), sortedPart(entries[i], fileName), int(i)};
        return keyed[i].key != nullptr;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!lookUp(i))
            missing.push_back(i);
    }
    if (!missing.empty()) {
        NaturalCollator collator(language);
        for (const size_t i : missing)
            keys.add(kind, entries[i], collator.sortKey(shownPart(entries[i], fileName)));
        // Adding may have moved the keys found before.
        for (size_t i = 0; i < entries.size(); ++i)
            lookUp(i);
    }
    // Ties by bytes, then by the old position (kept by the stable sort).
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int c = compareBytes(QByteArrayView(*a.key), QByteArrayView(*b.key)))
            return c < 0;
        return compareBytes(a.part, b.part) < 0;
    });
    Positions order(entries.size());
    std::transform(keyed.begin(), keyed.end(), order.begin(), [](const Keyed& k) { return k.position; });
    return order;
}

// Whether each entry already stands before the next by that rule; each run
// checks its own pairs and the one across its end.
bool inNaturalOrder(const Entries& entries, bool fileName)
{
    std::vector<Run> parts = runs(entries.size());
    const QByteArray language = collatorLanguage();
    QtConcurrent::blockingMap(parts, [&](Run& run) {
        const NaturalCollator collator(language);
        const size_t last = std::min(run.end + 1, entries.size());
        QByteArrayView before = sortedPart(entries[run.begin], fileName);
        QString shownBefore = shownPart(entries[run.begin], fileName);
        for (size_t i = run.begin + 1; i < last && run.ordered; ++i) {
            const QByteArrayView part = sortedPart(entries[i], fileName);
            QString shown = shownPart(entries[i], fileName);
            const int c = collator.compare(shownBefore, shown);
            run.ordered = c < 0 || (c == 0 && compareBytes(before.data(), size_t(before.size()), part.data(),
                                                           size_t(part.size())) <= 0);
            before = part;
            shownBefore = std::move(shown);
        }
    });
    return std::all_of(parts.begin(), parts.end(), [](const Run& run) { return run.ordered; });
}

// Where the real entries stand, with the lines that belong to them: the
// header is [0, headerEnd), real entry k owns [start[k], at[k]], and the
// lines after the last real entry are [tailBegin, size).
struct Groups {
    size_t headerEnd = 0;
    std::vector<int> start;
    std::vector<int> at;
    size_t tailBegin = 0;
    size_t size = 0;

    bool plain() const { return at.size() == size; }
};

// An extended list's first line names it one; it stays first.
bool hasHeader(const Entries& entries)
{
    return !entries.empty() && isListHeader(entries.front());
}

Groups groupsOf(const Entries& entries)
{
    Groups g;
    g.size = entries.size();
    g.headerEnd = hasHeader(entries) ? 1 : 0;
    size_t open = g.headerEnd;
    for (size_t i = g.headerEnd; i < entries.size(); ++i) {
        if (isLineEntry(entries[i]))
            continue;
        g.start.push_back(int(open));
        g.at.push_back(int(i));
        open = i + 1;
    }
    g.tailBegin = open;
    return g;
}

// The real entries alone (sharing their bytes).
Entries realEntries(const Entries& entries, const Groups& g)
{
    Entries out;
    out.reserve(g.at.size());
    for (const int i : g.at)
        out.push_back(entries[size_t(i)]);
    return out;
}

// An order of the real entries as an order of the whole list: the header
// first, each real entry with its lines, the lines after the last at the end.
Positions expanded(const Groups& g, const Positions& realOrder)
{
    Positions out;
    out.reserve(g.size);
    for (size_t i = 0; i < g.headerEnd; ++i)
        out.push_back(int(i));
    for (const int k : realOrder)
        for (int i = g.start[size_t(k)]; i <= g.at[size_t(k)]; ++i)
            out.push_back(i);
    for (size_t i = g.tailBegin; i < g.size; ++i)
        out.push_back(int(i));
    return out;
}

Positions groupedOrder(const Entries& entries, bool fileName, SortKeys* keys)
{
    const Groups g = groupsOf(entries);
    if (g.plain())
        return naturalOrder(entries, fileName, keys);
    return expanded(g, naturalOrder(realEntries(entries, g), fileName, keys));
}

bool inGroupedOrder(const Entries& entries, bool fileName)
{
    const Groups g = groupsOf(entries);
    if (g.plain())
        return inNaturalOrder(entries, fileName);
    return inNaturalOrder(realEntries(entries, g), fileName);
}

struct EntryHash {
    size_t operator()(const QByteArray& bytes) const { return qHash(bytes); }
};

std::mutex g_checkMutex;
FileCheck g_check;

} // namespace

Positions duplicatePositions(const Entries& entries)
{
    const Groups g = groupsOf(entries);
    std::unordered_set<QByteArray, EntryHash> seen;
    seen.reserve(g.at.size());
    Positions later;
    for (size_t k = 0; k < g.at.size(); ++k) {
        if (seen.insert(entries[size_t(g.at[k])]).second)
            continue;
        for (int i = g.start[k]; i <= g.at[k]; ++i)
            later.push_back(i);
    }
    return later;
}

size_t SortKeys::size(Kind kind) const
{
    size_t size = size_t(m_own[kind].size());
    for (const auto& table : m_kept[kind])
        size += size_t(table->size());
    return size;
}

const QByteArray* SortKeys::find(Kind kind, const Entry& entry) const
{
    // The newest first: a sort after a Load finds its keys there.
    for (auto table = m_kept[kind].rbegin(); table != m_kept[kind].rend(); ++table) {
        if (const auto found = (*table)->constFind(entry); found != (*table)->cend())
            return &found.value();
    }
    const auto found = m_own[kind].constFind(entry);
    return found == m_own[kind].cend() ? nullptr : &found.value();
}

void SortKeys::make(const Entries& entries)
{
    NaturalCollator collator(m_language);
    for (const Entry& entry : entries) {
        if (isLineEntry(entry))
            continue;
        for (const Kind kind : {ByPath, ByFileName}) {
            if (!find(kind, entry))
                add(kind, entry, collator.sortKey(shownPart(entry, kind == ByFileName)));
        }
    }
}

void SortKeys::keep(Kind kind, std::shared_ptr<const Table> made)
{
    if (made->isEmpty())
        return;
    auto& kept = m_kept[kind];
    // Small tables, as Add makes them, go together, so that a look-up asks
    // few of them; past a few, the oldest go (a sort makes what it lacks).
    constexpr qsizetype kSmall = 4096;
    constexpr size_t kMostTables = 8;
    if (made->size() < kSmall && !kept.empty() && kept.back()->size() < kSmall) {
        auto joined = std::make_shared<Table>(*kept.back());
        joined->insert(*made);
        kept.back() = std::move(joined);
        return;
    }
    kept.push_back(std::move(made));
    if (kept.size() > kMostTables)
        kept.erase(kept.begin());
}

SortKeyMaking::SortKeyMaking(std::shared_ptr<const Entries> entries, SortKeys held)
    : m_entries(std::move(entries)), m_held(std::move(held)), m_chunks((m_entries->size() + kChunk - 1) / kChunk),
      m_kinds{{m_entries->size(), m_chunks}, {m_entries->size(), m_chunks}}
{
    // Looking up every entry of a long list not seen before costs a good
    // part of making its keys, so such a list is judged by a sample: when a
    // sampled entry lacks its key, every key is made anew. A wrong guess
    // costs time, never order (the sorts make any key still lacking).
    constexpr size_t kSampled = 64;
    const Entries& list = *m_entries;
    for (const SortKeys::Kind kind : {SortKeys::ByPath, SortKeys::ByFileName}) {
        for (size_t i = 0; list.size() > kSampled && i < kSampled && m_kinds[kind].lookUp; ++i) {
            const Entry& entry = list[i * list.size() / kSampled];
            m_kinds[kind].lookUp = isLineEntry(entry) || m_held.find(kind, entry);
        }
    }
}

// Reads what is held, which nothing changes while this lives.
bool SortKeyMaking::makeChunk(std::optional<NaturalCollator>& collator, SortKeys::Kind kind)
{
    Kind& k = m_kinds[kind];
    const size_t chunk = k.next.fetch_add(1);
    if (chunk >= m_chunks)
        return false;
    if (!collator)
        collator.emplace(m_held.language());
    const Entries& entries = *m_entries;
    const size_t end = std::min(entries.size(), (chunk + 1) * kChunk);
    for (size_t i = chunk * kChunk; i < end; ++i) {
        if (!isLineEntry(entries[i]) && !(k.lookUp && m_held.find(kind, entries[i])))
            k.made[i] = collator->sortKey(shownPart(entries[i], kind == SortKeys::ByFileName));
    }
    k.left.count_down();
    return true;
}

void SortKeyMaking::gather(SortKeys::Kind kind)
{
    Kind& k = m_kinds[kind];
    k.left.wait();
    if (!k.gathering.exchange(true)) {
        const auto made = std::count_if(k.made.begin(), k.made.end(), [](const QByteArray& key) { return !key.isNull(); });
        k.table = std::make_shared<SortKeys::Table>();
        k.table->reserve(made);
        for (size_t i = 0; i < k.made.size(); ++i) {
            if (!k.made[i].isNull())
                k.table->insert((*m_entries)[i], std::move(k.made[i]));
        }
        k.made = {};
        k.gathered.count_down();
    }
    k.gathered.wait();
}

void SortKeyMaking::run()
{
    std::optional<NaturalCollator> collator;
    for (;;) {
        const auto first = SortKeys::Kind(m_wanted.load());
        const auto second = first == SortKeys::ByPath ? SortKeys::ByFileName : SortKeys::ByPath;
        if (!makeChunk(collator, first) && !makeChunk(collator, second))
            break;
    }
    gather(SortKeys::ByPath);
    gather(SortKeys::ByFileName);
}

void SortKeyMaking::finish(SortKeys::Kind kind)
{
    m_wanted = kind;
    std::optional<NaturalCollator> collator;
    while (makeChunk(collator, kind)) {
    }
    gather(kind);
}

std::shared_ptr<const SortKeys::Table> SortKeyMaking::take(SortKeys::Kind kind)
{
    m_kinds[kind].taken = true;
    return std::exchange(m_kinds[kind].table, {});
}

Positions pathOrder(const Entries& entries, SortKeys* keys) { return groupedOrder(entries, false, keys); }

Positions fileNameOrder(const Entries& entries, SortKeys* keys) { return groupedOrder(entries, true, keys); }

bool inPathOrder(const Entries& entries) { return inGroupedOrder(entries, false); }

bool inFileNameOrder(const Entries& entries) { return inGroupedOrder(entries, true); }

Positions reversedOrder(const Entries& entries)
{
    const Groups g = groupsOf(entries);
    Positions realOrder(g.at.size());
    std::iota(realOrder.rbegin(), realOrder.rend(), 0);
    return expanded(g, realOrder);
}

bool keepsOrder(const Positions& order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i))
            return false;
    }
    return true;
}

ReversedRuns reversedRunsOf(const Entries& entries)
{
    ReversedRuns runs;
    runs.begin = hasHeader(entries) ? 1 : 0;
    int open = runs.begin;
    int count = 0;
    bool grouped = false; // a run of more than its real entry seen
    for (int i = runs.begin; i < int(entries.size()); ++i) {
        if (isLineEntry(entries[size_t(i)]))
            continue;
        const int size = i - open + 1;
        if (size > 1 && !grouped) {
            grouped = true;
            for (int run = 0; run < count; ++run)
                runs.sizes.push_back(1);
        }
        if (grouped)
            runs.sizes.push_back(size);
        ++count;
        open = i + 1;
    }
    runs.end = open;
    return runs;
}

bool reversesToItself(const Entries& entries) { return reversesToItself(entries, reversedRunsOf(entries)); }

bool reversesToItself(const Entries& entries, const ReversedRuns& runs)
{
    if (runs.sizes.empty()) {
        const auto first = entries.begin() + runs.begin;
        const auto last = entries.begin() + runs.end;
        return std::equal(first, first + (last - first) / 2, std::make_reverse_iterator(last));
    }
    const Positions order = reversedOrder(entries);
    for (size_t i = 0; i < order.size(); ++i) {
        if (entries[i] != entries[size_t(order[i])])
            return false;
    }
    return true;
}

void reverseRuns(Entries& entries, const ReversedRuns& runs, bool back)
{
    // Reversed whole, the runs stand in reverse order but each backwards;
    // each is then turned round again in its new place.
    auto at = entries.begin() + runs.begin;
    std::reverse(at, entries.begin() + runs.end);
    const auto turn = [&](int size) {
        std::reverse(at, at + size);
        at += size;
    };
    const size_t n = runs.sizes.size();
    for (size_t i = 0; i < n; ++i)
        turn(runs.sizes[back ? i : n - 1 - i]);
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
    onThisAndFreeThreads(fileCheckPool(), parts.size(), [&](size_t index) {
        Part& part = parts[index];
        for (size_t i = part.begin; i < part.end; ++i) {
            if ((i - part.begin) % 64 == 0 && keepGoing && !keepGoing(checked.load()))
                stopped = true;
            if (stopped)
                return;
            const Entry& entry = entries[i];
            checked.fetch_add(1);
            // An empty entry names no file; a '#' line is no entry to look
            // for; a stream is the player's. A Windows drive or share path
            // names no file here, whatever the disk holds under its text.
            const EntryKind kind = kindOf(entry);
            if (kind == EntryKind::Comment)
                continue;
            // A NUL would cut the path short and ask about another file.
            if (kind == EntryKind::Empty || entry.contains('\0')) {
                part.missing.push_back(int(i));
                continue;
            }
            if (kind == EntryKind::Url)
                continue;
            if (kind == EntryKind::WindowsPath) {
                part.missing.push_back(int(i));
                continue;
            }
            if (!check(resolvedEntry(entry, baseFolder, check)))
                part.missing.push_back(int(i));
        }
    });
    if (stopped)
        return {};
    // A missing entry takes the lines that belong to it along.
    const int headerEnd = hasHeader(entries) ? 1 : 0;
    std::vector<bool> gone(entries.size());
    for (const Part& part : parts) {
        for (const int i : part.missing) {
            gone[size_t(i)] = true;
            if (isLineEntry(entries[size_t(i)]))
                continue;
            for (int line = i - 1; line >= headerEnd && isLineEntry(entries[size_t(line)]); --line)
                gone[size_t(line)] = true;
        }
    }
    Positions missing;
    for (size_t i = 0; i < gone.size(); ++i)
        if (gone[i])
            missing.push_back(int(i));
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
