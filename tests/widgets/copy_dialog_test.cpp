// Copy Playlist and Files through the real dialog: the copies compared byte
// for byte, a second run that copies nothing, a cancel while a file is
// copied, a missing source, a medium too small and one that fills up.
#include "app/copydialog.h"
#include "app/copyjob.h"
#include "support/recording_services.h"
#include "platform/shownpath.h"
#include "support/entries.h"
#include "support/scratch_mount.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <sys/stat.h>

namespace {

using testsupport::E;
using testsupport::ScratchMount;

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds, so the whole time
// is spent only when a test fails.
constexpr int kWaitMs = 20000;

// Makes file contents that can be built again from seed and size, so a test compares a copy
// without keeping the bytes. Seed 1 starts with 17, then 48; seed 2 starts with 34, so swapped
// files show at the first byte.
QByteArray contentOf(int seed, qint64 size)
{
    QByteArray bytes(size, '\0');
    // i * 31 alone repeats every 256 bytes, which would hide a piece written at a wrong offset
    // that is a multiple of 256. The i / 997 term shifts the pattern: at i = 997 and seed 1 the
    // sum is 30907 + 17 + 1, whose low byte is 205.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 17 + i / 997) & 0xff);
    return bytes;
}

// A file that can't be opened yields a marker text instead of an empty array, so a missing copy
// doesn't pass for an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden and system entries are listed too, so a temporary file left behind breaks the comparison.
// Sorting by name gives the fixed order the expected lists use: "a (2).mp3" comes before "a.mp3"
// because a space sorts before a dot.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Tells whether a file was left alone, which equal bytes can't show. Putting a new file in its
// place by a rename changes the inode, and writing into it moves the modification time.
struct Stamp {
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp& o) const { return inode == o.inode && mtimeNs == o.mtimeNs; }
};

