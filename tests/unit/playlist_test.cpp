// The playlist's rules without a window: the M3U line rules, the enabling
// table, the four moves, the shuffle and the list model.
#include "playlist/buttons.h"
#include "playlist/drops.h"
#include "playlist/m3u.h"
#include "playlist/playlistmodel.h"
#include "playlist/reorder.h"
#include "playlist/shuffle.h"
#include "support/entries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>

using namespace playlist;

namespace {

using testsupport::E;

// Takes the size so that NUL bytes inside the literal are kept; a QByteArray made from the pointer
// alone ends at the first one.
QByteArray B(const char* data, size_t size) { return QByteArray(data, static_cast<qsizetype>(size)); }

// ---- M3U reading -------------------------------------------------------------

struct ReadCase {
    // Also becomes the test's name further down, where characters other than letters and digits
    // turn into '_', so two names must not differ by those alone.
    const char* name;
    QByteArray file;
    // The lines without their terminators, blank ones included.
    Entries entries;
};

// CR LF, a lone CR and a lone LF each end a line. A terminator closes the line before it and does
// not open a new one, so "a\r\n" is one entry, while "a\r\n\r\n" is "a" and an empty one.
std::vector<ReadCase> readCases()
{
    return {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", E({"a", "b"})},
        {"CR alone", "a\rb\r", E({"a", "b"})},
        {"LF alone", "a\nb\n", E({"a", "b"})},
        {"mixed", "a\r\nb\rc\nd", E({"a", "b", "c", "d"})},
        {"LF CR is two ends", "a\n\rb", E({"a", "", "b"})},
        {"no final terminator", "a\r\nb", E({"a", "b"})},
        {"two final terminators", "a\r\n\r\n", E({"a", ""})},
        {"one terminator only", "\r\n", E({""})},
        {"blank lines between", "a\r\n\r\n\nb\r\n", E({"a", "", "", "b"})},
        {"hash lines are entries", "#EXTM3U\r\n#EXTINF:1,x\r\n/m/x.mp3\r\n", E({"#EXTM3U", "#EXTINF:1,x", "/m/x.mp3"})},
        {"no trimming, tabs kept", " a \t\r\n\tb\r\n", E({" a \t", "\tb"})},
        {"NUL bytes kept", B("a\0b\r\n\0\r\n", 8), {B("a\0b", 3), B("\0", 1)}},
        {"invalid UTF-8 kept", "/m/\xff\xfe\xc3.mp3\r\n", E({"/m/\xff\xfe\xc3.mp3"})},
        {"only a CR", "\r", E({""})},
    };
}

// Shares its name with the loader's result type and hides it inside this namespace, which is why
// the status is spelled playlist::M3uRead::Status below.
class M3uRead : public ::testing::TestWithParam<ReadCase> {};

// Runs the same bytes through both ways in, the whole array at once and a device, which have to
// agree on the entries.
TEST_P(M3uRead, SplitsLinesAsTheRuleSays)
{
    const ReadCase& c = GetParam();
    const auto inMemory = splitM3u(c.file);
    ASSERT_EQ(inMemory.status, playlist::M3uRead::Status::Ok);
    EXPECT_EQ(inMemory.entries, c.entries);

    // QBuffer wants a pointer to a QByteArray it may change, and the parameter is const. The copy
    // has to outlive the buffer.
    QByteArray file = c.file;
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const auto read = readM3u(buffer);
    ASSERT_EQ(read.status, playlist::M3uRead::Status::Ok);
    EXPECT_EQ(read.entries, c.entries);
}

// Writing is not the exact inverse of reading: empty entries are dropped and line ends become CR
// LF. For "a\r\n\r\n\nb\r\n" the entries are a, "", "" and b, the file written is "a\r\nb\r\n",
// and reading that gives a and b.
TEST_P(M3uRead, WritingThenReadingKeepsEveryNonEmptyEntry)
{
    const ReadCase& c = GetParam();
    Entries nonEmpty;
    QByteArray expected;
    for (const Entry& e : c.entries) {
        if (e.isEmpty())
            continue;
        nonEmpty.push_back(e);
        expected += e + "\r\n";
    }
    EXPECT_EQ(m3uBytes(c.entries), expected);
    // The entries cannot hold a CR or LF of their own, since they came out of the splitter, so no
    // entry falls apart into two on the way back.
    EXPECT_EQ(splitM3u(m3uBytes(c.entries)).entries, nonEmpty);
}

// gtest wants test names of letters, digits and underscores, without repeats, so "CR LF" becomes
// CR_LF.
INSTANTIATE_TEST_SUITE_P(Table, M3uRead, ::testing::ValuesIn(readCases()), [](const auto& info) {
    std::string name = info.param.name;
    // isalnum is undefined for negative values, which a plain char can have, hence the cast.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

// A CR LF split across two reads is still one line end, wherever the split falls.
TEST(M3uReadDevice, TerminatorSplitAcrossChunksIsOneLineEnd)
{
    QByteArray file;
    const int lines = 30000; // a few chunks of 64 KiB
    // The three line ends take turns: 0 CR LF, 1 CR, 2 LF, 3 CR LF and so on. A digit follows each
    // lone CR, so CR and LF are neighbours only where they form one end.
    for (int i = 0; i < lines; ++i)
        file += QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const auto read = readM3u(buffer);
    ASSERT_EQ(read.status, playlist::M3uRead::Status::Ok);
    // A CR LF taken for two ends would add an empty entry, raising this count and shifting the
    // numbers compared below.
    ASSERT_EQ(read.entries.size(), size_t(lines));
    for (int i = 0; i < lines; ++i)
        ASSERT_EQ(read.entries[size_t(i)], QByteArray::number(i)) << i;
}

// The limit is on lines begun, not on terminators seen. After the third line's end the list still
// fits; one more byte starts a fourth line, even if that byte is itself a line end.
TEST(M3uReadDevice, CapacityCountsLinesAndStopsWhenTheNextBegins)
{
    struct Case {
        QByteArray file;
        bool fits;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc\r\n", true},   // three lines, terminators included
        {"a\r\nb\r\nc", true},       // three, the last unterminated
        {"a\r\nb\r\nc\r\n\r\n", false}, // an empty fourth line
        {"a\nb\nc\nd", false},
        {"\r\n\r\n\r\n", true},
        {"\r\n\r\n\r\n\n", false},
    };
    for (const Case& c : cases) {
        // The second argument lowers the limit to three lines, which keeps the cases short.
        EXPECT_EQ(splitM3u(c.file, 3).status == playlist::M3uRead::Status::Ok, c.fits) << c.file.toStdString();
    }
}

TEST(M3uReadDevice, StopsReadingAtTheFirstLineTooMany)
{
    // One line more than allowed, then a tail long enough that reading it would show in the
    // buffer's position.
    QByteArray file = QByteArray("x\n").repeated(kMaxEntries + 1) + QByteArray(4 << 20, 'y');
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(readM3u(buffer).status, playlist::M3uRead::Status::TooManyLines);
    // The bound leaves room for the short lines and for the reader fetching ahead, while staying
    // well under the size of the tail.
    EXPECT_LT(buffer.pos(), 1 << 20); // the 4 MiB tail was never read

    // Exactly the limit has to load, so the refusal above is not off by one.
    QByteArray full = QByteArray("x\n").repeated(kMaxEntries);
    QBuffer fits(&full);
    ASSERT_TRUE(fits.open(QIODevice::ReadOnly));
    const auto read = readM3u(fits);
    EXPECT_EQ(read.status, playlist::M3uRead::Status::Ok);
    EXPECT_EQ(read.entries.size(), size_t(kMaxEntries));
}

TEST(M3uReadDevice, UnreadableDeviceReportsFailure)
{
    QBuffer closed; // never opened: every read fails
    const auto read = readM3u(closed);
    // An empty file reads as Ok with no entries, so a failure must be told apart by its status and
    // not by the lack of entries.
    EXPECT_EQ(read.status, playlist::M3uRead::Status::ReadFailed);
    EXPECT_FALSE(read.error.isEmpty());
}

TEST(M3uWrite, EmptyEntriesLeftOutAndAnEmptyPlaylistWritesNothing)
{
    EXPECT_EQ(m3uBytes(E({"A", "", "B"})), QByteArray("A\r\nB\r\n"));
    EXPECT_EQ(m3uBytes({}), QByteArray());
    // A lone CR LF would be wrong here, because it reads back as one empty entry.
    EXPECT_EQ(m3uBytes(E({""})), QByteArray());
    EXPECT_EQ(m3uBytes(E({"/one"})), QByteArray("/one\r\n"));
}

// ---- the enabling table ----------------------------------------------------------

ButtonStates states(bool save, bool random, bool remove, bool play, bool upFirst, bool downLast)
{
    // Filled by position, and six bools in a row give the compiler nothing to object to if two are
    // swapped. The order has to match the members of ButtonStates; upFirst and downLast each stand
    // for a pair of buttons.
    return ButtonStates{save, random, remove, play, upFirst, downLast};
}

struct SelectionCase {
    int index;
    int count;
    // Whether the chosen entry's text is "". It is passed beside the index because the rules see
    // no list.
    bool empty;
    // The state before matters to the result, since a selection leaves some buttons as they were.
    ButtonStates before;
    ButtonStates after;
};

class SelectionRules : public ::testing::TestWithParam<SelectionCase> {};

// applySelection changes the states in place, so the comparison covers the untouched buttons as
// well as the changed ones.
TEST_P(SelectionRules, FollowTheTable)
{
    const SelectionCase& c = GetParam();
    ButtonStates s = c.before;
    applySelection(s, c.index, c.count, c.empty);
    EXPECT_EQ(s, c.after);
}

// Starting from all on and from all off shows both kinds of mistake: a button wrongly switched and
// a button wrongly left.
const ButtonStates kAllOn = states(true, true, true, true, true, true);
const ButtonStates kAllOff = states(false, false, false, false, false, false);

// Up and First go off at index 0, Down and Last at index count - 1, and the single entry of a list
// of one meets both conditions.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectionRules,
    ::testing::Values(
        // text not "": Delete and Play on, Save As.. and Random untouched
        SelectionCase{1, 3, false, kAllOff, states(false, false, true, true, true, true)},
        SelectionCase{1, 3, false, kAllOn, kAllOn},
        // text "": Save As.., Delete, Play off; Random untouched
        SelectionCase{1, 3, true, kAllOn, states(false, true, false, false, true, true)},
        // the first entry
        SelectionCase{0, 3, false, kAllOn, states(true, true, true, true, false, true)},
        // the last entry
        SelectionCase{2, 3, false, kAllOff, states(false, false, true, true, true, false)},
        // the only entry is first and last
        SelectionCase{0, 1, false, kAllOn, states(true, true, true, true, false, false)},
        SelectionCase{0, 1, true, kAllOn, states(false, true, false, false, false, false)}));

TEST(ButtonRules, OperationsChangeOnlyTheirButtons)
{
    ButtonStates s = kAllOff;
    applyAddOrLoad(s);
    EXPECT_EQ(s, states(true, true, false, false, false, false));

    // Starts with Save off and Delete on, the opposite of what a deletion leaves, so both changes
    // can be seen.
    s = states(false, false, true, true, true, true);
    applyDelete(s);
    EXPECT_EQ(s, states(true, false, false, true, true, true));

    s = kAllOn;
    applySaved(s);
    EXPECT_EQ(s, states(false, true, true, true, true, true));

    s = kAllOff;
    applyShuffled(s);
    EXPECT_EQ(s, states(true, false, false, false, false, false));
}

// ---- the moves -------------------------------------------------------------------

// The walks as the buttons do them, one entry made current after another with
// the selection rules run each time. The program takes a shortcut; this is
// what it must come out equal to.
struct LiteralList {
    // The list being walked. A move leaves it whole, while the literal shuffle takes entries out
    // as it goes.
    Entries items;
    // Carried from one selection to the next, because a button a selection does not touch keeps
    // what an earlier one gave it.
    ButtonStates buttons;
    // The new order, built up entry by entry.
    Entries work;
    // Uses the number of items at that moment, so in a shrinking list the last entry is judged by
    // what is left.
    void makeCurrent(int k)
    {
        applySelection(buttons, k, static_cast<int>(items.size()), items[size_t(k)].isEmpty());
    }
    // Makes the entry current before copying it, so the buttons see the same sequence of
    // selections as the order being built.
    void take(int k)
    {
        makeCurrent(k);
        work.push_back(items[size_t(k)]);
    }
};

// Walks the old list and returns the new order with the buttons as the last selection left them.
// It does no checking: the caller must pass a move that applies, or Down would index past the end
// and Up would lose the entry.
LiteralList literalMove(const Entries& entries, Move move, int s, ButtonStates buttons)
{
    LiteralList list{entries, buttons, {}};
    const int n = static_cast<int>(entries.size());
    switch (move) {
    case Move::First:
        // Takes s ahead of the rest and then passes over it. For C in ABCD, s = 2, the order grows
        // as C, A, B, D, with C made current a second time at its old place.
        for (int i = 0; i < n; ++i) {
            if (i == 0)
                list.take(s);
            list.makeCurrent(i);
            if (i != s)
                list.work.push_back(entries[size_t(i)]);
        }
        break;
    case Move::Up:
        // At the place before s the two are taken in swapped order. For s = 2 that happens at i =
        // 1, giving A, then C and B; i = 2 only becomes current, and D follows.
        for (int i = 0; i < n; ++i) {
            list.makeCurrent(i);
            if (i == s - 1) {
                list.take(s);
                list.take(i);
            } else if (i != s) {
                list.work.push_back(entries[size_t(i)]);
            }
        }
        break;
    case Move::Down:
        // At s the next entry goes first, then s itself. For s = 1 in ABCD: A, then C and B, then
        // D.
        for (int i = 0; i < n; ++i) {
            list.makeCurrent(i);
            if (i == s) {
                list.take(s + 1);
                list.take(s);
                // Jumps over the entry already taken. It still becomes current once more, and the
                // test below keeps it from being appended twice.
                i = s + 1;
                list.makeCurrent(i);
            }
            if (i != s + 1)
                list.work.push_back(entries[size_t(i)]);
        }
        break;
    case Move::Last:
        // Appends everything but s and adds s after the final step, so s also ends up as the
        // current entry, with the buttons of the last place.
        for (int i = 0; i < n; ++i) {
            if (i != s)
                list.take(i);
            if (i + 1 == n)
                list.take(s);
        }
        break;
    }
    return list;
}

// A move as the editor makes it: planned, then carried out on a copy.
struct Moved {
    Entries order;
    WalkOutcome walk;
};
// Gives nullopt where planMove finds no move to make. The plan is applied to a copy, and its walk
// is handed back so that a test can put any starting buttons through it.
std::optional<Moved> reorder(const Entries& entries, Move move, int current)
{
    // An empty entry anywhere matters because the walk passes over it: selecting it switches Save
    // off, and selecting a filled one afterwards does not switch it on again.
    const bool anyEmpty = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.isEmpty(); });
    const std::optional<MoveStep> step = planMove(entries, move, current, anyEmpty);
    if (!step)
        return std::nullopt;
    Moved result{entries, step->walk};
    applyMove(result.order, *step);
    return result;
}

