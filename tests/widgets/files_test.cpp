// Save As.., Load, Add and Play against real files on file systems that fail
// the way real ones do: full, read-only, not a regular file, far too large.
// Each case goes through the main window's handlers.
#include "app/frmmain.h"
#include "app/player.h"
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
#include <QPushButton>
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

#include <sys/socket.h>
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
const QString kNoSpace = QStringLiteral("No space left on device");

// Ends the test process when a step blocks, so that a regression fails the
// test instead of hanging the run.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fputs("watchdog: the step under test blocked\n", stderr);
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::writeWindowStore(kPlayer);
        ASSERT_TRUE(dir.isValid());
        app::setProgramFolderForTests(path("program"));
        ASSERT_TRUE(QDir().mkpath(path("program")));
        window = std::make_unique<frmmain>();
        boxes.shown.clear();
    }
    void TearDown() override
    {
        window.reset();
        app::setProgramFolderForTests({});
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A small file system of the test's own at `name`; skips when there is none.
    QString mountTmpfs(const QString& name, qint64 bytes)
    {
        const QString folder = path(name);
        if (!QDir().mkpath(folder))
            return {};
        mounts.push_back(ScratchMount::tmpfs(folder, bytes));
        return mounts.back().mounted() ? folder : QString();
    }
    QString mountProblem() const { return mounts.empty() ? QStringLiteral("nothing mounted") : mounts.back().problem(); }

    void fill(const Entries& entries)
    {
        ASSERT_TRUE(window->appendEntries(entries));
        QTest::mouseClick(window->cmd_add, Qt::LeftButton); // cancelled: Save As.. and Random on
        ASSERT_EQ(buttonsOf(*window), "11000000");
    }

    void saveAs(const QString& file)
    {
        dialogs.answers.push_back(file);
        QTest::mouseClick(window->cmd_save, Qt::LeftButton);
    }

    void loadFrom(const QString& file)
    {
        dialogs.answers.push_back(file);
        QTest::mouseClick(window->cmd_load, Qt::LeftButton);
    }

    QString onlyMessage() const { return boxes.shown.size() == 1 ? boxes.shown[0].text : QString(); }

    QTemporaryDir dir;
    std::vector<ScratchMount> mounts; // after dir: unmounted before it goes
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    platform::RecordingProcessStarter starter;
    std::unique_ptr<frmmain> window;
};

// ---- Save As.. onto a full disk -----------------------------------------------

struct FullDisk {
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
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(100);
    ASSERT_TRUE(writeFile(out, old));
    ASSERT_TRUE(testsupport::fillUp(QDir(disk).filePath(QStringLiteral("filler")), GetParam().spareBytes));

    fill(Entries(size_t(GetParam().entries), QByteArray(498, 'x').prepend('/')));
    saveAs(out);

    EXPECT_EQ(fileBytes(out), old);
    EXPECT_TRUE(onlyMessage().contains(out)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(kNoSpace)) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("filler"), QStringLiteral("list.m3u")}));
}

