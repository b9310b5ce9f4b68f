// The playlist editor without a window: every operation is one undo step that
// goes back and forth exactly, what changes no entry is no step, exactly the
// promised steps are kept, and a Random step keeps its seed, not its order.
#include "playlist/cleanups.h"
#include "playlist/editor.h"
#include "playlist/shuffle.h"
#include "support/entries.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using playlist::Editor;
using playlist::EditorState;
using playlist::Entries;
using playlist::Move;
using testsupport::E;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

Entries numbered(int n)
{
    Entries out;
    for (int i = 0; i < n; ++i)
        out.push_back(QByteArray("/music/Artist ") + QByteArray::number(i % 97) + "/Album/" + QByteArray::number(i)
                      + " - A Song Title.mp3");
    return out;
}

struct StepCase {
    const char* name;
    std::function<void(Editor&)> prepare;
    std::function<void(Editor&)> act;
};

// A load of five with an empty entry, and after it the cover list made to
// differ from the playlist by a move.
void loadFive(Editor& e) { e.load(E({"A", "B", "", "D", "E"}), QByteArray("/lists")); }
void moved(Editor& e)
{
    loadFive(e);
    e.select(1);
    e.move(Move::Down);
}

TEST(Editor, EveryOperationIsOneStepThatGoesBackAndForthExactly)
{
    playlist::ScopedSeedSource fixed([] { return quint64(7); });
    const StepCase cases[] = {
        {"Add", [](Editor& e) { loadFive(e); e.select(3); }, [](Editor& e) { e.add(E({"/m/new.mp3"})); }},
        {"the finder", [](Editor& e) { loadFive(e); e.select(2); }, [](Editor& e) { e.appendFound(E({"/f/1", "/f/1"})); }},
        {"a drop", [](Editor& e) { moved(e); }, [](Editor& e) { e.appendDropped(E({"/d/1.mp3"})); }},
        {"a command line", [](Editor& e) { e.select(-1); }, [](Editor& e) { e.appendOpened(E({"/o/1", "/o/2"})); }},
        {"Delete", [](Editor& e) { moved(e); e.select(3); }, [](Editor& e) { e.remove(); }},
        {"First", [](Editor& e) { loadFive(e); e.select(3); }, [](Editor& e) { e.move(Move::First); }},
        {"Up", [](Editor& e) { loadFive(e); e.select(1); }, [](Editor& e) { e.move(Move::Up); }},
        {"Down", [](Editor& e) { loadFive(e); e.select(0); }, [](Editor& e) { e.move(Move::Down); }},
        {"Last", [](Editor& e) { loadFive(e); e.select(1); }, [](Editor& e) { e.move(Move::Last); }},
        {"Random", [](Editor& e) { moved(e); e.select(0); }, [](Editor& e) { e.random(); }},
        {"Load", [](Editor& e) { moved(e); e.select(4); }, [](Editor& e) { e.load(E({"X", "Y"}), {}); }},
        {"Remove Duplicates, cover alike", [](Editor& e) { e.load(E({"A", "B", "A"}), {}); e.select(1); },
         [](Editor& e) { e.removeDuplicates(); }},
        {"Remove Duplicates, cover apart",
         [](Editor& e) { e.load(E({"A", "B", "A", "B"}), {}); e.select(1); e.move(Move::Down); e.select(0); },
         [](Editor& e) { e.removeDuplicates(); }},
        {"Remove Missing Files", [](Editor& e) { moved(e); e.select(1); },
         [](Editor& e) { e.removeMissingFiles(e.entries(), {0, 2, 4}); }},
        {"Sort by Path, cover alike", [](Editor& e) { e.load(E({"/b", "/a"}), {}); e.select(0); },
         [](Editor& e) { e.sortByPath(); }},
        {"Sort by Path, cover apart",
         [](Editor& e) { e.load(E({"/c", "/a", "/b"}), {}); e.select(1); e.move(Move::Down); e.select(2); },
         [](Editor& e) { e.sortByPath(); }},
        {"Sort by File Name", [](Editor& e) { e.load(E({"/a/2.mp3", "/z/1.mp3"}), {}); e.select(1); },
         [](Editor& e) { e.sortByFileName(); }},
        {"Reverse Order", [](Editor& e) { moved(e); e.select(1); }, [](Editor& e) { e.reverseOrder(); }},
        {"Make Paths Absolute", [](Editor& e) { moved(e); e.select(1); }, [](Editor& e) { e.makePathsAbsolute(); }},
        {"Make Paths Relative",
         [](Editor& e) { e.load(E({"#EXTINF:1,x", "/lists/a/1.mp3", "/b.mp3", ""}), QByteArray("/lists")); e.select(1); },
         [](Editor& e) { e.makePathsRelative(); }},
        // The list's folder goes back and forth with the rewritten entries.
        {"Save As.. into another folder", [](Editor& e) { moved(e); e.select(1); },
         [](Editor& e) { e.saved("/elsewhere", e.entriesSavedInto("/elsewhere")); }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor;
        c.prepare(editor);
        const int steps = editor.history().count();
        const EditorState before = editor.state();
        c.act(editor);
        const EditorState after = editor.state();
        ASSERT_FALSE(after.entries == before.entries && after.cover == before.cover);
        ASSERT_EQ(editor.history().count(), steps + 1);
        for (int round = 0; round < 2; ++round) {
            editor.undo();
            EXPECT_EQ(editor.state(), before) << "undo " << round;
            editor.redo();
            EXPECT_EQ(editor.state(), after) << "redo " << round;
        }
    }
}

TEST(Editor, WhatChangesNoEntryIsNoStepButStillSetsItsButtons)
{
    Editor editor;
    QSignalSpy buttons(&editor, &Editor::buttonsChanged);
    editor.add({}); // a cancelled Add
    EXPECT_TRUE(editor.buttons().save && editor.buttons().random);
    EXPECT_EQ(buttons.count(), 1);
    editor.load(std::nullopt, {}); // a cancelled Load
    editor.load(Entries{}, QByteArray("/lists")); // an empty file over an empty playlist
    editor.remove();
    editor.load(E({"only"}), {});
    ASSERT_EQ(editor.history().count(), 1);
    editor.select(0);
    editor.random(); // one entry keeps its place
    EXPECT_EQ(editor.current(), -1);
    editor.move(Move::First); // nothing current
    editor.saved("/saved");
    EXPECT_EQ(editor.current(), 0);
    EXPECT_FALSE(editor.buttons().save);
    EXPECT_EQ(editor.folder(), QByteArray("/saved"));
    editor.finderClosed();
    EXPECT_TRUE(editor.buttons().save);
    EXPECT_EQ(editor.history().count(), 1);
}

TEST(Editor, OnlyAStepThatSetTheListsFolderTakesItBack)
{
    Editor editor;
    editor.load(E({"/m/a.mp3"}), QByteArray("/lists"));
    editor.saved("/saved", editor.entriesSavedInto("/saved")); // nothing relative: no step
    EXPECT_EQ(editor.history().count(), 1);
    editor.add(E({"/m/b.mp3"}));
    editor.undo();
    EXPECT_EQ(editor.folder(), QByteArray("/saved")); // the Add set no folder
    editor.undo();
    EXPECT_EQ(editor.folder(), QByteArray()); // from before the Load
    editor.redo();
    EXPECT_EQ(editor.folder(), QByteArray("/lists"));
    editor.appendOpened(E({"c.mp3"}), QByteArray("/opened"));
    EXPECT_EQ(editor.folder(), QByteArray("/opened"));
    editor.undo();
    EXPECT_EQ(editor.folder(), QByteArray("/lists"));
}

TEST(Editor, ExactlyAHundredStepsAreKeptTheOldestGoingFirst)
{
    Editor editor;
    for (int i = 0; i < 150; ++i)
        editor.appendFound({QByteArray::number(i)});
    EXPECT_EQ(editor.history().count(), Editor::kStepsKept);
    int undone = 0;
    while (editor.history().canUndo()) {
        editor.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    // The first 50 appends can no longer be taken back.
    Entries first;
    for (int i = 0; i < 50; ++i)
        first.push_back(QByteArray::number(i));
    EXPECT_EQ(editor.entries(), first);
}

TEST(Editor, UndoingEverythingThenRedoingItCrossesEveryKindOfStep)
{
    // Every change goes through an operation, so each step meets the lists
    // as it left them, back to the start and forward to the end.
    playlist::ScopedSeedSource fixed([] { return quint64(99); });
    Editor editor;
    const auto none = [] {};
    const std::pair<std::function<void()>, std::function<void()>> steps[] = {
        // What makes an entry current first (no step), then the step.
        {none, [&] { editor.load(E({"c", "a", "b", "a"}), {}); }},
        {[&] { editor.select(0); }, [&] { editor.move(Move::Last); }},
        {none, [&] { editor.random(); }},
        {none, [&] { editor.removeDuplicates(); }},
        {none, [&] { editor.add(E({"z"})); }},
        {none, [&] { editor.sortByPath(); }},
        {[&] { editor.select(1); }, [&] { editor.remove(); }},
        {none, [&] { editor.reverseOrder(); }},
    };
    std::vector<EditorState> before;
    std::vector<EditorState> after;
    for (const auto& [pick, step] : steps) {
        pick();
        before.push_back(editor.state());
        step();
        after.push_back(editor.state());
    }
    ASSERT_EQ(editor.history().count(), int(std::size(steps)));
    for (size_t i = before.size(); i-- > 0;) {
        editor.undo();
        ASSERT_EQ(editor.state(), before[i]) << "undo of step " << i;
    }
    for (size_t i = 0; i < after.size(); ++i) {
        editor.redo();
        ASSERT_EQ(editor.state(), after[i]) << "redo of step " << i;
    }
}

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

TEST(Editor, AHundredRandomStepsOfAFullPlaylistHoldLessThanAMegabyte)
{
    Editor editor;
    editor.load(numbered(playlist::kMaxEntries), {});
    editor.finishSortKeys(); // the sort keys are the playlist's, not the steps'
    const Entries loaded = editor.entries();
    const size_t before = heapInUse();
    for (int i = 0; i < 100; ++i)
        editor.random();
    const size_t after = heapInUse();
    ASSERT_EQ(editor.history().count(), Editor::kStepsKept);
    EXPECT_LT(editor.heldBytes(), size_t(1) << 20);
    if (!kSanitized) { // the sanitizer's heap is not the one mallinfo2 sees
        EXPECT_LT(after - std::min(after, before), size_t(1) << 20);
    }
    const Entries last = editor.entries();
    while (editor.history().canUndo())
        editor.undo();
    EXPECT_TRUE(playlist::sameEntries(editor.entries(), loaded)) << "99 steps back, then the first";
    while (editor.history().canRedo())
        editor.redo();
    EXPECT_TRUE(playlist::sameEntries(editor.entries(), last));
}

// The keys are made off the interface thread after a Load and for what is
// added; a sort before they are ready makes what it needs, to the same order.
TEST(Editor, SortsComeOutTheSameWhetherOrNotTheKeysAreReady)
{
    using playlist::SortKeys;
    Editor editor;
    Entries list = numbered(3000);
    std::reverse(list.begin(), list.end());
    for (const bool byName : {false, true}) {
        const auto sort = [&] { byName ? editor.sortByFileName() : editor.sortByPath(); };
        editor.load(list, {});
        sort(); // most likely before the keys are made
        const Entries first = editor.entries();
        EXPECT_EQ(first, playlist::arranged(list, byName ? playlist::fileNameOrder(list) : playlist::pathOrder(list)));
        editor.undo();
        editor.finishSortKeys();
        EXPECT_EQ(editor.sortKeys().size(SortKeys::ByPath), list.size());
        EXPECT_EQ(editor.sortKeys().size(SortKeys::ByFileName), list.size());
        sort();
        EXPECT_EQ(editor.entries(), first);
    }
    // Added entries get theirs too (bytes already there share theirs), and
    // sort among the others.
    editor.add(Entries{QByteArray(list[5].constData()), "/a.mp3"});
    editor.finishSortKeys();
    EXPECT_EQ(editor.sortKeys().size(SortKeys::ByPath), list.size() + 1);
    const Entries all = editor.entries();
    editor.sortByPath();
    EXPECT_EQ(editor.entries(), playlist::arranged(all, playlist::pathOrder(all)));
    // A long list of new bytes, judged by a sample, gets all of its keys.
    Entries other = numbered(500);
    for (playlist::Entry& entry : other)
        entry += ".other";
    editor.load(other, {});
    editor.finishSortKeys();
    EXPECT_EQ(editor.sortKeys().size(SortKeys::ByPath), list.size() + 1 + other.size());
}

// Keys still being made when the language changes are not kept: a list
// given back by undo then sorts as the new language says. Swedish puts an a
// with two dots after z, German beside a.
TEST(Editor, KeysMadeBeforeTheLanguageChangedAreNotKept)
{
    struct DefaultLocale {
        ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
    } restore;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    Editor editor;
    const Entries first = E({"/m/z.mp3", "/m/\xc3\xa4.mp3", "/m/b.mp3", "/m/a.mp3"});
    editor.load(first, {});
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    editor.load(E({"/m/other.mp3"}), {});
    editor.undo(); // the first list again, its keys made in Swedish
    editor.sortByPath();
    EXPECT_EQ(editor.entries(), E({"/m/a.mp3", "/m/\xc3\xa4.mp3", "/m/b.mp3", "/m/z.mp3"}));
}

// Reverse Order turns the list round in place, each real entry with its
// lines; the result is the order reversedOrder gives, the entries moved, not
// copied, and undo brings back the very list, even where the reverse brought
// an "#EXTM3U" line to the top (a header only from then on).
TEST(Editor, ReverseOrderInPlaceIsTheReversedOrderAndGoesBackExactly)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char* name;
        Entries entries;
    } cases[] = {
        {"plain", E({"a", "b", "c", "d"})},
        {"a header, plain after it", E({"#EXTM3U", "a", "b", "c"})},
        {"titles and a tail", E({"#EXTM3U", "#EXTINF:1,A", "a", "b", "#EXTINF:3,C", "#opt", "c", "#end", ""})},
        {"a header behind a BOM", {bom + "#EXTM3U", "#x", "b", "a"}},
        {"#EXTM3U further down comes to the top", E({"b", "#EXTM3U", "a"})},
        {"empty entries are lines", E({"", "c", "#1", "", "a", "b", ""})},
    };
    for (const auto& c : cases) {
        for (const bool coverApart : {false, true}) {
            Editor editor;
            editor.load(c.entries, {});
            if (coverApart) {
                editor.select(1);
                editor.move(Move::Last);
            }
            const EditorState before = editor.state();
            const Entries expected = playlist::arranged(before.entries, playlist::reversedOrder(before.entries));
            editor.reverseOrder();
            ASSERT_EQ(editor.history().index(), coverApart ? 3 : 2) << c.name;
            EXPECT_TRUE(playlist::sameEntries(editor.entries(), expected)) << c.name;
            // A cover list like the playlist turns with it; one apart is
            // made a copy of the reversed playlist.
            EXPECT_EQ(editor.state().cover, expected) << c.name;
            const EditorState after = editor.state();
            editor.undo();
            EXPECT_EQ(editor.state(), before) << c.name << (coverApart ? ", cover apart" : "");
            EXPECT_TRUE(playlist::sameEntries(editor.entries(), before.entries)) << c.name;
            editor.redo();
            EXPECT_EQ(editor.state(), after) << c.name;
            EXPECT_TRUE(playlist::sameEntries(editor.entries(), expected)) << c.name;
        }
    }
}

