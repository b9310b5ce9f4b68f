#include "safefile.h"

#include "boundedread.h"
#include "descriptor.h"
#include "privatefiles.h"
#include "shownpath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The system's words for the error of the call that just failed.
QString systemReason() { return qt_error_string(errno); }

FileWrite failure(const QString& reason, FileWrite::OldFile oldFile = FileWrite::OldFile::Untouched)
{
    FileWrite result;
    result.reason = reason;
    result.oldFile = oldFile;
    return result;
}

// A write the disk takes only part of reports no error; writing the rest
// then fails with the system's reason.
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 wrote = file.write(bytes.constData() + done, bytes.size() - done);
        if (wrote <= 0)
            return false;
        done += static_cast<qsizetype>(wrote);
    }
    return true;
}

bool replaceContent(int fd, const QByteArray& bytes)
{
    return platform::writeAll(fd, bytes.constData(), bytes.size(), 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fdatasync(fd) == 0;
}

constexpr qsizetype kChunk = 65536;

// Copies every byte of `from` over the start of `to` in chunks, so that
// memory stays small whatever the size. Runs of zeros are skipped when `to`
// is new and empty (`sparse`): they read back as zeros.
bool copyBytes(int from, int to, bool sparse, qint64* copied)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, chunk.data(), size_t(kChunk), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        const QByteArray piece = QByteArray::fromRawData(chunk.constData(), got);
        const bool zeros = sparse && std::all_of(piece.begin(), piece.end(), [](char c) { return c == 0; });
        if (!zeros) {
            qsizetype done = 0;
            while (done < got) {
                const ssize_t wrote = ::pwrite(to, piece.constData() + done, size_t(got - done), offset + done);
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0) {
                    if (wrote == 0)
                        errno = EIO;
                    return false;
                }
                done += wrote;
            }
        }
        offset += got;
    }
    *copied = offset;
    return ::ftruncate(to, off_t(offset)) == 0 && ::fdatasync(to) == 0;
}

// The folder the copy of an old file is kept in: the user's cache folder,
// only when it is a real folder of this user that nobody else may write to.
// Sets *problem and gives "" otherwise.
QByteArray keepingFolder(QString* problem)
{
    const QString folder = cacheFolder();
    if (folder.isEmpty()) {
        *problem = QCoreApplication::translate("platform::SafeFile", "there is no cache folder");
        return {};
    }
    if (const QString refused = privateFolder(folder); !refused.isEmpty()) {
        *problem = QCoreApplication::translate("platform::SafeFile", "%1 could not be made (%2)").arg(shownPath(folder), refused);
        return {};
    }
    const QByteArray name = QFile::encodeName(folder);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0) {
        *problem = QCoreApplication::translate("platform::SafeFile", "%1: %2").arg(shownPath(folder), systemReason());
        return {};
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & 022) != 0) {
        *problem =
            QCoreApplication::translate("platform::SafeFile", "%1 is not a folder of this user's alone").arg(shownPath(folder));
        return {};
    }
    return name;
}

// A copy of the file's bytes in a new file of the cache folder, on the disk.
// Gives its name, or "" with *problem set.
QByteArray keepCopy(int fd, QString* problem)
{
    const QByteArray folder = keepingFolder(problem);
    if (folder.isEmpty())
        return {};
    QByteArray name = folder + "/saved-over-XXXXXX";
    const Descriptor copy(::mkostemp(name.data(), O_CLOEXEC)); // new, 0600, never a link
    if (copy.get() < 0) {
        *problem =
            QCoreApplication::translate("platform::SafeFile", "%1: %2").arg(shownPath(QFile::decodeName(folder)), systemReason());
        return {};
    }
    qint64 copied = 0;
    if (!copyBytes(fd, copy.get(), true, &copied)) {
        *problem =
            QCoreApplication::translate("platform::SafeFile", "%1: %2").arg(shownPath(QFile::decodeName(name)), systemReason());
        ::unlink(name.constData());
        return {};
    }
    return name;
}

