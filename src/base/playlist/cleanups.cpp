#include "cleanups.h"

#include "listfolder.h"
#include "playlistmodel.h"

#include <QFuture>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_set>

namespace playlist {

namespace {

// ICU's collator set up as QCollator sets it up for that locale with numeric
// mode on and case ignored (strength secondary, normalization on, punctuation
// counted). Used directly because sorting wants the keys as plain bytes, made
// once each into one buffer; QCollator::sortKey hands back a separate object
// per key and, for keys longer than its first guess, makes them twice.
class NaturalCollator {
public:
    explicit NaturalCollator(const QByteArray& language)
    {
        m_collator = open(language);
        if (!m_collator)
            m_collator = open("en_US");
    }
    ~NaturalCollator()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    NaturalCollator(const NaturalCollator&) = delete;
    NaturalCollator& operator=(const NaturalCollator&) = delete;

    // Appends text's sort key to keys and says how long it is. Keys compare
    // as bytes in the collator's order.
    int appendKey(const QString& text, std::string& keys)
    {
        if (!m_collator)
            return 0;
        const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
        const int length = int(text.size());
        const size_t at = keys.size();
        // Most keys fit four bytes a character; a longer one is made again.
        size_t room = size_t(length) * 4 + 32;
        for (;;) {
            keys.resize(at + room);
            const int32_t made =
                ucol_getSortKey(m_collator, chars, length, reinterpret_cast<uint8_t*>(keys.data() + at), int32_t(room));
            if (made <= int32_t(room)) {
                // The key's closing NUL is left out: the lengths decide instead.
                const int size = std::max(0, made - 1);
                keys.resize(at + size_t(size));
                return size;
            }
            room = size_t(made);
        }
    }

    int compare(const QString& a, const QString& b) const
    {
        if (!m_collator)
            return 0;
        return ucol_strcoll(m_collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    }

private:
    static UCollator* open(const QByteArray& name)
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* collator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status))
            return nullptr;
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(collator);
            return nullptr;
        }
        return collator;
    }

    UCollator* m_collator = nullptr;
};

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

// Runs work(state, chunk) for chunks 0 to count - 1 on the pool's threads and
// this one. Each thread makes its own state once and takes the next chunk as
// it finishes one, so a thread that starts late or runs slow holds up no one.
template <typename State, typename Work>
void forEachChunk(size_t count, const Work& work)
{
    std::atomic<size_t> next{0};
    const auto drain = [&] {
        State state;
        for (size_t chunk; (chunk = next.fetch_add(1)) < count;)
            work(state, chunk);
    };
    const size_t threads = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const size_t helpers = count == 0 ? 0 : std::min(count, threads) - 1;
    std::vector<QFuture<void>> running;
    running.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i)
        running.push_back(QtConcurrent::run(drain));
    drain();
    for (QFuture<void>& helper : running)
        helper.waitForFinished();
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

struct NoState {};

// An entry's sort key (past the bytes every key starts with), where the entry
// stood, and the bytes that break a tie. head holds the key's first sixteen
// bytes as two numbers, so that most comparisons read nothing else.
struct Keyed {
    quint64 head[2];
    const char* key;
    int keySize;
    int position;
    QByteArrayView part;
};

