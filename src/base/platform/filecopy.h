#pragma once
// Copying files onto a folder, a memory card or a phone so that a copy is
// either complete under its real name or not there at all: each file goes to
// a temporary name first and is renamed only when all of it is on the medium.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The path of name in folder: one slash between them.
QByteArray joined(const QByteArray& folder, const QByteArray& name);

// What the copy needs to know about a file it reads.
struct SourceStatus {
    bool readable = false;
    QString problem; // the system's reason, or what the path is, when not readable
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
};
SourceStatus sourceStatus(const QByteArray& path);

struct FileCopy {
    enum class Status {
        Copied,       // now complete under the name
        AlreadyThere, // the same bytes were there under the name
        Occupied,     // something else is there under the name; it was left alone
        SourceFailed, // the file could not be read; nothing was written
        NameRefused,  // the destination does not take the name (EINVAL, EPERM)
        WriteFailed,  // the destination did not take the bytes
        Stopped,      // the step asked to stop
    };
    Status status = Status::Copied;
    QString reason; // the system's words, for the failures
    QByteArray name; // Copied, AlreadyThere: the name the copy is under
};

// Called after each piece with the bytes it covered (written or compared);
// false stops the copy.
using CopyStep = std::function<bool(qint64 bytes)>;

// Asked when a name does not do, with why (Occupied or NameRefused): the
// next name to try, or an empty one to give up with that status.
using NextName = std::function<QByteArray(FileCopy::Status why)>;

// Copies source into folder under name. The source itself there (the same
// file), or a regular file of the same size and the same bytes, is kept as it
// is. A name held by something else, or refused by the destination, goes to
// next for another. With tryNames each free name is first tried on the
// destination (a folder made and removed), so that a refused one costs no
// copy: FAT through FUSE refuses names only at the rename, and loses the file
// then. Every failure and a stop leave no temporary file and nothing under
// the name.
FileCopy copyFile(const QByteArray& source, const QByteArray& folder, const QByteArray& name, const CopyStep& step,
                  const NextName& next = {}, bool tryNames = false);

// Copies written under temporary names and made durable and named together:
// one flush of many files costs the medium about what one costs. add() is
// copyFile() up to the rename, with write-back started; Copied from it means
// the file waits for finish(). What is never finished is removed.
class CopyBatch {
public:
    CopyBatch();
    ~CopyBatch();
    CopyBatch(const CopyBatch&) = delete;
    CopyBatch& operator=(const CopyBatch&) = delete;

    FileCopy add(const QByteArray& source, const QByteArray& folder, const QByteArray& name, const CopyStep& step,
                 const NextName& next = {}, bool tryNames = false);
    // The files waiting, and their bytes.
    int size() const { return static_cast<int>(m_pending.size()); }
    qint64 bytes() const { return m_bytes; }
    // Flushes every waiting file, then renames each in the order added (the
    // step and next as in copyFile, for a name refused only now). One result
    // per file, in order, until a WriteFailed, Occupied or Stopped one (or,
    // with stopAtRefusal, a NameRefused one): those after it are removed
    // unnamed. The folder is not synced here.
    std::vector<FileCopy> finish(const CopyStep& step, bool stopAtRefusal = false);

private:
    struct Pending;
    std::vector<std::unique_ptr<Pending>> m_pending;
    qint64 m_bytes = 0;
};

// Removes the temporary files that a copy into folder left when it was
// killed; those of a copy still running (which holds a lock on its own) stay.
void removeStaleTemporaries(const QByteArray& folder);

// The folder's own entries on the medium, once its files are there.
bool syncFolder(const QByteArray& folder, QString* reason);

// Tests only: told of each step that puts copies on the medium, in the order
// they are taken, with the path each concerns (for a rename, the new name);
// the steps themselves still happen.
enum class MediumStep { WriteBack, Flush, Rename, FolderSync };
using MediumSpy = std::function<void(MediumStep step, const QByteArray& path)>;
void setMediumSpy(MediumSpy spy);

struct Destination {
    bool known = false;      // false: the folder's file system could not be read
    QString problem;         // why not
    QByteArray fileSystem;   // as the mount table names it: "ext4", "vfat", "fuse.fusefat"
    qint64 freeBytes = 0;    // for this user
    qint64 blockSize = 4096; // a file takes whole blocks
};
Destination destination(const QByteArray& folder);

// FAT, exFAT and NTFS by the names the mount table gives them, mounted by the
// kernel or through FUSE.
bool takesOnlySafeNames(const QByteArray& fileSystem);

} // namespace platform