// Brackets make empty entries visible, as in "[A][][B]", and keep lists apart that would look
// alike if simply joined. The shuffle test also counts orders by this text.
std::string show(const Entries& entries)
{
    std::string out;
    for (const Entry& e : entries)
        out += "[" + e.toStdString() + "]";
    return out;
}

// C stands one place before the end, so Down and Last give the same order, while Up and First
// differ.
TEST(Reorder, TheFourMovesOfCInABCD)
{
    const Entries abcd = E({"A", "B", "C", "D"});
    const std::pair<Move, Entries> cases[] = {
        {Move::Up, E({"A", "C", "B", "D"})},
        {Move::Down, E({"A", "B", "D", "C"})},
        {Move::First, E({"C", "A", "B", "D"})},
        {Move::Last, E({"A", "B", "D", "C"})},
    };
    for (const auto& [move, expected] : cases) {
        const auto moved = reorder(abcd, move, 2);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->order, expected) << show(moved->order);
    }
}

TEST(Reorder, TwoEntriesDownThenTheButtonsOfTheLastEntry)
{
    const auto moved = reorder(E({"A", "B"}), Move::Down, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->order, E({"B", "A"}));
    // The buttons as they stand with the first of two entries selected: Up and First off, Down and
    // Last on.
    ButtonStates s = states(true, true, true, true, false, true);
    applyWalk(s, moved->walk);
    EXPECT_EQ(s, states(true, true, true, true, true, false)); // Up/First on, Down/Last off
}

