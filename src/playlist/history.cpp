/*
 * Works out what one operation did to the two lists, plays that change backwards and forwards, and
 * keeps it as a step on an undo stack. The outermost begin() copies both lists and the frame; the
 * matching end() compares them with the lists as they then are and pushes a step unless neither
 * list changed. Entries are recognised by their shared buffer rather than their text, so lists
 * must pass on copies of an entry and not rebuild it. Undo and redo first check that the list
 * sizes still suit the step, because steps store bare positions.
 */
#include "history.h"

#include "cleanups.h"
#include "playlistmodel.h"

#include <algorithm>
#include <tuple>

namespace playlist {

namespace {

// Copies of one QByteArray share their bytes; that is how an entry is
// recognised in its new place.
bool same(const Entry& a, const Entry& b) { return a.constData() == b.constData() && a.size() == b.size(); }

// An entry's identity and its place. Position comes last in the order, so entries sharing one
// buffer stay in list order and the k-th copy before pairs with the k-th copy after.
struct Sharing {
    const char* data;
    qsizetype size;
    int position;
    bool operator<(const Sharing& other) const
    {
        return std::tie(data, size, position) < std::tie(other.data, other.size, other.position);
    }
};

std::vector<Sharing> bySharing(const Entries& entries)
{
    std::vector<Sharing> out;
    out.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        out.push_back({entries[i].constData(), entries[i].size(), int(i)});
    std::sort(out.begin(), out.end());
    return out;
}

// The same for any order of the same shared entries: lists whose sums differ
// cannot be one another's reorder, which spares sorting both (a Load).
quintptr sharingSum(const Entries& entries)
{
    // Unsigned, so overflow wraps alike in any order. Equal sums are only a hint; between() still
    // compares the sorted lists.
    quintptr sum = 0;
    for (const Entry& entry : entries)
        sum += quintptr(entry.constData()) + quintptr(entry.size());
    return sum;
}

} // namespace

bool sameEntries(const Entries& a, const Entries& b)
{
    // The size test must come first, since std::equal reads as many entries of b as a has. Equal
    // text in separate buffers does not match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// The count is kept even though nothing changes, because Step::fits() checks it for both lists.
ListChange ListChange::unchanged(int count)
{
    ListChange change;
    change.m_countBefore = change.m_countAfter = count;
    return change;
}

ListChange ListChange::moved(int from, int to, int count)
{
    ListChange change = unchanged(count);
    if (from != to) {
        change.m_kind = Kind::Move;
        change.m_index = from;
        change.m_to = to;
    }
    return change;
}

ListChange ListChange::reordered(const std::vector<int>& order)
{
    ListChange change = unchanged(int(order.size()));
    // Every entry in its old place (a shuffle of one entry, say) is no change.
    if (std::is_sorted(order.begin(), order.end()))
        return change;
    change.m_kind = Kind::Reorder;
    // Narrowed to 16 bits, so positions must stay below kMaxEntries; end() tests that before it
    // comes here. The order {2,0,1} turns [a,b,c] into [c,a,b].
    change.m_positions.assign(order.begin(), order.end());
    return change;
}

// Tries the shapes that need the least storage first and falls back to keeping the whole old list.
ListChange ListChange::between(const Entries& before, const Entries& after)
{
    const size_t n = before.size();
    const size_t m = after.size();
    ListChange change;
    change.m_countBefore = int(n);
    change.m_countAfter = int(m);

    size_t prefix = 0;
    while (prefix < std::min(n, m) && same(before[prefix], after[prefix]))
        ++prefix;
    if (prefix == n && n == m)
        return change;
    // Here m is greater than n. Nothing is held yet, as the added entries are in the list; undo()
    // collects them when it takes them out.
    if (prefix == n) {
        change.m_kind = Kind::Append;
        return change;
    }
    // From [a,b,c,d] to [a,c,d] the prefix is 1, and every later entry must have moved up one
    // place: index 1 and entry b are kept.
    if (m + 1 == n) {
        bool closedUp = true;
        for (size_t i = prefix; i < m && closedUp; ++i)
            closedUp = same(before[i + 1], after[i]);
        if (closedUp) {
            change.m_kind = Kind::RemoveOne;
            change.m_index = int(prefix);
            change.m_held = {before[prefix]};
            return change;
        }
    }
    if (m == n && n <= size_t(kMaxEntries) && sharingSum(before) == sharingSum(after)) {
        const std::vector<Sharing> old = bySharing(before);
        const std::vector<Sharing> now = bySharing(after);
        const bool permuted = std::equal(old.begin(), old.end(), now.begin(), [](const Sharing& a, const Sharing& b) {
            return a.data == b.data && a.size == b.size;
        });
        if (permuted) {
            change.m_kind = Kind::Reorder;
            change.m_positions.resize(n);
            // Both sorted lists name the same entry at k, so its new place maps to its old one.
            // Before [a,b,c] and after [c,a,b] give {2,0,1}, however the buffers lie in memory.
            for (size_t k = 0; k < n; ++k)
                change.m_positions[size_t(now[k].position)] = std::int16_t(old[k].position);
            return change;
        }
    }
    if (m < n && n <= size_t(kMaxEntries)) {
        std::vector<std::int16_t> removed;
        Entries held;
        // One pass: each old entry is either the next survivor or a removed one. From [a,b,c,d] to
        // [b,d] it notes positions 0 and 2 and holds a and c. If j stops short of m, the new list
        // also has new or reordered entries, and this form does not fit.
        size_t j = 0;
        for (size_t i = 0; i < n; ++i) {
            if (j < m && same(before[i], after[j])) {
                ++j;
            } else {
                removed.push_back(std::int16_t(i));
                held.push_back(before[i]);
            }
        }
        if (j == m) {
            change.m_kind = Kind::RemoveSome;
            change.m_positions = std::move(removed);
            change.m_held = std::move(held);
            return change;
        }
    }
    change.m_kind = Kind::Replace;
    change.m_held = before;
    return change;
}

// Needs the list in the state before the change, since positions and indexes refer to that state.
void ListChange::redo(PlaylistModel& list)
{
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Append:
        // m_held was filled by undo(). It is emptied afterwards because the list has the entries
        // again.
        list.append(m_held);
        m_held.clear();
        break;
    case Kind::RemoveOne:
        list.removeAt(m_index);
        break;
    case Kind::Move:
        list.moveEntry(m_index, m_to);
        break;
    case Kind::Reorder: {
        const Entries& now = list.entries();
        Entries order;
        order.reserve(now.size());
        for (std::int16_t from : m_positions)
            order.push_back(now[size_t(from)]);
        list.rearrange(std::move(order));
        break;
    }
    case Kind::RemoveSome: {
        Positions removed(m_positions.begin(), m_positions.end());
        list.replace(without(list.entries(), removed));
        break;
    }
    case Kind::Replace:
        swapHeld(list);
        break;
    }
}

void ListChange::undo(PlaylistModel& list)
{
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Append: {
        const Entries& now = list.entries();
        // The tail is copied before the list lets go of it, as redo() has no other source for it.
        // With two entries before and [a,b,c,d] now, c and d are held.
        m_held.assign(now.begin() + m_countBefore, now.end());
        if (m_held.size() == 1)
            list.removeAt(m_countBefore);
        else
            list.replace(Entries(now.begin(), now.begin() + m_countBefore));
        break;
    }
    case Kind::RemoveOne: {
        // m_held keeps its entry here, since the redo of a removal does not collect it again for
        // the next undo.
        Entries restored = list.entries();
        restored.insert(restored.begin() + m_index, m_held.front());
        list.replace(std::move(restored));
        break;
    }
    case Kind::Move:
        list.moveEntry(m_to, m_index);
        break;
    case Kind::Reorder: {
        const Entries& now = list.entries();
        Entries order(now.size());
        // The inverse of redo(): with {2,0,1} and [c,a,b], c goes to place 2, a to 0 and b to 1.
        for (size_t i = 0; i < m_positions.size(); ++i)
            order[size_t(m_positions[i])] = now[i];
        list.rearrange(std::move(order));
        break;
    }
    case Kind::RemoveSome: {
        const Entries& now = list.entries();
        Entries restored;
        restored.reserve(size_t(m_countBefore));
        size_t kept = 0;
        size_t back = 0;
        // Merges by old position, which relies on m_positions ascending. Positions {0,2}, held
        // [a,c] and list [b,d] give a, b, c, d.
        for (int i = 0; i < m_countBefore; ++i) {
            if (back < m_positions.size() && m_positions[back] == i)
                restored.push_back(m_held[back++]);
            else
                restored.push_back(now[kept++]);
        }
        list.replace(std::move(restored));
        break;
    }
    case Kind::Replace:
        swapHeld(list);
        break;
    }
}

