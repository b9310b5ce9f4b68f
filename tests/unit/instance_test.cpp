// The command line and the one-instance channel without a window: the
// argument and request parsers as tables, the private-folder checks, and two
// instances in one process handing over through a real socket.
#include "app/commandline.h"
#include "app/instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

using app::CommandLine;
using app::OpenRequest;
using app::ParsedRequest;

namespace {

using Bytes = std::vector<QByteArray>;
using Status = ParsedRequest::Status;

// Each text is copied up to its first zero byte, so a list can hold bytes such as \xe9 that are
// not valid UTF-8, but no name with a NUL inside. Nothing is decoded on the way, which lets the
// tables below compare file names byte for byte.
Bytes B(std::initializer_list<const char*> texts)
{
    Bytes out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

// ---- command line ------------------------------------------------------------

struct LineCase {
    const char* name;
    // The whole argument vector with the program's own name first. The parser has to drop that
    // entry: {"tunewell"} alone must give Run with no files.
    Bytes args;
    CommandLine::Action action;
    // Expected to be empty for Help, Version and Error even when the line names a file too: "a.mp3
    // --version" gives Version and no files, and "--shuffle a.mp3" gives Error and no files.
    Bytes files;
};

class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, GiveTheActionAndTheFilesInOrderAsBytes)
{
    const LineCase& c = GetParam();
    const CommandLine line = app::parseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << line.error.toStdString();
    EXPECT_EQ(line.files, c.files);
}

using A = CommandLine::Action;
// The first "--" ends the options and is dropped; what follows is a name whatever it looks like,
// so "-- --help -v --" gives the three files "--help", "-v" and "--". A lone "-" is a name as
// well. Repeated names are kept, because the list is an order to play and not a set. The rows with
// \xe9 and \xff would fail if arguments passed through a decoded string on their way.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLines,
    ::testing::Values(
        LineCase{"nothing", B({"tunewell"}), A::Run, {}},
        LineCase{"help_long", B({"tunewell", "--help"}), A::Help, {}},
        LineCase{"help_short", B({"tunewell", "-h"}), A::Help, {}},
        LineCase{"version_long", B({"tunewell", "--version"}), A::Version, {}},
        LineCase{"version_short", B({"tunewell", "-v"}), A::Version, {}},
        LineCase{"version_after_files", B({"tunewell", "a.mp3", "--version"}), A::Version, {}},
        LineCase{"files_in_order", B({"tunewell", "b.mp3", "list.m3u", "/m/a.mp3"}), A::Run,
                 B({"b.mp3", "list.m3u", "/m/a.mp3"})},
        LineCase{"latin1_name_kept", B({"tunewell", "caf\xe9.mp3", "\xff"}), A::Run, B({"caf\xe9.mp3", "\xff"})},
        LineCase{"same_name_twice", B({"tunewell", "a.mp3", "a.mp3"}), A::Run, B({"a.mp3", "a.mp3"})},
        LineCase{"option_words_after_double_dash", B({"tunewell", "--", "--help", "-v", "--"}), A::Run,
                 B({"--help", "-v", "--"})},
        LineCase{"single_dash_is_a_name", B({"tunewell", "-"}), A::Run, B({"-"})},
        LineCase{"unknown_option", B({"tunewell", "--shuffle", "a.mp3"}), A::Error, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, ErrorsNameTheOptionAndTextsAreTheProgramsOwn)
{
    EXPECT_TRUE(app::parseCommandLine(B({"tunewell", "--shuffle"})).error.contains(QStringLiteral("shuffle")));
    // Compared whole, unlike the help text, so a change of the program's version has to be made
    // here too.
    EXPECT_EQ(app::versionText(), QStringLiteral("Tunewell 1.1"));
    const QString help = app::helpText();
    for (const char* word : {"--help", "--version", "[FILE...]", ".m3u"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
}

struct PathCase {
    const char* path;
    const char* cwd;
    const char* absolute;
};

class AbsolutePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(AbsolutePaths, AreJoinedAndCleanedByteForByte)
{
    const PathCase& c = GetParam();
    // The join works on the text alone: none of the folders in the table has to exist, and no
    // symbolic link is followed. A path that starts with a slash ignores cwd.
    EXPECT_EQ(app::absoluteFilePath(c.path, c.cwd), QByteArray(c.absolute));
}

// Worked through: "./x/../a.mp3" under /home/u loses "." and the pair "x/..", leaving
// /home/u/a.mp3. Three ".." under a folder two levels deep stop at the root, giving /a.mp3.
// "...mp3" starts with dots but is an ordinary name and must survive. An empty path is the folder
// itself, and an empty cwd counts as the root.
INSTANTIATE_TEST_SUITE_P(CommandLine, AbsolutePaths,
                         ::testing::Values(PathCase{"a.mp3", "/home/u", "/home/u/a.mp3"},
                                           PathCase{"/m/a.mp3", "/home/u", "/m/a.mp3"},
                                           PathCase{"./x/../a.mp3", "/home/u", "/home/u/a.mp3"},
                                           PathCase{"../../../a.mp3", "/home/u", "/a.mp3"},
                                           PathCase{"//m///a.mp3", "/", "/m/a.mp3"},
                                           PathCase{"caf\xe9.mp3", "/d\xff", "/d\xff/caf\xe9.mp3"},
                                           PathCase{"...mp3", "/h", "/h/...mp3"},
                                           PathCase{"", "/home/u", "/home/u"},
                                           PathCase{"a.mp3", "", "/a.mp3"}));

// ---- the request ----------------------------------------------------------------

TEST(Request, IsEncodedAsDocumented)
{
    // The number in the header counts the bytes after the newline, NULs included: "/h" and its NUL
    // make 3, and with the 18 bytes of the header line the request is 21 bytes long. The size is
    // passed by hand because the literal holds zero bytes.
    EXPECT_EQ(app::encodeRequest({"/h", {}}), QByteArray("tunewell-open 2 3\n/h\0", 21));
    // Folder and files share one form, each closed by a NUL: 3 bytes for "/h", 2 for "a" and 5 for
    // "/b c" make the 10 in the header.
    EXPECT_EQ(app::encodeRequest({"/h", B({"a", "/b c"})}), QByteArray("tunewell-open 2 10\n/h\0a\0/b c\0", 29));
}

TEST(Request, NamesAreMadeAbsoluteAgainstTheFolderTheyWereGivenIn)
{
    // The request carries the names as typed together with the sender's folder, and the join
    // happens on the receiving side. An empty name comes out as the folder itself, by the same
    // rule as in the path table above.
    const OpenRequest request{"/home/u", B({"a.mp3", "../x/b.mp3", "/m/c.mp3", ""})};
    EXPECT_EQ(request.absoluteFiles(), B({"/home/u/a.mp3", "/home/x/b.mp3", "/m/c.mp3", "/home/u"}));
}

class RoundTrips : public ::testing::TestWithParam<OpenRequest> {};

TEST_P(RoundTrips, ParseBackWholeAndEveryShorterStartIsIncomplete)
{
    const QByteArray bytes = app::encodeRequest(GetParam());
    const ParsedRequest parsed = app::parseRequest(bytes);
    ASSERT_EQ(parsed.status, Status::Complete);
    EXPECT_EQ(parsed.request, GetParam());
    // A stream socket may deliver a request cut at any byte, so a parser that called one of these
    // starts invalid would drop a good sender. The loop takes in the empty start and stops one
    // byte short of the whole. For the folder "/" without files that is 0 to 19 of 20 bytes.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        ASSERT_EQ(app::parseRequest(bytes.left(n)).status, Status::Incomplete) << n;
}

// The name with a newline inside shows that the header ends at the first newline and the body is
// split at NULs alone. The last row has 300 names of 201 bytes with their NULs plus 3 for the
// folder, a body of 60,303 bytes; with its header the loop above parses it 60,325 times.
INSTANTIATE_TEST_SUITE_P(Request, RoundTrips,
                         ::testing::Values(OpenRequest{"/", {}}, OpenRequest{"/h", B({"/m/a.mp3"})},
                                           OpenRequest{"/d\xff", B({"caf\xe9.mp3", "line\nbreak.mp3", "../l.m3u", ""})},
                                           OpenRequest{"/m", Bytes(300, QByteArray(200, 'x'))}));

struct BadCase {
    const char* name;
    // A row written as a plain literal ends at its first NUL. Where the bytes after a NUL matter,
    // the row goes through raw() with its size counted by hand.
    QByteArray bytes;
};

class BadRequests : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRequests, AreInvalidNotWaitedFor)
{
    const ParsedRequest parsed = app::parseRequest(GetParam().bytes);
    // Invalid and Incomplete must stay apart: on Incomplete the receiver goes on waiting for
    // bytes, which would hold a connection open for a sender that can never complete its request.
    EXPECT_EQ(parsed.status, Status::Invalid);
    EXPECT_TRUE(parsed.request.files.empty());
}

QByteArray raw(const char* data, qsizetype size) { return QByteArray(data, size); }

// The length is refused as soon as it can be judged: the row of twenty digits has no newline yet
// and is already invalid, and its value would not fit 64 bits. 8388609 is one more than 8 MiB. In
// "body_not_ended_by_nul" the length 5 matches "/a", NUL, "bc", but the last name is left open. In
// "relative_folder" the count of 8 is right as well, and the folder "home" alone makes it invalid.
INSTANTIATE_TEST_SUITE_P(
    Request, BadRequests,
    ::testing::Values(BadCase{"other_program", "GET / HTTP/1.0\r\n"},
                      BadCase{"older_version", raw("tunewell-open 1 3\n/a\0", 21)},
                      BadCase{"newer_version", "tunewell-open 3 0\n"},
                      BadCase{"no_length", "tunewell-open 2 \n"}, BadCase{"leading_zero", "tunewell-open 2 03\n/a\0"},
                      BadCase{"signed_length", "tunewell-open 2 +3\n/a"},
                      BadCase{"length_too_large", "tunewell-open 2 8388609\n"},
                      BadCase{"length_far_too_large", "tunewell-open 2 99999999999999999999"},
                      BadCase{"bytes_after_the_request", raw("tunewell-open 2 3\n/a\0x", 22)},
                      BadCase{"body_not_ended_by_nul", raw("tunewell-open 2 5\n/a\0bc", 23)},
                      BadCase{"no_folder", "tunewell-open 2 0\n"},
                      BadCase{"folder_without_its_nul", "tunewell-open 2 2\n/a"},
                      BadCase{"relative_folder", raw("tunewell-open 2 8\nhome\0a\0\0", 26)},
                      BadCase{"empty_folder", raw("tunewell-open 2 3\n\0a\0", 21)}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// ---- where the socket lives -------------------------------------------------------

TEST(InstanceName, IsOnePerDisplayAndAFileName)
{
    // The part after the last dot is the screen; two screens of one display share an instance,
    // while another display number or another host gets its own.
    EXPECT_EQ(app::instanceName(":0"), app::instanceName(":0.0"));
    EXPECT_EQ(app::instanceName("host:1.2"), app::instanceName("host:1"));
    EXPECT_NE(app::instanceName(":0"), app::instanceName(":1"));
    EXPECT_NE(app::instanceName("a:0"), app::instanceName("b:0"));
    // The name becomes part of a file name inside the private folder. A slash taken over from the
    // display string would let the path lead out of that folder.
    EXPECT_FALSE(app::instanceName("../../x:0").contains('/'));
    EXPECT_TRUE(app::instanceName(":0").startsWith("tunewell-"));
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QByteArray path(const char* name) const { return QFile::encodeName(dir.filePath(QLatin1String(name))); }
    // mkdir masks the mode with the process's umask, so chmod sets it again exactly. With a umask
    // of 077 a folder asked for as 0750 would be made as 0700 and pass as private. Failures here
    // are EXPECTs, since a function that returns a value cannot use ASSERT.
    QByteArray folder(const char* name, mode_t mode) const
    {
        const QByteArray p = path(name);
        EXPECT_EQ(::mkdir(p.constData(), mode), 0);
        EXPECT_EQ(::chmod(p.constData(), mode), 0);
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(Folders, OnlyARealFolderOfOursClosedToOthersIsPrivate)
{
    const QByteArray good = folder("good", 0700);
    EXPECT_EQ(app::privateFolderProblem(good), QString());
    // One stray bit is enough to refuse: 0750 lets the group in, 0701 lets others pass through,
    // and 0500 denies the owner writing. The last has to be seen in the mode bits, because root
    // could write there regardless.
    EXPECT_NE(app::privateFolderProblem(folder("group", 0750)), QString());
    EXPECT_NE(app::privateFolderProblem(folder("world", 0701)), QString());
    EXPECT_NE(app::privateFolderProblem(folder("unusable", 0500)), QString());
    // The link leads to the folder that has just passed, so only a check of the link itself,
    // without following it, can refuse it. Whoever owns a link can point it elsewhere later.
    ASSERT_EQ(::symlink(good.constData(), path("link").constData()), 0);
    EXPECT_NE(app::privateFolderProblem(path("link")), QString());
    QFile file(QFile::decodeName(path("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ::chmod(path("file").constData(), 0700);
    // The file has mode 0700 and the right owner, which leaves its type as the one thing wrong
    // with it.
    EXPECT_NE(app::privateFolderProblem(path("file")), QString());
    EXPECT_NE(app::privateFolderProblem(path("missing")), QString());
    EXPECT_NE(app::privateFolderProblem("relative"), QString());
    EXPECT_NE(app::privateFolderProblem(""), QString());
}

TEST_F(Folders, AFolderOfAnotherUserIsNotPrivate)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QByteArray theirs = folder("theirs", 0700);
    ASSERT_EQ(::chown(theirs.constData(), 65534, 65534), 0);
    // The mode is 0700, so the owner is the sole reason to refuse. The text is checked too: a
    // refusal for some other reason would otherwise pass unnoticed.
    EXPECT_TRUE(app::privateFolderProblem(theirs).contains(QStringLiteral("another user")));
}

// Sets an environment variable for one test.
struct ScopedEnv {
    // The members are filled in the order of their declaration, and all of them before the body
    // runs, so old and had still see the value from before the change. The name is kept as a
    // pointer and must outlive the object; the callers pass literals.
    ScopedEnv(const char* name, const QByteArray& value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was unset is removed again instead of being left empty, since the two are
    // different states for code that asks whether it is set.
    ~ScopedEnv() { had ? (void)qputenv(name, old) : (void)qunsetenv(name); }
    const char* name;
    QByteArray old;
    bool had;
};

TEST_F(Folders, TheRuntimeFolderWhenPrivateElseOneOfOurOwn)
{
    const QByteArray runtime = folder("runtime", 0700);
    // Points the fallback at the test's own folder, so that nothing is created in, or picked up
    // from, the machine's real temporary folder.
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(dir.path()));
    {
        const ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        const app::InstanceFolder place = app::instanceFolder();
        EXPECT_EQ(place.folder, runtime);
        EXPECT_EQ(place.problem, QString());
    }
    ::chmod(runtime.constData(), 0755);
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime);
    // The fallback's name ends in the user id, which keeps users who share one temporary folder
    // apart.
    const QByteArray own = path("tunewell-") + QByteArray::number(::getuid());
    app::InstanceFolder place = app::instanceFolder();
    EXPECT_EQ(place.folder, own);
    // A problem can come together with a usable folder: here it tells why the runtime folder was
    // passed over. An empty folder, as at the end of this test, is what means there is no place.
    EXPECT_TRUE(place.problem.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << place.problem.toStdString();
    struct stat info {};
    ASSERT_EQ(::lstat(own.constData(), &info), 0);
    // The fallback did not exist before the call, so this is the mode it was created with; lstat
    // makes sure the entry itself is looked at and not the target of a link.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Someone made our folder open to others: no place at all.
    ::chmod(own.constData(), 0777);
    // The runtime folder is still at 0755, so both candidates are refused now. The fallback is not
    // quietly closed again with chmod: while it was open, others could have put files into it.
    place = app::instanceFolder();
    EXPECT_EQ(place.folder, QByteArray());
    EXPECT_TRUE(place.problem.contains(QStringLiteral("mode"))) << place.problem.toStdString();
}

// ---- two instances in one process ---------------------------------------------------

class Instances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = QFile::encodeName(dir.path());
    }
    QTemporaryDir dir;
    QByteArray folder;
};

// Both claims are made in one process, so the lock must not belong to the process as a whole: with
// such a lock the second claim would succeed too. Another name in the same folder is a lock of its
// own.
TEST_F(Instances, TheFirstHoldsTheLockUntilItEnds)
{
    auto first = std::make_unique<app::Instance>(folder, "tunewell-x");
    ASSERT_EQ(first->claim(), app::Instance::Role::First);
    app::Instance later(folder, "tunewell-x");
    EXPECT_EQ(later.claim(), app::Instance::Role::Later);
    app::Instance otherDisplay(folder, "tunewell-y");
    EXPECT_EQ(otherDisplay.claim(), app::Instance::Role::First);
    first.reset();
    // "later" is still alive at this point. Having been refused, it must hold nothing that would
    // keep this claim from succeeding.
    app::Instance next(folder, "tunewell-x");
    EXPECT_EQ(next.claim(), app::Instance::Role::First);
    // Without a folder there is neither a lock nor a socket, which is a third outcome beside First
    // and Later: the caller cannot tell whether another instance runs.
    EXPECT_EQ(app::Instance("", "tunewell-x").claim(), app::Instance::Role::Unavailable);
}

TEST_F(Instances, ALaterStartHandsOverItsFilesAndIsAnswered)
{
    app::Instance first(folder, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &app::Instance::requestReceived);

    const OpenRequest request{"/m", B({"caf\xe9.mp3", "/m/list.m3u"})};
    // The later start blocks as the real one does; the first answers from its event loop.
    auto handed = std::async(std::launch::async, [&] {
        app::Instance later(folder, "tunewell-x");
        return later.claim() == app::Instance::Role::Later && later.handOver(request, 5000);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000)) << received.count();
    EXPECT_EQ(received.at(0).at(0).value<OpenRequest>(), request);
    EXPECT_TRUE(handed.get());
}

TEST_F(Instances, AStaleSocketFromACrashIsTakenOver)
{
    app::Instance first(folder, "tunewell-x");
    // The path is known before claim(), which lets the test put something there first.
    const QByteArray socketPath = first.socketPath();
    // What a crashed instance leaves: a socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly smaller, so that at least one of the zeros the address was filled with stays behind
    // the path as its end.
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    // bind creates the socket file, and closing the descriptor does not remove it. What is left
    // refuses connections, and a second bind to the same path would fail with EADDRINUSE unless
    // the file is removed first.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(socketPath)));

    // Holding the lock comes before touching the socket: it proves that no running instance owns
    // the file that listen() is about to replace.
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &app::Instance::requestReceived);
    auto handed = std::async(std::launch::async, [&] {
        app::Instance later(folder, "tunewell-x");
        return later.claim() == app::Instance::Role::Later && later.handOver({"/", {}}, 5000);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000)) << received.count();
    EXPECT_TRUE(handed.get());
}

TEST_F(Instances, WhatTheFirstCannotParseIsIgnoredAndNotAnswered)
{
    app::Instance first(folder, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &app::Instance::requestReceived);

    QLocalSocket peer;
    peer.connectToServer(QFile::decodeName(first.socketPath()));
    // The kernel completes the connection in the listen queue, before the first has accepted it,
    // so this can block although both ends live in one thread.
    ASSERT_TRUE(peer.waitForConnected(2000));
    peer.write(QByteArray("tunewell-open 2 3\na.m\0", 22)); // a relative folder
    // Waiting runs the event loop that serves both ends. The connection being closed is the signal
    // that the request was judged; checked earlier, an empty answer would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(peer.readAll(), QByteArray());
    EXPECT_EQ(received.count(), 0);

    // The first still takes the next good request.
    auto handed = std::async(std::launch::async, [&] {
        app::Instance later(folder, "tunewell-x");
        return later.claim() == app::Instance::Role::Later && later.handOver({"/", B({"/a.mp3"})}, 5000);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000)) << received.count();
    EXPECT_TRUE(handed.get());
}

TEST_F(Instances, AHandOverThatNobodyTakesFailsInTime)
{
    app::Instance first(folder, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First); // holds the lock, never listens
    app::Instance later(folder, "tunewell-x");
    ASSERT_EQ(later.claim(), app::Instance::Role::Later);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(later.handOver({"/", {}}, 300));
    // Wide slack over the 300 ms asked for, so that a loaded machine does not fail the test while
    // a wait without end still does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(Peer, TheOtherEndOfOurOwnSocketIsThisUser)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socketpair carry the credentials of the process that made them, so this needs
    // neither a listener nor a second process.
    EXPECT_TRUE(app::peerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    // When the peer's user cannot be found out, the answer has to be no; a failed query must not
    // let a connection in.
    EXPECT_FALSE(app::peerIsThisUser(-1));
}

} // namespace

// ---- faults of the channel ------------------------------------------------------

namespace faults {

class Channel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

// A folder whose socket path would not fit a Unix socket address.
TEST_F(Channel, AFolderTooDeepForASocketStillListensAndHandsOver)
{
    // Each round adds 19 bytes, so a start of 20 bytes ends at 153 after seven rounds. Each single
    // name stays short: it is the length of the whole path that a socket address cannot hold,
    // while ordinary file calls still take it.
    QByteArray deep = QFile::encodeName(dir.path());
    while (deep.size() < 150)
        deep += "/a-folder-deep-down";
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(deep)));
    // mkpath leaves the mode to the umask; without this the folder might be refused as not
    // private, and the test would be about something else.
    ASSERT_EQ(::chmod(deep.constData(), 0700), 0);
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(dir.path()));

    app::Instance first(deep, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    ASSERT_TRUE(first.listen()) << first.problem().toStdString();
    const QByteArray own = QFile::encodeName(dir.path()) + "/tunewell-" + QByteArray::number(::getuid());
    EXPECT_TRUE(first.socketPath().startsWith(own + '/')) << first.socketPath().constData();
    // The path field of a Unix socket address has 108 bytes on Linux, one of them for the closing
    // zero.
    EXPECT_LE(first.socketPath().size(), 107);
    EXPECT_EQ(app::privateFolderProblem(own), QString());
    // Only the socket moves to the short folder. The lock stays in the folder asked for, so later
    // starts given that folder still meet the first one there, and both sides work out the same
    // short socket path.
    EXPECT_TRUE(QFile::exists(QFile::decodeName(deep + "/tunewell-x.lock")));
    QSignalSpy received(&first, &app::Instance::requestReceived);
    auto handed = std::async(std::launch::async, [&] {
        app::Instance later(deep, "tunewell-x");
        return later.claim() == app::Instance::Role::Later && later.handOver({"/", B({"/a.mp3"})}, 5000);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000)) << received.count();
    EXPECT_TRUE(handed.get());
}

TEST_F(Channel, WhenTheFirstCannotListenItGivesUpTheLockAndSaysWhy)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    // Something that is no socket sits where the socket goes.
    ASSERT_EQ(::mkdir((folder + "/tunewell-x.socket").constData(), 0700), 0);
    app::Instance first(folder, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    EXPECT_FALSE(first.listen());
    // A leftover socket file can be unlinked, but a directory cannot, and the system's own words
    // for that have to reach the user.
    EXPECT_TRUE(first.problem().contains(QStringLiteral("(Is a directory)"))) << first.problem().toStdString();
    // A later start then runs alone instead of waiting for an answer that never comes.
    app::Instance later(folder, "tunewell-x");
    // The first is still alive here, so this claim can succeed only if the failed listen() gave up
    // the lock itself and did not leave that to the destructor.
    EXPECT_EQ(later.claim(), app::Instance::Role::First);
}

// Keeps the descriptor table full for as long as it lives.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft()
    {
        for (;;) {
            // Duplicates take a free slot each without opening anything new. This needs descriptor
            // 0 to be open: if it were closed, the first dup would fail with EBADF and full()
            // would say false.
            const int fd = ::dup(0);
            if (fd < 0)
                break;
            m_fds.push_back(fd);
        }
        // errno still belongs to the dup that ended the loop, as nothing is called in between.
        // EMFILE is the limit of this process; another error, such as the whole system being out
        // of files, would not be the state the test is about.
        m_full = errno == EMFILE;
    }
    ~NoDescriptorsLeft()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }
    bool full() const { return m_full; }

private:
    std::vector<int> m_fds;
    bool m_full = false;
};

TEST_F(Channel, RunningOutOfDescriptorsPausesTheServerButDoesNotEndIt)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    // Few descriptors to fill, as under `prlimit --nofile=64`.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Lowers the soft limit alone, since an unprivileged process may not raise a hard limit again.
    // The min keeps a limit that is already below 1024 as it is.
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    app::Instance first(folder, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &app::Instance::requestReceived);
    const QByteArray socketPath = first.socketPath();

    // Connections wait to be accepted while not one descriptor is free; past
    // the server's backlog a connection is refused at once, not waited for.
    std::vector<int> peers;
    for (int i = 0; i < 100; ++i) {
        // Nonblocking, because no event loop runs during this loop: once the queue is full, a
        // blocking connect would wait for an accept that cannot happen.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            continue;
        }
        peers.push_back(fd);
    }
    // The number that fit depends on the server's backlog, so the test asks only for enough
    // waiting connections to make the server try to accept.
    ASSERT_GE(peers.size(), 10u);
    {
        const NoDescriptorsLeft full;
        ASSERT_TRUE(full.full());
        // The table is full while the event loop runs, so each accept fails and the connections
        // stay queued. The block's end then frees the descriptors before anything else is tried.
        QTest::qWait(300); // the server meets EMFILE
    }
    for (const int fd : peers)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_TRUE(QFile::exists(QFile::decodeName(socketPath)));
    auto handed = std::async(std::launch::async, [&] {
        app::Instance later(folder, "tunewell-x");
        return later.claim() == app::Instance::Role::Later && later.handOver({"/", B({"/a.mp3"})}, 5000);
    });
    // Counts one request although many connections came before it: those were closed without a
    // byte sent and must not be taken for requests. The wait is longer than elsewhere because the
    // server may still be in its pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 8000)) << received.count();
    EXPECT_TRUE(handed.get());
}

TEST_F(Channel, FortyThousandNamesInADeepFolderAreHandedOver)
{
    // As `cd <a folder of 234 bytes> && tunewell *` with 40,000 short names.
    // Named absolutely they would come to 9,840,000 bytes, over the cap.
    const QByteArray folder = "/" + QByteArray(233, 'f');
    // The folder does not exist and need not: names are sent and joined as text. Each name takes
    // 10 bytes and a NUL, so the body is 40,000 times 11 plus 235 for the folder, 440,235 bytes.
    OpenRequest request{folder, {}};
    for (int i = 0; i < 40000; ++i)
        request.files.push_back(QByteArray::number(i).rightJustified(6, '0') + ".mp3");
    ASSERT_LE(app::encodeRequest(request).size(), app::kMaxRequestBody);

    const QByteArray path = QFile::encodeName(dir.path());
    app::Instance first(path, "tunewell-x");
    ASSERT_EQ(first.claim(), app::Instance::Role::First);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &app::Instance::requestReceived);
    auto handed = std::async(std::launch::async, [&] {
        app::Instance later(path, "tunewell-x");
        return later.claim() == app::Instance::Role::Later && later.handOver(request, 10000);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000)) << received.count();
    EXPECT_TRUE(handed.get());
    const OpenRequest got = received.at(0).at(0).value<OpenRequest>();
    EXPECT_EQ(got, request);
    // The last name is checked apart, as it is the one a request cut short would lose.
    EXPECT_EQ(got.absoluteFiles().back(), folder + "/039999.mp3");
}

