// The finder's rules without its window: the pattern, the name order, the
// path joining, what one read of a directory lists, the order of a walk, where
// its reads are made, and what a search finds and reports.
#include "finder/feed.h"
#include "finder/paths.h"
#include "finder/pattern.h"
#include "finder/reads.h"
#include "finder/search.h"
#include "finder/walk.h"
#include "widgets/finder_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <fcntl.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace finder;

namespace {

struct PatternCase {
    const char* pattern;
    // Names are raw bytes and the pattern is text: a file name on disk need not be valid UTF-8, as
    // the row with \xff\xfe shows.
    QByteArray name;
    bool matches;
};

class FinderPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FinderPatternTest, MatchesWholeNamesIgnoringCase)
{
    const PatternCase& c = GetParam();
    EXPECT_EQ(FilePattern(QString::fromUtf8(c.pattern)).matches(c.name), c.matches)
        << c.pattern << " against " << c.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FinderPatternTest,
    ::testing::Values(PatternCase{"*.MP3", "song.mp3", true}, PatternCase{"*.MP3", "SONG.Mp3", true},
                      PatternCase{"*.MP3", "song.mp3.txt", false}, PatternCase{"*.MP3", "song.mp", false},
                      PatternCase{"*.MP3", "mp3", false}, PatternCase{"*.MP3", ".mp3", true},
                      PatternCase{"*.mp3", "caf\xc3\xa9.MP3", true},         // UTF-8 name
                      PatternCase{"*.mp3", "bad\xff\xfe.mp3", true},          // not UTF-8 at all
                      PatternCase{"*.mp3;*.ogg", "a.OGG", true}, PatternCase{"*.mp3 ; *.ogg", "a.ogg", true},
                      PatternCase{"*.mp3;*.ogg", "a.wav", false}, PatternCase{"track??.mp3", "track07.mp3", true},
                      PatternCase{"track??.mp3", "track7.mp3", false}, PatternCase{"*live*", "A LIVE set.mp3", true},
                      PatternCase{"a.mp3", "A.MP3", true}, PatternCase{"a.mp3", "xa.mp3", false},
                      PatternCase{"[ab]*.mp3", "b1.mp3", true}, PatternCase{"[ab]*.mp3", "c1.mp3", false},
                      PatternCase{"*", "anything", true}, PatternCase{"", "anything", true},
                      PatternCase{";", "anything", true}, PatternCase{"*.\xc3\x89T\xc3\x89", "x.\xc3\xa9t\xc3\xa9", true}));

TEST(FinderNameOrder, FoldsAsciiLettersAndBreaksTiesByBytes)
{
    // The names are picked to tell similar orders apart. "_" lies between "Z" and "a" in ASCII, so
    // "_x" comes first only if letters fold to lower case; folded to upper case it would follow
    // them. "B" and "b" fold to the same key and fall back to their bytes, 0x42 before 0x62. The é
    // starts with 0xc3, which must compare as an unsigned byte to come last.
    std::vector<QByteArray> names{"b", "B", "a", "Ab", "aa", "_x", "\xc3\xa9", "Z", "a1"};
    sortNames(names);
    const std::vector<QByteArray> expected{"_x", "a", "a1", "aa", "Ab", "B", "b", "Z", "\xc3\xa9"};
    EXPECT_EQ(names, expected);
}

struct JoinCase {
    QByteArray directory;
    QByteArray name;
    QByteArray joined;
};
class FinderJoinTest : public ::testing::TestWithParam<JoinCase> {};
TEST_P(FinderJoinTest, AddsTheSeparatorUnlessThePathEndsInIt)
{
    EXPECT_EQ(joinPath(GetParam().directory, GetParam().name), GetParam().joined);
}
INSTANTIATE_TEST_SUITE_P(Table, FinderJoinTest,
                         ::testing::Values(JoinCase{"/", "a.mp3", "/a.mp3"}, JoinCase{"/music", "a.mp3", "/music/a.mp3"},
                                           JoinCase{"/m/x", "b.MP3", "/m/x/b.MP3"}));

TEST(FinderPaths, NormalizedKeepsTheRoot)
{
    // Trailing slashes go, but a path made of nothing else keeps one: stripped to an empty string,
    // it would no longer name the root.
    EXPECT_EQ(normalizedPath("/"), QByteArray("/"));
    EXPECT_EQ(normalizedPath("///"), QByteArray("/"));
    EXPECT_EQ(normalizedPath("/a/b/"), QByteArray("/a/b"));
}

