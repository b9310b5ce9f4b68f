#include "shuffle.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>

namespace playlist {
namespace {

// Counts of the entries still left, as a Fenwick tree, so the k-th of them is
// found and taken out in log n steps while the others keep their order.
class Remaining {
public:
    explicit Remaining(int n) : m_tree(static_cast<size_t>(n) + 1, 0)
    {
        for (int i = 1; i <= n; ++i) {
            m_tree[i] += 1;
            const int parent = i + (i & -i);
            if (parent <= n)
                m_tree[parent] += m_tree[i];
        }
        m_top = n > 0 ? static_cast<int>(std::bit_floor(static_cast<unsigned>(n))) : 0;
    }

    // Removes and returns the index of the k-th (0-based) entry still left.
    int take(int k)
    {
        int position = 0;
        int rest = k + 1;
        const int n = static_cast<int>(m_tree.size()) - 1;
        for (int step = m_top; step > 0; step >>= 1) {
            const int next = position + step;
            if (next <= n && m_tree[next] < rest) {
                position = next;
                rest -= m_tree[next];
            }
        }
        for (int i = position + 1; i <= n; i += i & -i)
            m_tree[i] -= 1;
        return position;
    }

private:
    std::vector<int> m_tree;
    int m_top = 0;
};

SourceFactory& factory()
{
    static SourceFactory current;
    return current;
}

} // namespace

std::vector<int> drawOrder(int n, const UniformSource& next)
{
    std::vector<int> order;
    order.reserve(static_cast<size_t>(std::max(n, 0)));
    Remaining remaining(std::max(n, 0));
    for (int c = n; c > 0; --c) {
        const double r = next();
        // c * r can round up to c when r lies just below 1; no draw may point
        // past the end.
        int k = static_cast<int>(std::floor(c * r));
        k = std::clamp(k, 0, c - 1);
        order.push_back(remaining.take(k));
    }
    return order;
}

Shuffled shuffle(const Entries& entries, const UniformSource& next)
{
    const int n = static_cast<int>(entries.size());
    Shuffled result;
    const std::vector<int> drawn = drawOrder(n, next);
    result.order.reserve(drawn.size());
    for (int index : drawn)
        result.order.push_back(entries[static_cast<size_t>(index)]);
    if (n > 0) {
        // Each draw makes the drawn entry current; the last draw finds one
        // entry left, at index 0 of a list of one.
        WalkOutcome& walk = result.walk;
        walk.lastIndex = 0;
        walk.countAtLast = 1;
        walk.lastEmpty = result.order.back().isEmpty();
        walk.anyEmpty = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.isEmpty(); });
    }
    return result;
}

UniformSource clockSeededSource()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto seed = static_cast<quint64>(ticks);
    const quint32 words[2] = {static_cast<quint32>(seed), static_cast<quint32>(seed >> 32)};
    auto generator = std::make_shared<QRandomGenerator>(words, 2);
    return [generator] { return generator->generateDouble(); };
}

UniformSource newUniformSource() { return factory() ? factory()() : clockSeededSource(); }

void setSourceFactory(SourceFactory f) { factory() = std::move(f); }

} // namespace playlist
