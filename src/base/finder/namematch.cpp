/*
 * Finds, for each entry of a list, the file on disk that has its name and shares the most folder
 * names with it, counted from the file upwards. The constructor splits the entries into folded
 * names; addFile(), addFiles() and addPath() then record the files whose names are wanted, with
 * their folders. matches() comes last: its first call sorts the long file lists once, and files
 * added later would not be sorted in. Folder names and wanted file names are numbered in two
 * separate tables, so comparing names means comparing ints of the same table.
 */
#include "namematch.h"

#include "paths.h"

#include <QString>

#include <algorithm>
#include <thread>

namespace finder {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// lookUp() runs the same steps in its own loop. Both must give the same value for the same bytes,
// or wanted names would not be found.
quint64 hashed(QByteArrayView bytes)
{
    quint64 hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes)
        hash = (hash ^ quint8(c)) * 0x100000001B3ULL;
    return hash;
}

// Into out, reusing its room.
void foldInto(QByteArrayView name, QByteArray& out)
{
    // The name must not point into out, whose buffer may move here.
    if (isAscii(name)) {
        out.resize(name.size());
        char* to = out.data();
        for (qsizetype i = 0; i < name.size(); ++i)
            to[i] = lowered(name[i]);
        return;
    }
    const QString text = QString::fromUtf8(name);
    // Bytes that are not UTF-8 decode to replacement characters and do not come back the same,
    // which sends them to the ASCII folding below. Valid text folds fully, so "ÄRGER.MP3" becomes
    // "ärger.mp3"; with a lone byte C4 in front, that byte stays and only "RGER.MP3" is lowered.
    if (text.toUtf8() == name) {
        out = text.toCaseFolded().toUtf8();
        return;
    }
    // Not UTF-8 (a list from an old Windows code page): only ASCII folds.
    out = name.toByteArray();
    for (char& c : out)
        c = lowered(c);
}

} // namespace

QByteArray foldedName(QByteArrayView name)
{
    QByteArray out;
    foldInto(name, out);
    return out;
}

namespace {

// The hash of a run of names, one name more at each step.
quint64 extended(quint64 hash, int name, int depth)
{
    // The result depends on the order of the names and on the depth. folderOf() and matchRange()
    // therefore both start from 0 and go from the nearest folder outwards, with depths from 1; a
    // change on one side alone would break the lookup.
    quint64 h = hash ^ (quint64(quint32(name)) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2));
    h ^= quint64(depth) << 56;
    h *= 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 33);
}

} // namespace

// "C:\Music\Rock\..\Jazz\Song.MP3" leaves the steps Music, Jazz and Song.MP3: the drive is skipped
// and ".." takes Rock away again. The entry then wants the name "song.mp3" in the folders jazz,
// music, nearest first. An entry that ends in a folder keeps the name -1 but is stored all the
// same, so that positions here match those in the given list.
NameMatcher::NameMatcher(const std::vector<QByteArray>& entries)
{
    m_entries.reserve(entries.size());
    std::vector<QByteArrayView> steps;
    QByteArray folded;
    for (const QByteArray& entry : entries) {
        // The entry's steps, '\\' read as '/', without allocating: a full
        // list makes this matcher before every search.
        QByteArrayView text(entry);
        if (text.startsWith(kUtf8Bom))
            text = text.sliced(kUtf8Bom.size());
        steps.clear();
        Wanted one{-1, {}};
        const bool endsInFolder = text.isEmpty() || text.endsWith('/') || text.endsWith('\\');
        qsizetype from = 0;
        bool first = true;
        // The round at i == text.size() closes the last step, which has no separator after it.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '/' && text[i] != '\\')
                continue;
            const QByteArrayView step = text.sliced(from, i - from);
            from = i + 1;
            const bool drive = first && step.size() == 2 && step[1] == ':';
            first = false;
            if (step.isEmpty() || step == "." || drive)
                continue;
            if (step == "..") {
                // A ".." with nothing left above it is ignored.
                if (!steps.empty())
                    steps.pop_back();
                continue;
            }
            steps.push_back(step);
        }
        if (!endsInFolder && !steps.empty()) {
            foldInto(steps.back(), folded);
            one.name = addWanted(folded);
            one.folders.reserve(steps.size() - 1);
            for (size_t k = steps.size() - 1; k-- > 0;) {
                foldInto(steps[k], folded);
                one.folders.push_back(nameId(folded));
            }
        }
        m_entries.push_back(std::move(one));
    }
    // Sized after all entries are read, as each new wanted name needs its own list of candidates.
    m_candidates.resize(m_wantedNames.size());
    // No entry asks for more of a folder's names than it has folders itself.
    for (const Wanted& entry : m_entries)
        m_deepest = std::max(m_deepest, entry.folders.size());
}