TEST(FinderPaths, PseudoFileSystemsAreKnownByType)
{
    for (const char* type : {"proc", "sysfs", "devtmpfs", "devpts", "cgroup2", "tracefs", "bpf"})
        EXPECT_TRUE(isPseudoFileSystem(type)) << type;
    // tmpfs belongs on this side: it lives in memory, yet it holds ordinary files that a user may
    // want to find.
    for (const char* type : {"ext4", "tmpfs", "overlay", "btrfs", "vfat", "nfs"})
        EXPECT_FALSE(isPseudoFileSystem(type)) << type;
    // /proc is mounted here, so its device is among them.
    struct stat st {};
    ASSERT_EQ(::stat("/proc", &st), 0);
    EXPECT_TRUE(pseudoFileSystemDevices().count(st.st_dev));
}

// Kept between searches: a pseudo file system mounted meanwhile is known at
// the next look. Mounting needs a mount namespace of its own, made in a child
// so this process's mounts stay as they are; without the right to, skipped.
TEST(FinderPaths, PseudoDevicesFollowAMountMadeBetweenLooks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray target = QFile::encodeName(dir.path());
    // The child reports through its exit status, since a failed expectation in its copy of the
    // process would not reach the parent's test result. kStale serves for a first look that
    // differs from a direct one and for a device still listed after the unmount.
    enum : int { kSeen = 0, kMissing = 1, kStale = 2, kNoNamespace = 77 };
    // Every path through the child leaves by _exit, which runs no destructors. An ordinary return
    // would let the child's copy of the QTemporaryDir delete the directory the parent still uses,
    // and would carry on with the remaining tests in a second process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new mount namespace starts as a copy whose mounts may still share events with the
        // originals. Making everything below "/" private keeps the proc mount made here from
        // spreading back to the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        // The same object answers all the looks, because what is tested is whether its kept answer
        // is renewed. The first answer is copied into a set of its own, so later calls cannot
        // change what it is compared with.
        PseudoDevices devices;
        const std::set<dev_t> before = devices.current();
        if (before != pseudoFileSystemDevices())
            ::_exit(kStale);
        if (::mount("proc", target.constData(), "proc", 0, nullptr) != 0)
            ::_exit(kNoNamespace);
        struct stat st {};
        // If the new mount reports a device that was known before, finding it later would prove
        // nothing about a renewed look, so this counts as not testable here and is skipped.
        if (::stat(target.constData(), &st) != 0 || before.count(st.st_dev))
            ::_exit(kNoNamespace);
        // This look has to happen while the mount is in place; the one after the unmount checks
        // the opposite change.
        const bool seen = devices.current().count(st.st_dev) > 0;
        ::umount(target.constData());
        // Gone again once unmounted.
        const bool forgotten = devices.current().count(st.st_dev) == 0;
        ::_exit(!seen ? kMissing : !forgotten ? kStale : kSeen);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that case fails here before
    // WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no mount namespace of its own here";
    EXPECT_EQ(WEXITSTATUS(status), kSeen);
}