// ---- each end of the channel against a peer of the test's own ----------------------

sockaddr_un addressOf(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most 107 bytes, so the zero that ends the path always stays; a longer path is cut
    // without notice.
    std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}

// A blocking client socket connected to path, or -1.
int connectTo(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAllOf(int fd, const QByteArray& bytes)
{
    // On a blocking stream socket send returns after taking all the bytes, so a smaller count
    // means the peer went away or a timeout struck. MSG_NOSIGNAL turns a closed peer into EPIPE,
    // where the default SIGPIPE would end the test program.
    return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// Larger than a socket's buffer, so that sending it has to wait for the reader.
OpenRequest bigRequest() { return {"/m", Bytes(4000, QByteArray(1000, 'x'))}; }

class RunningEnd : public Channel {
protected:
    void SetUp() override
    {
        Channel::SetUp();
        ASSERT_EQ(first.claim(), app::Instance::Role::First);
        ASSERT_TRUE(first.listen());
    }
    // Expects that received is empty when it is called, since it waits for a count of exactly 1. A
    // test that has already seen a request must clear the spy first, or the wait would be over
    // before the later start has sent anything.
    bool aLaterStartIsStillServed()
    {
        auto handed = std::async(std::launch::async, [&] {
            app::Instance later(folder, "tunewell-x");
            return later.claim() == app::Instance::Role::Later && later.handOver({"/", B({"/a.mp3"})}, 5000);
        });
        return QTest::qWaitFor([&] { return received.count() == 1; }, 5000) && handed.get();
    }
    // The order of these members matters: the path needs the base's dir, the instance needs the
    // path, and the spy needs the instance. They are built in this order and destroyed in reverse.
    const QByteArray folder = QFile::encodeName(dir.path());
    app::Instance first{folder, "tunewell-x"};
    QSignalSpy received{&first, &app::Instance::requestReceived};
};

TEST_F(RunningEnd, APeerThatStopsHalfWayIsDroppedAndNothingIsDone)
{
    // The whole request is 31 bytes, 19 of header and 12 of body. Without the last 5 the header is
    // complete and 7 body bytes have come, so the receiver knows that more is due and can only
    // wait.
    const QByteArray half = app::encodeRequest({"/m", B({"/m/a.mp3"})}).chopped(5);
    const int gone = connectTo(first.socketPath());
    const int silent = connectTo(first.socketPath());
    ASSERT_GE(gone, 0);
    ASSERT_GE(silent, 0);
    ASSERT_TRUE(sendAllOf(gone, half));
    ::close(gone);
    ASSERT_TRUE(sendAllOf(silent, half));
    // The one that stays silent is closed once its time is up, unanswered.
    char byte = 0;
    // recv gives 0 once the other end has closed and -1 while the connection is open and quiet. An
    // answer would give 1, at least once, and the next calls would go on reading it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::recv(silent, &byte, 1, MSG_DONTWAIT) == 0; }, 8000));
    ::close(silent);
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(aLaterStartIsStillServed());
}

TEST_F(RunningEnd, ARequestThatComesInPiecesIsTakenWhole)
{
    const OpenRequest request{"/m", B({"caf\xe9.mp3", "/m/list.m3u"})};
    const QByteArray bytes = app::encodeRequest(request);
    const int peer = connectTo(first.socketPath());
    ASSERT_GE(peer, 0);
    // The cuts fall at awkward places: the request has a header of 19 bytes, so the first piece
    // ends inside its first word, and the second ends two bytes into the body, between the folder
    // "/m" and its NUL.
    for (const QByteArray& piece : {bytes.left(7), bytes.mid(7, 14), bytes.mid(21)}) {
        ASSERT_TRUE(sendAllOf(peer, piece));
        QTest::qWait(20); // the first reads what has come and waits for more
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000));
    EXPECT_EQ(received.at(0).at(0).value<OpenRequest>(), request);
    char answer[8] = {};
    // No event loop runs while this recv blocks, so the answer has to be on its way once the
    // request was reported. The buffer is zeroed and larger than the 3 bytes, which leaves it
    // ended for the comparison below.
    EXPECT_EQ(::recv(peer, answer, sizeof answer, 0), 3);
    EXPECT_STREQ(answer, app::kAcknowledgement);
    ::close(peer);
}

TEST_F(RunningEnd, APeerGoneBeforeTheAnswerDoesNotEndTheProgram)
{
    // Its request is whole, so it is acted on; the answer meets a closed
    // socket, which must not raise SIGPIPE.
    const int peer = connectTo(first.socketPath());
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(sendAllOf(peer, app::encodeRequest({"/m", B({"a.mp3"})})));
    ::close(peer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000));
    // Takes the request just seen out of the count, as the helper below waits for exactly one.
    received.clear();
    EXPECT_TRUE(aLaterStartIsStillServed());
}

