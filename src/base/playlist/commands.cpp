/*
 * Each command changes its list in redo and turns that change back in undo, using positions that
 * fit only the list as the command left or found it. Steps must therefore be undone and redone
 * strictly in stack order. An EditStep runs its children through QUndoCommand, in order on redo
 * and backwards on undo, and then restores the frame that belongs to the resulting list.
 */
#include "commands.h"

#include "cleanups.h"
#include "editor.h"
#include "playlistmodel.h"
#include "shuffle.h"

namespace playlist {

namespace {

// Counts reserved slots as well as used ones, and an entry's bytes in full even where the list
// shares them.
size_t bytesOf(const Entries& entries)
{
    size_t bytes = entries.capacity() * sizeof(Entry);
    for (const Entry& entry : entries)
        bytes += size_t(entry.size());
    return bytes;
}

} // namespace

EditStep::EditStep(Editor& editor, const QString& label, const Frame& before)
    : QUndoCommand(label), m_editor(editor), m_before(before)
{
}

void EditStep::undo()
{
    // The current index is dropped before the children run, because their changes could leave it
    // on another entry or past the end.
    m_editor.leaveNoneCurrent();
    QUndoCommand::undo();
    m_editor.restore(m_before, changesFolder());
}

void EditStep::redo()
{
    // At the push the operation itself decides what stays current.
    if (m_after)
        m_editor.leaveNoneCurrent();
    QUndoCommand::redo();
    if (m_after)
        m_editor.restore(*m_after, changesFolder());
}

size_t EditStep::heldBytes() const
{
    size_t bytes = sizeof(*this);
    // The cast holds only while every child of a step is a ListCommand.
    for (int i = 0; i < childCount(); ++i)
        bytes += sizeof(ListCommand) + static_cast<const ListCommand*>(child(i))->heldBytes();
    return bytes;
}

AppendEntries::AppendEntries(PlaylistModel& list, Entries added, QUndoCommand* step)
    : ListCommand(list, step), m_added(std::move(added)), m_count(int(m_added.size()))
{
}

void AppendEntries::redo()
{
    m_list.append(m_added);
    m_added = {};
}

void AppendEntries::undo()
{
    const Entries& now = m_list.entries();
    // The entries are copied out before removeLast drops them. m_count gives their number, since
    // m_added was emptied by redo.
    m_added.assign(now.end() - m_count, now.end());
    m_list.removeLast(m_count);
}

size_t AppendEntries::heldBytes() const { return bytesOf(m_added); }

RemoveEntry::RemoveEntry(PlaylistModel& list, int row, QUndoCommand* step) : ListCommand(list, step), m_row(row) {}

void RemoveEntry::redo()
{
    m_removed = m_list.at(m_row);
    m_list.removeAt(m_row);
}

void RemoveEntry::undo()
{
    m_list.insertAt(m_row, m_removed);
    m_removed = {};
}

size_t RemoveEntry::heldBytes() const { return size_t(m_removed.size()); }

MoveEntry::MoveEntry(PlaylistModel& list, int from, int to, QUndoCommand* step)
    : ListCommand(list, step), m_from(from), m_to(to)
{
}

void MoveEntry::redo() { m_list.moveEntry(m_from, m_to); }

// Swapping the places is enough: moving 1 to 3 shifts the entries at 2 and 3 down by one, and
// moving 3 to 1 shifts them up again.
void MoveEntry::undo() { m_list.moveEntry(m_to, m_from); }

Reorder::Reorder(PlaylistModel& list, const std::vector<int>& order, QUndoCommand* step)
    : ListCommand(list, step), m_positions(order), m_count(int(order.size()))
{
}

Reorder::Reorder(PlaylistModel& list, quint64 seed, std::vector<int> drawn, LastDraw& last, QUndoCommand* step)
    : ListCommand(list, step), m_seed(seed), m_count(int(drawn.size())), m_last(&last)
{
    // This takes the shared slot from whichever step held it; that step draws again when it next
    // needs its order. m_count was read before drawn is moved away here.
    last = {this, std::move(drawn)};
}

Reorder::~Reorder()
{
    // Another step could be made at the same address.
    if (m_last && m_last->step == this)
        *m_last = {};
}

std::vector<int> Reorder::order()
{
    if (!m_positions.empty())
        return m_positions.values();
    // The draw must give the same order for the same count and seed, or undo would not match redo.
    if (m_last->step != this)
        *m_last = {this, drawOrder(m_count, m_seed)};
    return m_last->order;
}

void Reorder::redo() { m_list.permute(order()); }

void Reorder::undo()
{
    const std::vector<int> forward = order();
    std::vector<int> back(forward.size());
    // Inverts the order. For {2, 0, 1}, abc became cab; back is {1, 2, 0}, which picks a, b, c out
    // of cab.
    for (size_t i = 0; i < forward.size(); ++i)
        back[size_t(forward[i])] = int(i);
    m_list.permute(back);
}

size_t Reorder::heldBytes() const
{
    // The drawn order counts only for the step that holds the slot now, so it is not counted
    // twice.
    const size_t drawn = m_last && m_last->step == this ? m_last->order.capacity() * sizeof(int) : 0;
    return m_positions.heldBytes() + drawn;
}

ReverseEntries::ReverseEntries(PlaylistModel& list, const ReversedRuns& runs, QUndoCommand* step)
    : ListCommand(list, step), m_runs(runs)
{
}

void ReverseEntries::redo() { m_list.reverseRuns(m_runs, false); }

void ReverseEntries::undo() { m_list.reverseRuns(m_runs, true); }

size_t ReverseEntries::heldBytes() const { return m_runs.sizes.heldBytes(); }

RemovePositions::RemovePositions(PlaylistModel& list, const std::vector<int>& removed, QUndoCommand* step)
    : ListCommand(list, step), m_positions(removed)
{
}

void RemovePositions::redo()
{
    const Entries& now = m_list.entries();
    const Positions removed = m_positions.values();
    m_removed.clear();
    m_removed.reserve(removed.size());
    // The entries are saved while the positions still fit the list, before replace changes it.
    for (int at : removed)
        m_removed.push_back(now[size_t(at)]);
    m_list.replace(without(now, removed));
}

void RemovePositions::undo()
{
    const Entries& now = m_list.entries();
    Entries restored;
    restored.reserve(now.size() + m_removed.size());
    size_t kept = 0;
    size_t back = 0;
    const size_t total = now.size() + m_removed.size();
    // Merges the two lists by final position. With a, c in the list and b, d removed from 1 and 3,
    // places 0 to 3 take a, b, c, d. This needs ascending positions.
    for (size_t i = 0; i < total; ++i) {
        if (back < m_positions.size() && size_t(m_positions[back]) == i)
            restored.push_back(m_removed[back++]);
        else
            restored.push_back(now[kept++]);
    }
    m_removed = {};
    m_list.replace(std::move(restored));
}

size_t RemovePositions::heldBytes() const
{
    return m_positions.heldBytes() + bytesOf(m_removed);
}

ReplaceList::ReplaceList(PlaylistModel& list, Entries replacement, QUndoCommand* step)
    : ListCommand(list, step), m_held(std::move(replacement))
{
}

void ReplaceList::swap()
{
    // The shown list is copied before replace overwrites it. Each call exchanges the two lists, so
    // the same function serves both undo and redo.
    Entries shown = m_list.entries();
    m_list.replace(std::move(m_held));
    m_held = std::move(shown);
}

size_t ReplaceList::heldBytes() const { return bytesOf(m_held); }

} // namespace playlist
