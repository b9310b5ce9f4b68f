// The clean-ups over entries: which go, and in which order the rest stand.
#include "playlist/cleanups.h"
#include "playlist/playlistmodel.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <memory>
#include <numeric>
#include <string>
#include <thread>

namespace {

using playlist::Entries;
using playlist::Entry;
using playlist::Positions;

// The texts are read as C strings and end at their first zero byte, so entries with a zero byte
// inside are built from QByteArray with a length instead.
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

// duplicatePositions() names what has to go, not what stays. In a, b, a, a, c, b the first a is at
// 0 and the first b at 1, so 2, 3 and 5 go. In "", x, "", x the second x at 3 takes the empty line
// at 2 with it.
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
        // Empty entries are lines of the entry after them, never compared.
        {E({"", "x", ""}), {}},
        {E({"", "x", "", "x"}), {2, 3}},
        {{QByteArray("a\0b", 3), QByteArray("a\0c", 3), QByteArray("a\0b", 3)}, {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist::duplicatePositions(c.entries), c.later) << testing::PrintToString(c.entries);
    // without() applies such positions: dropping 2, 3 and 5 leaves a, b, c in their old order.
    EXPECT_EQ(playlist::without(E({"a", "b", "a", "a", "c", "b"}), {2, 3, 5}), E({"a", "b", "c"}));
}

// pathOrder() gives old positions in their new order and arranged() builds the list from them. For
// b, A, a, B, c the letters decide first and bytes break the ties, so A comes before a and B
// before b. In x, "", a the empty line comes first because it belongs to the a after it, and that
// group sorts before x.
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
    // Both a entries, at 1 and 3, come before the three m entries at 0, 2 and 4, and each set
    // keeps its ascending positions.
    EXPECT_EQ(playlist::pathOrder(entries), (Positions{1, 3, 0, 2, 4}));
    // other.mp3 at 2 comes first. The two songs then stay as 0, 1 although /a/ sorts before /z/,
    // because the folder takes no part in this order, not even to break a tie.
    const Entries named = E({"/z/song.mp3", "/a/song.mp3", "/a/other.mp3"});
    // Equal file names are tied by their own bytes only, so they keep their order.
    EXPECT_EQ(playlist::fileNameOrder(named), (Positions{2, 0, 1}));
}

// What follows the last slash is compared: Song 2 stands before song 10 by number and regardless
// of case, whatever their folders. "/y/" has an empty last component and so sorts before b.mp3.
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

// These bytes do not decode as UTF-8, so a sort that rebuilt entries from decoded text would
// change them. The result has to hold the original bytes, with the name ending in 1 first.
TEST(Cleanups, SortsKeepBytesThatAreNotUtf8)
{
    const Entries entries = {QByteArray("/m/\xe9t\xe9 2.mp3"), QByteArray("/m/\xe9t\xe9 1.mp3")};
    const Entries sorted = playlist::arranged(entries, playlist::pathOrder(entries));
    EXPECT_EQ(sorted, (Entries{entries[1], entries[0]}));
}

