// Relink Missing Files as plain code: which file an entry is matched with,
// which entries count as missing, and how a found file is written back.
#include "finder/namematch.h"
#include "finder/relinksearch.h"
#include "playlist/relink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using finder::NameMatch;
using Kind = finder::NameMatch::Kind;
using playlist::Entries;
using playlist::Entry;

// What the matcher gives one entry against these files.
NameMatch matchAgainst(const QByteArray& entry, const std::vector<QByteArray>& files)
{
    // The matcher is built for this one entry before any file is added, so matches() holds one
    // result and front() is that entry's.
    finder::NameMatcher matcher({entry});
    for (const QByteArray& file : files)
        matcher.addPath(file);
    return matcher.matches().front();
}

// Each row runs one entry against a handful of files and checks the verdict, the path, the number
// of shared folders and the number of candidates. Folders are compared from the file name upward
// and counting stops at the first that differs: Music/Artist/Album against /new/Music/Artist/Album
// gives 3, while against /new/Music/Album only Album agrees, which gives 1.
TEST(NameMatcher, NamesWithoutCaseAndTrailingFoldersDecideTiesNameNone)
{
    const struct {
        const char* what;
        QByteArray entry;
        std::vector<QByteArray> files;
        Kind kind;
        // Empty unless the kind is Found: a tie names no file, so nobody can relink to an
        // arbitrary one of the equals.
        QByteArray path;
        // The folders shared by the best candidates. A tie still reports them: /a/Artist/01.mp3
        // and /b/Artist/01.mp3 both share Artist, so the row is Ambiguous with 1.
        int folders;
    } cases[] = {
        {"no file of that name", "C:\\Music\\a.mp3", {"/new/b.mp3"}, Kind::NotFound, {}, 0},
        {"one file, folders aside", "C:\\Music\\Artist\\01 Song.mp3", {"/x/y/01 Song.mp3"}, Kind::Found,
         "/x/y/01 Song.mp3", 0},
        {"letters without case, ASCII", "C:\\MUSIC\\ARTIST\\01 SONG.MP3", {"/m/Music/Artist/01 song.mp3"},
         Kind::Found, "/m/Music/Artist/01 song.mp3", 2},
        {"letters without case, beyond ASCII", "..\\..\\Música\\ÉTÉ.mp3", {"/m/músICA/été.MP3"}, Kind::Found,
         "/m/músICA/été.MP3", 1},
        {"a name is the whole name", "C:\\Music\\a.mp3", {"/m/aa.mp3", "/m/a.mp3.bak"}, Kind::NotFound, {}, 0},
        {"most trailing folders win", "C:\\Music\\Artist\\Album\\01.mp3",
         {"/decoy/Other/Album/01.mp3", "/new/Music/Artist/Album/01.mp3", "/elsewhere/01.mp3"}, Kind::Found,
         "/new/Music/Artist/Album/01.mp3", 3},
        {"the nearest folder counts first", "C:\\Music\\Artist\\Album\\01.mp3",
         {"/new/Artist/Other/01.mp3", "/new/Music/Album/01.mp3"}, Kind::Found, "/new/Music/Album/01.mp3", 1},
        {"a tie names none", "C:\\Music\\Artist\\01.mp3", {"/a/Artist/01.mp3", "/b/Artist/01.mp3"}, Kind::Ambiguous,
         {}, 1},
        {"names that differ in case in one folder tie", "C:\\M\\a.mp3", {"/x/M/a.mp3", "/x/M/A.mp3", "/y/a.mp3"},
         Kind::Ambiguous, {}, 1},
        {"a tie with no folder shared", "C:\\Music\\01.mp3", {"/a/01.mp3", "/b/01.mp3"}, Kind::Ambiguous, {}, 0},
        {"a tie below a better one does not count", "C:\\Music\\Artist\\01.mp3",
         {"/a/Artist/01.mp3", "/b/Artist/01.mp3", "/c/Music/Artist/01.mp3"}, Kind::Found, "/c/Music/Artist/01.mp3",
         2},
        {"relative steps are steps", "..\\..\\Music\\Artist\\..\\Band\\x.mp3",
         {"/n/Music/Artist/x.mp3", "/n/Music/Band/x.mp3"}, Kind::Found, "/n/Music/Band/x.mp3", 2},
        {"a share path", "\\\\server\\share\\Music\\x.mp3", {"/n/Music/x.mp3", "/n/Other/x.mp3"}, Kind::Found,
         "/n/Music/x.mp3", 1},
        {"an absolute path from here", "/old/home/Music/x.mp3", {"/new/Music/x.mp3", "/new/Old/x.mp3"},
         Kind::Found, "/new/Music/x.mp3", 1},
        {"a file in the root", "C:\\x.mp3", {"/x.mp3", "/a/y.mp3"}, Kind::Found, "/x.mp3", 0},
        {"an entry without a name", "C:\\Music\\", {"/Music/x.mp3"}, Kind::NotFound, {}, 0},
        {"a drive letter is no folder", "C:\\x.mp3", {"/C:/x.mp3", "/D:/x.mp3"}, Kind::Ambiguous, {}, 0},
        {"a byte-order mark is no part of the name", "\xEF\xBB\xBF" "C:\\x.mp3", {"/m/x.mp3"}, Kind::Found,
         "/m/x.mp3", 0},
    };
    for (const auto& c : cases) {
        const NameMatch got = matchAgainst(c.entry, c.files);
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_EQ(got.path, c.path) << c.what;
        EXPECT_EQ(got.folders, c.folders) << c.what;
        // The expected candidate count is worked out here instead of being a column in the table.
        // It covers every file with the entry's name, also those that lose on folders: the row
        // where most trailing folders win has 3 candidates and one match.
        int sameName = 0;
        for (const QByteArray& file : c.files)
            sameName += finder::foldedName(file.mid(file.lastIndexOf('/') + 1))
                        == finder::foldedName(QByteArray(c.entry).replace('\\', '/').split('/').back());
        // An entry that ends in a backslash has an empty last part after the split, which equals
        // no file's name, so 0 candidates are expected for it.
        EXPECT_EQ(got.candidates, sameName) << c.what;
    }
}

