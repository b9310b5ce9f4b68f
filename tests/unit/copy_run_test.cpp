// The copy of a playlist and its files as one plain function, run here on the
// test's thread through file operations that race, fail or fill up.
#include "app/copyjob.h"
#include "support/folder_files.h"
#include "support/entries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = app::CopyOutcome::Status;
using testsupport::E;

using testsupport::bytesOf;
using testsupport::entriesOf;
using testsupport::write;

// The disk's own operations, with one thing done after each file is added,
// and a word for the folder's sync, the list's write or the free space.
class Files final : public app::DiskFiles {
public:
    // Runs on the copying thread once the real add has returned, whatever its status. An empty
    // function means no hook, so tests that don't set it get the plain disk behaviour.
    std::function<void(const QByteArray& name)> afterAdd;
    bool syncFails = false;
    bool listWriteFails = false;
    qint64 freeBytes = -1; // as the disk says

    platform::FileCopy add(const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                           const platform::CopyStep& step, const platform::NextName& next, bool tryNames) override
    {
        platform::FileCopy copied = DiskFiles::add(source, folder, name, step, next, tryNames);
        if (afterAdd)
            afterAdd(copied.name);
        return copied;
    }
    platform::Destination destination(const QByteArray& folder) override
    {
        platform::Destination where = DiskFiles::destination(folder);
        // Zero counts as a value here, so a test can pretend the disk is full. Any negative number
        // leaves the figure the disk gave.
        if (freeBytes >= 0)
            where.freeBytes = freeBytes;
        return where;
    }
    bool syncFolder(const QByteArray& folder, QString* reason) override
    {
        if (syncFails) {
            *reason = QStringLiteral("Input/output error");
            return false;
        }
        return DiskFiles::syncFolder(folder, reason);
    }
    platform::FileWrite writeList(const QByteArray& path, const QByteArray& bytes) override
    {
        if (listWriteFails) {
            // Nothing reaches the disk on this path, so a playlist found in the folder afterwards
            // could not have come from this call.
            platform::FileWrite failed;
            failed.reason = QStringLiteral("No space left on device");
            return failed;
        }
        return DiskFiles::writeList(path, bytes);
    }
};

class CopyRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("music"));
        QDir(m_dir.path()).mkpath(QStringLiteral("to"));
        // Neither size is a multiple of 4096, so bytes and whole blocks give different sums, which
        // the free space test relies on. The two fill letters differ so that swapped contents
        // would show.
        m_a = QByteArray(300000, 'a');
        m_b = QByteArray(200000, 'b');
        write(music("a.mp3"), m_a);
        write(music("b.mp3"), m_b);
    }
    QString music(const char* name) const { return m_dir.filePath(QStringLiteral("music/") + name); }
    // Without a name the result is the folder's path with a slash at the end. The request and the
    // expected failedName both use this form, so the two compare equal byte for byte.
    QString to(const QString& name = {}) const { return m_dir.filePath(QStringLiteral("to/") + name); }

    // The entries are relative and are resolved against the music folder. Each progress report
    // overwrites the one before, so after the call m_last and m_lastName hold the final report.
    // The default stop lets the copy run to its end.
    app::CopyOutcome copy(const std::function<bool()>& stop = [] { return false; })
    {
        app::CopyRequest request;
        request.entries = E({"#EXTINF:1,A", "a.mp3", "b.mp3"});
        request.listFolder = QFile::encodeName(m_dir.filePath(QStringLiteral("music")));
        request.destination = QFile::encodeName(to());
        return app::copyPlaylist(request, m_files,
                                 [this](int file, int files, qint64 done, qint64 total, const QString& name) {
                                     m_last = {file, files, done, total};
                                     m_lastName = name;
                                 },
                                 stop);
    }

    QTemporaryDir m_dir;
    Files m_files;
    QByteArray m_a, m_b;
    std::vector<qint64> m_last;
    QString m_lastName;
};

TEST_F(CopyRun, CopiesEveryFileThenTheListAndSaysSoLast)
{
    const app::CopyOutcome out = copy();
    EXPECT_EQ(out.status, Status::Done);
    EXPECT_EQ(out.filesCopied, 2);
    EXPECT_EQ(bytesOf(to("a.mp3")), m_a);
    EXPECT_EQ(bytesOf(to("b.mp3")), m_b);
    EXPECT_EQ(bytesOf(to("playlist.m3u")), "#EXTINF:1,A\r\na.mp3\r\nb.mp3\r\n");
    // The total is 300000 + 200000 bytes: the list's own bytes are not counted, though its name is
    // the last one reported. In the same way filesCopied stays at 2.
    EXPECT_EQ(m_last, (std::vector<qint64>{2, 2, 500000, 500000}));
    EXPECT_EQ(m_lastName, QStringLiteral("playlist.m3u"));
}

