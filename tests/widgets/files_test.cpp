// Save As.., Load, Add and Play against real files on file systems that fail
// the way real ones do: full, read-only, not a regular file, far too large.
// Each case goes through the main window's handlers.
#include "app/frmmain.h"
#include "app/player.h"
#include "platform/safefile.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "playlist/playlistmodel.h"
#include "support/scratch_mount.h"
#include "support/store.h"
#include "widgets/window_helpers.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testsupport::buttonsOf;
using testsupport::Entries;
using testsupport::fileBytes;
using testsupport::writeFile;
using Start = platform::RecordingProcessStarter::Start;
using Starts = std::vector<Start>;
using testsupport::ScratchMount;

const QString kPlayer = QStringLiteral("/bin/true");
// The system's English text for ENOSPC. The tests look for it inside the window's message, so the
// message has to carry the real cause.
const QString kNoSpace = QStringLiteral("No space left on device");

// Ends the test process when a step blocks, so that a regression fails the
// test instead of hanging the run.
class Watchdog {
public:
    // The limit is captured by value because the thread goes on using it after the constructor has
    // returned.
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              // The predicate is tested before the first wait, so a step that ends before this
              // thread gets here is still seen. wait_for returns false only when the limit has
              // passed with m_finished still unset.
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fputs("watchdog: the step under test blocked\n", stderr);
                  // _Exit runs no destructors or exit handlers, which could themselves wait for
                  // the blocked thread. The nonzero status makes the run count as failed.
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            // Set under the mutex, so the change cannot fall between the thread's test of the flag
            // and its going to sleep, where the notify would be lost.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        // Must come last: the thread uses the other members until it returns, and destroying a
        // std::thread that is still joinable ends the program.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last, so the mutex, the condition and the flag are constructed before the thread
    // starts to use them.
    std::thread m_thread;
};

// Gives a test a real main window whose dialogs, message boxes and process starts go to recording
// doubles, with a temporary folder for the files. Tests queue an answer in dialogs, click a button
// and then read boxes, starter and the file system.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store and the program folder are set up before the window is constructed, so they
        // already hold while its constructor runs.
        testsupport::writeWindowStore(kPlayer);
        ASSERT_TRUE(dir.isValid());
        app::setProgramFolderForTests(path("program"));
        ASSERT_TRUE(QDir().mkpath(path("program")));
        window = std::make_unique<frmmain>();
        // Forgets any box shown during construction, so that onlyMessage() counts just what the
        // test itself causes.
        boxes.shown.clear();
    }
    void TearDown() override
    {
        // The window goes while the doubles, the mounts and the folder still exist, and before the
        // program folder is set back.
        window.reset();
        app::setProgramFolderForTests({});
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A small file system of the test's own at `name`; skips when there is none.
    QString mountTmpfs(const QString& name, qint64 bytes, qint64 inodes = 0)
    {
        const QString folder = path(name);
        if (!QDir().mkpath(folder))
            return {};
        // Kept even when the mount failed, because mountProblem() reads the reason from the last
        // element.
        mounts.push_back(ScratchMount::tmpfs(folder, bytes, inodes));
        // An empty string means that there is no mount. Callers test for it with isEmpty() and
        // skip, since mounting may not be permitted where the tests run.
        return mounts.back().mounted() ? folder : QString();
    }
    QString mountProblem() const { return mounts.empty() ? QStringLiteral("nothing mounted") : mounts.back().problem(); }

    // Brings the window to the state the save tests start from: entries in the list and Save As..
    // enabled. The click on Add has no queued answer, so the dialog counts as cancelled and the
    // list stays as it was appended.
    void fill(const Entries& entries)
    {
        ASSERT_TRUE(window->appendEntries(entries));
        QTest::mouseClick(window->cmd_add, Qt::LeftButton); // cancelled: Save As.. and Random on
        ASSERT_EQ(buttonsOf(*window), "11000000");
    }

    // The answer must be queued before the click, since the handler asks for the file name during
    // it. The wait lets the caller check the file and the buttons at once, even when the writing
    // was done on another thread.
    void saveAs(const QString& file)
    {
        dialogs.answers.push_back(file);
        QTest::mouseClick(window->cmd_save, Qt::LeftButton);
        EXPECT_TRUE(testsupport::waitForStepEnd(*window));
    }

    // Has no wait, unlike saveAs: the tests read the playlist as soon as the click returns.
    void loadFrom(const QString& file)
    {
        dialogs.answers.push_back(file);
        QTest::mouseClick(window->cmd_load, Qt::LeftButton);
    }

    // Empty for no box and also for two or more, so a contains() check on it fails when an extra
    // message appears. Tests that expect silence check boxes.shown.empty() instead.
    QString onlyMessage() const { return boxes.shown.size() == 1 ? boxes.shown[0].text : QString(); }

    QTemporaryDir dir;
    std::vector<ScratchMount> mounts; // after dir: unmounted before it goes
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    platform::RecordingProcessStarter starter;
    // Declared after the doubles, so that it is destroyed before them even if TearDown has not
    // reset it.
    std::unique_ptr<frmmain> window;
};

