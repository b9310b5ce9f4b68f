// Entries read against the list's folder, and the rewrites of their paths.
#include "playlist/listfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace {

using playlist::Entries;
using playlist::Entry;

// The UTF-8 byte order mark. As a QByteArray it can have a literal added to it, which also keeps
// its last hex escape apart from a following letter that is a hex digit, as in kBom + "D:/a.mp3".
const QByteArray kBom("\xEF\xBB\xBF");

// Takes C strings, so an entry ends at its first NUL. Entries built with kBom are QByteArrays and
// are given in plain braces instead.
Entries E(std::initializer_list<const char*> texts)
{
    Entries out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

// A file system that holds exactly these paths.
playlist::ExistsCheck holding(std::set<QByteArray> paths)
{
    return [paths = std::move(paths)](const QByteArray& path) { return paths.count(path) > 0; };
}

const playlist::SameFileCheck kAlwaysSame = [](const QByteArray&, const QByteArray&) { return true; };

TEST(EntryKind, EveryShapeOfLine)
{
    using playlist::EntryKind;
    // The kind is read from the bytes behind a leading mark, so a mark alone is Empty. A drive
    // path needs a slash or backslash after the colon, which makes C:a.mp3 a File, and a share
    // starts with two backslashes. A space before '#' makes the line a file name. The literal
    // before D: is split because D is a hex digit and would be read into the escape \xBF.
    const struct {
        Entry entry;
        EntryKind kind;
    } cases[] = {
        {"", EntryKind::Empty},
        {"\xEF\xBB\xBF", EntryKind::Empty},
        {"#EXTM3U", EntryKind::Comment},
        {"\xEF\xBB\xBF#EXTM3U", EntryKind::Comment},
        {"#", EntryKind::Comment},
        {"http://radio.example/stream", EntryKind::Url},
        {"C:\\Music\\a.mp3", EntryKind::WindowsPath},
        {"c:/Music/a.mp3", EntryKind::WindowsPath},
        {"\\\\server\\share\\a.mp3", EntryKind::WindowsPath},
        {"\xEF\xBB\xBF" "D:\\a.mp3", EntryKind::WindowsPath},
        {"C:a.mp3", EntryKind::File},
        {"..\\Music\\a.mp3", EntryKind::File},
        {"/music/a.mp3", EntryKind::File},
        {"Album/one.mp3", EntryKind::File},
        {" #not a comment.mp3", EntryKind::File},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playlist::kindOf(c.entry), c.kind) << c.entry.constData();
        // The clean-ups' quick question gives the same answer.
        EXPECT_EQ(playlist::isLineEntry(c.entry), c.kind == EntryKind::Empty || c.kind == EntryKind::Comment)
            << c.entry.constData();
    }
    EXPECT_EQ(playlist::withoutBom("\xEF\xBB\xBF#EXTM3U"), QByteArrayView("#EXTM3U"));
    EXPECT_EQ(playlist::unmarked("\xEF\xBB\xBF/a.mp3"), QByteArray("/a.mp3"));
    // The mark and the rest are the two halves of an entry: three bytes from leadingBom, then what
    // unmarked gives. A rewrite can change the path and still put the mark back in front.
    EXPECT_EQ(playlist::leadingBom("\xEF\xBB\xBF/a.mp3"), QByteArrayView("\xEF\xBB\xBF"));
    EXPECT_TRUE(playlist::leadingBom("/a.mp3").isEmpty());
    EXPECT_TRUE(playlist::isListHeader("\xEF\xBB\xBF#EXTM3U"));
    EXPECT_TRUE(playlist::isListHeader("#EXTM3U"));
    EXPECT_FALSE(playlist::isListHeader("#EXTINF:1,A"));
    EXPECT_TRUE(playlist::namesFile("C:\\a.mp3"));
    EXPECT_FALSE(playlist::namesFile("\xEF\xBB\xBF#EXTM3U"));
}

