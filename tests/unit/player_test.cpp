/*
 * Checks the two stages of playing something: writing the one-line playlist and starting the
 * player program on it. The launch tests follow a start from the argument lists, through the
 * reasons a program is refused, to StartPlayer, which runs the starts in order and shows a message
 * box when one fails. The playlist tests cover turning an entry into a line, choosing between the
 * program folder and the cache folder, and staying away from places other users can change. File
 * checks run on real files in temporary folders, while the StartPlayer tests swap in doubles for
 * the process starter. The program folder, XDG_CACHE_HOME, current folder, umask and installed
 * starter are shared by the whole process, so tests that change them put them back.
 */
#include "app/player.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "platform/process.h"
#include "support/player_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace {

using app::PlayerStart;

// A file that cannot be opened yields a marker text instead of empty bytes, so it cannot pass for
// a file that is really empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces any earlier content and is true only if opening, writing and setting the mode all
// succeed. The mode comes last, so a file that is to end up read-only can still be filled first.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

constexpr auto kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// ---- What each caller starts ----------------------------------------------

struct CallerCase {
    // Serves twice: as the message when a case fails and, stripped of punctuation, as the name of
    // the test.
    const char* caller;
    const char* player;
    const char* file;
    // The starts in the order they must happen, each a program with its argument list.
    std::vector<PlayerStart> expected;
};

class PlayerCommand : public ::testing::TestWithParam<CallerCase> {};

// Comparing the whole list checks the number and order of the starts as well as their arguments.
TEST_P(PlayerCommand, StartsThePlayerAloneThenWithTheFileAsItsOneArgument)
{
    const CallerCase& c = GetParam();
    EXPECT_EQ(app::playerStarts(QString::fromUtf8(c.player), QString::fromUtf8(c.file)), c.expected) << c.caller;
}

// These repeat the paths that the table also gives as plain text in its player column. The two
// spellings must agree, or the case fails.
const QString kPlayer = QStringLiteral("/usr/bin/mpv");
const QString kSpaced = QStringLiteral("/opt/my player/play;er");