Stamp stampOf(const QString& path)
{
    struct stat info {};
    // A failed stat gives the zero stamp, and two of those compare equal. The tests therefore also
    // check by listing or content that the file is there.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The seconds are widened to 64 bits before the multiplication, so the product doesn't
    // overflow where time_t is narrower. Nanoseconds are kept so that a rewrite within the same
    // second still shows.
    return {info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Each test gets its own temporary tree: "music" with a "sub" folder for the sources and an empty
// "to" as the usual destination. Message boxes and folder choosers are recorded, so a test reads
// what was said from m_boxes and m_dialogs.
class CopyDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with paths under
        // a folder that doesn't exist.
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("music/sub"));
        QDir(m_dir.path()).mkpath(QStringLiteral("to"));
        m_parent.resize(300, 200);
        m_parent.show();
    }
    void TearDown() override
    {
        // The hook, the copier and the spy are set through static functions and would outlast the
        // test that set them. Their lambdas capture that test's locals by reference, so a later
        // test's copy would call into variables that are gone.
        app::CopyJob::setStepHook({});
        app::CopyJob::setFileCopier({});
        platform::setMediumSpy({});
        m_gate.release(100); // never leave the copying thread waiting
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Writes a source file and returns its bytes for the later comparison. The checks are EXPECT
    // because ASSERT can't be used in a function that returns a value. The file is closed on
    // return, so a copy started afterwards finds it complete.
    QByteArray music(const QString& name, int seed, qint64 size)
    {
        QFile file(path(QStringLiteral("music/") + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = contentOf(seed, size);
        EXPECT_EQ(file.write(bytes), bytes.size());
        return bytes;
    }
    // The absolute path in the file system's encoding, for playlist entries that don't depend on
    // the list's folder.
    QByteArray musicPath(const QString& name) const { return QFile::encodeName(path(QStringLiteral("music/") + name)); }

    // Opens the dialog on entries, fills it in as a user would and presses Copy.
    QPointer<app::CopyDialog> start(const playlist::Entries& entries, const QString& destination,
                                    bool number = false)
    {
        // A QPointer turns null when the dialog is deleted, and finish uses that as the sign that
        // the copy has ended.
        QPointer<app::CopyDialog> dialog =
            app::copyPlaylistAndFiles(&m_parent, entries, QFile::encodeName(path(QStringLiteral("music"))));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Copy Playlist and Files"));
        // Typing adds to what the field already holds, so this counts on the destination being
        // empty when the dialog opens.
        QTest::keyClicks(dialog->txt_destination, destination);
        // The click goes near the left edge, at half height, because a check box can be wider than
        // its box and text, and a click in the middle of the widget could then miss both.
        if (number)
            QTest::mouseClick(dialog->chk_number, Qt::LeftButton, {}, QPoint(5, dialog->chk_number->height() / 2));
        // The click only starts the copy. The dialog is returned while it may still be running, so
        // the caller has to wait with finish or look at the dialog's state.
        QTest::mouseClick(dialog->cmd_copy, Qt::LeftButton);
        return dialog;
    }
    // As start, with the list's folder and the playlist's name given.
    QPointer<app::CopyDialog> startFrom(const playlist::Entries& entries, const QString& listFolder,
                                        const QString& destination, const QString& listName = {})
    {
        QPointer<app::CopyDialog> dialog =
            app::copyPlaylistAndFiles(&m_parent, entries, QFile::encodeName(listFolder));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::keyClicks(dialog->txt_destination, destination);
        // An empty listName leaves the name the dialog proposes. Otherwise the proposed text is
        // selected first, so that typing replaces it and doesn't add to it.
        if (!listName.isEmpty()) {
            dialog->txt_listname->selectAll();
            QTest::keyClicks(dialog->txt_listname, listName);
        }
        QTest::mouseClick(dialog->cmd_copy, Qt::LeftButton);
        return dialog;
    }
    // Unlike music, the name is relative to the temporary folder itself, so files can be put into
    // the destination or an album folder, whose directories must exist already.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Waits for the copy to end; the dialog closes itself then.
    void finish(const QPointer<app::CopyDialog>& dialog)
    {
        // qWaitFor runs the event loop while it waits, which the dialog needs to receive the
        // copy's result and close. A failed ASSERT leaves only this helper, so the calling test
        // still runs its remaining checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kWaitMs)) << "the copy did not end";
    }
    // The text of the latest recorded box, or an empty string when none was shown, so a missing
    // message fails a comparison instead of reading past the end.
    QString lastMessage() const { return m_boxes.shown.empty() ? QString() : m_boxes.shown.back().text; }

    // Declared first and so destroyed last: the folder is still there while the parent window and
    // the recorders go away.
    QTemporaryDir m_dir;
    QWidget m_parent;
    platform::RecordingMessageBoxes m_boxes;
    platform::RecordingFileDialogs m_dialogs;
    // Starts without permits, so the first acquire blocks until a test releases one.
    QSemaphore m_gate;
};

TEST_F(CopyDialogTest, CopiesEveryFileAndTheListThenAgainCopiesNothing)
{
    const QByteArray a = music(QStringLiteral("a.mp3"), 1, 3 << 20);
    const QByteArray b = music(QStringLiteral("sub/b.mp3"), 2, 700000);
    // The same file name as a.mp3 but other content, which forces the copy to find a second name
    // in the flat destination.
    const QByteArray otherA = music(QStringLiteral("sub/a.mp3"), 3, 1000);
    // Covers the kinds of line a list can hold: comments, an absolute path, relative paths, a
    // stream address and a repeated file. The last entry is a.mp3 again, which must lead to the
    // copy already made, so the message counts 3 files and not 4.
    const playlist::Entries entries = {"#EXTM3U", "#EXTINF:1,A", musicPath(QStringLiteral("a.mp3")),
                                       "sub/b.mp3", "http://radio.example/live", "sub/a.mp3",
                                       musicPath(QStringLiteral("a.mp3"))};
    const QString to = path(QStringLiteral("to"));

    finish(start(entries, to));
    EXPECT_EQ(bytesOf(to + "/a.mp3"), a);
    EXPECT_EQ(bytesOf(to + "/b.mp3"), b);
    EXPECT_EQ(bytesOf(to + "/a (2).mp3"), otherA);
    // Comments and the stream address pass through unchanged, paths become bare names of the
    // copies, and lines end in CR LF. Both a.mp3 entries name the same copy.
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"),
              "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\nb.mp3\r\nhttp://radio.example/live\r\na (2).mp3\r\na.mp3\r\n");
    EXPECT_EQ(entriesOf(to), (QStringList{"a (2).mp3", "a.mp3", "b.mp3", "playlist.m3u"}));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].title, QStringLiteral("Copy Playlist and Files"));
    EXPECT_EQ(lastMessage(), QStringLiteral("The playlist playlist.m3u and 3 files are in %1.").arg(platform::shownPath(to)));

    // Started again, every copy is found whole and left as it is.
    const Stamp stampA = stampOf(to + "/a.mp3"), stampB = stampOf(to + "/b.mp3");
    finish(start(entries, to));
    EXPECT_EQ(stampOf(to + "/a.mp3"), stampA);
    EXPECT_EQ(stampOf(to + "/b.mp3"), stampB);
    EXPECT_EQ(entriesOf(to), (QStringList{"a (2).mp3", "a.mp3", "b.mp3", "playlist.m3u"}));
    EXPECT_EQ(lastMessage(), QStringLiteral("The playlist playlist.m3u and 3 files are in %1.").arg(platform::shownPath(to)));
}