TEST(ResolvedEntry, FollowsTheRule)
{
    // `existing` is all the disk holds in that case. For backslashes the spelling as given wins if
    // it names a file, then the one with slashes; if neither does, the entry keeps its spelling.
    // With both files present, Album\one.mp3 is therefore the name that holds a backslash. The
    // drive and share cases hold joined names on purpose: even then the entry comes back whole.
    const struct {
        const char* name;
        QByteArray entry;
        QByteArray folder;
        std::set<QByteArray> existing;
        QByteArray resolved;
    } cases[] = {
        {"absolute is itself", "/abs/a.mp3", "/m/lists", {}, "/abs/a.mp3"},
        {"relative joins the folder", "a.mp3", "/m/lists", {}, "/m/lists/a.mp3"},
        {"the folder's own slash is not doubled", "a.mp3", "/m/lists/", {}, "/m/lists/a.mp3"},
        {"the root as folder", "a.mp3", "/", {}, "/a.mp3"},
        {"../ is kept for the file system to follow", "../Album/a.mp3", "/m/lists", {}, "/m/lists/../Album/a.mp3"},
        {"a BOM is not part of a relative path", kBom + "a.mp3", "/m/lists", {}, "/m/lists/a.mp3"},
        {"a BOM is not part of an absolute path", kBom + "/abs/a.mp3", "/m/lists", {}, "/abs/a.mp3"},
        {"backslashes read as slashes where that names the file", "Album\\one.mp3", "/m/lists",
         {"/m/lists/Album/one.mp3"}, "/m/lists/Album/one.mp3"},
        {"backslashes kept where nothing names a file", "Album\\one.mp3", "/m/lists", {}, "/m/lists/Album\\one.mp3"},
        {"a name that holds a backslash is that file", "Album\\one.mp3", "/m/lists",
         {"/m/lists/Album\\one.mp3", "/m/lists/Album/one.mp3"}, "/m/lists/Album\\one.mp3"},
        {"a leading backslash turns into the root", "\\abs\\a.mp3", "/m/lists", {"/abs/a.mp3"}, "/abs/a.mp3"},
        // Joined to the folder a Windows path would name, at best, another file.
        {"a drive path names nothing here", "C:\\Music\\a.mp3", "/m/lists",
         {"/m/lists/C:\\Music\\a.mp3", "/m/lists/C:/Music/a.mp3"}, "C:\\Music\\a.mp3"},
        {"a share path names nothing here", "\\\\server\\m\\a.mp3", "/m/lists",
         {"//server/m/a.mp3", "/m/lists/\\\\server\\m\\a.mp3"}, "\\\\server\\m\\a.mp3"},
        {"a drive path keeps its BOM", kBom + "D:/a.mp3", "/m/lists", {}, kBom + "D:/a.mp3"},
        {"a stream is left alone", "http://radio.example/stream", "/m/lists", {}, "http://radio.example/stream"},
        {"a file address is left alone", "file:///m/a.mp3", "/m/lists", {}, "file:///m/a.mp3"},
        {"empty is left alone", "", "/m/lists", {}, ""},
        {"a # line is left alone", "#EXTINF:12,Title", "/m/lists", {}, "#EXTINF:12,Title"},
        {"a # line keeps its BOM", kBom + "#EXTM3U", "/m/lists", {}, kBom + "#EXTM3U"},
        {"bytes that are not UTF-8 are kept", "caf\xe9.mp3", "/m/lists", {}, "/m/lists/caf\xe9.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist::resolvedEntry(c.entry, c.folder, holding(c.existing)), c.resolved) << c.name;
}

TEST(ResolvedEntry, WithoutAFolderTheStartFolderIsUsed)
{
    const QByteArray start = playlist::startFolder();
    ASSERT_TRUE(start.startsWith('/'));
    // The start folder may be "/" itself. A slash added to that would give "//a.mp3" where
    // "/a.mp3" is expected.
    EXPECT_EQ(playlist::resolvedEntry("a.mp3", {}, holding({})), (start == "/" ? start : start + "/") + "a.mp3");
    EXPECT_EQ(playlist::resolvedEntry("/a.mp3", {}, holding({})), QByteArray("/a.mp3"));
}

TEST(ResolvedEntry, AsksTheDiskOnlyAboutBackslashEntries)
{
    int asked = 0;
    // Counts the question and then says no, by way of the comma operator. As nothing is ever
    // found, both spellings of a backslash entry have to be asked about, "/m/a\b.mp3" and
    // "/m/a/b.mp3", hence the 2 below.
    const playlist::ExistsCheck counting = [&](const QByteArray&) { return ++asked, false; };
    for (const char* entry : {"a.mp3", "/abs/a.mp3", "http://x/y", "", "#x"})
        playlist::resolvedEntry(entry, "/m", counting);
    EXPECT_EQ(asked, 0);
    playlist::resolvedEntry("a\\b.mp3", "/m", counting);
    EXPECT_EQ(asked, 2);
}

TEST(PathText, CleanedAndRelative)
{
    // Cleaning works on the text alone: it folds "..", "." and doubled slashes and drops a
    // trailing slash, though the root keeps its own. A ".." above the root vanishes. A symbolic
    // link can make "x/.." lead elsewhere than the text says, which is why the rewrites below also
    // take a SameFileCheck.
    const struct {
        const char* path;
        const char* cleaned;
    } cleanCases[] = {
        {"/m/lists/../a.mp3", "/m/a.mp3"}, {"/m//./a.mp3", "/m/a.mp3"}, {"/../a.mp3", "/a.mp3"},
        {"/", "/"},                        {"/m/", "/m"},
    };
    for (const auto& c : cleanCases)
        EXPECT_EQ(playlist::cleanedPath(c.path), QByteArray(c.cleaned)) << c.path;

    // Whole folder names are compared, so lists2 does not count as lists. From /m/lists to
    // /other/a.mp3 no name is shared: two folders up and then down gives "../../other/a.mp3". To
    // /m/Album/a.mp3 the "m" is shared, and one step up is enough.
    const struct {
        const char* path;
        const char* folder;
        const char* relative;
    } relativeCases[] = {
        {"/m/lists/a.mp3", "/m/lists", "a.mp3"},
        {"/m/lists/sub/a.mp3", "/m/lists/", "sub/a.mp3"},
        {"/m/Album/a.mp3", "/m/lists", "../Album/a.mp3"},
        {"/other/a.mp3", "/m/lists", "../../other/a.mp3"},
        {"/a.mp3", "/", "a.mp3"},
        {"/m/lists2/a.mp3", "/m/lists", "../lists2/a.mp3"},
        {"/m/lists/x/../a.mp3", "/m/lists", "a.mp3"},
        {"/m/lists", "/m/lists", "."},
    };
    for (const auto& c : relativeCases)
        EXPECT_EQ(playlist::relativePath(c.path, c.folder), QByteArray(c.relative)) << c.path << " from " << c.folder;
}

// '#' lines, empty entries and streams, which no rewrite touches.
const Entries kUntouched = E({"#EXTM3U", "#EXTINF:5,Title", "", "http://radio.example/stream", "file:///m/a.mp3"});

// Puts the five lines in front. The tests do this to the input and to the expected result alike,
// so a rewrite that changed, dropped or moved one of them would fail.
Entries withUntouched(Entries entries)
{
    entries.insert(entries.begin(), kUntouched.begin(), kUntouched.end());
    return entries;
}

TEST(PathRewrites, MakeAbsolute)
{
    const Entries entries = withUntouched({"Album\\one.mp3", "../b.mp3", "/abs/c.mp3", kBom + "d.mp3",
                                           "C:\\Music\\x.mp3", "\\\\server\\share\\y.mp3", "./e.mp3"});
    // "../b.mp3" is joined to /m/lists/../b.mp3 and then cleaned to /m/b.mp3. The backslash entry
    // gets slashes because the file that exists is spelled with them. A mark stays in front of the
    // new path, and Windows paths stay as they are.
    const auto made = playlist::absolutePaths(entries, "/m/lists", holding({"/m/lists/Album/one.mp3"}), kAlwaysSame);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, withUntouched({"/m/lists/Album/one.mp3", "/m/b.mp3", "/abs/c.mp3", kBom + "/m/lists/d.mp3",
                                    "C:\\Music\\x.mp3", "\\\\server\\share\\y.mp3", "/m/lists/e.mp3"}));

    // Where the cleaned text would lead elsewhere, the joined path stays.
    const playlist::SameFileCheck never = [](const QByteArray&, const QByteArray&) { return false; };
    EXPECT_EQ(playlist::absolutePaths(E({"../b.mp3"}), "/m/lists", holding({}), never), E({"/m/lists/../b.mp3"}));

    // An empty optional means there is nothing to change. Without a list folder this rewrite does
    // nothing, unlike resolvedEntry, which falls back on the start folder.
    EXPECT_FALSE(playlist::absolutePaths(withUntouched({"/abs/c.mp3", "C:\\x.mp3"}), "/m/lists", holding({})));
    EXPECT_FALSE(playlist::absolutePaths(E({"a.mp3"}), {}, holding({}))) << "no list folder";
    EXPECT_FALSE(playlist::absolutePaths({}, "/m", holding({})));
}

TEST(PathRewrites, MakeRelative)
{
    const Entries entries = withUntouched({"/m/lists/a.mp3", "/m/Album/one.mp3", "/other/x.mp3", "/m//lists/./c.mp3",
                                           kBom + "/m/lists/e.mp3", "rel.mp3", "Album\\f.mp3"});
    const auto made = playlist::relativePaths(entries, "/m/lists", kAlwaysSame);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, withUntouched({"a.mp3", "../Album/one.mp3", "../../other/x.mp3", "c.mp3", kBom + "e.mp3",
                                    "rel.mp3", "Album\\f.mp3"}));

    // An entry whose relative form leads to another file stays absolute.
    const playlist::SameFileCheck onlyBelow = [](const QByteArray& a, const QByteArray&) {
        // Says no as soon as the first path has ".." in it, so a.mp3 passes while the upward form
        // of /m/b.mp3 is refused. When the refused entry is the only one, as in the last check of
        // this test, there is no result at all.
        return !a.contains("..");
    };
    EXPECT_EQ(playlist::relativePaths(E({"/m/lists/a.mp3", "/m/b.mp3"}), "/m/lists", onlyBelow),
              E({"a.mp3", "/m/b.mp3"}));

    EXPECT_FALSE(playlist::relativePaths(withUntouched({"rel.mp3"}), "/m/lists", kAlwaysSame));
    EXPECT_FALSE(playlist::relativePaths(E({"/m/a.mp3"}), {}, kAlwaysSame)) << "no list folder";
    EXPECT_FALSE(playlist::relativePaths(E({"/m/b.mp3"}), "/m/lists", onlyBelow)) << "nothing could change";
}