int compareBytes(const char* a, size_t aSize, const char* b, size_t bSize)
{
    if (const int c = std::memcmp(a, b, std::min(aSize, bSize)))
        return c;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

size_t commonPrefix(const char* a, size_t aSize, const char* b, size_t bSize)
{
    const size_t most = std::min(aSize, bSize);
    size_t i = 0;
    while (i < most && a[i] == b[i])
        ++i;
    return i;
}

constexpr int kHeadBytes = 16;

void setHead(Keyed& k)
{
    for (int word = 0; word < 2; ++word) {
        quint64 head = 0;
        for (int i = word * 8; i < word * 8 + 8; ++i)
            head = head << 8 | (i < k.keySize ? quint8(k.key[i]) : 0);
        k.head[word] = head;
    }
}

// Sort keys hold no zero byte, so a key shorter than the head is equal to
// another only where both heads and both sizes are.
int compareKeys(const Keyed& a, const Keyed& b)
{
    for (int word = 0; word < 2; ++word) {
        if (a.head[word] != b.head[word])
            return a.head[word] < b.head[word] ? -1 : 1;
    }
    if (a.keySize < kHeadBytes || b.keySize < kHeadBytes)
        return compareBytes(a.key, size_t(a.keySize), b.key, size_t(b.keySize));
    return compareBytes(a.key + kHeadBytes, size_t(a.keySize - kHeadBytes), b.key + kHeadBytes,
                        size_t(b.keySize - kHeadBytes));
}

// Ties by bytes, then by the old position: a stable order, and a total one,
// so that sorted runs merge into the same result in any grouping.
bool before(const Keyed& a, const Keyed& b)
{
    if (const int c = compareKeys(a, b))
        return c < 0;
    if (const int c = compareBytes(a.part.data(), size_t(a.part.size()), b.part.data(), size_t(b.part.size())))
        return c < 0;
    return a.position < b.position;
}

constexpr size_t kChunk = 256;

// The keys of entries[at[0]], entries[at[1]], ... made into one buffer:
// where each starts in it and how long it is.
struct MadeKeys {
    std::unique_ptr<std::string> buffer = std::make_unique<std::string>();
    std::vector<std::pair<size_t, int>> spans;
};

MadeKeys makeKeys(NaturalCollator& collator, const Entries& entries, const size_t* at, size_t count, bool fileName)
{
    MadeKeys made;
    made.spans.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t from = made.buffer->size();
        made.spans.emplace_back(from, collator.appendKey(shownPart(entries[at[i]], fileName), *made.buffer));
    }
    return made;
}

// Each entry's key, from keys where it is there; those missing are made here,
// on several threads, and kept in keys (or in own, without keys).
std::vector<SortKeys::Key> keysFor(const Entries& entries, bool fileName, SortKeys* keys, SortKeys& own)
{
    const SortKeys::Kind kind = fileName ? SortKeys::ByFileName : SortKeys::ByPath;
    if (keys && keys->language() != own.language())
        *keys = SortKeys(own.language());
    const SortKeys& into = keys ? *keys : own;
    const size_t chunks = (entries.size() + kChunk - 1) / kChunk;
    std::vector<SortKeys::Key> found(entries.size(), SortKeys::Key{nullptr, -1});
    // Looked up side by side: finding in a table nobody changes is safe.
    std::vector<std::vector<size_t>> missing(chunks);
    if (into.size(kind) > 0) {
        forEachChunk<NoState>(chunks, [&](NoState&, size_t chunk) {
            const size_t end = std::min(entries.size(), (chunk + 1) * kChunk);
            for (size_t i = chunk * kChunk; i < end; ++i) {
                if (const SortKeys::Key* key = into.find(kind, entries[i]))
                    found[i] = *key;
                else
                    missing[chunk].push_back(i);
            }
        });
    } else {
        for (size_t chunk = 0; chunk < chunks; ++chunk) {
            const size_t end = std::min(entries.size(), (chunk + 1) * kChunk);
            for (size_t i = chunk * kChunk; i < end; ++i)
                missing[chunk].push_back(i);
        }
    }
    std::vector<MadeKeys> made(chunks);
    forEachChunk<std::optional<NaturalCollator>>(chunks, [&](std::optional<NaturalCollator>& collator, size_t chunk) {
        if (missing[chunk].empty())
            return;
        if (!collator)
            collator.emplace(into.language());
        made[chunk] = makeKeys(*collator, entries, missing[chunk].data(), missing[chunk].size(), fileName);
    });
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        if (missing[chunk].empty())
            continue;
        const char* base = made[chunk].buffer->data();
        for (size_t k = 0; k < missing[chunk].size(); ++k) {
            const size_t i = missing[chunk][k];
            const auto [from, size] = made[chunk].spans[k];
            found[i] = {base + from, size};
            if (keys)
                keys->add(kind, entries[i], found[i]);
        }
        (keys ? *keys : own).keep(std::move(made[chunk].buffer));
    }
    return found;
}