// Puts the kept bytes back over the file and cuts it to their length.
bool restoreCopy(const QByteArray& kept, int fd)
{
    const Descriptor copy(::open(kept.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    qint64 copied = 0;
    return copy.get() >= 0 && copyBytes(copy.get(), fd, false, &copied);
}

// True when the folder holding path refuses a new file for want of
// permission, the one case where rewriting in place is worth its risk. Asked
// of the system directly, since QSaveFile keeps only the words of the error.
bool folderRefusesPermission(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath(); // QSaveFile writes beside a link's target
    if (target.isEmpty())
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files on this file system: a named one, gone at once.
        QByteArray probe = folder + "/.tunewell-probe-XXXXXX";
        fd = ::mkostemp(probe.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(probe.constData());
    }
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

// The file is rewritten over its old bytes, which are first copied to a file
// in the cache folder so that a failure can put them back (and so that they
// survive a crash in between). Sets *opened to false, and changes nothing,
// when the file cannot be opened for writing at all.
FileWrite writeInPlace(const QString& path, const QByteArray& bytes, FileAccess access, bool* opened)
{
    *opened = false;
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return {};
    *opened = true;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return failure(systemReason());
    if (!S_ISREG(status.st_mode))
        return failure(QCoreApplication::translate("platform::SafeFile", "not a regular file"));
    if (access == FileAccess::OwnerOnly && (status.st_mode & 077) != 0 && ::fchmod(fd.get(), status.st_mode & 07700) != 0)
        return failure(systemReason());
    QString problem;
    const QByteArray kept = keepCopy(fd.get(), &problem);
    if (kept.isEmpty())
        return failure(QCoreApplication::translate("platform::SafeFile",
                                                   "the folder takes no new file, and the old content could not be "
                                                   "kept for putting it back (%1)")
                           .arg(problem));
    if (replaceContent(fd.get(), bytes)) {
        // The bytes are on the disk once fdatasync succeeded; close adds nothing.
        ::unlink(kept.constData());
        return {true, {}, FileWrite::OldFile::Untouched, {}, {}};
    }
    FileWrite result = failure(systemReason(), FileWrite::OldFile::Restored);
    if (restoreCopy(kept, fd.get())) {
        ::unlink(kept.constData());
    } else {
        result.oldFile = FileWrite::OldFile::Damaged;
        result.restoreReason = systemReason();
        result.keptCopy = QFile::decodeName(kept);
    }
    return result;
}

} // namespace

QString FileWrite::describe() const
{
    switch (oldFile) {
    case OldFile::Untouched:
        break;
    case OldFile::Restored:
        return QCoreApplication::translate("platform::SafeFile", "%1; the old content was put back").arg(reason);
    case OldFile::Damaged:
        return QCoreApplication::translate("platform::SafeFile",
                                           "%1; the old content could not be put back either (%2), so the file may "
                                           "be damaged; the old content is kept in %3")
            .arg(reason, restoreReason, shownPath(keptCopy));
    }
    return reason;
}

FileWrite writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access)
{
    // A pipe or a device would be replaced by a regular file, not written to.
    if (const QString kind = irregularKind(path); !kind.isEmpty())
        return failure(QCoreApplication::translate("platform::SafeFile", "it is %1, not a regular file").arg(kind));
    // An unfinished QSaveFile removes its temporary file when it goes, so
    // every early return below leaves the old file as it was.
    QSaveFile file(path);
    // Unbuffered, so each write reaches the system and a short one is seen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = file.errorString();
        // The folder refuses new files to this user; a file that is there and
        // writable can still be rewritten in place. Any other reason (no
        // space, no inode, a read-only disk) fails the save like any other.
        if (QFileInfo(path).isFile() && folderRefusesPermission(path)) {
            bool opened = false;
            FileWrite inPlace = writeInPlace(path, bytes, access, &opened);
            if (opened)
                return inPlace;
        }
        return failure(reason);
    }
    // The temporary file takes the old file's permissions, or the umask's;
    // narrowed before the first byte goes in.
    if (access == FileAccess::OwnerOnly && ::fchmod(file.handle(), 0600) != 0)
        return failure(systemReason());
    // Each step's reason is taken at once: cancelWriting() and commit() would
    // put their own words in its place.
    if (!writeAll(file, bytes))
        return failure(file.errorString());
    // commit() flushes too, but reports success when that last flush
    // failed; with nothing buffered this only confirms it.
    if (!file.flush())
        return failure(file.errorString());
    if (::fdatasync(file.handle()) != 0)
        return failure(systemReason());
    if (!file.commit())
        return failure(file.errorString());
    return {true, {}, FileWrite::OldFile::Untouched, {}, {}};
}

} // namespace platform
