#include "playlistmodel.h"

#include <QFile>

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

QString PlaylistModel::displayText(const Entry& entry) { return QFile::decodeName(entry); }

} // namespace playlist
