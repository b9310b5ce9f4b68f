#pragma once
// The entries of one list box, for a QListView. The view asks only for the
// rows it paints, so 32,767 entries cost no more than the bytes themselves.
#include "entries.h"

#include <QAbstractListModel>

namespace playlist {

class PlaylistModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The raw bytes of an entry.
    static constexpr int EntryRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return static_cast<int>(m_entries.size()); }
    const Entry& at(int row) const { return m_entries[static_cast<size_t>(row)]; }
    const Entries& entries() const { return m_entries; }

    void append(const Entry& entry);
    void append(const Entries& entries);
    void removeAt(int row);
    // Empties the list and fills it again in one go.
    void replace(Entries entries);
    // The same number of entries in a new order. Only the rows whose entry
    // changed are reported, so the view keeps its layout of every row.
    void rearrange(Entries order);

    // How an entry is painted: the bytes decoded as the file system would.
    // Only the first kShownBytes are decoded, so a huge line costs no more
    // than a long path; a cut text ends in an ellipsis.
    static constexpr qsizetype kShownBytes = 4096;
    static QString displayText(const Entry& entry);

private:
    Entries m_entries;
};

} // namespace playlist