// A scratch directory that is deleted with the object. Paths are given relative to its root, and a
// parent has to be made before its children, because mkdir creates one level at a time. A failed
// ASSERT in a helper leaves that helper and not the test that called it.
class Tree {
public:
    Tree() { EXPECT_TRUE(m_dir.isValid()); }
    QByteArray root() const { return QFile::encodeName(m_dir.path()); }
    QByteArray at(const QByteArray& relative) const { return root() + '/' + relative; }
    void dir(const QByteArray& relative) const { ASSERT_EQ(::mkdir(at(relative).constData(), 0755), 0); }
    void file(const QByteArray& relative) const
    {
        const int fd = ::open(at(relative).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << relative.toStdString();
        ::close(fd);
    }
    // The target is stored in the link as written, so a relative one is resolved from the folder
    // that holds the link, not from the tree's root.
    void link(const QByteArray& target, const QByteArray& relative) const
    {
        ASSERT_EQ(::symlink(target.constData(), at(relative).constData()), 0);
    }

private:
    QTemporaryDir m_dir;
};

// Links are judged by what they lead to: one to a regular file is listed as a file, one to a
// directory is left out, and so are a dangling link and a link to itself. The pipe has a matching
// extension to show that the kind of entry decides, not its name.
TEST(FinderReadDirectory, ListsRealDirectoriesAndRegularFilesOnly)
{
    Tree t;
    t.dir("sub");
    t.dir(".hidden");
    t.file("b.mp3");
    t.file("A.mp3");
    t.file(".secret.mp3");
    t.file("line\nbreak.mp3");
    t.file("carriage\rreturn.mp3");
    t.dir("dir\nbreak");
    t.link("b.mp3", "tofile.mp3");
    t.link("sub", "todir");
    t.link("nowhere", "dangling.mp3");
    t.link("loop", "loop");
    ASSERT_EQ(::mkfifo(t.at("pipe.mp3").constData(), 0644), 0);

    ReadFailure failure;
    const Listing listing = readDirectory(t.root(), LinkPolicy::Follow, &failure);
    // A failed read gives a null listing, and the lines below dereference it, so the test must end
    // here in that case.
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->subdirs, (std::vector<QByteArray>{"sub"}));
    EXPECT_EQ(listing->files, (std::vector<QByteArray>{"A.mp3", "b.mp3", "tofile.mp3"}));
    // Both \n and \r count as line breaks. Such files are kept by name in a list of their own, so
    // that they can still be matched against a pattern, while such folders are just counted.
    EXPECT_EQ(listing->lineBreakFiles.size(), 2u);
    EXPECT_EQ(listing->lineBreakSubdirs, 1);
}

TEST(FinderReadDirectory, RefusesALinkWhenToldNotToFollow)
{
    Tree t;
    t.dir("real");
    t.link("real", "link");
    ReadFailure failure;
    EXPECT_TRUE(readDirectory(t.at("link"), LinkPolicy::Follow, &failure));
    // The policy concerns the path itself: the same link opens under Follow and is refused under
    // DoNotFollow.
    EXPECT_FALSE(readDirectory(t.at("link"), LinkPolicy::DoNotFollow, &failure));
    EXPECT_TRUE(failure.vanished()); // not a directory of its own: not worth a report
    // The failure object is used again on purpose: it must now describe this read, with the
    // system's error number and a text to show.
    EXPECT_FALSE(readDirectory(t.at("missing"), LinkPolicy::Follow, &failure));
    EXPECT_EQ(failure.error, ENOENT);
    EXPECT_FALSE(failure.reason.isEmpty());
}

// Collects the files of a walk, with the pattern "*.mp3".
std::vector<QByteArray> walkFiles(const QByteArray& start, std::vector<QByteArray>* skipped = nullptr)
{
    const FilePattern pattern(QStringLiteral("*.mp3"));
    std::vector<QByteArray> found;
    WalkHooks hooks;
    hooks.files = [&](const QByteArray& path, const Listing& listing) {
        for (const QByteArray& name : listing->files) {
            if (pattern.matches(name))
                found.push_back(joinPath(path, name));
        }
        // True lets the walk go on; false from this hook would end it as stopped.
        return true;
    };
    hooks.skipped = [&](const QByteArray& path, const ReadFailure&) {
        if (skipped)
            skipped->push_back(path);
    };
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(walkTree(start, pseudoFileSystemDevices(), hooks), WalkEnd::Completed);
    return found;
}

// The order and the results stay what they always were, checked against the
// order written out plainly, on the trees that show it best.
TEST(FinderWalk, WideAndHiddenTreesGiveTheReferenceOrder)
{
    // The builders take findertest::Tree, a different type from the Tree above. The lambda
    // captures nothing, so it converts to the same function pointer type as buildHiddenTree while
    // fixing the width at 300.
    const std::pair<const char*, void (*)(const findertest::Tree&)> trees[] = {
        {"wide", [](const findertest::Tree& t) { findertest::buildWideFolder(t, 300); }},
        {"hidden", findertest::buildHiddenTree},
    };
    for (const auto& [name, build] : trees) {
        findertest::Tree t;
        build(t);
        const std::vector<QByteArray> expected = findertest::referenceMusic(t.root());
        // Two empty lists would compare equal, so the reference must have found something before
        // the comparison means anything.
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_EQ(walkFiles(t.root()), expected) << name;
    }
}

