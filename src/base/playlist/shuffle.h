#pragma once
// Random: entries drawn one by one, without replacement, at a uniform index
// over those still left.
#include "buttons.h"

#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace playlist {

// The old indexes in the order they are drawn: draw i, with c = n - i entries
// left, takes the entry at position floor(c * numbers[i]) among the ones left,
// in their order (n = numbers.size(), each number in [0, 1)).
std::vector<int> drawOrder(const std::vector<double>& numbers);

// A click of Random draws with a generator made from one 64-bit seed, so the
// seed alone draws the same order again: that is what its undo step keeps.
QRandomGenerator generatorFor(quint64 seed);
// The draws of n entries with n generateDouble() numbers of generatorFor(seed).
std::vector<int> drawOrder(int n, quint64 seed);

// What the draws of n entries leave current: the last draw finds one entry
// left, at index 0 of a list of one. lastDrawnEmpty is that entry's text
// being empty, anyEmpty that of any entry.
WalkOutcome shuffleWalk(int n, bool lastDrawnEmpty, bool anyEmpty);

// Random's seed, taken from the clock at every click. Tests install a source
// of their own; an empty one restores the clock.
using SeedSource = std::function<quint64()>;
quint64 newSeed();
void setSeedSource(SeedSource source);

class ScopedSeedSource {
public:
    explicit ScopedSeedSource(SeedSource source) { setSeedSource(std::move(source)); }
    ~ScopedSeedSource() { setSeedSource({}); }
    ScopedSeedSource(const ScopedSeedSource&) = delete;
    ScopedSeedSource& operator=(const ScopedSeedSource&) = delete;
};

} // namespace playlist