// A file whose first character is a dash gets "./" in front, so "-" becomes "./-": still the same
// file, but no longer readable as an option. "/m/-a.mp3" starts with a slash and is left alone, as
// are relative paths, blanks and shell characters. An empty file name still leads to a second
// start, but with an empty argument list rather than one empty argument.
INSTANTIATE_TEST_SUITE_P(Table, PlayerCommand, ::testing::Values(
    CallerCase{"Play", "/usr/bin/mpv", "/opt/tunewell/bin/tmp.m3u",
               {{kPlayer, {}}, {kPlayer, {QStringLiteral("/opt/tunewell/bin/tmp.m3u")}}}},
    CallerCase{"Play List, a path with blanks stays one argument", "/usr/bin/mpv", "/home/u/my lists/a b.m3u",
               {{kPlayer, {}}, {kPlayer, {QStringLiteral("/home/u/my lists/a b.m3u")}}}},
    CallerCase{"autoplay with no stored playlist gives no argument", "/usr/bin/mpv", "",
               {{kPlayer, {}}, {kPlayer, {}}}},
    CallerCase{"autoplay, a hand-edited option-like playlist", "/usr/bin/mpv", "--script=evil.lua",
               {{kPlayer, {}}, {kPlayer, {QStringLiteral("./--script=evil.lua")}}}},
    CallerCase{"tray, stored list, a lone dash", "/usr/bin/mpv", "-",
               {{kPlayer, {}}, {kPlayer, {QStringLiteral("./-")}}}},
    CallerCase{"tray, stored list, relative path", "/usr/bin/mpv", "lists/a.m3u",
               {{kPlayer, {}}, {kPlayer, {QStringLiteral("lists/a.m3u")}}}},
    CallerCase{"tray, chosen file with shell characters", "/opt/my player/play;er", "/m/$(rm -rf x) `y` 'a\" b.mp3",
               {{kSpaced, {}}, {kSpaced, {QStringLiteral("/m/$(rm -rf x) `y` 'a\" b.mp3")}}}},
    CallerCase{"a dash inside a name is no option", "/usr/bin/mpv", "/m/-a.mp3",
               {{kPlayer, {}}, {kPlayer, {QStringLiteral("/m/-a.mp3")}}}}),
    [](const ::testing::TestParamInfo<CallerCase>& info) {
        // GoogleTest does not accept blanks or punctuation in these names, so just letters and
        // digits are kept: "tray, stored list, a lone dash" becomes "traystoredlistalonedash".
        // Names must also be unique, so two callers may not differ in punctuation alone.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* c = info.param.caller; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// ---- When a program cannot be started ----------------------------------------

class PlayerStartProblem : public ::testing::Test {
protected:
    // Made anew for each test and deleted with its contents afterwards, so names can be reused
    // between tests.
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// Each file is built to have one thing wrong with it, so that the reason given shows which check
// refused it.
TEST_F(PlayerStartProblem, NamesWhyAProgramCannotBeStarted)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeFile(path("plain"), "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(writeFile(path("runnable"), "#!/bin/sh\n", kExecutable));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // "gone" is never created, which leaves the link without a target.
    ASSERT_TRUE(QFile::link(path("gone"), path("dangling")));
    // The pipe is given execute permission, so its refusal has to come from the kind of file.
    // Nothing ever writes to it, so a check that opened it for reading would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0755), 0);

    EXPECT_EQ(platform::startProblem(QString()), QStringLiteral("no player location is set"));
    EXPECT_EQ(platform::startProblem(path("missing")), QStringLiteral("there is no such file"));
    // Backslashes are ordinary characters in a file name here, so this is simply a name that does
    // not exist.
    EXPECT_EQ(platform::startProblem(QStringLiteral("C:\\winplay3\\winplay3.exe")),
              QStringLiteral("there is no such file"));
    // A plain existence test follows links and would call this a missing file. The link itself has
    // to be looked at to give the more exact reason.
    EXPECT_EQ(platform::startProblem(path("dangling")), QStringLiteral("it is a link to a file that does not exist"));
    // Folders normally carry execute bits too, so testing for those alone would let this one
    // through.
    EXPECT_EQ(platform::startProblem(path("folder")), QStringLiteral("it is a folder, not a program"));
    EXPECT_EQ(platform::startProblem(path("fifo")), QStringLiteral("it is not a regular file"));
    EXPECT_EQ(platform::startProblem(path("plain")), QStringLiteral("the file is not marked as executable"));
    // An empty answer means that nothing stands in the way of starting the program.
    EXPECT_EQ(platform::startProblem(path("runnable")), QString());
}

TEST_F(PlayerStartProblem, FindsABareNameOnThePathOnly)
{
    EXPECT_EQ(platform::startProblem(QStringLiteral("sh")), QString());
    EXPECT_TRUE(platform::resolveProgram(QStringLiteral("sh")).startsWith(QLatin1Char('/')));
    EXPECT_EQ(platform::startProblem(QStringLiteral("no-such-player-anywhere")),
              QStringLiteral("there is no such file"));
    // Not taken from the current folder, as a shell would not either.
    QTemporaryDir here;
    // The file is executable, so its permissions cannot be what gets it refused.
    ASSERT_TRUE(writeFile(here.filePath(QStringLiteral("localplayer")), "#!/bin/sh\n", kExecutable));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    // The answer is kept and compared later, so that the old current folder is back first. The
    // folder "here" is deleted at the end of the test, and the process should not be left standing
    // in it.
    const QString problem = platform::startProblem(QStringLiteral("localplayer"));
    QDir::setCurrent(previous);
    EXPECT_EQ(problem, QStringLiteral("there is no such file"));
}

// Covers two points of failure: a file that passes the checks on its type and mode but that the
// system will not execute, and a path that is already known to be missing. Both must come back as
// a result with a reason.
TEST_F(PlayerStartProblem, TheRealStarterRefusesWithoutStartingAndReportsWhatTheSystemSaid)
{
    ASSERT_TRUE(dir.isValid());
    // Executable, but neither a binary nor a script with an interpreter line:
    // without a shell nothing can run it.
    ASSERT_TRUE(writeFile(path("noshebang"), "touch ran\n", kExecutable));
    const platform::StartResult notRunnable = platform::processStarter().startDetached(path("noshebang"), {});
    EXPECT_FALSE(notRunnable.started);
    // Only the beginning is compared, because the rest is expected to carry the system's own
    // wording.
    EXPECT_TRUE(notRunnable.reason.startsWith(QStringLiteral("the system could not run it"))) << notRunnable.reason.toStdString();

    const platform::StartResult missing = platform::processStarter().startDetached(path("missing"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.reason, QStringLiteral("there is no such file"));
}

// Starts a real helper program that logs the arguments it receives, then compares the log with
// what was sent.
TEST(PlayerRealStarter, PassesEveryArgumentUnsplitAndUnevaluated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("player.log"));
    // The child inherits the environment, so this has to be set before the start.
    qputenv("TUNEWELL_FAKE_PLAYER_LOG", QFile::encodeName(log));
    const QString marker = dir.filePath(QStringLiteral("evaluated"));
    // Each argument would change if a shell or a command-line splitter came between: repeated
    // blanks would collapse, the two touch commands would create the marker file, the empty
    // argument would vanish and the quotes would be removed.
    const QStringList arguments{QStringLiteral("a b  c"), QStringLiteral("; touch '%1'").arg(marker),
                                QStringLiteral("$(touch %1)").arg(marker), QString(), QStringLiteral("\"q\" 'r'")};

    const platform::StartResult result =
        platform::processStarter().startDetached(QStringLiteral(TUNEWELL_FAKE_PLAYER), arguments);
    ASSERT_TRUE(result.started) << result.reason.toStdString();
    // A detached start returns without waiting for the program to finish, so the log may not be
    // there yet and has to be waited for.
    const auto starts = testsupport::waitForPlayerStarts(log, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], arguments);
    EXPECT_FALSE(QFile::exists(marker));
}

// ---- StartPlayer -----------------------------------------------------------

TEST(StartPlayer, StopsAtTheFirstFailedStartAndSaysWhichPlayerAndWhy)
{
    // Both doubles take effect just by existing, so they must be declared before the call to
    // StartPlayer.
    platform::RecordingProcessStarter starter;
    platform::RecordingMessageBoxes boxes;
    EXPECT_FALSE(StartPlayer(QStringLiteral("/nowhere/player"), QStringLiteral("/m/a.m3u")));
    ASSERT_EQ(starter.starts.size(), 1u); // the start with the file is not tried
    // The failed attempt is recorded as well, and it is the one without arguments.
    EXPECT_EQ(starter.starts[0], (platform::RecordingProcessStarter::Start{QStringLiteral("/nowhere/player"), {}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("The player could not be started.\n\nLocation: /nowhere/player\nReason: there is no such file"));
    EXPECT_EQ(boxes.shown[0].title, platform::kProgramTitle);
}

TEST(StartPlayer, ReportsASecondStartThatFails)
{
    // A player that goes away between the two starts.
    class FailSecond final : public platform::ProcessStarter {
    public:
        // Counts the starts, so that the first can succeed and the second fail.
        int calls = 0;
        platform::StartResult startDetached(const QString&, const QStringList&) override
        {
            return ++calls == 1 ? platform::StartResult{true, {}} : platform::StartResult{false, QStringLiteral("gone")};
        }
    } starter;
    // This double does not install itself, so it is set by hand. It has to be taken out again
    // before it goes out of scope, and therefore before the first ASSERT, which could leave the
    // test early with the pointer still set.
    platform::setProcessStarter(&starter);
    platform::RecordingMessageBoxes boxes;
    EXPECT_FALSE(StartPlayer(QStringLiteral("/p"), QStringLiteral("/f")));
    platform::setProcessStarter(nullptr);
    EXPECT_EQ(starter.calls, 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The starter's reason reaches the user unchanged, as the last part of the message.
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("Reason: gone")));
}

// StartPlayer returns true when both starts succeed. The file name begins with a dash to show that
// the "./" prefix is applied on this route too.
TEST(StartPlayer, StartsBothAndSaysNothingWhenThePlayerRuns)
{
    platform::RecordingProcessStarter starter;
    platform::RecordingMessageBoxes boxes;
    EXPECT_TRUE(StartPlayer(QStringLiteral("/bin/true"), QStringLiteral("-x.m3u")));
    const std::vector<platform::RecordingProcessStarter::Start> expected{
        {QStringLiteral("/bin/true"), {}}, {QStringLiteral("/bin/true"), {QStringLiteral("./-x.m3u")}}};
    EXPECT_EQ(starter.starts, expected);
    EXPECT_TRUE(boxes.shown.empty());
}

// ---- The temporary playlist ------------------------------------------------

class PlayerTemporaryPlaylist : public ::testing::Test {
protected:
    // Points both candidate places at temporary folders, so that no test touches the user's real
    // cache. QTemporaryDir creates folders open to their owner alone, so the program folder counts
    // as acceptable until a test loosens its mode.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && cache.isValid());
        app::setProgramFolderForTests(program.path());
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    // Runs even when a test stops at an ASSERT, so the redirected folders do not leak into later
    // tests.
    void TearDown() override
    {
        app::setProgramFolderForTests({});
        qputenv("XDG_CACHE_HOME", savedCache);
    }
    // The place tried first; inCache() is where the file goes when this one is refused.
    QString inProgram() const { return program.filePath(QStringLiteral("tmp.m3u")); }
    QString inCache() const { return cache.filePath(QStringLiteral("Tunewell/tmp.m3u")); }

    QTemporaryDir program;
    QTemporaryDir cache;
    QByteArray savedCache;
};

TEST_F(PlayerTemporaryPlaylist, HoldsTheOneEntryLineAndReplacesWhatWasThere)
{
    ASSERT_TRUE(writeFile(inProgram(), "old\r\nlonger old content\r\n", QFile::ReadOwner | QFile::WriteOwner));
    // Bytes that are no UTF-8 reach the file as they are.
    const QByteArray entry("/music/caf\xe9 \xff.mp3");
    const app::TemporaryPlaylist written = app::writeTemporaryPlaylist(entry);
    ASSERT_TRUE(written.written) << written.error.toStdString();
    EXPECT_EQ(written.path, inProgram());
    EXPECT_EQ(fileBytes(inProgram()), entry + "\r\n");
    EXPECT_FALSE(QFile::exists(inCache()));
}

// No entry gives a file holding just the line end, two bytes, and not an empty file.
TEST_F(PlayerTemporaryPlaylist, AnEmptyEntryStillWritesItsLine)
{
    ASSERT_TRUE(app::writeTemporaryPlaylist(QByteArray()).written);
    EXPECT_EQ(fileBytes(inProgram()), QByteArray("\r\n"));
}

// The cache folder starts out empty, so this also shows that the Tunewell folder is created when
// needed.
TEST_F(PlayerTemporaryPlaylist, FallsBackToTheCacheWhenTheProgramFolderCannotTakeIt)
{
    // Root may write into any folder, so block the name itself: a folder where
    // the file should go cannot be replaced by a file.
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("tmp.m3u")));
    const app::TemporaryPlaylist written = app::writeTemporaryPlaylist("/m/a.mp3");
    ASSERT_TRUE(written.written) << written.error.toStdString();
    EXPECT_EQ(written.path, inCache());
    EXPECT_EQ(fileBytes(inCache()), QByteArray("/m/a.mp3\r\n"));
    EXPECT_TRUE(QFileInfo(inProgram()).isDir());
}

// Both places are blocked by something of the wrong kind: a folder where the playlist should go,
// and a file where the Tunewell folder should be. The error has to name each path, followed by a
// colon and its reason.
TEST_F(PlayerTemporaryPlaylist, FailsWithTheReasonForEachPlaceWhenNeitherCanTakeIt)
{
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("tmp.m3u")));
    ASSERT_TRUE(writeFile(cache.filePath(QStringLiteral("Tunewell")), "a file, not a folder", QFile::ReadOwner));
    const app::TemporaryPlaylist written = app::writeTemporaryPlaylist("/m/a.mp3");
    EXPECT_FALSE(written.written);
    EXPECT_TRUE(written.error.contains(inProgram() + QStringLiteral(": "))) << written.error.toStdString();
    EXPECT_TRUE(written.error.contains(inCache() + QStringLiteral(": "))) << written.error.toStdString();
    EXPECT_EQ(fileBytes(cache.filePath(QStringLiteral("Tunewell"))), QByteArray("a file, not a folder"));
}

