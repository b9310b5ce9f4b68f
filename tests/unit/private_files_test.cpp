// The program's own folders and files are the user's alone, whatever the
// umask: the option store's folder and file, the cache folder with the
// temporary playlist and the copies of saved-over files, each made 0700 and
// 0600, and tightened when an older version left them looser.
#include "app/player.h"
#include "platform/optionstore.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each test runs under the usual umask, with the cache and state folders in
// a temporary home of its own, and no option store yet (Qt keeps the store's
// folder from its first use, so that one stays where the run put it).
class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldMask = ::umask(022);
        QDir(platform::storeFolder()).removeRecursively();
        for (const char* name : {"XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            saved.emplace_back(name, qgetenv(name));
            qputenv(name, QFile::encodeName(QDir(home.path()).filePath(QString::fromLatin1(name))));
        }
    }
    void TearDown() override
    {
        ::umask(oldMask);
        for (const auto& [name, value] : saved)
            qputenv(name, value);
        app::setProgramFolderForTests({});
    }
    QString at(const QString& relative) const { return QDir(home.path()).filePath(relative); }

    QTemporaryDir home;
    mode_t oldMask = 022;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(PrivateFiles, TheOptionStoreIsTheUsersAlone)
{
    platform::OptionStore store(QStringLiteral("Mp3 Player"));
    ASSERT_TRUE(store.write(QStringLiteral("Location"), QStringLiteral("/usr/bin/mpv")));
    EXPECT_EQ(modeOf(platform::storeFolder()), 0700u);
    EXPECT_EQ(modeOf(platform::OptionStore::fileName()), 0600u);
    EXPECT_EQ(QFileInfo(platform::OptionStore::fileName()).absolutePath(), platform::storeFolder());

    // What an older version left readable is tightened by the next write.
    ASSERT_TRUE(setMode(platform::storeFolder(), 0755) && setMode(platform::OptionStore::fileName(), 0644));
    ASSERT_TRUE(store.write(QStringLiteral("Location"), QStringLiteral("/usr/bin/mpg123")));
    EXPECT_EQ(modeOf(platform::storeFolder()), 0700u);
    EXPECT_EQ(modeOf(platform::OptionStore::fileName()), 0600u);
    EXPECT_EQ(store.read(QStringLiteral("Location")), QStringLiteral("/usr/bin/mpg123"));
}

TEST_F(PrivateFiles, TheTemporaryPlaylistInTheCacheIsTheUsersAlone)
{
    // A program folder that cannot be made sends tmp.m3u to the cache.
    ASSERT_TRUE(writeAll(at(QStringLiteral("file")), "x"));
    app::setProgramFolderForTests(at(QStringLiteral("file/bin")));
    const app::TemporaryPlaylist written = app::writeTemporaryPlaylist("/music/a.mp3");
    ASSERT_TRUE(written.written) << written.error.toStdString();
    EXPECT_EQ(written.path, QDir(platform::cacheFolder()).filePath(QStringLiteral("tmp.m3u")));
    EXPECT_EQ(modeOf(platform::cacheFolder()), 0700u);
    EXPECT_EQ(modeOf(written.path), 0600u);

    ASSERT_TRUE(setMode(platform::cacheFolder(), 0755) && setMode(written.path, 0644));
    ASSERT_TRUE(app::writeTemporaryPlaylist("/music/b.mp3").written);
    EXPECT_EQ(modeOf(platform::cacheFolder()), 0700u);
    EXPECT_EQ(modeOf(written.path), 0600u);
}

TEST_F(PrivateFiles, TheCopyOfASavedOverFileLiesInAPrivateCacheFolder)
{
    // A folder that takes no new file: the save goes in place, keeping the
    // old bytes in the cache meanwhile.
    const QString folder = at(QStringLiteral("ro"));
    const QString list = QDir(folder).filePath(QStringLiteral("old.m3u"));
    ASSERT_TRUE(QDir().mkpath(folder) && writeAll(list, "/old.mp3\r\n") && setMode(folder, 0555));
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        GTEST_SKIP() << "root writes anywhere";
    ASSERT_TRUE(QDir().mkpath(platform::cacheFolder()) && setMode(platform::cacheFolder(), 0755));
    const platform::FileWrite write = platform::writeWholeFile(list, "/new.mp3\r\n");
    setMode(folder, 0755);
    ASSERT_TRUE(write.written) << write.describe().toStdString();
    EXPECT_EQ(modeOf(platform::cacheFolder()), 0700u);
}

