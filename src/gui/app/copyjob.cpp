#include "copyjob.h"

#include "playlist/songs.h"

#include "platform/filecopy.h"
#include "platform/safefile.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

// Often enough for a bar that moves smoothly, rarely enough that the
// interface thread spends next to nothing on it.
constexpr qint64 kProgressEveryMs = 50;

// Files wait for their flush together, up to so many or so many bytes: few
// files open at once in a long list, and not long unnamed on a slow card.
constexpr int kBatchFiles = 64;
constexpr qint64 kBatchBytes = qint64(256) << 20;

std::mutex g_hookMutex;
CopyJob::StepHook g_hook;
CopyJob::FileCopier g_copier;

CopyJob::StepHook currentHook()
{
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

// Empty unless a test set one.
CopyJob::FileCopier currentCopier()
{
    std::lock_guard lock(g_hookMutex);
    return g_copier;
}

playlist::SourceFile probe(const QByteArray& path)
{
    const platform::SourceStatus status = platform::sourceStatus(path);
    return {status.readable, status.problem, status.size, status.device, status.inode};
}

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

CopyJob::~CopyJob()
{
    cancel();
    wait();
}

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
    const FileCopier testCopier = currentCopier();
    bool safeNames = platform::takesOnlySafeNames(where.fileSystem);
    std::vector<QByteArray> createdNow; // copies this run made, by name
    bool cleaned = false;

    // Once more with safe names when the destination refuses a name that its
    // file system's type did not predict.
    for (;;) {
        playlist::CopyPlan plan =
            playlist::planCopy(m_request.entries, m_request.listFolder,
                               {m_request.number, safeNames, m_request.listName, folder}, probe);
        playlist::addTitleLines(plan, m_request.titles);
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
        // The files since the last batch was finished, in order: each with
        // its result, or waiting in the batch for it.
        struct Tried {
            int index;
            QByteArray name; // the one tried now
            playlist::NameSequence others;
            qint64 doneOfFile = 0;
            bool writing = true;
            std::optional<platform::FileCopy> result;
        };
        std::vector<std::unique_ptr<Tried>> tried;
        platform::CopyBatch batch;
        enum class Go { On, Refused, Stop };
        const auto settle = [&](const Tried& file, const platform::FileCopy& copied) {
            const playlist::PlannedFile& planned = plan.files[file.index];
            switch (copied.status) {
            case platform::FileCopy::Status::Copied:
                createdNow.push_back(copied.name);
                [[fallthrough]];
            case platform::FileCopy::Status::AlreadyThere:
                names[file.index] = copied.name;
                taken.insert(playlist::nameKey(copied.name, safeNames));
                ++out.filesCopied;
                if (file.others.plain())
                    out.renamed.push_back({baseName(planned.source), copied.name});
                break;
            case platform::FileCopy::Status::SourceFailed:
                out.skipped.push_back({planned.source, copied.reason});
                break;
            case platform::FileCopy::Status::NameRefused:
                if (!safeNames)
                    return Go::Refused;
                // Neither the name nor its plain form: this file stays out,
                // and the others go on.
                out.refused.push_back({planned.source, copied.reason});
                break;
            case platform::FileCopy::Status::Occupied:
            case platform::FileCopy::Status::WriteFailed:
                out.status = CopyOutcome::Status::WriteFailed;
                out.failedName = file.name;
                out.reason = copied.status == platform::FileCopy::Status::Occupied
                                 ? tr("every name like it is taken")
                                 : copied.reason;
                return Go::Stop;
            case platform::FileCopy::Status::Stopped:
                out.status = CopyOutcome::Status::Cancelled;
                return Go::Stop;
            }
            return Go::On;
        };
        // The waiting files flushed, then named, then the folder synced; then
        // every file's result taken in order. false: the copy ends, as out says.
        const auto finishBatch = [&]() {
            std::vector<platform::FileCopy> results;
            bool synced = true;
            QString reason;
            if (batch.size() > 0) {
                // A name refused unforeseen makes the plan again with safe
                // names, each tried first: no other file is named before.
                results = batch.finish([this](qint64) { return !m_cancelled.load(); }, !safeNames);
                if (std::any_of(results.begin(), results.end(), [](const platform::FileCopy& copied) {
                        return copied.status == platform::FileCopy::Status::Copied;
                    }))
                    synced = platform::syncFolder(folder, &reason);
            }
            std::size_t waited = 0;
            bool goOn = true;
            for (const std::unique_ptr<Tried>& file : tried) {
                if (!file->result && waited == results.size())
                    break; // removed unnamed after a failure before it
                const Go go = settle(*file, file->result ? *file->result : results[waited++]);
                if (go == Go::Stop) {
                    goOn = false;
                    break;
                }
                refused = refused || go == Go::Refused;
            }
            tried.clear();
            if (goOn && !synced) {
                out.status = CopyOutcome::Status::WriteFailed;
                out.failedName = folder;
                out.reason = reason;
                goOn = false;
            }
            return goOn;
        };
        for (int i = 0; i < files && !refused; ++i) {
            const playlist::PlannedFile& file = plan.files[i];
            if (m_cancelled) {
                if (finishBatch())
                    out.status = CopyOutcome::Status::Cancelled;
                return out;
            }
            tried.push_back(std::unique_ptr<Tried>(
                new Tried{i, file.name, playlist::NameSequence(file.name, safeNames, isTaken), 0, true, {}}));
            Tried* now = tried.back().get();
            emit progressed(i, files, bytesDone, plan.totalBytes, QFile::decodeName(now->name));
            const platform::CopyStep step = [&](qint64 bytes) {
                now->doneOfFile += bytes;
                bytesDone += bytes;
                if (hook)
                    hook(now->name, now->doneOfFile);
                if (sinceProgress.elapsed() >= kProgressEveryMs) {
                    sinceProgress.restart();
                    emit progressed(i, files, bytesDone, plan.totalBytes, QFile::decodeName(now->name));
                }
                return !m_cancelled.load();
            };
            // Something else there keeps its name, and the copy takes the
            // next free variant; a name the destination refuses is tried in
            // its plain form. Asked while the file is written, or when its
            // batch is named.
            const qint64 bytesBefore = bytesDone;
            const platform::NextName next = [now, bytesBefore, &bytesDone,
                                             &safeNames](platform::FileCopy::Status why) -> QByteArray {
                const bool refusedName = why == platform::FileCopy::Status::NameRefused;
                // Unforeseen: the plan is made again with safe names.
                if (refusedName && !safeNames)
                    return {};
                // What was compared under the last name counts no more.
                if (now->writing) {
                    bytesDone = bytesBefore;
                    now->doneOfFile = 0;
                }
                QByteArray another = now->others.next(refusedName);
                if (!another.isEmpty())
                    now->name = another;
                return another;
            };
            const platform::FileCopy copied = testCopier
                                                  ? testCopier(file.source, folder, now->name, step, next, safeNames)
                                                  : batch.add(file.source, folder, now->name, step, next, safeNames);
            now->writing = false;
            bytesDone = bytesBefore + file.size;
            const platform::FileCopy::Status status = copied.status;
            const bool waits = !testCopier && status == platform::FileCopy::Status::Copied;
            // Its name is kept for it, waiting or not.
            if (status == platform::FileCopy::Status::Copied || status == platform::FileCopy::Status::AlreadyThere)
                taken.insert(playlist::nameKey(copied.name, safeNames));
            if (!waits)
                now->result = copied;
            const bool ends = !waits
                              && (status == platform::FileCopy::Status::WriteFailed
                                  || status == platform::FileCopy::Status::Occupied
                                  || status == platform::FileCopy::Status::Stopped
                                  || (status == platform::FileCopy::Status::NameRefused && !safeNames));
            if ((ends || batch.size() >= kBatchFiles || batch.bytes() >= kBatchBytes) && !finishBatch())
                return out;
        }
        if (!finishBatch())
            return out;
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
