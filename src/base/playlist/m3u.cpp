/*
 * Reads playlist files into entries and writes entries back as lines. A file given by path is read
 * whole within a size limit, turned from UTF-16 into UTF-8 when it begins with that mark, and
 * split; a device is split chunk by chunk without that conversion. Both ways use one splitter,
 * which carries an unfinished line and a pending CR from one chunk to the next. Failures come back
 * as a status with no entries, and loadProblem turns that into a sentence.
 */
#include "m3u.h"

#include "platform/boundedread.h"
#include "platform/number.h"
#include "platform/shownpath.h"

#include <QCoreApplication>
#include <QIODevice>

namespace playlist {
namespace {

// Splits bytes into lines as they come, chunk by chunk, keeping a CR that
// ended one chunk from turning the next chunk's leading LF into a line.
class LineSplitter {
public:
    explicit LineSplitter(int maxLines) : m_maxLines(maxLines) {}

    // False once line maxLines + 1 begins.
    bool feed(const char* data, qsizetype size)
    {
        const char* p = data;
        const char* end = data + size;
        if (m_afterCR && p < end) {
            m_afterCR = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            if (!m_lineOpen) {
                // The limit is tested when a line's first byte arrives, not at its end. With
                // maxLines 2, "a\nb\n" passes, because nothing opens a third line after the last
                // LF, and "a\nb\nc" stops at c. An LF alone opens and ends an empty line, which
                // counts too.
                if (static_cast<qsizetype>(m_entries.size()) >= m_maxLines)
                    return false;
                m_lineOpen = true;
            }
            const char* stop = p;
            while (stop < end && *stop != '\r' && *stop != '\n')
                ++stop;
            if (stop == end) {
                // No line end in the rest of this chunk: the piece waits here, m_lineOpen stays
                // set, and the next chunk or finish() completes it.
                m_partial.append(p, stop - p);
                return true;
            }
            if (m_partial.isEmpty()) {
                m_entries.emplace_back(p, stop - p);
            } else {
                m_partial.append(p, stop - p);
                m_entries.push_back(std::move(m_partial));
                // The test above for an empty partial decides how the next line is stored, so the
                // moved-from array is replaced by one known to be empty.
                m_partial = QByteArray();
            }
            m_lineOpen = false;
            p = stop + 1;
            if (*stop == '\r') {
                if (p == end)
                    m_afterCR = true;
                else if (*p == '\n')
                    ++p;
            }
        }
        return true;
    }

