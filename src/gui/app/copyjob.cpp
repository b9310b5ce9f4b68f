#include "copyjob.h"

#include "playlist/songs.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <memory>
#include <mutex>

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

using platform::joined;

QByteArray baseName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

bool endsTheCopy(platform::FileCopy::Status status, bool safeNames)
{
    using Status = platform::FileCopy::Status;
    return status == Status::WriteFailed || status == Status::Occupied || status == Status::Stopped
           || (status == Status::NameRefused && !safeNames);
}

// One round of a copy: the files of one plan, each added to the batch, the
// batch finished now and then and each file's result taken in order.
class Round {
public:
    enum class End { Done, Stopped, PlanAgain };

    Round(const playlist::CopyPlan& plan, const QByteArray& folder, CopyFiles& files, CopyOutcome& out,
          std::vector<QByteArray>& createdNow, const CopyProgressed& progressed,
          const std::function<bool()>& stopRequested)
        : m_plan(plan), m_folder(folder), m_files(files), m_out(out), m_createdNow(createdNow),
          m_progressed(progressed), m_stopRequested(stopRequested), m_names(plan), m_given(plan.files.size())
    {
        m_sinceProgress.start();
    }

    const playlist::CopyNames& names() const { return m_names; }
    // The names the files got, empty for those not copied.
    const std::vector<QByteArray>& given() const { return m_given; }

    End run()
    {
        const int count = static_cast<int>(m_plan.files.size());
        for (int i = 0; i < count && !m_planAgain; ++i) {
            if (m_stopRequested()) {
                if (finishBatch())
                    m_out.status = CopyOutcome::Status::Cancelled;
                return End::Stopped;
            }
            if (!addFile(i))
                return End::Stopped;
        }
        if (!finishBatch())
            return End::Stopped;
        if (m_planAgain)
            return End::PlanAgain;
        if (m_stopRequested()) {
            m_out.status = CopyOutcome::Status::Cancelled;
            return End::Stopped;
        }
        return End::Done;
    }

private:
    // A file since the last batch was finished: with its result, or waiting
    // in the batch for it.
    struct Tried {
        int index;
        QByteArray name; // the one tried now
        playlist::NameSequence others;
        qint64 doneOfFile = 0;
        bool writing = true;
        std::optional<platform::FileCopy> result;
    };
    enum class Go { On, Refused, Stop };

    void report(int file, const QByteArray& name)
    {
        m_progressed(file, static_cast<int>(m_plan.files.size()), m_bytesDone, m_plan.totalBytes,
                     QFile::decodeName(name));
    }

    // false: the copy ends, as the outcome says.
    bool addFile(int i)
    {
        const playlist::PlannedFile& file = m_plan.files[static_cast<std::size_t>(i)];
        m_tried.push_back(std::make_unique<Tried>(Tried{i, file.name, m_names.othersFor(i), 0, true, {}}));
        Tried* now = m_tried.back().get();
        report(i, now->name);
        const platform::CopyStep step = [this, now, i](qint64 bytes) {
            now->doneOfFile += bytes;
            m_bytesDone += bytes;
            if (m_sinceProgress.elapsed() >= kProgressEveryMs) {
                m_sinceProgress.restart();
                report(i, now->name);
            }
            return !m_stopRequested();
        };
        // Something else there keeps its name, and the copy takes the next
        // free variant; a name the destination refuses is tried in its plain
        // form. Asked while the file is written, or when its batch is named.
        const qint64 bytesBefore = m_bytesDone;
        const bool safeNames = m_plan.safeNames;
        const platform::NextName next = [this, now, bytesBefore, safeNames](platform::FileCopy::Status why) {
            const bool refusedName = why == platform::FileCopy::Status::NameRefused;
            // Unforeseen: the plan is made again with safe names.
            if (refusedName && !safeNames)
                return QByteArray();
            // What was compared under the last name counts no more.
            if (now->writing) {
                m_bytesDone = bytesBefore;
                now->doneOfFile = 0;
            }
            QByteArray another = now->others.next(refusedName);
            if (!another.isEmpty())
                now->name = another;
            return another;
        };
        const platform::FileCopy copied = m_files.add(file.source, m_folder, now->name, step, next, safeNames);
        now->writing = false;
        m_bytesDone = bytesBefore + file.size;
        const platform::FileCopy::Status status = copied.status;
        const bool waits = status == platform::FileCopy::Status::Copied;
        // Its name is kept for it, waiting or not.
        if (waits || status == platform::FileCopy::Status::AlreadyThere)
            m_names.take(copied.name);
        if (!waits)
            now->result = copied;
        const bool ends = !waits && endsTheCopy(status, safeNames);
        if (ends || m_files.waiting() >= kBatchFiles || m_files.waitingBytes() >= kBatchBytes)
            return finishBatch();
        return true;
    }

