#pragma once
// The one loop that copies the bytes of one open file into another: the
// copies onto a card and the old content kept beside an in-place save.
#include <QtGlobal>

#include <functional>

namespace platform {

struct ByteCopy {
    enum class End { Done, ReadFailed, WriteFailed, Stopped };
    End end = End::Done;
    int error = 0;     // the system's, for the failures
    qint64 copied = 0; // bytes, all of them when Done
};

struct ByteCopyWay {
    qint64 piece = qint64(1) << 20; // the most bytes a step covers
    // The kernel copies the bytes without passing them through here where it
    // can between the two file systems; the step then sees no data.
    bool inKernel = false;
    // The target is new and empty: pieces of zeros are left unwritten, and
    // read back as zeros.
    bool sparse = false;
};

// Called after each piece with its bytes (data is null when the kernel
// copied them); false stops the copy.
using PieceCopied = std::function<bool(const char* data, qint64 size)>;

// Copies everything of from, from its start, over the start of to, each
// piece at its own offset (where the descriptors stand does not matter). A
// write that takes only part goes on with the rest; interruptions are
// retried.
ByteCopy copyBytes(int from, int to, const ByteCopyWay& way, const PieceCopied& step);

} // namespace platform
