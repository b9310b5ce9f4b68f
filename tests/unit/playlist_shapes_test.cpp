// Playlists as other programs write them, read through the loader: what each
// gives, what its entries resolve to, and what the clean-ups make of an
// extended list once saved.
#include "playlist/cleanups.h"
#include "playlist/listfolder.h"
#include "playlist/m3u.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using playlist::Entries;
using playlist::M3uRead;

// The three bytes of the UTF-8 mark. The cases below expect the loader to leave them on the front
// of the first entry, and resolvedEntry to drop them from a path but keep them on a header line.
const QByteArray kBom("\xEF\xBB\xBF");

// Text as UTF-16 with its byte-order mark.
QByteArray utf16(const QString& text, bool little)
{
    // The mark itself is written in the chosen byte order, FF FE for little-endian and FE FF for
    // big-endian, and the loader has nothing else here to tell the two apart by.
    QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // Walking a QString gives UTF-16 code units, not characters, so U+1F3B5 goes out as its two
    // surrogates D83C and DFB5, which is just what a UTF-16 file holds.
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // The size of 1 matters: half of these bytes are zero for plain letters, and a QByteArray
        // made from a bare char pointer would stop at them. An 'a' becomes 61 00 when little, 00
        // 61 when big.
        out += little ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return out;
}

// The folder every shape is read from: lists/ beside music/, which holds the
// files the shapes name.
class Shapes : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Entries are bytes, so the expected paths are built from the folder's name in its on-disk
        // encoding rather than from a QString.
        root = QFile::encodeName(dir.path());
        // mkpath makes the parents too, so lists/ comes into being along with lists/Album.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists/Album")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("music")));
        // The last name is the UTF-8 spelling of kEte. The two must stay in step, or the UTF-16
        // cases resolve to a path that is not there.
        for (const QByteArray& name : {QByteArray("lists/Album/one.mp3"), QByteArray("music/two.mp3"),
                                       QByteArray("lists/\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb5.mp3")}) {
            QFile file(QFile::decodeName(root + "/" + name));
            // Opening for writing is enough to create the file. It stays empty, since the tests
            // ask whether a path exists and not what the file holds.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Writes the bytes as a list inside lists/ and reads it back through the loader. The checks
    // here are EXPECT and not ASSERT because a fatal gtest assertion can stand only in a function
    // returning void.
    M3uRead load(const QByteArray& bytes, const char* name = "list.m3u")
    {
        const QString path = dir.filePath(QStringLiteral("lists/") + QLatin1String(name));
        QFile file(path);
        // Cases of one test share a file name, so a shorter list must not keep the tail of the
        // longer one before it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The loader opens the path on its own, so the buffered bytes have to reach the disk
        // first.
        file.close();
        return playlist::loadM3u(path);
    }

    // Must be the folder load() writes to, because relative entries are resolved against it.
    QByteArray folder() const { return root + "/lists"; }

    // Removes the whole tree when the fixture goes. gtest builds a new fixture for each test, so
    // no list is left over from one test to the next.
    QTemporaryDir dir;
    QByteArray root;
};

const QString kEte = QStringLiteral("\u00e9t\u00e9 \U0001F3B5.mp3");