// The flushes are made together: in each batch every file's bytes reach the
// medium before any of them takes its name, the folder is synced after the
// renames, and the playlist comes after all of it. A batch holds a bounded
// number of files, so a long list keeps few files open.
TEST_F(CopyDialogTest, FilesAreFlushedTogetherThenNamedTogetherThenTheFolderSyncedThenTheList)
{
    // More than the 64 files allowed in a batch, so the copy needs at least two, for example 64
    // and then 6.
    constexpr int kFiles = 70;
    playlist::Entries entries;
    for (int i = 0; i < kFiles; ++i) {
        // Two digits with a leading zero, s00.mp3 to s69.mp3. Both seed and size follow i, so a
        // copy that got another file's bytes is noticed in the comparison at the end.
        const QString name = QStringLiteral("s%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        music(name, i, 3000 + i);
        entries.push_back(name.toUtf8());
    }
    const QString to = path(QStringLiteral("to"));
    const QString list = to + "/playlist.m3u";
    // One reported step, with whether the playlist existed at that moment. This has to be noted
    // inside the spy, since the list is there in the end anyway.
    struct Seen {
        platform::MediumStep step;
        QByteArray path;
        bool listThere;
    };
    std::vector<Seen> seen;
    // The steps are reported while the copy runs, which can be on another thread than the test's,
    // so adding to the vector is guarded.
    std::mutex seenMutex;
    platform::setMediumSpy([&](platform::MediumStep step, const QByteArray& at) {
        std::lock_guard lock(seenMutex);
        seen.push_back({step, at, QFile::exists(list)});
    });
    finish(start(entries, to));
    // The recording ends here, so the vector can be read below without the lock.
    platform::setMediumSpy({});
    ASSERT_EQ(lastMessage(),
              QStringLiteral("The playlist playlist.m3u and 70 files are in %1.").arg(platform::shownPath(to)));

    using platform::MediumStep;
    int writeBacks = 0, flushes = 0, renames = 0;
    // Counters for the current batch, set back to zero at each folder sync. The totals above run
    // on over the whole copy.
    int flushedInBatch = 0, renamedInBatch = 0;
    std::size_t lastRename = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Seen& step = seen[i];
        switch (step.step) {
        // Only counted: the order of write-backs relative to the other steps isn't checked here.
        case MediumStep::WriteBack:
            ++writeBacks;
            break;
        case MediumStep::Flush:
            // No flush may follow a rename until the next folder sync. With the check at the
            // rename, this forces the order flush all, then rename all, within a batch.
            EXPECT_EQ(renamedInBatch, 0) << "a file flushed after a rename of its batch, step " << i;
            ++flushes;
            ++flushedInBatch;
            break;
        case MediumStep::Rename:
            ++renames;
            ++renamedInBatch;
            lastRename = i;
            // The n-th rename of a batch needs at least n flushes before it.
            EXPECT_LE(renamedInBatch, flushedInBatch) << "named before its bytes were flushed, step " << i;
            EXPECT_FALSE(step.listThere) << "the playlist before its files, step " << i;
            break;
        case MediumStep::FolderSync:
            // By the sync every flushed file must have its name. A sync with no files before it
            // passes as 0 and 0, which lets the folder be synced again after the playlist.
            EXPECT_EQ(renamedInBatch, flushedInBatch) << "step " << i;
            EXPECT_LE(renamedInBatch, 64) << "step " << i;
            flushedInBatch = renamedInBatch = 0;
            break;
        }
    }
    EXPECT_EQ(writeBacks, kFiles);
    EXPECT_EQ(flushes, kFiles);
    EXPECT_EQ(renames, kFiles);
    // After the last rename: the folder synced while the list is not yet
    // there, and the list there at the last step.
    ASSERT_LT(lastRename + 1, seen.size());
    // lastRename is an index into seen, so the next entry is what came straight after the last
    // file got its name. As the list isn't there yet at that step but is at the last one, at least
    // one more step has to be reported after the list was written.
    EXPECT_EQ(seen[lastRename + 1].step, MediumStep::FolderSync);
    EXPECT_FALSE(seen[lastRename + 1].listThere);
    EXPECT_TRUE(seen.back().listThere);
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("s%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(bytesOf(to + "/" + name), contentOf(i, 3000 + i)) << name.toStdString();
    }
    // The 70 copies and the playlist. Hidden files count too, so a leftover temporary file would
    // make it more.
    EXPECT_EQ(entriesOf(to).size(), kFiles + 1);
}