// The order the sorts promise, said the slow way: QCollator's compare() on the
// texts as shown, numbers by value, case ignored, ties by bytes, stable; each
// real entry moved with the '#' and empty lines before it, an "#EXTM3U" first
// line first and the lines after the last real entry last.
Positions collatorOrder(const Entries& entries, bool fileName)
{
    // The collator follows the default locale, which the SortOrder fixture sets. The C locale is
    // collated as American English, so both of those runs expect the same order.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Without a slash lastIndexOf() gives -1, so mid(0) is the whole entry; "/y/" gives an empty
    // name.
    const auto part = [&](const Entry& e) { return fileName ? e.mid(e.lastIndexOf('/') + 1) : e; };
    // The byte order mark is skipped only to tell lines from real entries and to spot the header.
    // The text that is collated still has it.
    const auto text = [](const Entry& e) { return e.startsWith("\xEF\xBB\xBF") ? e.mid(3) : e; };
    const auto isLine = [&](const Entry& e) { return text(e).isEmpty() || text(e).startsWith('#'); };
    std::vector<QString> shown;
    for (const Entry& e : entries)
        shown.push_back(playlist::PlaylistModel::displayText(part(e)));
    const bool header = !entries.empty() && text(entries.front()).startsWith("#EXTM3U");
    // Positions gather in open until a real entry closes the group, so back() of a group is its
    // real entry. For #EXTM3U, #x, b, a, #end the header is set aside, the groups are {1, 2} and
    // {3}, and 4 stays in open; the result is 0, 3, 1, 2, 4.
    std::vector<Positions> groups;
    Positions open;
    for (size_t i = header ? 1 : 0; i < entries.size(); ++i) {
        open.push_back(int(i));
        if (!isLine(entries[i])) {
            groups.push_back(open);
            open.clear();
        }
    }
    // Only the real entry at the end of a group is compared; its lines travel along without
    // affecting the order. The stable sort keeps groups with equal bytes in list order.
    std::stable_sort(groups.begin(), groups.end(), [&](const Positions& ga, const Positions& gb) {
        const size_t a = size_t(ga.back());
        const size_t b = size_t(gb.back());
        if (const int c = collator.compare(shown[a], shown[b]))
            return c < 0;
        // The tie is broken on the same part that was collated, so by file name the folders stay
        // out of it here too.
        return part(entries[a]) < part(entries[b]);
    });
    // Header, groups and leftover lines together hold each position exactly once, so the result
    // can be passed to arranged() without losing an entry.
    Positions order;
    if (header)
        order.push_back(0);
    for (const Positions& group : groups)
        order.insert(order.end(), group.begin(), group.end());
    order.insert(order.end(), open.begin(), open.end());
    return order;
}

// Digits, case, accents, punctuation, bytes that are not UTF-8.
const Entries& variedNames()
{
    // Built once and shared by the tests below. Where a literal is split in two before a letter
    // such as e, the split ends the hex escape, which would otherwise take in the letter as one
    // more digit. The list includes an empty entry and one starting with '#', so tests that use
    // the names as whole entries also cover lines.
    static const Entries names = E({
        "track 2", "track 10", "track 02", "track 002", "Track 1", "track1", "track 1a", "track 1 a", "10", "9",
        "09", "0", "00", "1.5", "1,5", "1.10", "v1.9", "v1.10", "track 99999999999999999999",
        "track 100000000000000000000", "\xc2\xb2", "\xd9\xa3", "\xef\xbc\x91\xef\xbc\x90", "abc", "ABC", "Abc",
        "aBc", "e", "E", "\xc3\xa9", "\xc3\x89", "e\xcc\x81", "\xc3\xa8", "\xc3\xab", "r\xc3\xa9sum\xc3\xa9",
        "resume", "Resume", "\xc3\x86r\xc3\xb8", "aer\xc3\xb8", "\xc3\x9f", "ss", "stra\xc3\x9f" "e", "Strasse", "a",
        "\xc3\xa4", "\xc3\xa5", "o", "\xc3\xb6", "\xc3\xb8", "z", "Z", "a-b", "a b", "a_b", "a.b", "a/b", "ab",
        "(a)", "[a]", "'a'", "#1", "-1", "+1", ".hidden", "~", "!", "", " ", "  ", "\xe9t\xe9", "\xc9t\xe9 2",
        "caf\xe9", "caf\xc3\xa9", "\xff", "\xe4", "a\xc3", "\x01", "\t", "\xe2\x80\x8b", "\xf0\x9f\x8e\xb5",
        "\xe6\x9d\xb1\xe4\xba\xac", "\xd0\x90\xd0\xb1", "\xce\xb1",
        // The same letter with two marks, in three canonically equal spellings.
        "a\xcc\x81\xcc\xa3", "a\xcc\xa3\xcc\x81", "\xe1\xba\xa1\xcc\x81", "a\xcc\x81", "\xe1\xba\xa1",
    });
    return names;
}

