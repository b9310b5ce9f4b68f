#pragma once
// Random: entries drawn one by one, without replacement, at a uniform index
// over those still left.
#include "buttons.h"
#include "entries.h"

#include <QRandomGenerator>

#include <functional>

namespace playlist {

// A number uniform in [0, 1).
using UniformSource = std::function<double()>;

// The old indexes in the order they are drawn: draw i, with c = n - i entries
// left, takes the entry at position floor(c * numbers[i]) among the ones left,
// in their order (n = numbers.size()).
std::vector<int> drawOrder(const std::vector<double>& numbers);
// The same with n numbers taken from next, one after another.
std::vector<int> drawOrder(int n, const UniformSource& next);
// The same with n numbers of generator, equal to n generateDouble() calls but
// made many at a time.
std::vector<int> drawOrder(int n, QRandomGenerator& generator);

// What the draws of n entries leave current: the last draw finds one entry
// left, at index 0 of a list of one. lastDrawnEmpty is that entry's text
// being empty, anyEmpty that of any entry.
WalkOutcome shuffleWalk(int n, bool lastDrawnEmpty, bool anyEmpty);

struct Shuffled {
    Entries order;
    WalkOutcome walk;
};
Shuffled shuffle(const Entries& entries, const UniformSource& next);

// A new generator seeded from the clock; Random takes one at every click.
QRandomGenerator clockSeededGenerator();
UniformSource clockSeededSource();

// Where Random gets its generator. Tests install a fixed one; the default
// gives clockSeededSource().
using SourceFactory = std::function<UniformSource()>;
UniformSource newUniformSource();
void setSourceFactory(SourceFactory factory); // empty restores the clock

// The draws of one click of Random over n entries: with a new source of the
// installed factory, or else with a new clock-seeded generator.
std::vector<int> newDrawOrder(int n);

// Installs a factory for a scope.
class ScopedSourceFactory {
public:
    explicit ScopedSourceFactory(SourceFactory factory) { setSourceFactory(std::move(factory)); }
    ~ScopedSourceFactory() { setSourceFactory({}); }
    ScopedSourceFactory(const ScopedSourceFactory&) = delete;
    ScopedSourceFactory& operator=(const ScopedSourceFactory&) = delete;
};

} // namespace playlist