TEST(Reorder, NothingWithoutACurrentNonEmptyEntryOrOffTheEnds)
{
    const Entries abc = E({"A", "", "C"});
    EXPECT_FALSE(reorder(abc, Move::First, -1));
    EXPECT_FALSE(reorder(abc, Move::First, 1)); // empty text
    EXPECT_FALSE(reorder(abc, Move::Up, 0));
    EXPECT_FALSE(reorder(abc, Move::Down, 2));
    EXPECT_FALSE(reorder({}, Move::Last, 0));
    // Index 3 is one past the end of three entries, and like -1 it counts as having no current
    // entry.
    EXPECT_FALSE(reorder(abc, Move::Last, 3));
}

// First and Last still apply to an entry already at that end, whereas Up and Down off an end are
// refused.
TEST(Reorder, OneEntryKeepsItsPlace)
{
    for (Move move : {Move::First, Move::Last}) {
        const auto moved = reorder(E({"A"}), move, 0);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->order, E({"A"}));
        ButtonStates s = kAllOn;
        applyWalk(s, moved->walk);
        EXPECT_EQ(s, states(true, true, true, true, false, false));
    }
}

// Every list of up to six entries over "", "A" and "B" (so empty and equal
// texts), every current entry, every move, from several button states: the
// order and the buttons come out as the literal walk leaves them.
TEST(Reorder, EqualsTheLiteralWalkEverywhere)
{
    const char* alphabet[] = {"", "A", "B"};
    // Several starts are needed because a walk leaves some buttons alone; from a single start, a
    // button wrongly set to its old value would pass unnoticed.
    const ButtonStates starts[] = {kAllOn, kAllOff, states(true, false, false, true, true, false)};
    int compared = 0;
    for (int n = 1; n <= 6; ++n) {
        int combos = 1;
        for (int i = 0; i < n; ++i)
            combos *= 3;
        // Each code is a list written in base three, lowest digit first. With n = 3, code 5 has
        // the digits 2, 1, 0 and gives "B", "A", "".
        for (int code = 0; code < combos; ++code) {
            Entries entries;
            for (int i = 0, c = code; i < n; ++i, c /= 3)
                entries.emplace_back(alphabet[c % 3]);
            for (int s = 0; s < n; ++s) {
                for (Move move : {Move::First, Move::Up, Move::Down, Move::Last}) {
                    const auto moved = reorder(entries, move, s);
                    // The conditions for a move, written out apart from planMove. They also keep
                    // literalMove from being called where it would run off the list.
                    const bool applies = !entries[size_t(s)].isEmpty() && !(move == Move::Up && s == 0)
                        && !(move == Move::Down && s == n - 1);
                    ASSERT_EQ(bool(moved), applies) << show(entries) << " s=" << s;
                    if (!applies)
                        continue;
                    for (const ButtonStates& start : starts) {
                        const LiteralList literal = literalMove(entries, move, s, start);
                        ButtonStates ours = start;
                        applyWalk(ours, moved->walk);
                        ASSERT_EQ(moved->order, literal.work) << show(entries) << " s=" << s << " move=" << int(move);
                        ASSERT_EQ(ours, literal.buttons) << show(entries) << " s=" << s << " move=" << int(move);
                        ++compared;
                    }
                }
            }
        }
    }
    // Guards against loops that quietly skip their work. The lists of six alone give 32076
    // comparisons: 486 lists with text at s, times 22 pairs of place and move, times 3 starts.
    EXPECT_GT(compared, 10000);
}