// Descriptors open in this process now, in every thread.
int openDescriptors()
{
    // Linux lists the process's open descriptors here as one entry each. Reading the list takes a
    // descriptor too, which shows up in it; the count starts at -1 to leave it out.
    DIR* open = ::opendir("/proc/self/fd");
    if (!open)
        return -1;
    int count = -1; // the listing's own
    while (const dirent* entry = ::readdir(open))
        count += entry->d_name[0] != '.';
    ::closedir(open);
    return count;
}

// Has the running end closed this client's connection?
bool closedByTheRunningEnd(int fd)
{
    char byte = 0;
    // Does not block, and reads a byte if one is there, so it suits connections on which no answer
    // is expected. An open, silent connection gives -1 with EAGAIN and counts as not closed.
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// Clients that connect and then say nothing, as a flood does.
struct SilentClients {
    // Connects without running the event loop, so all count connections have to fit in the
    // server's listen queue at once; a blocking connect past its end would not return.
    SilentClients(const QByteArray& path, int count)
    {
        for (int i = 0; i < count; ++i)
            fds.push_back(connectTo(path));
    }
    ~SilentClients()
    {
        for (const int fd : fds)
            ::close(fd);
    }
    bool allConnected() const { return std::none_of(fds.begin(), fds.end(), [](int fd) { return fd < 0; }); }
    // The ones still held open, by their place in the order they connected.
    std::vector<int> held() const
    {
        std::vector<int> places;
        for (int i = 0; i < int(fds.size()); ++i)
            if (!closedByTheRunningEnd(fds[size_t(i)]))
                places.push_back(i);
        return places;
    }
    std::vector<int> fds;
};

// The places of the newest clients when the oldest are dropped first: 4 of 20 gives 16, 17, 18 and
// 19.
std::vector<int> lastPlaces(int count, int of)
{
    std::vector<int> places;
    for (int i = of - count; i < of; ++i)
        places.push_back(i);
    return places;
}

// The flood that killed the program: every connection it accepted held a
// descriptor until its request was whole or its time up.
TEST_F(RunningEnd, AFloodOfSilentConnectionsIsHeldSixteenAtATimeTheOldestDroppedFirst)
{
    const SilentClients flood(first.socketPath(), 100);
    ASSERT_TRUE(flood.allConnected());
    // The queue is taken in the order of connecting; each one past the
    // sixteenth sends off the one silent longest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.held().size() <= size_t(app::kMaxPeers); }, 2500))
        << flood.held().size() << " held";
    // The number alone would also hold if the wrong ones were dropped; the places show that the
    // newest stayed.
    EXPECT_EQ(flood.held(), lastPlaces(app::kMaxPeers, 100));
    // A later start is not kept waiting behind them.
    EXPECT_TRUE(aLaterStartIsStillServed());
}

// Sets the soft limit of descriptors for one test.
struct ScopedDescriptorLimit {
    // Never asks for more than the hard limit, which the kernel would refuse. Construction cannot
    // report a failure by itself, so a test has to look at ok before it relies on the limit.
    explicit ScopedDescriptorLimit(rlim_t soft)
    {
        ok = ::getrlimit(RLIMIT_NOFILE, &old) == 0;
        rlimit low = old;
        low.rlim_cur = std::min(soft, old.rlim_max);
        ok = ok && ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~ScopedDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &old); }
    rlimit old{};
    bool ok = false;
};