// ---- Save As.. onto a full disk -----------------------------------------------

struct FullDisk {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    qint64 spareBytes; // room left on the disk before the save
    int entries;       // of 500 bytes each
};

class FilesFullDisk : public Files, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FilesFullDisk, SaveKeepsTheOldFileByteForByteNamesTheReasonAndKeepsSaveAsOn)
{
    const QString disk = mountTmpfs(QStringLiteral("disk"), 64 * 1024);
    if (disk.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
    const QString out = QDir(disk).filePath(QStringLiteral("list.m3u"));
    // 15 bytes repeated 100 times make 1,500 bytes, enough for a truncated or partly overwritten
    // file to differ visibly.
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(100);
    ASSERT_TRUE(writeFile(out, old));
    // The filler comes after the old list; the other way round there would be no room left to
    // write the list itself.
    ASSERT_TRUE(testsupport::fillUp(QDir(disk).filePath(QStringLiteral("filler")), GetParam().spareBytes));

    // '/' and 498 letters make 499 bytes, and CR LF brings a line to 501. Four entries thus need
    // 2,004 bytes with nothing free, and twenty need 10,020 bytes with 4,096 free, so the second
    // case fails part of the way through.
    fill(Entries(size_t(GetParam().entries), QByteArray(498, 'x').prepend('/')));
    saveAs(out);

    // A save that emptied or overwrote list.m3u before the new content was complete would fail
    // here.
    EXPECT_EQ(fileBytes(out), old);
    EXPECT_TRUE(onlyMessage().contains(out)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(kNoSpace)) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up. entryList sorts by name, which fixes the order of the two.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("filler"), QStringLiteral("list.m3u")}));
}

