#pragma once
// The copy of a playlist and its files, on a thread of its own so that the
// windows stay painted and answering while a card takes its time.
#include "platform/filecopy.h"
#include "playlist/copyplan.h"
#include "playlist/entries.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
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

class CopyJob final : public QThread {
    Q_OBJECT
public:
    explicit CopyJob(CopyRequest request, QObject* parent = nullptr);
    ~CopyJob() override;

    // Asks the copy to stop after the piece it is at; safe from any thread.
    void cancel() { m_cancelled = true; }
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
    // From the copying thread, a few times a second at most.
    void progressed(int file, int files, qint64 bytesDone, qint64 bytesTotal, const QString& name);

protected:
    void run() override;

private:
    CopyOutcome copy();

    CopyRequest m_request;
    CopyOutcome m_outcome;
    std::atomic<bool> m_cancelled{false};
};

} // namespace app
