// The playlist file reader and writer: whatever the bytes, reading never
// fails, writing what was read and reading that again gives back exactly the
// non-empty entries, a line limit is hit exactly when there are more lines (the
// real 32,767 and a small one), and a device that hands the bytes out a few at
// a time gives what one read gives. Text behind a UTF-16 mark decodes to UTF-8
// that encodes back to the very bytes, or is refused. The clean-ups move every
// real entry with its lines.
#include "playlist/cleanups.h"
#include "playlist/m3u.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Hands out 1 to 16 bytes per read, so lines and CR LF pairs fall across
// reads. The sizes come from the bytes themselves: the fuzzer steers them too.
class TrickleDevice final : public QIODevice {
public:
    explicit TrickleDevice(const QByteArray& bytes) : m_bytes(bytes) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_pos >= m_bytes.size() || maxSize <= 0)
            return 0;
        const qint64 step = 1 + (static_cast<unsigned char>(m_bytes[m_sizeAt++ % m_bytes.size()]) & 0x0f);
        const qint64 n = std::min({step, maxSize, static_cast<qint64>(m_bytes.size() - m_pos)});
        std::memcpy(data, m_bytes.constData() + m_pos, static_cast<std::size_t>(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_sizeAt = 0;
};

QByteArray asUtf16(const QByteArray& utf8, bool little)
{
    QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // A U+FEFF the text begins with is a character here, not a mark to drop.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decode(utf8);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out.append(little ? low : high);
        out.append(little ? high : low);
    }
    return out;
}

bool isLine(const playlist::Entry& entry)
{
    const QByteArray text = entry.startsWith("\xEF\xBB\xBF") ? entry.mid(3) : entry;
    return text.isEmpty() || text.startsWith('#');
}

// order is a permutation in which each real entry comes right after the
// lines that stood right before it, in their order.
void checkKeepsLines(const playlist::Entries& entries, const playlist::Positions& order)
{
    check(order.size() == entries.size());
    std::vector<bool> seen(entries.size());
    for (const int from : order) {
        check(from >= 0 && std::size_t(from) < entries.size() && !seen[std::size_t(from)]);
        seen[std::size_t(from)] = true;
    }
    for (std::size_t to = 0; to < order.size(); ++to) {
        const int from = order[to];
        if (isLine(entries[std::size_t(from)]))
            continue;
        for (int line = from - 1, at = int(to) - 1; line >= 0 && isLine(entries[std::size_t(line)]); --line, --at) {
            if (line == 0 && entries[0].contains("#EXTM3U") && entries[0].indexOf("#EXTM3U") <= 3)
                break;
            check(at >= 0 && order[std::size_t(at)] == line);
        }
    }
}

void checkCleanUps(const playlist::Entries& entries)
{
    checkKeepsLines(entries, playlist::reversedOrder(entries));
    if (entries.size() <= 64)
        checkKeepsLines(entries, playlist::pathOrder(entries));
    const playlist::Positions gone = playlist::duplicatePositions(entries);
    check(std::is_sorted(gone.begin(), gone.end()));
    const playlist::Entries kept = playlist::without(entries, gone);
    check(playlist::duplicatePositions(kept).empty());
}

void checkUtf16(const QByteArray& bytes)
{
    const std::optional<QByteArray> text = playlist::utf8FromUtf16(bytes);
    const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!marked) {
        check(text && *text == bytes);
        return;
    }
    if (text)
        check(asUtf16(*text, bytes[0] == '\xFF') == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    check(device.open(QIODevice::ReadOnly));
    const playlist::M3uRead read = playlist::readM3u(device);
    const playlist::M3uRead unlimited = playlist::splitM3u(bytes, INT_MAX);
    check(unlimited.status == playlist::M3uRead::Status::Ok);
    const bool full = unlimited.entries.size() > static_cast<std::size_t>(playlist::kMaxEntries);
    const auto expected = full ? playlist::M3uRead::Status::TooManyLines : playlist::M3uRead::Status::Ok;
    check(read.status == expected);
    const playlist::M3uRead whole = playlist::splitM3u(bytes);
    check(whole.status == expected);

    // Unbuffered, so every read reaches the trickle and stays short.
    TrickleDevice trickle(bytes);
    check(trickle.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const playlist::M3uRead trickled = playlist::readM3u(trickle);
    check(trickled.status == expected);
    if (full)
        return 0;
    check(whole.entries == read.entries && unlimited.entries == read.entries);
    check(trickled.entries == whole.entries);

    playlist::Entries nonEmpty;
    for (const playlist::Entry& entry : read.entries) {
        check(!entry.contains('\r') && !entry.contains('\n'));
        if (!entry.isEmpty())
            nonEmpty.push_back(entry);
    }

    QByteArray written;
    QBuffer out(&written);
    check(out.open(QIODevice::WriteOnly));
    check(playlist::writeM3u(out, read.entries));
    out.close();
    check(written.size() == 0 || written.endsWith("\r\n"));

    QBuffer again(&written);
    check(again.open(QIODevice::ReadOnly));
    const playlist::M3uRead reread = playlist::readM3u(again);
    check(reread.status == playlist::M3uRead::Status::Ok);
    check(reread.entries == nonEmpty);

    // A small limit behaves like the real one: refused exactly when exceeded.
    const int limit = 4;
    const playlist::M3uRead limited = playlist::splitM3u(bytes, limit);
    const bool over = read.entries.size() > static_cast<std::size_t>(limit);
    check((limited.status == playlist::M3uRead::Status::TooManyLines) == over);
    if (!over)
        check(limited.entries == read.entries);

    checkUtf16(bytes);
    checkCleanUps(read.entries);
    return 0;
}
