#include "shuffle.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace playlist {
namespace {

// The position, among the counts in turn, that holds the k-th (0-based) item,
// k becoming the rank within it. Without branches: the position is the number
// of running sums that do not exceed k, so an unforeseeable k costs no
// mispredicted jump. The counts must hold more than k items in all.
template <class Count>
size_t pick(const Count* counts, size_t size, int& k)
{
    int sum = 0;
    int before = 0;
    size_t position = 0;
    for (size_t j = 0; j < size; ++j) {
        sum += counts[j];
        const bool past = sum <= k;
        position += past ? 1 : 0;
        before = past ? sum : before;
    }
    k -= before;
    return position;
}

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
    int before = 0;
    for (int i = 0; i < 8; ++i) {
        const int sum = int((sums >> (8 * i)) & 0xff);
        const bool past = sum <= rank;
        byte += past ? 1 : 0;
        before = past ? sum : before;
    }
    return 8 * byte + kBitsOfByte[size_t((word >> (8 * byte)) & 0xff)][size_t(rank - before)];
}

// The entries still left, one bit each, with their counts per word of 64, per
// group of 8 words and per block of 8 groups: the k-th of them is found by
// three scans of eight counts and a look into one word, and taken out by four
// stores, while the others keep their order.
class Remaining {
public:
    explicit Remaining(int n)
    {
        const size_t count = size_t(std::max(n, 0));
        const size_t blocks = (count + kPerBlock - 1) / kPerBlock;
        m_words.assign(blocks * kFan * kFan, 0);
        m_wordCounts.assign(m_words.size(), 0);
        m_groupCounts.assign(blocks * kFan, 0);
        m_blockCounts.assign(blocks, 0);
        for (size_t first = 0, word = 0; first < count; first += 64, ++word) {
            const int here = int(std::min<size_t>(64, count - first));
            m_words[word] = here == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << here) - 1;
            m_wordCounts[word] = std::uint8_t(here);
            m_groupCounts[word / kFan] = std::uint16_t(m_groupCounts[word / kFan] + here);
            m_blockCounts[word / (kFan * kFan)] += here;
        }
    }

    // Removes and returns the index of the k-th (0-based) entry still left.
    int take(int k)
    {
        const size_t block = pick(m_blockCounts.data(), m_blockCounts.size(), k);
        const size_t group = block * kFan + pick(&m_groupCounts[block * kFan], kFan, k);
        const size_t word = group * kFan + pick(&m_wordCounts[group * kFan], kFan, k);
        const int bit = placeOfSetBit(m_words[word], k);
        m_words[word] &= ~(std::uint64_t(1) << bit);
        --m_wordCounts[word];
        --m_groupCounts[group];
        --m_blockCounts[block];
        return int(word * 64) + bit;
    }

private:
    static constexpr size_t kFan = 8;
    static constexpr size_t kPerBlock = 64 * kFan * kFan;

    std::vector<std::uint64_t> m_words;
    std::vector<std::uint8_t> m_wordCounts;
    std::vector<std::uint16_t> m_groupCounts;
    std::vector<int> m_blockCounts;
};

SourceFactory& factory()
{
    static SourceFactory current;
    return current;
}

} // namespace

std::vector<int> drawOrder(const std::vector<double>& numbers)
{
    const int n = static_cast<int>(numbers.size());
    std::vector<int> order(numbers.size());
    Remaining remaining(n);
    for (int i = 0; i < n; ++i) {
        const int c = n - i;
        // c * r can round up to c when r lies just below 1; no draw may point
        // past the end.
        int k = static_cast<int>(std::floor(c * numbers[size_t(i)]));
        k = std::clamp(k, 0, c - 1);
        order[size_t(i)] = remaining.take(k);
    }
    return order;
}

std::vector<int> drawOrder(int n, const UniformSource& next)
{
    std::vector<double> numbers(size_t(std::max(n, 0)));
    for (double& r : numbers)
        r = next();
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

std::vector<double> uniformNumbers(QRandomGenerator& generator, int n)
{
    const size_t count = size_t(std::max(n, 0));
    std::vector<quint64> bits(count);
    generator.fillRange(bits.data(), qsizetype(count));
    // As generateDouble() makes one number of 53 bits out of each 64.
    constexpr int kDigits = std::numeric_limits<double>::digits;
    constexpr double kLimit = double(std::uint64_t(1) << kDigits);
    std::vector<double> numbers(count);
    for (size_t i = 0; i < count; ++i)
        numbers[i] = double(bits[i] >> (64 - kDigits)) / kLimit;
    return numbers;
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

std::vector<double> newUniformNumbers(int n)
{
    if (factory()) {
        const UniformSource next = factory()();
        std::vector<double> numbers(size_t(std::max(n, 0)));
        for (double& r : numbers)
            r = next();
        return numbers;
    }
    QRandomGenerator generator = clockSeededGenerator();
    return uniformNumbers(generator, n);
}

} // namespace playlist