// A folder's own files come after those of its subfolders, and the subfolders are taken from the
// last name to the first. From S the walk goes to B, then to A, where A1 comes before a.mp3, and
// s.mp3 is last. Files within one folder keep their name order, b1 before b2.
TEST(FinderWalk, ListsDeeperAndLaterDirectoriesFirst)
{
    Tree t;
    t.dir("S");
    t.dir("S/A");
    t.dir("S/A/A1");
    t.dir("S/B");
    for (const char* f : {"S/s.mp3", "S/A/a.mp3", "S/A/A1/a1.mp3", "S/B/b1.mp3", "S/B/b2.mp3", "S/B/skip.txt"})
        t.file(f);
    const QByteArray s = t.at("S");
    const std::vector<QByteArray> expected{s + "/B/b1.mp3", s + "/B/b2.mp3", s + "/A/A1/a1.mp3", s + "/A/a.mp3",
                                           s + "/s.mp3"};
    EXPECT_EQ(walkFiles(s), expected);
}

TEST(FinderWalk, EntersEachDirectoryOnceAndComesBackToEveryLevel)
{
    Tree t;
    t.dir("S");
    t.dir("S/A");
    t.dir("S/A/A1");
    t.dir("S/B");
    std::vector<QByteArray> entered;
    std::vector<QByteArray> returned;
    WalkHooks hooks;
    hooks.entered = [&](const QByteArray& path, const Listing&) {
        entered.push_back(path.mid(t.root().size()));
        return true;
    };
    // The walk returns to a folder once for each subfolder it has finished there. S has two, so it
    // appears after B and again after A; A appears once, after A1; B and A1 have no subfolders and
    // do not appear. The paths are cut at the root's length, which leaves "/S" and the like.
    hooks.returned = [&](const QByteArray& path, const Listing&) { returned.push_back(path.mid(t.root().size())); };
    EXPECT_EQ(walkTree(t.at("S"), {}, hooks), WalkEnd::Completed);
    EXPECT_EQ(entered, (std::vector<QByteArray>{"/S", "/S/B", "/S/A", "/S/A/A1"}));
    EXPECT_EQ(returned, (std::vector<QByteArray>{"/S", "/S/A", "/S"}));
}

TEST(FinderWalk, StopsAtOnceWhenAHookSaysSo)
{
    Tree t;
    t.dir("S");
    t.dir("S/A");
    t.dir("S/B");
    t.file("S/s.mp3");
    int entered = 0;
    bool filesListed = false;
    WalkHooks hooks;
    // True for S and false for B, the second folder entered. A is then not entered, and s.mp3 is
    // not listed either, as S's files would have waited for both subfolders.
    hooks.entered = [&](const QByteArray&, const Listing&) { return ++entered < 2; };
    hooks.files = [&](const QByteArray&, const Listing&) { return filesListed = true; };
    EXPECT_EQ(walkTree(t.at("S"), {}, hooks), WalkEnd::Stopped);
    EXPECT_EQ(entered, 2);
    EXPECT_FALSE(filesListed);
}

// An excluded starting folder is an empty walk and not a stopped one: the end is Completed
// although no folder was entered. The hook's condition is true at each call, so it can count
// without stopping anything.
TEST(FinderWalk, SkipsExcludedDevicesAndTheStartOfAnExcludedOne)
{
    struct stat st {};
    ASSERT_EQ(::stat("/proc", &st), 0);
    int entered = 0;
    WalkHooks hooks;
    hooks.entered = [&](const QByteArray&, const Listing&) { return ++entered > 0; };
    EXPECT_EQ(walkTree("/proc", pseudoFileSystemDevices(), hooks), WalkEnd::Completed);
    EXPECT_EQ(entered, 0);
}

TEST(FinderWalk, AReadThatSaysStopEndsTheWalk)
{
    Tree t;
    t.dir("S");
    t.dir("S/A");
    t.file("S/s.mp3");
    bool filesListed = false;
    WalkHooks hooks;
    // The return value says whether to go on, not whether the read worked. A failed read still
    // returns true here and leaves its reason in failure; false means that the walk itself should
    // end. Refusing at A ends it before s.mp3, which is listed after the subfolders.
    hooks.read = [&](const QByteArray& path, LinkPolicy links, Listing* listing, ReadFailure* failure) {
        if (path.endsWith("/A"))
            return false;
        *listing = readDirectory(path, links, failure);
        return true;
    };
    hooks.files = [&](const QByteArray&, const Listing&) { return filesListed = true; };
    EXPECT_EQ(walkTree(t.at("S"), {}, hooks), WalkEnd::Stopped);
    EXPECT_FALSE(filesListed);
}

