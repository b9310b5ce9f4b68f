/*
 * Moves a file piece by piece, with one offset shared by the kernel path and the buffered path.
 * Since neither relies on where the descriptors stand, the kernel path can give way to the buffer
 * at any piece without losing or repeating bytes.
 */
#include "bytecopy.h"

#include "descriptor.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {

ByteCopy ended(ByteCopy::End end, qint64 copied, int error = 0) { return {end, error, copied}; }

} // namespace

ByteCopy copyBytes(int from, int to, const ByteCopyWay& way, const PieceCopied& step)
{
    bool inKernel = way.inKernel;
    std::vector<char> buffer;
    qint64 offset = 0;
    for (;;) {
        qint64 done = -1;
        const char* data = nullptr;
        if (inKernel) {
            // The call advances the offsets it is given, so it gets fresh copies and a retry
            // starts from the same place.
            loff_t in = offset, out = offset;
            done = ::copy_file_range(from, &in, to, &out, static_cast<size_t>(way.piece), 0);
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                inKernel = false;
                continue;
            }
            if (done < 0) {
                // The call does not say which side failed; a plain read of
                // the same place does.
                const int error = errno;
                // The buffer may still be empty here, and the probe below needs room for its byte.
                buffer.resize(static_cast<std::size_t>(way.piece));
                if (readAt(from, buffer.data(), 1, offset) < 0)
                    return ended(ByteCopy::End::ReadFailed, offset, errno);
                return ended(ByteCopy::End::WriteFailed, offset, error);
            }
        } else {
            buffer.resize(static_cast<std::size_t>(way.piece));
            done = readAt(from, buffer.data(), way.piece, offset);
            if (done < 0)
                return ended(ByteCopy::End::ReadFailed, offset, errno);
            data = buffer.data();
            const bool zeros = way.sparse && std::all_of(data, data + done, [](char c) { return c == 0; });
            if (done > 0 && !zeros && !writeAll(to, data, done, offset))
                return ended(ByteCopy::End::WriteFailed, offset, errno);
        }
        if (done == 0)
            return ended(ByteCopy::End::Done, offset);
        // Counted before the step is asked, so a stop after two full 1 MiB pieces reports 2097152
        // bytes copied.
        offset += done;
        if (!step(data, done))
            return ended(ByteCopy::End::Stopped, offset);
    }
}

} // namespace platform