// ---- the shuffle -------------------------------------------------------------------

using UniformSource = std::function<double()>;

// Hands out the given numbers in turn and starts over at the end, so a single value means a
// constant source. The list must not be empty, as the position is taken modulo its size.
UniformSource scripted(std::vector<double> values)
{
    auto shared = std::make_shared<std::vector<double>>(std::move(values));
    // The position is shared and not held by value, so copies of the function carry on from one
    // another instead of each starting at the first number.
    auto at = std::make_shared<size_t>(0);
    return [shared, at] { return (*shared)[(*at)++ % shared->size()]; };
}

// Two sources made from one seed give the same numbers, which is how a test feeds the same draw to
// two implementations. Copies of one source share its engine and continue a single sequence.
UniformSource seeded(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return std::generate_canonical<double, 53>(*engine); };
}

std::vector<double> numbers(int n, const UniformSource& next)
{
    std::vector<double> out(static_cast<size_t>(n));
    // std::generate takes its function by value. The sources share their state through pointers,
    // so the caller's source moves on too; otherwise each call would return the same numbers
    // again.
    std::generate(out.begin(), out.end(), next);
    return out;
}

// Random as the editor makes it: the draws, the new order, the buttons.
struct Shuffled {
    Entries order;
    WalkOutcome walk;
};
// Draws the numbers first, lets drawOrder turn them into old indexes, and looks the entries up by
// those. The walk is worked out separately, from the count and from where empty entries lie.
Shuffled shuffle(const Entries& entries, const UniformSource& next)
{
    const int n = static_cast<int>(entries.size());
    Shuffled result;
    for (int index : drawOrder(numbers(n, next)))
        result.order.push_back(entries[static_cast<size_t>(index)]);
    const bool anyEmpty = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.isEmpty(); });
    // The entry drawn last is the one left current, so whether it is empty decides Delete and
    // Play. The check on n comes first because back() on an empty list is undefined.
    result.walk = shuffleWalk(n, n > 0 && result.order.back().isEmpty(), anyEmpty);
    return result;
}