TEST_F(RunningEnd, TheChannelLeavesItsReserveOfDescriptorsToTheRestOfTheProgram)
{
    const SilentClients flood(first.socketPath(), 20);
    ASSERT_TRUE(flood.allConnected());
    // Room for four peers above the reserve, with the 20 clients' own ends
    // counted: the process's descriptors are one table.
    const int inUse = openDescriptors();
    ASSERT_GT(inUse, 0);
    // With 40 descriptors in use the limit is 44 plus the reserve, so the channel may go up to 44
    // in all, its four peers, before it eats into the reserve.
    const int limit = inUse + app::kReservedDescriptors + 4;
    int most = 0;
    {
        const ScopedDescriptorLimit low{rlim_t(limit)};
        ASSERT_TRUE(low.ok);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Sampled on each round of the wait, because the highest point may come between
                // the start and the end. A channel that accepted too many and then dropped them
                // would pass a look at the end alone.
                most = std::max(most, openDescriptors());
                return flood.held().size() <= 4;
            },
            2500))
            << flood.held().size() << " held";
        EXPECT_LE(most, limit - app::kReservedDescriptors);
        EXPECT_EQ(flood.held(), lastPlaces(4, 20));
        // A later start still gets through: a peer makes room for it.
        EXPECT_TRUE(aLaterStartIsStillServed());
    }
}

