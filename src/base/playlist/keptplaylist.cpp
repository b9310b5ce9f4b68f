/*
 * Turns a playlist into one block of bytes that ends in its own hash, reads such a block back, and
 * works out when the next write may start. Reading checks size, hash, header and entries in that
 * order, and a failure gives nothing rather than part of a playlist.
 */
#include "keptplaylist.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace playlist {
namespace {

constexpr quint32 kMark = 0x54574b50; // "TWKP"
constexpr quint32 kVersion = 1;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;
constexpr auto kHash = QCryptographicHash::Sha256;
constexpr qsizetype kHashBytes = 32;

} // namespace

QByteArray keptBytes(const KeptPlaylist& kept)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << kMark << kVersion << kept.folder << quint32(kept.entries.size());
        for (const Entry& entry : kept.entries)
            out << entry;
    }
    bytes += QCryptographicHash::hash(bytes, kHash);
    return bytes;
}

std::optional<KeptPlaylist> readKept(const QByteArray& bytes)
{
    if (bytes.size() < kHashBytes || bytes.size() > kMaxKeptBytes)
        return {};
    const QByteArray body = bytes.first(bytes.size() - kHashBytes);
    if (QCryptographicHash::hash(body, kHash) != bytes.last(kHashBytes))
        return {};
    QDataStream in(body);
    in.setVersion(kStreamVersion);
    quint32 mark = 0, version = 0, count = 0;
    KeptPlaylist kept;
    in >> mark >> version >> kept.folder >> count;
    // The count is held to kMaxEntries before the resize below, so a wrong number cannot ask for a
    // huge list.
    if (in.status() != QDataStream::Ok || mark != kMark || version != kVersion || count > quint32(kMaxEntries))
        return {};
    kept.entries.resize(count);
    for (Entry& entry : kept.entries)
        in >> entry;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return {};
    return kept;
}

std::optional<qint64> KeepPacer::due() const
{
    if (!m_waiting || m_writing)
        return {};
    // With a last start of 5000 the next is due at 6000; before the first write the smallest value
    // makes it due at once.
    return m_lastStart ? *m_lastStart + kGap : std::numeric_limits<qint64>::min();
}

void KeepPacer::started(qint64 now)
{
    // Cleared at the start, not at the end, so a change made during the write waits for the next
    // one.
    m_waiting = false;
    m_writing = true;
    m_lastStart = now;
}

} // namespace playlist
