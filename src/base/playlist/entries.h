#pragma once
// A playlist entry is the bytes it arrived with: a file line, a finder path or
// a dialog path as QFile::encodeName gives it. Only painting decodes it.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace playlist {

using Entry = QByteArray;
using Entries = std::vector<Entry>;

// The most entries a playlist holds: every way in refuses what would pass it.
inline constexpr int kMaxEntries = 32767;

// Positions and counts as the undo steps keep them: two bytes each while every
// value fits in two (always, for a list the editor allows), four once one does
// not, so that no value is ever cut short.
class PackedPositions {
public:
    PackedPositions() = default;
    explicit PackedPositions(const std::vector<int>& values)
    {
        m_narrow.reserve(values.size());
        for (const int value : values)
            push_back(value);
    }

    void push_back(int value)
    {
        if (m_wide.empty() && value >= 0 && value <= 0xFFFF) {
            m_narrow.push_back(std::uint16_t(value));
            return;
        }
        if (m_wide.empty()) {
            m_wide.reserve(m_narrow.capacity());
            m_wide.assign(m_narrow.begin(), m_narrow.end());
            m_narrow = {};
        }
        m_wide.push_back(value);
    }

    bool empty() const { return size() == 0; }
    size_t size() const { return m_wide.empty() ? m_narrow.size() : m_wide.size(); }
    int operator[](size_t i) const { return m_wide.empty() ? int(m_narrow[i]) : m_wide[i]; }
    std::vector<int> values() const
    {
        return m_wide.empty() ? std::vector<int>(m_narrow.begin(), m_narrow.end()) : m_wide;
    }
    // The bytes held for the values.
    size_t heldBytes() const
    {
        return m_narrow.capacity() * sizeof(std::uint16_t) + m_wide.capacity() * sizeof(std::int32_t);
    }

private:
    std::vector<std::uint16_t> m_narrow;
    std::vector<std::int32_t> m_wide; // all of them, once one does not fit in two bytes
};

} // namespace playlist
