// A rewrite in place, ended by SIGKILL at each of its steps: right after the
// kill the old bytes are whole somewhere (the file or its kept copy, named by
// a durable record), and the next start leaves the file whole, old or new,
// says so once, and leaves nothing behind in the cache folder.
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::InterruptedSave;
using platform::SaveStep;
using Outcome = InterruptedSave::Outcome;

QByteArray lines(const char* stem, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray(stem) + QByteArray::number(i).rightJustified(5, '0') + ".mp3\r\n";
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 60,000 old lines under 30,000 new ones, as a user saves a shorter list over
// a long one: a file cut short is a mixture of both.
const QByteArray kOld = lines("/music/old/a song of the old list ", 60000);
const QByteArray kNew = lines("/new/", 30000);

class InPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("locked")));
        ASSERT_TRUE(writeFile(file(), kOld));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("new")), kNew));
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0555), 0);
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", savedCache);
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0755);
    }
    QString file() const { return dir.filePath(QStringLiteral("locked/list.m3u")); }
    QDir cache() const { return QDir(dir.filePath(QStringLiteral("cache/Tunewell"))); }
    QStringList leftInCache() const
    {
        return cache().entryList({QStringLiteral("saved-over-*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // Runs the helper; true when it was killed, false when it ended itself.
    bool runKiller(const QStringList& arguments, QString* output)
    {
        QProcess killer;
        killer.start(QStringLiteral(TUNEWELL_SAVE_KILLER), arguments);
        EXPECT_TRUE(killer.waitForFinished(60000));
        *output = QString::fromLocal8Bit(killer.readAllStandardOutput() + killer.readAllStandardError());
        return killer.exitStatus() == QProcess::CrashExit;
    }
    bool killSaveAt(SaveStep step, int occurrence, QString* output)
    {
        return runKiller({QStringLiteral("save"), file(), dir.filePath(QStringLiteral("new")),
                          QString::number(int(step)), QString::number(occurrence)},
                         output);
    }

    // No old byte lost: the file holds the old or the new bytes whole, or a
    // durable record names a copy that holds the old ones.
    void expectOldBytesSomewhere()
    {
        const QByteArray now = fileBytes(file());
        if (now == kOld || now == kNew)
            return;
        const QStringList records = cache().entryList({QStringLiteral("saved-over-*.saving")}, QDir::Files);
        ASSERT_EQ(records.size(), 1) << "the file is mixed and no record names a copy";
        QString backup = records[0];
        backup.chop(int(std::strlen(".saving")));
        EXPECT_EQ(fileBytes(cache().filePath(backup)), kOld);
    }

    QTemporaryDir dir;
    QByteArray savedCache;
};

struct Kill {
    const char* name;
    SaveStep step;
    int occurrence;
    bool mixedAfterKill;           // the file is neither old nor new right after
    std::optional<Outcome> told;   // what the next start says; nothing when the file was never touched
    bool newKept;
};

class InPlaceKill : public InPlace, public ::testing::WithParamInterface<Kill> {};

TEST_P(InPlaceKill, TheNextStartLeavesTheFileWholeAndSaysSoOnce)
{
    const Kill& c = GetParam();
    QString output;
    ASSERT_TRUE(killSaveAt(c.step, c.occurrence, &output)) << "not killed: " << output.toStdString();
    const QByteArray afterKill = fileBytes(file());
    EXPECT_EQ(afterKill != kOld && afterKill != kNew, c.mixedAfterKill) << afterKill.size() << " bytes";
    expectOldBytesSomewhere();

    const std::vector<InterruptedSave> finished = platform::finishInterruptedSaves();

    EXPECT_EQ(fileBytes(file()), c.newKept ? kNew : kOld);
    EXPECT_EQ(leftInCache(), QStringList());
    if (!c.told) {
        EXPECT_TRUE(finished.empty());
        EXPECT_EQ(platform::interruptedSavesText(finished), QString());
        return;
    }
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].outcome, *c.told);
    EXPECT_EQ(finished[0].file, QFileInfo(file()).canonicalFilePath());
    EXPECT_TRUE(platform::interruptedSavesText(finished).contains(QFileInfo(file()).canonicalFilePath()));
    EXPECT_TRUE(platform::finishInterruptedSaves().empty()); // told once
}

INSTANTIATE_TEST_SUITE_P(Steps, InPlaceKill, ::testing::Values(
    Kill{"CopyAndRecordJustMade", SaveStep::BackupStarted, 1, false, std::nullopt, false},
    Kill{"WhileTheOldBytesAreCopied", SaveStep::BackupChunk, 3, false, std::nullopt, false},
    Kill{"OldBytesCopied", SaveStep::BackupSynced, 1, false, std::nullopt, false},
    Kill{"RecordWrittenNotYetRenamed", SaveStep::RecordWritten, 1, false, std::nullopt, false},
    Kill{"RecordDurableBeforeTheFirstNewByte", SaveStep::RecordDurable, 1, false, Outcome::OldKept, false},
    Kill{"AfterTheFirstNewChunk", SaveStep::TargetChunk, 1, true, Outcome::OldPutBack, false},
    Kill{"HalfTheNewBytesWritten", SaveStep::TargetChunk, 6, true, Outcome::OldPutBack, false},
    Kill{"AllNewBytesWrittenNotCut", SaveStep::TargetWritten, 1, true, Outcome::OldPutBack, false},
    Kill{"NewBytesOnTheDisk", SaveStep::TargetSynced, 1, false, Outcome::NewKept, true},
    Kill{"CopyRemovedRecordNotYet", SaveStep::BackupRemoved, 1, false, Outcome::NewKept, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InPlace, AStartKilledWhilePuttingTheOldBytesBackIsFinishedByTheNext)
{
    QString output;
    // Six chunks of new bytes over the old ones, three of them put back.
    ASSERT_TRUE(killSaveAt(SaveStep::TargetChunk, 6, &output)) << output.toStdString();
    ASSERT_TRUE(runKiller({QStringLiteral("recover"), QString::number(int(SaveStep::RestoreChunk)), QStringLiteral("3")},
                          &output))
        << output.toStdString();
    expectOldBytesSomewhere();
    EXPECT_NE(fileBytes(file()), kOld); // cut short halfway back

    const std::vector<InterruptedSave> finished = platform::finishInterruptedSaves();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].outcome, Outcome::OldPutBack);
    EXPECT_EQ(fileBytes(file()), kOld);
    EXPECT_EQ(leftInCache(), QStringList());
}

TEST_F(InPlace, ASaveThatCompletesLeavesNothingBehind)
{
    QString output;
    ASSERT_FALSE(killSaveAt(SaveStep::RestoreChunk, 1, &output)); // never reached
    EXPECT_TRUE(output.startsWith(QStringLiteral("written"))) << output.toStdString();
    EXPECT_EQ(fileBytes(file()), kNew);
    EXPECT_EQ(leftInCache(), QStringList());
    EXPECT_TRUE(platform::finishInterruptedSaves().empty());
}

TEST_F(InPlace, ASaveStillRunningIsLeftAlone)
{
    QString output;
    ASSERT_TRUE(killSaveAt(SaveStep::TargetChunk, 2, &output)) << output.toStdString();
    const QStringList records = cache().entryList({QStringLiteral("*.saving")}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    // The lock a running save holds on its record.
    const int held = ::open(QFile::encodeName(cache().filePath(records[0])).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const QByteArray during = fileBytes(file());
    EXPECT_TRUE(platform::finishInterruptedSaves().empty());
    EXPECT_EQ(fileBytes(file()), during);
    EXPECT_EQ(leftInCache().size(), 2);
    ::close(held);
    ASSERT_EQ(platform::finishInterruptedSaves().size(), 1u);
    EXPECT_EQ(fileBytes(file()), kOld);
}

// Another file at the name since: the old one moved away (its inode still in
// use), or removed, when the new one may get the same inode number.
class InPlaceReplaced : public InPlace, public ::testing::WithParamInterface<bool> {};

TEST_P(InPlaceReplaced, TheNewFileIsLeftAloneAndTheOldBytesStayForTheUser)
{
    const bool removed = GetParam();
    if (removed) {
        struct statx born {};
        if (::statx(AT_FDCWD, QFile::encodeName(dir.path()).constData(), 0, STATX_BTIME, &born) != 0
            || (born.stx_mask & STATX_BTIME) == 0)
            GTEST_SKIP() << "this file system keeps no birth time, so a reused inode number looks the same";
    }
    QString output;
    ASSERT_TRUE(killSaveAt(SaveStep::TargetChunk, 2, &output)) << output.toStdString();
    const QByteArray theirs("someone else's file\r\n");
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0755);
    if (removed)
        ASSERT_TRUE(QFile::remove(file()));
    else
        ASSERT_TRUE(QFile::rename(file(), file() + QStringLiteral(".moved")));
    ASSERT_TRUE(writeFile(file(), theirs));

    const std::vector<InterruptedSave> finished = platform::finishInterruptedSaves();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].outcome, Outcome::Replaced);
    EXPECT_EQ(fileBytes(file()), theirs);
    EXPECT_EQ(fileBytes(finished[0].keptCopy), kOld);
    EXPECT_TRUE(platform::interruptedSavesText(finished).contains(finished[0].keptCopy));
    EXPECT_TRUE(platform::finishInterruptedSaves().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, InPlaceReplaced, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Removed" : "MovedAway"); });

} // namespace