// The Part's draw, removing from the middle of a list each time.
LiteralList literalShuffle(const Entries& entries, const UniformSource& next, ButtonStates buttons)
{
    LiteralList list{entries, buttons, {}};
    while (!list.items.empty()) {
        const int c = static_cast<int>(list.items.size());
        // A number in [0, 1) picks one of the c entries left: with c = 4, 0.5 gives index 2. The
        // clamp keeps the index inside the list should the product come out as c.
        const int k = std::min(static_cast<int>(std::floor(c * next())), c - 1);
        // Taken before it is erased, because the selection has to see the list with the entry
        // still in it.
        list.take(k);
        list.items.erase(list.items.begin() + k);
    }
    // Must follow the draw: drawing an empty entry switches Save off, and a finished shuffle
    // switches it on.
    applyShuffled(list.buttons);
    return list;
}

TEST(Shuffle, EqualsTheLiteralDrawForTheSameNumbers)
{
    const ButtonStates starts[] = {kAllOn, kAllOff};
    for (int n : {0, 1, 2, 3, 7, 50, 1000}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            // The entries include empty and equal texts: index 4 is empty, and index 17 has the
            // text "0" just as index 0 does.
            Entries entries;
            for (int i = 0; i < n; ++i)
                entries.emplace_back(i % 5 == 4 ? QByteArray() : QByteArray::number(i % 17));
            for (const ButtonStates& start : starts) {
                // The literal draw and the one under test each get a fresh source with the same
                // seed, so neither uses up the other's numbers.
                const LiteralList literal = literalShuffle(entries, seeded(seed), start);
                const Shuffled ours = shuffle(entries, seeded(seed));
                ButtonStates s = start;
                applyWalk(s, ours.walk);
                applyShuffled(s);
                ASSERT_EQ(ours.order, literal.work) << "n=" << n << " seed=" << seed;
                ASSERT_EQ(s, literal.buttons) << "n=" << n << " seed=" << seed;
            }
        }
    }
}

TEST(Shuffle, ANumberJustBelowOneNeverPointsPastTheEnd)
{
    // The largest double below one, the highest number a source in [0, 1) can give.
    const double almostOne = std::nextafter(1.0, 0.0);
    const std::vector<int> order = drawOrder(numbers(kMaxEntries, scripted({almostOne})));
    ASSERT_EQ(order.size(), size_t(kMaxEntries));
    // Always the last one left: the old order backwards.
    for (int i = 0; i < kMaxEntries; ++i)
        ASSERT_EQ(order[size_t(i)], kMaxEntries - 1 - i);
    // The other end of the range: zero takes the first entry left each time, so the order does not
    // change.
    EXPECT_EQ(drawOrder(numbers(3, scripted({0.0}))), (std::vector<int>{0, 1, 2}));
}

TEST(Shuffle, KeepsEveryEntryOnceEqualTextsIncluded)
{
    const Entries entries = E({"x", "x", "", "y", "x", ""});
    Entries shuffled = shuffle(entries, seeded(7)).order;
    Entries sortedBefore = entries;
    // Sorting both sides compares what the lists hold without regard to order, so a lost entry
    // shows even when an equal text remains.
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(shuffled, sortedBefore);
}

// Each of the 24 orders of four entries comes out equally often.
TEST(Shuffle, AllOrdersOfFourEquallyLikely)
{
    const Entries abcd = E({"A", "B", "C", "D"});
    // One source serves all the trials. Making it anew inside the loop would repeat a single order
    // 48000 times.
    const UniformSource source = seeded(20261222);
    std::map<std::string, int> seen;
    const int trials = 48000;
    for (int t = 0; t < trials; ++t)
        ++seen[show(shuffle(abcd, source).order)];
    // Checked before the sum, because an order that did not come up has no entry in the map and
    // would add nothing to the statistic.
    ASSERT_EQ(seen.size(), 24u);
    const double expected = trials / 24.0;
    // Each order is expected 2000 times. One seen 2100 times adds 100 * 100 / 2000 = 5 to the sum.
    double chiSquare = 0;
    for (const auto& [order, count] : seen)
        chiSquare += (count - expected) * (count - expected) / expected;
    // 23 degrees of freedom; 49.73 is the 0.1 % point.
    EXPECT_LT(chiSquare, 49.73);
}