// The default locale belongs to the whole process, and the sorts under test take their language
// from it. It is set before each test and put back to C afterwards, so a test that runs later does
// not inherit a language.
class SortOrder : public testing::TestWithParam<QLocale> {
protected:
    void SetUp() override { QLocale::setDefault(GetParam()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The sort keys are ICU's own, made directly; each pair, then the whole table,
// must come out in QCollator's order.
TEST_P(SortOrder, EqualsTheCollatorsOrderOnEachPairAndTheWholeTable)
{
    const Entries& names = variedNames();
    // Both loops cover the full list, so each pair is tried in both orders and each name also
    // against itself, where the answer must be 0, 1.
    for (size_t a = 0; a < names.size(); ++a) {
        for (size_t b = 0; b < names.size(); ++b) {
            const Entries pair = {names[a], names[b]};
            ASSERT_EQ(playlist::pathOrder(pair), collatorOrder(pair, false))
                << testing::PrintToString(names[a]) << " against " << testing::PrintToString(names[b]);
        }
    }
    // The two strides combine different names as folder and file name: i = 1 takes names[31 %
    // size] and names[17 % size]. Sorting the same paths by path and by file name therefore
    // exercises different keys.
    Entries paths;
    for (size_t i = 0; i < names.size(); ++i)
        paths.push_back("/m/" + names[(i * 31) % names.size()] + "/" + names[(i * 17) % names.size()]);
    EXPECT_EQ(playlist::pathOrder(paths), collatorOrder(paths, false));
    EXPECT_EQ(playlist::fileNameOrder(paths), collatorOrder(paths, true));
}

// Lists long enough to be split among threads and merged again, with a long
// beginning that every entry shares, copies, and entries that share nothing.
TEST_P(SortOrder, LongListsComeOutAsTheCollatorSaysAndCountAsSorted)
{
    const Entries& names = variedNames();
    Entries entries;
    for (int i = 0; i < 6000; ++i) {
        const size_t n = size_t(i) * 7919;
        if (i % 10 == 9) {
            // Each tenth entry copies an earlier one, which exists because i / 2 is less than i:
            // entry 9 copies entry 4, and entry 19 copies entry 9, giving three equal entries
            // whose old order has to survive.
            entries.push_back(entries[size_t(i) / 2]);
            continue;
        }
        // 120 of the 6000 entries, at 7, 57, 107 and so on, leave out the common beginning, so a
        // sort may not assume that the whole list shares it.
        QByteArray entry = i % 50 == 7 ? QByteArray() : QByteArray("/home/someone/Music/Collection/");
        entry += names[n % names.size()] + " " + QByteArray::number(int(n % 113)) + "/" +
                 names[(n / 7) % names.size()] + " " + QByteArray::number(int(n % 29)) + ".mp3";
        entries.push_back(entry);
    }
    for (const bool fileName : {false, true}) {
        const Positions order = fileName ? playlist::fileNameOrder(entries) : playlist::pathOrder(entries);
        ASSERT_EQ(order, collatorOrder(entries, fileName)) << "by file name: " << fileName;
        const Entries sorted = playlist::arranged(entries, order);
        // The checks for being in order work separately from the sorts, so they must accept the
        // sorted list and refuse the generated one.
        EXPECT_TRUE(fileName ? playlist::inFileNameOrder(sorted) : playlist::inPathOrder(sorted));
        EXPECT_FALSE(fileName ? playlist::inFileNameOrder(entries) : playlist::inPathOrder(entries));
        // Neighbours swapped: out of order unless the rule ties them.
        for (const size_t at : {size_t(0), size_t(2999), size_t(5998)}) {
            // The places tried are the first pair, one in the middle and the last pair, 5998 with
            // 5999.
            Entries swapped = sorted;
            std::swap(swapped[at], swapped[at + 1]);
            // The expected answer comes from the reference order of the swapped list: keepsOrder()
            // is true if that order moves nothing, as when the two neighbours are equal copies.
            EXPECT_EQ(fileName ? playlist::inFileNameOrder(swapped) : playlist::inPathOrder(swapped),
                      playlist::keepsOrder(collatorOrder(swapped, fileName)))
                << "by file name: " << fileName << ", at " << at;
        }
    }
}

// Keys kept from earlier sorts, all of them or some, give the order made
// without them; keys of another language are let go, not used.
TEST_P(SortOrder, KeptKeysGiveTheSameOrder)
{
    const Entries& names = variedNames();
    Entries entries;
    for (size_t i = 0; i < 2000; ++i)
        entries.push_back("/m/" + names[(i * 31) % names.size()] + " " + QByteArray::number(int(i % 7)) + "/" +
                          names[(i * 17) % names.size()]);
    for (const bool fileName : {false, true}) {
        // The same key object goes in and comes out: the sort reads the keys it finds there and
        // may leave new ones behind.
        const auto order = [&](playlist::SortKeys* keys) {
            return fileName ? playlist::fileNameOrder(entries, keys) : playlist::pathOrder(entries, keys);
        };
        const Positions expected = collatorOrder(entries, fileName);
        // Holds keys for the 700 entries from 500 to 1199 and lacks them for others, so kept and
        // newly made keys have to compare correctly with each other in one sort.
        playlist::SortKeys some;
        some.make(Entries(entries.begin() + 500, entries.begin() + 1200));
        EXPECT_EQ(order(&some), expected) << "by file name: " << fileName;
        // Starts without keys. The first sort must leave some of the kind it used, which the size
        // check shows, and the second sort then runs on those.
        playlist::SortKeys none;
        EXPECT_EQ(order(&none), expected);
        EXPECT_GT(none.size(fileName ? playlist::SortKeys::ByFileName : playlist::SortKeys::ByPath), 0u);
        EXPECT_EQ(order(&none), expected) << "with every key kept";
        playlist::SortKeys all;
        all.make(entries);
        EXPECT_EQ(order(&all), expected);
        // Made in another language: Swedish sorts an a with two dots after z, German beside a.
        QLocale::setDefault(GetParam().language() == QLocale::Swedish ? QLocale(QLocale::German)
                                                                      : QLocale(QLocale::Swedish, QLocale::Sweden));
        // The default language is switched only while these keys are made. Swedish runs use German
        // and the others use Swedish, so the keys always come from a language other than the one
        // sorted in.
        playlist::SortKeys other;
        other.make(entries);
        // Must come before the sort, which has to meet foreign keys under the test's own language;
        // the next round of the loop needs it restored as well.
        QLocale::setDefault(GetParam());
        EXPECT_EQ(order(&other), expected) << "keys of another language";
        // After the sort the object reports the current language, so the foreign keys were
        // replaced and not merely passed over.
        EXPECT_EQ(other.language(), playlist::collatorLanguage());
    }
}

// Keys made by threads taking a making's chunks at once, while a sort waits
// for one kind, are the keys one thread makes: of every real entry, none of
// a '#' line. A list whose sampled entries have their keys gets only those
// it lacks; one whose sample misses gets all of its keys made anew.
TEST_P(SortOrder, KeysMadeByThreadsTogetherAreThoseOfOneThread)
{
    using playlist::SortKeys;
    const Entries& names = variedNames();
    Entries entries;
    // The index in the folder name keeps real entries distinct, so a key found for one entry
    // cannot come from a copy of it. The entries at 3, 100, 197 and so on are '#' lines, which get
    // no key.
    for (size_t i = 0; i < 3000; ++i)
        entries.push_back(i % 97 == 3 ? QByteArray("#EXTINF:1,title")
                                      : "/m/" + names[(i * 31) % names.size()] + " " + QByteArray::number(int(i)) +
                                            "/" + names[(i * 17) % names.size()]);
    // The reference: keys for the whole list made by a single call on this thread.
    SortKeys whole;
    whole.make(entries);
    // Entries 1 to 40 fall between the first two sampled.
    Entries lackingFew = entries;
    // The end of the range is exclusive, so exactly the 40 entries from 1 to 40 are removed.
    lackingFew.erase(lackingFew.begin() + 1, lackingFew.begin() + 41);
    Entries lackingMost(entries.begin() + 500, entries.begin() + 1200);
    for (const Entries* heldFor : {&lackingFew, &lackingMost}) {
        SortKeys held;
        held.make(*heldFor);
        // The list is handed over as shared and const, so the threads read one copy that cannot
        // change under them.
        playlist::SortKeyMaking making(std::make_shared<const Entries>(entries), held);
        std::thread first([&] { making.run(); });
        std::thread second([&] { making.run(); });
        // Indexed by Kind, which therefore has to have the values 0 and 1.
        std::shared_ptr<const SortKeys::Table> made[2];
        for (const SortKeys::Kind kind : {SortKeys::ByFileName, SortKeys::ByPath}) {
            // Called while both threads may still be at work. A kind is finished before its table
            // is taken, and the file name keys are asked for first, so the test does not depend on
            // the order in which the checks below go through the kinds.
            making.finish(kind);
            made[kind] = making.take(kind);
        }
        // The threads use making by reference, so they must end before it is destroyed at the end
        // of the round. The joins also come before the first ASSERT, because returning from the
        // test with a joinable std::thread would terminate the process.
        first.join();
        second.join();
        for (const SortKeys::Kind kind : {SortKeys::ByPath, SortKeys::ByFileName}) {
            ASSERT_TRUE(made[kind]);
            for (const Entry& entry : entries) {
                if (playlist::isLineEntry(entry)) {
                    EXPECT_FALSE(made[kind]->contains(entry));
                    continue;
                }
                // The new table is looked at first and the held keys second, since together they
                // must cover each real entry. Whichever supplies the key, its bytes must equal
                // those of the reference.
                const QByteArray* key = made[kind]->contains(entry) ? &*made[kind]->find(entry) : held.find(kind, entry);
                ASSERT_TRUE(key) << testing::PrintToString(entry);
                EXPECT_EQ(*key, *whole.find(kind, entry)) << testing::PrintToString(entry);
                // Comparing two bools for difference asks for exactly one of them. Entry 5 was
                // erased from the held list, so its key must be in the new table alone; entry 50
                // was held, so the new table must not repeat it. In the other case the new table
                // has to be complete by itself.
                if (heldFor == &lackingFew)
                    EXPECT_NE(made[kind]->contains(entry), held.find(kind, entry) != nullptr);
                else
                    EXPECT_TRUE(made[kind]->contains(entry));
            }
        }
    }
}

// Swedish and Danish place some accented letters after z where English and German keep them beside
// their base letters, so keys made by the wrong language's rules give a different order.
INSTANTIATE_TEST_SUITE_P(Locales, SortOrder,
                         testing::Values(QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                         QLocale(QLocale::Swedish, QLocale::Sweden),
                                         QLocale(QLocale::German, QLocale::Germany),
                                         QLocale(QLocale::Danish, QLocale::Denmark)),
                         [](const testing::TestParamInfo<QLocale>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // which C and forms such as en_US satisfy.
                             return info.param.language() == QLocale::C ? std::string("C")
                                                                        : info.param.name().toStdString();
                         });

// Equality is by bytes, so a, A is no palindrome although the sorts treat the letters alike.
// keepsOrder() is true for positions that stand at their own index.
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

// The stream and the file: address are kept without being asked about. The empty entry at 3 is
// listed as missing although the stream after it stays, so here an empty entry goes whatever
// becomes of its neighbour.
TEST(Cleanups, RemoveMissingResolvesRelativeEntriesAndKeepsStreams)
{
    std::vector<QByteArray> asked;
    const playlist::FileCheck check = [&](const QByteArray& path) {
        asked.push_back(path);
        return path.endsWith(".mp3");
    };
    const Entries entries = E({"/abs/a.mp3", "rel.mp3", "sub/gone.ogg", "", "http://radio.example/stream",
                               "file:///x/y.ogg", "/abs/gone.wav"});
    // A base folder with or without its closing slash must lead to the same paths, joined by a
    // single slash.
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
        // The inner scope closes the file; an empty one is enough, since the check is about its
        // kind and not its contents.
        QFile song(dir.filePath(QStringLiteral("song.mp3")));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    }
    // A Latin-1 name, made from its bytes: no decoding could name it.
    const int latin = ::open((base + "/\xe9t\xe9.mp3").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(latin, 0);
    ::close(latin);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("song.mp3")), dir.filePath(QStringLiteral("link.mp3"))));
    // none.mp3 is not created, so this link leads nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("none.mp3")), dir.filePath(QStringLiteral("dead.mp3"))));