INSTANTIATE_TEST_SUITE_P(Disks, FilesFullDisk,
                         ::testing::Values(FullDisk{"Full", 0, 4},
                                           // the first 4,096 bytes fit, the rest does not
                                           FullDisk{"OnePageFree", 4096, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, SaveOntoANamedPipeLeavesItAPipeAndSaysWhatItIs)
{
    const QString pipe = path("pipe.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = path("link.m3u");
    ASSERT_TRUE(QFile::link(pipe, link));
    fill({"/m/a.mp3"});
    for (const QString& chosen : {pipe, link}) {
        boxes.shown.clear();
        saveAs(chosen);
        EXPECT_TRUE(onlyMessage().contains(chosen + QStringLiteral(" could not be written (it is a named pipe")))
            << onlyMessage().toStdString();
        struct stat status {};
        EXPECT_TRUE(::stat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(buttonsOf(*window), "11000000");
    }
}

// ---- Save As.. where no new file can be made -----------------------------------

// A folder on a read-only file system that holds one writable file: the file
// lives on a tmpfs of its own and is mounted over its name in the folder.
struct LockedFolder {
    QString folder;
    QString file;    // folder/list.m3u, writable
    QString backing; // where its bytes live
};

class FilesLockedFolder : public Files {
protected:
    // Sets whyNot and gives nothing when the file systems cannot be set up.
    std::optional<LockedFolder> lockedFolder(const QByteArray& old, qint64 backingBytes, qint64 spareBytes)
    {
        const QString backing = mountTmpfs(QStringLiteral("backing"), backingBytes);
        const QString folder = backing.isEmpty() ? QString() : mountTmpfs(QStringLiteral("locked"), 64 * 1024);
        if (folder.isEmpty()) {
            whyNot = mountProblem();
            return std::nullopt;
        }
        LockedFolder locked{folder, QDir(folder).filePath(QStringLiteral("list.m3u")),
                            QDir(backing).filePath(QStringLiteral("list.m3u"))};
        if (!writeFile(locked.backing, old) || !writeFile(locked.file, {}) || !mounts.back().makeReadOnly()) {
            whyNot = QStringLiteral("cannot make a read-only tmpfs here");
            return std::nullopt;
        }
        mounts.push_back(ScratchMount::bindFile(locked.backing, locked.file));
        if (!mounts.back().mounted()) {
            whyNot = mountProblem();
            return std::nullopt;
        }
        if (!testsupport::fillUp(QDir(backing).filePath(QStringLiteral("filler")), spareBytes)) {
            whyNot = QStringLiteral("cannot fill the tmpfs");
            return std::nullopt;
        }
        return locked;
    }
    QString whyNot;
};

TEST_F(FilesLockedFolder, SaveRewritesAWritableFileInPlaceWhenTheFolderTakesNoNewFile)
{
    const std::optional<LockedFolder> locked = lockedFolder("old\r\n", 64 * 1024, 8192);
    if (!locked)
        GTEST_SKIP() << whyNot.toStdString();
    ASSERT_FALSE(writeFile(QDir(locked->folder).filePath(QStringLiteral("probe")), "x"));

    fill({"/m/a.mp3", "", "/m/b.mp3"});
    saveAs(locked->file);

    EXPECT_EQ(fileBytes(locked->file), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
    EXPECT_TRUE(boxes.shown.empty()) << onlyMessage().toStdString();
    EXPECT_EQ(window->currentIndex(), 2);
    EXPECT_EQ(buttonsOf(*window), "01111100"); // as after any good save
}

TEST_F(FilesLockedFolder, AFailedRewriteInPlacePutsTheOldBytesBackAndSaysSo)
{
    const QByteArray old = QByteArray("/old/song.mp3\r\n").repeated(200); // 3,000 bytes
    const std::optional<LockedFolder> locked = lockedFolder(old, 64 * 1024, 0);
    if (!locked)
        GTEST_SKIP() << whyNot.toStdString();

    fill(Entries(20, QByteArray(498, 'y').prepend('/'))); // 10,000 bytes: more than the file's pages
    saveAs(locked->file);

    EXPECT_EQ(fileBytes(locked->file), old);
    EXPECT_TRUE(onlyMessage().contains(locked->file)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(kNoSpace)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("the old content was put back"))) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

// ---- Play onto a full disk ----------------------------------------------------

TEST_F(Files, PlayTurnsToTheCacheFolderWhenTheProgramFolderIsFull)
{
    const QString program = mountTmpfs(QStringLiteral("program"), 16 * 1024);
    if (program.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
    ASSERT_TRUE(testsupport::fillUp(QDir(program).filePath(QStringLiteral("filler"))));
    ASSERT_TRUE(window->appendEntries({"/music/a.mp3"}));
    window->lst_mp3->setCurrentIndex(window->lst_mp3->model()->index(0, 0));

    QTest::mouseClick(window->cmd_play, Qt::LeftButton);

    const QString cached = QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath(QStringLiteral("Tunewell/tmp.m3u"));
    EXPECT_EQ(fileBytes(cached), QByteArray("/music/a.mp3\r\n"));
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {cached}}}));
    EXPECT_EQ(onlyMessage(), kPlayer + QLatin1Char(' ') + cached);
}

TEST_F(Files, PlayStartsNothingAndSaysWhyWhenTheCacheIsFullToo)
{
    const QString program = mountTmpfs(QStringLiteral("program"), 16 * 1024);
    const QString cache = program.isEmpty() ? QString() : mountTmpfs(QStringLiteral("cache"), 16 * 1024);
    if (cache.isEmpty())
        GTEST_SKIP() << mountProblem().toStdString();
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
    EXPECT_TRUE(text.contains(QDir(program).filePath(QStringLiteral("tmp.m3u")) + QStringLiteral(": ") + kNoSpace))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir(cache).filePath(QStringLiteral("Tunewell/tmp.m3u")) + QStringLiteral(": ") + kNoSpace))
        << text.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(program).filePath(QStringLiteral("tmp.m3u"))));
}

// ---- Load: only what can be a playlist -----------------------------------------

struct Refused {
    const char* name;
    // Makes the thing to load in the folder and returns its path, or "" to skip.
    std::function<QString(const QDir&)> make;
    const char* why; // what the message says about it
};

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
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return {};
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the name stays
    return bound ? p : QString();
}

// A link, so the check is seen to look at what the name leads to.
QString linkTo(const QDir& d, const QString& target)
{
    const QString p = d.filePath(QStringLiteral("link.m3u"));
    return QFile::link(target, p) ? p : QString();
}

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
    fill({"keep", "me"});
    {
        const Watchdog watchdog(std::chrono::seconds(20));
        loadFrom(chosen);
    }
    EXPECT_EQ(window->playlistEntries(), (Entries{"keep", "me"}));
    EXPECT_TRUE(onlyMessage().contains(chosen)) << onlyMessage().toStdString();
    EXPECT_TRUE(onlyMessage().contains(QString::fromUtf8(GetParam().why))) << onlyMessage().toStdString();
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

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
    const QByteArray line = QByteArray("/long/") + QByteArray(32 * 1024 * 1024, 'z');
    const QString in = path("huge.m3u");
    ASSERT_TRUE(writeFile(in, line + "\r\n/m/short.mp3\r\n"));
    loadFrom(in);
    ASSERT_EQ(window->playlistCount(), 2);

    const QModelIndex first = window->lst_mp3->model()->index(0, 0);
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
        const QString shown = first.data(role).toString();
        EXPECT_EQ(shown.size(), playlist::PlaylistModel::kShownBytes + 1) << "role " << role;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/long/zzz"))) << "role " << role;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "role " << role;
    }
    EXPECT_EQ(window->lst_mp3->model()->index(1, 0).data().toString(), QStringLiteral("/m/short.mp3"));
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
    while (folder.size() < 6000)
        folder += QStringLiteral("/a-folder-name-of-some-length");
    const QString out = folder + QStringLiteral("/the-playlist.m3u");
    saveAs(out); // the folders do not exist

    const QString text = onlyMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The playlist was not saved: ") + dir.path())) << text.size();
    EXPECT_TRUE(text.contains(QStringLiteral("a-folder-name-of-some-length/the-playlist.m3u could not be written")));
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_LT(text.size(), 400);
}

} // namespace