// The entries number 50 x 10 x 20 = 10,000, plus one that can only tie. Each file name occurs in
// 500 albums, so a name alone never settles a match here, and a result filed under the wrong entry
// would show as a wrong path.
TEST(NameMatcher, ManyEntriesShareOneIndexAndEachGetsItsOwnFile)
{
    // Every album holds the same track names; the folders tell them apart.
    // More than 4,096 entries: a long list is matched on two threads.
    std::vector<QByteArray> entries;
    std::vector<QByteArray> expected;
    finder::NameMatcher* matcher = nullptr;
    for (int artist = 0; artist < 50; ++artist) {
        for (int album = 0; album < 10; ++album) {
            for (int track = 0; track < 20; ++track) { // more than a folder's files looked through
                const QByteArray tail = "Artist " + QByteArray::number(artist) + "/Album " + QByteArray::number(album)
                                        + "/0" + QByteArray::number(track) + ".mp3";
                QByteArray entry = "C:\\Music\\" + tail;
                entry.replace('/', '\\');
                entries.push_back(entry);
                // Kept in step with entries: expected[i] is the file for entries[i]. The extra
                // entry pushed after the loops has no partner, which is why the checking loop runs
                // to expected.size().
                expected.push_back("/moved/Music/" + tail);
            }
        }
    }
    entries.push_back("C:\\Music\\Artist 9\\00.mp3"); // no such artist: every 00.mp3 ties
    finder::NameMatcher index(entries);
    matcher = &index;
    // Asked in another case than the entries use, as wants() has to compare folded names just as
    // the matching does.
    EXPECT_TRUE(matcher->wants("00.MP3"));
    EXPECT_FALSE(matcher->wants("notes.txt"));
    for (const QByteArray& file : expected) {
        // addFile() takes the folder and the name apart, so the path is cut at its last slash and
        // the slash itself goes to neither.
        const qsizetype slash = file.lastIndexOf('/');
        matcher->addFile(file.left(slash), file.mid(slash + 1));
    }
    matcher->addFile("/moved/Music/Artist 0", "notes.txt"); // wanted by none: ignored
    const std::vector<NameMatch> got = matcher->matches();
    // Fatal on purpose: the loop below indexes got by the entries' positions and back() needs at
    // least one result.
    ASSERT_EQ(got.size(), entries.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].kind, Kind::Found) << entries[i].constData();
        EXPECT_EQ(got[i].path, expected[i]) << entries[i].constData();
        // Album, Artist and Music agree. Above them the file has "moved" and the entry only its
        // drive, which is not a folder.
        EXPECT_EQ(got[i].folders, 3) << entries[i].constData();
    }
    EXPECT_EQ(got.back().kind, Kind::Ambiguous);
    // 50 artists with 10 albums each hold one 00.mp3, so 500 files carry the name. Their nearest
    // folder is an Album, never "Artist 9", so none of them gets ahead.
    EXPECT_EQ(got.back().candidates, 500);
    // Folders count from the nearest up: "Music" above "Artist 9" is not reached.
    EXPECT_EQ(got.back().folders, 0);
}

