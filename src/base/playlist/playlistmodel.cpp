/*
 * Serves a flat list of entries to a Qt view and keeps two tallies beside it, of empty entries and
 * of line entries. Texts come from data(), which passes file entries to songData() to be joined
 * with a title and tags. Changes in the number of rows go between Qt's begin and end calls;
 * reorderings that keep it are announced by changed(). Reading a row only looks tags up, while
 * wantAround() is what asks the source for them.
 */
#include "playlistmodel.h"

#include "cleanups.h"
#include "entrykind.h"
#include "listfolder.h"
#include "reorder.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace playlist {

int PlaylistModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole:
    case LengthRole:
        if (kindOf(at(index.row())) == EntryKind::File)
            return songData(index.row(), role);
        // An entry that is no file has neither length nor description; its own text serves the
        // other three roles.
        if (role == Qt::AccessibleDescriptionRole || role == LengthRole)
            return {};
        return displayText(at(index.row()));
    case EntryRole:
        return at(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void PlaylistModel::append(const Entry& entry)
{
    // The tallies are brought up to date before endInsertRows(), because whoever that notifies may
    // ask hasEmpty() or hasLines() at once.
    beginInsertRows({}, count(), count());
    m_entries.push_back(entry);
    m_emptyCount += entry.isEmpty() ? 1 : 0;
    countLines(isLineEntry(entry) ? 1 : 0);
    endInsertRows();
}

void PlaylistModel::append(const Entries& entries)
{
    if (entries.empty())
        return;
    // Qt wants the first and last new row, both included: 3 entries added to 10 make rows 10 to
    // 12. An empty batch has no such range, hence the return above.
    beginInsertRows({}, count(), count() + static_cast<int>(entries.size()) - 1);
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    m_emptyCount += static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.isEmpty(); }));
    if (m_lineCount >= 0)
        countLines(static_cast<int>(std::count_if(entries.begin(), entries.end(), isLineEntry)));
    endInsertRows();
}

void PlaylistModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    // Both tallies read the entry, so they come before the erase; afterwards row would hold the
    // next entry or none.
    m_emptyCount -= at(row).isEmpty() ? 1 : 0;
    countLines(isLineEntry(at(row)) ? -1 : 0);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void PlaylistModel::insertAt(int row, const Entry& entry)
{
    if (row < 0 || row > count())
        return;
    beginInsertRows({}, row, row);
    m_entries.insert(m_entries.begin() + row, entry);
    m_emptyCount += entry.isEmpty() ? 1 : 0;
    countLines(isLineEntry(entry) ? 1 : 0);
    endInsertRows();
}

void PlaylistModel::removeLast(int n)
{
    if (n <= 0 || n > count())
        return;
    beginRemoveRows({}, count() - n, count() - 1);
    // The line entries that leave are counted while still in the list. At -1 the pass is skipped,
    // since countLines() would drop its result.
    if (m_lineCount >= 0)
        countLines(-static_cast<int>(std::count_if(m_entries.end() - n, m_entries.end(), isLineEntry)));
    m_entries.erase(m_entries.end() - n, m_entries.end());
    recountEmpty();
    endRemoveRows();
}

void PlaylistModel::replace(Entries entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    recountEmpty();
    m_lineCount = -1;
    endResetModel();
}

void PlaylistModel::rearrange(Entries order)
{
    if (order.size() != m_entries.size()) {
        replace(std::move(order));
        return;
    }
    // Entries copied from one another share their bytes, so an entry that kept
    // its place is the very same data.
    const auto same = [](const Entry& a, const Entry& b) { return a.constData() == b.constData() && a.size() == b.size(); };
    // Closes in on the changed stretch from both ends: when A B C D E becomes A C D B E, first
    // stops at 1 and last at 3. Equal text in separate buffers counts as changed, which only
    // widens the range. If all rows match, first passes last and nothing is reported.
    int first = 0;
    int last = count() - 1;
    while (first <= last && same(m_entries[size_t(first)], order[size_t(first)]))
        ++first;
    while (last >= first && same(m_entries[size_t(last)], order[size_t(last)]))
        --last;
    m_entries = std::move(order);
    // Only the sizes were compared, so the new list may hold other entries and neither tally can
    // be kept.
    recountEmpty();
    m_lineCount = -1;
    if (first <= last)
        changed(first, last);
}

void PlaylistModel::moveEntry(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // The walk is left at its defaults, as applyMove() reads only from and to. The tallies stand,
    // since the same entries remain.
    applyMove(m_entries, MoveStep{from, to, {}});
    changed(std::min(from, to), std::max(from, to));
}

void PlaylistModel::permute(const std::vector<int>& order)
{
    const int n = count();
    if (order.size() != m_entries.size() || n == 0)
        return;
    // An index twice would take one entry twice and lose another.
    std::vector<char> seen(m_entries.size(), 0);
    // The whole order is checked before an entry is moved, so a refused one leaves the list
    // untouched. For A B C, the order 2, 0, 1 gives C A B, while 2, 0, 0 is refused at its last
    // index.
    for (int from : order) {
        if (from < 0 || from >= n || seen[size_t(from)])
            return;
        seen[size_t(from)] = 1;
    }
    Entries next;
    next.reserve(m_entries.size());
    for (int from : order)
        next.push_back(std::move(m_entries[size_t(from)]));
    m_entries = std::move(next);
    changed(0, n - 1);
}

void PlaylistModel::reverseRuns(const ReversedRuns& runs, bool back)
{
    if (runs.begin < 0 || runs.end > count() || runs.end - runs.begin < 2)
        return;
    // Qualified because the member of the same name hides the free function. runs.end is
    // exclusive, so the last row reported is one less.
    playlist::reverseRuns(m_entries, runs, back);
    changed(runs.begin, runs.end - 1);
}

