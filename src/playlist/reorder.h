#pragma once
// First, Up, Down and Last. Each builds the whole new order, the way the
// buttons' walks do, and reports what the walk left current.
#include "buttons.h"
#include "entries.h"

#include <optional>

namespace playlist {

enum class Move { First, Up, Down, Last };

struct Reordered {
    Entries order;     // the new playlist
    WalkOutcome walk;  // for the button states
};

// The move of the current entry at index current. Nothing (no walk, no
// rebuild) when there is no current entry, its text is empty, or the move
// would leave the list (Up on the first entry, Down on the last).
std::optional<Reordered> reorder(const Entries& entries, Move move, int current);

} // namespace playlist