TEST(Editor, ASortOfAFullPlaylistKeepsSixteenBitPlaces)
{
    Editor editor;
    editor.load(numbered(playlist::kMaxEntries), {});
    editor.reverseOrder();
    const size_t held = editor.heldBytes();
    editor.undo(); // the load stays
    editor.redo();
    EXPECT_EQ(editor.heldBytes(), held);
    // The load holds the empty list it replaced; the reverse an order for
    // each list, of two bytes an entry.
    EXPECT_LE(held, 2 * size_t(playlist::kMaxEntries) * 2 + 4096);
    editor.select(5);
    editor.move(Move::First);
    EXPECT_LE(editor.heldBytes() - held, 512u); // a move: its two places
}

// Every way entries come in, each after prepare has filled the playlist.
struct WayIn {
    const char* name;
    std::function<playlist::Refused(Editor&, const Entries&)> add;
    bool replaces; // Load and Restore: the list becomes what comes in
};

const std::vector<WayIn>& waysIn()
{
    static const std::vector<WayIn> ways = {
        {"Add", [](Editor& e, const Entries& in) { return e.add(in); }, false},
        {"finder", [](Editor& e, const Entries& in) { return e.appendFound(in); }, false},
        {"drop", [](Editor& e, const Entries& in) { return e.appendDropped(in, QByteArray("/dropped")); }, false},
        {"open", [](Editor& e, const Entries& in) { return e.appendOpened(in, QByteArray("/opened")); }, false},
        {"Load", [](Editor& e, const Entries& in) { return e.load(in, QByteArray("/loaded")); }, true},
        {"Restore",
         [](Editor& e, const Entries& in) { return e.restoreLastPlaylist({in, QByteArray("/kept")}); }, true},
    };
    return ways;
}