TEST_F(Shapes, EachReadsAsItsEntriesAndResolvesToItsFiles)
{
    const QByteArray one = root + "/lists/Album/one.mp3";
    // Resolving joins the folder and the entry and leaves "../" and "./" standing, so the expected
    // path is spelled with them and not in its shortened form.
    const QByteArray two = root + "/lists/../music/two.mp3";
    const QByteArray ete = root + "/lists/" + kEte.toUtf8();
    // In each row entries and resolved run in step, one resolved path for one entry. Header and
    // title lines, blank lines, URLs and the drive path have "" there.
    const struct {
        const char* name;
        QByteArray file;
        Entries entries;
        // What each entry resolves to; "" where the entry is left as it is.
        std::vector<QByteArray> resolved;
    } cases[] = {
        {"extended, CR LF",
         "#EXTM3U\r\n#EXTINF:201,Artist - One\r\nAlbum/one.mp3\r\n#EXTINF:-1,Radio\r\nhttp://radio.example/live\r\n",
         {"#EXTM3U", "#EXTINF:201,Artist - One", "Album/one.mp3", "#EXTINF:-1,Radio", "http://radio.example/live"},
         {"", "", one, "", ""}},
        {"LF ends", "Album/one.mp3\n../music/two.mp3\n", {"Album/one.mp3", "../music/two.mp3"}, {one, two}},
        {"CR ends", "Album/one.mp3\r../music/two.mp3\r", {"Album/one.mp3", "../music/two.mp3"}, {one, two}},
        {"mixed ends, the last without one", "Album/one.mp3\r\n\n../music/two.mp3",
         {"Album/one.mp3", "", "../music/two.mp3"}, {one, "", two}},
        {"UTF-8 BOM before a path", kBom + "Album/one.mp3\r\n", {kBom + "Album/one.mp3"}, {one}},
        {"UTF-8 BOM before the header", kBom + "#EXTM3U\n#EXTINF:1,x\nAlbum/one.mp3\n",
         {kBom + "#EXTM3U", "#EXTINF:1,x", "Album/one.mp3"}, {"", "", one}},
        {"UTF-16 LE, CR LF", utf16(QStringLiteral("#EXTM3U\r\n#EXTINF:3,\u00e9t\u00e9\r\n") + kEte + "\r\n", true),
         {"#EXTM3U", "#EXTINF:3,\xc3\xa9t\xc3\xa9", kEte.toUtf8()}, {"", "", ete}},
        {"UTF-16 BE, LF", utf16(kEte + QStringLiteral("\nAlbum\\one.mp3\n"), false),
         {kEte.toUtf8(), "Album\\one.mp3"}, {ete, one}},
        {"UTF-16 with nothing after the mark", "\xFF\xFE", {}, {}},
        {"Windows paths", "Album\\one.mp3\r\n..\\music\\two.mp3\r\nC:\\Music\\three.mp3\r\n",
         {"Album\\one.mp3", "..\\music\\two.mp3", "C:\\Music\\three.mp3"},
         {one, two, ""}}, // a drive path names no file here: left as it is
        {"absolute and relative with ../", (root + "/music/two.mp3\r\n../music/two.mp3\r\n./Album/one.mp3\r\n"),
         {root + "/music/two.mp3", "../music/two.mp3", "./Album/one.mp3"},
         {root + "/music/two.mp3", two, root + "/lists/./Album/one.mp3"}},
        {"URLs", "http://radio.example/a.mp3\r\nhttps://x.example/b?c=d\r\nfile:///m/c.mp3\r\n",
         {"http://radio.example/a.mp3", "https://x.example/b?c=d", "file:///m/c.mp3"}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        const M3uRead read = load(c.file);
        ASSERT_EQ(read.status, M3uRead::Status::Ok) << c.name;
        EXPECT_EQ(read.entries, c.entries) << c.name;
        // The loop below indexes read.entries by the positions of c.resolved, so a difference in
        // length has to stop the test here.
        ASSERT_EQ(read.entries.size(), c.resolved.size()) << c.name;
        for (size_t i = 0; i < c.resolved.size(); ++i) {
            const QByteArray resolved = playlist::resolvedEntry(read.entries[i], folder());
            if (c.resolved[i].isEmpty()) {
                // Left as it is means byte for byte: a blank entry stays blank, and a marked
                // header comes back with its mark.
                EXPECT_EQ(resolved, read.entries[i]) << c.name << ", entry " << i;
                continue;
            }
            EXPECT_EQ(resolved, c.resolved[i]) << c.name << ", entry " << i;
            if (!c.resolved[i].contains("C:")) {
                // Equal text is not enough: the path must also lead to a file that SetUp made,
                // which tests the "../" and backslash spellings against the disk.
                EXPECT_TRUE(playlist::sameFile(resolved, c.resolved[i]) && playlist::pathExists(resolved))
                    << c.name << ", entry " << i;
            }
        }
    }
}

TEST_F(Shapes, UTF16ThatIsNotIsRefusedWithAMessageNamingTheFile)
{
    // The sizes are given because the bytes contain NULs. Some literals are split after the mark
    // so that the letter 'a' is not read as one more digit of the hex escape. In the second row 3C
    // D8 is the unit D83C, a high surrogate with nothing after it.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"odd count of bytes", QByteArray("\xFF\xFE" "a\0b", 5)},
        {"lone high surrogate at the end", QByteArray("\xFF\xFE" "a\0\x3c\xd8", 6)},
        {"high surrogate before a letter", QByteArray("\xFE\xFF\xd8\x3c\0a", 6)},
        {"lone low surrogate", QByteArray("\xFF\xFE\x00\xdc\r\0", 6)},
    };
    for (const auto& c : cases) {
        const M3uRead read = load(c.file, "bad.m3u8");
        EXPECT_EQ(read.status, M3uRead::Status::NotUtf16) << c.name;
        // The message is built from the path and the failed read together, so it can name both the
        // file and the encoding.
        const QString message = playlist::loadProblem(dir.filePath(QStringLiteral("lists/bad.m3u8")), read);
        EXPECT_TRUE(message.contains(QStringLiteral("bad.m3u8"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("UTF-16"))) << message.toStdString();
    }
}

TEST_F(Shapes, AUtf16ListSavesAsUtf8WithCrLf)
{
    // Unlike the UTF-8 mark, the UTF-16 mark is not carried into the first entry, so the saved
    // bytes begin directly with the header.
    const M3uRead read = load(utf16(QStringLiteral("#EXTM3U\n") + kEte + "\n", true), "wide.m3u8");
    ASSERT_EQ(read.status, M3uRead::Status::Ok);
    EXPECT_EQ(playlist::m3uBytes(read.entries), "#EXTM3U\r\n" + kEte.toUtf8() + "\r\n");
}

TEST(PlaylistName, M3uAndM3u8InAnyCase)
{
    for (const char* name : {"a.m3u", "/m/A.M3U", "a.m3u8", "/m/list.M3U8", "x.M3u8"})
        EXPECT_TRUE(playlist::isPlaylistName(name)) << name;
    // The last extension decides, so a.m3u8.mp3 is no playlist, and a bare "m3u" without a dot is
    // none either.
    for (const char* name : {"a.mp3", "a.m3u8.mp3", "m3u", "a.m3u9", "a.m3", ""})
        EXPECT_FALSE(playlist::isPlaylistName(name)) << name;
}

// An extended list as a peer writes it, with a title shared by two songs, a
// duplicate, an empty line, a missing file and a closing comment.
const QByteArray kExtended = "#EXTM3U\r\n"
                             "#EXTINF:10,Bee\r\n"
                             "/m/b 10.mp3\r\n"
                             "#EXTINF:20,Ant\r\n"
                             "#EXTVLCOPT:start-time=5\r\n"
                             "/z/a 2.mp3\r\n"
                             "\r\n"
                             "/m/c.mp3\r\n"
                             "#EXTINF:30,Shared\r\n"
                             "/m/b 10.mp3\r\n"
                             "#EXTINF:30,Shared\r\n"
                             "/a/d 1.mp3\r\n"
                             "#the end\r\n";

TEST(ExtendedCleanUps, SavedByteForByte)
{
    const M3uRead read = playlist::splitM3u(kExtended);
    ASSERT_EQ(read.status, M3uRead::Status::Ok);
    // A reference into read, which therefore has to outlive the table of cases.
    const Entries& entries = read.entries;
    // The blank line counts as an entry here. It is missing from the saved texts below because
    // m3uBytes leaves empty entries out.
    ASSERT_EQ(entries.size(), 13u);
    // Takes the place of the disk, so the made-up paths need no files: one path is missing and the
    // others are present.
    const playlist::FileCheck present = [](const QByteArray& path) { return path != "/z/a 2.mp3"; };
    // In the saved texts a song's '#' lines travel with it, the header stays first and the closing
    // comment last. The two "/m/b 10.mp3" entries tie when sorted and keep their old order, Bee
    // before Shared. Removing the duplicate drops the second one with its own title, while the
    // equal title above "/a/d 1.mp3" stays.
    const struct {
        const char* name;
        Entries cleaned;
        QByteArray saved;
    } cases[] = {
        {"Sort by Path", playlist::arranged(entries, playlist::pathOrder(entries)),
         "#EXTM3U\r\n"
         "#EXTINF:30,Shared\r\n/a/d 1.mp3\r\n"
         "#EXTINF:10,Bee\r\n/m/b 10.mp3\r\n"
         "#EXTINF:30,Shared\r\n/m/b 10.mp3\r\n"
         "/m/c.mp3\r\n"
         "#EXTINF:20,Ant\r\n#EXTVLCOPT:start-time=5\r\n/z/a 2.mp3\r\n"
         "#the end\r\n"},
        {"Sort by File Name", playlist::arranged(entries, playlist::fileNameOrder(entries)),
         "#EXTM3U\r\n"
         "#EXTINF:20,Ant\r\n#EXTVLCOPT:start-time=5\r\n/z/a 2.mp3\r\n"
         "#EXTINF:10,Bee\r\n/m/b 10.mp3\r\n"
         "#EXTINF:30,Shared\r\n/m/b 10.mp3\r\n"
         "/m/c.mp3\r\n"
         "#EXTINF:30,Shared\r\n/a/d 1.mp3\r\n"
         "#the end\r\n"},
        {"Reverse Order", playlist::arranged(entries, playlist::reversedOrder(entries)),
         "#EXTM3U\r\n"
         "#EXTINF:30,Shared\r\n/a/d 1.mp3\r\n"
         "#EXTINF:30,Shared\r\n/m/b 10.mp3\r\n"
         "/m/c.mp3\r\n"
         "#EXTINF:20,Ant\r\n#EXTVLCOPT:start-time=5\r\n/z/a 2.mp3\r\n"
         "#EXTINF:10,Bee\r\n/m/b 10.mp3\r\n"
         "#the end\r\n"},
        {"Remove Duplicates", playlist::without(entries, playlist::duplicatePositions(entries)),
         "#EXTM3U\r\n"
         "#EXTINF:10,Bee\r\n/m/b 10.mp3\r\n"
         "#EXTINF:20,Ant\r\n#EXTVLCOPT:start-time=5\r\n/z/a 2.mp3\r\n"
         "/m/c.mp3\r\n"
         "#EXTINF:30,Shared\r\n/a/d 1.mp3\r\n"
         "#the end\r\n"},
        {"Remove Missing Files", playlist::without(entries, playlist::missingPositions(entries, "/", present)),
         "#EXTM3U\r\n"
         "#EXTINF:10,Bee\r\n/m/b 10.mp3\r\n"
         "/m/c.mp3\r\n"
         "#EXTINF:30,Shared\r\n/m/b 10.mp3\r\n"
         "#EXTINF:30,Shared\r\n/a/d 1.mp3\r\n"
         "#the end\r\n"},
    };
    // Compared as std::string, which gtest prints as quoted text when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(playlist::m3uBytes(c.cleaned).toStdString(), c.saved.toStdString()) << c.name;
    // Sorted, the list counts as sorted, though its lines stand between.
    EXPECT_TRUE(playlist::inPathOrder(playlist::arranged(entries, playlist::pathOrder(entries))));
    EXPECT_TRUE(playlist::inFileNameOrder(playlist::arranged(entries, playlist::fileNameOrder(entries))));
    // The list as written has /z/a 2.mp3 ahead of /m/c.mp3, so a check that said yes to everything
    // would fail here.
    EXPECT_FALSE(playlist::inPathOrder(entries));
}

} // namespace