void PlaylistModel::changed(int first, int last)
{
    emit dataChanged(index(first), index(last),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole,
                      LengthRole, EntryRole});
}

QVariant PlaylistModel::songData(int row, int role) const
{
    const Entry& entry = at(row);
    const bool rowOfSong = m_showTitles && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == LengthRole);
    // With titles off, a file row shows its plain entry and has no length; tooltip and description
    // go on to the song's data either way.
    if (!rowOfSong && role != Qt::ToolTipRole && role != Qt::AccessibleDescriptionRole)
        return role == LengthRole ? QVariant() : QVariant(displayText(entry));
    const int extinf = extinfRow(m_entries, row);
    const std::optional<Extinf> title = extinf >= 0 ? extinfOf(m_entries[size_t(extinf)]) : std::nullopt;
    const tags::Tags* tags = tagsOf(entry);
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
        return songDescription(entry, title, tags);
    const SongRow song = songRow(entry, title, tags);
    switch (role) {
    case LengthRole:
        return song.length;
    case Qt::AccessibleTextRole:
        return song.length.isEmpty() ? song.text : song.text + QStringLiteral(", ") + song.length;
    default:
        return song.text;
    }
}

void PlaylistModel::setTagSource(tags::TagSource* source)
{
    m_tags = source;
    songsChanged();
}

void PlaylistModel::setShowTitles(bool on)
{
    if (on == m_showTitles)
        return;
    m_showTitles = on;
    songsChanged();
}

namespace {
// The model never waits for the disk: a Windows path turned is not looked for.
bool askNoDisk(const QByteArray&) { return false; }

// Whether an absolute path is written as cleanedPath would write it: most
// entries are, and then are their own path, without a copy.
bool isClean(const Entry& path)
{
    // One pass: every '/' is followed by a name that is neither empty, "."
    // nor "..". (A look for each pattern apart costs the list's totals most
    // of their time.)
    const char* at = path.constData();
    const char* const end = at + path.size();
    // The search resumes at the name just checked, which is not at the end, so the remaining
    // length stays above zero. "/a/.b" passes, "/a/../b" fails at its second slash and "/a/" at
    // its last.
    while ((at = static_cast<const char*>(std::memchr(at, '/', size_t(end - at))))) {
        const char* name = ++at;
        if (name == end || *name == '/')
            return false;
        if (*name == '.' && (name + 1 == end || name[1] == '/' || (name[1] == '.' && (name + 2 == end || name[2] == '/'))))
            return false;
    }
    return true;
}

} // namespace

QByteArray PlaylistModel::pathOf(const Entry& entry) const { return pathOf(entry, m_folder); }

// wishAround() and tagsOf() both form their paths here, so under one folder a file is asked for
// and looked up by the same path.
QByteArray PlaylistModel::pathOf(const Entry& entry, const QByteArray& folder)
{
    if (entry.startsWith('/') && isClean(entry))
        return entry;
    return cleanedPath(resolvedEntry(entry, folder, askNoDisk));
}

const tags::Tags* PlaylistModel::tagsOf(const Entry& entry) const
{
    // The QPointer turns null once the source is destroyed, so a source that is gone reads as no
    // tags.
    if (!m_tags || kindOf(entry) != EntryKind::File)
        return nullptr;
    return m_tags->find(pathOf(entry));
}

void PlaylistModel::wantAround(int first, int last)
{
    if (m_tags)
        m_tags->want(wishAround(m_entries, m_folder, first, last, m_alsoWanted));
}

std::vector<QByteArray> PlaylistModel::wishAround(const Entries& entries, const QByteArray& folder, int first, int last,
                                                  const std::vector<QByteArray>& also)
{
    std::vector<QByteArray> paths;
    paths.reserve(entries.size() + also.size());
    for (const int row : rowsNearestFirst(static_cast<int>(entries.size()), first, last)) {
        const Entry& entry = entries[static_cast<size_t>(row)];
        if (kindOf(entry) == EntryKind::File)
            paths.push_back(pathOf(entry, folder));
    }
    paths.insert(paths.end(), also.begin(), also.end());
    return paths;
}

void PlaylistModel::songsChanged()
{
    // An empty list has no rows to name. EntryRole is left out, since the bytes themselves stay as
    // they were.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole,
                          LengthRole});
}

bool PlaylistModel::hasLines() const
{
    if (m_lineCount < 0)
        recountLines();
    return m_lineCount > 0;
}

void PlaylistModel::recountLines() const
{
    m_lineCount = static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), isLineEntry));
}

void PlaylistModel::recountEmpty()
{
    m_emptyCount = static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.isEmpty(); }));
}

namespace {

// Where to cut bytes at or before `cut` so that no UTF-8 sequence loses its
// tail: a lead byte whose sequence would not fit goes with the rest.
qsizetype utf8Boundary(const Entry& bytes, qsizetype cut)
{
    // Looks back for the last lead byte. A three-byte sequence starting at 4095 has one byte
    // before a cut at 4096, so the cut moves to 4095; one starting at 4093 just fits and the cut
    // stays. Four continuation bytes in a row are not valid UTF-8, and the cut is left alone.
    for (qsizetype back = 1; back <= 4 && back <= cut; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[cut - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? cut - back : cut;
    }
    return cut;
}

} // namespace

QString PlaylistModel::displayText(const Entry& entry)
{
    if (entry.size() <= kShownBytes)
        return QFile::decodeName(entry);
    // Cutting before decoding bounds the work: an entry of 5000 bytes decodes 4096 of them, or up
    // to three fewer.
    const qsizetype cut = utf8Boundary(entry, kShownBytes);
    return QFile::decodeName(entry.first(cut)) + QChar(0x2026);
}

} // namespace playlist