    // Links are followed: the one to the song at 3 counts as present, the dead one at 4 as
    // missing. The folder at 2 is missing in spite of its name. The last entry has a zero byte
    // after song.mp3; cut off there, as a C string would be, it would name the existing song, so
    // it must count as missing.
    const Entries entries = {base + "/song.mp3", "song.mp3",       base + "/folder.mp3", base + "/link.mp3",
                             base + "/dead.mp3", base + "/none.mp3", base + "/\xe9t\xe9.mp3", QByteArray("song.mp3\0x", 10)};
    EXPECT_EQ(playlist::missingPositions(entries, base, &playlist::isRegularFile), (Positions{2, 4, 5, 7}));
}

// Remove Missing Files runs the scan on the pool that asks about files, and
// the scan asks on that pool too: on a pool of one thread it still ends.
TEST(Cleanups, RemoveMissingEndsWhenItRunsOnTheOnlyThreadOfItsPool)
{
    // This pool is shared by the process, so its thread count is remembered and put back before
    // the ASSERT, which could leave the test early.
    QThreadPool* pool = playlist::fileCheckPool();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // The job holds the scan through a shared_ptr, so if the wait times out, a job still running
    // uses memory that is alive and not this test's stack.
    struct Scan {
        Entries entries = Entries(5000, QByteArray("/no/such/file.mp3")); // more than one part
        std::atomic<size_t> missing{0};
    };
    auto scan = std::make_shared<Scan>();
    pool->start([scan] { scan->missing = playlist::missingPositions(scan->entries, "/", playlist::isRegularFile).size(); });
    // The time limit turns a deadlock into a failed test instead of a run that hangs.
    const bool ended = pool->waitForDone(20000);
    pool->setMaxThreadCount(threads);
    ASSERT_TRUE(ended) << "the scan waits for parts that its own thread would have to run";
    EXPECT_EQ(scan->missing.load(), scan->entries.size());
}

