#pragma once
// The entries of one list box, for a QListView. The view asks only for the
// rows it paints, so 32,767 entries cost no more than the bytes themselves.
#include "entries.h"
#include "songs.h"

#include <QPointer>

#include <vector>

#include <QAbstractListModel>

namespace playlist {

struct ReversedRuns;

class PlaylistModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The raw bytes of an entry.
    static constexpr int EntryRole = Qt::UserRole + 1;
    // With titles shown, a file entry's length ("m:ss", "" when not known),
    // painted at the right of its row.
    static constexpr int LengthRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return static_cast<int>(m_entries.size()); }
    const Entry& at(int row) const { return m_entries[static_cast<size_t>(row)]; }
    const Entries& entries() const { return m_entries; }
    // Whether any entry's text is empty, kept up to date by every change.
    bool hasEmpty() const { return m_emptyCount > 0; }
    // Whether any entry is a '#' line or empty (see isLineEntry), kept up to
    // date by every change once asked; a new list is read at the first
    // question, so that a Load does not read each entry for it.
    bool hasLines() const;

    void append(const Entry& entry);
    void append(const Entries& entries);
    void removeAt(int row);
    // The entry goes in at row, those from row on moving down by one.
    void insertAt(int row, const Entry& entry);
    // The last count entries go.
    void removeLast(int count);
    // Empties the list and fills it again in one go.
    void replace(Entries entries);
    // The same number of entries in a new order. Only the rows whose entry
    // changed are reported, so the view keeps its layout of every row.
    void rearrange(Entries order);
    // The entry at from goes to index to, those between closing up. Only the
    // rows from one index to the other are reported changed.
    void moveEntry(int from, int to);
    // Entry i becomes the one that stood at order[i]. The entries are moved,
    // not copied; an order that does not hold every index once changes nothing.
    void permute(const std::vector<int>& order);
    // Reverse Order in place (see reverseRuns); the rows between the header
    // and the lines after the last real entry are reported.
    void reverseRuns(const ReversedRuns& runs, bool back);

    // How an entry is painted: the bytes decoded as the file system would.
    // Only the first kShownBytes are decoded, so a huge line costs no more
    // than a long path; a cut text ends in an ellipsis.
    static constexpr qsizetype kShownBytes = 4096;
    static QString displayText(const Entry& entry);

    // What the model knows of the songs: it only asks the source, never
    // waits for a file. None: every row shows its entry.
    void setTagSource(tags::TagSource* source);
    tags::TagSource* tagSource() const { return m_tags; }
    // Show Titles: file entries read "Artist – Title" with their length.
    void setShowTitles(bool on);
    bool showTitles() const { return m_showTitles; }
    // The folder relative entries are read against (the editor's).
    void setListFolder(const QByteArray& folder) { m_folder = folder; }
    const QByteArray& listFolder() const { return m_folder; }
    // The file a file entry names, by its text alone (no disk is asked).
    QByteArray pathOf(const Entry& entry) const;
    static QByteArray pathOf(const Entry& entry, const QByteArray& folder);
    // The tags known for entry's file; nullptr when none (yet).
    const tags::Tags* tagsOf(const Entry& entry) const;
    TagsOf tagsLookup() const
    {
        return [this](const Entry& entry) { return tagsOf(entry); };
    }
    // Asks the source for every file of the list, rows first..last (those
    // on screen) first, then outwards.
    void wantAround(int first, int last);
    // Files read after the list's own (the finder's results), so that they
    // come with their tags when they are added.
    void setAlsoWanted(std::vector<QByteArray> paths) { m_alsoWanted = std::move(paths); }
    const std::vector<QByteArray>& alsoWanted() const { return m_alsoWanted; }
    // The files wantAround asks for, from entries read against folder, then
    // also: on any thread, so that a long list's wish is made off the
    // interface one.
    static std::vector<QByteArray> wishAround(const Entries& entries, const QByteArray& folder, int first, int last,
                                              const std::vector<QByteArray>& also);
    // Tags came in or the rows' form changed: every row's texts may differ
    // (a view repaints the rows it shows).
    void songsChanged();

private:
    QVariant songData(int row, int role) const;
    void changed(int first, int last);
    void recountEmpty();
    void recountLines() const;
    void countLines(int change)
    {
        if (m_lineCount >= 0)
            m_lineCount += change;
    }

    Entries m_entries;
    int m_emptyCount = 0;
    mutable int m_lineCount = 0; // -1: not counted yet
    QPointer<tags::TagSource> m_tags;
    std::vector<QByteArray> m_alsoWanted;
    bool m_showTitles = false;
    QByteArray m_folder;
};

} // namespace playlist