// --- a search ------------------------------------------------------------

// The file system, except that the listed folders cannot be read.
class DenyingReader final : public DirectoryReader {
public:
    explicit DenyingReader(std::set<QByteArray> denied) : m_denied(std::move(denied)) {}
    Listing read(const QByteArray& path, LinkPolicy links, ReadFailure* failure) const override
    {
        if (m_denied.count(path)) {
            // The same shape as a real failure, an error number, a reason and a null listing, so
            // the search cannot tell the two apart. The set is not changed after construction,
            // which lets a worker read it without a lock.
            failure->error = EACCES;
            failure->reason = QStringLiteral("denied");
            return nullptr;
        }
        return readDirectory(path, links, failure);
    }

private:
    std::set<QByteArray> m_denied;
};

// Full means that a match beyond the limit turned up, not that the limit was reached. With four
// matches in the tree, a limit of 4 ends as Completed with 4 found, and a limit of 3 ends as Full
// with the first 3 in walk order.
TEST(FinderSearch, FindsInWalkOrderAndStopsOneMatchPastTheLimit)
{
    Tree t;
    t.dir("A");
    t.dir("B");
    for (const char* f : {"A/a1.mp3", "A/a2.MP3", "B/b.mp3", "B/b.txt", "top.mp3"})
        t.file(f);
    const std::vector<QByteArray> all{t.at("B/b.mp3"), t.at("A/a1.mp3"), t.at("A/a2.MP3"), t.at("top.mp3")};
    struct Case {
        int limit;
        Search::End end;
        size_t found;
    };
    for (const Case& c : {Case{4, Search::End::Completed, 4}, Case{100, Search::End::Completed, 4},
                          Case{3, Search::End::Full, 3}, Case{1, Search::End::Full, 1}}) {
        Search search(QStringLiteral("*.mp3"), c.limit);
        EXPECT_EQ(search.run(t.root(), {}, {}), c.end) << c.limit;
        const std::vector<QByteArray> found = search.takeFound();
        EXPECT_EQ(found, std::vector<QByteArray>(all.begin(), all.begin() + static_cast<long>(c.found))) << c.limit;
        // The count outlives the list: taking the found paths empties them but leaves the number
        // as it was.
        EXPECT_EQ(search.foundCount(), static_cast<int>(c.found));
        EXPECT_TRUE(search.takeFound().empty()); // taken once
    }
}

TEST(FinderSearch, AStepThatSaysStopEndsTheSearchWithWhatWasFound)
{
    Tree t;
    t.dir("A");
    t.dir("B");
    t.file("A/a.mp3");
    t.file("B/b.mp3");
    Search search(QStringLiteral("*.mp3"), 100);
    Search::Steps steps;
    std::vector<QByteArray> entered;
    steps.entered = [&](const QByteArray& path, const Listing&) {
        entered.push_back(path);
        // A is recorded before it is refused, so it appears among the entered folders while a.mp3
        // is not found. B, entered earlier, has already given its file.
        return path != t.at("A");
    };
    EXPECT_EQ(search.run(t.root(), {}, steps), Search::End::Stopped);
    EXPECT_EQ(entered, (std::vector<QByteArray>{t.root(), t.at("B"), t.at("A")}));
    EXPECT_EQ(search.takeFound(), (std::vector<QByteArray>{t.at("B/b.mp3")}));
}