NameMatcher::~NameMatcher() = default;

// Numbers run from 0 in order of first sight. Entries and walked folders share them, so equal
// numbers mean equal folded names.
int NameMatcher::nameId(const QByteArray& folded)
{
    auto at = m_names.constFind(folded);
    if (at == m_names.constEnd())
        at = m_names.insert(folded, int(m_names.size()));
    return at.value();
}

// Gives the number of a folder and records it, with its parents, at first sight; "/" and "" give
// -1. For "/music/Rock/" the slash at the end goes, "/music" is recorded first with parent -1,
// then Rock with "/music" as its parent. The path is stored in its own case, for the result.
int NameMatcher::folderOf(const QByteArray& path)
{
    if (m_hasLast && path == m_lastFolderPath)
        return m_lastFolder;
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    int id = -1;
    if (!trimmed.isEmpty() && trimmed != "/") {
        const auto known = m_folderByPath.constFind(trimmed);
        if (known != m_folderByPath.constEnd()) {
            id = known.value();
        } else {
            const qsizetype slash = trimmed.lastIndexOf('/');
            const QByteArray parentPath = slash <= 0 ? QByteArray(slash == 0 ? "/" : "") : trimmed.left(slash);
            const int parent = folderOf(parentPath);
            QByteArray folded;
            foldInto(QByteArrayView(trimmed).sliced(slash + 1), folded);
            id = int(m_folders.size());
            m_folders.push_back({parent, nameId(folded), trimmed, {}});
            m_folderByPath.insert(trimmed, id);
            // Its last names' hashes, as deep as an entry asks, made while the
            // walk goes: what is left for the end is the sort.
            quint64 hash = 0;
            int depth = 0;
            // With a deepest entry of two folders, "/a/music/rock" is filed under the hash of
            // "rock" and that of "rock" followed by "music", but not under one with "a".
            for (int up = id; up >= 0 && size_t(depth) < m_deepest; up = m_folders[size_t(up)].parent) {
                hash = extended(hash, m_folders[size_t(up)].name, ++depth);
                addSuffix(hash, id);
            }
        }
    }
    m_hasLast = true;
    // The path as it was given, before trimming, since the test at the top compares it with the
    // raw argument.
    m_lastFolderPath = path;
    m_lastFolder = id;
    return id;
}

int NameMatcher::wantedIndex(const QByteArray& folded, quint64 hash) const
{
    if (m_wantedSlots.empty())
        return -1;
    const size_t mask = m_wantedSlots.size() - 1;
    // The search ends at the first free slot, and there is one because the table is kept at most
    // half full. The mask needs a table size that is a power of two.
    for (size_t slot = size_t(hash) & mask; m_wantedSlots[slot].index >= 0; slot = (slot + 1) & mask) {
        const WantedSlot& at = m_wantedSlots[slot];
        if (at.hash == hash && m_wantedNames[size_t(at.index)] == folded)
            return at.index;
    }
    return -1;
}