TEST(PathRewrites, TheMenuTestsAgreeWithTheRewrites)
{
    // The menu's questions take only the entries and the folder, so they cannot know of a check
    // that refuses a rewrite. They are compared with rewrites for which every pair counts as the
    // same file; after a refusal the answers could differ.
    const playlist::SameFileCheck same = kAlwaysSame;
    const Entries lists[] = {
        {}, kUntouched, withUntouched({"rel.mp3"}), withUntouched({"/abs.mp3"}), E({"C:\\a.mp3", "/a.mp3"}),
        {kBom + "a.mp3"}, {kBom + "/a.mp3"}, E({"a.mp3", "/b.mp3"}),
    };
    for (const Entries& entries : lists) {
        for (const QByteArray& folder : {QByteArray("/m"), QByteArray()}) {
            EXPECT_EQ(playlist::hasRelativePaths(entries, folder),
                      playlist::absolutePaths(entries, folder, holding({}), same).has_value())
                << testing::PrintToString(entries);
            EXPECT_EQ(playlist::hasAbsolutePaths(entries, folder),
                      playlist::relativePaths(entries, folder, same).has_value())
                << testing::PrintToString(entries);
        }
    }
}

TEST(PathRewrites, SaveAsIntoAnotherFolderKeepsNamingTheSameFiles)
{
    // Each relative entry is read against /m/lists and then written as seen from the new folder.
    // a.mp3 is /m/lists/a.mp3, so it becomes ../a.mp3 for /m/lists/sub and lists/a.mp3 for /m.
    // Album\two.mp3 is found with slashes and is saved that way. Absolute and Windows paths do not
    // depend on the folder and stay.
    const Entries entries = withUntouched({"a.mp3", "../Album/one.mp3", "Album\\two.mp3", "/abs/x.mp3",
                                           "C:\\Music\\y.mp3", kBom + "b.mp3"});
    const auto existing = holding({"/m/lists/Album/two.mp3"});
    const struct {
        const char* to;
        Entries saved;
    } cases[] = {
        {"/m/lists/sub", withUntouched({"../a.mp3", "../../Album/one.mp3", "../Album/two.mp3", "/abs/x.mp3",
                                        "C:\\Music\\y.mp3", kBom + "../b.mp3"})},
        {"/m", withUntouched({"lists/a.mp3", "Album/one.mp3", "lists/Album/two.mp3", "/abs/x.mp3",
                              "C:\\Music\\y.mp3", kBom + "lists/b.mp3"})},
        {"/elsewhere", withUntouched({"../m/lists/a.mp3", "../m/Album/one.mp3", "../m/lists/Album/two.mp3",
                                      "/abs/x.mp3", "C:\\Music\\y.mp3", kBom + "../m/lists/b.mp3"})},
    };
    for (const auto& c : cases) {
        const auto saved = playlist::savedAsPaths(entries, "/m/lists", c.to, existing, kAlwaysSame);
        ASSERT_TRUE(saved) << c.to;
        EXPECT_EQ(*saved, c.saved) << c.to;
    }
    // Where no relative path names the file, its absolute path does.
    const playlist::SameFileCheck never = [](const QByteArray&, const QByteArray&) { return false; };
    // The fallback is the joined path without cleaning: /m/lists/../b.mp3 is not shortened to
    // /m/b.mp3, since that text could lead to another file.
    EXPECT_EQ(playlist::savedAsPaths(E({"a.mp3", "../b.mp3"}), "/m/lists", "/n", existing, never),
              E({"/m/lists/a.mp3", "/m/lists/../b.mp3"}));
}

