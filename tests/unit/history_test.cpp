// Undo steps over two list models: each kind of change found, taken back and
// made again exactly; the history's nesting and its refusal of a step that no
// longer fits.
#include "playlist/history.h"
#include "playlist/playlistmodel.h"
#include "support/entries.h"

#include <gtest/gtest.h>

namespace {

using playlist::Entries;
using playlist::Frame;
using playlist::ListChange;
using Kind = ListChange::Kind;

using testsupport::E;

// The entries at the given places of `from`, sharing their bytes, as the
// editor's own operations leave them.
Entries pick(const Entries& from, std::initializer_list<int> places)
{
    Entries out;
    for (int p : places)
        out.push_back(from[size_t(p)]);
    return out;
}

struct ChangeCase {
    const char* name;
    Entries before;
    Entries after;
    Kind kind;
};

std::vector<ChangeCase> changeCases()
{
    const Entries abcde = E({"a", "b", "c", "d", "e"});
    const QByteArray twice("same");
    const Entries shared = {twice, QByteArray("x"), twice};
    Entries appended = abcde;
    appended.push_back("f");
    appended.push_back("g");
    return {
        {"nothing", abcde, pick(abcde, {0, 1, 2, 3, 4}), Kind::None},
        {"appended", abcde, appended, Kind::Append},
        {"appended to nothing", {}, E({"a"}), Kind::Append},
        {"one removed", abcde, pick(abcde, {0, 1, 3, 4}), Kind::RemoveOne},
        {"the last removed", abcde, pick(abcde, {0, 1, 2, 3}), Kind::RemoveOne},
        {"a new order", abcde, pick(abcde, {4, 1, 0, 3, 2}), Kind::Reorder},
        {"a new order of shared copies", shared, pick(shared, {1, 2, 0}), Kind::Reorder},
        {"some removed", abcde, pick(abcde, {1, 3}), Kind::RemoveSome},
        {"all removed", abcde, {}, Kind::RemoveSome},
        {"equal bytes, other data", abcde, E({"a", "b", "c", "d", "e"}), Kind::Replace},
        {"replaced by more", E({"a"}), E({"x", "y"}), Kind::Replace},
    };
}

TEST(History, EachKindOfChangeIsFoundAndGoesBothWays)
{
    for (const ChangeCase& c : changeCases()) {
        ListChange change = ListChange::between(c.before, c.after);
        EXPECT_EQ(change.kind(), c.kind) << c.name;
        playlist::PlaylistModel list;
        list.replace(c.after);
        for (int round = 0; round < 2; ++round) {
            change.undo(list);
            EXPECT_EQ(list.entries(), c.before) << c.name << " undo " << round;
            change.redo(list);
            EXPECT_EQ(list.entries(), c.after) << c.name << " redo " << round;
        }
    }
}

TEST(History, AMoveKeepsOnlyItsTwoPlaces)
{
    const struct {
        int from, to;
        Entries after;
    } cases[] = {
        {2, 0, E({"c", "a", "b", "d"})}, // First
        {2, 1, E({"a", "c", "b", "d"})}, // Up
        {1, 2, E({"a", "c", "b", "d"})}, // Down
        {1, 3, E({"a", "c", "d", "b"})}, // Last
    };
    for (const auto& c : cases) {
        const Entries before = E({"a", "b", "c", "d"});
        playlist::PlaylistModel list;
        list.replace(before);
        ListChange change = ListChange::moved(c.from, c.to, 4);
        EXPECT_EQ(change.kind(), Kind::Move);
        change.redo(list);
        EXPECT_EQ(list.entries(), c.after) << c.from << "->" << c.to;
        change.undo(list);
        EXPECT_EQ(list.entries(), before) << c.from << "->" << c.to;
        EXPECT_LE(change.heldBytes(), 0u);
    }
}

TEST(History, ANewOrderOfAFullPlaylistKeepsSixteenBitPlaces)
{
    Entries before;
    for (int i = 0; i < playlist::kMaxEntries; ++i)
        before.push_back(QByteArray("/music/song ") + QByteArray::number(i));
    Entries after(before.rbegin(), before.rend());
    const ListChange change = ListChange::between(before, after);
    ASSERT_EQ(change.kind(), Kind::Reorder);
    EXPECT_LE(change.heldBytes(), size_t(playlist::kMaxEntries) * 2);
}

// A window's lists and frame, without the window.
struct FakeEditor final : playlist::EditorTarget {
    playlist::PlaylistModel list;
    playlist::PlaylistModel cover;
    Frame shown;
    playlist::PlaylistModel& playlistModel() override { return list; }
    playlist::PlaylistModel& coverModel() override { return cover; }
    Frame frame() const override { return shown; }
    void clearCurrent() override { shown.current = -1; }
    void setFrame(const Frame& frame) override { shown = frame; }
    playlist::EditorState state() const { return {list.entries(), cover.entries(), shown}; }
};

TEST(History, AStepRestoresTheWholeStateBeforeAndAfter)
{
    FakeEditor editor;
    editor.list.replace(E({"a", "b"}));
    editor.cover.replace(editor.list.entries());
    editor.shown = {1, {true, true, true, true, true, false}};
    playlist::History history(editor);
    const playlist::EditorState before = editor.state();

    history.begin();
    history.begin(); // a change inside a change is part of it
    editor.list.append(Entries{"c"});
    editor.cover.append(Entries{"c"});
    history.end(QStringLiteral("inner"));
    editor.list.removeAt(0);
    editor.shown = {-1, {true, true, false, true, true, true}};
    history.end(QStringLiteral("outer"));
    const playlist::EditorState after = editor.state();

    ASSERT_EQ(history.stack().count(), 1);
    EXPECT_EQ(history.stack().text(0), QStringLiteral("outer"));
    history.undo();
    EXPECT_EQ(editor.state(), before);
    history.redo();
    EXPECT_EQ(editor.state(), after);
}

TEST(History, AChangeOfButtonsAloneIsNoStep)
{
    FakeEditor editor;
    playlist::History history(editor);
    history.begin();
    editor.shown.buttons.save = editor.shown.buttons.random = true;
    history.end(QStringLiteral("Add"));
    EXPECT_EQ(history.stack().count(), 0);
}

TEST(History, AStepThatNoLongerFitsClearsTheHistoryInsteadOfMisapplying)
{
    FakeEditor editor;
    playlist::History history(editor);
    history.begin();
    editor.list.append(E({"a", "b"}));
    editor.cover.append(editor.list.entries());
    history.end(QStringLiteral("Add"));
    // A change no step knows of.
    editor.list.removeAt(0);
    history.undo();
    EXPECT_EQ(history.stack().count(), 0);
    EXPECT_EQ(editor.list.entries(), E({"b"}));
}

TEST(History, AtLeastAHundredStepsAreKept)
{
    FakeEditor editor;
    playlist::History history(editor);
    for (int i = 0; i < 150; ++i) {
        history.begin();
        editor.list.append(Entries{QByteArray::number(i)});
        history.end(QStringLiteral("Add"));
    }
    EXPECT_GE(history.stack().count(), 100);
    while (history.stack().canUndo())
        history.undo();
    EXPECT_EQ(editor.list.count(), 150 - history.stack().count());
}

} // namespace

namespace {

TEST(History, AnExpectedOrderIsTakenOnlyWhenTheListsShowIt)
{
    for (const bool right : {true, false}) {
        FakeEditor editor;
        editor.list.replace(E({"a", "b", "c"}));
        playlist::History history(editor);
        const playlist::EditorState before = editor.state();
        history.begin();
        history.expectOrder(right ? std::vector<int>{2, 0, 1} : std::vector<int>{1, 2, 0});
        editor.list.rearrange(pick(before.entries, {2, 0, 1}));
        history.end(QStringLiteral("Sort"));
        const playlist::EditorState after = editor.state();
        history.undo();
        EXPECT_EQ(editor.state(), before) << right;
        history.redo();
        EXPECT_EQ(editor.state(), after) << right;
    }
}

} // namespace
