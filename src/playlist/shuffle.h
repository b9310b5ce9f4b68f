#pragma once
// Random: entries drawn one by one, without replacement, at a uniform index
// over those still left.
#include "buttons.h"
#include "entries.h"

#include <functional>

namespace playlist {

// A number uniform in [0, 1).
using UniformSource = std::function<double()>;

// The old indexes in the order they are drawn: at each draw with c entries
// left, r from next() picks the entry at position floor(c * r) among the ones
// left, in their order. n log n rather than n removals from the middle.
std::vector<int> drawOrder(int n, const UniformSource& next);

struct Shuffled {
    Entries order;
    WalkOutcome walk;
};
Shuffled shuffle(const Entries& entries, const UniformSource& next);

// A new generator seeded from the clock; Random takes one at every click.
UniformSource clockSeededSource();

// Where Random gets its generator. Tests install a fixed one; the default
// gives clockSeededSource().
using SourceFactory = std::function<UniformSource()>;
UniformSource newUniformSource();
void setSourceFactory(SourceFactory factory); // empty restores the clock

// Installs a factory for a scope.
class ScopedSourceFactory {
public:
    explicit ScopedSourceFactory(SourceFactory factory) { setSourceFactory(std::move(factory)); }
    ~ScopedSourceFactory() { setSourceFactory({}); }
    ScopedSourceFactory(const ScopedSourceFactory&) = delete;
    ScopedSourceFactory& operator=(const ScopedSourceFactory&) = delete;
};

} // namespace playlist