TEST(NameMatcher, FoldedNames)
{
    EXPECT_EQ(finder::foldedName("Track 01.MP3"), QByteArray("track 01.mp3"));
    // Both spellings are folded and compared with each other, so the test does not fix which form
    // the folding settles on for letters beyond ASCII.
    EXPECT_EQ(finder::foldedName("ÉTÉ.mp3"), finder::foldedName("été.MP3"));
    EXPECT_EQ(finder::foldedName("ΣΟΦΙΑ.mp3"), finder::foldedName("σοφια.MP3"));
    // Not UTF-8: only the ASCII letters fold, the other bytes stay.
    EXPECT_EQ(finder::foldedName("CAF\xC9.mp3"), QByteArray("caf\xC9.mp3"));
}

// ---- the walk ---------------------------------------------------------------

bool touch(const QString& path)
{
    // QFile::open() makes the file but not the folders above it, so these have to come first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Opening for writing is enough to make an empty file, and the QFile closes it on leaving. The
    // search goes by names, so the files need no content.
    return file.open(QIODevice::WriteOnly);
}

// Lays out one file that can be reached and three that cannot, each for a different reason, and
// expects a match for the first only. Both the folder count and the callback's record must agree
// on which folders were entered.
TEST(RelinkSearch, WalksAsTheFinderDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(touch(root + "/new/Artist/one.mp3"));
    ASSERT_TRUE(touch(root + "/new/.hidden/two.mp3"));    // hidden folders are not entered
    ASSERT_TRUE(touch(root + "/new/Other/.three.mp3"));   // hidden files are not listed
    ASSERT_TRUE(touch(root + "/outside/four.mp3"));
    ASSERT_TRUE(QFile::link(root + "/outside", root + "/new/link")); // links to folders are not followed
    // This link leads back to the folder the walk starts in. Following it would enter the same
    // folders again and push the count above 3.
    ASSERT_TRUE(QFile::link(root + "/new", root + "/new/Artist/loop"));
    const std::vector<QByteArray> entries = {"C:\\Music\\Artist\\one.mp3", "C:\\Music\\two.mp3",
                                             "C:\\Music\\.three.mp3", "C:\\Music\\four.mp3"};
    const QByteArray start = QFile::encodeName(root + "/new");
    std::vector<QByteArray> visited;
    // The callback is told the folder and answers whether to go on. Calls with an empty folder are
    // left out of the record, so visited holds real folders only.
    const finder::RelinkOutcome outcome = finder::relinkSearch(entries, start, {}, [&](const QByteArray& folder) {
        if (!folder.isEmpty())
            visited.push_back(folder);
        return true;
    });
    ASSERT_FALSE(outcome.stopped);
    // Checked before the matcher is used through the pointer below, since a stopped search returns
    // none.
    ASSERT_TRUE(outcome.matcher);
    const std::vector<NameMatch> matches = outcome.matcher->matches();
    ASSERT_EQ(matches.size(), 4u);
    EXPECT_EQ(matches[0].kind, Kind::Found);
    EXPECT_EQ(matches[0].path, start + "/Artist/one.mp3");
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(matches[i].kind, Kind::NotFound) << entries[i].constData();
    // Asked for some of them only, in the order asked.
    const std::vector<NameMatch> some = outcome.matcher->matches({3, 0});
    // Results follow the positions asked for, not the entries' order: some[0] belongs to entry 3,
    // four.mp3, and some[1] to entry 0, one.mp3.
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].kind, Kind::NotFound);
    EXPECT_EQ(some[1].path, start + "/Artist/one.mp3");
    EXPECT_EQ(outcome.folders, 3); // new, Other, Artist
    EXPECT_EQ(visited.size(), 3u);

    // Stopped at the second folder: nothing is matched.
    int asked = 0;
    // The first call makes asked 1 and answers true, the second makes it 2 and answers false,
    // which ends the walk.
    const finder::RelinkOutcome stopped =
        finder::relinkSearch(entries, start, {}, [&](const QByteArray&) { return ++asked < 2; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.matcher);
}

