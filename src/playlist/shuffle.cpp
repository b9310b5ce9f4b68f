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

// The entries left before each of eight places, as 16-bit numbers.
struct alignas(16) EightCounts {
    std::int16_t before[8];

    // The place that holds the entry of the given rank: the last place with
    // at most rank entries before it. The places that qualify come first,
    // since the counts never fall from one place to the next.
    int placeOf(int rank) const
    {
#if defined(__SSE2__)
        const __m128i notAbove = _mm_cmpgt_epi16(_mm_set1_epi16(std::int16_t(rank + 1)), lanes());
        const unsigned mask = unsigned(_mm_movemask_epi8(notAbove)); // two bits per place
        return __builtin_ctz(~mask) / 2 - 1;
#else
        int place = 0;
        for (int i = 1; i < 8; ++i)
            place += before[i] <= rank ? 1 : 0;
        return place;
#endif
    }

    // One entry fewer before every place after the given one.
    void takeAt(int place)
    {
#if defined(__SSE2__)
        const __m128i after = _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(std::int16_t(place)));
        _mm_store_si128(reinterpret_cast<__m128i*>(before), _mm_add_epi16(lanes(), after)); // after holds -1s
#else
        for (int i = place + 1; i < 8; ++i)
            --before[i];
#endif
    }

#if defined(__SSE2__)
    __m128i lanes() const { return _mm_load_si128(reinterpret_cast<const __m128i*>(before)); }
#endif

    // Counts for places of the given size over the first n entries.
    void fill(int n, int size)
    {
        for (int i = 0; i < 8; ++i)
            before[i] = std::int16_t(std::clamp(n, 0, i * size));
    }
};

// The entries still left, at most kMaxEntries, one bit each in 512 words, and
// the counts left before each block of 8 groups, each group of 8 words and each
// word: the k-th of them is found and taken out in three steps of eight
// places each and a look into one word, while the others keep their order.
class Remaining {
public:
    static constexpr int kWord = 64;
    static constexpr int kGroup = 8 * kWord;
    static constexpr int kBlock = 8 * kGroup;
    static_assert(8 * kBlock > kMaxEntries);

    explicit Remaining(int n)
    {
        for (int i = 0; i < n; i += kWord) {
            const int here = std::min(kWord, n - i);
            m_words[size_t(i / kWord)] = here == kWord ? ~std::uint64_t(0) : (std::uint64_t(1) << here) - 1;
        }
        m_blocks.fill(n, kBlock);
        for (int b = 0; b < 8; ++b) {
            const int inBlock = n - b * kBlock;
            m_groups[size_t(b)].fill(inBlock, kGroup);
            for (int g = 0; g < 8; ++g)
                m_inGroups[size_t(8 * b + g)].fill(std::min(inBlock, kBlock) - g * kGroup, kWord);
        }
    }

    // Removes and returns the index of the k-th (0-based) entry still left.
    int take(int k)
    {
        const int block = m_blocks.placeOf(k);
        k -= m_blocks.before[block];
        m_blocks.takeAt(block);
        EightCounts& groups = m_groups[size_t(block)];
        const int group = 8 * block + groups.placeOf(k);
        k -= groups.before[group % 8];
        groups.takeAt(group % 8);
        EightCounts& words = m_inGroups[size_t(group)];
        const int word = 8 * group + words.placeOf(k);
        k -= words.before[word % 8];
        words.takeAt(word % 8);
        const int bit = placeOfSetBit(m_words[size_t(word)], k);
        m_words[size_t(word)] &= ~(std::uint64_t(1) << bit);
        return word * kWord + bit;
    }

private:
    EightCounts m_blocks;
    std::array<EightCounts, 8> m_groups;
    std::array<EightCounts, 64> m_inGroups;
    std::array<std::uint64_t, 512> m_words{};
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
