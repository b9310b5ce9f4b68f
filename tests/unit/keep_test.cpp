// The kept playlist without a window: its file gives back every byte and
// refuses a damaged one, writes come at most once a second by the clock and
// the newest playlist wins, the previous run's file is set aside at start
// and never written over, and only one run keeps in a folder.
#include "playlist/editor.h"
#include "playlist/keeper.h"
#include "playlist/keptplaylist.h"
#include "support/entries.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using playlist::Editor;
using playlist::Keeper;
using playlist::KeepPacer;
using playlist::KeptPlaylist;
using testsupport::E;

// Gives the 255 byte values other than CR in ascending order. NUL comes first, so code that took
// the text for a C string would lose everything after it.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r')
            bytes += char(b);
    }
    return bytes;
}

TEST(KeptFile, GivesBackEveryByteOfEntriesAndFolder)
{
    // QByteArray("x\0y", 3) is given its length because the plain constructor would stop at the
    // NUL and leave "x". The entry of 70000 bytes is longer than 16 bits can count: a length
    // stored that narrowly would come back as 70000 - 65536 = 4464.
    const struct {
        const char* name;
        KeptPlaylist kept;
    } cases[] = {
        {"nothing", {}},
        {"an empty list with a folder", {{}, "/lists"}},
        {"plain paths", {E({"/music/a.mp3", "rel/b.mp3"}), "/lists"}},
        {"bytes that are no UTF-8", {E({"/m\xe9tal/\xff\xfe.mp3", "\x80"}), "/l\xe4sts"}},
        {"empty entries, # lines, a line feed inside, a NUL", {{"", "#EXTM3U", "a\nb", QByteArray("x\0y", 3), ""}, ""}},
        {"every byte but CR, and a long entry", {{allBytes(), QByteArray(70000, 'x')}, allBytes()}},
    };
    for (const auto& c : cases) {
        const std::optional<KeptPlaylist> back = playlist::readKept(playlist::keptBytes(c.kept));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, c.kept) << c.name;
    }
}

TEST(KeptFile, FullPlaylistRoundTrips)
{
    KeptPlaylist kept{{}, "/lists"};
    for (int i = 0; i < playlist::kMaxEntries; ++i)
        kept.entries.push_back("/music/" + QByteArray::number(i) + ".mp3");
    // Compares the optional itself with the playlist. A refused file gives an empty optional,
    // which equals no playlist, so a refusal fails here just like a lost entry. The number in each
    // path makes a changed order show too.
    EXPECT_EQ(playlist::readKept(playlist::keptBytes(kept)), kept);
}

TEST(KeptFile, DamagedIsRefused)
{
    const QByteArray good = playlist::keptBytes({E({"/music/a.mp3", "b\xe9.mp3", ""}), "/lists"});
    ASSERT_TRUE(playlist::readKept(good));
    // Cut 0 is the empty file and the last cut is one byte short. Each length between is tried, so
    // a file that happens to end between two entries must not pass for a whole one.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(playlist::readKept(good.first(cut))) << "cut to " << cut;
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray flipped = good;
        // XOR with 0x10 turns over one bit, so the byte surely differs: 'a' is 0x61 and becomes
        // 0x71, 'q'. The result is an int and is cast back to char.
        flipped[at] = char(flipped[at] ^ 0x10);
        EXPECT_FALSE(playlist::readKept(flipped)) << "byte " << at << " changed";
    }
    EXPECT_FALSE(playlist::readKept(good + "x"));
    EXPECT_FALSE(playlist::readKept("/music/a.mp3\r\n/music/b.mp3\r\n")); // a playlist file
}

// ---- the pace of writes ---------------------------------------------------