TEST(Shuffle, AnInstalledSeedSourceGivesEachClickItsSeedUntilItGoes)
{
    int made = 0;
    {
        // The source counts its own calls: the first seed is 1000, the second 2000. The count
        // staying at 2 after the block shows that newSeed no longer comes here.
        ScopedSeedSource fixed([&] { return quint64(++made) * 1000; });
        EXPECT_EQ(newSeed(), 1000u);
        EXPECT_EQ(newSeed(), 2000u);
    }
    newSeed(); // the clock's again
    EXPECT_EQ(made, 2);
}

// The literal draw over indexes alone, for lists too long to copy entries around.
std::vector<int> literalDrawOrder(int n, const UniformSource& next)
{
    // Holds the old indexes not yet drawn, in their old order. With every number at 0.5 and n = 4,
    // the picks are 2 from {0,1,2,3}, 1 from {0,1,3}, 3 from {0,3} and then 0.
    std::vector<int> left(static_cast<size_t>(n));
    std::iota(left.begin(), left.end(), 0);
    std::vector<int> order;
    while (!left.empty()) {
        const int c = static_cast<int>(left.size());
        const int k = std::min(static_cast<int>(std::floor(c * next())), c - 1);
        order.push_back(left[size_t(k)]);
        // Closing the gap keeps the rest in order, so k means the k-th entry still left. Moving
        // the last one into the gap instead would be quicker but give another order.
        left.erase(left.begin() + k);
    }
    return order;
}

// Sizes around the powers of two the draw's tree is built on, up to a full
// playlist and past it.
TEST(Shuffle, LongListsDrawAsTheLiteralDraw)
{
    for (int n : {63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 12345, 16384, kMaxEntries, kMaxEntries + 1}) {
        // The size doubles as the seed, and both sides build their own source from it.
        const std::vector<int> literal = literalDrawOrder(n, seeded(unsigned(n)));
        ASSERT_EQ(drawOrder(numbers(n, seeded(unsigned(n)))), literal) << "n=" << n;
    }
}

// Taking the drawn entries from one end first, then the other, reaches both
// ends of every part of the tree.
TEST(Shuffle, DrawsFromBothEnds)
{
    for (int n : {64, 4096, kMaxEntries}) {
        // Lowest and highest number by turns: four entries come out as 0, 3, 1, 2.
        const std::vector<double> alternate = {0.0, std::nextafter(1.0, 0.0)};
        ASSERT_EQ(drawOrder(numbers(n, scripted(alternate))), literalDrawOrder(n, scripted(alternate))) << "n=" << n;
    }
}

// A click takes its numbers from the generator all at once; they are the ones
// it gives one generateDouble() after another, so a seed draws one order, the
// same every time (which is what Random's undo step relies on).
TEST(Shuffle, ASeedDrawsWithTheNumbersOfItsGeneratorOneCallAfterAnother)
{
    for (int n : {0, 1, 255, 256, 257, 1000, kMaxEntries, kMaxEntries + 3}) {
        const quint64 seed = 0x20260000u + quint64(n);
        // Held by pointer because the function made from the lambda is copied on its way through
        // numbers(). A generator captured by value would be copied along with it.
        auto oneByOne = std::make_shared<QRandomGenerator>(generatorFor(seed));
        const std::vector<int> expected = drawOrder(numbers(n, [oneByOne] { return oneByOne->generateDouble(); }));
        // Drawn twice from the same seed, so anything the first draw left behind would show up in
        // the second.
        ASSERT_EQ(drawOrder(n, seed), expected) << "n=" << n;
        ASSERT_EQ(drawOrder(n, seed), expected) << "n=" << n << ", again";
    }
    // Without this, a drawOrder that ignored its seed could still repeat itself faithfully.
    EXPECT_NE(drawOrder(1000, 1), drawOrder(1000, 2));
}

// ---- the model ---------------------------------------------------------------------

// Everything the model tells a view of one change.
struct ModelSignals {
    // The spies connect here, so a test creates this after filling the model, and the signals of
    // the filling are not counted.
    explicit ModelSignals(PlaylistModel& model)
        : changed(&model, &QAbstractItemModel::dataChanged), reset(&model, &QAbstractItemModel::modelReset),
          moved(&model, &QAbstractItemModel::rowsMoved), layout(&model, &QAbstractItemModel::layoutChanged)
    {
    }
    // The first and last row of each dataChanged.
    std::vector<std::pair<int, int>> ranges() const
    {
        std::vector<std::pair<int, int>> out;
        // A recorded dataChanged holds its top-left index, its bottom-right index and the roles,
        // in that order; the first two give the rows.
        for (const QList<QVariant>& args : changed)
            out.emplace_back(args[0].toModelIndex().row(), args[1].toModelIndex().row());
        return out;
    }
    QSignalSpy changed, reset, moved, layout;
};