    Go settle(const Tried& file, const platform::FileCopy& copied)
    {
        const playlist::PlannedFile& planned = m_plan.files[static_cast<std::size_t>(file.index)];
        switch (copied.status) {
        case platform::FileCopy::Status::Copied:
            m_createdNow.push_back(copied.name);
            [[fallthrough]];
        case platform::FileCopy::Status::AlreadyThere:
            m_given[static_cast<std::size_t>(file.index)] = copied.name;
            m_names.take(copied.name);
            ++m_out.filesCopied;
            if (file.others.plain())
                m_out.renamed.push_back({baseName(planned.source), copied.name});
            break;
        case platform::FileCopy::Status::SourceFailed:
            m_out.skipped.push_back({planned.source, copied.reason});
            break;
        case platform::FileCopy::Status::NameRefused:
            if (playlist::plansAgainWithSafeNames(m_plan))
                return Go::Refused;
            // Neither the name nor its plain form: this file stays out, and
            // the others go on.
            m_out.refused.push_back({planned.source, copied.reason});
            break;
        case platform::FileCopy::Status::Occupied:
        case platform::FileCopy::Status::WriteFailed:
            m_out.status = CopyOutcome::Status::WriteFailed;
            m_out.failedName = file.name;
            m_out.reason = copied.status == platform::FileCopy::Status::Occupied
                               ? CopyJob::tr("every name like it is taken")
                               : copied.reason;
            return Go::Stop;
        case platform::FileCopy::Status::Stopped:
            m_out.status = CopyOutcome::Status::Cancelled;
            return Go::Stop;
        }
        return Go::On;
    }

    // The waiting files flushed, then named, then the folder synced; then
    // every file's result taken in order. false: the copy ends, as the
    // outcome says.
    bool finishBatch()
    {
        std::vector<platform::FileCopy> results;
        bool synced = true;
        QString reason;
        if (m_files.waiting() > 0) {
            // A name refused unforeseen makes the plan again with safe names,
            // each tried first: no other file is named before.
            results = m_files.finishBatch([this](qint64) { return !m_stopRequested(); },
                                          playlist::plansAgainWithSafeNames(m_plan));
            if (std::any_of(results.begin(), results.end(), [](const platform::FileCopy& copied) {
                    return copied.status == platform::FileCopy::Status::Copied;
                }))
                synced = m_files.syncFolder(m_folder, &reason);
        }
        std::size_t waited = 0;
        bool goOn = true;
        for (const std::unique_ptr<Tried>& file : m_tried) {
            if (!file->result && waited == results.size())
                break; // removed unnamed after a failure before it
            const Go go = settle(*file, file->result ? *file->result : results[waited++]);
            if (go == Go::Stop) {
                goOn = false;
                break;
            }
            m_planAgain = m_planAgain || go == Go::Refused;
        }
        m_tried.clear();
        if (goOn && !synced) {
            m_out.status = CopyOutcome::Status::WriteFailed;
            m_out.failedName = m_folder;
            m_out.reason = reason;
            goOn = false;
        }
        return goOn;
    }

    const playlist::CopyPlan& m_plan;
    const QByteArray& m_folder;
    CopyFiles& m_files;
    CopyOutcome& m_out;
    std::vector<QByteArray>& m_createdNow;
    const CopyProgressed& m_progressed;
    const std::function<bool()>& m_stopRequested;
    playlist::CopyNames m_names;
    std::vector<QByteArray> m_given;
    std::vector<std::unique_ptr<Tried>> m_tried;
    qint64 m_bytesDone = 0;
    QElapsedTimer m_sinceProgress;
    bool m_planAgain = false;
};

// The copies through a destination a test has made refuse names, and each
// piece told to the test's hook.
class HookedFiles final : public DiskFiles {
public:
    HookedFiles(CopyJob::StepHook hook, CopyJob::FileCopier copier)
        : m_hook(std::move(hook)), m_copier(std::move(copier))
    {
    }