// ---- What Play hands on ----------------------------------------------------

TEST(PlayedEntry, ThePathAFileEntryNamesOrWhyItNamesNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    // The last folder is named like a music file, so a check that went by the extension would
    // accept it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists/Album/folder.mp3")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("lists/Album/one.mp3")), "ID3", QFile::ReadOwner));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("lists/Album/one.mp3")), dir.filePath(QStringLiteral("linked.mp3"))));
    // What a Windows path glued to the folder would name.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists/C:\\Music")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("lists/C:\\Music\\a.mp3")), "ID3", QFile::ReadOwner));
    // Relative entries are resolved against this folder: "Album/one.mp3" becomes root +
    // "/lists/Album/one.mp3".
    const QByteArray folder = root + "/lists";
    // Backslashes in a relative entry are read as folder separators, whereas a leading drive or
    // share is refused by its form, even though a file of that literal name was created above.
    // Streams, '#' lines and the empty entry pass through without having to exist as files. A link
    // is kept as written and not replaced by its target. Problems quote the entry as it was given,
    // not the resolved path.
    const struct {
        const char* name;
        QByteArray entry;
        QByteArray line;  // what tmp.m3u is to hold, when the player starts
        QString problem;  // why not, otherwise
    } cases[] = {
        {"a relative entry as the path it names", "Album/one.mp3", folder + "/Album/one.mp3", {}},
        {"one made on Windows", "Album\\one.mp3", folder + "/Album/one.mp3", {}},
        {"an absolute one as it is", root + "/linked.mp3", root + "/linked.mp3", {}},
        {"a stream as it is", "http://radio.example/live", "http://radio.example/live", {}},
        {"a '#' line as it is", "#EXTINF:1,Title", "#EXTINF:1,Title", {}},
        {"no entry: an empty line", "", "", {}},
        {"a missing file", "Album/gone.mp3", {}, QStringLiteral("Album/gone.mp3 does not exist.")},
        {"a missing folder on the way", "Gone/one.mp3", {}, QStringLiteral("Gone/one.mp3 does not exist.")},
        {"below a file", "Album/one.mp3/x.mp3", {}, QStringLiteral("Album/one.mp3/x.mp3 does not exist.")},
        {"a Windows drive", "C:\\Music\\a.mp3", {},
         QStringLiteral("C:\\Music\\a.mp3 names a Windows drive, not a file here.")},
        {"a Windows share", "\\\\server\\m\\a.mp3", {},
         QStringLiteral("\\\\server\\m\\a.mp3 names a Windows drive, not a file here.")},
        {"a folder", "Album/folder.mp3", {}, QStringLiteral("Album/folder.mp3 is not a file.")},
        {"a device", "/dev/null", {}, QStringLiteral("/dev/null is not a file.")},
    };
    for (const auto& c : cases) {
        const app::PlayedEntry played = app::playedEntry(c.entry, folder);
        EXPECT_EQ(played.problem, c.problem) << c.name;
        // The line has a meaning only when there is no problem, so refused entries are not
        // compared on it.
        if (c.problem.isEmpty())
            EXPECT_EQ(played.line, c.line) << c.name;
    }
}