// Starts body in a child process as nobody; its exit status is what it gives.
// The child makes system calls only: it is a copy of a process with threads.
pid_t startAsNobody(const std::function<int()>& body)
{
    // The child gets a copy of this thread only. A lock that another thread held at the fork stays
    // locked in the child for good, which is why it keeps to system calls.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order counts: the extra groups and the group id go first, since after the user id
        // has changed there is no right left to change them. Real, effective and saved ids are all
        // set, so the child cannot go back to being root.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    return child;
}

// A child ended by a signal gives -1, which no exit status can be, as those run from 0 to 255.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs body as nobody while this thread's event loop runs; -1 when it fails
// to end in time.
int asNobody(const std::function<int()>& body, int timeoutMs)
{
    const pid_t child = startAsNobody(body);
    if (child < 0)
        return -1;
    int status = 0;
    // Polls for the child without blocking, so that the instance in this thread can accept and
    // judge the connection meanwhile. A plain waitpid would leave the child waiting for a peer
    // that never runs.
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, timeoutMs)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return exitStatus(status);
}

// What another user's client saw.
enum Seen { Refused = 0, Answered = 1, CouldNotConnect = 2, NoWordInTime = 3 };

TEST_F(RunningEnd, AHandOverFromAnotherUserIsClosedUnansweredAndNotActedOn)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can run a client as another user";
    // As if the folder and the socket had been opened to others: only the
    // peer's user is left to tell who connects.
    ASSERT_EQ(::chmod(folder.constData(), 0711), 0);
    ASSERT_EQ(::chmod(first.socketPath().constData(), 0666), 0);
    const QByteArray request = app::encodeRequest({"/m", B({"/m/a.mp3"})});
    const QByteArray path = first.socketPath();
    // Request and path are made before the fork, so the child only reads them. Its own limit of 5
    // seconds is shorter than the 8 here, which lets it report NoWordInTime itself before it would
    // be killed.
    const int seen = asNobody(
        [&] {
            const int fd = connectTo(path);
            if (fd < 0)
                return int(CouldNotConnect);
            const timeval wait{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            if (!sendAllOf(fd, request))
                return int(Refused); // closed before all of it went
            char answer[8];
            const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
            if (got > 0)
                return int(Answered);
            // Closed with the request unread: a reset rather than an end.
            return got == 0 || errno == ECONNRESET ? int(Refused) : int(NoWordInTime);
        },
        8000);
    // CouldNotConnect is told apart from Refused so that file permissions in the way cannot pass
    // for the check of the peer's user.
    EXPECT_EQ(seen, Refused);
    QTest::qWait(50); // a request taken would be acted on from the event loop
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(aLaterStartIsStillServed());
}