TEST(PathRewrites, SaveAsIntoTheSameFolderOrWithNothingToRewriteKeepsEveryByte)
{
    const Entries entries = withUntouched({"a.mp3", "Album\\two.mp3", "/abs/x.mp3"});
    // The target is compared in its cleaned form, so all four spellings are /m/lists. No result
    // means the entries are saved as they stand, and even the backslash entry is not respelled.
    for (const char* to : {"/m/lists", "/m/lists/", "/m//lists", "/m/lists/sub/.."})
        EXPECT_FALSE(playlist::savedAsPaths(entries, "/m/lists", to, holding({}), kAlwaysSame)) << to;
    // A sibling folder's "../" already names the same file from there.
    EXPECT_FALSE(playlist::savedAsPaths(E({"../z.mp3", "/abs/x.mp3"}), "/a/x", "/a/y", holding({}), kAlwaysSame));
    // Without a list folder the entries were read against the start folder.
    const QByteArray start = playlist::startFolder();
    EXPECT_FALSE(playlist::savedAsPaths(E({"a.mp3"}), {}, start, holding({}), kAlwaysSame));
    const auto moved = playlist::savedAsPaths(E({"a.mp3"}), {}, start + "/sub", holding({}), kAlwaysSame);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, E({"../a.mp3"}));
}