    platform::FileCopy add(const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                           const platform::CopyStep& step, const platform::NextName& next, bool tryNames) override
    {
        auto current = std::make_shared<std::pair<QByteArray, qint64>>(name, 0);
        const platform::CopyStep hooked = [this, current, step](qint64 bytes) {
            current->second += bytes;
            if (m_hook)
                m_hook(current->first, current->second);
            return step(bytes);
        };
        const platform::NextName named = [current, next](platform::FileCopy::Status why) {
            QByteArray another = next(why);
            if (!another.isEmpty())
                *current = {another, 0};
            return another;
        };
        if (!m_copier)
            return DiskFiles::add(source, folder, name, hooked, named, tryNames);
        // What the test's copier did is complete already; its result waits
        // only as a batch's would.
        platform::FileCopy copied = m_copier(source, folder, name, hooked, named, tryNames);
        if (copied.status == platform::FileCopy::Status::Copied)
            m_done.push_back(copied);
        return copied;
    }
    int waiting() const override { return DiskFiles::waiting() + static_cast<int>(m_done.size()); }
    std::vector<platform::FileCopy> finishBatch(const platform::CopyStep& step, bool stopAtRefusal) override
    {
        if (m_copier) {
            std::vector<platform::FileCopy> done;
            done.swap(m_done);
            return done;
        }
        return DiskFiles::finishBatch(step, stopAtRefusal);
    }

private:
    CopyJob::StepHook m_hook;
    CopyJob::FileCopier m_copier;
    std::vector<platform::FileCopy> m_done;
};

} // namespace

platform::Destination DiskFiles::destination(const QByteArray& folder) { return platform::destination(folder); }

playlist::SourceFile DiskFiles::probe(const QByteArray& path)
{
    const platform::SourceStatus status = platform::sourceStatus(path);
    return {status.readable, status.problem, status.size, status.device, status.inode};
}

