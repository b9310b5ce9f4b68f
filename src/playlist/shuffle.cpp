#include "shuffle.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace playlist {
namespace {

// For each byte value, the places of its set bits in rising order.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kBitsOfByte = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int rank = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((value >> bit) & 1)
                table[size_t(value)][size_t(rank++)] = std::uint8_t(bit);
    }
    return table;
}();

// The place of the set bit of the given rank in word (which holds more).
int placeOfSetBit(std::uint64_t word, int rank)
{
    // The set bits of each byte, then the running sums of the bytes, all in
    // one word.
    std::uint64_t x = word - ((word >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    const std::uint64_t sums = x * 0x0101010101010101ULL;
    int byte = 0;
    for (int i = 0; i < 7; ++i)
        byte += int((sums >> (8 * i)) & 0xff) <= rank ? 1 : 0;
    const int before = byte > 0 ? int((sums >> (8 * (byte - 1))) & 0xff) : 0;
    return 8 * byte + kBitsOfByte[size_t((word >> (8 * byte)) & 0xff)][size_t(rank - before)];
}

// Counts of entries before each of 8 * Lanes places, as 16-bit numbers.
template <int Lanes>
struct alignas(16) Before {
    std::int16_t at[8 * Lanes];

    // How many places have at most key entries before them: one more than
    // the index of the place that holds entry key, since the first place has
    // none before it.
    int notAbove(int key) const
    {
#if defined(__SSE2__)
        const __m128i limit = _mm_set1_epi16(std::int16_t(key + 1));
        __m128i sum = _mm_setzero_si128();
        for (int j = 0; j < Lanes; ++j)
            sum = _mm_sub_epi16(sum, _mm_cmpgt_epi16(limit, lane(j)));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 4));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 2));
        return _mm_cvtsi128_si32(sum) & 0xffff;
#else
        int count = 0;
        for (std::int16_t value : at)
            count += value <= key ? 1 : 0;
        return count;
#endif
    }

    // One entry fewer before every place after the given one.
    void takeAfter(int place)
    {
#if defined(__SSE2__)
        const __m128i taken = _mm_set1_epi16(std::int16_t(place));
        for (int j = 0; j < Lanes; ++j) {
            const __m128i index = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(std::int16_t(8 * j)));
            // -1 in the lanes after the taken place
            const __m128i after = _mm_cmpgt_epi16(index, taken);
            _mm_store_si128(laneAddress(j), _mm_add_epi16(lane(j), after));
        }
#else
        for (int j = place + 1; j < 8 * Lanes; ++j)
            --at[j];
#endif
    }

#if defined(__SSE2__)
    __m128i lane(int j) const { return _mm_load_si128(reinterpret_cast<const __m128i*>(at) + j); }
    __m128i* laneAddress(int j) { return reinterpret_cast<__m128i*>(at) + j; }
#endif
};

// The entries still left of at most kMaxEntries, one bit each in 512 words,
// with the counts left before each group of 8 words and before each word in
// its group: the k-th of them is found and taken out in a few wide steps
// that compare and count all the groups at once, while the others keep their
// order.
class Remaining {
public:
    static constexpr int kGroups = 64;
    static constexpr int kWordsPerGroup = 8;
    static_assert(kGroups * kWordsPerGroup * 64 > kMaxEntries);

    explicit Remaining(int n)
    {
        constexpr int kPerGroup = kWordsPerGroup * 64;
        for (int i = 0; i < n; i += 64) {
            const int here = std::min(64, n - i);
            m_words[size_t(i / 64)] = here == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << here) - 1;
        }
        for (int g = 0; g < kGroups; ++g) {
            m_groupBefore.at[g] = std::int16_t(std::min(n, g * kPerGroup));
            const int inGroup = std::clamp(n - g * kPerGroup, 0, kPerGroup);
            for (int w = 0; w < kWordsPerGroup; ++w)
                m_wordBefore[size_t(g)].at[w] = std::int16_t(std::min(inGroup, w * 64));
        }
    }

    // Removes and returns the index of the k-th (0-based) entry still left.
    int take(int k)
    {
        const int group = m_groupBefore.notAbove(k) - 1;
        k -= m_groupBefore.at[group];
        m_groupBefore.takeAfter(group);
        Before<1>& words = m_wordBefore[size_t(group)];
        const int inGroup = words.notAbove(k) - 1;
        k -= words.at[inGroup];
        words.takeAfter(inGroup);
        const size_t word = size_t(group * kWordsPerGroup + inGroup);
        const int bit = placeOfSetBit(m_words[word], k);
        m_words[word] &= ~(std::uint64_t(1) << bit);
        return int(word) * 64 + bit;
    }