// ---- lists that come in -------------------------------------------------------

Entries joined(Entries first, const Entries& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(Arrivals, TheFirstListIntoAnEmptyPlaylistGivesTheFolderLaterOnesNameTheirOwnFiles)
{
    const QByteArray start = playlist::startFolder();
    // The start folder depends on where the test runs, so the expected prefix is worked out here
    // instead of written down.
    const QByteArray fromStart = playlist::relativePath("/m/B", start) + "/";
    const Entries a = E({"#EXTM3U", "#EXTINF:1,A one", "songs/a1.mp3", "songs/same.mp3"});
    const Entries b = E({"#EXTM3U", "#EXTINF:1,B one", "songs/b1.mp3", "songs/same.mp3", "/abs/x.mp3",
                         "http://radio.example/s", "C:\\Music\\w.mp3", ""});
    // List b as it must read from /m/A: songs/b1.mp3 is /m/B/songs/b1.mp3 and so becomes
    // ../B/songs/b1.mp3. songs/same.mp3 stands in both lists but names two different files; left
    // as it was, b's entry would name the one in /m/A. Only the header goes, the other '#' line
    // stays.
    const Entries bFromA = E({"#EXTINF:1,B one", "../B/songs/b1.mp3", "../B/songs/same.mp3", "/abs/x.mp3",
                              "http://radio.example/s", "C:\\Music\\w.mp3", ""});
    struct Arrival {
        QByteArray file;     // a file, or
        Entries list;        // a list read from
        QByteArray listFrom; // this folder
    };
    const playlist::SameFileCheck never = [](const QByteArray&, const QByteArray&) { return false; };
    const struct {
        const char* name;
        // Arrivals is told whether the playlist is empty, not what it holds. A list gives its
        // folder only while there are no entries yet, neither from before nor from an earlier
        // arrival. A file that came first counts as an entry, but an empty list adds none, so the
        // list after it still sets the folder, to /m/B, and keeps its header.
        bool empty;         // the playlist before
        QByteArray folder;  // its folder before
        std::vector<Arrival> arrivals;
        Entries entries;    // what is appended
        std::optional<QByteArray> folderAfter;
        playlist::SameFileCheck same = kAlwaysSame;
    } cases[] = {
        {"one list into an empty playlist gives its folder, every byte kept", true, "/old",
         {{{}, a, "/m/A"}}, a, "/m/A"},
        {"of two lists the first gives the folder; the second's header goes", true, "",
         {{{}, a, "/m/A"}, {{}, b, "/m/B"}}, joined(a, bFromA), "/m/A"},
        {"into a playlist that holds entries the folder stays", false, "/m/A",
         {{{}, b, "/m/B"}}, bFromA, std::nullopt},
        {"without a folder, the start folder is the one that stays", false, "",
         {{{}, E({"songs/b1.mp3"}), "/m/B"}}, {fromStart + "songs/b1.mp3"}, std::nullopt},
        {"a file first: the list's folder stays the playlist's", true, "/m/A",
         {{"/x/f.mp3", {}, {}}, {{}, b, "/m/B"}}, joined(E({"/x/f.mp3"}), bFromA), std::nullopt},
        {"an empty list into an empty playlist gives its folder, and so does the next", true, "",
         {{{}, {}, "/m/A"}, {{}, b, "/m/B"}}, b, "/m/B"},
        {"from the playlist's own folder every byte stays but the header", false, "/m/B",
         {{{}, b, "/m/B"}}, Entries(b.begin() + 1, b.end()), std::nullopt},
        {"a header behind a byte-order mark goes too; one that is not first stays", false, "/m/B",
         {{{}, {kBom + "#EXTM3U", "b.mp3", "#EXTM3U"}, "/m/B"}}, E({"b.mp3", "#EXTM3U"}), std::nullopt},
        {"where no relative path names the file, its absolute path does", false, "/m/A",
         {{{}, E({"songs/b1.mp3", "../b2.mp3"}), "/m/B"}}, E({"/m/B/songs/b1.mp3", "/m/B/../b2.mp3"}),
         std::nullopt, never},
    };
    for (const auto& c : cases) {
        playlist::Arrivals arriving(c.empty, c.folder, holding({}), c.same);
        for (const Arrival& arrival : c.arrivals) {
            if (arrival.file.isEmpty())
                arriving.addList(arrival.list, arrival.listFrom);
            else
                arriving.addFile(arrival.file);
        }
        EXPECT_EQ(arriving.entries(), c.entries) << c.name;
        EXPECT_EQ(arriving.folder(), c.folderAfter) << c.name;
    }
}

// On a real disk: a folder reached through a symbolic link, where "../"
// written by text would leave from where the link points.
class PathsOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QFile::encodeName(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("music/Album")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists")));
        for (const char* name : {"music/Album/one.mp3", "music/two.mp3"}) {
            QFile file(QFile::decodeName(root + "/" + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The first argument is what the link points to. On the disk linked/.. is therefore music,
        // while the text alone would make it the temporary folder.
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("music/Album")), dir.filePath(QStringLiteral("linked"))));
    }
    QTemporaryDir dir;
    QByteArray root;
};

