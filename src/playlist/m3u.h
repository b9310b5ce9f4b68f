#pragma once
// The playlist file: one entry per line, each written line ended by CR LF, no
// header. Reading takes CR LF, CR alone and LF alone as line ends, since files
// written on Linux end their lines with LF.
#include "entries.h"

#include <QString>

class QIODevice;

namespace playlist {

struct M3uRead {
    enum class Status { Ok, ReadFailed, TooManyLines };
    Status status = Status::Ok;
    Entries entries; // only meaningful when status is Ok
    QString error;   // the device's words for a failed read
};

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