TEST(FinderSearch, NamesTheFirstFiveUnreadableFoldersAndCountsLineBreaks)
{
    Tree t;
    std::set<QByteArray> denied;
    for (const char* folder : {"a", "b", "c", "d", "e", "f", "g"}) {
        // The folders to be denied get a matching file as well, so a denial that did not work
        // would show up as extra results.
        t.dir(folder);
        t.file(QByteArray(folder) + "/x.mp3");
        if (folder[0] != 'a')
            denied.insert(t.at(folder));
    }
    t.dir("h\nh");
    t.file("new\nline.mp3");
    t.file("new\nline.txt");
    Search search(QStringLiteral("*.mp3"), 100, std::make_shared<DenyingReader>(denied));
    EXPECT_EQ(search.run(t.root(), {}, {}), Search::End::Completed);
    EXPECT_EQ(search.takeFound(), (std::vector<QByteArray>{t.at("a/x.mp3")}));
    // Folders b to g are denied, which makes six. The walk meets them from g backwards, so the
    // five kept with their reasons are g, f, e, d and c, while b is in the count alone.
    EXPECT_EQ(search.skippedCount(), 6);
    std::vector<QByteArray> named;
    for (const SkippedFolder& folder : search.firstSkipped()) {
        named.push_back(folder.path);
        EXPECT_EQ(folder.reason, QStringLiteral("denied"));
    }
    EXPECT_EQ(named, (std::vector<QByteArray>{t.at("g"), t.at("f"), t.at("e"), t.at("d"), t.at("c")}));
    // Of the two files with a line break, new\nline.txt is not counted because it does not match
    // the pattern.
    EXPECT_EQ(search.lineBreakNames(), 2); // the folder and the matching file
}

// Forty folders of three, each with music and other files, with hidden and
// linked folders, names with line breaks, and folders that cannot be read.
struct CrowdedTree {
    Tree t;
    std::set<QByteArray> denied;
    CrowdedTree()
    {
        t.dir("music");
        t.file("music/top.mp3");
        t.dir(".hidden");
        t.file(".hidden/h.mp3");
        t.dir("line\nbreak");
        // A complete search finds 151 files: top.mp3, an a.mp3 in each of the 39 readable folders,
        // and 111 of their 117 x.MP3, six being in denied folders. The hidden folder adds nothing,
        // and the names with line breaks are counted instead of found.
        for (int i = 0; i < 40; ++i) {
            const QByteArray folder = "music/f" + QByteArray::number(i);
            t.dir(folder);
            t.file(folder + "/a.mp3");
            for (int j = 0; j < 3; ++j) {
                const QByteArray inner = folder + "/g" + QByteArray::number(j);
                t.dir(inner);
                t.file(inner + "/x.MP3");
                t.file(inner + "/y.txt");
                t.file(inner + "/new\nline.mp3");
            }
            // True for 3, 10, 17, 24, 31 and 38, so six inner folders are denied. With f30 below,
            // a complete walk skips seven.
            if (i % 7 == 3)
                denied.insert(t.at(folder + "/g1"));
        }
        // A linked folder is not listed as a subfolder, so the music in f5 must not turn up a
        // second time under this name.
        t.link(t.at("music/f5"), "music/f5 link");
        denied.insert(t.at("music/f30"));
    }
};

struct SearchResult {
    Search::End end;
    std::vector<QByteArray> entered;
    std::vector<QByteArray> found;
    int skipped;
    std::vector<QByteArray> named;
    int lineBreaks;
    // Compares every field, so one EXPECT_EQ checks the end, the order of folders and files, and
    // the counts together.
    bool operator==(const SearchResult&) const = default;
};

SearchResult resultOf(Search::End end, const Search& search)
{
    // The entered and found lists stay empty for the caller to fill: the search is const here, and
    // taking its found paths would change it.
    SearchResult result{end, {}, {}, search.skippedCount(), {}, search.lineBreakNames()};
    for (const SkippedFolder& folder : search.firstSkipped())
        result.named.push_back(folder.path);
    return result;
}

// The search on this thread, with nothing between it and the walk.
SearchResult searchHere(const QByteArray& start, int limit, std::shared_ptr<const DirectoryReader> reader)
{
    Search search(QStringLiteral("*.mp3"), limit, std::move(reader));
    Search::Steps steps;
    std::vector<QByteArray> entered;
    steps.entered = [&](const QByteArray& path, const Listing&) {
        entered.push_back(path);
        return true;
    };
    // The argument is evaluated first, so run has finished by the time resultOf reads the search's
    // counts.
    SearchResult result = resultOf(search.run(start, {}, steps), search);
    result.entered = std::move(entered);
    result.found = search.takeFound();
    return result;
}

// The search on a worker, fed to this thread as the window takes it: each
// time the worker tells, the feed is taken, and the batches are put together.
struct FedSearch {
    SearchResult result;
    int tells = 0;
    int batches = 0;
    bool workedElsewhere = false;
    bool foundBeforeInOrder = true;
};

