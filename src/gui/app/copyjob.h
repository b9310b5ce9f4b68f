#pragma once
// The copy of a playlist and its files, off the interface thread so that the
// windows stay painted and answering while a card takes its time.
#include "platform/async.h"
#include "platform/filecopy.h"
#include "platform/safefile.h"
#include "playlist/copyplan.h"
#include "playlist/entries.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <vector>

namespace app {

struct CopyRequest {
    playlist::Entries entries;
    QByteArray listFolder;  // what relative entries are read against
    QByteArray destination; // an existing folder
    QByteArray listName = "playlist.m3u";
    bool number = false;
    // "#EXTINF" lines for the copied list, by source file (see
    // playlist::addTitleLines); none: the list's own lines only.
    QHash<QByteArray, QByteArray> titles;
    // The user said Yes to replacing another playlist of that name there.
    bool replaceList = false;
};

// A file the destination took only under the plain form of its name.
struct RenamedCopy {
    QByteArray from; // the source's file name
    QByteArray to;   // as written
};

struct CopyOutcome {
    enum class Status {
        Done,        // every file there, the playlist written
        NoSpace,     // nothing written: the files do not fit
        NoFolder,    // the destination could not be examined
        WriteFailed, // stopped; what was complete stays, no playlist
        Cancelled,   // stopped by the user; what was complete stays, no playlist
        ListExists,  // nothing written: another playlist of the name is there
        ListIsSource, // nothing written: the list of that name there is the one being copied
    };
    Status status = Status::Done;
    int filesCopied = 0;     // complete in the destination (copied now or there already)
    int filesPlanned = 0;
    qint64 bytesNeeded = 0;  // NoSpace
    qint64 bytesFree = 0;    // NoSpace
    QByteArray failedName;   // WriteFailed: the file the destination did not take
    QString reason;          // WriteFailed, NoFolder: the system's words
    std::vector<playlist::SkippedEntry> skipped; // missing or unreadable, left out of the list
    std::vector<RenamedCopy> renamed;            // under the plain form of their names
    std::vector<playlist::SkippedEntry> refused; // neither name taken: left out, the copy went on
    QByteArray listName;     // as written
    bool safeNames = false;  // the names were made fit for FAT
};

// The file operations a copy uses, all in one place, so that a test can hand
// the copy ones that fail, fill up or race. DiskFiles are the real ones.
class CopyFiles {
public:
    virtual ~CopyFiles() = default;
    virtual platform::Destination destination(const QByteArray& folder) = 0;
    virtual playlist::SourceFile probe(const QByteArray& path) = 0;
    // A regular file's size, playlist::kNothingThere or playlist::kNotAFile;
    // through a link at the path only with followLink.
    virtual qint64 sizeThere(const QByteArray& path, bool followLink = false) = 0;
    // The whole file, when it can be read.
    virtual std::optional<QByteArray> read(const QByteArray& path) = 0;
    virtual bool sameFile(const QByteArray& a, const QByteArray& b) = 0;
    virtual void removeStaleTemporaries(const QByteArray& folder) = 0;
    // As platform::CopyBatch: Copied from add() means the file waits, unnamed,
    // for finishBatch(), which gives the waiting files' results in order.
    virtual platform::FileCopy add(const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                                   const platform::CopyStep& step, const platform::NextName& next, bool tryNames) = 0;
    virtual int waiting() const = 0;
    virtual qint64 waitingBytes() const = 0;
    virtual std::vector<platform::FileCopy> finishBatch(const platform::CopyStep& step, bool stopAtRefusal) = 0;
    virtual bool syncFolder(const QByteArray& folder, QString* reason) = 0;
    virtual platform::FileWrite writeList(const QByteArray& path, const QByteArray& bytes) = 0;
};

class DiskFiles : public CopyFiles {
public:
    platform::Destination destination(const QByteArray& folder) override;
    playlist::SourceFile probe(const QByteArray& path) override;
    qint64 sizeThere(const QByteArray& path, bool followLink = false) override;
    std::optional<QByteArray> read(const QByteArray& path) override;
    bool sameFile(const QByteArray& a, const QByteArray& b) override;
    void removeStaleTemporaries(const QByteArray& folder) override;
    platform::FileCopy add(const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                           const platform::CopyStep& step, const platform::NextName& next, bool tryNames) override;
    int waiting() const override { return m_batch.size(); }
    qint64 waitingBytes() const override { return m_batch.bytes(); }
    std::vector<platform::FileCopy> finishBatch(const platform::CopyStep& step, bool stopAtRefusal) override;
    bool syncFolder(const QByteArray& folder, QString* reason) override;
    platform::FileWrite writeList(const QByteArray& path, const QByteArray& bytes) override;

private:
    platform::CopyBatch m_batch;
};

// Where a copy is: file of files begun, bytes of the total done, the name the
// file goes to.
using CopyProgressed =
    std::function<void(int file, int files, qint64 bytesDone, qint64 bytesTotal, const QString& name)>;

// Copies the request's files and then its playlist through files; progress a
// few times a second at most; stopRequested is asked after each piece.
CopyOutcome copyPlaylist(const CopyRequest& request, CopyFiles& files, const CopyProgressed& progressed,
                         const std::function<bool()>& stopRequested);

// The copy off the interface thread: copyPlaylist on the thread pool, its
// progress and its end reported here.
class CopyJob final : public QObject {
    Q_OBJECT
public:
    explicit CopyJob(CopyRequest request, QObject* parent = nullptr);
    // A copy still running is asked to stop, and waited for: what was
    // complete stays, and what it reports then goes nowhere.
    ~CopyJob() override;

    void start();
    // Asks the copy to stop after the piece it is at.
    void cancel() { m_stop.request(); }
    // Valid once finished() was emitted.
    const CopyOutcome& outcome() const { return m_outcome; }

    // Tests only: called on the copying thread after each piece of a file,
    // with the file's new name and the bytes of it done so far.
    using StepHook = std::function<void(const QByteArray& name, qint64 done)>;
    static void setStepHook(StepHook hook);
    // Tests only: in place of platform::copyFile, as a destination that
    // refuses names would behave.
    using FileCopier = std::function<platform::FileCopy(const QByteArray& source, const QByteArray& folder,
                                                        const QByteArray& name, const platform::CopyStep& step,
                                                        const platform::NextName& next, bool tryNames)>;
    static void setFileCopier(FileCopier copier);

signals:
    // A few times a second at most.
    void progressed(int file, int files, qint64 bytesDone, qint64 bytesTotal, const QString& name);
    void finished();

private:
    CopyRequest m_request;
    CopyOutcome m_outcome;
    platform::Stop m_stop;
    bool m_started = false;
    // A thread of its own for minutes of copying, not one of the shared
    // pool's that the reads and the sorts count on. Gone first: it waits for
    // a copy asked to stop, as a closed window's copy must end before the
    // program does.
    QThreadPool m_pool;
};

} // namespace app