int NameMatcher::addWanted(const QByteArray& folded)
{
    const quint64 hash = hashed(folded);
    // Entries with the same file name share one index and so one list of candidates.
    if (const int known = wantedIndex(folded, hash); known >= 0)
        return known;
    // Kept at most half full.
    if (2 * (m_wantedNames.size() + 1) > m_wantedSlots.size()) {
        std::vector<WantedSlot> grown(std::max<size_t>(64, 2 * m_wantedSlots.size()), WantedSlot{0, -1});
        for (const WantedSlot& old : m_wantedSlots) {
            if (old.index < 0)
                continue;
            size_t slot = size_t(old.hash) & (grown.size() - 1);
            while (grown[slot].index >= 0)
                slot = (slot + 1) & (grown.size() - 1);
            grown[slot] = old;
        }
        m_wantedSlots = std::move(grown);
    }
    const int index = int(m_wantedNames.size());
    m_wantedNames.push_back(folded);
    size_t slot = size_t(hash) & (m_wantedSlots.size() - 1);
    while (m_wantedSlots[slot].index >= 0)
        slot = (slot + 1) & (m_wantedSlots.size() - 1);
    m_wantedSlots[slot] = {hash, index};
    return index;
}

int NameMatcher::lookUp(const QByteArray& name)
{
    // ASCII names, nearly all, are folded and hashed in one pass.
    const qsizetype size = name.size();
    m_folding.resize(size);
    char* out = m_folding.data();
    const char* in = name.constData();
    quint64 hash = 0xCBF29CE484222325ULL;
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char c = in[i];
        if (quint8(c) >= 0x80)
            break;
        out[i] = lowered(c);
        hash = (hash ^ quint8(out[i])) * 0x100000001B3ULL;
    }
    // A byte outside ASCII ended the loop: the part folded so far is thrown away and the whole
    // name is folded again.
    if (i < size) {
        foldInto(name, m_folding);
        hash = hashed(m_folding);
    }
    return wantedIndex(m_folding, hash);
}

bool NameMatcher::wants(QByteArrayView name) const
{
    // A buffer of its own, where lookUp() writes to m_folding, lets this method be const.
    QByteArray folded;
    foldInto(name, folded);
    return wantedIndex(folded, hashed(folded)) >= 0;
}

// Files that no entry asks for leave no trace, not even their folder. A file directly under "/"
// gets the folder -1; it becomes a candidate but is in no folder's list.
void NameMatcher::addFile(const QByteArray& folder, const QByteArray& name)
{
    const int wanted = lookUp(name);
    if (wanted < 0)
        return;
    const int in = folderOf(folder);
    std::vector<Candidate>& named = m_candidates[size_t(wanted)];
    // The size before push_back is the position the candidate is about to get.
    if (in >= 0)
        m_folders[size_t(in)].files.emplace_back(wanted, int(named.size()));
    // The name is kept as an offset into one shared buffer, as a pointer would not survive the
    // buffer's growth.
    named.push_back({in, qsizetype(m_listedNames.size()), int(name.size())});
    m_listedNames.append(name.constData(), size_t(name.size()));
}

void NameMatcher::addFiles(const QByteArray& folder, const std::vector<QByteArray>& names)
{
    // -1 cannot serve as "not asked yet", since it already stands for the root.
    int in = -2; // asked for at the first wanted name
    for (const QByteArray& name : names) {
        const int wanted = lookUp(name);
        if (wanted < 0)
            continue;
        if (in == -2) {
            in = folderOf(folder);
            if (in >= 0)
                m_folders[size_t(in)].files.reserve(names.size());
        }
        std::vector<Candidate>& named = m_candidates[size_t(wanted)];
        if (in >= 0)
            m_folders[size_t(in)].files.emplace_back(wanted, int(named.size()));
        named.push_back({in, qsizetype(m_listedNames.size()), int(name.size())});
        m_listedNames.append(name.constData(), size_t(name.size()));
    }
}

// "/a.mp3" is split into "/" and "a.mp3". A path without a slash is passed over.
void NameMatcher::addPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return;
    addFile(slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1));
}

void NameMatcher::makeIndex()
{
    m_indexed = true;
    // A few files are looked through; only a folder with many is sorted.
    for (Folder& folder : m_folders) {
        // filesNamed() uses the same limit to choose between looking through and a binary search,
        // so the two tests must stay alike.
        if (folder.files.size() > kLookedThrough)
            std::sort(folder.files.begin(), folder.files.end());
    }
}