TEST_F(Channel, ALaterStartHandsNothingToASocketOfAnotherUser)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can listen as another user";
    const QByteArray folder = QFile::encodeName(dir.path());
    app::Instance holder(folder, "tunewell-x");
    ASSERT_EQ(holder.claim(), app::Instance::Role::First);
    app::Instance later(folder, "tunewell-x");
    ASSERT_EQ(later.claim(), app::Instance::Role::Later);
    // Another user's program where the running instance would listen: bound
    // there by root, listening as nobody, which the kernel reports as its user.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(later.socketPath());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The child inherits the listener already bound, and calls listen only after it has changed
    // its user: the credentials a connecting client sees are those in force at listen.
    const pid_t child = startAsNobody([&] {
        const timeval wait{5, 0};
        ::setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait); // for accept and recv
        if (::listen(listener, 4) != 0)
            return 2;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return 3; // nobody connected
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char piece[64];
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got > 0)
            sendAllOf(fd, "ok\n");
        // A later start that connects, checks the user and leaves gives an end without data, hence
        // 0. The child would even acknowledge a request, so that a handOver without the check
        // would come back true and fail the test on this side too.
        return got > 0 ? 1 : 0; // 1: it was handed something
    });
    ASSERT_GT(child, 0);
    // Connecting is tried again until the child listens.
    EXPECT_FALSE(later.handOver({"/m", B({"/m/a.mp3"})}, 3000));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(exitStatus(status), 0) << "1: handed the request, 3: never connected";
    ::close(listener);
}

