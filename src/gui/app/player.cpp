#include "player.h"

#include "platform/boundedread.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/privatefiles.h"
#include "platform/process.h"
#include "platform/safefile.h"
#include "platform/shownpath.h"
#include "playlist/entrykind.h"
#include "playlist/listfolder.h"
#include "playlist/playlistmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>

namespace app {
namespace {

QString g_programFolderForTests;

const QString kTemporaryName = QStringLiteral("tmp.m3u");

// Empty when the file holds exactly the line.
QString writeLine(const QString& path, const QByteArray& entry)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The per-user folder is the user's alone, like the file made in it.
    const bool ours = folder == platform::cacheFolder();
    if (ours) {
        if (const QString refused = platform::privateFolder(folder); !refused.isEmpty())
            return QCoreApplication::translate("app::Player", "the folder %1 could not be made private (%2)")
                .arg(platform::shownPath(folder), refused);
    } else if (!QDir().mkpath(folder)) {
        return QCoreApplication::translate("app::Player", "the folder %1 could not be created")
            .arg(platform::shownPath(folder));
    }
    const QByteArray line = entry + "\r\n";
    const platform::FileWrite write = platform::writeOwnFile(folder, QFileInfo(path).fileName(), line);
    if (!write.written)
        return write.describe();
    // The player reads what is there, so what is there is what counts.
    const platform::BoundedRead back = platform::readWholeFile(path, line.size());
    if (back.status == platform::BoundedRead::Status::Unreadable)
        return QCoreApplication::translate("app::Player", "it could not be read back (%1)").arg(back.reason);
    if (back.status != platform::BoundedRead::Status::Ok || back.bytes != line)
        return QCoreApplication::translate("app::Player", "it does not hold the line that was written");
    return {};
}

// An installed program's folder is the system's, not a place for the user's
// files, even where the user (root, say) could write into it.
bool installedUnderSystemPrefix(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
    for (const QString& prefix : {QStringLiteral("/usr"), QStringLiteral("/opt")}) {
        if (path == prefix || path.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QStringList playerArguments(const QString& file)
{
    if (file.isEmpty())
        return {};
    if (file.startsWith(QLatin1Char('-')))
        return {QStringLiteral("./") + file};
    return {file};
}

std::vector<PlayerStart> playerStarts(const QString& player, const QString& file)
{
    return {{player, {}}, {player, playerArguments(file)}};
}

QString playerFailureText(const QString& player, const QString& reason)
{
    return QCoreApplication::translate("app::Player", "The player could not be started.\n\nLocation: %1\nReason: %2")
        .arg(platform::shownPath(player), reason);
}

bool startPlayerOnce(const PlayerStart& start, QWidget* parent)
{
    const platform::StartResult result = platform::processStarter().startDetached(start.program, start.arguments);
    if (!result.started)
        platform::messageBoxes().information(parent, playerFailureText(start.program, result.reason));
    return result.started;
}

QStringList temporaryPlaylistPaths()
{
    const QString programFolder =
        g_programFolderForTests.isEmpty() ? platform::executableFolder() : g_programFolderForTests;
    QStringList paths;
    if (!installedUnderSystemPrefix(programFolder))
        paths << QDir(programFolder).filePath(kTemporaryName);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        paths << QDir(cache).filePath(QStringLiteral("Tunewell/") + kTemporaryName);
    return paths;
}

void setProgramFolderForTests(const QString& folder) { g_programFolderForTests = folder; }

TemporaryPlaylist writeTemporaryPlaylist(const QByteArray& entry)
{
    QStringList failures;
    for (const QString& path : temporaryPlaylistPaths()) {
        const QString error = writeLine(path, entry);
        if (error.isEmpty())
            return {true, path, {}};
        failures << QCoreApplication::translate("app::Player", "%1: %2").arg(platform::shownPath(path), error);
    }
    return {false, {}, failures.join(QLatin1Char('\n'))};
}

PlayedEntry playedEntry(const QByteArray& entry, const QByteArray& folder)
{
    const QString shown = platform::shownPath(playlist::PlaylistModel::displayText(entry));
    const auto because = [](const char* text) { return QCoreApplication::translate("app::Player", text); };
    switch (playlist::kindOf(entry)) {
    case playlist::EntryKind::WindowsPath:
        return {{}, because(QT_TRANSLATE_NOOP("app::Player", "%1 names a Windows drive, not a file here.")).arg(shown)};
    case playlist::EntryKind::File:
        break;
    default:
        // The player takes a stream address itself; the rest names nothing
        // to look for.
        return {entry, {}};
    }
    const QByteArray path = playlist::resolvedEntry(entry, folder);
    struct stat info {};
    if (path.contains('\0'))
        return {{}, because(QT_TRANSLATE_NOOP("app::Player", "%1 does not exist.")).arg(shown)};
    if (::stat(path.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {{}, because(QT_TRANSLATE_NOOP("app::Player", "%1 does not exist.")).arg(shown)};
        return {{}, because(QT_TRANSLATE_NOOP("app::Player", "%1 could not be read (%2)."))
                        .arg(shown, qt_error_string(error))};
    }
    if (!S_ISREG(info.st_mode))
        return {{}, because(QT_TRANSLATE_NOOP("app::Player", "%1 is not a file.")).arg(shown)};
    return {path, {}};
}

} // namespace app

bool StartPlayer(const QString& player, const QString& file, QWidget* parent)
{
    for (const app::PlayerStart& start : app::playerStarts(player, file)) {
        if (!app::startPlayerOnce(start, parent))
            return false;
    }
    return true;
}