// However long the list, the scan keeps asking whether to go on while it
// checks, and once told to stop it leaves the rest of the files alone.
TEST(Cleanups, RemoveMissingStopsWhenToldTo)
{
    const Entries entries(100000, QByteArray("/x.mp3"));
    // These are atomics because the scan may call the check on pool threads.
    std::atomic<int> checks{0};
    std::atomic<bool> stop{false};
    std::atomic<int> askedWhileChecking{0};
    const playlist::FileCheck check = [&](const QByteArray&) {
        // The thousandth check raises the flag, which the scan learns of the next time it asks
        // whether to go on.
        if (++checks == 1000)
            stop = true;
        return true;
    };
    // The callback is given the number of files checked so far and returns false to stop. Calls
    // with zero are not counted, so the expectation below needs a question asked after checking
    // began.
    playlist::missingPositions(entries, "/", check, [&](int checked) {
        if (checked > 0)
            ++askedWhileChecking;
        return !stop.load();
    });
    EXPECT_GT(askedWhileChecking.load(), 0);
    EXPECT_GE(checks.load(), 1000);
    // Checks already under way may still finish after the stop, so the limit is loose: fewer than
    // 10000 of the 100000 files.
    EXPECT_LT(checks.load(), int(entries.size()) / 10);
}

// The flags held before do not matter: from all six set and from a default object, passing false
// gives the first two set and the other four clear. With true for an emptied list, the first is
// clear too.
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