// The number belongs to the position in the list. When "002 b.mp3" is taken by foreign content,
// the copy keeps its number and gets the suffix before the extension, "002 b (2).mp3", and the
// playlist has to name that file.
TEST_F(CopyDialogTest, NumberedCopiesAndAFileOfAnotherContentLeftAlone)
{
    music(QStringLiteral("a.mp3"), 1, 5000);
    const QByteArray b = music(QStringLiteral("b.mp3"), 2, 6000);
    const QString to = path(QStringLiteral("to"));
    // Not ours: a file already there under a name the copy wants.
    QFile theirs(to + "/002 b.mp3");
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.write("theirs");
    // Closed before the copy starts, so the foreign bytes are in the file when the copy looks at
    // it.
    theirs.close();

    finish(start(E({"a.mp3", "b.mp3"}), to, true));
    EXPECT_EQ(bytesOf(to + "/002 b.mp3"), "theirs");
    EXPECT_EQ(bytesOf(to + "/002 b (2).mp3"), b);
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"), "001 a.mp3\r\n002 b (2).mp3\r\n");
}

TEST_F(CopyDialogTest, BrowseChoosesAFolderAndSaysSo)
{
    // Opened directly and not through start, because this test must not press Copy.
    auto* dialog = app::copyPlaylistAndFiles(&m_parent, E({"a.mp3"}), {});
    // One answer is queued for two clicks on Browse: the first gets the folder, the second finds
    // no answer left and counts as a cancelled chooser.
    m_dialogs.answers.push_back(path(QStringLiteral("to")));
    QTest::mouseClick(dialog->cmd_browse, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].kind, platform::FileDialogKind::Folder);
    EXPECT_EQ(m_dialogs.shown[0].window, dialog);
    EXPECT_EQ(dialog->txt_destination->text(), path(QStringLiteral("to")));
    // A cancelled chooser keeps what was there.
    QTest::mouseClick(dialog->cmd_browse, Qt::LeftButton);
    EXPECT_EQ(dialog->txt_destination->text(), path(QStringLiteral("to")));

    EXPECT_EQ(dialog->txt_listname->text(), QStringLiteral("playlist.m3u"));
    // The ampersand only marks the shortcut letter. It's removed so the check doesn't depend on
    // which letter that is.
    EXPECT_EQ(dialog->chk_number->text().remove('&'), QStringLiteral("Number the files in playlist order"));
    EXPECT_FALSE(dialog->cmd_browse->accessibleDescription().isEmpty());
    // Each text field needs a label that has it as buddy and carries a shortcut letter, since
    // that's what lets the keyboard reach the field and names it for assistive tools.
    for (QLineEdit* field : {dialog->txt_destination, dialog->txt_listname}) {
        bool labelled = false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labelled = labelled || (label->buddy() == field && label->text().contains('&'));
        EXPECT_TRUE(labelled) << field->objectName().toStdString();
    }
    // The plain pointer can't show that the dialog is gone, so a guarded one is taken before the
    // click that closes it.
    QPointer<app::CopyDialog> watched = dialog;
    QTest::mouseClick(dialog->cmd_cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, kWaitMs));
    EXPECT_TRUE(entriesOf(path(QStringLiteral("to"))).isEmpty());
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(CopyDialogTest, ACancelWhileAFileIsCopiedKeepsTheCompleteOnes)
{
    const QByteArray a = music(QStringLiteral("a.mp3"), 1, 2 << 20);
    music(QStringLiteral("b.mp3"), 2, 4 << 20);
    music(QStringLiteral("c.mp3"), 3, 1000);
    // Set by the copying thread and read by the test's thread, hence atomic.
    std::atomic<bool> reached{false};
    // The second file's copy waits after its first piece until the test lets it go.
    app::CopyJob::setStepHook([&](const QByteArray& name, qint64) {
        // exchange returns the old value, so only the first step of b.mp3 stops at the gate. Later
        // steps find true and pass, and one release is enough.
        if (name == "b.mp3" && !reached.exchange(true))
            m_gate.acquire();
    });
    const QString to = path(QStringLiteral("to"));
    QPointer<app::CopyDialog> dialog = start(E({"a.mp3", "b.mp3", "c.mp3"}), to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, kWaitMs));
    // The interface answers while the copy waits: the progress shows and takes the click.
    app::CopyProgress* progress = dialog->progress();
    ASSERT_TRUE(progress);
    // The progress text reaches the window through the event loop, so it may come later than the
    // hook and has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->lbl_files->text().startsWith("File 2 of 3"); }, kWaitMs))
        << progress->lbl_files->text().toStdString();
    EXPECT_TRUE(progress->isVisible());
    // The stop is pressed while the copy is still held at the gate. Released first, the copy could
    // finish all the files before the click arrived.
    QTest::mouseClick(progress->cmd_stop, Qt::LeftButton);
    EXPECT_FALSE(progress->cmd_stop->isEnabled());
    m_gate.release();
    finish(dialog);

    // Neither a part of b.mp3 nor a temporary file nor a playlist may remain, while the finished
    // a.mp3 stays.
    EXPECT_EQ(entriesOf(to), QStringList{"a.mp3"});
    EXPECT_EQ(bytesOf(to + "/a.mp3"), a);
    EXPECT_EQ(lastMessage(), QStringLiteral("The copy was cancelled. Copied: 1 of 3 files. The playlist was not written."));
}