// The list shown and the one held change places.
void ListChange::swapHeld(PlaylistModel& list)
{
    // Copied first, because replace() takes over the list. One swap serves both directions, so
    // undo and redo must alternate.
    Entries shown = list.entries();
    list.replace(std::move(m_held));
    m_held = std::move(shown);
}

size_t ListChange::heldBytes() const
{
    size_t bytes = m_held.capacity() * sizeof(Entry) + m_positions.capacity() * sizeof(std::int16_t);
    for (const Entry& entry : m_held)
        bytes += size_t(entry.size());
    return bytes;
}

Step::Step(EditorTarget& target, const QString& label, ListChange playlist, ListChange cover, const Frame& before,
           const Frame& after)
    : QUndoCommand(label)
    , m_target(target)
    , m_playlist(std::move(playlist))
    , m_cover(std::move(cover))
    , m_before(before)
    , m_after(after)
{
}

void Step::undo()
{
    // The current entry goes before the rows change, and the frame comes last because its current
    // row refers to the restored list.
    m_target.clearCurrent();
    m_playlist.undo(m_target.playlistModel());
    m_cover.undo(m_target.coverModel());
    m_target.setFrame(m_before);
}

void Step::redo()
{
    // QUndoStack::push() calls redo() at once; without this flag a reorder, for instance, would be
    // applied twice.
    if (m_done) {
        // Pushed after the change was made.
        m_done = false;
        return;
    }
    m_target.clearCurrent();
    m_playlist.redo(m_target.playlistModel());
    m_cover.redo(m_target.coverModel());
    m_target.setFrame(m_after);
}