TEST(KeepPacer, WritesAtOnceAfterAQuietSecondOtherwiseASecondAfterTheLastStart)
{
    KeepPacer pacer;
    EXPECT_FALSE(pacer.due()) << "nothing changed";
    pacer.changed();
    ASSERT_TRUE(pacer.due());
    EXPECT_LE(*pacer.due(), 5000) << "the first change is written at once";
    pacer.started(5000);
    pacer.changed();
    EXPECT_FALSE(pacer.due()) << "a change during a write waits for its end";
    pacer.finished();
    // The second counts from the start at 5000, not from the end of the write: 5000 + 1000 = 6000.
    // finished() is told no time, so the pacer could not count from there.
    EXPECT_EQ(pacer.due(), 6000);
    pacer.started(6000);
    pacer.finished();
    EXPECT_FALSE(pacer.due()) << "nothing changed since";
    pacer.changed();
    EXPECT_EQ(pacer.due(), 7000);
    pacer.dropped();
    EXPECT_FALSE(pacer.due());
}

// Changes every 10 ms for ten seconds, each write taking 30 ms: writes
// start at least a second apart, and the last change is written within a
// second of it.
TEST(KeepPacer, AFloodOfChangesIsWrittenOnceASecondAndTheLastOneSoon)
{
    KeepPacer pacer;
    std::vector<qint64> starts;
    // takenAt is the newest change when the running write began, and it becomes writtenUpTo only
    // once that write has ended. Changes made in between do not count as written. -1 stands for
    // none yet.
    qint64 lastChange = 0, writtenUpTo = -1, takenAt = -1, endsAt = -1;
    for (qint64 t = 0; t <= 12000; ++t) {
        if (endsAt == t) {
            pacer.finished();
            writtenUpTo = takenAt;
        }
        if (t <= 10000 && t % 10 == 0) {
            pacer.changed();
            lastChange = t;
        }
        if (const auto due = pacer.due(); due && *due <= t) {
            pacer.started(t);
            starts.push_back(t);
            takenAt = lastChange;
            endsAt = t + 30;
        }
    }
    // Starts at 0, 1000 and so on up to 10000 make 11. The change at 10000 is made before due() is
    // asked, so the start at 10000 takes it along and no later write follows. The bounds leave one
    // either way.
    ASSERT_GE(starts.size(), 10u);
    EXPECT_LE(starts.size(), 12u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], KeepPacer::kGap);
    EXPECT_EQ(writtenUpTo, lastChange);
    EXPECT_LE(starts.back() - lastChange, KeepPacer::kGap);
}

// ---- the keeper over real files ------------------------------------------

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives no bytes from readAll, and readKept refuses those, so absence
// and damage both end as nothing.
std::optional<KeptPlaylist> keptIn(const QString& path) { return playlist::readKept(readAll(path)); }

// The permission bits together with setuid, setgid and sticky. When stat fails this returns 07777,
// which is neither 0600 nor 0700, so a missing file fails the mode checks instead of passing them.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

// googletest builds a new fixture for each test, so folder and clock are never shared. SetUp only
// names the folder: neither "state" nor "tunewell" exists until start() or the test makes it. Time
// stands still for the keeper unless a test moves `clock`.
class Keeping : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = QDir(dir.path()).filePath(QStringLiteral("state/tunewell"));
    }
    // A keeper whose clock is `clock`.
    std::unique_ptr<Keeper> keeper(Editor& e)
    {
        return std::make_unique<Keeper>(folder, e, [this] { return clock; });
    }
    // Runs the event loop for up to 10 seconds of real time. `count` is the total since the spy
    // was made, not the number still to come. A failed ASSERT leaves only this helper; the test
    // that called it goes on.
    static void waitForWrites(Keeper& k, QSignalSpy& spy, int count)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= count; }, 10000)) << spy.count() << " writes";
        (void)k;
    }
    QString current() const { return QDir(folder).filePath(QStringLiteral("current-playlist")); }
    QString previous() const { return QDir(folder).filePath(QStringLiteral("previous-playlist")); }

    QTemporaryDir dir;
    QString folder;
    qint64 clock = 100000;
};

