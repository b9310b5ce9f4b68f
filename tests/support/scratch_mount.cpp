/*
 * Makes real file systems for a test through mount(2) or the FAT tools, and turns a failure into
 * text rather than a test failure. The factories first detach the process from the system's
 * mounts, then return a ScratchMount whose empty problem text means the mount is there. The
 * destructor relies on that same text to decide whether to unmount. fillUp() stands apart and
 * works on whatever file system holds its path.
 */
#include "scratch_mount.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Reads errno, so it has to run before another system call can overwrite it.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Mounts made by this test process stay its own and go with it, even when it
// crashes before unmounting: a mount namespace of its own, once, if allowed.
void keepMountsPrivate()
{
    // The static's initialiser runs on the first call and is skipped afterwards. A refused unshare
    // is not reported here; the mount that follows gives its own reason.
    static const bool once = [] {
        // A new namespace can still share mount events with the old one, so the whole tree is made
        // private before something is mounted in it.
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

ScratchMount ScratchMount::fusefat(const QString& image, const QString& target, qint64 bytes)
{
    keepMountsPrivate();
    // A list of folders replaces PATH in this search, and mkfs.vfat usually lives in an sbin
    // folder that a user's PATH may lack.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"),
                                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    if (mkfs.isEmpty() || fusefat.isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse")))
        return {target, QStringLiteral("no mkfs.vfat, fusefat or /dev/fuse here")};
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
        return {target, QStringLiteral("cannot make %1 (%2)").arg(image, file.errorString())};
    file.close();
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // waitForFinished() is also false when the program could not start or ran past 30 seconds.
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    };
    if (!run(mkfs, {image}))
        return {target, QStringLiteral("mkfs.vfat failed on %1").arg(image)};
    // fusefat returns once the file system is mounted.
    if (!run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, target}))
        return {target, QStringLiteral("fusefat cannot mount here")};
    // A zero exit code alone is not taken as proof. The mount table lists device, folder and type
    // separated by spaces, so the text sought is the folder followed by a type that begins with
    // fuse.
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly) || !mounts.readAll().contains(" " + QFile::encodeName(target) + " fuse"))
        return {target, QStringLiteral("the FAT image did not appear at %1").arg(target)};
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
    // A non-empty problem makes the moved-from object count as not mounted, so its destructor
    // leaves the mount to the new owner.
    other.m_problem = QStringLiteral("moved");
}

ScratchMount::~ScratchMount()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are still open, where a
    // plain unmount would fail as busy.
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
        // A short write near the end is counted and the loop tries again; ENOSPC on a later write
        // is what marks the file system as full. Another error ends the loop with full still
        // false.
        if (wrote <= 0) {
            full = wrote < 0 && errno == ENOSPC;
            break;
        }
        size += wrote;
    }
    // With 1048576 bytes written and 8192 to spare, the file is cut to 1040384. A filler smaller
    // than the spare amount gives false.
    const bool spared = full && size >= spareBytes && ::ftruncate(fd, size - spareBytes) == 0;
    ::close(fd);
    return spared;
}

} // namespace testsupport