namespace {

// Extended M3U: each real entry moves and goes together with the '#' and
// empty lines before it.
TEST(ExtendedM3u, LinesBelongToTheEntryAfterThem)
{
    const QByteArray bom("\xEF\xBB\xBF");
    // A row gives the sorted and the reversed form of one list. In "", c, #1, "", a, b, "" the
    // groups are {"", c}, {#1, "", a} and {b}, and the final empty line belongs to none. By path
    // they stand a, b, c and reversed b, a, c, with that line last both times.
    const struct {
        const char* name;
        Entries entries;
        Entries byPath;
        Entries reversed;
    } cases[] = {
        {"header stays first, the lines after the last stay last",
         E({"#EXTM3U", "#EXTINF:1,B", "b", "#EXTINF:2,A", "a", "#end"}),
         E({"#EXTM3U", "#EXTINF:2,A", "a", "#EXTINF:1,B", "b", "#end"}),
         E({"#EXTM3U", "#EXTINF:2,A", "a", "#EXTINF:1,B", "b", "#end"})},
        {"a header behind a BOM", {bom + "#EXTM3U", "#x", "b", "a"}, {bom + "#EXTM3U", "a", "#x", "b"},
         {bom + "#EXTM3U", "a", "#x", "b"}},
        {"#EXTM3U further down is a line like others", E({"b", "#EXTM3U", "a"}), E({"#EXTM3U", "a", "b"}),
         E({"#EXTM3U", "a", "b"})},
        {"a first line that is no header belongs to the first entry", E({"#x", "b", "a"}), E({"a", "#x", "b"}),
         E({"a", "#x", "b"})},
        {"empty entries are lines too", E({"", "c", "#1", "", "a", "b", ""}), E({"#1", "", "a", "b", "", "c", ""}),
         E({"b", "#1", "", "a", "", "c", ""})},
        {"lines only", E({"#EXTM3U", "#a", ""}), E({"#EXTM3U", "#a", ""}), E({"#EXTM3U", "#a", ""})},
        {"a stream is a real entry", E({"#EXTINF:-1,R", "http://r/s", "#EXTINF:1,A", "/a"}),
         E({"#EXTINF:1,A", "/a", "#EXTINF:-1,R", "http://r/s"}), E({"#EXTINF:1,A", "/a", "#EXTINF:-1,R", "http://r/s"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playlist::arranged(c.entries, playlist::pathOrder(c.entries)), c.byPath) << c.name;
        EXPECT_EQ(playlist::arranged(c.entries, playlist::reversedOrder(c.entries)), c.reversed) << c.name;
        // The two checks must agree with actually doing the work: they are true exactly when
        // sorting or reversing would give the same list back.
        EXPECT_EQ(playlist::inPathOrder(c.entries), c.entries == c.byPath) << c.name;
        EXPECT_EQ(playlist::reversesToItself(c.entries), c.entries == c.reversed) << c.name;
    }
    // Whole groups that mirror each other reverse to themselves, though the
    // lines alone would not.
    EXPECT_TRUE(playlist::reversesToItself(E({"#a", "x", "#b", "y", "#a", "x"})));
    // The real entries x, x would mirror each other, but their lines #a and #b differ, so
    // reversing does change the list.
    EXPECT_FALSE(playlist::reversesToItself(E({"#a", "x", "#b", "x"})));
}

TEST(ExtendedM3u, DuplicatesGoWithTheirLinesAndSharedLinesStay)
{
    // In a, #1, "", #2, a, #end, #end the second a repeats the first and takes the three lines
    // before it, so 1 to 4 go. The two #end lines follow the last real entry, belong to no song
    // and stay, although they are equal.
    const struct {
        const char* name;
        Entries entries;
        Positions gone;
    } cases[] = {
        {"a duplicate takes its title", E({"#EXTM3U", "#T", "a", "#U", "a"}), {3, 4}},
        {"a title shared by two kept songs stays twice", E({"#T", "a", "#T", "b"}), {}},
        {"equal lines are not compared", E({"#x", "#x", "", "", "a"}), {}},
        {"several lines and empty entries go along", E({"a", "#1", "", "#2", "a", "#end", "#end"}), {1, 2, 3, 4}},
        {"the header is never a duplicate", E({"#EXTM3U", "#EXTM3U", "a"}), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist::duplicatePositions(c.entries), c.gone) << c.name;
}

TEST(ExtendedM3u, RemoveMissingNeverAsksAboutALineAndTakesAMissingEntrysLines)
{
    std::vector<QByteArray> asked;
    // The scan may run checks on several threads at once, so the list of questions is guarded.
    std::mutex askedMutex;
    const playlist::FileCheck check = [&](const QByteArray& path) {
        const std::lock_guard lock(askedMutex);
        asked.push_back(path);
        return !path.contains("gone");
    };
    const Entries entries = E({"#EXTM3U", "#EXTINF:1,A", "a.mp3", "#EXTINF:2,G", "#EXTVLCOPT:x", "gone.mp3", "",
                               "#EXTINF:3,C", "/c.mp3", "#EXTINF:4,G2", "", "/gone2.mp3", "#end", ""});
    EXPECT_EQ(playlist::missingPositions(entries, "/base", check), (Positions{3, 4, 5, 6, 9, 10, 11, 13}));
    // Threads may ask in a different order on each run, so the questions are sorted before they
    // are compared.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, E({"/base/a.mp3", "/base/gone.mp3", "/c.mp3", "/gone2.mp3"}));
}

TEST(ExtendedM3u, RemoveMissingReadsBackslashesAndBomsAsTheResolveRuleDoes)
{
    // Stands for a disk with exactly two files, so an entry is found only if its backslash became
    // a slash and its byte order mark was removed before the name was joined to the base folder.
    const playlist::FileCheck check = [](const QByteArray& path) {
        return path == "/base/Album/one.mp3" || path == "/base/two.mp3";
    };
    const Entries entries = {"\xEF\xBB\xBFtwo.mp3", "Album\\one.mp3", "Album\\none.mp3"};
    EXPECT_EQ(playlist::missingPositions(entries, "/base", check), (Positions{2}));
}

TEST(ExtendedM3u, RemoveMissingCountsAWindowsPathMissingWithoutAskingTheDisk)
{
    // Joined to the folder, or read from the working folder, a Windows path
    // could name some other file here: it names none.
    std::vector<QByteArray> asked;
    // Says yes to whatever it is asked, so a Windows path can end up missing only by the rule
    // itself and not by a failed check.
    const playlist::FileCheck check = [&](const QByteArray& path) {
        asked.push_back(path);
        return true;
    };
    const Entries entries = {"#EXTINF:1,W", "C:\\Music\\a.mp3", "\\\\server\\m\\b.mp3", "\xEF\xBB\xBF" "D:/c.mp3",
                             "a.mp3"};
    // A drive letter, a server path and a drive letter behind a byte order mark are all
    // recognised. Position 0 goes as the title line of the first of them.
    EXPECT_EQ(playlist::missingPositions(entries, "/base", check), (Positions{0, 1, 2, 3}));
    EXPECT_EQ(asked, E({"/base/a.mp3"}));
}

} // namespace