TEST_F(CopyDialogTest, AMissingSourceIsLeftOutAndNamed)
{
    const QByteArray a = music(QStringLiteral("a.mp3"), 1, 1000);
    const QString to = path(QStringLiteral("to"));
    // The "#EXTINF:1,Gone" line belongs to the entry after it and has to leave the list together
    // with it, or it would describe the wrong song.
    finish(start(E({"#EXTINF:1,Gone", "gone.mp3", "#EXTINF:2,A", "a.mp3"}), to));
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"), "#EXTINF:2,A\r\na.mp3\r\n");
    EXPECT_EQ(entriesOf(to), (QStringList{"a.mp3", "playlist.m3u"}));
    EXPECT_EQ(lastMessage(),
              QStringLiteral("The playlist playlist.m3u and 1 file are in %1.\n\nThe playlist was written without "
                             "these entries, whose files are missing or cannot be read:\n%2 (No such file or directory)")
                  .arg(platform::shownPath(to), platform::shownPath(path(QStringLiteral("music/gone.mp3")))));
}

TEST_F(CopyDialogTest, ADestinationTooSmallGetsNothing)
{
    const QString to = path(QStringLiteral("to"));
    ScratchMount mount = ScratchMount::tmpfs(to, 1 << 20);
    // Mounting may not be permitted where the tests run, and the test is then skipped instead of
    // failing.
    if (!mount.mounted())
        GTEST_SKIP() << mount.problem().toStdString();
    // Either file alone would fit in the 1 MB medium, but not both. An empty destination
    // afterwards shows that the total was compared with the free space before the first file was
    // written.
    music(QStringLiteral("a.mp3"), 1, 600000);
    music(QStringLiteral("b.mp3"), 2, 600000);
    finish(start(E({"a.mp3", "b.mp3"}), to));
    EXPECT_TRUE(entriesOf(to).isEmpty());
    // Each file takes whole blocks: 2 x 147 blocks of 4 KB, and one for the list.
    EXPECT_EQ(lastMessage(), QStringLiteral("The files do not fit in %1: they need 1.2 MB, and 1.0 MB are free. "
                                            "Nothing was copied.")
                                 .arg(platform::shownPath(to)));
}

TEST_F(CopyDialogTest, ADestinationThatFillsUpStopsWithTheSystemsReason)
{
    const QString to = path(QStringLiteral("to"));
    ScratchMount mount = ScratchMount::tmpfs(to, 8 << 20);
    if (!mount.mounted())
        GTEST_SKIP() << mount.problem().toStdString();
    // The filler goes into a folder of its own, so the listing of the destination shows just
    // "other" beside what the copy left.
    QDir(to).mkdir(QStringLiteral("other"));
    // 2 MB and 3 MB fit in the 8 MB medium, so a comparison of sizes at the start passes and the
    // shortage appears only while writing.
    const QByteArray a = music(QStringLiteral("a.mp3"), 1, 2 << 20);
    music(QStringLiteral("b.mp3"), 2, 3 << 20);
    // Something else takes the rest of the medium while b.mp3 is copied.
    std::atomic<bool> filled{false};
    app::CopyJob::setStepHook([&](const QByteArray& name, qint64) {
        if (name == "b.mp3" && !filled.exchange(true))
            testsupport::fillUp(to + "/other/filler");
    });
    finish(start(E({"a.mp3", "b.mp3"}), to));
    // Shows that the hook ran, and so that the failure came in the middle of b.mp3.
    EXPECT_TRUE(filled);
    EXPECT_EQ(entriesOf(to), (QStringList{"a.mp3", "other"}));
    EXPECT_EQ(bytesOf(to + "/a.mp3"), a);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("The copy stopped: b.mp3 could not be written in %1 (No space left on device). Copied: "
                             "1 of 2 files. The playlist was not written.")
                  .arg(platform::shownPath(to)));
}