// ---- Where no other user can reach it ----------------------------------------

// A program folder where another user could have a hand in tmp.m3u: the file
// goes to the cache folder, and whatever the folder held stays as it was.
struct UnsafePlace {
    // Becomes the test's name as it stands, so it may hold no blanks or punctuation.
    const char* name;
    mode_t folderMode;
    const char* existing; // "link", "foreign" (a file of another user) or ""
};

// The parameter comes in through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class PlayerTemporaryPlaylistUnsafe : public PlayerTemporaryPlaylist,
                                      public ::testing::WithParamInterface<UnsafePlace> {};

TEST_P(PlayerTemporaryPlaylistUnsafe, GoesToTheCacheAndLeavesTheFolderAsItWas)
{
    const UnsafePlace& c = GetParam();
    // Lies in the cache folder itself, not in its Tunewell subfolder, so the playlist written
    // there cannot collide with it.
    const QString victim = cache.filePath(QStringLiteral("mine.txt"));
    ASSERT_TRUE(writeFile(victim, "my own words\n", QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray name = QFile::encodeName(inProgram());
    // Turned into a std::string so that the text is compared and not the pointers.
    if (std::string(c.existing) == "link") {
        ASSERT_TRUE(QFile::link(victim, inProgram()));
        // lchown changes the owner of the link itself, where chown would follow it and give away
        // the victim. Without root the link simply stays the current user's.
        if (::geteuid() == 0)
            ASSERT_EQ(::lchown(name.constData(), 65534, 65534), 0); // planted by nobody
    } else if (std::string(c.existing) == "foreign") {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a file to another user";
        ASSERT_TRUE(writeFile(inProgram(), "theirs\r\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }
    // Set after the contents are in place, and with chmod because the umask does not reduce its
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), c.folderMode), 0);

    const app::TemporaryPlaylist written = app::writeTemporaryPlaylist("/m/a.mp3");

    ::chmod(QFile::encodeName(program.path()).constData(), 0700);
    ASSERT_TRUE(written.written) << written.error.toStdString();
    EXPECT_EQ(written.path, inCache());
    EXPECT_EQ(fileBytes(inCache()), QByteArray("/m/a.mp3\r\n"));
    // Opening the link for writing would have emptied this file and put the playlist in it, so its
    // old text shows that the link was not followed.
    EXPECT_EQ(fileBytes(victim), QByteArray("my own words\n"));
    if (std::string(c.existing) == "link")
        EXPECT_EQ(QFileInfo(inProgram()).symLinkTarget(), victim);
    else if (std::string(c.existing) == "foreign")
        EXPECT_EQ(fileBytes(inProgram()), QByteArray("theirs\r\n"));
    else
        EXPECT_FALSE(QFileInfo::exists(inProgram()));
}

// Modes 01777, 0777 and 0775 all let someone besides the owner write (0775 has the group bit
// 0020), and the sticky bit does not make up for that. Mode 0755 does not, so in the last two rows
// the refusal depends on what already sits at tmp.m3u: a link or another user's file.
INSTANTIATE_TEST_SUITE_P(Table, PlayerTemporaryPlaylistUnsafe, ::testing::Values(
    UnsafePlace{"LinkInAStickyFolderForEveryone", 01777, "link"},
    UnsafePlace{"FolderEveryoneMayWrite", 0777, ""},
    UnsafePlace{"FolderTheGroupMayWrite", 0775, ""},
    UnsafePlace{"LinkInAFolderOfTheUsersOwn", 0755, "link"},
    UnsafePlace{"FileOfAnotherUserInAFolderOfTheUsersOwn", 0755, "foreign"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a umask of 002, a folder created with the usual 0777 would come out as 0775, open to the
// group. The expected 0700 therefore has to be asked for explicitly.
TEST_F(PlayerTemporaryPlaylist, TheCacheFolderItMakesIsTheUsersAloneWhateverTheUmask)
{
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0775), 0); // not the user's alone
    // The umask belongs to the whole process, so it is changed for this one call and restored
    // before any check can end the test.
    const mode_t saved = ::umask(002);
    const app::TemporaryPlaylist written = app::writeTemporaryPlaylist("/m/a.mp3");
    ::umask(saved);
    ASSERT_TRUE(written.written) << written.error.toStdString();
    EXPECT_EQ(written.path, inCache());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(cache.filePath(QStringLiteral("Tunewell"))).constData(), &status), 0);
    // The mask drops the file type bits and keeps the permissions together with the setuid, setgid
    // and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

// An installed program never writes into its installation folder.
class PlayerTemporaryPlaylistInstalled : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { app::setProgramFolderForTests({}); }
};

// Looks only at the list of candidate paths; nothing is written. The cache location is not
// redirected here, which is why just the end of the path is compared.
TEST_P(PlayerTemporaryPlaylistInstalled, OnlyTheCacheFolderIsTried)
{
    app::setProgramFolderForTests(QString::fromUtf8(GetParam()));
    const QStringList paths = app::temporaryPlaylistPaths();
    ASSERT_EQ(paths.size(), 1) << paths.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral("/Tunewell/tmp.m3u"))) << paths[0].toStdString();
}

// The bare prefixes "/usr" and "/opt" count as installed too, not just folders below them.
INSTANTIATE_TEST_SUITE_P(Prefixes, PlayerTemporaryPlaylistInstalled,
                         ::testing::Values("/usr/bin", "/usr/local/bin", "/opt/tunewell/bin", "/usr", "/opt",
                                           "/usr/local/bin/../bin"));

// "/usr2" and "/optical" begin with the letters of "/usr" and "/opt" but are different folders, so
// a prefix has to match up to a slash or the end of the path. For these folders the program's own
// place comes first and the cache second.
TEST(PlayerTemporaryPlaylistFolders, AFolderBesideASystemPrefixIsTheProgramsOwn)
{
    for (const char* folder : {"/usr2/bin", "/optical/bin", "/home/u/.local/bin"}) {
        app::setProgramFolderForTests(QString::fromUtf8(folder));
        const QStringList paths = app::temporaryPlaylistPaths();
        ASSERT_EQ(paths.size(), 2) << folder;
        EXPECT_EQ(paths[0], QString::fromUtf8(folder) + QStringLiteral("/tmp.m3u"));
    }
    // There is no fixture here to undo the override, so the test does it itself.
    app::setProgramFolderForTests({});
}

} // namespace