// A socket where the later start looks for the running instance, listening
// but never accepting: the kernel queues the connection and takes what fits.
class LaterEnd : public Channel {
protected:
    void SetUp() override
    {
        Channel::SetUp();
        // The holder takes the lock and does not listen, so the later one is told Later while the
        // socket path is free for the test's own listener.
        ASSERT_EQ(holder.claim(), app::Instance::Role::First);
        ASSERT_EQ(later.claim(), app::Instance::Role::Later);
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(later.socketPath());
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
    }
    void TearDown() override { ::close(listener); }
    // The running side of one connection, run on a thread of its own.
    std::future<void> serveOnce(std::function<void(int)> serve)
    {
        return std::async(std::launch::async, [this, serve] {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                serve(fd);
                ::close(fd);
            }
        });
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    app::Instance holder{folder, "tunewell-x"};
    app::Instance later{folder, "tunewell-x"};
    int listener = -1;
};

using Clock = std::chrono::steady_clock;

TEST_F(LaterEnd, GivesUpWhenItsTimeIsUpWhetherSendingOrWaitingForTheAnswer)
{
    // The two requests stop at different points. The small one fits in the kernel's buffer, so
    // sending succeeds and the wait is for the answer. The big one has a body of 4,004,003 bytes,
    // so sending itself gets stuck. Both connections fit in the listen queue of 4.
    for (const OpenRequest& request : {OpenRequest{"/", {}}, bigRequest()}) {
        const auto start = Clock::now();
        EXPECT_FALSE(later.handOver(request, 300)) << request.files.size();
        const auto took = Clock::now() - start;
        // The lower bound shows that the time was really waited out, and that the failure was not
        // some error met at once.
        EXPECT_GE(took, std::chrono::milliseconds(300)) << request.files.size();
        EXPECT_LT(took, std::chrono::seconds(3)) << request.files.size();
    }
}

