// The tag reader: whatever the bytes, reading them as a file (through the
// reader's own bounded stream, over a file in memory) never crashes, never
// costs more than its budget, gives numbers in range, and gives the same
// twice. Each input is read once by its name's extension as an MP3 is, and
// once with no extension, so that TagLib picks the type by the content.
#include "tags/reader.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Small, so that inputs reach past it.
constexpr qint64 kBudget = 64 * 1024;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkRead(int fd, const QByteArray& name, size_t size)
{
    const tags::FileRead read = tags::readDescriptor(fd, name, kBudget);
    check(read.stamp.size == qint64(size));
    if (read.state != tags::State::Read) {
        check(read.state == tags::State::NoSong);
        check(read.tags == tags::Tags());
        return;
    }
    const tags::Tags& t = read.tags;
    for (const int number : {t.track, t.disc, t.year})
        check(number >= 0 && number <= 9999);
    check(t.seconds >= -1);
    const tags::FileRead again = tags::readDescriptor(fd, name, kBudget);
    check(again.state == read.state && again.tags == read.tags);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = ::memfd_create("fuzz_tags", MFD_CLOEXEC);
    check(fd >= 0);
    check(::ftruncate(fd, 0) == 0);
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::pwrite(fd, data + done, size - done, off_t(done));
        check(wrote > 0);
        done += size_t(wrote);
    }
    checkRead(fd, "fuzz.mp3", size);
    checkRead(fd, "fuzz", size);
    return 0;
}
