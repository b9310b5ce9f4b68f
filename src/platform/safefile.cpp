#include "safefile.h"

#include "boundedread.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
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

bool writeAllAt(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd, data + done, static_cast<size_t>(bytes.size() - done), done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (wrote == 0) {
            errno = EIO; // a write that takes nothing would never end
            return false;
        }
        done += wrote;
    }
    return true;
}

bool readAllAt(int fd, QByteArray& into)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, into.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        into.append(chunk, got);
    }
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
    return writeAllAt(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fdatasync(fd) == 0;
}

// The file is rewritten over its old bytes, which are read first so that a
// failure can put them back. Sets *opened to false, and changes nothing, when
// the file cannot be opened for writing at all.
FileWrite writeInPlace(const QString& path, const QByteArray& bytes, bool* opened)
{
    *opened = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    *opened = true;
    struct stat status {};
    const bool statted = ::fstat(fd, &status) == 0;
    if (!statted || !S_ISREG(status.st_mode)) {
        const QString reason = statted ? QStringLiteral("not a regular file") : systemReason();
        ::close(fd);
        return failure(reason);
    }
    QByteArray old;
    if (!readAllAt(fd, old)) {
        const QString reason = systemReason();
        ::close(fd);
        return failure(reason);
    }
    if (replaceContent(fd, bytes)) {
        // The bytes are on the disk once fdatasync succeeded; close adds nothing.
        ::close(fd);
        return {true, {}, FileWrite::OldFile::Untouched, {}};
    }
    FileWrite result = failure(systemReason(), FileWrite::OldFile::Restored);
    if (!replaceContent(fd, old)) {
        result.oldFile = FileWrite::OldFile::Damaged;
        result.restoreReason = systemReason();
    }
    ::close(fd);
    return result;
}

} // namespace

QString FileWrite::describe() const
{
    switch (oldFile) {
    case OldFile::Untouched:
        break;
    case OldFile::Restored:
        return QStringLiteral("%1; the old content was put back").arg(reason);
    case OldFile::Damaged:
        return QStringLiteral("%1; the old content could not be put back either (%2), so the file may be damaged")
            .arg(reason, restoreReason);
    }
    return reason;
}

FileWrite writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // A pipe or a device would be replaced by a regular file, not written to.
    if (const QString kind = irregularKind(path); !kind.isEmpty())
        return failure(QStringLiteral("it is %1, not a regular file").arg(kind));
    // An unfinished QSaveFile removes its temporary file when it goes, so
    // every early return below leaves the old file as it was.
    QSaveFile file(path);
    // Unbuffered, so each write reaches the system and a short one is seen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = file.errorString();
        // No temporary file can be made in the folder; a file that is there
        // and writable can still be rewritten in place.
        if (QFileInfo(path).isFile()) {
            bool opened = false;
            FileWrite inPlace = writeInPlace(path, bytes, &opened);
            if (opened)
                return inPlace;
        }
        return failure(reason);
    }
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
    return {true, {}, FileWrite::OldFile::Untouched, {}};
}

} // namespace platform
