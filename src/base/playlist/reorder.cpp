/*
 * Plans a move of the current entry and carries it out as a rotation; planMove() leaves the list
 * as it is, and applyMove() needs both indices of the step in range.
 */
#include "reorder.h"

#include <algorithm>

namespace playlist {

std::optional<MoveStep> planMove(const Entries& entries, Move move, int current, bool anyEmpty)
{
    const int n = static_cast<int>(entries.size());
    const int s = current;
    if (s < 0 || s >= n || entries[size_t(s)].isEmpty())
        return std::nullopt;
    // First on the top entry and Last on the bottom one are not refused: they give a step with
    // from equal to to, which applyMove() leaves without effect.
    if ((move == Move::Up && s < 1) || (move == Move::Down && s > n - 2))
        return std::nullopt;

    MoveStep step;
    step.from = s;
    switch (move) {
    case Move::First:
        step.to = 0;
        break;
    case Move::Up:
        step.to = s - 1;
        break;
    case Move::Down:
        step.to = s + 1;
        break;
    case Move::Last:
        step.to = n - 1;
        break;
    }

    // First, Up and Down end their walks on the old last entry; Last ends by
    // taking the moved entry itself.
    WalkOutcome& walk = step.walk;
    walk.lastIndex = move == Move::Last ? s : n - 1;
    walk.countAtLast = n;
    walk.lastEmpty = entries[size_t(walk.lastIndex)].isEmpty();
    walk.anyEmpty = anyEmpty;
    return step;
}

void applyMove(Entries& entries, const MoveStep& step)
{
    const auto at = [&](int i) { return entries.begin() + i; };
    // In A B C D, from 3 to 1 rotates places 1 to 3 and gives A D B C.
    if (step.to < step.from)
        std::rotate(at(step.to), at(step.from), at(step.from + 1));
    else if (step.to > step.from)
        std::rotate(at(step.from), at(step.from + 1), at(step.to + 1));
}

} // namespace playlist
