#include "playlistmodel.h"

#include <QFile>

namespace playlist {

int PlaylistModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist only under the invalid root index.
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
    beginInsertRows({}, count(), count());
    m_entries.push_back(entry);
    endInsertRows();
}

void PlaylistModel::append(const Entries& entries)
{
    if (entries.empty())
        return;
    beginInsertRows({}, count(), count() + static_cast<int>(entries.size()) - 1);
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    endInsertRows();
}

void PlaylistModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void PlaylistModel::replace(Entries entries)
{
    beginResetModel();
    m_entries = std::move(entries);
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
    int first = 0;
    int last = count() - 1;
    while (first <= last && same(m_entries[size_t(first)], order[size_t(first)]))
        ++first;
    while (last >= first && same(m_entries[size_t(last)], order[size_t(last)]))
        --last;
    m_entries = std::move(order);
    if (first <= last)
        emit dataChanged(index(first), index(last), {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole, EntryRole});
}

namespace {

// Where to cut bytes at or before `cut` so that no UTF-8 sequence loses its
// tail: a lead byte whose sequence would not fit goes with the rest.
qsizetype utf8Boundary(const Entry& bytes, qsizetype cut)
{
    // A UTF-8 sequence is at most four bytes long, so its lead is found within four steps back.
    for (qsizetype back = 1; back <= 4 && back <= cut; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[cut - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // If E2 of the three-byte E2 82 AC is the last byte before a cut at 4096, back is 1 and
        // the cut becomes 4095. With all three bytes before the cut, back is 3 and it stays.
        return length > back ? cut - back : cut;
    }
    // No lead in reach, so the bytes are not valid UTF-8 and there is no sequence to spare.
    return cut;
}

} // namespace

QString PlaylistModel::displayText(const Entry& entry)
{
    if (entry.size() <= kShownBytes)
        return QFile::decodeName(entry);
    const qsizetype cut = utf8Boundary(entry, kShownBytes);
    return QFile::decodeName(entry.first(cut)) + QChar(0x2026);
}

} // namespace playlist
