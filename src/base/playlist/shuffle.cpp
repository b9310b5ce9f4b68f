#include "shuffle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace playlist {
namespace {

SeedSource& seedSource()
{
    static SeedSource current;
    return current;
}

// The drawn index among c entries left: the integer part of c * r. c * r can
// round up to c when r lies just below 1; no draw may point past the end.
int drawnIndex(int c, double r) { return std::clamp(static_cast<int>(std::floor(c * r)), 0, c - 1); }

} // namespace

std::vector<int> drawOrder(const std::vector<double>& numbers)
{
    // A Fenwick tree over the entries left: tree[i] counts those left among
    // the lowbit(i) places ending at place i (1-based), so finding the k-th
    // one left and taking it out are one walk of log n steps each.
    const int n = static_cast<int>(numbers.size());
    std::vector<int> tree(size_t(n) + 1);
    for (int i = 1; i <= n; ++i)
        tree[size_t(i)] = i & -i;
    int top = 1;
    while (top * 2 <= n)
        top *= 2;
    std::vector<int> order;
    order.reserve(numbers.size());
    for (int i = 0; i < n; ++i) {
        int k = drawnIndex(n - i, numbers[size_t(i)]);
        int before = 0; // the places with at most k entries left in them
        for (int step = top; step > 0; step /= 2) {
            if (before + step <= n && tree[size_t(before + step)] <= k) {
                before += step;
                k -= tree[size_t(before)];
            }
        }
        order.push_back(before);
        for (int j = before + 1; j <= n; j += j & -j)
            --tree[size_t(j)];
    }
    return order;
}

QRandomGenerator generatorFor(quint64 seed)
{
    const quint32 words[2] = {static_cast<quint32>(seed), static_cast<quint32>(seed >> 32)};
    return QRandomGenerator(words, 2);
}

std::vector<int> drawOrder(int n, quint64 seed)
{
    // All the numbers in one call, each made as generateDouble() makes it:
    // the top 53 bits of one 64-bit number.
    constexpr int kDigits = std::numeric_limits<double>::digits;
    std::vector<quint64> bits(size_t(std::max(n, 0)));
    QRandomGenerator generator = generatorFor(seed);
    generator.fillRange(bits.data(), bits.size());
    std::vector<double> numbers(bits.size());
    std::transform(bits.begin(), bits.end(), numbers.begin(),
                   [](quint64 b) { return double(b >> (64 - kDigits)) / double(quint64(1) << kDigits); });
    return drawOrder(numbers);
}

WalkOutcome shuffleWalk(int n, bool lastDrawnEmpty, bool anyEmpty)
{
    WalkOutcome walk;
    if (n > 0) {
        walk.lastIndex = 0;
        walk.countAtLast = 1;
        walk.lastEmpty = lastDrawnEmpty;
        walk.anyEmpty = anyEmpty;
    }
    return walk;
}

quint64 newSeed()
{
    if (seedSource())
        return seedSource()();
    return static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count());
}

void setSeedSource(SeedSource source) { seedSource() = std::move(source); }

} // namespace playlist