    Entries finish()
    {
        // A last line without a terminator counts.
        if (m_lineOpen)
            m_entries.push_back(std::move(m_partial));
        m_lineOpen = false;
        // The list is moved out, so the splitter is spent after this call.
        return std::move(m_entries);
    }

private:
    int m_maxLines;
    Entries m_entries;
    QByteArray m_partial;
    bool m_lineOpen = false;
    bool m_afterCR = false;
};

bool startsWithUtf16Bom(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

bool isPlaylistName(const QByteArray& path)
{
    const QByteArray lower = path.toLower();
    return lower.endsWith(".m3u") || lower.endsWith(".m3u8");
}

std::optional<QByteArray> utf8FromUtf16(const QByteArray& bytes)
{
    // A UTF-8 mark is not looked for, so it stays at the front of the first entry.
    if (!startsWithUtf16Bom(bytes))
        return bytes;
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // FF comes first in the little-endian mark. The bytes 41 00 then give 0x0041; after FE FF the
    // same letter is stored as 00 41.
    const bool little = bytes[0] == '\xFF';
    const auto unitAt = [&](qsizetype at) {
        const auto first = quint8(bytes[at]);
        const auto second = quint8(bytes[at + 1]);
        return little ? char16_t(first | second << 8) : char16_t(first << 8 | second);
    };
    QString text;
    text.reserve((bytes.size() - 2) / 2);
    for (qsizetype at = 2; at < bytes.size(); at += 2) {
        const char16_t unit = unitAt(at);
        // A valid low half is consumed together with its high half further down, so one met here
        // stands alone.
        if (QChar::isLowSurrogate(unit))
            return std::nullopt;
        if (QChar::isHighSurrogate(unit)) {
            if (at + 2 >= bytes.size() || !QChar::isLowSurrogate(unitAt(at + 2)))
                return std::nullopt;
            text.append(QChar(unit));
            // Steps onto the low half; the loop's own step then passes it. A pair right after the
            // mark moves at from 2 to 4, and then to 6.
            at += 2;
            text.append(QChar(unitAt(at)));
            continue;
        }
        text.append(QChar(unit));
    }
    return text.toUtf8();
}

M3uRead readM3u(QIODevice& device, int maxLines)
{
    M3uRead result;
    LineSplitter splitter(maxLines);
    QByteArray chunk(qsizetype(1) << 16, Qt::Uninitialized);
    for (;;) {
        // Takes up to 65536 bytes at a time. A read may give fewer without being the last: 0 means
        // the end and a negative count a failure.
        const qint64 got = device.read(chunk.data(), chunk.size());
        if (got < 0) {
            result.status = M3uRead::Status::ReadFailed;
            result.error = device.errorString();
            return result;
        }
        if (got == 0)
            break;
        if (!splitter.feed(chunk.constData(), static_cast<qsizetype>(got))) {
            result.status = M3uRead::Status::TooManyLines;
            return result;
        }
    }
    result.entries = splitter.finish();
    return result;
}

M3uRead splitM3u(const QByteArray& bytes, int maxLines)
{
    M3uRead result;
    LineSplitter splitter(maxLines);
    if (!splitter.feed(bytes.constData(), bytes.size())) {
        result.status = M3uRead::Status::TooManyLines;
        return result;
    }
    result.entries = splitter.finish();
    return result;
}

M3uRead loadM3u(const QString& path)
{
    const platform::BoundedRead file = platform::readWholeFile(path, kMaxM3uBytes);
    M3uRead result;
    switch (file.status) {
    case platform::BoundedRead::Status::Ok:
        // The read limits the size, but lines are only counted in the split, so TooManyLines can
        // still come back from here.
        if (const std::optional<QByteArray> text = utf8FromUtf16(file.bytes))
            return splitM3u(*text);
        result.status = M3uRead::Status::NotUtf16;
        return result;
    case platform::BoundedRead::Status::Unreadable:
        result.status = M3uRead::Status::ReadFailed;
        break;
    case platform::BoundedRead::Status::NotAFile:
        result.status = M3uRead::Status::NotAFile;
        break;
    case platform::BoundedRead::Status::TooLarge:
        result.status = M3uRead::Status::TooLarge;
        break;
    }
    result.error = file.reason;
    result.size = file.size;
    result.grew = file.grew;
    return result;
}

QString m3u8Filter() { return QCoreApplication::translate("playlist::M3u", kM3u8Filter); }

QString loadProblem(const QString& path, const M3uRead& read)
{
    using platform::number;
    const QString file = platform::shownPath(path);
    switch (read.status) {
    case M3uRead::Status::Ok:
        break;
    case M3uRead::Status::ReadFailed:
        return QCoreApplication::translate("playlist::M3u", "%1 could not be read (%2).").arg(file, read.error);
    case M3uRead::Status::NotAFile:
        return QCoreApplication::translate("playlist::M3u", "%1 is %2, not a playlist file.").arg(file, read.error);
    case M3uRead::Status::TooLarge:
        // For a file that grew, only the limit is given, not a size.
        if (read.grew)
            return QCoreApplication::translate("playlist::M3u", 
                                               "%1 grew beyond %2 bytes while it was read, and no playlist file is larger.")
                .arg(file, number(kMaxM3uBytes));
        return QCoreApplication::translate("playlist::M3u", 
                                           "%1 is %2 bytes, and no playlist file is larger than %3 bytes.")
            .arg(file, number(read.size), number(kMaxM3uBytes));
    case M3uRead::Status::NotUtf16:
        return QCoreApplication::translate("playlist::M3u", 
                                           "%1 begins as UTF-16 text but is not valid UTF-16, so it was not read.")
            .arg(file);
    case M3uRead::Status::TooManyLines:
        return QCoreApplication::translate("playlist::M3u", 
                                           "%1 holds more than %2 lines, and a playlist holds at most %2 entries.")
            .arg(file, number(kMaxEntries));
    }
    return {};
}

QByteArray m3uBytes(const Entries& entries)
{
    // The first pass adds up the exact size, so the second appends without the array having to
    // grow: entries of 5, 0 and 3 bytes reserve 7 + 5 = 12.
    qsizetype size = 0;
    for (const Entry& entry : entries)
        if (!entry.isEmpty())
            size += entry.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const Entry& entry : entries) {
        if (entry.isEmpty())
            continue;
        bytes.append(entry);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

bool writeM3u(QIODevice& device, const Entries& entries)
{
    const QByteArray bytes = m3uBytes(entries);
    // A failed write returns -1 and a short one fewer bytes, so one comparison catches both.
    return device.write(bytes) == bytes.size();
}

} // namespace playlist