TEST_F(Keeping, ChangesAreWrittenAtMostOnceASecondByTheClockAndTheNewestWins)
{
    Editor e;
    auto k = keeper(e);
    ASSERT_TRUE(k->start());
    QSignalSpy written(k.get(), &Keeper::written);
    e.load(E({"/a.mp3"}), "/lists");
    waitForWrites(*k, written, 1);
    EXPECT_EQ(keptIn(current()), (KeptPlaylist{E({"/a.mp3"}), "/lists"}));

    clock += 100;
    e.add(E({"/b.mp3"}));
    e.add(E({"/c.mp3"}));
    k->writeIfDue();
    QTest::qWait(0);
    EXPECT_EQ(k->writesStarted(), 1) << "a second write within a second of the first";
    // 100 + 899 = 999 ms since the first start, one short. The next millisecond makes the gap
    // exactly 1000, and the write is allowed.
    clock += 899;
    k->writeIfDue();
    EXPECT_EQ(k->writesStarted(), 1);
    clock += 1;
    k->writeIfDue();
    EXPECT_EQ(k->writesStarted(), 2);
    waitForWrites(*k, written, 2);
    EXPECT_EQ(keptIn(current()), (KeptPlaylist{E({"/a.mp3", "/b.mp3", "/c.mp3"}), "/lists"}))
        << "both changes in one write";
    EXPECT_TRUE(written.at(1).at(0).toBool());
}

TEST_F(Keeping, FinishWritesTheChangeStillWaiting)
{
    Editor e;
    auto k = keeper(e);
    ASSERT_TRUE(k->start());
    QSignalSpy written(k.get(), &Keeper::written);
    e.add(E({"/a.mp3"}));
    waitForWrites(*k, written, 1);
    e.add(E({"/b.mp3"}));
    e.undo();
    e.undo();
    e.add(E({"/z.mp3"}));
    // The clock has not moved since the first write, so finish() must write without waiting for
    // the second to pass. The file has to be complete when it returns, as no event loop runs
    // before the check.
    k->finish();
    EXPECT_EQ(keptIn(current()), (KeptPlaylist{E({"/z.mp3"}), ""}));
    EXPECT_EQ(k->writesStarted(), 2);
}

TEST_F(Keeping, AWriteNeverTakesTheInterfaceThread)
{
    Editor e;
    auto k = keeper(e);
    ASSERT_TRUE(k->start());
    QSignalSpy written(k.get(), &Keeper::written);
    e.add(E({"/a.mp3"}));
    k->writeIfDue();
    EXPECT_FALSE(QFile::exists(current())) << "written before the event loop ran: on this thread";
    waitForWrites(*k, written, 1);
    EXPECT_TRUE(QFile::exists(current()));
}

TEST_F(Keeping, StartSetsThePreviousRunsPlaylistAsideAndOffersIt)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const KeptPlaylist left{E({"/left/a.mp3", "b\xe9.mp3"}), "/left"};
    const KeptPlaylist older{E({"/older.mp3"}), ""};
    ASSERT_TRUE(writeAll(current(), playlist::keptBytes(left)));
    ASSERT_TRUE(writeAll(previous(), playlist::keptBytes(older)));
    Editor e;
    auto k = keeper(e);
    // The spy must be there before start(), which sets the reading going. wait() is satisfied only
    // by a signal that comes while it runs, so the signal has to arrive after start() has
    // returned.
    QSignalSpy read(k.get(), &Keeper::lastPlaylistRead);
    ASSERT_TRUE(k->start());
    ASSERT_TRUE(read.wait(10000));
    EXPECT_EQ(k->lastPlaylist(), left);
    EXPECT_EQ(keptIn(previous()), left);
    EXPECT_FALSE(QFile::exists(current()));

    // This run's changes go to its own file; the previous one stays.
    QSignalSpy written(k.get(), &Keeper::written);
    e.add(E({"/new.mp3"}));
    waitForWrites(*k, written, 1);
    EXPECT_EQ(keptIn(previous()), left);
    EXPECT_EQ(keptIn(current()), (KeptPlaylist{E({"/new.mp3"}), ""}));
    k.reset();

    // The next start sets this run's aside.
    Editor next;
    auto k2 = keeper(next);
    QSignalSpy read2(k2.get(), &Keeper::lastPlaylistRead);
    ASSERT_TRUE(k2->start());
    ASSERT_TRUE(read2.wait(10000));
    EXPECT_EQ(k2->lastPlaylist(), (KeptPlaylist{E({"/new.mp3"}), ""}));
}

