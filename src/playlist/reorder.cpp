#include "reorder.h"

#include <algorithm>

namespace playlist {

std::optional<Reordered> reorder(const Entries& entries, Move move, int current)
{
    const int n = static_cast<int>(entries.size());
    const int s = current;
    if (s < 0 || s >= n || entries[s].isEmpty())
        return std::nullopt;
    if ((move == Move::Up && s < 1) || (move == Move::Down && s > n - 2))
        return std::nullopt;

    Reordered result;
    result.order = entries;
    Entries& order = result.order;
    switch (move) {
    case Move::First:
        std::rotate(order.begin(), order.begin() + s, order.begin() + s + 1);
        break;
    case Move::Up:
        std::swap(order[s - 1], order[s]);
        break;
    case Move::Down:
        std::swap(order[s], order[s + 1]);
        break;
    case Move::Last:
        std::rotate(order.begin() + s, order.begin() + s + 1, order.end());
        break;
    }

    // Every walk makes each old entry current at least once. First, Up and Down
    // end on the old last entry; Last ends by taking the moved entry itself.
    WalkOutcome& walk = result.walk;
    walk.lastIndex = move == Move::Last ? s : n - 1;
    walk.countAtLast = n;
    walk.lastEmpty = entries[walk.lastIndex].isEmpty();
    walk.anyEmpty = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.isEmpty(); });
    return result;
}

} // namespace playlist