INSTANTIATE_TEST_SUITE_P(Disks, FilesFullDisk,
                         ::testing::Values(FullDisk{"Full", 0, 4},
                                           // the first 4,096 bytes fit, the rest does not
                                           FullDisk{"OnePageFree", 4096, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that replaced its target by renaming a new file over it would turn the pipe into a
// regular file, and a plain open for writing would block, as the pipe has no reader.
TEST_F(Files, SaveOntoANamedPipeLeavesItAPipeAndSaysWhatItIs)
{
    const QString pipe = path("pipe.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = path("link.m3u");
    ASSERT_TRUE(QFile::link(pipe, link));
    fill({"/m/a.mp3"});
    // The second round goes through the symbolic link. The message must name the path that was
    // chosen, not the pipe it leads to.
    for (const QString& chosen : {pipe, link}) {
        boxes.shown.clear();
        saveAs(chosen);
        EXPECT_TRUE(onlyMessage().contains(chosen + QStringLiteral(" could not be written (it is a named pipe")))
            << onlyMessage().toStdString();
        struct stat status {};
        // Checked after both rounds: the pipe must still be a pipe, and the link must not have
        // been replaced by a file.
        EXPECT_TRUE(::stat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(buttonsOf(*window), "11000000");
    }
}

// ---- Save As.. where no new file can be made -----------------------------------

// Root passes every permission check. For as long as this lives, the calling
// thread meets them as the owner of the files would (capabilities belong to a
// thread, so nothing else in the process changes). Not root: nothing to drop.
class AsOwnerOnly {
public:
    // Clears three capabilities in the effective set and leaves the permitted set alone, which is
    // what lets the destructor raise them again. A thread started while they are lowered inherits
    // the lowered set.
    AsOwnerOnly()
    {
        // This layout spreads the capabilities over two structs of 32 bits, hence the arrays of
        // two.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        // Zero means the calling thread.
        m_header.pid = 0;
        // On failure m_lowered stays false, so the destructor does not write back a set that was
        // never read.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        // The change is made on a copy; m_saved keeps the set as it was found.
        std::memcpy(lowered, m_saved, sizeof lowered);
        // Capability n is bit n % 32 of struct n / 32. CAP_DAC_OVERRIDE is 1, so it is bit 1 of
        // lowered[0]; the other two are bits 2 and 3 of the same struct.
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~AsOwnerOnly()
    {
        // Has to run on the thread that constructed the object, because capset changes the calling
        // thread alone.
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the saved set a second time, possibly while the original is still meant
    // to hold it down.
    AsOwnerOnly(const AsOwnerOnly&) = delete;
    AsOwnerOnly& operator=(const AsOwnerOnly&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// A folder that refuses new files for want of permission (mode 0555) and
// holds list.m3u, which its owner may write.
class FilesLockedFolder : public Files {
protected:
    // "" when the folder does take a new file here, so the case cannot be made.
    QString lockFolder(const QString& folder, const QByteArray& old)
    {
        // The file is written while the folder still takes new ones. Mode 0555 then stops names
        // from being added or removed, but not writes to a file that is already there.
        const QString file = QDir(folder).filePath(QStringLiteral("list.m3u"));
        if (!writeFile(file, old) || ::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
            return {};
        // Noted as soon as the mode has changed, before the probe, so TearDown unlocks the folder
        // also when the case is skipped.
        locked.push_back(folder);
        // Without this, root would create the probe despite the mode and the case would be skipped
        // on any run as root.
        const AsOwnerOnly owner;
        // A probe that can be written means the lock has no effect here, and the empty result
        // tells the test to skip.
        return writeFile(QDir(folder).filePath(QStringLiteral("probe")), "x") ? QString() : file;
    }
    void TearDown() override
    {
        // Done before the base class tears down, and long before the temporary folder and the
        // mounts are destroyed.
        for (const QString& folder : locked)
            ::chmod(QFile::encodeName(folder).constData(), 0755); // so that it can be removed
        Files::TearDown();
    }
    void saveAsOwner(const QString& file)
    {
        // Lowered just for the save. The set-up before it and the checks after it run with the
        // test's usual rights.
        const AsOwnerOnly owner;
        saveAs(file);
    }
    // The copies of old content kept in the cache folder.
    QStringList keptCopies() const
    {
        // The variable is read at each call, so this looks in whatever cache folder is set at that
        // moment. Hidden and system entries are included so that a copy of an unusual kind is not
        // overlooked.
        const QDir cache(QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath(QStringLiteral("Tunewell")));
        return cache.entryList({QStringLiteral("saved-over-*")}, QDir::Files | QDir::Hidden | QDir::System);
    }
    std::vector<QString> locked;
};

TEST_F(FilesLockedFolder, SaveRewritesAWritableFileInPlaceWhenTheFolderRefusesNewFiles)
{
    const QString file = lockFolder(path(QStringLiteral("program")), "old\r\n");
    if (file.isEmpty())
        GTEST_SKIP() << "this folder takes new files even at mode 0555";

    // The empty entry in the middle gives no line in the file but still takes a row, which is why
    // the last entry, current after the save, has index 2 and not 1.
    fill({"/m/a.mp3", "", "/m/b.mp3"});
    saveAsOwner(file);

    EXPECT_EQ(fileBytes(file), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
    EXPECT_TRUE(boxes.shown.empty()) << onlyMessage().toStdString();
    EXPECT_EQ(window->currentIndex(), 2);
    EXPECT_EQ(buttonsOf(*window), "01111100"); // as after any good save
    EXPECT_EQ(keptCopies(), QStringList()); // the kept copy goes once the save is done
}

// Here the rewrite has already begun when the disk runs out, so the old bytes must come from the
// copy in the cache folder, which is not on the full disk.
TEST_F(FilesLockedFolder, AFailedRewriteInPlacePutsTheOldBytesBackAndSaysSo)
{
    const QString disk = mountTmpfs(QStringLiteral("disk"), 64 * 1024);
    if (disk.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
    // 3,000 bytes take up one page of 4,096, while the 20 lines of 501 bytes saved over them need
    // three. The pages beyond the first cannot be had.
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(200); // 3,000 bytes
    const QString file = lockFolder(disk, old);
    // An assertion and not a skip: the folder is a tmpfs that the test has just mounted, so
    // locking it is expected to work.
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(testsupport::fillUp(QDir(disk).filePath(QStringLiteral("filler")), 0)); // root may still

    fill(Entries(20, QByteArray(498, 'y').prepend('/'))); // 10,000 bytes: more than the file's pages
    saveAsOwner(file);

    EXPECT_EQ(fileBytes(file), old);
    EXPECT_TRUE(onlyMessage().contains(file)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(kNoSpace)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("the old content was put back"))) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
    // Once the old content is back in place the copy has served its purpose and must be gone, as
    // after a good save.
    EXPECT_EQ(keptCopies(), QStringList());
}

TEST_F(FilesLockedFolder, TheOldBytesAreKeptOutsideMemory)
{
    // Saving a few bytes over a file of 256 MiB: the copy kept for a restore
    // must not be held in memory.
    const QString folder = path(QStringLiteral("program"));
    const QString file = lockFolder(folder, {});
    if (file.isEmpty())
        GTEST_SKIP() << "this folder takes new files even at mode 0555";
    // Extending the file with truncate writes no data, so the 256 MiB exist as a hole and cost
    // hardly any disk space or time.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 256 << 20), 0);
    fill({"/m/a.mp3"});
    // On Linux ru_maxrss is the peak resident size in KiB and never falls, so the difference is
    // how far the save raised the peak.
    rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    saveAsOwner(file);
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);

    EXPECT_EQ(fileBytes(file), QByteArray("/m/a.mp3\r\n"));
    EXPECT_TRUE(boxes.shown.empty()) << onlyMessage().toStdString();
    // 64 * 1024 KiB are 64 MiB, a quarter of the old file: ample for ordinary use, but far too
    // little for a copy held in memory.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KiB more at the peak";
}

// The save stops before its first new byte until the interface thread, which
// must be free meanwhile, has seen the window show it is busy.
std::atomic<bool> g_released{false};
// Atomic because the saving thread writes it and the interface thread reads it.
std::atomic<bool> g_savedOnInterfaceThread{false};
// Set before the hook is installed and not changed while a save runs, so it needs no atomic.
QThread* g_interfaceThread = nullptr;

// Runs on the thread that does the saving, at each step the saver reports, and holds it at
// RecordDurable.
void holdBeforeTheFirstNewByte(platform::SaveStep step)
{
    if (step != platform::SaveStep::RecordDurable)
        return;
    g_savedOnInterfaceThread = QThread::currentThread() == g_interfaceThread;
    // Waits at most 200 times 50 ms, about 10 seconds. If the interface thread is blocked and
    // cannot set g_released, the save still goes on and the test fails on its checks instead of
    // hanging.
    for (int i = 0; i < 200 && !g_released; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(FilesLockedFolder, ARewriteInPlaceRunsOffTheInterfaceWhileTheWindowShowsItIsBusy)
{
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(2000);
    const QString file = lockFolder(path(QStringLiteral("program")), old);
    if (file.isEmpty())
        GTEST_SKIP() << "this folder takes new files even at mode 0555";
    fill({"/m/a.mp3"});
    // The flags are globals shared by two tests, and a value left true by the other would let the
    // save through at once.
    g_released = false;
    g_interfaceThread = QThread::currentThread();
    platform::setSaveStepHookForTests(holdBeforeTheFirstNewByte);
    bool busyShown = false;
    bool keysHeldBack = false; // a click on Add asks for no file
    // Its timeouts are delivered by the interface thread's event loop, so they arrive during the
    // save only if that thread is not doing the writing itself.
    QTimer watch;
    int ticks = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The progress dialog is looked up by its object name on every tick, since it need not
        // exist before the save starts.
        const auto* busy = window->findChild<QProgressDialog*>(QStringLiteral("savingProgress"));
        if (busy && busy->isVisible() && !busyShown) {
            busyShown = true;
            // A click on the window goes nowhere while the save runs.
            const size_t asked = dialogs.shown.size();
            testsupport::clickThroughWindow(window->cmd_add);
            // A click that got through would make Add ask for a file and so lengthen
            // dialogs.shown; an unchanged count means it was held back.
            keysHeldBack = dialogs.shown.size() == asked;
        }
        // Releases the save once the dialog has been seen, or at the 101st tick, after about 5
        // seconds. That is well within the hook's 10 seconds, so the giving up is decided here.
        if (busyShown || ++ticks > 100)
            g_released = true;
    });
    watch.start(50);
    saveAsOwner(file);
    watch.stop();
    // Taken out again so that saves in later tests are not held.
    platform::setSaveStepHookForTests(nullptr);

    EXPECT_TRUE(busyShown);
    EXPECT_TRUE(keysHeldBack);
    EXPECT_FALSE(g_savedOnInterfaceThread);
    EXPECT_EQ(fileBytes(file), QByteArray("/m/a.mp3\r\n"));
    EXPECT_TRUE(boxes.shown.empty()) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "01110000"); // one entry: no move up
    EXPECT_EQ(keptCopies(), QStringList());
}

// The file holds the list as it was when the save began, and an entry that arrives later is not in
// it. Save As.. must therefore stay on, though a good save otherwise turns it off.
TEST_F(FilesLockedFolder, FilesHandedOverWhileTheSaveRunsStayAndSaveAsStaysOn)
{
    const QString file = lockFolder(path(QStringLiteral("program")), "old\r\n");
    if (file.isEmpty())
        GTEST_SKIP() << "this folder takes new files even at mode 0555";
    fill({"/m/a.mp3"});
    g_released = false;
    g_interfaceThread = QThread::currentThread();
    platform::setSaveStepHookForTests(holdBeforeTheFirstNewByte);
    QTimer handOver;
    handOver.setSingleShot(true);
    // What a later start's files do: they reach the editor past the gate.
    QObject::connect(&handOver, &QTimer::timeout, [&] {
        window->appendEntries({"/m/handed.mp3"});
        g_released = true;
    });
    // 100 ms after the start the save is still held by the hook, which waits for g_released, so
    // the entry arrives before the first new byte is written.
    handOver.start(100);
    saveAsOwner(file);
    platform::setSaveStepHookForTests(nullptr);

    EXPECT_EQ(fileBytes(file), QByteArray("/m/a.mp3\r\n"));
    EXPECT_EQ(window->playlistEntries(), (Entries{"/m/a.mp3", "/m/handed.mp3"}));
    EXPECT_TRUE(window->cmd_save->isEnabled());
    EXPECT_TRUE(boxes.shown.empty()) << onlyMessage().toStdString();
}

// A rewrite in place can be undone only from the kept copy. When that copy cannot be made, the
// save has to stop before it touches the file.
TEST_F(FilesLockedFolder, WithNoRoomToKeepTheOldBytesTheSaveIsRefusedAndTheFileUntouched)
{
    const QString cache = mountTmpfs(QStringLiteral("cache"), 16 * 1024);
    if (cache.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
    ASSERT_TRUE(testsupport::fillUp(QDir(cache).filePath(QStringLiteral("filler"))));
    // The copy would need 30,000 bytes and the whole cache disk has 16,384, so it could not fit
    // even without the filler.
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(2000); // 30,000 bytes
    const QString file = lockFolder(path(QStringLiteral("program")), old);
    if (file.isEmpty())
        GTEST_SKIP() << "this folder takes new files even at mode 0555";
    fill({"/m/a.mp3"});
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    // Redirected just around the save and put back before the checks, since the environment
    // belongs to the whole process and later tests use the usual cache folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    saveAsOwner(file);
    qputenv("XDG_CACHE_HOME", savedCache);

    EXPECT_EQ(fileBytes(file), old);
    EXPECT_TRUE(onlyMessage().contains(file)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("could not be kept"))) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(kNoSpace)) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

// A folder that refuses a new file for any reason but permission: the save
// fails as any save does, with the old file as it was.
struct NotPermission {
    const char* name;
    // The system's error text that the message has to contain.
    const char* reason;
};

class FilesNoNewFile : public FilesLockedFolder, public ::testing::WithParamInterface<NotPermission> {
protected:
    // The folder at `name` holding list.m3u with `old`, made to refuse new files.
    QString prepare(const QByteArray& old)
    {
        const std::string which = GetParam().name;
        if (which == "NoInodeLeft") {
            // Itself, list.m3u and the filler: not one inode more.
            const QString disk = mountTmpfs(QStringLiteral("disk"), 64 * 1024, 3);
            // Evaluated from left to right: both files must be made, and then the probe must fail.
            // If it succeeds, the inode limit is not in force and the case is skipped.
            if (disk.isEmpty() || !writeFile(QDir(disk).filePath(QStringLiteral("list.m3u")), old)
                || !writeFile(QDir(disk).filePath(QStringLiteral("filler")), {})
                || writeFile(QDir(disk).filePath(QStringLiteral("probe")), {}))
                return {};
            return QDir(disk).filePath(QStringLiteral("list.m3u"));
        }
        // A read-only file system holding one writable file, mounted over
        // its name from another tmpfs.
        const QString backing = mountTmpfs(QStringLiteral("backing"), 64 * 1024);
        // Mounted after the backing, so that mounts.back() below is this folder and not the
        // backing.
        const QString folder = backing.isEmpty() ? QString() : mountTmpfs(QStringLiteral("locked"), 64 * 1024);
        if (folder.isEmpty())
            return {};
        const QString file = QDir(folder).filePath(QStringLiteral("list.m3u"));
        const QString source = QDir(backing).filePath(QStringLiteral("list.m3u"));
        // The empty list.m3u is the mount point for the bind. It has to exist before the folder
        // becomes read-only, as nothing can be created there afterwards.
        if (!writeFile(source, old) || !writeFile(file, {}) || !mounts.back().makeReadOnly())
            return {};
        // The bound file still belongs to the writable backing, so list.m3u itself accepts writes
        // while its folder refuses a new file with EROFS.
        mounts.push_back(ScratchMount::bindFile(source, file));
        return mounts.back().mounted() ? file : QString();
    }
};

TEST_P(FilesNoNewFile, SaveFailsWithTheReasonAndLeavesTheOldFileAsItWas)
{
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(100);
    const QString file = prepare(old);
    if (file.isEmpty())
        GTEST_SKIP() << "cannot make the folder here: " << mountProblem().toStdString();

    fill({"/m/a.mp3"});
    // No capabilities are dropped here, because a full or read-only file system refuses root as
    // well.
    saveAs(file);

    EXPECT_EQ(fileBytes(file), old);
    EXPECT_TRUE(onlyMessage().contains(file)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(QString::fromUtf8(GetParam().reason))) << onlyMessage().toStdString();
    // Speaking of a restore would mean that the rewrite in place had been tried, and that way is
    // for refusals for want of permission alone.
    EXPECT_FALSE(onlyMessage().contains(QStringLiteral("put back"))) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

INSTANTIATE_TEST_SUITE_P(Folders, FilesNoNewFile,
                         ::testing::Values(NotPermission{"NoInodeLeft", "No space left on device"},
                                           NotPermission{"ReadOnlyFileSystem", "Read-only file system"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Play onto a full disk ----------------------------------------------------

TEST_F(Files, PlayTurnsToTheCacheFolderWhenTheProgramFolderIsFull)
{
    // Mounted on the folder that SetUp named as the program folder, so Play tries this full disk
    // first.
    const QString program = mountTmpfs(QStringLiteral("program"), 16 * 1024);
    if (program.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
    ASSERT_TRUE(testsupport::fillUp(QDir(program).filePath(QStringLiteral("filler"))));
    // A song that is there: Play starts nothing for one that is not.
    QTemporaryDir music;
    const QString song = music.filePath(QStringLiteral("a.mp3"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    ASSERT_TRUE(QFile(song).open(QIODevice::WriteOnly));
    ASSERT_TRUE(window->appendEntries({QFile::encodeName(song)}));
    window->lst_mp3->setCurrentIndex(window->lst_mp3->model()->index(0, 0));

    QTest::mouseClick(window->cmd_play, Qt::LeftButton);

    const QString cached = QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath(QStringLiteral("Tunewell/tmp.m3u"));
    EXPECT_EQ(fileBytes(cached), QFile::encodeName(song) + "\r\n");
    // The player is started twice, first bare and then with the playlist; the path shows that the
    // second start uses the copy in the cache.
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {cached}}}));
    EXPECT_EQ(onlyMessage(), kPlayer + QLatin1Char(' ') + cached);
}

TEST_F(Files, PlayStartsNothingAndSaysWhyWhenTheCacheIsFullToo)
{
    const QString program = mountTmpfs(QStringLiteral("program"), 16 * 1024);
    // Tried only when the first mount worked, so mountProblem() speaks of the mount that failed.
    const QString cache = program.isEmpty() ? QString() : mountTmpfs(QStringLiteral("cache"), 16 * 1024);
    if (cache.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
    // Made before the disk is filled, so that what fails is writing tmp.m3u and not making its
    // folder.
    ASSERT_TRUE(QDir(cache).mkdir(QStringLiteral("Tunewell")));
    ASSERT_TRUE(testsupport::fillUp(QDir(program).filePath(QStringLiteral("filler"))));
    ASSERT_TRUE(testsupport::fillUp(QDir(cache).filePath(QStringLiteral("filler"))));
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    window->cmd_play_Click();
    qputenv("XDG_CACHE_HOME", savedCache);

    EXPECT_TRUE(starter.starts.empty());
    const QString text = onlyMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The temporary playlist could not be written"))) << text.toStdString();
    // Both attempts must be named, each with its own path and reason.
    EXPECT_TRUE(text.contains(QDir(program).filePath(QStringLiteral("tmp.m3u")) + QStringLiteral(": ") + kNoSpace))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir(cache).filePath(QStringLiteral("Tunewell/tmp.m3u")) + QStringLiteral(": ") + kNoSpace))
        << text.toStdString();
    // A full tmpfs may still let an empty file be created, so a failed write could leave one
    // behind.
    EXPECT_FALSE(QFile::exists(QDir(program).filePath(QStringLiteral("tmp.m3u"))));
}

// ---- Load: only what can be a playlist -----------------------------------------

struct Refused {
    // Used as the test's name suffix.
    const char* name;
    // Makes the thing to load in the folder and returns its path, or "" to skip.
    std::function<QString(const QDir&)> make;
    const char* why; // what the message says about it
};

// Opening a pipe for reading blocks while nobody has it open for writing, so Load has to find out
// what it is first.
QString makeFifo(const QDir& d)
{
    const QString p = d.filePath(QStringLiteral("pipe.m3u"));
    return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0 ? p : QString();
}

QString makeSocket(const QDir& d)
{
    const QString p = d.filePath(QStringLiteral("s.m3u"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(p);
    // A path that fills sun_path would leave no room for the closing zero. With a long temporary
    // folder the case is skipped instead of binding to a shortened name.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return {};
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the name in the file system; nothing ever listens on it.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the name stays
    return bound ? p : QString();
}

// A link, so the check is seen to look at what the name leads to.
QString linkTo(const QDir& d, const QString& target)
{
    const QString p = d.filePath(QStringLiteral("link.m3u"));
    // When the target is empty, because makeFifo failed, no link can be made and the empty result
    // skips the case.
    return QFile::link(target, p) ? p : QString();
}

// Extends the file without writing data, so even the gigabyte case takes hardly any space where
// the file system supports holes.
QString makeSparse(const QDir& d, qint64 size)
{
    const QString p = d.filePath(QStringLiteral("sparse.m3u"));
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.resize(size) ? p : QString();
}

class FilesRefused : public Files, public ::testing::WithParamInterface<Refused> {};

TEST_P(FilesRefused, LoadLeavesThePlaylistAsItWasAndSaysWhatTheFileIs)
{
    const QString chosen = GetParam().make(QDir(dir.path()));
    if (chosen.isEmpty())
        GTEST_SKIP() << "could not make the file here";
    // Two known entries, so that a load which cleared or added to the list before refusing the
    // file would be noticed.
    fill({"keep", "me"});
    {
        // Covers the load alone. A load that opened the pipe could block for good, and one that
        // read /dev/zero would never reach an end.
        const Watchdog watchdog(std::chrono::seconds(20));
        loadFrom(chosen);
    }
    EXPECT_EQ(window->playlistEntries(), (Entries{"keep", "me"}));
    EXPECT_TRUE(onlyMessage().contains(chosen)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(QString::fromUtf8(GetParam().why))) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

// 32,767 times 4,098 is 134,279,166, the largest size accepted, so the case with 134,279,167 sits
// just past it. /dev/zero reports a size of 0 and would pass a check of size alone, which is why
// the kind has to be checked too. The link cases expect the kind of the target under the link's
// own name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FilesRefused,
    ::testing::Values(
        Refused{"Fifo", makeFifo, "is a named pipe, not a playlist file"},
        Refused{"LinkToFifo", [](const QDir& d) { return linkTo(d, makeFifo(d)); }, "is a named pipe"},
        Refused{"Socket", makeSocket, "is a socket, not a playlist file"},
        Refused{"Folder", [](const QDir& d) { return d.path(); }, "is a folder, not a playlist file"},
        Refused{"DevZero", [](const QDir&) { return QStringLiteral("/dev/zero"); }, "is a device, not a playlist file"},
        Refused{"LinkToDevZero", [](const QDir& d) { return linkTo(d, QStringLiteral("/dev/zero")); }, "is a device"},
        // One byte more than 32,767 lines of 4,096 bytes and CR LF.
        Refused{"OneByteTooLarge", [](const QDir& d) { return makeSparse(d, 134279167); },
                "is 134,279,167 bytes, and no playlist file is larger than 134,279,166 bytes"},
        Refused{"SparseGigabyte", [](const QDir& d) { return makeSparse(d, qint64(1) << 30); },
                "is 1,073,741,824 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Entries of any length -----------------------------------------------------

TEST_F(Files, AHugeLineLoadsShowsCutAndSavesWhole)
{
    // 6 bytes and 32 MiB make 33,554,438 bytes, far more than 4,096 for one line but well below
    // the limit for a whole file.
    const QByteArray line = QByteArray("/long/") + QByteArray(32 * 1024 * 1024, 'z');
    const QString in = path("huge.m3u");
    ASSERT_TRUE(writeFile(in, line + "\r\n/m/short.mp3\r\n"));
    loadFrom(in);
    ASSERT_EQ(window->playlistCount(), 2);

    const QModelIndex first = window->lst_mp3->model()->index(0, 0);
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
        const QString shown = first.data(role).toString();
        // The text is plain ASCII, so kShownBytes bytes are as many characters, and the ellipsis
        // adds one. The tooltip and the accessible text must be cut as well as the visible one.
        EXPECT_EQ(shown.size(), playlist::PlaylistModel::kShownBytes + 1) << "role " << role;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/long/zzz"))) << "role " << role;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "role " << role;
    }
    EXPECT_EQ(window->lst_mp3->model()->index(1, 0).data().toString(), QStringLiteral("/m/short.mp3"));
    // The cut applies to what is shown; the entry itself keeps its full length, and that is what
    // the save below writes.
    EXPECT_EQ(first.data(playlist::PlaylistModel::EntryRole).toByteArray().size(), line.size());
    window->lst_mp3->viewport()->grab(); // paints the visible rows

    const QString out = path("again.m3u");
    saveAs(out);
    EXPECT_EQ(fileBytes(out), line + "\r\n/m/short.mp3\r\n");
    EXPECT_TRUE(boxes.shown.empty());
}

// ---- Add and long paths in messages --------------------------------------------

TEST_F(Files, AddRefusesADialogPathHoldingALineBreakAndNamesIt)
{
    // A playlist holds one entry a line, so such a path would come back as two entries. LF and CR
    // are tried separately because either one is enough to break it.
    for (const QString& name : {QStringLiteral("/m/two\nlines.mp3"), QStringLiteral("/m/two\rlines.mp3")}) {
        boxes.shown.clear();
        dialogs.answers.push_back(name);
        QTest::mouseClick(window->cmd_add, Qt::LeftButton);
        EXPECT_EQ(window->playlistCount(), 0);
        EXPECT_TRUE(onlyMessage().contains(name)) << onlyMessage().toStdString();
        EXPECT_TRUE(onlyMessage().contains(QStringLiteral("line break"))) << onlyMessage().toStdString();
        EXPECT_EQ(buttonsOf(*window), "11000000"); // as after any Add
    }
}

TEST_F(Files, AMessageNamingAVeryLongPathLeavesOutItsMiddle)
{
    fill({"/m/a.mp3"});
    QString folder = dir.path();
    // 6,000 characters are beyond the 4,096 that Linux accepts for a path, so the save fails
    // whatever is on the disk.
    while (folder.size() < 6000)
        folder += QStringLiteral("/a-folder-name-of-some-length");
    const QString out = folder + QStringLiteral("/the-playlist.m3u");
    saveAs(out); // the folders do not exist

    const QString text = onlyMessage();
    // The beginning and the file name both survive the cut, so the user can still tell where the
    // save was meant to go.
    EXPECT_TRUE(text.startsWith(QStringLiteral("The playlist was not saved: ") + dir.path())) << text.size();
    EXPECT_TRUE(text.contains(QStringLiteral("a-folder-name-of-some-length/the-playlist.m3u could not be written")));
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    // A bound on the whole message, the fixed words included, against a path of more than 6,000
    // characters.
    EXPECT_LT(text.size(), 400);
}

} // namespace
