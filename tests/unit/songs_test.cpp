// The songs behind the entries: row texts, titles written from tags, the
// artist and album order, the totals, and the model that shows them.
#include "playlist/playlistmodel.h"
#include "playlist/songs.h"
#include "support/tag_source_double.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using playlist::Entries;
using playlist::Entry;
using tags::Tags;

// Each text becomes one entry, byte for byte up to its first NUL. Order and duplicates are kept,
// so a test can name an entry by its row.
Entries E(std::initializer_list<const char*> texts)
{
    Entries out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

// A length of -1 stands for one that isn't known, which lengthText turns into an empty text, while
// 0 would show as 0:00. Year and genre are not set here, so they keep the defaults of Tags.
Tags song(const char* artist, const char* title, const char* album = "", int seconds = -1, int track = 0, int disc = 0)
{
    Tags t;
    t.artist = QString::fromUtf8(artist);
    t.title = QString::fromUtf8(title);
    t.album = QString::fromUtf8(album);
    t.seconds = seconds;
    t.track = track;
    t.disc = disc;
    return t;
}

// Plays the part of the tags already read, keyed by the exact bytes of an entry. The lookup holds
// a pointer to this object and hands out pointers into its hash, so the object must outlive the
// lookup, and nothing may be inserted while such a pointer is in use.
struct Known {
    QHash<QByteArray, Tags> tags;
    playlist::TagsOf lookup() const
    {
        return [this](const Entry& e) {
            // The iterator gives the address of the stored value; QHash::value would give a copy
            // that is gone after the return. A null result means nothing is known of the file,
            // which differs from Tags with empty fields: those were read and found bare.
            const auto it = tags.constFind(e);
            return it == tags.cend() ? nullptr : &*it;
        };
    }
};

TEST(Songs, LengthsAndExtinfLinesAreRead)
{
    // The cases sit on the edges of the format. 599 is the last length before the minutes take two
    // digits, and 3725 = 3600 + 2 * 60 + 5 shows that minutes get a leading zero once there are
    // hours.
    const std::pair<int, const char*> lengths[] = {{-1, ""}, {0, "0:00"}, {65, "1:05"}, {599, "9:59"},
                                                   {3600, "1:00:00"}, {3725, "1:02:05"}};
    for (const auto& [seconds, text] : lengths)
        EXPECT_EQ(playlist::lengthText(seconds), QString::fromUtf8(text)) << seconds;

    // For lines that are not EXTINF the seconds and title are fillers that nothing compares. The
    // others fix the rules: the number ends at the first blank or comma, the title starts after
    // the comma, a missing comma leaves the title empty, and a number that can't be read gives -1.
    const struct {
        const char* line;
        bool extinf;
        int seconds;
        const char* title;
    } lines[] = {
        {"#EXTINF:123,Abba - Waterloo", true, 123, "Abba - Waterloo"},
        {"#EXTINF:-1,Radio", true, -1, "Radio"},
        {"#EXTINF:7", true, 7, ""},
        {"#EXTINF:42 tvg-id=\"x\",Named", true, 42, "Named"},
        {"\xEF\xBB\xBF#EXTINF:5,Marked", true, 5, "Marked"},
        {"#EXTINF:x,Odd", true, -1, "Odd"},
        {"#EXTM3U", false, 0, ""},
        {"/m/a.mp3", false, 0, ""},
    };
    for (const auto& c : lines) {
        const auto got = playlist::extinfOf(Entry(c.line));
        ASSERT_EQ(got.has_value(), c.extinf) << c.line;
        // Guards the dereference: in the rows that expect no EXTINF, got is empty here.
        if (got) {
            EXPECT_EQ(got->seconds, c.seconds) << c.line;
            EXPECT_EQ(got->title, QString::fromUtf8(c.title)) << c.line;
        }
    }
    // Row 3 finds its line at row 1 across the comment between them. Row 4 follows another file
    // directly, so the search upwards has to end there instead of going on to row 1.
    const Entries list = E({"#EXTM3U", "#EXTINF:1,A", "#comment", "/m/a.mp3", "/m/b.mp3", "#EXTINF:2,C", "/m/c.mp3"});
    EXPECT_EQ(playlist::extinfRow(list, 3), 1);
    EXPECT_EQ(playlist::extinfRow(list, 4), -1); // a.mp3's line is not b.mp3's
    EXPECT_EQ(playlist::extinfRow(list, 6), 5);
}

TEST(Songs, RowTextsComeFromExtinfThenTagsThenTheName)
{
    const Tags full = song("Abba", "Waterloo", "Waterloo", 165);
    const Tags titleOnly = song("", "Intro", "", 5);
    const Tags artistOnly = song("Björk", "", "", 3725);
    const Tags lengthOnly = song("", "", "", 61);
    // 200 seconds is 3:20 and the tags' 165 is 2:45, so the length a row shows tells which of the
    // two it came from.
    const playlist::Extinf extinf{200, QStringLiteral("Written - By Hand")};
    const playlist::Extinf extinfNoLength{-1, QStringLiteral("Given")};
    // The tags are pointers to the locals above, and null means the file's tags are not known.
    // With only an artist the file's name takes the place of the title, and just its last suffix
    // is cut: Track.One.mp3 in folder a.b gives Track.One.
    const struct {
        const char* entry;
        std::optional<playlist::Extinf> extinf;
        const Tags* tags;
        const char* text;
        const char* length;
    } cases[] = {
        {"/m/01 w.mp3", std::nullopt, &full, "Abba \u2013 Waterloo", "2:45"},
        {"/m/01 w.mp3", std::nullopt, &titleOnly, "Intro", "0:05"},
        {"/m/a.b/Track.One.mp3", std::nullopt, &artistOnly, "Björk \u2013 Track.One", "1:02:05"},
        {"/m/plain.mp3", std::nullopt, &lengthOnly, "plain", "1:01"},
        {"/m/plain.mp3", std::nullopt, nullptr, "plain", ""},
        {"relative/noext", std::nullopt, nullptr, "noext", ""},
        // The list's own title wins; the file's length is the truer one.
        {"/m/01 w.mp3", extinf, &full, "Written - By Hand", "2:45"},
        {"/m/01 w.mp3", extinf, nullptr, "Written - By Hand", "3:20"},
        {"/m/01 w.mp3", extinfNoLength, nullptr, "Given", ""},
    };
    for (const auto& c : cases) {
        const playlist::SongRow row = playlist::songRow(Entry(c.entry), c.extinf, c.tags);
        EXPECT_EQ(row.text, QString::fromUtf8(c.text)) << c.entry;
        EXPECT_EQ(row.length, QString::fromUtf8(c.length)) << c.entry;
    }
    // A field without a value gets no line, and the entry itself comes last. With nothing known
    // the description therefore shrinks to the entry alone, as the second check shows.
    EXPECT_EQ(playlist::songDescription("/m/01 w.mp3", std::nullopt, &full),
              QStringLiteral("Artist: Abba\nTitle: Waterloo\nAlbum: Waterloo\nLength: 2:45\n/m/01 w.mp3"));
    EXPECT_EQ(playlist::songDescription("/m/x.mp3", std::nullopt, nullptr), QStringLiteral("/m/x.mp3"));
}

TEST(Songs, TotalsCountFileEntriesAndTheirKnownLengths)
{
    // 200 songs of 240 seconds are 48000 seconds, or 800 minutes, which the full list must show as
    // 13 h 20 min.
    Known known;
    for (int i = 0; i < 200; ++i)
        known.tags.insert("/m/" + QByteArray::number(i) + ".mp3", song("A", "T", "", 240));
    Entries full;
    for (int i = 0; i < 200; ++i)
        full.push_back("/m/" + QByteArray::number(i) + ".mp3");
    // In the third list 240 seconds from the tags and 90 from the EXTINF line make 330, or 5.5
    // minutes, shown rounded as 6. Streams and the Windows path are not counted as songs. A song
    // without a known length adds nothing to the sum but is named in the brackets.
    const struct {
        Entries entries;
        const char* text;
    } cases[] = {
        {{}, "0 songs, 0 min"},
        {full, "200 songs, 13 h 20 min"},
        {E({"#EXTM3U", "/m/1.mp3", "http://radio/x", "#EXTINF:90,Known", "/m/none.mp3"}), "2 songs, 6 min"},
        {E({"/m/1.mp3", "/m/none.mp3"}), "2 songs, 4 min (1 without a known length)"},
        {E({"/m/none.mp3", "/m/other.mp3", "C:\\w.mp3"}), "2 songs, 0 min (2 without a known length)"},
        {E({"/m/none.mp3"}), "1 song, 0 min (1 without a known length)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist::totalsText(playlist::totalsOf(c.entries, known.lookup())), QString::fromUtf8(c.text))
            << testing::PrintToString(c.entries);
}

TEST(Songs, AddTitlesFromTagsWritesOneExtinfLineBeforeEachFile)
{
    Known known;
    known.tags.insert("/m/a.mp3", song("Abba", "Waterloo", "W", 165));
    known.tags.insert("/m/t.mp3", song("", "Only Title", "", 61));
    known.tags.insert("/m/n.mp3", song("", "", "", 12)); // a length, no tags
    known.tags.insert("/m/u.mp3", song("Ünïcode", "Tïtle\nbro\rken\x01", "", 3));
    // No expected list means there is nothing to change, which callers can tell apart from a
    // changed list. A list that already has the right lines, one without files and an empty one
    // all end that way.
    const struct {
        const char* name;
        Entries entries;
        std::optional<Entries> expected;
    } cases[] = {
        {"plain list gets a header",
         E({"/m/a.mp3", "/m/t.mp3", "/m/n.mp3", "/m/gone.mp3"}),
         E({"#EXTM3U", "#EXTINF:165,Abba - Waterloo", "/m/a.mp3", "#EXTINF:61,Only Title", "/m/t.mp3",
            "#EXTINF:12,n.mp3", "/m/n.mp3", "#EXTINF:-1,gone.mp3", "/m/gone.mp3"})},
        {"old title replaced, other lines and streams stay",
         E({"#EXTM3U", "#EXTINF:1,Old", "#PLAYLIST:x", "/m/a.mp3", "#EXTINF:-1,Radio", "http://r/s", "#tail"}),
         E({"#EXTM3U", "#PLAYLIST:x", "#EXTINF:165,Abba - Waterloo", "/m/a.mp3", "#EXTINF:-1,Radio", "http://r/s",
            "#tail"})},
        {"a line break in a tag stays on one line",
         E({"\xEF\xBB\xBF#EXTM3U", "/m/u.mp3"}),
         E({"\xEF\xBB\xBF#EXTM3U", "#EXTINF:3,Ünïcode - Tïtle bro ken ", "/m/u.mp3"})},
        {"already written", E({"#EXTM3U", "#EXTINF:165,Abba - Waterloo", "/m/a.mp3"}), std::nullopt},
        {"no file entry", E({"#EXTM3U", "http://r/s"}), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    // A file without tags gets its full name as the title, suffix included, unlike the text of a
    // row. A file nothing is known of gets the length -1. The new line goes right before the file,
    // so the old one above #PLAYLIST moves down, and each control character in a tag becomes a
    // blank, the last one too.
    for (const auto& c : cases)
        EXPECT_EQ(playlist::withTitlesFromTags(c.entries, known.lookup()), c.expected) << c.name;
}

TEST(Songs, TheCopiedListGetsTitleLinesWhereItHasNone)
{
    // Answers in place of the file system, so none of these paths has to exist. The inode is
    // worked out from the path, so equal paths look like the same file.
    const auto probe = [](const QByteArray& path) {
        playlist::SourceFile file;
        file.readable = !path.endsWith("gone.mp3");
        file.size = 1;
        file.inode = qHash(path);
        return file;
    };
    // The keys are full paths although a list may hold relative names: the entry b.mp3 has to be
    // resolved against /m before its title is found.
    QHash<QByteArray, Entry> titles;
    titles.insert("/m/a.mp3", "#EXTINF:165,Abba - Waterloo");
    titles.insert("/m/b.mp3", "#EXTINF:61,Only a Title");
    // This title exists on purpose. The probe calls the file unreadable, so the title must not
    // reach the written list.
    titles.insert("/m/gone.mp3", "#EXTINF:1,Gone");
    const struct {
        const char* name;
        Entries entries;
        QByteArray written;
    } cases[] = {
        {"a plain list", E({"/m/a.mp3", "/m/x.mp3", "b.mp3"}),
         "#EXTM3U\r\n#EXTINF:165,Abba - Waterloo\r\na.mp3\r\nx.mp3\r\n#EXTINF:61,Only a Title\r\nb.mp3\r\n"},
        {"a title the list has stays, other lines too",
         E({"#EXTM3U", "#EXTINF:9,Mine", "#note", "/m/a.mp3", "#note", "/m/b.mp3", "http://r/s"}),
         "#EXTM3U\r\n#EXTINF:9,Mine\r\n#note\r\na.mp3\r\n#note\r\n#EXTINF:61,Only a Title\r\nb.mp3\r\n"
         "http://r/s\r\n"},
        {"a file not copied gets none", E({"/m/gone.mp3", "/m/x.mp3"}), "x.mp3\r\n"},
    };
    for (const auto& c : cases) {
        // The steps build on each other: the plan decides which files are copied, the titles are
        // then added to that plan, and the bytes are written from both. The header appears when a
        // title line is added, as in the first case, while the last case gets no title and so no
        // header either.
        playlist::CopyPlan plan = playlist::planCopy(c.entries, "/m", {}, probe);
        playlist::addTitleLines(plan, titles);
        // The names are handed over separately from the plan, one for each planned file and in the
        // same order. Here they are the planned names unchanged.
        std::vector<QByteArray> names;
        for (const playlist::PlannedFile& file : plan.files)
            names.push_back(file.name);
        EXPECT_EQ(playlist::copiedListBytes(plan, names), c.written) << c.name;
    }
}

TEST(Songs, ArtistAlbumOrderKeepsLinesWithTheirEntries)
{
    // The three spellings of Abba must count as one artist. Within an album the disc goes before
    // the track, so track 1 of disc 2 follows track 10, and numbers compare by value, so 2
    // precedes 10 in tracks as in album names. The folders run against the wanted order, which
    // shows that the path does not decide it.
    Known known;
    known.tags.insert("/z/b2.mp3", song("abba", "Second", "Arrival", 1, 2));
    known.tags.insert("/z/b10.mp3", song("ABBA", "Tenth", "Arrival", 1, 10));
    known.tags.insert("/y/w1.mp3", song("Abba", "Waterloo", "Waterloo", 1, 1));
    known.tags.insert("/a/disc2.mp3", song("Abba", "Early", "Arrival", 1, 1, 2));
    known.tags.insert("/x/emile.mp3", song("Émile", "Song", "", 1));
    known.tags.insert("/x/zed.mp3", song("Zed", "Song", "", 1));
    known.tags.insert("/x/album10.mp3", song("Zed", "Song", "album 10", 1));
    known.tags.insert("/x/album2.mp3", song("Zed", "Song", "album 2", 1));
    known.tags.insert("/x/bare.mp3", song("", "", "", 30)); // read, but no tags
    const Entries entries = E({"#EXTM3U", "/x/bare.mp3", "#EXTINF:1,ten", "/z/b10.mp3", "/x/zed.mp3", "/y/w1.mp3",
                               "/x/untagged.mp3", "/a/disc2.mp3", "#EXTINF:1,two", "/z/b2.mp3", "http://r/s",
                               "/x/album10.mp3", "/x/album2.mp3", "/x/emile.mp3", "#tail"});
    // Each EXTINF line travels with the file below it. Files without tags follow the tagged ones,
    // then comes the stream, while the header and the closing comment keep their places at the two
    // ends.
    const Entries expected = E({"#EXTM3U", "#EXTINF:1,two", "/z/b2.mp3", "#EXTINF:1,ten", "/z/b10.mp3", "/a/disc2.mp3",
                                "/y/w1.mp3", "/x/emile.mp3", "/x/zed.mp3", "/x/album2.mp3", "/x/album10.mp3",
                                "/x/bare.mp3", "/x/untagged.mp3", "http://r/s", "#tail"});
    // The order is a list of positions and does not touch the entries; arranged applies it.
    // Sorting the sorted list again must change nothing, or a second use of the command would
    // shuffle the list.
    const playlist::Positions order = playlist::artistAlbumOrder(entries, known.lookup());
    EXPECT_EQ(playlist::arranged(entries, order), expected);
    EXPECT_TRUE(playlist::keepsOrder(playlist::artistAlbumOrder(expected, known.lookup())));
    EXPECT_TRUE(playlist::artistAlbumOrder({}, known.lookup()).empty());
}

TEST(Songs, RowsNearestTheScreenComeFirst)
{
    // Rows 3 and 4 are on the screen and come first, then the rows below and above take turns: 5,
    // 2, 6, 1, 7, 0.
    EXPECT_EQ(playlist::rowsNearestFirst(8, 3, 4), (std::vector<int>{3, 4, 5, 2, 6, 1, 7, 0}));
    // The last visible row may lie past the end, as with a window taller than its list; 9 is cut
    // to the 4 rows there are.
    EXPECT_EQ(playlist::rowsNearestFirst(4, 0, 9), (std::vector<int>{0, 1, 2, 3}));
    // With nothing below the screen the rows above simply follow one another.
    EXPECT_EQ(playlist::rowsNearestFirst(5, 4, 4), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(playlist::rowsNearestFirst(0, 0, 0).empty());
}

TEST(Songs, ShowTitlesIsKeptInThePrivateStateFolder)
{
    QTemporaryDir dir;
    // Neither this folder nor its parent exists yet, so the first write has to make both.
    const QString folder = dir.filePath(QStringLiteral("state/tunewell"));
    EXPECT_FALSE(playlist::readShowTitles(folder)); // nothing kept yet
    // An empty text means the write succeeded.
    EXPECT_EQ(playlist::keepShowTitles(folder, true), QString());
    EXPECT_TRUE(playlist::readShowTitles(folder));
    // Masking leaves just the read rights of group and others, and neither may be set.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(playlist::keepShowTitles(folder, false), QString());
    EXPECT_FALSE(playlist::readShowTitles(folder));
    // A damaged file reads as off.
    QFile damaged(folder + QStringLiteral("/show-titles"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x01\x02garbage");
    damaged.close();
    EXPECT_FALSE(playlist::readShowTitles(folder));
}

TEST(Songs, TheModelNamesEachFileAsTheFileSystemDoes)
{
    playlist::PlaylistModel model;
    model.setListFolder("/m/list");
    // Dots are steps only when they are a whole part of the path, so .b.mp3 and ..b.mp3 stay file
    // names. Relative entries start at /m/list, which makes ../b.mp3 into /m/b.mp3, and a byte
    // order mark in front is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b.mp3", "/a/b.mp3"},       {"/a//b.mp3", "/a/b.mp3"},     {"/a/./b.mp3", "/a/b.mp3"},
        {"/a/x/../b.mp3", "/a/b.mp3"},  {"/a/.b.mp3", "/a/.b.mp3"},    {"/a/..b.mp3", "/a/..b.mp3"},
        {"/a/b.mp3/.", "/a/b.mp3"},     {"b.mp3", "/m/list/b.mp3"},    {"../b.mp3", "/m/b.mp3"},
        {"\xEF\xBB\xBF/a/b.mp3", "/a/b.mp3"},
    };
    for (const auto& [entry, path] : cases)
        EXPECT_EQ(model.pathOf(entry), QByteArray(path)) << entry;
}

TEST(Songs, ModelAsksTheSourceAndShowsWhatItKnows)
{
    // Declared before the model, so it is destroyed after it: the model is given a bare pointer to
    // the source.
    TagSourceDouble source;
    playlist::PlaylistModel model;
    model.setListFolder("/m");
    model.replace(E({"#EXTM3U", "a.mp3", "http://r/s", "/n/b.mp3", "#EXTINF:9,Listed", "/n/c.mp3"}));
    model.setTagSource(&source);
    // The screen shows row 3 alone, so the rows are visited as 3, 4, 2, 5, 1, 0. Rows 4, 2 and 0
    // name no file, which leaves b, c and a, with a.mp3 made into a full path.
    model.wantAround(3, 3);
    EXPECT_EQ(source.wish, (std::vector<QByteArray>{"/n/b.mp3", "/n/c.mp3", "/m/a.mp3"}));
    EXPECT_EQ(source.pending(), 3u);

    // Reads through an index and a role, the way a view does.
    const auto text = [&](int row, int role = Qt::DisplayRole) { return model.index(row).data(role).toString(); };
    EXPECT_EQ(text(1), QStringLiteral("a.mp3")); // titles off: the entry
    EXPECT_EQ(text(1, Qt::ToolTipRole), QStringLiteral("a.mp3"));
    model.setShowTitles(true);
    EXPECT_EQ(text(1), QStringLiteral("a")); // pending: the name
    EXPECT_EQ(text(5), QStringLiteral("Listed"));
    EXPECT_EQ(text(5, playlist::PlaylistModel::LengthRole), QStringLiteral("0:09"));
    EXPECT_EQ(text(2), QStringLiteral("http://r/s"));
    EXPECT_EQ(text(0), QStringLiteral("#EXTM3U"));

    // The counter is connected after titles were switched on, so changes announced by that switch
    // are not in the count.
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(&source, &tags::TagSource::arrived, &model, &playlist::PlaylistModel::songsChanged);
    source.give("/m/a.mp3", song("Abba", "Waterloo", "Arrival", 165));
    // One file arrived and one row names it, so one signal is enough.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(text(1), QStringLiteral("Abba \u2013 Waterloo"));
    EXPECT_EQ(text(1, playlist::PlaylistModel::LengthRole), QStringLiteral("2:45"));
    EXPECT_EQ(text(1, Qt::AccessibleTextRole), QStringLiteral("Abba \u2013 Waterloo, 2:45"));
    // The last line is the entry as it stands in the list, not the full path the source was asked
    // for.
    EXPECT_EQ(text(1, Qt::AccessibleDescriptionRole),
              QStringLiteral("Artist: Abba\nTitle: Waterloo\nAlbum: Arrival\nLength: 2:45\na.mp3"));
    model.setShowTitles(false);
    EXPECT_EQ(text(1), QStringLiteral("a.mp3"));
    EXPECT_EQ(text(1, playlist::PlaylistModel::LengthRole), QString());
    // Turning titles off hides the text and the length from the row, but what is known of the song
    // stays in the tooltip.
    EXPECT_EQ(text(1, Qt::ToolTipRole), text(1, Qt::AccessibleDescriptionRole));
}

} // namespace