// ---- the playlist's side ----------------------------------------------------

playlist::FileCheck holding(std::set<QByteArray> paths)
{
    // The set is moved into the lambda, so the returned check owns its paths and can outlive the
    // caller's set.
    return [paths = std::move(paths)](const QByteArray& path) { return paths.count(path) > 0; };
}

// The folders of a disk that holds exactly these files.
playlist::ExistsCheck foldersOf(std::set<QByteArray> paths)
{
    return [paths = std::move(paths)](const QByteArray& folder) {
        for (const QByteArray& path : paths) {
            // The added slash keeps the comparison to whole folder names: "/list" is there because
            // of "/list/here.mp3", but would not be because of "/listing/x.mp3".
            if (path.startsWith(folder + '/'))
                return true;
        }
        return false;
    };
}

TEST(RelinkEntries, MissingAreRealEntriesNamingNoFileAndWindowsPathsAlways)
{
    const Entries entries = {"#EXTM3U",
                             "#EXTINF:1,Here",
                             "here.mp3",
                             "gone.mp3",
                             "",
                             "http://radio.example/stream",
                             "C:\\here.mp3", // would name /list/C:\here.mp3 if joined: never asked
                             "\\\\server\\share\\here.mp3",
                             "sub\\b.mp3", // names /list/sub/b.mp3 with '\' read as '/'
                             "/abs/gone.mp3",
                             "/abs/here.mp3"};
    // The disk also holds the paths that the drive and share entries would give if joined to
    // /list. Were they looked up that way they would be found, and positions 6 and 7 would drop
    // out of the result.
    const std::set<QByteArray> disk = {"/list/here.mp3", "/list/C:\\here.mp3", "/list/C:/here.mp3",
                                       "/list/\\\\server\\share\\here.mp3", "/list/sub/b.mp3", "/abs/here.mp3"};
    const auto check = holding(disk);
    const auto folders = foldersOf(disk);
    // Missing are gone.mp3 (3), the drive path (6), the share path (7) and /abs/gone.mp3 (9).
    // Comments, the empty line and the stream address name no file and are not counted.
    EXPECT_EQ(playlist::unlinkedPositions(entries, "/list", check, {}, folders), (playlist::Positions{3, 6, 7, 9}));
    EXPECT_TRUE(playlist::hasUnlinkedEntry(entries, "/list", check, folders));
    EXPECT_FALSE(playlist::hasUnlinkedEntry({"#EXTM3U", "here.mp3", "/abs/here.mp3", ""}, "/list", check, folders));
    // Even a file check that says yes to everything does not make the drive path count as present.
    EXPECT_TRUE(playlist::hasUnlinkedEntry({"here.mp3", "D:\\x.mp3"}, "/list", [](const QByteArray&) { return true; },
                                           folders));

    // Stopped: meaningless, and empty.
    EXPECT_TRUE(playlist::unlinkedPositions(entries, "/list", check, [](int) { return false; }, folders).empty());
}

