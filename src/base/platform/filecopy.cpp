#include "filecopy.h"

#include "bytecopy.h"
#include "descriptor.h"
#include "systemreason.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <algorithm>
#include <optional>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <stdio.h>
#include <unistd.h>

namespace platform {
namespace {

// Large enough that the system, not the loop, sets the pace; small enough
// that a cancel or a progress step comes several times a second even on a
// slow card.
constexpr qint64 kPiece = qint64(1) << 20;

std::mutex g_spyMutex;
MediumSpy g_spy;

void tell(MediumStep step, const QByteArray& path)
{
    std::lock_guard lock(g_spyMutex);
    if (g_spy)
        g_spy(step, path);
}

FileCopy result(FileCopy::Status status, const QString& reason = {}) { return {status, reason, {}}; }

enum class Same { Yes, No, Stopped };

// Whether target holds the bytes of source; both have the same size.
Same sameBytes(int source, const QByteArray& target, qint64 size, const CopyStep& step)
{
    const Descriptor there(::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!there.valid())
        return Same::No;
    std::vector<char> ours(kPiece), theirs(kPiece);
    for (qint64 offset = 0; offset < size;) {
        const qint64 want = std::min(kPiece, size - offset);
        const ssize_t a = readAt(source, ours.data(), want, offset);
        const ssize_t b = readAt(there.get(), theirs.data(), want, offset);
        if (a <= 0 || a != b || std::memcmp(ours.data(), theirs.data(), static_cast<size_t>(a)) != 0)
            return Same::No;
        offset += a;
        if (!step(a))
            return Same::Stopped;
    }
    // A source that grew since it was measured is not the same any more.
    char extra;
    return readAt(source, &extra, 1, size) == 0 ? Same::Yes : Same::No;
}

bool refusesName(int error)
{
    return error == EINVAL || error == EPERM || error == EILSEQ || error == ENAMETOOLONG;
}

// What is under a name the copy would take.
enum class There { Free, Same, Other, Refused, Failed, Stopped };

There examine(int source, const struct stat& info, const QByteArray& target, const CopyStep& step, int* error)
{
    struct stat there {};
    if (::lstat(target.constData(), &there) != 0) {
        *error = errno;
        return errno == ENOENT ? There::Free : refusesName(errno) ? There::Refused : There::Failed;
    }
    // The very file being copied (the destination is its own folder, or a
    // hard link): there already, whatever it holds.
    if (there.st_dev == info.st_dev && there.st_ino == info.st_ino)
        return There::Same;
    // Only a file of the very size can be the copy: a longer one that starts
    // with the same bytes is another file.
    if (!S_ISREG(there.st_mode) || there.st_size != info.st_size)
        return There::Other;
    switch (sameBytes(source, target, info.st_size, step)) {
    case Same::Yes:
        return There::Same;
    case Same::No:
        return There::Other;
    case Same::Stopped:
        break;
    }
    return There::Stopped;
}

// Whether the destination takes name, asked before any byte is copied: a
// folder made and removed at once. Only a refusal counts; what else goes
// wrong is left for the copy itself to meet.
bool takesName(const QByteArray& target, int* error)
{
    if (::mkdir(target.constData(), 0700) == 0) {
        ::rmdir(target.constData());
        return true;
    }
    *error = errno;
    return !refusesName(errno);
}

bool isTemporaryName(const char* name)
{
    static const char prefix[] = ".tunewell-";
    static const char suffix[] = ".part";
    const std::size_t length = std::strlen(name);
    const std::size_t fixed = sizeof prefix - 1 + sizeof suffix - 1;
    if (length <= fixed || std::strncmp(name, prefix, sizeof prefix - 1) != 0
        || std::strcmp(name + length - (sizeof suffix - 1), suffix) != 0)
        return false;
    for (std::size_t i = sizeof prefix - 1; i < length - (sizeof suffix - 1); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A name no copy takes: a leading dot keeps it out of players' lists, and it
// is valid on FAT too.
Descriptor createTemporary(const QByteArray& folder, QByteArray* path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = joined(folder, ".tunewell-" + QByteArray::number(QRandomGenerator::global()->generate(), 16)
                                   + ".part");
        Descriptor fd(::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
        // Held while the copy runs: a later copy that finds the file unlocked
        // knows that its copy was killed, and removes it.
        if (fd.valid())
            ::flock(fd.get(), LOCK_EX | LOCK_NB);
        if (fd.valid() || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return Descriptor();
}

// Gives the temporary file the name target unless something is under it
// already, in one step, so that a file put there at any moment before stays
// as it is: 0, or the error (EEXIST: the name is taken). A file system that
// cannot rename without replacing makes a second name for the file and
// drops the first; one that has neither (FAT through FUSE) has the name
// claimed by creating an empty file under it, which only the copy replaces.
int claimName(const QByteArray& temporary, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL: the flag is not taken here, or the name is not.
    if (errno != EINVAL)
        return errno;
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
        return errno;
    struct stat held {};
    {
        const Descriptor placeholder(
            ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
        if (!placeholder.valid())
            return errno;
        ::fstat(placeholder.get(), &held);
    }
    if (::rename(temporary.constData(), target.constData()) == 0)
        return 0;
    const int error = errno;
    // Only the empty file made here goes again.
    struct stat there {};
    if (::lstat(target.constData(), &there) == 0 && there.st_dev == held.st_dev && there.st_ino == held.st_ino)
        ::unlink(target.constData());
    return error;
}

} // namespace

SourceStatus sourceStatus(const QByteArray& path)
{
    SourceStatus status;
    struct stat info {};
    if (path.contains('\0') || ::stat(path.constData(), &info) != 0) {
        status.problem = systemReason(path.contains('\0') ? EINVAL : errno);
        return status;
    }
    if (!S_ISREG(info.st_mode)) {
        status.problem = S_ISDIR(info.st_mode) ? QCoreApplication::translate("platform::FileCopy", "it is a folder")
                                               : QCoreApplication::translate("platform::FileCopy", "not a regular file");
        return status;
    }
    if (::access(path.constData(), R_OK) != 0) {
        status.problem = systemReason();
        return status;
    }
    status.readable = true;
    status.size = info.st_size;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    return status;
}

struct CopyBatch::Pending {
    Descriptor input;
    Descriptor output;
    struct stat info {};
    QByteArray folder;
    QByteArray current;
    QByteArray temporary; // empty once renamed or removed
    NextName next;
    bool tryNames = false;

    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending()
    {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
    }

    FileCopy done(FileCopy::Status status) const
    {
        FileCopy copy = result(status);
        copy.name = current;
        return copy;
    }

    // Removes the temporary file, ending the copy with status.
    FileCopy failed(FileCopy::Status status, int error)
    {
        output.reset();
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        temporary.clear();
        return result(status, status == FileCopy::Status::Stopped ? QString() : systemReason(error));
    }

    // Moves on from current (unless lookFirst) until a name is free: nothing
    // then, or how the copy ends when it ends here. why and error say what
    // was wrong with current.
    std::optional<FileCopy> untilFree(bool lookFirst, FileCopy::Status why, int error, const CopyStep& step)
    {
        for (;; lookFirst = false) {
            if (!lookFirst) {
                current = next ? next(why) : QByteArray();
                if (current.isEmpty())
                    return result(why, why == FileCopy::Status::NameRefused ? systemReason(error) : QString());
            }
            const QByteArray target = joined(folder, current);
            switch (examine(input.get(), info, target, step, &error)) {
            case There::Free:
                if (!tryNames || takesName(target, &error))
                    return std::nullopt;
                why = FileCopy::Status::NameRefused;
                continue;
            case There::Same:
                return done(FileCopy::Status::AlreadyThere);
            case There::Other:
                why = FileCopy::Status::Occupied;
                continue;
            case There::Refused:
                why = FileCopy::Status::NameRefused;
                continue;
            case There::Failed:
                return result(FileCopy::Status::WriteFailed, systemReason(error));
            case There::Stopped:
                return result(FileCopy::Status::Stopped);
            }
        }
    }

    // The flushed file under its name.
    FileCopy name(const CopyStep& step)
    {
        // The lock goes with the descriptor, and the file is complete: a copy
        // that starts now may take it for a stray only in the moment before
        // the rename, and then this one says it failed.
        if (!output.close())
            return failed(FileCopy::Status::WriteFailed, errno);
        // Some destinations refuse a name only here. (FAT through FUSE then
        // loses the file and damages its card, which tryNames spares it: a
        // file lost so fails as a write, and is not copied again onto what
        // may be damaged.)
        for (;;) {
            const QByteArray target = joined(folder, current);
            tell(MediumStep::Rename, target);
            const int error = claimName(temporary, target);
            if (error == 0) {
                temporary.clear();
                return done(FileCopy::Status::Copied);
            }
            // What came under the name since it was looked at stays; the
            // next name is looked at as the first was.
            const FileCopy::Status why = error == EEXIST       ? FileCopy::Status::Occupied
                                         : refusesName(error) ? FileCopy::Status::NameRefused
                                                              : FileCopy::Status::WriteFailed;
            if (why == FileCopy::Status::WriteFailed)
                return failed(why, error);
            if (std::optional<FileCopy> end = untilFree(false, why, error, step)) {
                failed(FileCopy::Status::Stopped, 0);
                return *end;
            }
        }
    }
};

CopyBatch::CopyBatch() = default;
CopyBatch::~CopyBatch() = default;

FileCopy CopyBatch::add(const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                        const CopyStep& step, const NextName& next, bool tryNames)
{
    auto pending = std::make_unique<Pending>();
    Pending& file = *pending;
    // No blocking open on a pipe put where a file was.
    file.input.reset(::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.input.valid())
        return result(FileCopy::Status::SourceFailed, systemReason());
    if (::fstat(file.input.get(), &file.info) != 0)
        return result(FileCopy::Status::SourceFailed, systemReason());
    if (!S_ISREG(file.info.st_mode))
        return result(FileCopy::Status::SourceFailed,
                      QCoreApplication::translate("platform::FileCopy", "not a regular file"));
    ::fcntl(file.input.get(), F_SETFL, ::fcntl(file.input.get(), F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(file.input.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    file.folder = folder;
    file.current = name;
    file.next = next;
    file.tryNames = tryNames;

    if (std::optional<FileCopy> end = file.untilFree(true, FileCopy::Status::Copied, 0, step))
        return *end;
    file.output = createTemporary(folder, &file.temporary);
    if (!file.output.valid()) {
        file.temporary.clear(); // not ours
        return result(FileCopy::Status::WriteFailed, systemReason());
    }
    ByteCopyWay way;
    way.piece = kPiece;
    way.inKernel = true;
    const ByteCopy copied =
        copyBytes(file.input.get(), file.output.get(), way, [&step](const char*, qint64 size) { return step(size); });
    switch (copied.end) {
    case ByteCopy::End::Done:
        break;
    case ByteCopy::End::Stopped:
        return file.failed(FileCopy::Status::Stopped, 0);
    case ByteCopy::End::ReadFailed:
        return file.failed(FileCopy::Status::SourceFailed, copied.error);
    case ByteCopy::End::WriteFailed:
        return file.failed(FileCopy::Status::WriteFailed, copied.error);
    }
    // On its way to the medium while the next files are written, so that the
    // flush at the end of the batch mostly waits for what is under way. What
    // goes wrong here the flush says; some file systems do not take the call.
    tell(MediumStep::WriteBack, file.temporary);
    ::sync_file_range(file.output.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    m_bytes += file.info.st_size;
    FileCopy copy = file.done(FileCopy::Status::Copied);
    m_pending.push_back(std::move(pending));
    return copy;
}

std::vector<FileCopy> CopyBatch::finish(const CopyStep& step, bool stopAtRefusal)
{
    std::vector<std::unique_ptr<Pending>> files;
    files.swap(m_pending);
    m_bytes = 0;
    // Every file on the medium before any bears its name.
    std::size_t flushed = 0;
    int flushError = 0;
    for (; flushed < files.size(); ++flushed) {
        tell(MediumStep::Flush, files[flushed]->temporary);
        if (::fdatasync(files[flushed]->output.get()) != 0) {
            flushError = errno;
            break;
        }
    }
    std::vector<FileCopy> results;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i == flushed) {
            results.push_back(files[i]->failed(FileCopy::Status::WriteFailed, flushError));
            break;
        }
        results.push_back(files[i]->name(step));
        const FileCopy::Status status = results.back().status;
        if (status == FileCopy::Status::WriteFailed || status == FileCopy::Status::Occupied
            || status == FileCopy::Status::Stopped || (stopAtRefusal && status == FileCopy::Status::NameRefused))
            break;
    }
    return results; // the files not reached are removed with their Pending
}

FileCopy copyFile(const QByteArray& source, const QByteArray& folder, const QByteArray& name, const CopyStep& step,
                  const NextName& next, bool tryNames)
{
    CopyBatch one;
    const FileCopy written = one.add(source, folder, name, step, next, tryNames);
    if (written.status != FileCopy::Status::Copied)
        return written;
    return one.finish(step).front();
}

void removeStaleTemporaries(const QByteArray& folder)
{
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const QByteArray path = joined(folder, entry->d_name);
        const Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A copy still running holds its lock.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
    }
    ::closedir(listing);
}

bool syncFolder(const QByteArray& folder, QString* reason)
{
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        *reason = systemReason();
        return false;
    }
    tell(MediumStep::FolderSync, folder);
    // Some file systems sync no folder; their files were synced one by one.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        *reason = systemReason();
        return false;
    }
    return true;
}

void setMediumSpy(MediumSpy spy)
{
    std::lock_guard lock(g_spyMutex);
    g_spy = std::move(spy);
}

Destination destination(const QByteArray& folder)
{
    Destination where;
    struct statvfs space {};
    if (::statvfs(folder.constData(), &space) != 0) {
        where.problem = systemReason();
        return where;
    }
    where.known = true;
    where.freeBytes = qint64(space.f_bavail) * qint64(space.f_frsize);
    where.blockSize = space.f_frsize > 0 ? qint64(space.f_frsize) : 4096;
    where.fileSystem = QStorageInfo(QFile::decodeName(folder)).fileSystemType();
    return where;
}

bool takesOnlySafeNames(const QByteArray& fileSystem)
{
    static const QByteArray kinds[] = {"vfat", "msdos", "umsdos", "fat", "exfat", "ntfs", "ntfs3",
                                       "fuse.fusefat", "fuse.exfat", "fuse.exfat-fuse", "fuse.ntfs-3g",
                                       "fuse.ntfs", "fuseblk"};
    return std::find(std::begin(kinds), std::end(kinds), fileSystem.toLower()) != std::end(kinds);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace platform
