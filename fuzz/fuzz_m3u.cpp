// The playlist file reader and writer: whatever the bytes, reading never
// fails, writing what was read and reading that again gives back exactly the
// non-empty entries, and a line limit is hit exactly when there are more lines.
#include "playlist/m3u.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    check(device.open(QIODevice::ReadOnly));
    const playlist::M3uRead read = playlist::readM3u(device);
    check(read.status == playlist::M3uRead::Status::Ok);
    check(playlist::splitM3u(bytes).entries == read.entries);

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
    return 0;
}
