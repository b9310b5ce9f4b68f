#include "player.h"

#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/process.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace app {
namespace {

QString g_programFolderForTests;

const QString kTemporaryName = QStringLiteral("tmp.m3u");

// Empty when the file was written.
QString writeLine(const QString& path, const QByteArray& entry)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 could not be created").arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(entry);
    file.write("\r\n", 2);
    if (!file.commit())
        return file.errorString();
    return {};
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
    return QStringLiteral("The player could not be started.\n\nLocation: %1\nReason: %2").arg(player, reason);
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
    QStringList paths{QDir(programFolder).filePath(kTemporaryName)};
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
        failures << QStringLiteral("%1: %2").arg(path, error);
    }
    return {false, {}, failures.join(QLatin1Char('\n'))};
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
