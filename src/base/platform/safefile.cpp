#include "safefile.h"

#include "boundedread.h"
#include "bytecopy.h"
#include "descriptor.h"
#include "systemreason.h"
#include "privatefiles.h"
#include "shownpath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The system's words for the error of the call that just failed.
FileWrite failure(const QString& reason, FileWrite::OldFile oldFile = FileWrite::OldFile::Untouched)
{
    FileWrite result;
    result.reason = reason;
    result.oldFile = oldFile;
    return result;
}

constexpr qsizetype kChunk = 65536;

SaveStepHook g_saveStepHook = nullptr;

void reached(SaveStep step)
{
    if (g_saveStepHook)
        g_saveStepHook(step);
}

// In chunks, so that a test can end the process with the file half new.
bool replaceContent(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size(); done += kChunk) {
        const qsizetype size = std::min(kChunk, bytes.size() - done);
        if (!platform::writeAll(fd, bytes.constData() + done, size, done))
            return false;
        reached(SaveStep::TargetChunk);
    }
    reached(SaveStep::TargetWritten);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fdatasync(fd) != 0)
        return false;
    reached(SaveStep::TargetSynced);
    return true;
}

// Copies every byte of `from` over the start of `to` in chunks, so that
// memory stays small whatever the size. Runs of zeros are skipped when `to`
// is new and empty (`sparse`): they read back as zeros.
bool copyBytes(int from, int to, bool sparse, qint64* copied, QCryptographicHash* hash = nullptr,
               SaveStep chunkStep = SaveStep::BackupChunk)
{
    ByteCopyWay way;
    way.piece = kChunk;
    way.sparse = sparse;
    const ByteCopy copy = platform::copyBytes(from, to, way, [&](const char* data, qint64 size) {
        if (hash)
            hash->addData(QByteArrayView(data, size));
        reached(chunkStep);
        return true;
    });
    if (copy.end != ByteCopy::End::Done) {
        errno = copy.error;
        return false;
    }
    *copied = copy.copied;
    return ::ftruncate(to, off_t(copy.copied)) == 0 && ::fdatasync(to) == 0;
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

// ---- The record of an in-place rewrite -----------------------------------------
//
// Rewriting in place is the one write that puts new bytes over old ones. For
// as long as it runs, the cache folder holds the old bytes, saved-over-XXXXXX,
// and beside them the record of the save, saved-over-XXXXXX.saving: the file,
// both sizes and both checksums. The record is written as .saving-new and
// renamed once complete, and the file is touched only after that rename and
// the folder are on the disk. A start after a crash reads the record: a file
// that holds the new bytes whole keeps them, any other gets its old bytes
// back. The save holds a lock on its record, so that a start beside a save
// still running leaves it alone; a killed process drops its locks.

constexpr char kRecordSuffix[] = ".saving";
constexpr char kPendingSuffix[] = ".saving-new";

QByteArray checksum(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

struct SaveRecord {
    QByteArray target; // the file rewritten, as the system names it
    QByteArray backup; // the old bytes' file in the cache folder
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray born; // the file's birth time where the file system keeps one, else ""
    qint64 oldSize = -1;
    QByteArray oldSum;
    qint64 newSize = -1;
    QByteArray newSum;

    QByteArray text() const
    {
        return "tunewell-save 1\ntarget " + target.toBase64() + "\nbackup " + backup + "\ndevice "
            + QByteArray::number(device) + "\ninode " + QByteArray::number(inode) + " " + (born.isEmpty() ? "-" : born) + "\nold " + QByteArray::number(oldSize)
            + " " + oldSum + "\nnew " + QByteArray::number(newSize) + " " + newSum + "\nend\n";
    }
    static std::optional<SaveRecord> parse(const QByteArray& text)
    {
        const QList<QByteArray> lines = text.split('\n');
        if (lines.size() != 9 || lines[0] != "tunewell-save 1" || lines[7] != "end" || !lines[8].isEmpty())
            return std::nullopt;
        const auto value = [&](int i, const char* key) -> QByteArray {
            const QByteArray prefix = QByteArray(key) + ' ';
            return lines[i].startsWith(prefix) ? lines[i].mid(prefix.size()) : QByteArray();
        };
        SaveRecord r;
        r.target = QByteArray::fromBase64(value(1, "target"));
        r.backup = value(2, "backup");
        bool ok[6] = {};
        r.device = value(3, "device").toULongLong(&ok[0]);
        const QList<QByteArray> inode = value(4, "inode").split(' ');
        if (inode.size() != 2)
            return std::nullopt;
        r.inode = inode[0].toULongLong(&ok[1]);
        r.born = inode[1] == "-" ? QByteArray() : inode[1];
        const QList<QByteArray> old = value(5, "old").split(' ');
        const QList<QByteArray> now = value(6, "new").split(' ');
        if (old.size() != 2 || now.size() != 2)
            return std::nullopt;
        r.oldSize = old[0].toLongLong(&ok[2]);
        r.oldSum = old[1];
        r.newSize = now[0].toLongLong(&ok[3]);
        r.newSum = now[1];
        ok[4] = r.target.startsWith('/');
        ok[5] = r.backup.startsWith("saved-over-") && !r.backup.contains('/');
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            return std::nullopt;
        return r;
    }
};

// An inode number is used again once its file is gone; with the birth time
// too, a file made since at the same name is not taken for the one saved over.
QByteArray birthTime(int fd)
{
    struct statx born {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &born) != 0 || (born.stx_mask & STATX_BTIME) == 0)
        return {};
    return QByteArray::number(qint64(born.stx_btime.tv_sec)) + '.' + QByteArray::number(born.stx_btime.tv_nsec);
}

bool syncFolder(const QByteArray& folder)
{
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

// The copy of the old bytes and the record of the save, for as long as the
// rewrite runs.
struct KeptCopy {
    QByteArray backup; // paths
    QByteArray record;
    Descriptor lock;   // the record, locked
    // The save is over, one way or the other: neither is needed any more.
    void remove() const
    {
        ::unlink(backup.constData());
        reached(SaveStep::BackupRemoved);
        ::unlink(record.constData());
    }
};

// Copies the file's old bytes to a new file of the cache folder and makes the
// record of the save durable. False with *problem set, leaving neither.
bool keepCopy(int fd, const struct stat& status, const QByteArray& target, const QByteArray& bytes, KeptCopy* kept,
              QString* problem)
{
    const QByteArray folder = keepingFolder(problem);
    if (folder.isEmpty())
        return false;
    QByteArray name = folder + "/saved-over-XXXXXX";
    const Descriptor copy(::mkostemp(name.data(), O_CLOEXEC)); // new, 0600, never a link
    if (copy.get() < 0) {
        *problem =
            QCoreApplication::translate("platform::SafeFile", "%1: %2").arg(shownPath(QFile::decodeName(folder)), systemReason());
        return false;
    }
    const QByteArray pending = name + kPendingSuffix;
    const auto fail = [&](const QByteArray& file) {
        *problem =
            QCoreApplication::translate("platform::SafeFile", "%1: %2").arg(shownPath(QFile::decodeName(file)), systemReason());
        ::unlink(name.constData());
        ::unlink(pending.constData());
        return false;
    };
    // Made at once, so that a crash while the old bytes are copied leaves a
    // pending record, which tells the next start that the copy is of no use.
    kept->lock.reset(::open(pending.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!kept->lock.valid() || ::flock(kept->lock.get(), LOCK_EX | LOCK_NB) != 0)
        return fail(pending);
    reached(SaveStep::BackupStarted);
    QCryptographicHash oldSum(QCryptographicHash::Sha256);
    qint64 copied = 0;
    if (!copyBytes(fd, copy.get(), true, &copied, &oldSum))
        return fail(name);
    reached(SaveStep::BackupSynced);
    SaveRecord record;
    record.target = target;
    record.backup = name.mid(folder.size() + 1);
    record.device = status.st_dev;
    record.inode = status.st_ino;
    record.born = birthTime(fd);
    record.oldSize = copied;
    record.oldSum = oldSum.result().toHex();
    record.newSize = bytes.size();
    record.newSum = checksum(bytes);
    const QByteArray text = record.text();
    if (!platform::writeAll(kept->lock.get(), text.constData(), text.size()) || ::fdatasync(kept->lock.get()) != 0)
        return fail(pending);
    reached(SaveStep::RecordWritten);
    const QByteArray recordName = name + kRecordSuffix;
    if (::rename(pending.constData(), recordName.constData()) != 0)
        return fail(pending);
    if (!syncFolder(folder)) {
        ::unlink(recordName.constData());
        return fail(folder);
    }
    reached(SaveStep::RecordDurable);
    kept->backup = name;
    kept->record = recordName;
    return true;
}

// Puts the kept bytes back over the file and cuts it to their length; with a
// record, only bytes that match its checksum count as put back.
bool restoreCopy(const QByteArray& kept, int fd, const SaveRecord* record = nullptr)
{
    const Descriptor copy(::open(kept.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (copy.get() < 0)
        return false;
    QCryptographicHash sum(QCryptographicHash::Sha256);
    qint64 copied = 0;
    if (!copyBytes(copy.get(), fd, false, &copied, &sum, SaveStep::RestoreChunk))
        return false;
    if (record && (copied != record->oldSize || sum.result().toHex() != record->oldSum)) {
        errno = EIO;
        return false;
    }
    return true;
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
    Descriptor fd(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd.valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files on this file system: a named one, gone at once.
        QByteArray probe = folder + "/.tunewell-probe-XXXXXX";
        fd.reset(::mkostemp(probe.data(), O_CLOEXEC));
        if (fd.valid())
            ::unlink(probe.constData());
    }
    return !fd.valid() && (errno == EACCES || errno == EPERM);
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
    // The record names the file as the system does, links resolved.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QString problem;
    KeptCopy kept;
    if (canonical.isEmpty() || !keepCopy(fd.get(), status, QFile::encodeName(canonical), bytes, &kept, &problem))
        return failure(QCoreApplication::translate("platform::SafeFile",
                                                   "the folder takes no new file, and the old content could not be "
                                                   "kept for putting it back (%1)")
                           .arg(canonical.isEmpty() ? systemReason() : problem));
    // From here on a crash at any point is mended by the next start.
    if (replaceContent(fd.get(), bytes)) {
        // The bytes are on the disk once fdatasync succeeded; close adds nothing.
        kept.remove();
        return {true, {}, FileWrite::OldFile::Untouched, {}, {}};
    }
    FileWrite result = failure(systemReason(), FileWrite::OldFile::Restored);
    if (restoreCopy(kept.backup, fd.get())) {
        kept.remove();
    } else {
        // The record stays too: the next start tries again.
        result.oldFile = FileWrite::OldFile::Damaged;
        result.restoreReason = systemReason();
        result.keptCopy = QFile::decodeName(kept.backup);
    }
    return result;
}

// The size and checksum of what the file holds; false when it cannot be read.
bool measure(int fd, qint64* size, QByteArray* sum)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const ssize_t got = platform::readAt(fd, chunk.data(), kChunk, offset);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), got));
        offset += got;
    }
    *size = offset;
    *sum = hash.result().toHex();
    return true;
}