// Reads one request of size bytes, then answers with each piece in turn.
void readThenAnswer(int fd, qsizetype size, const std::vector<QByteArray>& answer)
{
    QByteArray got(size, '\0');
    qsizetype have = 0;
    // Reads exactly the request, however many pieces it comes in. Answering earlier, or closing
    // with bytes unread, could reset the connection and spoil the answer.
    while (have < size) {
        const ssize_t n = ::recv(fd, got.data() + have, size_t(size - have), 0);
        if (n <= 0)
            return;
        have += n;
    }
    for (const QByteArray& piece : answer) {
        if (!sendAllOf(fd, piece))
            return;
        // A pause so that "o" and "k\n" most likely arrive in separate reads; sent back to back
        // they might be read as one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct AnswerCase {
    const char* name;
    bool big;
    std::vector<QByteArray> answer;
    bool handedOver;
};

// Found by the test library through the argument's namespace; without it a failure would print the
// parameter as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class LaterEndAnswers : public LaterEnd, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(LaterEndAnswers, OnlyTheAcknowledgementCountsAndNothingIsWaitedOutForNothing)
{
    const AnswerCase& c = GetParam();
    const OpenRequest request = c.big ? bigRequest() : OpenRequest{"/m", B({"a.mp3"})};
    const qsizetype size = app::encodeRequest(request).size();
    // The function captures by reference, which holds because fd's reader ends before get()
    // returns, and size and c outlive the future.
    auto served = serveOnce([&](int fd) { readThenAnswer(fd, size, c.answer); });
    const auto start = Clock::now();
    EXPECT_EQ(later.handOver(request, 10000), c.handedOver);
    // Half of the time allowed to handOver: a wrong answer, or a close without one, has to be
    // recognised when it comes and not waited out.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    served.get();
}

// "ok" without its newline followed by a close is no acknowledgement, while the same three bytes
// in two pieces are one. The later start therefore has to collect bytes until it has the whole
// answer or the end.
INSTANTIATE_TEST_SUITE_P(
    Channel, LaterEndAnswers,
    ::testing::Values(AnswerCase{"acknowledged", false, {"ok\n"}, true},
                      AnswerCase{"big_request_acknowledged", true, {"ok\n"}, true},
                      AnswerCase{"acknowledged_in_pieces", false, {"o", "k\n"}, true},
                      AnswerCase{"other_answer", false, {"no\n"}, false},
                      AnswerCase{"answer_cut_short", false, {"ok"}, false},
                      AnswerCase{"closed_without_answer", false, {}, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(LaterEnd, APeerThatClosesWhileABigRequestIsSentFailsWithoutSigpipe)
{
    // Closes the connection as soon as it is accepted, without reading. The request is far larger
    // than the socket's buffer, so the sender is still writing when its peer goes away.
    auto served = serveOnce([](int) {});
    const auto start = Clock::now();
    EXPECT_FALSE(later.handOver(bigRequest(), 10000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    served.get();
}

} // namespace faults