// Folders with the same hash form a chain through m_suffixes, the newest first. If folders 1 and 4
// both end in "rock", the head points to the record of 4, that one to the record of 1, and -1 ends
// the chain; count is 2.
void NameMatcher::addSuffix(quint64 hash, int folder)
{
    // Kept at most half full.
    if (2 * (m_headsUsed + 1) > m_heads.size()) {
        std::vector<Head> grown(std::max<size_t>(1024, 2 * m_heads.size()));
        for (const Head& old : m_heads) {
            if (old.last < 0)
                continue;
            size_t slot = size_t(old.hash) & (grown.size() - 1);
            while (grown[slot].last >= 0)
                slot = (slot + 1) & (grown.size() - 1);
            // The heads hold positions in m_suffixes, which does not change here, so they can be
            // copied as they are.
            grown[slot] = old;
        }
        m_heads = std::move(grown);
    }
    const size_t mask = m_heads.size() - 1;
    size_t slot = size_t(hash) & mask;
    while (m_heads[slot].last >= 0 && m_heads[slot].hash != hash)
        slot = (slot + 1) & mask;
    Head& head = m_heads[slot];
    if (head.last < 0) {
        head.hash = hash;
        ++m_headsUsed;
    }
    m_suffixes.push_back({folder, head.last});
    head.last = int(m_suffixes.size()) - 1;
    ++head.count;
}

const NameMatcher::Head* NameMatcher::headOf(quint64 hash) const
{
    if (m_heads.empty())
        return nullptr;
    const size_t mask = m_heads.size() - 1;
    for (size_t slot = size_t(hash) & mask; m_heads[slot].last >= 0; slot = (slot + 1) & mask) {
        if (m_heads[slot].hash == hash)
            return &m_heads[slot];
    }
    return nullptr;
}

// Counts the names that agree from the folder upwards and stops at the first that differs. For
// "/music/rock" and the names rock, old the result is 1. most must not be larger than
// names.size().
int NameMatcher::shared(int folder, const std::vector<int>& names, int most) const
{
    int count = 0;
    for (; folder >= 0 && count < most; folder = m_folders[size_t(folder)].parent) {
        if (m_folders[size_t(folder)].name != names[size_t(count)])
            break;
        ++count;
    }
    return count;
}

NameMatcher::InFolder NameMatcher::filesNamed(int folder, int name) const
{
    const std::vector<std::pair<int, int>>& files = m_folders[size_t(folder)].files;
    InFolder found;
    if (files.size() <= kLookedThrough) {
        for (const auto& [wanted, candidate] : files) {
            if (wanted == name && found.count++ == 0)
                found.first = candidate;
        }
        return found;
    }
    // The -1 sorts before every candidate number, so the search lands on the first file of that
    // name. A folder can hold several, such as "Song.mp3" and "song.MP3", which fold to the same
    // name.
    for (auto at = std::lower_bound(files.begin(), files.end(), std::make_pair(name, -1));
         at != files.end() && at->first == name; ++at) {
        if (found.count++ == 0)
            found.first = at->second;
    }
    return found;
}

