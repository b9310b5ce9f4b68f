// Files handed to the program on its command line, directly or through a later
// start on the same display, and showing the window for such a start.
#include "frmmain.h"

#include "platform/boundedread.h"
#include "platform/messagebox.h"
#include "platform/number.h"
#include "platform/shownpath.h"
#include "playlist/listfolder.h"
#include "playlist/m3u.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>

namespace {

// More than this many refusals in one message would not fit on the screen.
constexpr qsizetype kProblemsShown = 10;

QString shownPath(const QByteArray& path) { return platform::shownPath(QFile::decodeName(path)); }

using platform::number;

// Reads a playlist file by Load's rules. Returns the problem, or "" with the
// entries filled in.
QString readPlaylist(const QByteArray& path, playlist::Entries& entries)
{
    const QString name = QFile::decodeName(path);
    playlist::M3uRead read = playlist::loadM3u(name);
    if (read.status != playlist::M3uRead::Status::Ok)
        return playlist::loadProblem(name, read);
    entries = std::move(read.entries);
    return {};
}

// The list in the playlist file at path joins arriving, or why it could not
// be read joins problems. Its relative entries are meant against its own folder.
void addListFile(playlist::Arrivals& arriving, const QByteArray& path, QStringList& problems)
{
    playlist::Entries listed;
    if (const QString problem = readPlaylist(path, listed); !problem.isEmpty()) {
        problems << problem;
        return;
    }
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    arriving.addList(listed, folder.isEmpty() ? QByteArray("/") : folder);
}

} // namespace

playlist::Arrivals frmmain::droppedArrivals(const playlist::Entries& dropped, QStringList& problems) const
{
    playlist::Arrivals arriving(m_editor->count() == 0, m_editor->folder());
    for (const playlist::Entry& path : dropped) {
        struct stat info {};
        if (!playlist::isPlaylistName(path) || ::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            arriving.addFile(path);
            continue;
        }
        addListFile(arriving, path, problems);
    }
    return arriving;
}

void frmmain::presentMainWindow()
{
    show();
    raise();
    activateWindow();
}

void frmmain::openFiles(const std::vector<QByteArray>& paths)
{
    if (paths.empty())
        return;
    playlist::Arrivals arriving(m_editor->count() == 0, m_editor->folder());
    QStringList problems;
    for (const QByteArray& path : paths) {
        // Refused before it is looked at: such a name is never added, nor
        // read as a playlist file.
        if (playlist::holdsLineBreak(path)) {
            problems << tr("%1 was not added: its name holds a line break.").arg(shownPath(path));
            continue;
        }
        struct stat info {};
        if (::stat(path.constData(), &info) != 0) {
            problems << (errno == ENOENT || errno == ENOTDIR
                             ? tr("%1 does not exist.").arg(shownPath(path))
                             : tr("%1 could not be read (%2).")
                                   .arg(shownPath(path), qt_error_string(errno)));
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            problems << tr("%1 is a folder; folders are not added.").arg(shownPath(path));
            continue;
        }
        if (playlist::isPlaylistName(path)) {
            addListFile(arriving, path, problems);
            continue;
        }
        if (const QString kind = platform::irregularKind(info); !kind.isEmpty()) {
            problems << tr("%1 is %2, not a regular file.").arg(shownPath(path), kind);
            continue;
        }
        arriving.addFile(path);
    }

    // All or nothing, with its own message when full; one undo step. Save
    // As.. and Random go on as after Add, whatever was added.
    saidRefused(m_editor->appendOpened(arriving.entries(), arriving.folder()));

    if (problems.isEmpty())
        return;
    QStringList shown = problems.mid(0, kProblemsShown);
    if (problems.size() > kProblemsShown)
        shown << tr("... and %1 more.").arg(number(problems.size() - kProblemsShown));
    platform::messageBoxes().information(this, shown.join(QLatin1Char('\n')));
}