TEST_F(CopyDialogTest, AFolderThatIsNotThereIsSaidAndNothingStarts)
{
    QPointer<app::CopyDialog> dialog = start(E({"a.mp3"}), path(QStringLiteral("nowhere")));
    // Checked without waiting: the refusal comes within the click itself, and the dialog stays
    // open for another folder.
    EXPECT_FALSE(dialog.isNull());
    EXPECT_EQ(lastMessage(), QStringLiteral("The folder %1 does not exist.").arg(platform::shownPath(path("nowhere"))));
    EXPECT_EQ(dialog->progress(), nullptr);
    // The dialog closes itself only after a copy, and none ran, so the test deletes it.
    delete dialog;
}

TEST_F(CopyDialogTest, AFileAlreadyInTheDestinationIsNeverCopiedBesideItself)
{
    // The list's folder is the destination: album/one.mp3 is there already, and
    // sub/one.mp3, listed first, must not push it out of its own name.
    QDir(m_dir.path()).mkpath(QStringLiteral("album/sub"));
    writeFile(QStringLiteral("album/one.mp3"), contentOf(1, 5000));
    writeFile(QStringLiteral("album/sub/one.mp3"), contentOf(2, 6000));
    writeFile(QStringLiteral("album/sub/two.mp3"), contentOf(3, 7000));
    const QString album = path(QStringLiteral("album"));
    // Taken before the copy, so a rewrite with the same bytes would show as well.
    const Stamp one = stampOf(album + "/one.mp3");

    // The file already in place keeps "one.mp3" although it's second in the list, and sub/one.mp3,
    // listed first, takes "one (2).mp3". The playlist keeps the order of the entries.
    finish(startFrom(E({"sub/one.mp3", "one.mp3", "sub/two.mp3"}), album, album, QStringLiteral("copy.m3u")));
    EXPECT_EQ(entriesOf(album), (QStringList{"copy.m3u", "one (2).mp3", "one.mp3", "sub", "two.mp3"}));
    EXPECT_EQ(stampOf(album + "/one.mp3"), one);
    EXPECT_EQ(bytesOf(album + "/one (2).mp3"), contentOf(2, 6000));
    EXPECT_EQ(bytesOf(album + "/two.mp3"), contentOf(3, 7000));
    EXPECT_EQ(bytesOf(album + "/copy.m3u"), "one (2).mp3\r\none.mp3\r\ntwo.mp3\r\n");
}

TEST_F(CopyDialogTest, TheListBeingCopiedIsNeverReplaced)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("album/sub"));
    writeFile(QStringLiteral("album/one.mp3"), contentOf(1, 5000));
    writeFile(QStringLiteral("album/sub/two.mp3"), contentOf(2, 6000));
    writeFile(QStringLiteral("album/sub/one.mp3"), contentOf(3, 7000));
    const QByteArray list = "one.mp3\r\nsub/two.mp3\r\nsub/one.mp3\r\n";
    writeFile(QStringLiteral("album/playlist.m3u"), list);
    const QString album = path(QStringLiteral("album"));

    // No list name is given, so the proposed playlist.m3u in the destination is the very list the
    // entries come from.
    QPointer<app::CopyDialog> dialog = startFrom(E({"one.mp3", "sub/two.mp3", "sub/one.mp3"}), album, album);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.shown.empty(); }, kWaitMs));
    // Fatal, because the checks below use the dialog.
    ASSERT_FALSE(dialog.isNull()) << "the copy went ahead";
    EXPECT_EQ(lastMessage(), QStringLiteral("playlist.m3u in %1 is the playlist being copied, which is never "
                                            "replaced. Type another name for the copied playlist.")
                                 .arg(platform::shownPath(album)));
    // A plain message and not a question: replacing this list isn't offered at all.
    EXPECT_EQ(m_boxes.shown.back().kind, platform::RecordingMessageBoxes::Kind::Information);
    EXPECT_EQ(bytesOf(album + "/playlist.m3u"), list);
    EXPECT_EQ(entriesOf(album), (QStringList{"one.mp3", "playlist.m3u", "sub"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->progress(), nullptr);

    // Under another name the copy goes ahead, and the list stays as it was.
    dialog->txt_listname->setText(QStringLiteral("card.m3u"));
    QTest::mouseClick(dialog->cmd_copy, Qt::LeftButton);
    finish(dialog);
    EXPECT_EQ(bytesOf(album + "/playlist.m3u"), list);
    EXPECT_EQ(bytesOf(album + "/card.m3u"), "one.mp3\r\ntwo.mp3\r\none (2).mp3\r\n");
    EXPECT_EQ(bytesOf(album + "/one (2).mp3"), contentOf(3, 7000));
}

TEST_F(CopyDialogTest, AnotherListOfTheNameIsReplacedOnlyAfterYes)
{
    music(QStringLiteral("a.mp3"), 1, 5000);
    const QString to = path(QStringLiteral("to"));
    writeFile(QStringLiteral("to/playlist.m3u"), "theirs.mp3\r\n");

    // No, the default, goes back to the dialog with nothing copied.
    m_boxes.yesNoAnswers = {false};
    QPointer<app::CopyDialog> dialog = start(E({"a.mp3"}), to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.shown.empty(); }, kWaitMs));
    const QString question =
        QStringLiteral("playlist.m3u already exists in %1. Replace it?").arg(platform::shownPath(to));
    EXPECT_EQ(m_boxes.shown.back().text, question);
    EXPECT_EQ(m_boxes.shown.back().title, QStringLiteral("Copy Playlist and Files"));
    EXPECT_EQ(m_boxes.shown.back().kind, platform::RecordingMessageBoxes::Kind::Confirm);
    // The progress goes away some time after the answer, so its end is waited for. The pointer is
    // tested first because the dialog could be deleted during the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->progress() == nullptr; }, kWaitMs));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    // Only the question was shown: answering No brings no further message about a cancelled copy.
    EXPECT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(entriesOf(to), QStringList{"playlist.m3u"});
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"), "theirs.mp3\r\n");

    // Yes replaces it.
    m_boxes.yesNoAnswers = {true};
    QTest::mouseClick(dialog->cmd_copy, Qt::LeftButton);
    finish(dialog);
    // The question, the same question again and the closing message. Fatal, because the second box
    // is read by index below.
    ASSERT_EQ(m_boxes.shown.size(), 3u);
    EXPECT_EQ(m_boxes.shown[1].text, question);
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"), "a.mp3\r\n");
    EXPECT_EQ(entriesOf(to), (QStringList{"a.mp3", "playlist.m3u"}));
    EXPECT_EQ(lastMessage(), QStringLiteral("The playlist playlist.m3u and 1 file are in %1.").arg(platform::shownPath(to)));
}