// Ends one save that a crash cut short, as its record says.
InterruptedSave finishSave(const QByteArray& folder, const QByteArray& recordPath, const SaveRecord& record)
{
    InterruptedSave result;
    result.file = QFile::decodeName(record.target);
    const QByteArray backup = folder + '/' + record.backup;
    const auto done = [&](InterruptedSave::Outcome outcome) {
        result.outcome = outcome;
        ::unlink(backup.constData());
        ::unlink(recordPath.constData());
        return result;
    };
    const Descriptor target(
        ::open(record.target.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!target.valid() || ::fstat(target.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || quint64(status.st_dev) != record.device || quint64(status.st_ino) != record.inode
        || birthTime(target.get()) != record.born) {
        // Another file now stands at the name, or none: it is left alone, and
        // the old bytes stay where the user can find them.
        result.outcome = InterruptedSave::Outcome::Replaced;
        result.keptCopy = QFile::decodeName(backup);
        ::unlink(recordPath.constData());
        return result;
    }
    qint64 size = -1;
    QByteArray sum;
    if (measure(target.get(), &size, &sum)) {
        if (size == record.newSize && sum == record.newSum)
            return done(InterruptedSave::Outcome::NewKept);
        if (size == record.oldSize && sum == record.oldSum)
            return done(InterruptedSave::Outcome::OldKept);
    }
    if (restoreCopy(backup, target.get(), &record))
        return done(InterruptedSave::Outcome::OldPutBack);
    // Both stay, and the next start tries again.
    result.outcome = InterruptedSave::Outcome::Damaged;
    result.reason = systemReason();
    result.keptCopy = QFile::decodeName(backup);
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
    // A write the disk takes only part of reports no error; writing the rest
    // then fails with the system's reason.
    if (!platform::writeAll(file.handle(), bytes.constData(), bytes.size()))
        return failure(systemReason());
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

FileWrite writeOwnFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // Every step below goes through this one opened folder, so a folder
    // swapped under its path after the checks changes nothing.
    const Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return failure(systemReason());
    struct stat status {};
    if (::fstat(dir.get(), &status) != 0)
        return failure(systemReason());
    // In a folder another user may write to, even with the sticky bit, that
    // user can have planted the name as a link or a file of theirs.
    if (status.st_uid != ::geteuid())
        return failure(QCoreApplication::translate("platform::SafeFile", "the folder belongs to another user"));
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return failure(QCoreApplication::translate("platform::SafeFile", "other users may write into the folder"));
    const QByteArray file = QFile::encodeName(name);
    struct stat existing {};
    if (::fstatat(dir.get(), file.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode))
            return failure(QCoreApplication::translate("platform::SafeFile", "it is a symbolic link"));
        if (!S_ISREG(existing.st_mode))
            return failure(QCoreApplication::translate("platform::SafeFile", "it is not a regular file"));
        if (existing.st_uid != ::geteuid())
            return failure(QCoreApplication::translate("platform::SafeFile", "it belongs to another user"));
    } else if (errno != ENOENT) {
        return failure(systemReason());
    }
    // Nobody else can add a name here, so what was checked stays so.
    QByteArray temporary;
    Descriptor out;
    for (int attempt = 0; attempt < 16 && !out.valid(); ++attempt) {
        temporary = "." + file + "-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        out.reset(
            ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid())
        return failure(systemReason());
    if (!platform::writeAll(out.get(), bytes.constData(), bytes.size()) || ::fdatasync(out.get()) != 0
        || !out.close() || ::renameat(dir.get(), temporary.constData(), dir.get(), file.constData()) != 0) {
        const FileWrite failed = failure(systemReason());
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return failed;
    }
    return {true, {}, FileWrite::OldFile::Untouched, {}, {}};
}

void setSaveStepHookForTests(SaveStepHook hook) { g_saveStepHook = hook; }

std::vector<InterruptedSave> finishInterruptedSaves()
{
    std::vector<InterruptedSave> finished;
    QString problem;
    const QByteArray folder = keepingFolder(&problem);
    if (folder.isEmpty())
        return finished;
    const QStringList names = QDir(QFile::decodeName(folder))
                                  .entryList({QStringLiteral("saved-over-*") + QLatin1String(kRecordSuffix),
                                              QStringLiteral("saved-over-*") + QLatin1String(kPendingSuffix)},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QByteArray path = folder + '/' + QFile::encodeName(name);
        const Descriptor record(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        // A save still running holds its lock; one that ended in between has
        // removed its record.
        struct stat status {};
        if (!record.valid() || ::flock(record.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(record.get(), &status) != 0
            || status.st_nlink == 0)
            continue;
        if (path.endsWith(kPendingSuffix)) {
            // The record was not complete, so the file was never touched.
            ::unlink(path.left(path.size() - qsizetype(sizeof kPendingSuffix - 1)).constData());
            ::unlink(path.constData());
            continue;
        }
        const BoundedRead read = readWholeFile(QFile::decodeName(path), 64 * 1024);
        const std::optional<SaveRecord> parsed =
            read.status == BoundedRead::Status::Ok ? SaveRecord::parse(read.bytes) : std::nullopt;
        if (!parsed) {
            InterruptedSave unreadable;
            unreadable.file = QFile::decodeName(path);
            unreadable.outcome = InterruptedSave::Outcome::Unreadable;
            finished.push_back(unreadable);
            continue;
        }
        finished.push_back(finishSave(folder, path, *parsed));
    }
    return finished;
}

QString interruptedSavesText(const std::vector<InterruptedSave>& saves)
{
    if (saves.empty())
        return {};
    // Each text is marked with the context it is looked up in.
    const auto said = [](const char* text) { return QCoreApplication::translate("platform::SafeFile", text); };
    QStringList lines;
    for (const InterruptedSave& save : saves) {
        const QString file = shownPath(save.file);
        switch (save.outcome) {
        case InterruptedSave::Outcome::NewKept:
            lines << said(QT_TRANSLATE_NOOP("platform::SafeFile", "%1 holds the new playlist whole.")).arg(file);
            break;
        case InterruptedSave::Outcome::OldKept:
            lines << said(QT_TRANSLATE_NOOP("platform::SafeFile", "%1 was not saved; it holds its old content, as before.")).arg(file);
            break;
        case InterruptedSave::Outcome::OldPutBack:
            lines << said(QT_TRANSLATE_NOOP("platform::SafeFile", "%1 was not saved; its old content was put back.")).arg(file);
            break;
        case InterruptedSave::Outcome::Damaged:
            lines << said(QT_TRANSLATE_NOOP("platform::SafeFile", "%1 may be damaged: its old content could not be put back (%2). It is kept in %3."))
                         .arg(file, save.reason, shownPath(save.keptCopy));
            break;
        case InterruptedSave::Outcome::Replaced:
            lines << said(QT_TRANSLATE_NOOP("platform::SafeFile", "%1 is no longer the file that was saved over and was left as it is; its content from "
                        "before the save is kept in %2."))
                         .arg(file, shownPath(save.keptCopy));
            break;
        case InterruptedSave::Outcome::Unreadable:
            lines << said(QT_TRANSLATE_NOOP("platform::SafeFile", "The record %1 of a save could not be read and was left where it is.")).arg(file);
            break;
        }
    }
    return said(QT_TRANSLATE_NOOP("platform::SafeFile", "Tunewell ended before a save over an existing playlist was complete.")) + QStringLiteral("\n\n")
        + lines.join(QLatin1Char('\n'));
}

} // namespace platform