TEST(EditorLimit, NoWayInMakesMoreThanTheLimitAndWhatWasRefusedIsSaid)
{
    for (const WayIn& way : waysIn()) {
        Editor editor;
        editor.load(E({"/first.mp3", "/second.mp3"}), QByteArray("/before"));
        const EditorState before = editor.state();
        const playlist::Refused refused = way.add(editor, numbered(40000));
        EXPECT_EQ(refused.wouldHold, way.replaces ? 40000 : 40002) << way.name;
        EXPECT_TRUE(refused.lineBreaks.empty()) << way.name;
        EXPECT_EQ(editor.entries(), before.entries) << way.name; // all or nothing
        EXPECT_EQ(editor.folder(), QByteArray("/before")) << way.name;
        EXPECT_EQ(editor.history().count(), 1) << way.name;
        // What crashed when 40,000 came in: a sort of them, taken back.
        editor.sortByPath();
        editor.undo();
        editor.redo();
        EXPECT_LE(editor.count(), playlist::kMaxEntries) << way.name;

        // Up to the limit exactly is taken whole.
        const int room = way.replaces ? playlist::kMaxEntries : playlist::kMaxEntries - editor.count();
        EXPECT_FALSE(way.add(editor, numbered(room)).full()) << way.name;
        EXPECT_EQ(editor.count(), playlist::kMaxEntries) << way.name;
        const playlist::Refused oneMore =
            way.add(editor, way.replaces ? numbered(playlist::kMaxEntries + 1) : E({"/one more.mp3"}));
        EXPECT_EQ(oneMore.wouldHold, playlist::kMaxEntries + 1) << way.name;
        EXPECT_EQ(editor.count(), playlist::kMaxEntries) << way.name;
    }
}

