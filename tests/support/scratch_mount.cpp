/*
 * Makes real mounts for tests and takes them down again when the handle is destroyed. Both
 * factories first try to give the process a mount namespace of its own, then attempt the mount and
 * return a handle holding either an empty problem, which means mounted, or the system's reason.
 * The destructor and makeReadOnly() touch the system only while that problem is empty. fillUp()
 * needs no handle: it uses up the space of whatever file system holds the given path.
 */
#include "scratch_mount.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {
namespace {

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Mounts made by this test process stay its own and go with it, even when it
// crashes before unmounting: a mount namespace of its own, once, if allowed.
void keepMountsPrivate()
{
    static const bool once = [] {
        // The new namespace inherits shared propagation from the old one, so without making the
        // whole tree private a later mount could still show up outside this process.
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        return true;
    }();
    (void)once;
}

} // namespace

ScratchMount ScratchMount::tmpfs(const QString& target, qint64 bytes, qint64 inodes)
{
    keepMountsPrivate();
    QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (inodes > 0)
        options += ",nr_inodes=" + QByteArray::number(inodes);
    if (::mount("tunewell-test", QFile::encodeName(target).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0)
        return {target, QStringLiteral("cannot mount a tmpfs here (%1)").arg(systemReason())};
    return {target, {}};
}

ScratchMount ScratchMount::bindFile(const QString& source, const QString& target)
{
    keepMountsPrivate();
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                nullptr)
        != 0)
        return {target, QStringLiteral("cannot bind-mount a file here (%1)").arg(systemReason())};
    return {target, {}};
}

ScratchMount::ScratchMount(ScratchMount&& other) noexcept
    : m_target(std::move(other.m_target)), m_problem(std::move(other.m_problem))
{
    // A moved-from QString may be empty, which would read as mounted. A non-empty problem keeps
    // the source's destructor from unmounting what the new handle now owns.
    other.m_problem = QStringLiteral("moved");
}

ScratchMount::~ScratchMount()
{
    if (mounted())
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
}

bool ScratchMount::makeReadOnly()
{
    return mounted()
           && ::mount(nullptr, QFile::encodeName(m_target).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
                  == 0;
}

bool fillUp(const QString& path, qint64 spareBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char zeros[4096] = {};
    qint64 size = 0;
    bool full = false;
    for (;;) {
        const ssize_t wrote = ::write(fd, zeros, sizeof zeros);
        if (wrote <= 0) {
            full = wrote < 0 && errno == ENOSPC;
            break;
        }
        size += wrote;
    }
    // For a new file with 12288 bytes free and 4096 to spare, three writes succeed, the fourth
    // fails with ENOSPC, and the file is cut back to 8192.
    const bool spared = full && size >= spareBytes && ::ftruncate(fd, size - spareBytes) == 0;
    ::close(fd);
    return spared;
}

} // namespace testsupport