std::vector<NameMatch> NameMatcher::matches()
{
    std::vector<int> all(m_entries.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return matches(all);
}

// The results are in the order of which, whose values are positions in the list given to the
// constructor.
std::vector<NameMatch> NameMatcher::matches(const std::vector<int>& which)
{
    if (!m_indexed)
        makeIndex();
    // Nothing changes from here on: a second thread takes half of a long list.
    std::vector<NameMatch> out(which.size());
    constexpr size_t kSplitFrom = 4096;
    // hardware_concurrency() may return 0 when the number is not known; then one thread does it
    // all.
    if (which.size() < kSplitFrom || std::thread::hardware_concurrency() < 2) {
        matchRange(which, 0, which.size(), out);
        return out;
    }
    // For 5000 entries the threads fill the slots 0 to 2499 and 2500 to 4999. The result has its
    // full size beforehand, so neither thread moves memory under the other.
    const size_t half = which.size() / 2;
    std::thread second([&] { matchRange(which, half, which.size(), out); });
    matchRange(which, 0, half, out);
    second.join();
    return out;
}

void NameMatcher::matchRange(const std::vector<int>& which, size_t from, size_t to, std::vector<NameMatch>& out) const
{
    for (size_t slot = from; slot < to; ++slot) {
        const int index = which[slot];
        const Wanted& entry = m_entries.at(size_t(index));
        NameMatch match;
        // An entry without a file name, or whose name was not found, gets a match left at its
        // defaults.
        if (entry.name < 0 || m_candidates[size_t(entry.name)].empty()) {
            out[slot] = match;
            continue;
        }
        const std::vector<Candidate>& candidates = m_candidates[size_t(entry.name)];
        match.candidates = int(candidates.size());
        const Candidate* taken = nullptr;
        int best = 0;
        int tied = 0;
        // A single file of that name is taken even if no folder agrees; the shared names are only
        // counted for the result.
        if (candidates.size() == 1) {
            taken = &candidates.front();
            tied = 1;
            best = shared(taken->folder, entry.folders, int(entry.folders.size()));
        } else {
            // The hashes of the entry's last 1, 2, ... names; then from the
            // most names down, the first depth some file's folders reach.
            // Most entries have a few folders: their hashes fit on the stack.
            constexpr size_t kOnStack = 32;
            quint64 onStack[kOnStack];
            std::vector<quint64> onHeap;
            quint64* hashes = onStack;
            if (entry.folders.size() > kOnStack) {
                onHeap.resize(entry.folders.size());
                hashes = onHeap.data();
            }
            quint64 hash = 0;
            for (size_t d = 0; d < entry.folders.size(); ++d)
                hashes[d] = hash = extended(hash, entry.folders[d], int(d) + 1);
            // Going down from the most names, the first depth that has a file is the best one. For
            // "Jazz/Live/a.mp3" and the files "/x/Live/a.mp3" and "/y/Jazz/Live/a.mp3", depth 2
            // finds just the second, so the match is clear with 2 folders.
            for (int depth = int(entry.folders.size()); depth > 0 && tied == 0; --depth) {
                const Head* head = headOf(hashes[size_t(depth) - 1]);
                if (!head)
                    continue;
                // Whichever is shorter: the folders that end so, or the files of that name.
                if (size_t(head->count) <= candidates.size()) {
                    for (int at = head->last; at >= 0; at = m_suffixes[size_t(at)].next) {
                        const int folder = m_suffixes[size_t(at)].folder;
                        if (shared(folder, entry.folders, depth) != depth)
                            continue; // another run of names with the same hash
                        const InFolder files = filesNamed(folder, entry.name);
                        if (files.count > 0 && !taken)
                            taken = &candidates[size_t(files.first)];
                        tied += files.count;
                    }
                } else {
                    for (const Candidate& candidate : candidates) {
                        if (shared(candidate.folder, entry.folders, depth) == depth) {
                            taken = taken ? taken : &candidate;
                            ++tied;
                        }
                    }
                }
                // Also set when this depth found no file; a lower depth then overwrites it, or it
                // goes back to 0 below.
                best = depth;
            }
            if (tied == 0) {
                // No folder shared: every file of that name ties.
                best = 0;
                tied = int(candidates.size());
            }
        }
        match.folders = best;
        if (tied > 1) {
            match.kind = NameMatch::Kind::Ambiguous;
        } else {
            match.kind = NameMatch::Kind::Found;
            // The path is put together from the names as they are on disk, not the folded ones.
            // For the root the folder is empty, and the slash added below gives "/a.mp3".
            const QByteArray& folder = taken->folder < 0 ? QByteArray() : m_folders[size_t(taken->folder)].path;
            match.path.reserve(folder.size() + 1 + taken->nameSize);
            match.path.append(folder).append('/').append(m_listedNames.data() + taken->nameAt, taken->nameSize);
        }
        out[slot] = std::move(match);
    }
}

} // namespace finder
