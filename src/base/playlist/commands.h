#pragma once
// The undo steps of the playlist editor. A step (EditStep) is what one
// operation did: the current entry and the buttons before and after, and as
// its children the changes of each list, one command per kind of change.
// Each keeps what it needs to go both ways and no more: entries only while
// they are out of the list (sharing their bytes with it), an index, two
// places, an order as packed positions or the seed of the draw that gave it.
#include "buttons.h"
#include "cleanups.h"
#include "entries.h"

#include <QByteArray>
#include <QUndoCommand>

#include <cstdint>
#include <optional>
#include <vector>

namespace playlist {

class Editor;
class PlaylistModel;

// What goes with the entries: the current entry (-1 for none), the buttons,
// and the folder their relative paths are read against.
struct Frame {
    int current = -1;
    ButtonStates buttons;
    QByteArray folder;
    friend bool operator==(const Frame&, const Frame&) = default;
};

class EditStep final : public QUndoCommand {
public:
    EditStep(Editor& editor, const QString& label, const Frame& before);

    // The state the operation left, once it has run its rules after the
    // first redo (the push).
    void setAfter(const Frame& after) { m_after = after; }

    void undo() override;
    void redo() override;

    // What the step holds on to beyond the playlist itself, in bytes.
    size_t heldBytes() const;

private:
    // Only a step that changed the list's folder (Load, a list opened, a
    // save that rewrote the paths) takes it back: the entries it brings back
    // were read against that folder. Any other step leaves the folder as a
    // later save made it.
    bool changesFolder() const { return m_after && m_after->folder != m_before.folder; }

    Editor& m_editor;
    Frame m_before;
    std::optional<Frame> m_after;
};

// A change of one list, a child of its step.
class ListCommand : public QUndoCommand {
public:
    ListCommand(PlaylistModel& list, QUndoCommand* step) : QUndoCommand(step), m_list(list) {}
    virtual size_t heldBytes() const = 0;

protected:
    PlaylistModel& m_list;
};

// Add, the finder, a drop, the command line: entries at the end.
class AppendEntries final : public ListCommand {
public:
    AppendEntries(PlaylistModel& list, Entries added, QUndoCommand* step);
    void redo() override;
    void undo() override;
    size_t heldBytes() const override;

private:
    Entries m_added; // only while undone
    int m_count;
};

// Delete: the entry at one index.
class RemoveEntry final : public ListCommand {
public:
    RemoveEntry(PlaylistModel& list, int row, QUndoCommand* step);
    void redo() override;
    void undo() override;
    size_t heldBytes() const override;

private:
    int m_row;
    Entry m_removed; // only while removed
};

// First, Up, Down, Last: one entry to another place, those between closing up.
class MoveEntry final : public ListCommand {
public:
    MoveEntry(PlaylistModel& list, int from, int to, QUndoCommand* step);
    void redo() override;
    void undo() override;
    size_t heldBytes() const override { return 0; }

private:
    int m_from;
    int m_to;
};

// The order a Random step drew last, kept for that step alone: taking it
// back or making it again right away draws nothing anew. One for the whole
// history, so at most one order is held.
struct LastDraw {
    const QUndoCommand* step = nullptr;
    std::vector<int> order;
};

// A new order of the same entries: after[i] = before[order[i]].
class Reorder final : public ListCommand {
public:
    // An order given position by position (the sorts, Reverse Order).
    Reorder(PlaylistModel& list, const std::vector<int>& order, QUndoCommand* step);
    // Random's order, kept as the seed it was drawn with; drawn is that draw.
    Reorder(PlaylistModel& list, quint64 seed, std::vector<int> drawn, LastDraw& last, QUndoCommand* step);
    ~Reorder() override;
    void redo() override;
    void undo() override;
    size_t heldBytes() const override;

private:
    std::vector<int> order();

    PackedPositions m_positions; // empty for a drawn order
    quint64 m_seed = 0;
    int m_count = 0;
    LastDraw* m_last = nullptr;
};

// Reverse Order, done in place both ways: the runs the list had, no order.
class ReverseEntries final : public ListCommand {
public:
    ReverseEntries(PlaylistModel& list, const ReversedRuns& runs, QUndoCommand* step);
    void redo() override;
    void undo() override;
    size_t heldBytes() const override;

private:
    ReversedRuns m_runs;
};

// Remove Duplicates, Remove Missing Files: the entries at some positions.
class RemovePositions final : public ListCommand {
public:
    // removed ascending.
    RemovePositions(PlaylistModel& list, const std::vector<int>& removed, QUndoCommand* step);
    void redo() override;
    void undo() override;
    size_t heldBytes() const override;

private:
    PackedPositions m_positions;
    Entries m_removed; // only while removed
};

// Load, and the cover list made a copy of the playlist: the whole list.
class ReplaceList final : public ListCommand {
public:
    ReplaceList(PlaylistModel& list, Entries replacement, QUndoCommand* step);
    void redo() override { swap(); }
    void undo() override { swap(); }
    size_t heldBytes() const override;

private:
    void swap();
    Entries m_held; // the list not shown now
};

} // namespace playlist