// The optional meanwhile is called on this thread once the worker has been started, with the
// handle that can stop it, so a test can step in during the search.
FedSearch searchFed(const QByteArray& start, int limit, std::shared_ptr<const DirectoryReader> reader,
                    const std::function<void(const platform::Stop&)>& meanwhile = {})
{
    FedSearch fed;
    QObject context;
    // The worker's function holds its own shared pointers to the search and the feed, so both last
    // as long as that function does.
    auto search = std::make_shared<Search>(QStringLiteral("*.mp3"), limit, std::move(reader));
    auto feed = std::make_shared<Feed>();
    const auto take = [&] {
        Feed::Batch batch = feed->take();
        // The last take, after the search has ended, may find that an earlier one left nothing,
        // and that is not counted as a batch.
        if (batch.empty())
            return;
        ++fed.batches;
        size_t before = 0;
        for (const Feed::Entered& entered : batch.entered) {
            // foundBefore is a position in this batch's found list: how many of its files came
            // before the folder was entered. It may not fall from one folder to the next nor pass
            // the end of the list; 0, 1, 3 with four files is in order.
            fed.foundBeforeInOrder = fed.foundBeforeInOrder && entered.foundBefore >= before
                && entered.foundBefore <= batch.found.size();
            before = entered.foundBefore;
            fed.result.entered.push_back(entered.path);
        }
        fed.result.found.insert(fed.result.found.end(), batch.found.begin(), batch.found.end());
    };
    bool done = false;
    std::atomic_bool elsewhere = false;
    const platform::Stop stop = platform::runAsync(
        &context,
        [&, search, feed](const platform::Poster& post, const platform::Stop& stop) {
            elsewhere = QThread::currentThread() != qApp->thread();
            // The worker does no more than post. Counting the tell and taking the feed happen in
            // the posted function, so the plain fields of fed need no lock, unlike elsewhere,
            // which the worker writes itself.
            return runFed(*search, start, {}, *feed, [&] { post([&] { ++fed.tells, take(); }); }, stop);
        },
        [&](Search::End end) {
            // Collects what was added since the last tell was handled. It has to come before done
            // is set, because that ends the wait below.
            take();
            fed.result.end = end;
            const SearchResult counts = resultOf(end, *search);
            // The counts are copied one by one: assigning the whole result would wipe the entered
            // and found lists put together from the batches.
            fed.result.skipped = counts.skipped;
            fed.result.named = counts.named;
            fed.result.lineBreaks = counts.lineBreaks;
            done = true;
        });
    if (meanwhile)
        meanwhile(stop);
    // Waiting this way keeps the event loop running, which the posted functions need in order to
    // be called; a plain blocking wait would hold them back. The limit is 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    fed.workedElsewhere = elsewhere;
    return fed;
}

TEST(FinderFeed, TheSearchOnAWorkerFindsWhatTheSearchHereFindsInTheSameOrder)
{
    CrowdedTree tree;
    // The tree holds 151 matches, so 1000 lets the search complete, 77 ends it as Full partway
    // through, and 1 ends it almost at the start.
    for (const int limit : {1000, 77, 1}) {
        const auto reader = std::make_shared<DenyingReader>(tree.denied);
        const SearchResult here = searchHere(tree.t.root(), limit, reader);
        ASSERT_GT(here.found.size(), 0u);
        const FedSearch fed = searchFed(tree.t.root(), limit, reader);
        EXPECT_TRUE(fed.workedElsewhere);
        EXPECT_TRUE(fed.foundBeforeInOrder) << limit;
        EXPECT_EQ(fed.result, here) << limit;
        EXPECT_GE(fed.tells, fed.batches);
    }
}

