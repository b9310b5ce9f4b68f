#include "keeper.h"

#include "editor.h"
#include "platform/async.h"
#include "platform/boundedread.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace playlist {
namespace {

const QString kCurrent = QStringLiteral("current-playlist");
const QString kPrevious = QStringLiteral("previous-playlist");
const QString kLock = QStringLiteral("lock");

std::optional<KeptPlaylist> readKeptFile(const QString& path)
{
    const platform::BoundedRead read = platform::readWholeFile(path, kMaxKeptBytes);
    if (read.status != platform::BoundedRead::Status::Ok)
        return {};
    return readKept(read.bytes);
}

// What the previous run left becomes the previous playlist, unless it is
// damaged: then it is left for this run's first write to replace, and the
// older previous playlist stays. False when a whole one could not be set
// aside; this run must then not write over it.
bool setAside(const QString& folder)
{
    const QDir dir(folder);
    const QString current = dir.filePath(kCurrent);
    if (!readKeptFile(current))
        return true;
    if (std::rename(QFile::encodeName(current).constData(), QFile::encodeName(dir.filePath(kPrevious)).constData()) != 0)
        return false;
    platform::syncFolder(folder);
    return true;
}

bool writeKept(const QString& folder, const KeptPlaylist& kept)
{
    const QByteArray bytes = keptBytes(kept);
    if (bytes.size() > kMaxKeptBytes)
        return false;
    const platform::FileWrite write =
        platform::writeWholeFile(QDir(folder).filePath(kCurrent), bytes, platform::FileAccess::OwnerOnly);
    // The rename that replaced the file is made to last too.
    return write.written && platform::syncFolder(folder);
}

qint64 steadyMilliseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

Keeper::Keeper(QString folder, const Editor& editor, Clock clock, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_editor(editor),
      m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds))
{
    m_pool.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Keeper::writeIfDue);
}

Keeper::~Keeper()
{
    finish();
}

QString Keeper::currentFile() const { return QDir(m_folder).filePath(kCurrent); }

QString Keeper::previousFile() const { return QDir(m_folder).filePath(kPrevious); }

bool Keeper::start()
{
    if (keeping() || !platform::privateFolder(m_folder).isEmpty())
        return keeping();
    const QByteArray lock = QFile::encodeName(QDir(m_folder).filePath(kLock));
    m_lock.reset(::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Held until this process ends, however it ends.
    if (m_lock.valid() && ::flock(m_lock.get(), LOCK_EX | LOCK_NB) != 0)
        m_lock.reset();
    if (!m_lock.valid())
        return false;
    platform::runAsync(
        this,
        [folder = m_folder, mayWrite = m_mayWrite] {
            if (!setAside(folder))
                mayWrite->store(false);
            return readKeptFile(QDir(folder).filePath(kPrevious));
        },
        [this](std::optional<KeptPlaylist> last) {
            m_last = std::move(last);
            emit lastPlaylistRead();
        },
        &m_pool);
    connect(&m_editor, &Editor::playlistChanged, this, &Keeper::changed);
    return true;
}

void Keeper::changed()
{
    m_pacer.changed();
    arrange();
}

void Keeper::arrange()
{
    const std::optional<qint64> due = m_pacer.due();
    if (!due)
        return;
    const qint64 at = now();
    const qint64 wait = *due <= at ? 0 : *due - at;
    // Restarting keeps the time due: it is counted from the last write.
    m_timer.start(int(std::min<qint64>(wait, KeepPacer::kGap)));
}

KeptPlaylist Keeper::snapshot() const
{
    // A copy of the list shares its entries' bytes: cheap on this thread.
    return m_editor.kept();
}

void Keeper::writeIfDue()
{
    const std::optional<qint64> due = m_pacer.due();
    if (!due)
        return;
    if (*due > now()) {
        arrange();
        return;
    }
    startWrite();
}

void Keeper::startWrite()
{
    KeptPlaylist kept = snapshot();
    if (m_lastWritten && sameEntries(m_lastWritten->entries, kept.entries) && m_lastWritten->folder == kept.folder) {
        m_pacer.dropped();
        return;
    }
    m_pacer.started(now());
    ++m_writesStarted;
    m_lastWritten = kept;
    platform::runAsync(
        this,
        [folder = m_folder, kept = std::move(kept), mayWrite = m_mayWrite] {
            return mayWrite->load() && writeKept(folder, kept);
        },
        [this, write = m_writesStarted](bool ok) { wrote(write, ok); }, &m_pool);
}

void Keeper::wrote(int write, bool ok)
{
    if (write <= m_writesSettled)
        return;
    m_pacer.finished();
    // A playlist that did not reach the disk is written again with the
    // next change, even when that change brings it back.
    if (!ok)
        m_lastWritten.reset();
    emit written(ok);
    arrange();
}

void Keeper::finish()
{
    if (!keeping())
        return;
    m_timer.stop();
    m_pool.waitForDone();
    // The answers of the writes waited for here come later, if at all.
    m_writesSettled = m_writesStarted;
    if (m_pacer.writing())
        m_pacer.finished();
    if (m_pacer.waiting()) {
        startWrite();
        m_pool.waitForDone();
        m_writesSettled = m_writesStarted;
        if (m_pacer.writing())
            m_pacer.finished();
    }
}

} // namespace playlist