TEST_F(PathsOnDisk, SameFileAsksTheDisk)
{
    EXPECT_TRUE(playlist::sameFile(root + "/music/Album/one.mp3", root + "/linked/one.mp3"));
    EXPECT_TRUE(playlist::sameFile(root + "/music/Album/../two.mp3", root + "/music/two.mp3"));
    EXPECT_FALSE(playlist::sameFile(root + "/music/two.mp3", root + "/music/Album/one.mp3"));
    EXPECT_FALSE(playlist::sameFile(root + "/music/two.mp3", root + "/none.mp3"));
    // Two paths that both name nothing count as the same, but one missing beside one present does
    // not. Under this check entries for absent files can still be rewritten, while a path to a
    // real file cannot be swapped for one that leads nowhere.
    EXPECT_TRUE(playlist::sameFile(root + "/none.mp3", root + "/gone.mp3"));
}

TEST_F(PathsOnDisk, MakeRelativeThroughALinkedFolderKeepsWhatWouldLeadElsewhere)
{
    // From linked (music/Album), "../" is music, not the temporary folder:
    // "../music/two.mp3" and "../music/Album/one.mp3" would name nothing.
    const Entries entries = {root + "/music/Album/one.mp3", root + "/music/two.mp3", root + "/linked/one.mp3"};
    const auto made = playlist::relativePaths(entries, root + "/linked");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, (Entries{root + "/music/Album/one.mp3", root + "/music/two.mp3", "one.mp3"}));
    // From the real folder each becomes relative.
    const auto fromMusic = playlist::relativePaths(entries, root + "/music");
    ASSERT_TRUE(fromMusic);
    EXPECT_EQ(*fromMusic, E({"Album/one.mp3", "two.mp3", "../linked/one.mp3"}));
}

