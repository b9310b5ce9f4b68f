/*
 * Guesses which listed file each playlist entry meant, by file name without case and then by how
 * many of its nearest folders agree. The constructor cuts entries into steps and registers the
 * file names they want; listed files with other names are dropped, the rest become candidates hung
 * on a tree of folders. The first matches() call indexes the ends of those folder paths by hash
 * and answers from that. The index is built once, so every file has to be added before that call.
 * Folder names are compared as ids from one table that entries and listed folders share.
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
        // char may be signed, and then bytes from 0x80 up would compare as negative.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// FNV-1a. lookUp() repeats the same steps inline: change both together, or wanted names are no
// longer found.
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
    if (isAscii(name)) {
        // Resizing and data() detach the buffer, so copies of an earlier fold kept in the name
        // tables do not change when the caller reuses it.
        out.resize(name.size());
        char* to = out.data();
        for (qsizetype i = 0; i < name.size(); ++i)
            to[i] = lowered(name[i]);
        return;
    }
    const QString text = QString::fromUtf8(name);
    // Bytes that are not UTF-8 decode to U+FFFD and encode back differently: a lone 0xC9 returns
    // as three bytes. Only a name that survives the round trip is case-folded as text.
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
    // makeIndex() and matchRange() must both start from 0, go nearest folder first and count depth
    // from 1, or equal runs would hash differently. Different runs can still collide, so hits are
    // checked again with shared().
    quint64 h = hash ^ (quint64(quint32(name)) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2));
    h ^= quint64(depth) << 56;
    h *= 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 33);
}

} // namespace

NameMatcher::NameMatcher(const std::vector<QByteArray>& entries)
{
    m_entries.reserve(entries.size());
    std::vector<QByteArrayView> steps;
    QByteArray folded;
    for (const QByteArray& entry : entries) {
        // The entry's steps, '\\' read as '/', without allocating: a full
        // list makes this matcher before every search.
        QByteArrayView text(entry);
        // Left in, the mark would become part of the first step: a bare file name would match
        // nothing and "C:" would not be seen as a drive.
        if (text.startsWith(kUtf8Bom))
            text = text.sliced(kUtf8Bom.size());
        steps.clear();
        // A name of -1 marks an entry that names no file. It is stored all the same, so that
        // positions in m_entries stay those of the caller's list.
        Wanted one{-1, {}};
        // Empty steps are dropped below, so without this "Music/" would look like a file named
        // Music.
        const bool endsInFolder = text.isEmpty() || text.endsWith('/') || text.endsWith('\\');
        qsizetype from = 0;
        bool first = true;
        // Runs one past the end, so that the last step, with no separator after it, is closed too.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '/' && text[i] != '\\')
                continue;
            const QByteArrayView step = text.sliced(from, i - from);
            from = i + 1;
            const bool drive = first && step.size() == 2 && step[1] == ':';
            first = false;
            // Dropping empty steps also takes care of the two leading backslashes of a share path:
            // server and share stay as ordinary folders.
            if (step.isEmpty() || step == "." || drive)
                continue;
            // "a/b/../c.mp3" leaves a and c.mp3; a ".." with nothing before it is ignored.
            if (step == "..") {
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
            // Nearest folder first: Music/Abba/Gold/one.mp3 gives Gold, Abba, Music. The test
            // comes before the decrement, so the unsigned k ends at 0 without wrapping into the
            // body.
            for (size_t k = steps.size() - 1; k-- > 0;) {
                foldInto(steps[k], folded);
                one.folders.push_back(nameId(folded));
            }
        }
        m_entries.push_back(std::move(one));
    }
    // One list for each wanted name. No names are added after this, so an index from lookUp()
    // always fits.
    m_candidates.resize(m_wantedNames.size());
}

NameMatcher::~NameMatcher() = default;

int NameMatcher::nameId(const QByteArray& folded)
{
    auto at = m_names.constFind(folded);
    // The new id is the table's size before the insertion, so ids count up from 0 and equal folded
    // names share one.
    if (at == m_names.constEnd())
        at = m_names.insert(folded, int(m_names.size()));
    return at.value();
}

// Gives the folder's index in m_folders, adding it and its missing parents; -1 stands for the root
// or an empty path. For "/m/Abba" on an empty tree, m becomes 0 with parent -1, and Abba becomes 1
// with parent 0.
int NameMatcher::folderOf(const QByteArray& path)
{
    if (m_hasLast && path == m_lastFolderPath)
        return m_lastFolder;
    QByteArray trimmed = path;
    // "/m/" and "/m" must be one folder, or files in it would be split between two.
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
            // Taken only after the recursive call, which may itself have appended parents.
            id = int(m_folders.size());
            m_folders.push_back({parent, nameId(folded), trimmed, {}});
            m_folderByPath.insert(trimmed, id);
        }
    }
    // Set last, because the recursion has left a parent here.
    m_hasLast = true;
    m_lastFolderPath = path;
    m_lastFolder = id;
    return id;
}

// Linear probing. The mask needs a table size that is a power of two, and the loop ends because at
// least half the slots are empty.
int NameMatcher::wantedIndex(const QByteArray& folded, quint64 hash) const
{
    if (m_wantedSlots.empty())
        return -1;
    const size_t mask = m_wantedSlots.size() - 1;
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
    if (const int known = wantedIndex(folded, hash); known >= 0)
        return known;
    // Kept at most half full.
    if (2 * (m_wantedNames.size() + 1) > m_wantedSlots.size()) {
        // 64 slots at first, then doubled: the 33rd name makes 66 > 64 and the table grows to 128.
        // Slots depend on the size, so each old one is placed anew from its stored hash.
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
    // Looked for after any growth, which moves the slots.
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
    // This buffer is shared by all look-ups, so files must be added from one thread at a time.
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
    // A byte beyond ASCII turned up: the whole name is folded again from its start, since case
    // folding can change its length.
    if (i < size) {
        foldInto(name, m_folding);
        hash = hashed(m_folding);
    }
    return wantedIndex(m_folding, hash);
}

bool NameMatcher::wants(QByteArrayView name) const
{
    // A buffer of its own instead of m_folding keeps this const.
    QByteArray folded;
    foldInto(name, folded);
    return wantedIndex(folded, hashed(folded)) >= 0;
}

void NameMatcher::addFile(const QByteArray& folder, const QByteArray& name)
{
    const int wanted = lookUp(name);
    if (wanted < 0)
        return;
    // Asked for only once the name is wanted, so folders without such files do not fill the tree.
    const int in = folderOf(folder);
    std::vector<Candidate>& named = m_candidates[size_t(wanted)];
    // Both the candidate's index and the name's offset are sizes read before the appends below;
    // the order matters. A file handed in twice would tie with itself.
    if (in >= 0)
        m_folders[size_t(in)].files.emplace_back(wanted, int(named.size()));
    named.push_back({in, qsizetype(m_listedNames.size()), int(name.size())});
    m_listedNames.append(name.constData(), size_t(name.size()));
}

void NameMatcher::addFiles(const QByteArray& folder, const std::vector<QByteArray>& names)
{
    int in = -2; // asked for at the first wanted name
    for (const QByteArray& name : names) {
        const int wanted = lookUp(name);
        if (wanted < 0)
            continue;
        // -1 already means the root, hence -2 for not asked yet.
        if (in == -2)
            in = folderOf(folder);
        std::vector<Candidate>& named = m_candidates[size_t(wanted)];
        if (in >= 0)
            m_folders[size_t(in)].files.emplace_back(wanted, int(named.size()));
        named.push_back({in, qsizetype(m_listedNames.size()), int(name.size())});
        m_listedNames.append(name.constData(), size_t(name.size()));
    }
}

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
    // No entry asks for more names than its own folders hold.
    size_t deepest = 0;
    for (const Wanted& entry : m_entries)
        deepest = std::max(deepest, entry.folders.size());
    for (size_t f = 0; f < m_folders.size(); ++f) {
        Folder& folder = m_folders[f];
        if (folder.files.empty())
            continue;
        // filesNamed() searches this list by halves, so it must be sorted by wanted name.
        std::sort(folder.files.begin(), folder.files.end());
        quint64 hash = 0;
        int depth = 0;
        // With a deepest of 2, /m/Abba/Gold is indexed under Gold and under Gold, Abba, but not
        // with m.
        for (int up = int(f); up >= 0 && size_t(depth) < deepest; up = m_folders[size_t(up)].parent) {
            hash = extended(hash, m_folders[size_t(up)].name, ++depth);
            m_index.push_back({hash, int(f)});
        }
    }
    std::sort(m_index.begin(), m_index.end());
    size_t runs = 0;
    for (size_t i = 0; i < m_index.size(); ++i)
        runs += i == 0 || m_index[i].hash != m_index[i - 1].hash;
    size_t tableSize = 16;
    // At least twice as many slots as distinct hashes: 9 runs get 32. An end of 0 marks a free
    // slot, since a real run ends at 1 or later.
    while (tableSize < 2 * runs)
        tableSize *= 2;
    m_runs.assign(tableSize, Run{0, 0, 0});
    for (size_t begin = 0; begin < m_index.size();) {
        size_t end = begin + 1;
        while (end < m_index.size() && m_index[end].hash == m_index[begin].hash)
            ++end;
        size_t slot = size_t(m_index[begin].hash) & (tableSize - 1);
        while (m_runs[slot].end != 0)
            slot = (slot + 1) & (tableSize - 1);
        m_runs[slot] = {m_index[begin].hash, int(begin), int(end)};
        begin = end;
    }
}

// Gives the folders whose run of names has this hash as a range in m_index, or nullptr for both
// ends.
const NameMatcher::Suffix* NameMatcher::findRun(quint64 hash, const Suffix** end) const
{
    const size_t mask = m_runs.size() - 1;
    for (size_t slot = size_t(hash) & mask; m_runs[slot].end != 0; slot = (slot + 1) & mask) {
        if (m_runs[slot].hash == hash) {
            *end = m_index.data() + m_runs[slot].end;
            return m_index.data() + m_runs[slot].begin;
        }
    }
    *end = nullptr;
    return nullptr;
}

// Counts how many names agree going up from folder, stopping at the first difference. most must
// not exceed names.size(); a folder of -1 gives 0.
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

std::pair<const std::pair<int, int>*, const std::pair<int, int>*> NameMatcher::filesNamed(int folder, int name) const
{
    const std::vector<std::pair<int, int>>& files = m_folders[size_t(folder)].files;
    // Candidate indexes start at 0, so -1 sorts just before the first file of that name.
    const auto first = std::lower_bound(files.begin(), files.end(), std::make_pair(name, -1));
    auto last = first;
    while (last != files.end() && last->first == name)
        ++last;
    return {files.data() + (first - files.begin()), files.data() + (last - files.begin())};
}

std::vector<NameMatch> NameMatcher::matches()
{
    std::vector<int> all(m_entries.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return matches(all);
}

// Answers stand in the order of which; each number in it must be a position in the constructor's
// list, as at() throws otherwise.
std::vector<NameMatch> NameMatcher::matches(const std::vector<int>& which)
{
    if (!m_indexed)
        makeIndex();
    // Nothing changes from here on: a second thread takes half of a long list.
    std::vector<NameMatch> out(which.size());
    constexpr size_t kSplitFrom = 4096;
    if (which.size() < kSplitFrom || std::thread::hardware_concurrency() < 2) {
        matchRange(which, 0, which.size(), out);
        return out;
    }
    const size_t half = which.size() / 2;
    // The halves write to different slots of a vector already at full size, so no lock is needed.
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
        if (entry.name < 0 || m_candidates[size_t(entry.name)].empty()) {
            out[slot] = match;
            continue;
        }
        const std::vector<Candidate>& candidates = m_candidates[size_t(entry.name)];
        match.candidates = int(candidates.size());
        const Candidate* taken = nullptr;
        int best = 0;
        int tied = 0;
        // A lone file of that name is taken even when no folder agrees; the count is only
        // reported.
        if (candidates.size() == 1) {
            taken = &candidates.front();
            tied = 1;
            best = shared(taken->folder, entry.folders, int(entry.folders.size()));
        } else {
            // The hashes of the entry's last 1, 2, ... names; then from the
            // most names down, the first depth some file's folders reach.
            std::vector<quint64> hashes;
            hashes.reserve(entry.folders.size());
            quint64 hash = 0;
            for (size_t d = 0; d < entry.folders.size(); ++d)
                hashes.push_back(hash = extended(hash, entry.folders[d], int(d) + 1));
            // For an entry in Abba/Gold, a file in /m/Abba/Gold beats one in /m/Best/Gold at depth
            // 2. For an entry in Queen/Gold, both are reached only at depth 1 and tie.
            for (int depth = int(hashes.size()); depth > 0 && tied == 0; --depth) {
                const Suffix* last = nullptr;
                const Suffix* first = findRun(hashes[size_t(depth) - 1], &last);
                if (!first)
                    continue;
                const std::pair<const Suffix*, const Suffix*> range{first, last};
                // Whichever is shorter: the folders that end so, or the files of that name.
                if (size_t(range.second - range.first) <= candidates.size()) {
                    for (auto at = range.first; at != range.second; ++at) {
                        if (shared(at->folder, entry.folders, depth) != depth)
                            continue; // another run of names with the same hash
                        const auto files = filesNamed(at->folder, entry.name);
                        if (files.first != files.second && !taken)
                            taken = &candidates[size_t(files.first->second)];
                        // One folder can hold several such files, as Song.mp3 and song.mp3, and
                        // they tie.
                        tied += int(files.second - files.first);
                    }
                } else {
                    for (const Candidate& candidate : candidates) {
                        if (shared(candidate.folder, entry.folders, depth) == depth) {
                            taken = taken ? taken : &candidate;
                            ++tied;
                        }
                    }
                }
                // Also set when the run was only a hash collision; a shallower depth then
                // overwrites it, or the reset below does.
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
            // Exactly one file is left here, so taken is set.
            match.kind = NameMatch::Kind::Found;
            const QByteArray name(m_listedNames.data() + taken->nameAt, taken->nameSize);
            // The name as listed, not folded, since the path has to open where case counts. The
            // root has no Folder record, so its path is put together by hand.
            match.path = taken->folder < 0 ? QByteArray("/") + name : joinPath(m_folders[size_t(taken->folder)].path, name);
        }
        out[slot] = std::move(match);
    }
}

} // namespace finder