TEST(Model, MoveEntryRotatesInPlaceAndReportsTheRowsBetween)
{
    struct Case {
        int from, to;
        Entries order;
    };
    const Case cases[] = {
        {3, 0, E({"D", "A", "B", "C", "E"})},
        {1, 2, E({"A", "C", "B", "D", "E"})},
        {2, 1, E({"A", "C", "B", "D", "E"})},
        {0, 4, E({"B", "C", "D", "E", "A"})},
        {4, 0, E({"E", "A", "B", "C", "D"})},
    };
    for (const Case& c : cases) {
        PlaylistModel model;
        model.append(E({"A", "B", "C", "D", "E"}));
        // The address of the entry's bytes. Moving a QByteArray keeps its buffer, so the same
        // address at the new row shows that the text was not duplicated.
        const char* const before = model.at(c.from).constData();
        ModelSignals spy(model);
        model.moveEntry(c.from, c.to);
        EXPECT_EQ(model.entries(), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(model.at(c.to).constData(), before); // moved, not copied
        // One signal spanning the rows between the two places, lower row first: moving 3 to 0
        // reports 0 to 3, and row 4 is left out.
        EXPECT_EQ(spy.ranges(), (std::vector<std::pair<int, int>>{{std::min(c.from, c.to), std::max(c.from, c.to)}}));
        // The entries change places under the rows, so the view hears of changed data and not of
        // moved rows or a reset.
        EXPECT_EQ(spy.reset.count() + spy.moved.count() + spy.layout.count(), 0);
    }
}

TEST(Model, MoveEntryOffTheListOrOntoItselfChangesNothing)
{
    PlaylistModel model;
    model.append(E({"A", "B"}));
    ModelSignals spy(model);
    // With two entries, -1 and 2 lie just outside the list on either side, tried as source and as
    // target; 1 to 1 is a move that goes nowhere.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 2}, {2, 0}, {0, -1}, {1, 1}})
        model.moveEntry(from, to);
    EXPECT_EQ(model.entries(), E({"A", "B"}));
    EXPECT_EQ(spy.changed.count(), 0);
}

TEST(Model, PermuteTakesEachEntryFromItsOldPlace)
{
    PlaylistModel model;
    model.append(E({"A", "B", "C", "D", "E", "F"}));
    std::vector<const char*> bytes;
    // Notes where the bytes of each entry lie before the change, to check afterwards that the same
    // buffers arrived at the new rows.
    for (const Entry& e : model.entries())
        bytes.push_back(e.constData());
    // Cycles of one, two and three entries.
    const std::vector<int> order = {0, 2, 1, 4, 5, 3};
    ModelSignals spy(model);
    // order[i] is the old row of the entry that comes to row i: order[3] = 4 puts E in row 3. Read
    // the other way round, the cycle of three would turn backwards.
    model.permute(order);
    EXPECT_EQ(model.entries(), E({"A", "C", "B", "E", "F", "D"}));
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(model.at(int(i)).constData(), bytes[size_t(order[i])]) << i;
    EXPECT_EQ(spy.ranges(), (std::vector<std::pair<int, int>>{{0, 5}}));

    // Not orders of these entries: too short, an index twice, one past the end.
    for (const std::vector<int>& wrong : std::vector<std::vector<int>>{{0, 1}, {0, 0, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 6}})
        model.permute(wrong);
    // A wrong order is refused as a whole, so neither the entries nor the number of signals
    // changes.
    EXPECT_EQ(model.entries(), E({"A", "C", "B", "E", "F", "D"}));
    EXPECT_EQ(spy.changed.count(), 1);
}

// Whether an empty entry is left, after each change in turn.
TEST(Model, KnowsWhetherAnEntryIsEmptyThroughEveryChange)
{
    PlaylistModel model;
    EXPECT_FALSE(model.hasEmpty());
    // The steps build on one another and must run in this order. The appends leave A, "", "", B,
    // "", the move makes that "", "", B, "", A, and the permutation turns it round.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"append A", [&] { model.append(Entry("A")); }},
        {"append empty", [&] { model.append(Entry()); }},
        {"append two empty", [&] { model.append(E({"", "B", ""})); }},
        {"move", [&] { model.moveEntry(0, 4); }},
        {"permute", [&] { model.permute({4, 3, 2, 1, 0}); }},
        {"remove an empty", [&] { model.removeAt(1); }},
        {"remove A", [&] { model.removeAt(3); }},
        {"rearrange", [&] { model.rearrange(E({"", "C", "D"})); }},
        {"rearrange to none", [&] { model.rearrange(E({"C", "D", "E"})); }},
        {"replace", [&] { model.replace(E({"X", ""})); }},
        {"remove the last empty", [&] { model.removeAt(1); }},
        {"replace by nothing", [&] { model.replace({}); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        const Entries& now = model.entries();
        // Searches the list afresh after each step and compares that with what the model says, so
        // an answer that has gone stale shows at the step that caused it.
        const bool any = std::any_of(now.begin(), now.end(), [](const Entry& e) { return e.isEmpty(); });
        EXPECT_EQ(model.hasEmpty(), any) << "after " << name << ": " << show(now);
    }
}

// Whether a '#' line or an empty entry is left, after each change in turn.
TEST(Model, KnowsWhetherALineIsLeftThroughEveryChange)
{
    const QByteArray bom("\xEF\xBB\xBF");
    PlaylistModel model;
    EXPECT_FALSE(model.hasLines());
    // Here too each step starts from what the last one left. After the move the list is B, "", the
    // marked line, A; turned round, its last two are the empty entry and B, so removing them
    // leaves the marked line as the one to find.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"append A", [&] { model.append(Entry("A")); }},
        {"append a title", [&] { model.append(Entry("#EXTINF:1,B")); }},
        {"remove the title", [&] { model.removeAt(1); }},
        {"append B, an empty one and a marked line", [&] { model.append(Entries{"B", "", bom + "#x"}); }},
        {"move", [&] { model.moveEntry(0, 3); }},
        {"permute", [&] { model.permute({3, 2, 1, 0}); }},
        {"remove the last two", [&] { model.removeLast(2); }},
        {"remove the marked line", [&] { model.removeAt(1); }},
        {"insert a line", [&] { model.insertAt(0, Entry("#y")); }},
        {"remove both", [&] { model.removeLast(2); }},
        {"rearrange", [&] { model.rearrange(E({"", "C"})); }},
        {"rearrange to none", [&] { model.rearrange(E({"C", "D"})); }},
        {"replace", [&] { model.replace(E({"#EXTM3U", "X"})); }},
        {"replace by nothing", [&] { model.replace({}); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        const Entries& now = model.entries();
        const bool any = std::any_of(now.begin(), now.end(), [&](const Entry& e) {
            // A '#' right after a UTF-8 mark still makes a line, so the mark is taken off before
            // looking. An entry holding nothing but the mark counts as empty.
            const QByteArray text = e.startsWith(bom) ? e.mid(bom.size()) : e;
            return text.isEmpty() || text.startsWith('#');
        });
        EXPECT_EQ(model.hasLines(), any) << "after " << name << ": " << show(now);
    }
}

// ---- drops ------------------------------------------------------------------------

struct DropCase {
    const char* name;
    QByteArray uriList;
    Entries entries;
    // How many names were refused. Comments and blank lines name nothing and are not counted.
    int skipped;
};

class DropNames : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropNames, RawUriListBytesArePercentDecodedAndNothingElse)
{
    const DropCase& c = GetParam();
    const DroppedEntries drop = entriesFromUriList(c.uriList);
    EXPECT_EQ(drop.entries, c.entries);
    EXPECT_EQ(drop.skipped, c.skipped);
    // Folders have a count of their own, so a name wrongly taken for a folder would show here and
    // not in skipped.
    EXPECT_EQ(drop.folders, 0);
}

// Decoding works on bytes: %E9 becomes the single byte E9 although that is not valid UTF-8. %23
// gives a '#' in the name, while a bare '#' or '?' ends the path. Names with a decoded CR, LF or
// NUL are refused; a CR or LF would split the entry in two once the list was saved.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropNames,
    ::testing::Values(
        DropCase{"latin1_byte_kept", "file:///music/caf%E9.mp3\r\n", {B("/music/caf\xe9.mp3", 15)}, 0},
        DropCase{"utf8_bytes_kept", "file:///m/%C3%A9t%C3%A9.mp3\r\n", E({"/m/\xc3\xa9t\xc3\xa9.mp3"}), 0},
        DropCase{"in_order_lf_or_crlf", "file:///m/b.mp3\nfile:///m/a.mp3\r\nfile:///m/c.mp3",
                 E({"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"}), 0},
        DropCase{"this_machine_spelled_three_ways", "file://localhost/m/a.mp3\r\nfile://LOCALHOST/m/b.mp3\r\nfile:/m/c.mp3\r\n",
                 E({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}), 0},
        DropCase{"comments_and_blank_lines_name_nothing", "# from a file manager\r\n\r\n  file:///m/a.mp3  \r\n",
                 E({"/m/a.mp3"}), 0},
        DropCase{"encoded_specials_kept_bare_ones_end_the_path",
                 "file:///m/%23%3F%25%20x.mp3\r\nfile:///m/y.mp3#part\r\nfile:///m/z.mp3?q=1\r\n",
                 E({"/m/#?% x.mp3", "/m/y.mp3", "/m/z.mp3"}), 0},
        DropCase{"other_hosts_and_schemes_skipped",
                 "file://elsewhere.example/m/a.mp3\r\nhttps://example.org/a.mp3\r\nsmb://nas/m/a.mp3\r\nfile:relative.mp3\r\n",
                 {}, 4},
        DropCase{"line_breaks_and_nul_skipped",
                 "file:///m/line%0Abreak.mp3\r\nfile:///m/cr%0Dname.mp3\r\nfile:///m/nul%00.mp3\r\nfile:///m/ok.mp3\r\n",
                 E({"/m/ok.mp3"}), 3},
        DropCase{"nothing_dropped", "", {}, 0}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(Drops, FoldersAreCountedApartFromOtherSkips)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("sub")));
    // The folder has to exist on disk, since its URI without the closing slash looks no different
    // from that of a file.
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
    // Passing "/" leaves the slashes unencoded, so the path keeps its parts while other special
    // characters in the temporary name are escaped. The folder is named with and without a closing
    // slash, and both count, which makes two.
    const DroppedEntries drop = entriesFromUriList("file://" + folder.toPercentEncoding("/") + "\r\n" +
                                                   "file://" + folder.toPercentEncoding("/") + "/\r\n" +
                                                   "https://example.org/a.mp3\r\nfile:///m/a.mp3\r\n");
    EXPECT_EQ(drop.entries, E({"/m/a.mp3"}));
    EXPECT_EQ(drop.folders, 2);
    EXPECT_EQ(drop.skipped, 1);
}

} // namespace