TEST_F(CopyDialogTest, ACopyRemovesWhatAnInterruptedCopyLeft)
{
    music(QStringLiteral("a.mp3"), 1, 5000);
    const QString to = path(QStringLiteral("to"));
    // Only this name has both the leading dot with the prefix and the ".part" ending. The two
    // files below each lack one of them and must survive.
    writeFile(QStringLiteral("to/.tunewell-5eed1e55.part"), QByteArray(3000, 'x'));
    writeFile(QStringLiteral("to/.tunewell-notes.txt"), "not a copy's");
    writeFile(QStringLiteral("to/tunewell-1.part"), "not a copy's either");
    finish(start(E({"a.mp3"}), to));
    EXPECT_EQ(entriesOf(to), (QStringList{".tunewell-notes.txt", "a.mp3", "playlist.m3u", "tunewell-1.part"}));
}

TEST_F(CopyDialogTest, ANameTheDestinationRefusesIsCopiedUnderItsPlainFormOrLeftOut)
{
    // As FAT through FUSE: every name outside ASCII is refused, and here also
    // every name with "never" in it.
    app::CopyJob::setFileCopier([](const QByteArray& source, const QByteArray& folder, const QByteArray& name,
                                   const platform::CopyStep& step, const platform::NextName& next,
                                   bool tryNames) {
        // In UTF-8 every byte of a character outside ASCII has its top bit set, so testing that
        // bit finds such names without decoding them.
        const auto refused = [](const QByteArray& n) {
            return n.contains("never") || std::any_of(n.begin(), n.end(), [](char c) { return c & 0x80; });
        };
        QByteArray current = name;
        while (refused(current)) {
            // Reports the refusal and gets the next name to try. An empty answer means there are
            // no more, and the file ends as refused with the reason that the message later shows
            // in brackets.
            current = next(platform::FileCopy::Status::NameRefused);
            if (current.isEmpty())
                return platform::FileCopy{platform::FileCopy::Status::NameRefused,
                                          QStringLiteral("Operation not permitted"), {}};
        }
        // With an accepted name the real copier does the work, so the bytes, steps and later name
        // choices are those of an ordinary copy.
        return platform::copyFile(source, folder, current, step, next, tryNames);
    });
    const QByteArray cafe = music(QStringLiteral("Caf\u00e9.mp3"), 1, 1000);
    const QByteArray plainCafe = music(QStringLiteral("Cafe.mp3"), 2, 1100);
    const QByteArray japanese = music(QStringLiteral("\u65e5\u672c.mp3"), 3, 1200);
    const QByteArray smile = music(QStringLiteral("\U0001F600.mp3"), 4, 1300);
    // Its plain form still contains "never", so that's refused as well and the file has to be left
    // out. Its bytes aren't kept, since no copy is expected.
    music(QStringLiteral("never \u00e9.mp3"), 5, 1400);
    const QByteArray last = music(QStringLiteral("last.mp3"), 6, 1500);
    const QString to = path(QStringLiteral("to"));

    finish(start(E({"#EXTINF:1,Caf\xc3\xa9", "Caf\xc3\xa9.mp3", "Cafe.mp3", "\xe6\x97\xa5\xe6\x9c\xac.mp3",
                    "\xf0\x9f\x98\x80.mp3", "#EXTINF:5,Never", "never \xc3\xa9.mp3", "last.mp3"}),
                 to));
    // The plain form of the accented name is "Cafe.mp3", which another entry really has. That file
    // keeps it and the changed name gets the suffix, even though it's listed first.
    EXPECT_EQ(bytesOf(to + "/Cafe (2).mp3"), cafe);
    EXPECT_EQ(bytesOf(to + "/Cafe.mp3"), plainCafe);
    // One underscore stands for each character, not for each byte: two for the Japanese name, and
    // one for the emoji, which takes four bytes in UTF-8.
    EXPECT_EQ(bytesOf(to + "/__.mp3"), japanese);
    EXPECT_EQ(bytesOf(to + "/_.mp3"), smile);
    EXPECT_EQ(bytesOf(to + "/last.mp3"), last);
    EXPECT_EQ(entriesOf(to), (QStringList{"Cafe (2).mp3", "Cafe.mp3", "_.mp3", "__.mp3", "last.mp3", "playlist.m3u"}));
    // Only file names are changed to plain forms. The title in the comment line keeps its accent,
    // and the entry left out takes its "#EXTINF:5,Never" line with it.
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"),
              "#EXTINF:1,Caf\xc3\xa9\r\nCafe (2).mp3\r\nCafe.mp3\r\n__.mp3\r\n_.mp3\r\nlast.mp3\r\n");
    EXPECT_EQ(lastMessage(),
              QStringLiteral("The playlist playlist.m3u and 5 files are in %1.\n\n"
                             "The folder takes only names fit for FAT, so some names were changed to fit.\n\n"
                             "The folder did not take these names, so the files were copied under plain ones:\n"
                             "Caf\u00e9.mp3 \u2192 Cafe (2).mp3\n\u65e5\u672c.mp3 \u2192 __.mp3\n"
                             "\U0001F600.mp3 \u2192 _.mp3\n\n"
                             "The folder took neither the name nor a plain form of it for these files, which were "
                             "left out of the playlist:\n%2 (Operation not permitted)")
                  .arg(platform::shownPath(to), platform::shownPath(path(QStringLiteral("music/never \u00e9.mp3")))));

    // Copied again, the list there is the one this copy writes: no question,
    // and every file is found under the name it got.
    const QByteArray list = bytesOf(to + "/playlist.m3u");
    const Stamp stamp = stampOf(to + "/Cafe (2).mp3");
    const std::size_t before = m_boxes.shown.size();
    finish(start(E({"#EXTINF:1,Caf\xc3\xa9", "Caf\xc3\xa9.mp3", "Cafe.mp3", "\xe6\x97\xa5\xe6\x9c\xac.mp3",
                    "\xf0\x9f\x98\x80.mp3", "#EXTINF:5,Never", "never \xc3\xa9.mp3", "last.mp3"}),
                 to));
    // Exactly one more box, the closing message. A question about replacing the list would have
    // made it two.
    ASSERT_EQ(m_boxes.shown.size(), before + 1);
    EXPECT_EQ(m_boxes.shown.back().kind, platform::RecordingMessageBoxes::Kind::Information);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("The playlist playlist.m3u and 5 files are in")));
    EXPECT_EQ(bytesOf(to + "/playlist.m3u"), list);
    // The file was recognised under its changed name, not copied again as a further numbered one.
    EXPECT_EQ(stampOf(to + "/Cafe (2).mp3"), stamp);
    EXPECT_EQ(entriesOf(to), (QStringList{"Cafe (2).mp3", "Cafe.mp3", "_.mp3", "__.mp3", "last.mp3", "playlist.m3u"}));
}

// Copying is offered when at least one entry names a file. An empty list, comments, blank lines
// and stream addresses give nothing to copy, but a stream beside a song doesn't prevent it.
TEST(CopyMenu, OffWhileNoEntryNamesAFile)
{
    EXPECT_FALSE(app::canCopyPlaylist({}));
    EXPECT_FALSE(app::canCopyPlaylist(E({"#EXTM3U", "", "http://radio.example/x"})));
    EXPECT_TRUE(app::canCopyPlaylist(E({"http://radio.example/x", "song.mp3"})));
}

} // namespace