TEST(RelinkEntries, AFolderThatIsNotThereIsAskedOnceAndNoFileInItAtAll)
{
    // A list whose music moved away: 300 entries below two folders that are gone.
    Entries entries;
    // Odd numbers get the relative folder and even ones the absolute, each spread over three
    // albums by i % 3, so many entries share every folder.
    for (int i = 0; i < 300; ++i)
        entries.push_back((i % 2 ? "../../Music/Album " : "/old/home/Music/Album ") + QByteArray::number(i % 3) + "/"
                          + QByteArray::number(i) + ".mp3");
    entries.push_back("present.mp3");
    std::vector<QByteArray> filesAsked;
    // A multiset keeps repeats, so a folder asked about twice shows as a count of 2; a plain set
    // would hide it.
    std::multiset<QByteArray> foldersAsked;
    const playlist::Positions missing = playlist::unlinkedPositions(
        entries, "/lists/a",
        [&](const QByteArray& path) {
            filesAsked.push_back(path);
            return path == "/lists/a/present.mp3";
        },
        {},
        [&](const QByteArray& folder) {
            foldersAsked.insert(folder);
            // The folders that exist, spelled as the entries lead to them with ".." left in. Music
            // above the lists and /old/home are not among them, so everything below those two is
            // gone.
            return folder == "/lists" || folder == "/lists/a" || folder == "/lists/a/.." || folder == "/lists/a/../.."
                   || folder == "/old";
        });
    EXPECT_EQ(missing.size(), 300u);
    // One file check for 301 entries: the other 300 are settled by their folders alone.
    EXPECT_EQ(filesAsked, (std::vector<QByteArray>{"/lists/a/present.mp3"}));
    for (const QByteArray& folder : foldersAsked)
        EXPECT_EQ(foldersAsked.count(folder), 1u) << folder.constData();
    EXPECT_EQ(foldersAsked.count("/lists/a/../../Music"), 1u);
    EXPECT_EQ(foldersAsked.count("/old/home"), 1u);
    EXPECT_EQ(foldersAsked.count("/old/home/Music"), 0u); // below a missing folder: not asked
}

TEST(RelinkEntries, RelativeStaysRelativeAbsoluteBecomesAbsolute)
{
    // Stands for a disk where the relative path leads to the found file, so the relative form may
    // be used.
    const playlist::SameFileCheck same = [](const QByteArray&, const QByteArray&) { return true; };
    // Compares spellings only. "/home/u/lists/../Music/a.mp3" is not spelled like
    // "/home/u/Music/a.mp3", so the relative form is refused and the absolute path is written.
    const playlist::SameFileCheck elsewhere = [](const QByteArray& a, const QByteArray& b) { return a == b; };
    const struct {
        Entry entry;
        QByteArray file;
        playlist::SameFileCheck same;
        Entry expected;
    } cases[] = {
        {"..\\..\\Music\\a.mp3", "/home/u/lists/new/a.mp3", same, "new/a.mp3"},
        {"old/a.mp3", "/home/u/Music/a.mp3", same, "../Music/a.mp3"},
        {"\xEF\xBB\xBF" "old/a.mp3", "/home/u/lists/a.mp3", same, "\xEF\xBB\xBF" "a.mp3"},
        {"C:\\Music\\a.mp3", "/home/u/lists/new/a.mp3", same, "/home/u/lists/new/a.mp3"},
        {"\\\\server\\share\\a.mp3", "/srv/a.mp3", same, "/srv/a.mp3"},
        {"/old/a.mp3", "/home/u/lists/new/a.mp3", same, "/home/u/lists/new/a.mp3"},
        {"\\Music\\a.mp3", "/home/u/lists/a.mp3", same, "/home/u/lists/a.mp3"},
        // "../" through a linked folder would lead elsewhere: absolute.
        {"old/a.mp3", "/home/u/Music/a.mp3", elsewhere, "/home/u/Music/a.mp3"},
    };
    // The entry's old form decides the new one: drive, share and rooted paths come back absolute
    // even when the file lies below the list's folder. A byte-order mark stays in front, as it
    // belongs to the list's first line.
    for (const auto& c : cases)
        EXPECT_EQ(playlist::relinkedEntry(c.entry, c.file, "/home/u/lists", c.same), c.expected) << c.entry.constData();

    const Entries entries = {"#EXTINF:1,A", "C:\\a.mp3", "#EXTINF:2,B", "C:\\b.mp3"};
    // The key is the position among all lines, comments included, so 3 is the second song. The
    // other lines must come back untouched.
    EXPECT_EQ(playlist::relinked(entries, {{3, "/n/b.mp3"}}),
              (Entries{"#EXTINF:1,A", "C:\\a.mp3", "#EXTINF:2,B", "/n/b.mp3"}));
    // Writing back the text that is already there changes nothing, and the empty optional tells
    // the caller so.
    EXPECT_EQ(playlist::relinked(entries, {{1, "C:\\a.mp3"}}), std::nullopt);
}

} // namespace