qint64 DiskFiles::sizeThere(const QByteArray& path, bool followLink)
{
    struct stat info {};
    if ((followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0)
        return playlist::kNothingThere;
    return S_ISREG(info.st_mode) ? qint64(info.st_size) : playlist::kNotAFile;
}

std::optional<QByteArray> DiskFiles::read(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool DiskFiles::sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat one {}, two {};
    return ::stat(a.constData(), &one) == 0 && ::stat(b.constData(), &two) == 0 && one.st_dev == two.st_dev
           && one.st_ino == two.st_ino;
}

void DiskFiles::removeStaleTemporaries(const QByteArray& folder) { platform::removeStaleTemporaries(folder); }

platform::FileCopy DiskFiles::add(const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                                  const platform::CopyStep& step, const platform::NextName& next, bool tryNames)
{
    return m_batch.add(source, folder, name, step, next, tryNames);
}

std::vector<platform::FileCopy> DiskFiles::finishBatch(const platform::CopyStep& step, bool stopAtRefusal)
{
    return m_batch.finish(step, stopAtRefusal);
}

bool DiskFiles::syncFolder(const QByteArray& folder, QString* reason) { return platform::syncFolder(folder, reason); }

platform::FileWrite DiskFiles::writeList(const QByteArray& path, const QByteArray& bytes)
{
    return platform::writeWholeFile(QFile::decodeName(path), bytes);
}

CopyOutcome copyPlaylist(const CopyRequest& request, CopyFiles& files, const CopyProgressed& progressed,
                         const std::function<bool()>& stopRequested)
{
    CopyOutcome out;
    const QByteArray& folder = request.destination;
    const platform::Destination where = files.destination(folder);
    if (!where.known) {
        out.status = CopyOutcome::Status::NoFolder;
        out.reason = where.problem;
        return out;
    }
    const playlist::SizeThere sizeThere = [&](const QByteArray& name) {
        return files.sizeThere(joined(folder, name));
    };
    bool safeNames = platform::takesOnlySafeNames(where.fileSystem);
    std::vector<QByteArray> createdNow; // copies this run made, by name
    bool cleaned = false;

    for (;;) {
        playlist::CopyPlan plan = playlist::planCopy(
            request.entries, request.listFolder, {request.number, safeNames, request.listName, folder},
            [&files](const QByteArray& path) { return files.probe(path); });
        playlist::addTitleLines(plan, request.titles);
        out = {};
        out.skipped = plan.skipped;
        out.filesPlanned = static_cast<int>(plan.files.size());
        out.listName = plan.listName;
        out.safeNames = safeNames;

        for (const QByteArray& stray : playlist::strayCopies(plan, createdNow))
            ::unlink(joined(folder, stray).constData());
        createdNow.clear();

        Round round(plan, folder, files, out, createdNow, progressed, stopRequested);
        // Before anything is copied: whether the playlist may be written. An
        // earlier copy here that found names refused left the list it names.
        std::vector<QByteArray> planned, earlier;
        for (int i = 0; i < static_cast<int>(plan.files.size()); ++i) {
            planned.push_back(plan.files[static_cast<std::size_t>(i)].name);
            earlier.push_back(playlist::earlierCopyName(plan, i, round.names(), sizeThere));
        }
        const QByteArray listBytes = playlist::copiedListBytes(plan, planned);
        const QByteArray listPath = joined(folder, plan.listName);
        switch (playlist::listThere(files.sizeThere(listPath, true), [&] { return files.read(listPath); },
                                    {listBytes, playlist::copiedListBytes(plan, earlier)},
                                    files.sameFile(folder, request.listFolder))) {
        case playlist::ListThere::Nothing:
        case playlist::ListThere::TheSameBytes:
            break;
        case playlist::ListThere::TheListCopied:
            out.status = CopyOutcome::Status::ListIsSource;
            return out;
        case playlist::ListThere::AnotherList:
            if (request.replaceList)
                break;
            out.status = CopyOutcome::Status::ListExists;
            return out;
        }
        // What an interrupted copy left takes room and shows on a computer.
        if (!cleaned) {
            files.removeStaleTemporaries(folder);
            cleaned = true;
        }

        const qint64 needed = playlist::spaceNeeded(plan, listBytes.size(), where.blockSize, sizeThere);
        const qint64 available = files.destination(folder).freeBytes;
        if (needed > available) {
            out.status = CopyOutcome::Status::NoSpace;
            out.bytesNeeded = needed;
            out.bytesFree = available;
            return out;
        }

        switch (round.run()) {
        case Round::End::Stopped:
            return out;
        case Round::End::PlanAgain:
            safeNames = true;
            continue;
        case Round::End::Done:
            break;
        }
        const int count = static_cast<int>(plan.files.size());
        progressed(count, count, plan.totalBytes, plan.totalBytes, QFile::decodeName(plan.listName));

        // The list comes last, so a list on the medium means its files are
        // there; it names each copy as it was written.
        const platform::FileWrite written = files.writeList(listPath, playlist::copiedListBytes(plan, round.given()));
        if (!written.written) {
            out.status = CopyOutcome::Status::WriteFailed;
            out.failedName = plan.listName;
            out.reason = written.describe();
            return out;
        }
        QString reason;
        if (!files.syncFolder(folder, &reason)) {
            out.status = CopyOutcome::Status::WriteFailed;
            out.failedName = folder;
            out.reason = reason;
            return out;
        }
        out.status = CopyOutcome::Status::Done;
        return out;
    }
}

CopyJob::CopyJob(CopyRequest request, QObject* parent) : QObject(parent), m_request(std::move(request))
{
    m_pool.setMaxThreadCount(1);
}

CopyJob::~CopyJob() { m_stop.request(); }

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

void CopyJob::start()
{
    if (m_started)
        return;
    m_started = true;
    StepHook hook;
    FileCopier copier;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
        copier = g_copier;
    }
    m_stop = platform::runAsync(
        this,
        [this, request = m_request, hook, copier](const platform::Poster& post, const platform::Stop& stop) {
            // The job is touched only in what is posted: that runs while it lives.
            const CopyProgressed report = [this, &post](int file, int files, qint64 done, qint64 total,
                                                            const QString& name) {
                post([this, file, files, done, total, name] { emit this->progressed(file, files, done, total, name); });
            };
            const std::function<bool()> stopRequested = [&stop] { return stop.requested(); };
            if (hook || copier) {
                HookedFiles files(hook, copier);
                return copyPlaylist(request, files, report, stopRequested);
            }
            DiskFiles files;
            return copyPlaylist(request, files, report, stopRequested);
        },
        [this](CopyOutcome outcome) {
            m_outcome = std::move(outcome);
            emit finished();
        },
        &m_pool);
}

} // namespace app