TEST(EditorLimit, NoWayInAddsANameWithALineBreak)
{
    for (const WayIn& way : waysIn()) {
        if (std::string(way.name) == "Load")
            continue; // a file's lines, split at every line break
        Editor editor;
        const playlist::Refused refused = way.add(editor, E({"/a.mp3", "/b\n.mp3", "/c\r.mp3", "/d.mp3"}));
        EXPECT_EQ(editor.entries(), E({"/a.mp3", "/d.mp3"})) << way.name;
        EXPECT_EQ(refused.lineBreaks, E({"/b\n.mp3", "/c\r.mp3"})) << way.name;
        EXPECT_FALSE(refused.full()) << way.name;
    }
    // Names with line breaks do not count against the room left.
    Editor editor;
    editor.load(numbered(playlist::kMaxEntries - 1), {});
    const playlist::Refused refused = editor.appendFound(E({"/x\n.mp3", "/last.mp3"}));
    EXPECT_FALSE(refused.full());
    EXPECT_EQ(editor.count(), playlist::kMaxEntries);
}

TEST(PackedPositions, KeepsEveryValueInTwoBytesWhileTheyFitAndWholeBeyond)
{
    const std::vector<int> small = {0, 5, 32767, 65535};
    const playlist::PackedPositions narrow(small);
    EXPECT_EQ(narrow.values(), small);
    EXPECT_EQ(narrow.heldBytes(), small.size() * 2);
    std::vector<int> large = {3, 70000, 1, 65536};
    playlist::PackedPositions wide(large);
    EXPECT_EQ(wide.values(), large);
    wide.push_back(2);
    large.push_back(2);
    ASSERT_EQ(wide.size(), large.size());
    for (size_t i = 0; i < large.size(); ++i)
        EXPECT_EQ(wide[i], large[i]);
}

} // namespace