// The return value tells the caller whether to wake the other side. The first change after a take
// gives true, later ones give false until the next take, and adding an empty list is no change at
// all.
TEST(FinderFeed, TellsOnceUntilTakenAndCountsEachFoldersFilesBeforeIt)
{
    Feed feed;
    const auto listing = std::make_shared<const DirectoryListing>();
    const auto found = [](std::vector<QByteArray> paths) { return paths; };
    std::vector<QByteArray> none;
    EXPECT_FALSE(feed.add(none));
    EXPECT_TRUE(feed.enter("/s", listing, none));
    std::vector<QByteArray> more = found({"/s/c/1.mp3"});
    EXPECT_FALSE(feed.enter("/s/b", listing, more));
    // The feed takes the paths out of the caller's vector, which comes back empty and ready for
    // the next matches.
    EXPECT_TRUE(more.empty());
    more = found({"/s/b/2.mp3", "/s/b/3.mp3"});
    EXPECT_FALSE(feed.back("/s", listing, more));
    EXPECT_FALSE(feed.enter("/s/a", listing, none));
    more = found({"/s/a/4.mp3"});
    EXPECT_FALSE(feed.add(more));
    Feed::Batch batch = feed.take();
    ASSERT_EQ(batch.entered.size(), 3u);
    EXPECT_EQ(batch.entered[0].path, "/s");
    EXPECT_EQ(batch.entered[0].foundBefore, 0u);
    // The file handed over along with /s/b was found before that folder was entered, so its count
    // is 1. The two handed over on the way back to /s bring the count for /s/a to 3, and the last
    // file comes after it.
    EXPECT_EQ(batch.entered[1].foundBefore, 1u);
    EXPECT_EQ(batch.entered[2].path, "/s/a");
    EXPECT_EQ(batch.entered[2].foundBefore, 3u);
    EXPECT_EQ(batch.found, (std::vector<QByteArray>{"/s/c/1.mp3", "/s/b/2.mp3", "/s/b/3.mp3", "/s/a/4.mp3"}));
    EXPECT_EQ(batch.atPath, "/s/a");
    EXPECT_TRUE(feed.take().empty());
    // Going back to a folder is worth a tell by itself, even with no new files.
    EXPECT_TRUE(feed.back("/s", listing, none)); // taken: the next one tells again
}

TEST(FinderFeed, AStopRequestedDuringAReadEndsTheWalkAtTheNextFolder)
{
    // The worker is held in a read; the stop is requested meanwhile: the walk
    // enters nothing after it and ends as stopped.
    Tree t;
    for (const char* folder : {"a", "b", "c"}) {
        t.dir(folder);
        t.file(QByteArray(folder) + "/x.mp3");
    }
    auto reader = std::make_shared<findertest::HeldReader>(t.at("b"));
    // The order matters. Waiting for the hold makes sure that c has been walked and b is being
    // read, and requesting the stop before the release makes sure that the worker sees it once the
    // read returns. So b is not entered although its read went through, and a is not reached.
    const FedSearch fed = searchFed(t.root(), 1000, reader, [&](const platform::Stop& stop) {
        reader->waitUntilHolding();
        stop.request();
        reader->release();
    });
    EXPECT_EQ(fed.result.end, Search::End::Stopped);
    EXPECT_EQ(fed.result.entered, (std::vector<QByteArray>{t.root(), t.at("c")}));
    EXPECT_EQ(fed.result.found, (std::vector<QByteArray>{t.at("c/x.mp3")}));
}

TEST(FinderSearch, MatchFilesKeepsTheListingsOrderAndCountsLineBreaks)
{
    DirectoryListing listing;
    listing.files = {"a.MP3", "b.txt", "c.mp3"};
    listing.lineBreakFiles = {"x\ny.mp3", "x\ny.txt"};
    const Matches matches = matchFiles(listing, FilePattern(QStringLiteral("*.mp3")));
    EXPECT_EQ(matches.names, (std::vector<QByteArray>{"a.MP3", "c.mp3"}));
    // A matching name with a line break is counted and kept out of names, so x\ny.mp3 gives 1 and
    // x\ny.txt gives nothing.
    EXPECT_EQ(matches.lineBreaks, 1);
}

TEST(FinderWalk, GoesThreeHundredLevelsDeep)
{
    Tree t;
    QByteArray relative = "d";
    t.dir(relative);
    // The first level is made above, so 299 rounds bring the depth to 300. The relative path is
    // then 599 bytes long, well within Linux's limit of 4096 for a path passed to mkdir or open.
    for (int i = 1; i < 300; ++i) {
        relative += "/d";
        t.dir(relative);
    }
    t.file(relative + "/deep.mp3");
    const std::vector<QByteArray> found = walkFiles(t.root());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), t.at(relative + "/deep.mp3"));
}

} // namespace
