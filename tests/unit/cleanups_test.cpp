// The clean-ups over entries: which go, and in which order the rest stand.
#include "playlist/cleanups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

using playlist::Entries;
using playlist::Positions;

Entries E(std::initializer_list<const char*> texts)
{
    Entries out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

struct OrderCase {
    const char* name;
    Entries entries;
    Entries expected;
};

TEST(Cleanups, RemoveDuplicatesKeepsTheFirstOfEqualBytes)
{
    const struct {
        Entries entries;
        Positions later;
    } cases[] = {
        {{}, {}},
        {E({"a"}), {}},
        {E({"a", "b", "a", "a", "c", "b"}), {2, 3, 5}},
        // Equal letters in another case are other bytes, other files.
        {E({"/m/Song.mp3", "/m/song.mp3", "/m/SONG.mp3"}), {}},
        {E({"", "x", ""}), {2}},
        {{QByteArray("a\0b", 3), QByteArray("a\0c", 3), QByteArray("a\0b", 3)}, {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist::duplicatePositions(c.entries), c.later) << testing::PrintToString(c.entries);
    EXPECT_EQ(playlist::without(E({"a", "b", "a", "a", "c", "b"}), {2, 3, 5}), E({"a", "b", "c"}));
}

TEST(Cleanups, SortByPathIsNaturalCaseInsensitiveWithTiesByBytes)
{
    const OrderCase cases[] = {
        {"numbers by value", E({"track 10.mp3", "track 2.mp3", "track 1.mp3"}),
         E({"track 1.mp3", "track 2.mp3", "track 10.mp3"})},
        {"case does not decide", E({"b", "A", "a", "B", "c"}), E({"A", "a", "B", "b", "c"})},
        {"folders first by their names", E({"/music/b/1.mp3", "/music/a10/1.mp3", "/music/a9/2.mp3"}),
         E({"/music/a9/2.mp3", "/music/a10/1.mp3", "/music/b/1.mp3"})},
        {"empty entries lead", E({"x", "", "a"}), E({"", "a", "x"})},
        {"already in order", E({"a 1", "a 2", "a 3"}), E({"a 1", "a 2", "a 3"})},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(playlist::arranged(c.entries, playlist::pathOrder(c.entries)), c.expected) << c.name;
}

TEST(Cleanups, SortsAreStableForEqualBytes)
{
    // Equal bytes keep their old order: the positions say which copy went where.
    const Entries entries = E({"m", "a", "m", "a", "m"});
    EXPECT_EQ(playlist::pathOrder(entries), (Positions{1, 3, 0, 2, 4}));
    const Entries named = E({"/z/song.mp3", "/a/song.mp3", "/a/other.mp3"});
    // Equal file names are tied by their own bytes only, so they keep their order.
    EXPECT_EQ(playlist::fileNameOrder(named), (Positions{2, 0, 1}));
}

TEST(Cleanups, SortByFileNameUsesTheLastComponent)
{
    const OrderCase cases[] = {
        {"file names decide, not folders", E({"/z/Song 2.mp3", "/a/song 10.mp3", "/m/song 1.mp3"}),
         E({"/m/song 1.mp3", "/z/Song 2.mp3", "/a/song 10.mp3"})},
        {"no folder at all", E({"b.mp3", "/x/a.mp3"}), E({"/x/a.mp3", "b.mp3"})},
        {"a trailing slash names nothing", E({"/x/b.mp3", "/y/"}), E({"/y/", "/x/b.mp3"})},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(playlist::arranged(c.entries, playlist::fileNameOrder(c.entries)), c.expected) << c.name;
}

TEST(Cleanups, SortsKeepBytesThatAreNotUtf8)
{
    const Entries entries = {QByteArray("/m/\xe9t\xe9 2.mp3"), QByteArray("/m/\xe9t\xe9 1.mp3")};
    const Entries sorted = playlist::arranged(entries, playlist::pathOrder(entries));
    EXPECT_EQ(sorted, (Entries{entries[1], entries[0]}));
}

TEST(Cleanups, ReverseChangesNothingOnlyForAPalindrome)
{
    const struct {
        Entries entries;
        bool itself;
    } cases[] = {
        {{}, true}, {E({"a"}), true}, {E({"a", "a"}), true}, {E({"a", "b", "a"}), true},
        {E({"a", "b"}), false}, {E({"a", "A"}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist::reversesToItself(c.entries), c.itself) << testing::PrintToString(c.entries);
    EXPECT_TRUE(playlist::keepsOrder({0, 1, 2}));
    EXPECT_FALSE(playlist::keepsOrder({0, 2, 1}));
}

TEST(Cleanups, RemoveMissingResolvesRelativeEntriesAndKeepsStreams)
{
    std::vector<QByteArray> asked;
    const playlist::FileCheck check = [&](const QByteArray& path) {
        asked.push_back(path);
        return path.endsWith(".mp3");
    };
    const Entries entries = E({"/abs/a.mp3", "rel.mp3", "sub/gone.ogg", "", "http://radio.example/stream",
                               "file:///x/y.ogg", "/abs/gone.wav"});
    for (const QByteArray& base : {QByteArray("/base"), QByteArray("/base/")}) {
        asked.clear();
        EXPECT_EQ(playlist::missingPositions(entries, base, check), (Positions{2, 3, 6})) << base.constData();
        EXPECT_EQ(asked, E({"/abs/a.mp3", "/base/rel.mp3", "/base/sub/gone.ogg", "/abs/gone.wav"}));
    }
}

TEST(Cleanups, RemoveMissingAsksTheFileSystemForRegularFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray base = QFile::encodeName(dir.path());
    {
        QFile song(dir.filePath(QStringLiteral("song.mp3")));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    }
    // A Latin-1 name, made from its bytes: no decoding could name it.
    const int latin = ::open((base + "/\xe9t\xe9.mp3").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(latin, 0);
    ::close(latin);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("song.mp3")), dir.filePath(QStringLiteral("link.mp3"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("none.mp3")), dir.filePath(QStringLiteral("dead.mp3"))));

    const Entries entries = {base + "/song.mp3", "song.mp3",       base + "/folder.mp3", base + "/link.mp3",
                             base + "/dead.mp3", base + "/none.mp3", base + "/\xe9t\xe9.mp3", QByteArray("song.mp3\0x", 10)};
    EXPECT_EQ(playlist::missingPositions(entries, base, &playlist::isRegularFile), (Positions{2, 4, 5, 7}));
}

TEST(Cleanups, RemoveMissingStopsWhenToldTo)
{
    const Entries entries(1000, QByteArray("/x.mp3"));
    int checks = 0;
    const playlist::FileCheck check = [&](const QByteArray&) { return ++checks > 0; };
    playlist::missingPositions(entries, "/", check, [](int checked) { return checked < 128; });
    EXPECT_EQ(checks, 128);
}

TEST(Cleanups, TheButtonsAfterACleanUp)
{
    playlist::ButtonStates all{true, true, true, true, true, true};
    playlist::applyCleanedUp(all, false);
    EXPECT_EQ(all, (playlist::ButtonStates{true, true, false, false, false, false}));
    playlist::ButtonStates none;
    playlist::applyCleanedUp(none, false);
    EXPECT_EQ(none, (playlist::ButtonStates{true, true, false, false, false, false}));
    playlist::ButtonStates emptied{false, true, true, true, false, false};
    playlist::applyCleanedUp(emptied, true);
    EXPECT_EQ(emptied, (playlist::ButtonStates{false, true, false, false, false, false}));
}

} // namespace
