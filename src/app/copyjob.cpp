/*
 * Copies a playlist's files into one folder on a thread of its own and writes the new list last.
 * run() stores what copy() returns, to be read once the thread has finished. copy() plans the
 * names, checks the free space, copies file by file while emitting progress, and starts over with
 * safe names if the destination refuses one. Cancelling is a flag that is looked at between files
 * and at each copy step, so the job ends at the next such point.
 */
#include "copyjob.h"

#include "platform/filecopy.h"
#include "platform/safefile.h"

#include <QElapsedTimer>
#include <QFile>

#include <mutex>
#include <set>

#include <unistd.h>

namespace app {
namespace {

// Often enough for a bar that moves smoothly, rarely enough that the
// interface thread spends next to nothing on it.
constexpr qint64 kProgressEveryMs = 50;
// A destination where "name (1000).mp3" is taken too has something odd going on.
constexpr int kMostVariants = 1000;

// Guards g_hook, which one thread may set while a job's thread reads it.
std::mutex g_hookMutex;
CopyJob::StepHook g_hook;

// Hands out a copy, so the hook is later called without holding the lock.
CopyJob::StepHook currentHook()
{
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

// The planner's view of the disk: planCopy gets this function and learns through it whether a
// source is readable, and its size and identity.
playlist::SourceFile probe(const QByteArray& path)
{
    const platform::SourceStatus status = platform::sourceStatus(path);
    return {status.readable, status.problem, status.size, status.device, status.inode};
}

// The root folder already ends in a slash: "/" and "a.mp3" give "/a.mp3", not "//a.mp3".
QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

CopyJob::CopyJob(CopyRequest request, QObject* parent) : QThread(parent), m_request(std::move(request)) {}

// A QThread must not be destroyed while it runs. Cancelling first keeps the wait down to the
// current step instead of the whole copy.
CopyJob::~CopyJob()
{
    cancel();
    wait();
}

// A running copy keeps the hook it read at its start; a new one counts from the next copy.
void CopyJob::setStepHook(StepHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

void CopyJob::run() { m_outcome = copy(); }

// Runs on the job's thread, so it reports through signals and the returned outcome and touches no
// widget.
CopyOutcome CopyJob::copy()
{
    CopyOutcome out;
    const QByteArray& folder = m_request.destination;
    const platform::Destination where = platform::destination(folder);
    if (!where.known) {
        out.status = CopyOutcome::Status::NoFolder;
        out.reason = where.problem;
        return out;
    }
    const StepHook hook = currentHook();
    bool safeNames = platform::takesOnlySafeNames(where.fileSystem);
    std::vector<QByteArray> createdNow; // copies this run made, by name

    // Once more with safe names when the destination refuses a name that its
    // file system's type did not predict.
    for (;;) {
        const playlist::CopyPlan plan = playlist::planCopy(
            m_request.entries, m_request.listFolder, {m_request.number, safeNames, m_request.listName}, probe);
        // Starts afresh on a second pass, or the counts and skipped entries of the abandoned pass
        // would be added in twice.
        out = {};
        out.skipped = plan.skipped;
        out.filesPlanned = static_cast<int>(plan.files.size());
        out.listName = plan.listName;
        out.safeNames = safeNames;

        // Keys of all names this plan will use, the list's included, so that a variant chosen for
        // one file cannot take the name of a later one.
        std::set<QByteArray> taken{playlist::nameKey(plan.listName, safeNames)};
        std::vector<QByteArray> planned;
        for (const playlist::PlannedFile& file : plan.files) {
            taken.insert(playlist::nameKey(file.name, safeNames));
            planned.push_back(file.name);
        }
        // Copies made under names this plan no longer uses would be strays.
        for (const QByteArray& name : createdNow)
            if (std::find(planned.begin(), planned.end(), name) == planned.end())
                ::unlink(joined(folder, name).constData());
        createdNow.clear();

        qint64 needed = platform::spaceNeeded(folder, plan.listName,
                                              playlist::copiedListBytes(plan, planned).size(), where.blockSize);
        for (const playlist::PlannedFile& file : plan.files)
            needed += platform::spaceNeeded(folder, file.name, file.size, where.blockSize);
        // Asked again rather than taken from where, since the removals above may have freed space.
        const qint64 available = platform::destination(folder).freeBytes;
        if (needed > available) {
            out.status = CopyOutcome::Status::NoSpace;
            out.bytesNeeded = needed;
            out.bytesFree = available;
            return out;
        }

        const int files = static_cast<int>(plan.files.size());
        qint64 bytesDone = 0;
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        // One slot for each planned file, holding the name it really got. The slot of a file whose
        // source failed stays empty.
        std::vector<QByteArray> names(plan.files.size());
        bool refused = false;
        for (int i = 0; i < files && !refused; ++i) {
            const playlist::PlannedFile& file = plan.files[i];
            if (m_cancelled) {
                out.status = CopyOutcome::Status::Cancelled;
                return out;
            }
            QByteArray name = file.name;
            // Sent for each file whatever the time since the last signal, so that the name shown
            // is always the current one.
            emit progressed(i, files, bytesDone, plan.totalBytes, QFile::decodeName(name));
            qint64 doneOfFile = 0;
            // Gets the bytes of each step, and returning false asks the copy to stop. It refers to
            // name, so once a variant is tried the progress shows that name.
            const platform::CopyStep step = [&](qint64 bytes) {
                doneOfFile += bytes;
                bytesDone += bytes;
                if (hook)
                    hook(name, doneOfFile);
                if (sinceProgress.elapsed() >= kProgressEveryMs) {
                    sinceProgress.restart();
                    emit progressed(i, files, bytesDone, plan.totalBytes, QFile::decodeName(name));
                }
                return !m_cancelled.load();
            };
            const qint64 bytesBefore = bytesDone;
            platform::FileCopy copied = platform::copyFile(file.source, folder, name, step);
            // Something else is there under the name: it stays, and the copy
            // takes the next free variant.
            for (int n = 2; copied.status == platform::FileCopy::Status::Occupied && n <= kMostVariants; ++n) {
                // Built from the planned name each time, so that the numbers do not pile up as in
                // "song (2) (3).mp3".
                name = playlist::variantName(file.name, n, safeNames);
                if (taken.count(playlist::nameKey(name, safeNames)))
                    continue;
                // The new attempt starts at the file's first byte, so what the last attempt
                // counted is taken back.
                bytesDone = bytesBefore;
                doneOfFile = 0;
                copied = platform::copyFile(file.source, folder, name, step);
            }
            // Counts the planned size however the file ended. With 10 MB done before a 4 MB file
            // the total becomes 14 MB, even if the file was already there or failed halfway, so
            // the bar still reaches its end.
            bytesDone = bytesBefore + file.size;

            switch (copied.status) {
            case platform::FileCopy::Status::Copied:
                // Only copies made by this run are noted, because a second pass may delete them; a
                // file that was already there is never removed.
                createdNow.push_back(name);
                [[fallthrough]];
            case platform::FileCopy::Status::AlreadyThere:
                names[i] = name;
                taken.insert(playlist::nameKey(name, safeNames));
                ++out.filesCopied;
                break;
            // One unreadable source does not end the copy; it joins the skipped entries and the
            // next file follows.
            case platform::FileCopy::Status::SourceFailed:
                out.skipped.push_back({file.source, copied.reason});
                break;
            case platform::FileCopy::Status::NameRefused:
                // The first refusal ends this pass. With safe names already in use there is
                // nothing further to try, so it counts as a failed write.
                if (!safeNames) {
                    refused = true;
                    break;
                }
                [[fallthrough]];
            case platform::FileCopy::Status::Occupied:
            case platform::FileCopy::Status::WriteFailed:
                out.status = CopyOutcome::Status::WriteFailed;
                out.failedName = name;
                out.reason = copied.status == platform::FileCopy::Status::Occupied
                                 ? tr("every name like it is taken")
                                 : copied.reason;
                return out;
            case platform::FileCopy::Status::Stopped:
                out.status = CopyOutcome::Status::Cancelled;
                return out;
            }
        }
        if (refused) {
            // Stays true from here on, and a refusal then returns, so there are at most two
            // passes.
            safeNames = true;
            continue;
        }
        // Catches a cancel that came after the last file's final step, before the list is written.
        if (m_cancelled) {
            out.status = CopyOutcome::Status::Cancelled;
            return out;
        }
        emit progressed(files, files, plan.totalBytes, plan.totalBytes, QFile::decodeName(plan.listName));

        // The list comes last, so a list on the medium means its files are there.
        const platform::FileWrite written = platform::writeWholeFile(
            QFile::decodeName(joined(folder, plan.listName)), playlist::copiedListBytes(plan, names));
        if (!written.written) {
            out.status = CopyOutcome::Status::WriteFailed;
            out.failedName = plan.listName;
            out.reason = written.describe();
            return out;
        }
        QString reason;
        // Done is reported only after this has succeeded too.
        if (!platform::syncFolder(folder, &reason)) {
            out.status = CopyOutcome::Status::WriteFailed;
            out.failedName = folder;
            out.reason = reason;
            return out;
        }
        out.status = CopyOutcome::Status::Done;
        return out;
    }
}

} // namespace app