TEST_F(PrivateFiles, AFolderIsMadeOrTightenedTo0700)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> make; // the folder before
    } cases[] = {
        {"missing, with missing folders above", [](const QString&) {}},
        {"there, 0755", [](const QString& p) { QDir().mkpath(p); setMode(p, 0755); }},
        {"there, 0777", [](const QString& p) { QDir().mkpath(p); setMode(p, 0777); }},
        {"there, 0711", [](const QString& p) { QDir().mkpath(p); setMode(p, 0711); }},
        {"there, 0700", [](const QString& p) { QDir().mkpath(p); setMode(p, 0700); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString above = at(QStringLiteral("case%1").arg(n++));
        const QString folder = QDir(above).filePath(QStringLiteral("a/tunewell"));
        c.make(folder);
        EXPECT_EQ(platform::privateFolder(folder), QString()) << c.name;
        EXPECT_EQ(modeOf(folder), 0700u) << c.name;
        if (std::string(c.name).starts_with("missing"))
            EXPECT_EQ(modeOf(QDir(above).filePath(QStringLiteral("a"))), 0700u) << c.name;
    }
    // A link to a folder of the user's is followed; what it points at is made private.
    const QString target = at(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target) && setMode(target, 0755));
    ASSERT_TRUE(QFile::link(target, at(QStringLiteral("link"))));
    EXPECT_EQ(platform::privateFolder(at(QStringLiteral("link"))), QString());
    EXPECT_EQ(modeOf(target), 0700u);
    // A file in its place is no folder.
    ASSERT_TRUE(writeAll(at(QStringLiteral("file")), "x"));
    EXPECT_NE(platform::privateFolder(at(QStringLiteral("file"))), QString());
    EXPECT_EQ(modeOf(at(QStringLiteral("file"))), 0644u) << "left as it was";
}

TEST_F(PrivateFiles, AWriteForTheOwnerOnlyMakesItsFile0600)
{
    const QString fresh = at(QStringLiteral("fresh"));
    ASSERT_TRUE(platform::writeWholeFile(fresh, "new", platform::FileAccess::OwnerOnly).written);
    EXPECT_EQ(modeOf(fresh), 0600u);
    const QString old = at(QStringLiteral("old"));
    ASSERT_TRUE(writeAll(old, "old") && setMode(old, 0644));
    ASSERT_TRUE(platform::writeWholeFile(old, "new", platform::FileAccess::OwnerOnly).written);
    EXPECT_EQ(modeOf(old), 0600u);
    // Any other file keeps what it had.
    ASSERT_TRUE(platform::writeWholeFile(old, "newer").written);
    EXPECT_EQ(modeOf(old), 0600u);
    ASSERT_TRUE(platform::writeWholeFile(at(QStringLiteral("shared")), "x").written);
    EXPECT_EQ(modeOf(at(QStringLiteral("shared"))), 0644u);
}

TEST_F(PrivateFiles, StartUpTightensWhatAnOlderVersionLeftLooser)
{
    const QString store = platform::OptionStore::fileName();
    const QString cached = QDir(platform::cacheFolder()).filePath(QStringLiteral("tmp.m3u"));
    for (const QString& folder : {platform::storeFolder(), platform::cacheFolder()})
        ASSERT_TRUE(QDir().mkpath(folder) && setMode(folder, 0755));
    ASSERT_TRUE(writeAll(store, "[Mp3%20Player]\nLocation=/x\n") && setMode(store, 0644));
    ASSERT_TRUE(writeAll(cached, "/a.mp3\r\n") && setMode(cached, 0640));
    const QString link = QDir(platform::cacheFolder()).filePath(QStringLiteral("link"));
    const QString outside = at(QStringLiteral("outside"));
    ASSERT_TRUE(writeAll(outside, "x") && setMode(outside, 0644) && QFile::link(outside, link));

    platform::tightenPrivateFolders();
    EXPECT_EQ(modeOf(platform::storeFolder()), 0700u);
    EXPECT_EQ(modeOf(platform::cacheFolder()), 0700u);
    EXPECT_EQ(modeOf(store), 0600u);
    EXPECT_EQ(modeOf(cached), 0600u);
    EXPECT_EQ(modeOf(outside), 0644u) << "a link's target outside is not ours to change";
    EXPECT_FALSE(QFile::exists(platform::stateFolder())) << "nothing is made where there was nothing";
}

} // namespace
