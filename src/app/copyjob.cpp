#include "copyjob.h"

#include "platform/filecopy.h"
#include "platform/safefile.h"

#include <QElapsedTimer>
#include <QFile>

#include <mutex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

// Often enough for a bar that moves smoothly, rarely enough that the
// interface thread spends next to nothing on it.
constexpr qint64 kProgressEveryMs = 50;

std::mutex g_hookMutex;
CopyJob::StepHook g_hook;
CopyJob::FileCopier g_copier;

// Hands out a copy, so the hook is later called without holding the lock.
CopyJob::StepHook currentHook()
{
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

CopyJob::FileCopier currentCopier()
{
    std::lock_guard lock(g_hookMutex);
    if (g_copier)
        return g_copier;
    return [](const QByteArray& source, const QByteArray& folder, const QByteArray& name,
              const platform::CopyStep& step, const platform::NextName& next, bool tryNames) {
        return platform::copyFile(source, folder, name, step, next, tryNames);
    };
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

QByteArray baseName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat one {}, two {};
    return ::stat(a.constData(), &one) == 0 && ::stat(b.constData(), &two) == 0 && one.st_dev == two.st_dev
           && one.st_ino == two.st_ino;
}

// -1: nothing under the path; -2: something that is not a regular file.
qint64 sizeThere(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return -1;
    return S_ISREG(info.st_mode) ? qint64(info.st_size) : -2;
}

// The name an earlier copy of file into folder left it under: where nothing
// is under the planned name, the first of its plain forms that holds a file
// of its size; empty where there is none (the destination refused them all,
// and the list there leaves the file out).
QByteArray nameOfEarlierCopy(const QByteArray& folder, const playlist::PlannedFile& file, bool safeNames,
                             const std::function<bool(const QByteArray&)>& isTaken)
{
    if (sizeThere(joined(folder, file.name)) != -1)
        return file.name;
    playlist::NameSequence others(file.name, safeNames, isTaken);
    for (QByteArray name = others.next(true); !name.isEmpty(); name = others.next(false)) {
        const qint64 size = sizeThere(joined(folder, name));
        if (size == file.size)
            return name;
        if (size == -1)
            break;
    }
    return {};
}

// What the playlist's name holds in the destination already.
enum class ListThere { Nothing, TheSameBytes, AnotherList, TheListCopied };

// bytes: what this copy writes, as planned and as an earlier one left it.
ListThere listThere(const QByteArray& folder, const QByteArray& listFolder, const QByteArray& listName,
                    const std::vector<QByteArray>& bytes)
{
    const QByteArray target = joined(folder, listName);
    struct stat info {};
    // What is not a file there makes the write fail at the end, as it says.
    if (::stat(target.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return ListThere::Nothing;
    for (const QByteArray& ours : bytes) {
        if (info.st_size != ours.size())
            continue;
        QFile there(QFile::decodeName(target));
        if (there.open(QIODevice::ReadOnly) && there.readAll() == ours)
            return ListThere::TheSameBytes;
    }
    // The list's folder is that of the playlist last loaded or saved: a list
    // of the name there is taken for the one being copied, whose relative
    // entries the copy's would replace.
    return sameFile(folder, listFolder) ? ListThere::TheListCopied : ListThere::AnotherList;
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

void CopyJob::setFileCopier(FileCopier copier)
{
    std::lock_guard lock(g_hookMutex);
    g_copier = std::move(copier);
}

void CopyJob::run() { m_outcome = copy(); }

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
    const FileCopier copyFile = currentCopier();
    bool safeNames = platform::takesOnlySafeNames(where.fileSystem);
    std::vector<QByteArray> createdNow; // copies this run made, by name
    bool cleaned = false;

    // Once more with safe names when the destination refuses a name that its
    // file system's type did not predict.
    for (;;) {
        const playlist::CopyPlan plan =
            playlist::planCopy(m_request.entries, m_request.listFolder,
                               {m_request.number, safeNames, m_request.listName, folder}, probe);
        out = {};
        out.skipped = plan.skipped;
        out.filesPlanned = static_cast<int>(plan.files.size());
        out.listName = plan.listName;
        out.safeNames = safeNames;

        std::set<QByteArray> taken{playlist::nameKey(plan.listName, safeNames)};
        std::vector<QByteArray> planned;
        for (const playlist::PlannedFile& file : plan.files) {
            taken.insert(playlist::nameKey(file.name, safeNames));
            planned.push_back(file.name);
        }
        const auto isTaken = [&](const QByteArray& name) {
            return taken.count(playlist::nameKey(name, safeNames)) > 0;
        };
        // Copies made under names this plan no longer uses would be strays.
        for (const QByteArray& name : createdNow)
            if (std::find(planned.begin(), planned.end(), name) == planned.end())
                ::unlink(joined(folder, name).constData());
        createdNow.clear();

        // Before anything is copied: whether the playlist may be written. An
        // earlier copy here that found names refused left the list it names.
        const QByteArray listBytes = playlist::copiedListBytes(plan, planned);
        std::vector<QByteArray> earlier = planned;
        for (std::size_t i = 0; i < plan.files.size(); ++i)
            earlier[i] = nameOfEarlierCopy(folder, plan.files[i], safeNames, isTaken);
        switch (listThere(folder, m_request.listFolder, plan.listName,
                          {listBytes, playlist::copiedListBytes(plan, earlier)})) {
        case ListThere::Nothing:
        case ListThere::TheSameBytes:
            break;
        case ListThere::TheListCopied:
            out.status = CopyOutcome::Status::ListIsSource;
            return out;
        case ListThere::AnotherList:
            if (m_request.replaceList)
                break;
            out.status = CopyOutcome::Status::ListExists;
            return out;
        }
        // What an interrupted copy left takes room and shows on a computer.
        if (!cleaned) {
            platform::removeStaleTemporaries(folder);
            cleaned = true;
        }

        qint64 needed = platform::spaceNeeded(folder, plan.listName, listBytes.size(), where.blockSize);
        for (const playlist::PlannedFile& file : plan.files)
            needed += platform::spaceNeeded(folder, file.name, file.size, where.blockSize);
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
        std::vector<QByteArray> names(plan.files.size());
        bool refused = false;
        for (int i = 0; i < files && !refused; ++i) {
            const playlist::PlannedFile& file = plan.files[i];
            if (m_cancelled) {
                out.status = CopyOutcome::Status::Cancelled;
                return out;
            }
            QByteArray name = file.name;
            emit progressed(i, files, bytesDone, plan.totalBytes, QFile::decodeName(name));
            qint64 doneOfFile = 0;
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
            // Something else there keeps its name, and the copy takes the
            // next free variant; a name the destination refuses is tried in
            // its plain form.
            const qint64 bytesBefore = bytesDone;
            playlist::NameSequence others(file.name, safeNames, isTaken);
            const platform::NextName next = [&](platform::FileCopy::Status why) -> QByteArray {
                const bool refusedName = why == platform::FileCopy::Status::NameRefused;
                // Unforeseen: the plan is made again with safe names.
                if (refusedName && !safeNames)
                    return {};
                // What was compared under the last name counts no more.
                bytesDone = bytesBefore;
                doneOfFile = 0;
                QByteArray another = others.next(refusedName);
                if (!another.isEmpty())
                    name = another;
                return another;
            };
            const platform::FileCopy copied = copyFile(file.source, folder, name, step, next, safeNames);
            bytesDone = bytesBefore + file.size;

            switch (copied.status) {
            case platform::FileCopy::Status::Copied:
                createdNow.push_back(copied.name);
                [[fallthrough]];
            case platform::FileCopy::Status::AlreadyThere:
                names[i] = copied.name;
                taken.insert(playlist::nameKey(copied.name, safeNames));
                ++out.filesCopied;
                if (others.plain())
                    out.renamed.push_back({baseName(file.source), copied.name});
                break;
            case platform::FileCopy::Status::SourceFailed:
                out.skipped.push_back({file.source, copied.reason});
                break;
            case platform::FileCopy::Status::NameRefused:
                if (!safeNames) {
                    refused = true;
                    break;
                }
                // Neither the name nor its plain form: this file stays out,
                // and the others go on.
                out.refused.push_back({file.source, copied.reason});
                break;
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
            safeNames = true;
            continue;
        }
        if (m_cancelled) {
            out.status = CopyOutcome::Status::Cancelled;
            return out;
        }
        emit progressed(files, files, plan.totalBytes, plan.totalBytes, QFile::decodeName(plan.listName));

        // The list comes last, so a list on the medium means its files are
        // there; it names each copy as it was written.
        const platform::FileWrite written = platform::writeWholeFile(
            QFile::decodeName(joined(folder, plan.listName)), playlist::copiedListBytes(plan, names));
        if (!written.written) {
            out.status = CopyOutcome::Status::WriteFailed;
            out.failedName = plan.listName;
            out.reason = written.describe();
            return out;
        }
        QString reason;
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