TEST_F(PathsOnDisk, EverySavedLineNamesTheFileItNamedBefore)
{
    const Entries entries = {"../music/Album/one.mp3", "../music\\two.mp3", "../music/Album/../two.mp3",
                             "#EXTINF:1,x", root + "/music/two.mp3"};
    const QByteArray from = root + "/lists";
    // The parent folder, a folder elsewhere, that same folder through the link, and one below the
    // old folder. The last is made first, because the disk can follow "../" only out of a folder
    // that exists.
    for (const QByteArray& to : {root, root + "/music/Album", root + "/linked", root + "/lists/new"}) {
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(to)));
        const auto saved = playlist::savedAsPaths(entries, from, to);
        ASSERT_TRUE(saved) << to.constData();
        ASSERT_EQ(saved->size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            // Two different texts can both be right, so the old line is resolved from the old
            // folder and the new line from the new one, and the disk is asked whether they meet in
            // one file.
            const QByteArray before = playlist::resolvedEntry(entries[i], from);
            const QByteArray after = playlist::resolvedEntry((*saved)[i], to);
            if (!playlist::namesFile(entries[i])) {
                EXPECT_EQ((*saved)[i], entries[i]);
                continue;
            }
            // Needed beside sameFile, which also says yes to two paths that name nothing.
            EXPECT_TRUE(playlist::pathExists(after)) << (*saved)[i].constData() << " from " << to.constData();
            EXPECT_TRUE(playlist::sameFile(before, after)) << (*saved)[i].constData() << " from " << to.constData();
        }
    }
}

} // namespace