TEST_F(CopyRun, AFileThatAppearsAtACopysNameIsLeftAloneAndTheListNamesWhereTheCopyWent)
{
    // While a.mp3 waits unnamed for its batch, something else puts a file there.
    m_files.afterAdd = [this](const QByteArray& name) {
        if (name == "a.mp3")
            write(to("a.mp3"), "theirs");
    };
    const app::CopyOutcome out = copy();
    EXPECT_EQ(out.status, Status::Done);
    EXPECT_EQ(bytesOf(to("a.mp3")), "theirs");
    EXPECT_EQ(bytesOf(to("a (2).mp3")), m_a);
    EXPECT_EQ(bytesOf(to("playlist.m3u")), "#EXTINF:1,A\r\na (2).mp3\r\nb.mp3\r\n");
    // The whole folder is compared, so a temporary file left behind would fail the test as well.
    EXPECT_EQ(entriesOf(to()), (QStringList{"a (2).mp3", "a.mp3", "b.mp3", "playlist.m3u"}));
}

TEST_F(CopyRun, AFolderThatIsNotSyncedOrAListNotWrittenStopsWithoutAList)
{
    struct Case {
        const char* what;
        bool syncFails;
        bool listWriteFails;
        // What failed is named by kind: the folder's path when the sync fails, the list's bare
        // name when its write does.
        QByteArray failedName;
        QString reason;
    };
    for (const Case& c :
         {Case{"the folder's sync", true, false, QFile::encodeName(to()), QStringLiteral("Input/output error")},
          Case{"the list's write", false, true, "playlist.m3u", QStringLiteral("No space left on device")}}) {
        SCOPED_TRACE(c.what);
        // Both cases share one temporary folder, so it is emptied and made again for each.
        // Otherwise the second case would find the first one's copies already there.
        QDir(to()).removeRecursively();
        QDir().mkpath(to());
        m_files.syncFails = c.syncFails;
        m_files.listWriteFails = c.listWriteFails;
        const app::CopyOutcome out = copy();
        EXPECT_EQ(out.status, Status::WriteFailed);
        EXPECT_EQ(out.failedName, c.failedName);
        EXPECT_EQ(out.reason, c.reason);
        EXPECT_FALSE(entriesOf(to()).contains(QStringLiteral("playlist.m3u")));
    }
}

TEST_F(CopyRun, TooLittleRoomCopiesNothingAndAnEarlierCopyNeedsNone)
{
    m_files.freeBytes = 500000; // less than the files' and the list's whole blocks
    app::CopyOutcome out = copy();
    EXPECT_EQ(out.status, Status::NoSpace);
    // Sizes are rounded up to blocks of 4096: 300000 needs 74 of them, 200000 needs 49 and the
    // short list one, 507904 bytes in all. The bare sum of the two files would just have fitted
    // into 500000.
    EXPECT_EQ(out.bytesNeeded, 303104 + 200704 + 4096);
    EXPECT_EQ(out.bytesFree, 500000);
    EXPECT_TRUE(entriesOf(to()).isEmpty());

    // The free space is still held at 500000. With a.mp3 in place and identical, 200704 + 4096 =
    // 204800 bytes are left to find, so the same copy now goes through.
    write(to("a.mp3"), m_a);
    EXPECT_EQ(copy().status, Status::Done);
}

TEST_F(CopyRun, AStopAfterTheFirstFileKeepsItAndWritesNoList)
{
    // The flag turns true inside the hook, after a.mp3 has been added, so stop() answers false for
    // as long as that file is being written. The file already added still gets its name although
    // the run ends as cancelled.
    bool firstDone = false;
    m_files.afterAdd = [&](const QByteArray&) { firstDone = true; };
    const app::CopyOutcome out = copy([&] { return firstDone; });
    EXPECT_EQ(out.status, Status::Cancelled);
    EXPECT_EQ(out.filesCopied, 1);
    EXPECT_EQ(entriesOf(to()), QStringList{"a.mp3"});
    EXPECT_EQ(bytesOf(to("a.mp3")), m_a);
}

} // namespace