Positions naturalOrder(const Entries& entries, bool fileName, SortKeys* cache)
{
    if (entries.empty())
        return {};
    SortKeys own(collatorLanguage());
    const std::vector<SortKeys::Key> keys = keysFor(entries, fileName, cache, own);
    const size_t chunks = (entries.size() + kChunk - 1) / kChunk;
    // What every key starts with decides nothing: skipped.
    std::vector<size_t> shared(chunks);
    std::vector<Keyed> keyed(entries.size());
    forEachChunk<NoState>(chunks, [&](NoState&, size_t chunk) {
        const size_t end = std::min(entries.size(), (chunk + 1) * kChunk);
        size_t common = size_t(keys[0].size);
        for (size_t i = chunk * kChunk; i < end; ++i) {
            const SortKeys::Key key = keys[i];
            keyed[i] = {{0, 0}, key.data, key.size, int(i), sortedPart(entries[i], fileName)};
            common = std::min(common, commonPrefix(keys[0].data, common, key.data, size_t(key.size)));
        }
        shared[chunk] = common;
    });
    const size_t skip = *std::min_element(shared.begin(), shared.end());
    const auto prepare = [skip](Keyed& k) {
        k.key += skip;
        k.keySize -= int(skip);
        setHead(k);
    };
    // Instead of sorted runs merged afterwards, the entries are first dealt
    // into buckets by splitters taken from an evenly spaced sample; the
    // buckets then sort side by side and simply follow one another. Many
    // small buckets, so that threads which start late or run slow take fewer.
    const size_t buckets = std::min<size_t>(64, (entries.size() + 255) / 256);
    std::vector<Keyed> splitters;
    const size_t samples = std::min(entries.size(), buckets * 8);
    for (size_t s = 0; s < samples; ++s) {
        Keyed k = keyed[s * entries.size() / samples];
        prepare(k);
        splitters.push_back(k);
    }
    std::sort(splitters.begin(), splitters.end(), before);
    for (size_t b = 1; b < buckets; ++b)
        splitters[b - 1] = splitters[b * samples / buckets];
    splitters.resize(buckets - 1);
    std::vector<quint8> bucketOf(entries.size());
    forEachChunk<NoState>(chunks, [&](NoState&, size_t chunk) {
        const size_t end = std::min(entries.size(), (chunk + 1) * kChunk);
        for (size_t i = chunk * kChunk; i < end; ++i) {
            prepare(keyed[i]);
            const auto above = std::upper_bound(splitters.begin(), splitters.end(), keyed[i], before);
            bucketOf[i] = quint8(above - splitters.begin());
        }
    });
    std::vector<size_t> starts(buckets + 1);
    for (const quint8 b : bucketOf)
        ++starts[size_t(b) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<Keyed> dealt(entries.size());
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < entries.size(); ++i)
        dealt[next[bucketOf[i]]++] = keyed[i];
    Positions order(entries.size());
    forEachChunk<NoState>(buckets, [&](NoState&, size_t bucket) {
        const auto begin = dealt.begin() + qsizetype(starts[bucket]);
        const auto end = dealt.begin() + qsizetype(starts[bucket + 1]);
        std::sort(begin, end, before);
        std::transform(begin, end, order.begin() + qsizetype(starts[bucket]),
                       [](const Keyed& k) { return k.position; });
    });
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

QByteArray collatorLanguage()
{
    // The C locale knows no natural order of numbers: English instead.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
}

const SortKeys::Key* SortKeys::find(Kind kind, const Entry& entry) const
{
    const auto found = m_keys[kind].constFind(entry);
    return found == m_keys[kind].cend() ? nullptr : &found.value();
}

void SortKeys::add(Kind kind, const Entry& entry, Key key) { m_keys[kind].insert(entry, key); }

void SortKeys::make(const Entries& entries)
{
    NaturalCollator collator(m_language);
    const Groups g = groupsOf(entries);
    for (const Kind kind : {ByPath, ByFileName}) {
        std::vector<size_t> missing;
        for (const int i : g.at) {
            if (!find(kind, entries[size_t(i)]))
                missing.push_back(size_t(i));
        }
        for (size_t begin = 0; begin < missing.size(); begin += kChunk) {
            const size_t count = std::min(kChunk, missing.size() - begin);
            MadeKeys made = makeKeys(collator, entries, missing.data() + begin, count, kind == ByFileName);
            for (size_t k = 0; k < count; ++k) {
                const auto [from, size] = made.spans[k];
                add(kind, entries[missing[begin + k]], {made.buffer->data() + from, size});
            }
            keep(std::move(made.buffer));
        }
    }
}

void SortKeys::merge(SortKeys&& other)
{
    if (other.m_language != m_language)
        return;
    for (const Kind kind : {ByPath, ByFileName}) {
        if (m_keys[kind].empty())
            m_keys[kind] = std::move(other.m_keys[kind]);
        else
            m_keys[kind].insert(other.m_keys[kind]);
    }
    // The keys left behind in other (those held here already) point into
    // its buffers too: they go along.
    for (auto& buffer : other.m_buffers)
        m_buffers.push_back(std::move(buffer));
    other.m_keys[ByPath].clear();
    other.m_keys[ByFileName].clear();
    other.m_buffers.clear();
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
