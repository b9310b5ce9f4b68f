/*
 * Prepares, empties and reads back the option store file that the running test uses. Both writers
 * clear the old store first, so no key of an earlier test survives: one puts down raw bytes, the
 * other goes through the program's own OptionStore. Reading takes the key names from QSettings but
 * each value from OptionStore, so a test sees values as the program would.
 */
#include "store.h"

#include "platform/optionstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace testsupport {

QString storePath() { return platform::OptionStore::fileName(); }

void clearStore()
{
    const QString path = storePath();
    QFileInfo info(path);
    // A test may have put a folder where the file belongs, and QFile::remove() does not delete
    // folders.
    if (info.isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void writeStoreFile(const QByteArray& bytes)
{
    clearStore();
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QFile file(storePath());
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void writeStore(const std::map<QString, QString>& values)
{
    clearStore();
    platform::OptionStore store(QStringLiteral("Mp3 Player"));
    for (const auto& [key, value] : values)
        store.write(key, value);
}

void writeWindowStore(const QString& location)
{
    writeStore({{"Location", location}, {"Leftclick", "0"}, {"m3u_to_play", ""}, {"autoplay", "0"}, {"Startup", "0"},
                {"Startupsys", "0"}, {"starthide", "0"}});
}

std::map<QString, QString> readStore()
{
    // What the program cannot read holds nothing for it (and a FIFO would block).
    if (!platform::OptionStore(QStringLiteral("Mp3 Player")).readable())
        return {};
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tunewell"),
                       QStringLiteral("Tunewell"));
    settings.beginGroup(QStringLiteral("Mp3 Player"));
    std::map<QString, QString> result;
    platform::OptionStore store(QStringLiteral("Mp3 Player"));
    // Only keys directly in the section are listed; keys in nested groups do not appear.
    for (const QString& key : settings.childKeys())
        result[key] = store.read(key);
    return result;
}

} // namespace testsupport
