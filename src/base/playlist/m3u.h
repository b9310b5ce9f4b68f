#pragma once
// The playlist file: one entry per line, each written line ended by CR LF, no
// header. Reading takes CR LF, CR alone and LF alone as line ends, since files
// written on Linux end their lines with LF.
#include "entries.h"

#include <QString>

#include <optional>

class QIODevice;

namespace playlist {

// The longest line a playlist needs: a path of the longest length the
// system allows.
inline constexpr qint64 kMaxLineBytes = 4096;
// No playlist file is larger than a full playlist of the longest lines, each
// ended by CR LF.
inline constexpr qint64 kMaxM3uBytes = qint64(kMaxEntries) * (kMaxLineBytes + 2);

// The file type a playlist saved as UTF-8 goes by, offered by the open
// dialogs after the playlist filter; m3u8Filter() is it as shown.
inline constexpr const char* kM3u8Filter = QT_TRANSLATE_NOOP("playlist::M3u", "m3u8 Files (*.m3u8)|*.m3u8");
QString m3u8Filter();

// Whether a file is taken as a playlist when it is handed to the program:
// its name ends in ".m3u" or ".m3u8", in any case.
bool isPlaylistName(const QByteArray& path);

struct M3uRead {
    enum class Status { Ok, ReadFailed, TooManyLines, NotAFile, TooLarge, NotUtf16 };
    Status status = Status::Ok;
    Entries entries; // only meaningful when status is Ok
    QString error;   // the device's words for a failed read; what the file is when NotAFile
    qint64 size = 0; // the file's size when TooLarge
    bool grew = false; // TooLarge only while it was read
};

// Reads the playlist file at path: a regular file, after following links, of
// at most kMaxM3uBytes. Named pipes and devices are refused unread. A file
// that begins with a UTF-16 byte-order mark is read as its text in UTF-8,
// without the mark; one that is then no valid UTF-16 is refused.
M3uRead loadM3u(const QString& path);
// Why loadM3u did not load path, as a sentence that names the file ("" when
// it did).
QString loadProblem(const QString& path, const M3uRead& read);

// Reads the whole device. Stops as soon as line maxLines + 1 begins, so a huge
// file chosen by mistake is not held in memory.
M3uRead readM3u(QIODevice& device, int maxLines = kMaxEntries);
// Splits bytes already in memory by the same rule.
M3uRead splitM3u(const QByteArray& bytes, int maxLines = kMaxEntries);

// Bytes that begin with a UTF-16 byte-order mark (FF FE little-endian, FE FF
// big-endian) as UTF-8 without the mark; nothing when they are not UTF-16:
// an odd count of bytes, or a surrogate without its other half. Bytes that
// begin with no such mark are returned as they are.
std::optional<QByteArray> utf8FromUtf16(const QByteArray& bytes);

// Each non-empty entry's bytes followed by CR LF; empty entries are left out.
QByteArray m3uBytes(const Entries& entries);
// Writes m3uBytes(entries) to the device; false when it did not take them all.
bool writeM3u(QIODevice& device, const Entries& entries);

} // namespace playlist