// Compares counts, not contents. Matching counts keep the stored positions within the lists.
bool Step::fits(bool undoing, int playlistCount, int coverCount) const
{
    if (undoing)
        return playlistCount == m_playlist.countAfter() && coverCount == m_cover.countAfter();
    return playlistCount == m_playlist.countBefore() && coverCount == m_cover.countBefore();
}

size_t Step::heldBytes() const { return sizeof(*this) + m_playlist.heldBytes() + m_cover.heldBytes(); }

// QUndoStack accepts a limit only while it is empty, so it is set here.
History::History(EditorTarget& target) : m_target(target) { m_stack.setUndoLimit(kStepsKept); }

void History::begin()
{
    if (m_depth++ > 0)
        return;
    // Copies of the entries share their bytes, which is what lets end() recognise them.
    m_playlistBefore = m_target.playlistModel().entries();
    m_coverBefore = m_target.coverModel().entries();
    m_frameBefore = m_target.frame();
}

void History::end(const QString& label)
{
    // Only the outermost end() pushes, under its own label; labels of inner changes are dropped.
    if (--m_depth > 0)
        return;
    const Entries& playlistAfter = m_target.playlistModel().entries();
    const Entries& coverAfter = m_target.coverModel().entries();
    // The announced order must hold valid positions, as they index the old list here. If it does
    // not match what happened, between() works the change out.
    const bool asExpected = !m_expectedOrder.empty() && m_expectedOrder.size() == m_playlistBefore.size()
                            && m_expectedOrder.size() == playlistAfter.size() && m_playlistBefore.size() <= size_t(kMaxEntries)
                            && std::equal(playlistAfter.begin(), playlistAfter.end(), m_expectedOrder.begin(),
                                          [&](const Entry& now, int from) { return same(now, m_playlistBefore[size_t(from)]); });
    ListChange playlist = asExpected ? ListChange::reordered(m_expectedOrder)
                                     : ListChange::between(m_playlistBefore, playlistAfter);
    // Cleared even when it was not used, so that it cannot be taken for the next change's order.
    m_expectedOrder.clear();
    // The cover list usually holds what the playlist holds, before and after
    // (a Load, a clean-up): then it changed alike.
    ListChange cover = sameEntries(m_coverBefore, m_playlistBefore) && sameEntries(coverAfter, playlistAfter)
                           ? playlist
                           : ListChange::between(m_coverBefore, coverAfter);
    m_playlistBefore.clear();
    m_coverBefore.clear();
    // A change of the current entry or buttons alone leaves no step.
    if (playlist.isNone() && cover.isNone())
        return;
    m_stack.push(new Step(m_target, label, std::move(playlist), std::move(cover), m_frameBefore, m_target.frame()));
}

void History::pushMove(const QString& label, int from, int to, const Frame& before)
{
    // Inside a recorded change the move is part of it, and end() finds it by comparison.
    if (recording() || from == to)
        return;
    m_stack.push(new Step(m_target, label, ListChange::moved(from, to, m_target.playlistModel().count()),
                          ListChange::unchanged(m_target.coverModel().count()), before, m_target.frame()));
}

void History::undo()
{
    // Refused while recording, since the copies from begin() would no longer match. nextFits()
    // comes last because it needs a step to look at.
    if (!recording() && m_stack.canUndo() && nextFits(true))
        m_stack.undo();
}

void History::redo()
{
    if (!recording() && m_stack.canRedo() && nextFits(false))
        m_stack.redo();
}

bool History::nextFits(bool undoing)
{
    // index() counts the steps applied, so the one to undo stands just below it and the one to
    // redo at it.
    const auto* step = static_cast<const Step*>(m_stack.command(undoing ? m_stack.index() - 1 : m_stack.index()));
    if (step->fits(undoing, m_target.playlistModel().count(), m_target.coverModel().count()))
        return true;
    // The other steps build on the same sequence of states, so they go too. This deletes step,
    // which must not be used afterwards.
    m_stack.clear();
    return false;
}

size_t History::heldBytes() const
{
    size_t bytes = 0;
    // Undone steps count as well; bytes shared between steps are counted in each.
    for (int i = 0; i < m_stack.count(); ++i)
        bytes += static_cast<const Step*>(m_stack.command(i))->heldBytes();
    return bytes;
}

} // namespace playlist
