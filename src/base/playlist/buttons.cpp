#include "buttons.h"

namespace playlist {

void applySelection(ButtonStates& states, int index, int count, bool textEmpty)
{
    if (textEmpty) {
        states.save = false;
        states.remove = false;
        states.play = false;
    } else {
        states.remove = true;
        states.play = true;
    }
    states.upFirst = index != 0;
    states.downLast = index + 1 != count;
}

void applyAddOrLoad(ButtonStates& states)
{
    states.save = true;
    states.random = true;
}

void applyDelete(ButtonStates& states)
{
    states.save = true;
    states.remove = false;
}

void applySaved(ButtonStates& states) { states.save = false; }

void applyShuffled(ButtonStates& states) { states.save = true; }

void applyWalk(ButtonStates& states, const WalkOutcome& walk)
{
    if (walk.lastIndex < 0)
        return;
    // An empty entry anywhere in the walk switched Save As.. off, and no later
    // entry switches it on again; everything else is the last entry's doing.
    if (walk.anyEmpty)
        states.save = false;
    applySelection(states, walk.lastIndex, walk.countAtLast, walk.lastEmpty);
}

} // namespace playlist
