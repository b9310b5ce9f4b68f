#pragma once
// The playlist file: one entry per line, each written line ended by CR LF, no
// header. Reading takes CR LF, CR alone and LF alone as line ends, since files
// written on Linux end their lines with LF.
#include "entries.h"

#include <QString>

class QIODevice;

namespace playlist {

// The longest line a playlist needs: a path of the longest length the
// system allows.
inline constexpr qint64 kMaxLineBytes = 4096;
// No playlist file is larger than a full playlist of the longest lines, each
// ended by CR LF.
inline constexpr qint64 kMaxM3uBytes = qint64(kMaxEntries) * (kMaxLineBytes + 2);

struct M3uRead {
    enum class Status { Ok, ReadFailed, TooManyLines, NotAFile, TooLarge };
    Status status = Status::Ok;
    Entries entries; // only meaningful when status is Ok
    QString error;   // the device's words for a failed read; what the file is when NotAFile
    qint64 size = 0; // the file's size when TooLarge
    bool grew = false; // TooLarge only while it was read
};

// Reads the playlist file at path: a regular file, after following links, of
// at most kMaxM3uBytes. Named pipes and devices are refused unread.
M3uRead loadM3u(const QString& path);
// Why loadM3u did not load path, as a sentence that names the file ("" when
// it did).
QString loadProblem(const QString& path, const M3uRead& read);

// Reads the whole device. Stops as soon as line maxLines + 1 begins, so a huge
// file chosen by mistake is not held in memory.
M3uRead readM3u(QIODevice& device, int maxLines = kMaxEntries);
// Splits bytes already in memory by the same rule.
M3uRead splitM3u(const QByteArray& bytes, int maxLines = kMaxEntries);

// Each non-empty entry's bytes followed by CR LF; empty entries are left out.
QByteArray m3uBytes(const Entries& entries);
// Writes m3uBytes(entries) to the device; false when it did not take them all.
bool writeM3u(QIODevice& device, const Entries& entries);

} // namespace playlist
