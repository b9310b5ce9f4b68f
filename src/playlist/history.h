#pragma once
// Undo and redo of the playlist editor. A step keeps what it changed and no
// more: the entries it added or took away (sharing their bytes with the
// playlist), a move's two places, or a new order as 16-bit positions, plus
// the current entry and the button states before and after.
#include "buttons.h"
#include "entries.h"

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstdint>
#include <vector>

namespace playlist {

class PlaylistModel;

// What goes with the entries: the current entry (-1 for none) and the buttons.
struct Frame {
    int current = -1;
    ButtonStates buttons;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The whole editor, as tests compare it before and after a step.
struct EditorState {
    Entries entries; // lst_mp3
    Entries cover;   // List2
    Frame frame;
    friend bool operator==(const EditorState&, const EditorState&) = default;
};

// Whether two lists hold the very same entries (copies of one QByteArray,
// sharing their bytes) in the same order.
bool sameEntries(const Entries& a, const Entries& b);

// One list's change from one state to the next, and back.
class ListChange {
public:
    // Entries are matched by their shared bytes (copies of one QByteArray),
    // so an appended tail, one removed entry, a new order or a set of removed
    // entries is found without comparing contents. Anything else is kept as
    // the whole list it replaced.
    static ListChange between(const Entries& before, const Entries& after);
    // The entry at from now stands at to, the others keep their order.
    static ListChange moved(int from, int to, int count);
    static ListChange unchanged(int count);
    // A new order given as old positions (after[i] = before[order[i]]).
    static ListChange reordered(const std::vector<int>& order);

    bool isNone() const { return m_kind == Kind::None; }
    // The entry counts this change goes from and to.
    int countBefore() const { return m_countBefore; }
    int countAfter() const { return m_countAfter; }

    // The list in the state after, from the list in the state before; and back.
    void redo(PlaylistModel& list);
    void undo(PlaylistModel& list);

    // What the change holds on to beyond the playlist itself, in bytes
    // (its own containers; entries it keeps while they are out of the list
    // are counted at their size).
    size_t heldBytes() const;

    enum class Kind { None, Append, RemoveOne, Move, Reorder, RemoveSome, Replace };
    Kind kind() const { return m_kind; }

private:
    void swapHeld(PlaylistModel& list);

    Kind m_kind = Kind::None;
    int m_countBefore = 0;
    int m_countAfter = 0;
    int m_index = 0; // RemoveOne: where; Move: from
    int m_to = 0;    // Move: to
    // Append: the added entries while undone; RemoveOne, RemoveSome: the
    // removed ones; Replace: the list not shown now.
    Entries m_held;
    // Reorder: after[i] = before[m_positions[i]]; RemoveSome: where the
    // removed entries stood, ascending.
    std::vector<std::int16_t> m_positions;
};

// What a step works on: the window's two lists and its frame.
class EditorTarget {
public:
    virtual ~EditorTarget() = default;
    virtual PlaylistModel& playlistModel() = 0;
    virtual PlaylistModel& coverModel() = 0;
    virtual Frame frame() const = 0;
    // Leaves no entry current, before the lists change under the selection.
    virtual void clearCurrent() = 0;
    virtual void setFrame(const Frame& frame) = 0;
};

class Step final : public QUndoCommand {
public:
    Step(EditorTarget& target, const QString& label, ListChange playlist, ListChange cover, const Frame& before,
         const Frame& after);

    void undo() override;
    void redo() override; // the first one, at the push, finds the change done

    // Whether lists of these sizes are what this step expects before its
    // undo (undoing) or its redo.
    bool fits(bool undoing, int playlistCount, int coverCount) const;
    size_t heldBytes() const;

private:
    EditorTarget& m_target;
    ListChange m_playlist;
    ListChange m_cover;
    Frame m_before;
    Frame m_after;
    bool m_done = true;
};

// The editor's history: a QUndoStack of Steps, and the record of the state
// before a change that is being made.
class History {
public:
    // Steps kept; the oldest go first.
    static constexpr int kStepsKept = 100;

    explicit History(EditorTarget& target);

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }

    // A change begins: notes the state before it. Changes begun inside a
    // change are part of it.
    void begin();
    // The change ends: pushes a step when the entries or their order changed.
    void end(const QString& label);
    bool recording() const { return m_depth > 0; }
    // The change being made is this new order of the playlist's entries
    // (after[i] = before[order[i]]), known already: end() checks it against
    // the lists instead of working it out.
    void expectOrder(std::vector<int> order) { m_expectedOrder = std::move(order); }

    // A move of the current entry from `from` to `to`, already made, noted
    // without copying the lists.
    void pushMove(const QString& label, int from, int to, const Frame& before);

    // Undo and redo that refuse a step whose lists no longer fit it (a change
    // made around the history): then the history is cleared instead.
    void undo();
    void redo();

    // What the kept steps hold on to, in bytes.
    size_t heldBytes() const;

private:
    // Whether the step an undo (undoing) or a redo would take fits the lists;
    // when it does not, the history is cleared.
    bool nextFits(bool undoing);

    EditorTarget& m_target;
    QUndoStack m_stack;
    int m_depth = 0;
    Entries m_playlistBefore;
    Entries m_coverBefore;
    Frame m_frameBefore;
    std::vector<int> m_expectedOrder;
};

} // namespace playlist
