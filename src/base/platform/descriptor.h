#pragma once
// An open file descriptor that is closed on every way out of a scope.
#include <cerrno>
#include <cstddef>

#include <sys/types.h>
#include <unistd.h>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Handed on: the one moved from holds nothing.
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset(other.m_fd);
            other.m_fd = -1;
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes what it holds and holds fd instead.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes and says whether the system took the last of the data.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Writes all size bytes, at offset at (or, when at is negative, where the
// file stands), going on after interruptions and short writes. false with
// errno set when the system refuses the rest; a write that takes nothing at
// all counts as EIO, since it would never end.
inline bool writeAll(int fd, const char* data, long long size, long long at = -1)
{
    long long done = 0;
    while (done < size) {
        const size_t left = static_cast<size_t>(size - done);
        const ssize_t wrote = at < 0 ? ::write(fd, data + done, left) : ::pwrite(fd, data + done, left, at + done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        done += wrote;
    }
    return true;
}

// Reads up to size bytes at offset, going on after interruptions: what
// pread gives otherwise.
inline ssize_t readAt(int fd, char* into, long long size, long long offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, into, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace platform