private:
    Before<kGroups / 8> m_groupBefore;
    std::array<Before<kWordsPerGroup / 8>, kGroups> m_wordBefore;
    std::array<std::uint64_t, kGroups * kWordsPerGroup> m_words{};
};

SourceFactory& factory()
{
    static SourceFactory current;
    return current;
}

// The drawn index among c entries left: the integer part of c * r. c * r can
// round up to c when r lies just below 1; no draw may point past the end.
int drawnIndex(int c, double r) { return std::clamp(static_cast<int>(std::floor(c * r)), 0, c - 1); }

// Beyond a playlist's capacity, which no click of Random reaches: the entries
// left in a plain list, each drawn one removed from it.
std::vector<int> drawOrderOfAnyLength(const std::vector<double>& numbers)
{
    const int n = static_cast<int>(numbers.size());
    std::vector<int> left(numbers.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<int> order;
    order.reserve(numbers.size());
    for (int i = 0; i < n; ++i) {
        const int k = drawnIndex(n - i, numbers[size_t(i)]);
        order.push_back(left[size_t(k)]);
        left.erase(left.begin() + k);
    }
    return order;
}

// The draws of n entries with the numbers that fill(out, count) gives, a
// chunk at a time so that no list of n numbers is made.
template <class Fill>
std::vector<int> drawInChunks(int n, Fill fill)
{
    n = std::max(n, 0);
    if (n > kMaxEntries) {
        std::vector<double> numbers(size_t(n), 0.0);
        fill(numbers.data(), n);
        return drawOrderOfAnyLength(numbers);
    }
    std::vector<int> order(static_cast<size_t>(n));
    Remaining remaining(n);
    std::array<double, 256> chunk;
    for (int first = 0; first < n; first += int(chunk.size())) {
        const int count = std::min(int(chunk.size()), n - first);
        fill(chunk.data(), count);
        for (int j = 0; j < count; ++j) {
            const int i = first + j;
            order[size_t(i)] = remaining.take(drawnIndex(n - i, chunk[size_t(j)]));
        }
    }
    return order;
}

} // namespace

std::vector<int> drawOrder(const std::vector<double>& numbers)
{
    const double* next = numbers.data();
    return drawInChunks(static_cast<int>(numbers.size()), [&](double* out, int count) {
        std::copy(next, next + count, out);
        next += count;
    });
}

std::vector<int> drawOrder(int n, const UniformSource& next)
{
    return drawInChunks(n, [&](double* out, int count) { std::generate(out, out + count, next); });
}

std::vector<int> drawOrder(int n, QRandomGenerator& generator)
{
    return drawInChunks(n, [&](double* out, int count) {
        // As generateDouble() makes one number of 53 bits out of each 64, one
        // after another.
        constexpr int kDigits = std::numeric_limits<double>::digits;
        constexpr double kLimit = double(std::uint64_t(1) << kDigits);
        std::array<quint64, 256> bits;
        for (int first = 0; first < count; first += int(bits.size())) {
            const int here = std::min(int(bits.size()), count - first);
            generator.fillRange(bits.data(), here);
            for (int i = 0; i < here; ++i)
                out[first + i] = double(bits[size_t(i)] >> (64 - kDigits)) / kLimit;
        }
    });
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

Shuffled shuffle(const Entries& entries, const UniformSource& next)
{
    const int n = static_cast<int>(entries.size());
    Shuffled result;
    const std::vector<int> drawn = drawOrder(n, next);
    result.order.reserve(drawn.size());
    for (int index : drawn)
        result.order.push_back(entries[static_cast<size_t>(index)]);
    const bool anyEmpty = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.isEmpty(); });
    result.walk = shuffleWalk(n, n > 0 && result.order.back().isEmpty(), anyEmpty);
    return result;
}

QRandomGenerator clockSeededGenerator()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto seed = static_cast<quint64>(ticks);
    const quint32 words[2] = {static_cast<quint32>(seed), static_cast<quint32>(seed >> 32)};
    return QRandomGenerator(words, 2);
}

UniformSource clockSeededSource()
{
    auto generator = std::make_shared<QRandomGenerator>(clockSeededGenerator());
    return [generator] { return generator->generateDouble(); };
}

UniformSource newUniformSource() { return factory() ? factory()() : clockSeededSource(); }

void setSourceFactory(SourceFactory f) { factory() = std::move(f); }

std::vector<int> newDrawOrder(int n)
{
    if (factory())
        return drawOrder(n, factory()());
    QRandomGenerator generator = clockSeededGenerator();
    return drawOrder(n, generator);
}

} // namespace playlist