TEST_F(Keeping, ADamagedOrUnreadableKeptFileIsIgnoredAndOverwritesNothing)
{
    const KeptPlaylist older{E({"/older.mp3"}), "/o"};
    QByteArray damaged = playlist::keptBytes({E({"/damaged.mp3"}), ""});
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 1);
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a changed byte", [&] { ASSERT_TRUE(writeAll(current(), damaged)); }},
        {"cut short", [&] { ASSERT_TRUE(writeAll(current(), playlist::keptBytes(older).first(20))); }},
        {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(current())); }},
        {"unreadable", [&] {
             ASSERT_TRUE(writeAll(current(), playlist::keptBytes({E({"/x.mp3"}), ""})));
             ASSERT_TRUE(QFile::setPermissions(current(), {}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        // This older playlist is what is at stake: setting a bad current file aside over it would
        // lose the only one that can still be read.
        ASSERT_TRUE(writeAll(previous(), playlist::keptBytes(older)));
        c.make();
        if (std::string(c.name) == "unreadable" && ::geteuid() == 0)
            continue; // root reads it anyway
        Editor e;
        auto k = keeper(e);
        QSignalSpy read(k.get(), &Keeper::lastPlaylistRead);
        ASSERT_TRUE(k->start());
        ASSERT_TRUE(read.wait(10000));
        EXPECT_EQ(k->lastPlaylist(), older) << "the older playlist stays on offer";
        EXPECT_EQ(keptIn(previous()), older);
    }
    // A damaged previous file is offered as nothing.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeAll(previous(), damaged));
    Editor e;
    auto k = keeper(e);
    QSignalSpy read(k.get(), &Keeper::lastPlaylistRead);
    ASSERT_TRUE(k->start());
    // The signal comes even when there is nothing to offer. It tells that the reading has ended,
    // and lastPlaylist() tells whether it found a playlist.
    ASSERT_TRUE(read.wait(10000));
    EXPECT_FALSE(k->lastPlaylist());
}

TEST_F(Keeping, OnlyOneRunKeepsInAFolder)
{
    Editor first, second;
    auto k1 = keeper(first);
    auto k2 = keeper(second);
    ASSERT_TRUE(k1->start());
    EXPECT_FALSE(k2->start()) << "a second window would set aside the first one's playlist";
    second.add(E({"/second.mp3"}));
    QSignalSpy written(k1.get(), &Keeper::written);
    first.add(E({"/first.mp3"}));
    waitForWrites(*k1, written, 1);
    // Taken down before the file is read, so that a write made on the way out by the keeper that
    // was refused would show as well.
    k2.reset();
    EXPECT_EQ(keptIn(current()), (KeptPlaylist{E({"/first.mp3"}), ""}));
    k1.reset();
    EXPECT_TRUE(keeper(second)->start()) << "the lock goes with the run";
}

TEST_F(Keeping, TheFolderAndFilesAreTheUsersAloneWhateverTheUmask)
{
    // With 022 a file made with the usual 0666 would end as 0644 and a folder made with 0777 as
    // 0755. The 0600 and 0700 expected below therefore cannot come from the umask.
    const mode_t old = ::umask(022);
    {
        Editor e;
        auto k = keeper(e);
        ASSERT_TRUE(k->start());
        QSignalSpy written(k.get(), &Keeper::written);
        e.add(E({"/a.mp3"}));
        waitForWrites(*k, written, 1);
        k.reset();
        Editor next;
        auto k2 = keeper(next);
        QSignalSpy read(k2.get(), &Keeper::lastPlaylistRead);
        ASSERT_TRUE(k2->start());
        ASSERT_TRUE(read.wait(10000));
        QSignalSpy written2(k2.get(), &Keeper::written);
        next.add(E({"/b.mp3"}));
        waitForWrites(*k2, written2, 1);
    }
    ::umask(old);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(QDir(dir.path()).filePath(QStringLiteral("state"))), 0700u) << "a folder made on the way";
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_EQ(modeOf(QDir(folder).filePath(name)), 0600u) << name.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3) << "lock, current and previous";

    // A folder found looser is tightened.
    ASSERT_TRUE(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    Editor e;
    ASSERT_TRUE(keeper(e)->start());
    EXPECT_EQ(modeOf(folder), 0700u);
}

} // namespace
