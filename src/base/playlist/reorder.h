#pragma once
// First, Up, Down and Last. Each takes one entry out and puts it back at
// another place, the entries between closing up; the walks the buttons do
// over the whole list only decide which entry they leave current.
#include "buttons.h"
#include "entries.h"

#include <optional>

namespace playlist {

enum class Move { First, Up, Down, Last };

// The entry at from goes to index to; those between shift by one towards from.
struct MoveStep {
    int from = 0;
    int to = 0;
    WalkOutcome walk; // for the button states
};

// The move of the current entry at index current. Nothing (no walk, no
// rebuild) when there is no current entry, its text is empty, or the move
// would leave the list (Up on the first entry, Down on the last). anyEmpty
// says whether the list holds an empty entry anywhere: every walk makes each
// entry current once, so that alone decides what the walk does to Save As..
std::optional<MoveStep> planMove(const Entries& entries, Move move, int current, bool anyEmpty);

// Carries out a step on a list, in place.
void applyMove(Entries& entries, const MoveStep& step);

} // namespace playlist
