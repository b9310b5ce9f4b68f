/*
 * Starts an external player and writes the one-line playlist file that can be handed to it.
 * StartPlayer() runs the starts from playerStarts() in order and ends at the first that fails,
 * after startPlayerOnce() has shown the reason. writeTemporaryPlaylist() tries the paths from
 * temporaryPlaylistPaths() in turn until writeLine() has written one and read it back unchanged.
 * Errors travel as texts, an empty one meaning success.
 */
#include "player.h"

#include "platform/boundedread.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/privatefiles.h"
#include "platform/process.h"
#include "platform/safefile.h"
#include "platform/shownpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {
namespace {

// Empty means the real folder of the executable.
QString g_programFolderForTests;

const QString kTemporaryName = QStringLiteral("tmp.m3u");

// Empty when the file holds exactly the line.
QString writeLine(const QString& path, const QByteArray& entry)
{
    // Both sides are compared as plain text, so a folder counts as the user's own only when it is
    // spelled exactly as cacheFolder() gives it.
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
    const platform::FileWrite write = platform::writeWholeFile(
        path, line, ours ? platform::FileAccess::OwnerOnly : platform::FileAccess::AsBefore);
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

} // namespace

// A name such as "-x.m3u" would be read as an option; "./-x.m3u" names the same file and is not.
// An empty name gives no argument at all, not an empty one.
QStringList playerArguments(const QString& file)
{
    if (file.isEmpty())
        return {};
    if (file.startsWith(QLatin1Char('-')))
        return {QStringLiteral("./") + file};
    return {file};
}

// The player is started twice, first bare and then with the file, and the order matters to
// StartPlayer(). With an empty file name both starts are the same.
std::vector<PlayerStart> playerStarts(const QString& player, const QString& file)
{
    return {{player, {}}, {player, playerArguments(file)}};
}

QString playerFailureText(const QString& player, const QString& reason)
{
    // Both texts go in through a single arg() call, so a "%2" that is part of the location is left
    // as it stands.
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

// The order is the order of preference: the program's folder, then the user's cache. Without a
// cache location there is just the first.
QStringList temporaryPlaylistPaths()
{
    const QString programFolder =
        g_programFolderForTests.isEmpty() ? platform::executableFolder() : g_programFolderForTests;
    QStringList paths{QDir(programFolder).filePath(kTemporaryName)};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        paths << QDir(cache).filePath(QStringLiteral("Tunewell/") + kTemporaryName);
    return paths;
}

void setProgramFolderForTests(const QString& folder) { g_programFolderForTests = folder; }

// Failures are reported only when no path works; a later success drops the earlier ones. The entry
// is written as it is, with the line end added by writeLine().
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

} // namespace app

bool StartPlayer(const QString& player, const QString& file, QWidget* parent)
{
    for (const app::PlayerStart& start : app::playerStarts(player, file)) {
        // Stopping here also keeps a player that cannot start from bringing up a second message
        // box.
        if (!app::startPlayerOnce(start, parent))
            return false;
    }
    return true;
}
