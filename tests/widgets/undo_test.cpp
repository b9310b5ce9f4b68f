// Undo and redo through the real main window: every kind of step taken back
// and made again exactly, what is no step, the context menu's items and
// states, each clean-up from the menu, and a cancelled Remove Missing Files
// or one whose list changed while it checked.
#include "app/frmmain.h"
#include "support/recording_services.h"
#include "playlist/cleanups.h"
#include "playlist/listfolder.h"
#include "playlist/playlistmodel.h"
#include "playlist/shuffle.h"
#include "support/store.h"
#include "widgets/window_helpers.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

namespace {

using testsupport::buttonsOf;
using testsupport::drop;
using testsupport::E;
using testsupport::pickRow;
using testsupport::Entries;
using testsupport::writeFile;

// Everything a user could tell apart: both lists, the current entry as the
// window keeps it and as the view shows it, and all eight buttons.
struct Seen {
    // Holds both lists and frame.current, the window's own record of the current entry.
    playlist::EditorState state;
    // Row of the first selected entry in the view, or -1 when none is selected. It is kept apart
    // from the window's own current entry so that a disagreement between the two shows up.
    int selectedRow;
    // Eight characters, '1' for an enabled button, in the order buttonsOf sets.
    std::string buttons;
    // Compares member by member, so a field added here joins each before-and-after comparison by
    // itself.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument lookup when a comparison of two Seen values fails, so it has
// to stay in the same namespace as Seen.
void PrintTo(const Seen& seen, std::ostream* os)
{
    *os << "{";
    for (const QByteArray& e : seen.state.entries)
        *os << e.constData() << ",";
    *os << " cover ";
    for (const QByteArray& e : seen.state.cover)
        *os << e.constData() << ",";
    *os << " current " << seen.state.frame.current << " selected " << seen.selectedRow << " buttons "
        << seen.buttons << "}";
}

// Asks the view's selection model as well as the window, as an undo could restore the one and
// leave the other behind.
Seen seen(const frmmain& w)
{
    const QModelIndexList rows = w.lst_mp3->selectionModel()->selectedRows();
    return {w.editorState(), rows.isEmpty() ? -1 : rows.constFirst().row(), buttonsOf(w)};
}

class Undo : public ::testing::Test {
protected:
    // Runs before each test. The ASSERTs here stop a test from starting without a usable folder or
    // an active window.
    void SetUp() override
    {
        testsupport::writeWindowStore();
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<frmmain>();
        window->activateWindow();
        // Qt gives keyboard focus and window shortcuts to an active window, so the Ctrl+Z and
        // Shift+F10 presses of the tests depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Goes the user's way: the bytes are written to the test folder, the path is queued as the
    // file dialog's answer, and the Load button is clicked. The answer has to be queued before the
    // click, as a dialog with no answer waiting counts as cancelled. A load under the same name
    // overwrites the earlier file.
    void load(const QByteArray& bytes, const char* name = "fill.m3u")
    {
        const QString file = path(name);
        ASSERT_TRUE(writeFile(file, bytes));
        dialogs.answers.push_back(file);
        click(window->cmd_load);
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // pickRow also asserts that the row became current, so a pick beyond the end of the list fails
    // the test.
    void pick(int row) { pickRow(*window, row); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(window->lst_mp3, k, mods); }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void redoY() { key(Qt::Key_Y, Qt::ControlModifier); }
    // The number of steps in the editor's history. Tests compare it before and after an action to
    // tell a step from something that is none.
    int steps() const { return window->editor().history().count(); }

    // inMenu runs from a zero timer while open is still being carried out. The helper checks right
    // after open returns that a menu was reached, then waits until the window is active again, so
    // that keys sent next arrive.
    void withMenu(const std::function<void()>& open, const std::function<void(QMenu&)>& inMenu)
    {
        testsupport::withMenu(*window, open, inMenu);
    }
    void rightClickRow(int row) { testsupport::rightClickRow(*window, row); }
    void openByRightClick() { rightClickRow(0); }
    static void choose(QMenu& menu, const QString& caption) { testsupport::choose(menu, caption); }
    void fromMenu(const QString& caption) { testsupport::fromMenu(*window, caption); }

    // Members are destroyed in reverse order: the window goes first, while the recording services
    // and the folder still exist. Keep window last.
    QTemporaryDir dir;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    std::unique_ptr<frmmain> window;
};

// A step, then Ctrl+Z gives back exactly what was before, Ctrl+Shift+Z and
// Ctrl+Y exactly what was after.
TEST_F(Undo, EveryKindOfStepIsTakenBackAndMadeAgainExactly)
{
    // Seeds run 7, 8, 9 and so on, so Random shuffles alike in each run. A shuffle that happened
    // to keep the order would fail the ASSERT below that something changed. Declared before the
    // source that refers to it, so it outlives it.
    quint64 seeds = 7;
    playlist::ScopedSeedSource fixed([&] { return seeds++; });
    // prepare brings the window to the starting state and may make steps of its own. act has to
    // make exactly one.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
    };
    // The blank line in the middle is kept as an empty entry, so there are five rows, 0 to 4, and
    // pick(4) is valid.
    const auto loadFive = [&] { load("A\r\nB\r\n\r\nD\r\nE\r\n"); };
    // Down swaps B with the empty entry after it: the playlist becomes A, empty, B, D, E.
    const auto moved = [&] {
        // The cover list differs from the playlist after a move.
        loadFive();
        pick(1);
        click(window->cmd_down);
    };
    // The starting lists are chosen so that each act has something to change. For Remove
    // Duplicates, A B A B becomes A A B B by the move and then A B. For Sort by Path, D A empty B
    // becomes A D empty B by the move and then A, empty, B, D.
    const Case cases[] = {
        {"Add", [&] { loadFive(); pick(3); },
         [&] { dialogs.answers.push_back(QStringLiteral("/m/new.mp3")); click(window->cmd_add); }},
        {"Delete", [&] { moved(); pick(3); }, [&] { click(window->cmd_delete); }},
        {"First", [&] { loadFive(); pick(3); }, [&] { click(window->cmd_first); }},
        {"Up", [&] { loadFive(); pick(1); }, [&] { click(window->CMD_UP); }},
        {"Down", [&] { loadFive(); pick(0); }, [&] { click(window->cmd_down); }},
        {"Last", [&] { loadFive(); pick(1); }, [&] { click(window->cmd_last); }},
        {"Random", [&] { moved(); pick(0); }, [&] { click(window->cmd_Random); }},
        {"Load", [&] { moved(); pick(4); }, [&] { load("X\r\nY\r\n", "other.m3u"); }},
        {"a drop", [&] { loadFive(); pick(4); },
         [&] {
             // The ASSERT leaves just this lambda. The drop would then not happen, and the check
             // that something changed stops the test.
             ASSERT_TRUE(writeFile(path("dropped.mp3"), ""));
             drop(window->lst_mp3->viewport(), {QUrl::fromLocalFile(path("dropped.mp3"))});
         }},
        {"finder's Add All", [&] { loadFive(); pick(2); },
         [&] { window->appendEntries(E({"/f/1.mp3", "/f/1.mp3"})); }},
        {"Remove Duplicates", [&] { load("A\r\nB\r\nA\r\nB\r\n"); pick(1); click(window->cmd_down); pick(0); },
         [&] { fromMenu(QStringLiteral("Remove Duplicates")); }},
        // The empty entry goes with B, the entry after it, when sorted.
        {"Sort by Path", [&] { load("D\r\nA\r\n\r\nB\r\n"); pick(0); click(window->cmd_down); pick(2); },
         [&] { fromMenu(QStringLiteral("Sort by Path")); }},
        {"Sort by File Name", [&] { load("/a/2.mp3\r\n/z/1.mp3\r\n"); pick(1); },
         [&] { fromMenu(QStringLiteral("Sort by File Name")); }},
        {"Reverse Order", [&] { moved(); pick(1); }, [&] { fromMenu(QStringLiteral("Reverse Order")); }},
        {"Remove Missing Files", [&] { moved(); pick(1); },
         [&] { fromMenu(QStringLiteral("Remove Missing Files")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no history or list carries over. The new one is built
        // before the old one is destroyed, and it has to be activated anew for the keys to reach
        // it.
        window = std::make_unique<frmmain>();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        c.prepare();
        // Counted after prepare, whose loads and moves are steps themselves.
        const int stepsBefore = steps();
        const Seen before = seen(*window);
        c.act();
        const Seen after = seen(*window);
        // Guards the comparisons below: had act changed neither list, undo and redo could do
        // nothing and still compare equal. A change in one of the two lists is enough.
        ASSERT_FALSE(after.state.entries == before.state.entries && after.state.cover == before.state.cover);
        EXPECT_EQ(steps(), stepsBefore + 1);
        undo();
        EXPECT_EQ(seen(*window), before);
        redo();
        EXPECT_EQ(seen(*window), after);
        // A second round, so that Ctrl+Y is tried from the same undone state as Ctrl+Shift+Z was.
        undo();
        redoY();
        EXPECT_EQ(seen(*window), after);
        // The recorder belongs to the fixture and is shared by all cases, so a message from one
        // case also fails those after it.
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(Undo, StepsGoBackInTurnAndANewStepDropsWhatWasUndone)
{
    load("A\r\nB\r\nC\r\n");
    const Seen loaded = seen(*window);
    pick(2);
    // Gives C, A, B and leaves nothing current.
    click(window->cmd_first);
    const Seen first = seen(*window);
    pick(2);
    // Differs from first by the pick alone. A pick is no step, yet undoing the Delete has to bring
    // it back, as it was in place when the Delete was made.
    const Seen picked = seen(*window);
    click(window->cmd_delete);
    undo();
    EXPECT_EQ(seen(*window), picked);
    undo();
    // The second undo takes back the First itself. It returns to the state before that click, A,
    // B, C with row 2 current, and not to the state right after it.
    EXPECT_NE(seen(*window), first);
    EXPECT_EQ(window->playlistEntries(), E({"A", "B", "C"}));
    EXPECT_EQ(window->currentIndex(), 2);
    // Takes back the Load, the oldest step, which leaves an empty playlist and nothing more to
    // undo.
    undo();
    EXPECT_EQ(window->playlistCount(), 0);
    EXPECT_FALSE(window->undoAction->isEnabled());
    // Makes the Load again, with First and Delete still waiting to be redone. The Add below has to
    // drop both.
    redo();
    EXPECT_EQ(seen(*window), loaded);
    dialogs.answers.push_back(QStringLiteral("/m/d.mp3"));
    click(window->cmd_add); // a new step
    EXPECT_FALSE(window->redoAction->isEnabled());
}

TEST_F(Undo, WhatChangesNoEntryIsNoStep)
{
    // No answer is queued for the dialog, which is how a test cancels it.
    click(window->cmd_add); // cancelled: only the buttons change
    click(window->cmd_load); // cancelled too
    load("A\r\nB\r\n");
    ASSERT_EQ(steps(), 1);
    const struct {
        const char* name;
        std::function<void()> act;
        // For example, First in the move case is a step and clears the current entry, so the Last
        // after it adds none: 1 in all. In the Random case the Load is the one step.
        int added; // steps the case makes on the way
    } cases[] = {
        {"Save As..", [&] { dialogs.answers.push_back(path("out.m3u")); click(window->cmd_save); }, 0},
        {"a cancelled Add", [&] { click(window->cmd_add); }, 0},
        {"a cancelled Load", [&] { click(window->cmd_load); }, 0},
        {"a Load that fails", [&] { dialogs.answers.push_back(path("none.m3u")); click(window->cmd_load); }, 0},
        {"a click on an entry", [&] { pick(0); }, 0},
        {"a move with nothing current", [&] { pick(1); click(window->cmd_first); click(window->cmd_last); }, 1},
        {"Delete with nothing current", [&] { click(window->cmd_delete); }, 0},
        {"Random of one entry", [&] { load("only\r\n", "one.m3u"); click(window->cmd_Random); }, 1},
    };
    // The cases share one window and run in order. Delete with nothing current relies on the move
    // case before it having left no current entry.
    for (const auto& c : cases) {
        const int before = steps();
        c.act();
        EXPECT_EQ(steps(), before + c.added) << c.name;
    }
}

TEST_F(Undo, TheMenuHoldsItsItemsInOrderAndOffWhenTheyWouldChangeNothing)
{
    // Opens the menu anew at each call and waits for the check for missing files, so the states
    // compared are the settled ones.
    const auto items = [&] { return testsupport::menuItems(*window); };
    using Items = std::vector<std::pair<std::string, bool>>;
    // With an empty list, Show Titles is the one item on. Separators are listed as "--" and count
    // as enabled, Qt's default for an action.
    EXPECT_EQ(items(), (Items{{"Undo", false}, {"Redo", false},
                              {"Restore Last Playlist", false}, {"--", true}, {"Show Titles", true}, {"--", true}, {"Remove Duplicates", false},
                              {"Remove Missing Files", false}, {"Add Titles from Tags", false}, {"--", true}, {"Sort by Path", false},
                              {"Sort by File Name", false}, {"Sort by Artist and Album", false}, {"Reverse Order", false}, {"--", true},
                              {"Make Paths Absolute", false}, {"Make Paths Relative", false},
                              {"Relink Missing Files...", false}, {"--", true},
                              {"Copy Playlist and Files to Folder...", false}}));

    load("/a/1.mp3\r\n/b/2.mp3\r\n/a/1.mp3\r\n");
    // The entries are 1, 2, 1. They read the same backwards, so Reverse Order is off, while the
    // repeated entry turns Remove Duplicates on. All paths begin with a slash, so there is nothing
    // to make absolute.
    EXPECT_EQ(items(), (Items{{"Undo", true}, {"Redo", false},
                              {"Restore Last Playlist", false}, {"--", true}, {"Show Titles", true}, {"--", true}, {"Remove Duplicates", true},
                              {"Remove Missing Files", true}, {"Add Titles from Tags", true}, {"--", true}, {"Sort by Path", true},
                              {"Sort by File Name", true}, {"Sort by Artist and Album", true}, {"Reverse Order", false}, {"--", true},
                              {"Make Paths Absolute", false}, {"Make Paths Relative", true},
                              {"Relink Missing Files...", true}, {"--", true},
                              {"Copy Playlist and Files to Folder...", true}}));
    // Leaves the first Load undone. The Load that follows is a new step and drops it, which is why
    // Redo is off in the next list.
    undo();
    load("/b/2.mp3\r\n/a/3.mp3\r\n", "sorted.m3u"); // in file name order already, not in path order
    EXPECT_EQ(items(), (Items{{"Undo", true}, {"Redo", false},
                              {"Restore Last Playlist", false}, {"--", true}, {"Show Titles", true}, {"--", true}, {"Remove Duplicates", false},
                              {"Remove Missing Files", true}, {"Add Titles from Tags", true}, {"--", true}, {"Sort by Path", true},
                              {"Sort by File Name", false}, {"Sort by Artist and Album", true}, {"Reverse Order", true}, {"--", true},
                              {"Make Paths Absolute", false}, {"Make Paths Relative", true},
                              {"Relink Missing Files...", true}, {"--", true},
                              {"Copy Playlist and Files to Folder...", true}}));
    undo();
    EXPECT_TRUE(window->redoAction->isEnabled());
}

// A screen reader follows one menu object from opening to opening; each
// opening shows the items as they stand then.
TEST_F(Undo, TheMenuIsOneObjectNamedPlaylistWithItsItemsAtEveryOpening)
{
    load("/a/1.mp3\r\n/b/2.mp3\r\n/a/1.mp3\r\n");
    // An empty QString stands for a separator, which has no text.
    const QStringList captions = {QStringLiteral("Undo"), QStringLiteral("Redo"),
                                  QStringLiteral("Restore Last Playlist"), QString(), QStringLiteral("Show Titles"),
                                  QString(), QStringLiteral("Remove Duplicates"), QStringLiteral("Remove Missing Files"),
                                  QStringLiteral("Add Titles from Tags"), QString(), QStringLiteral("Sort by Path"),
                                  QStringLiteral("Sort by File Name"), QStringLiteral("Sort by Artist and Album"),
                                  QStringLiteral("Reverse Order"), QString(), QStringLiteral("Make Paths Absolute"),
                                  QStringLiteral("Make Paths Relative"), QStringLiteral("Relink Missing Files..."), QString(),
                                  QStringLiteral("Copy Playlist and Files to Folder...")};
    // Covers mouse and keyboard, and a right click on another row. Row 1 still exists at the third
    // opening, as removing the duplicate leaves two entries.
    const std::function<void()> opens[] = {
        [&] { openByRightClick(); },
        [&] { key(Qt::Key_F10, Qt::ShiftModifier); },
        [&] { rightClickRow(1); },
        [&] { openByRightClick(); },
    };
    // Kept from the first opening for comparison of addresses.
    QMenu* first = nullptr;
    std::vector<bool> duplicatesOn;
    for (const auto& open : opens) {
        withMenu(open, [&](QMenu& menu) {
            if (!first)
                first = &menu;
            EXPECT_EQ(&menu, first);
            EXPECT_EQ(&menu, window->playlistMenu());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&menu);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Playlist"));
            // Hides the function seen inside this lambda.
            QStringList seen;
            for (const QAction* action : menu.actions())
                seen << action->text();
            EXPECT_EQ(seen, captions);
            // Position 6 is Remove Duplicates, with separators counted: Undo 0, Redo 1, Restore
            // Last Playlist 2, separator 3, Show Titles 4, separator 5.
            duplicatesOn.push_back(menu.actions().at(6)->isEnabled());
            // The second opening removes the duplicate, so the item is on at openings one and two
            // and off at three and four.
            if (duplicatesOn.size() == 2)
                choose(menu, QStringLiteral("Remove Duplicates"));
        });
    }
    EXPECT_EQ(duplicatesOn, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(window->playlistCount(), 2);
}

TEST_F(Undo, OpeningTheMenuSelectsNothingAndMakesNoEntryCurrent)
{
    load("A\r\nB\r\nC\r\n");
    const auto unchangedBy = [&](const std::function<void()>& open) {
        const Seen before = seen(*window);
        // The handler does nothing, and withMenu closes the menu without an item chosen.
        withMenu(open, [](QMenu&) {});
        EXPECT_EQ(seen(*window), before);
    };
    unchangedBy([&] { rightClickRow(1); });
    pick(0);
    // Row 0 is current and the click lands on row 2, so a menu that moved the current entry to the
    // clicked row would show here.
    unchangedBy([&] { rightClickRow(2); });
    unchangedBy([&] { key(Qt::Key_F10, Qt::ShiftModifier); });
    unchangedBy([&] {
        // What the platform sends for the Menu key.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), window->lst_mp3->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(window->lst_mp3->viewport(), &menuKey);
    });
    EXPECT_EQ(window->currentIndex(), 0);
}

TEST_F(Undo, TheMenuUndoesAndRedoes)
{
    load("A\r\nB\r\n");
    pick(1);
    click(window->cmd_first);
    fromMenu(QStringLiteral("Undo"));
    EXPECT_EQ(window->playlistEntries(), E({"A", "B"}));
    // The undo brings back the current entry too: row 1, as picked before First. The redo below
    // clears it again, as First did.
    EXPECT_EQ(window->currentIndex(), 1);
    fromMenu(QStringLiteral("Redo"));
    EXPECT_EQ(window->playlistEntries(), E({"B", "A"}));
    EXPECT_EQ(window->currentIndex(), -1);
}

TEST_F(Undo, EachCleanUpLeavesNothingCurrentBothListsAlikeAndNoMessage)
{
    ASSERT_TRUE(writeFile(path("here.mp3"), ""));
    ASSERT_TRUE(writeFile(path("Track 10.mp3"), ""));
    // Entries are bytes in the file system's encoding, so the absolute path is encoded before it
    // goes into the playlist.
    const QByteArray here = QFile::encodeName(path("here.mp3"));
    // Each list is first changed by moving row 1 down. Duplicates: b a b B a becomes b b a B a,
    // then b a B, as case counts. Sorting reads numbers by value, so 9 comes before 10. "Track 9"
    // precedes "track 9" although the move put it after, so the capital decides between names
    // otherwise alike. By file name, a 2, a 10, b 1 ignores the folders.
    const struct {
        const char* item;
        QByteArray file;
        Entries expected;
    } cases[] = {
        {"Remove Duplicates", "b\r\na\r\nb\r\nB\r\na\r\n", E({"b", "a", "B"})},
        {"Sort by Path", "/m/track 10\r\n/m/Track 9\r\n/m/track 9\r\n", E({"/m/Track 9", "/m/track 9", "/m/track 10"})},
        {"Sort by File Name", "/z/a 10\r\n/a/b 1\r\n/q/a 2\r\n", E({"/q/a 2", "/z/a 10", "/a/b 1"})},
        // The move below makes it 1 3 2 first.
        {"Reverse Order", "1\r\n2\r\n3\r\n", E({"2", "3", "1"})},
        // Relative entries stand beside the playlist file; streams stay.
        {"Remove Missing Files", "here.mp3\r\n\r\nTrack 10.mp3\r\ngone.mp3\r\nhttp://radio/x\r\n" + here + "\r\n",
         E({"here.mp3", "Track 10.mp3", "http://radio/x", here.constData()})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The window is shared by all cases. Each Load replaces the list the previous case left.
        load(c.file);
        pick(1);
        click(window->cmd_down); // the cover list now differs
        // Makes an entry current, so that the clean-up has something to clear.
        pick(0);
        const QString caption = window->windowTitle();
        fromMenu(QString::fromLatin1(c.item));
        EXPECT_EQ(window->playlistEntries(), c.expected);
        EXPECT_EQ(window->editorState().cover, c.expected);
        EXPECT_EQ(window->currentIndex(), -1);
        EXPECT_FALSE(window->lst_mp3->selectionModel()->hasSelection());
        // Save As.. and Random are on. The other six, among them Play and Delete, are off with
        // nothing current.
        EXPECT_EQ(buttonsOf(*window), "11000000");
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// Before any list relative entries are read against the working folder at
// start; Save As.. into another folder rewrites them to name the same files
// from there, so Remove Missing Files still finds them afterwards.
TEST_F(Undo, RemoveMissingFilesBeforeAndAfterASaveIntoAnotherFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lists")));
    ASSERT_TRUE(writeFile(path("song.mp3"), ""));
    const QByteArray fromStart = playlist::relativePath(QFile::encodeName(path("song.mp3")), playlist::startFolder());
    // An absolute path would be found from any folder, and the test would then show nothing about
    // the working folder.
    ASSERT_FALSE(fromStart.startsWith('/'));
    // The same file name twice, once with the way from the start folder and once bare. No playlist
    // file has been loaded yet.
    window->appendEntries(E({fromStart.constData(), "song.mp3"}));
    fromMenu(QStringLiteral("Remove Missing Files"));
    EXPECT_EQ(window->playlistEntries(), E({fromStart.constData()})); // no song.mp3 where the program started
    click(window->cmd_add); // cancelled: Save As.. on
    dialogs.answers.push_back(path("lists/saved.m3u"));
    click(window->cmd_save);
    // The entry was relative to the start folder and is now relative to lists, one level below the
    // song.
    EXPECT_EQ(testsupport::fileBytes(path("lists/saved.m3u")), QByteArray("../song.mp3\r\n"));
    fromMenu(QStringLiteral("Remove Missing Files"));
    EXPECT_EQ(window->playlistEntries(), E({"../song.mp3"}));
}

// A check that waits until the test lets it go on.
struct Gate {
    // Guards open and asked, which pool threads and the interface thread both use.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // Counts checks that have begun, including those still waiting.
    int asked = 0;
    void let()
    {
        std::lock_guard lock(mutex);
        // Stays true from here on, so a check that begins later passes straight through.
        open = true;
        opened.notify_all();
    }
    // Runs on a thread of the check pool and reports each file as missing, whatever is on the
    // disk.
    bool check(const QByteArray&)
    {
        std::unique_lock lock(mutex);
        // Counted before the wait, so that the test can see a check has begun while it is still
        // held.
        ++asked;
        // The condition covers a let that came before the wait as well as a wake-up without cause.
        opened.wait(lock, [&] { return open; });
        return false;
    }
};

// Remove Missing Files from the menu while watch looks at the window, to its
// step's end; then the gate lets every check go and the checks are over.
void removeMissingWatched(frmmain& window, QTimer& watch, Gate& gate)
{
    // Started before the menu is opened, as the watch has to fire while the step is under way.
    watch.start();
    testsupport::fromMenu(window, QStringLiteral("Remove Missing Files"));
    EXPECT_TRUE(testsupport::waitForStepEnd(window));
    watch.stop();
    // After a cancel the checks may still be held in the pool. Without this, waitForDone, which
    // has no time limit here, would not return.
    gate.let();
    // With the pool idle, no check is still running when the caller's replacement check goes out
    // of scope.
    playlist::fileCheckPool()->waitForDone();
}

TEST_F(Undo, ACancelledRemoveMissingFilesChangesNothing)
{
    load("/no/1.mp3\r\n/no/2.mp3\r\n");
    pick(1);
    const Seen before = seen(*window);
    const int stepsBefore = steps();
    // Shared with the check function, which holds its own copy, so the gate lives as long as a
    // check can use it.
    auto gate = std::make_shared<Gate>();
    playlist::ScopedFileCheck slow([gate](const QByteArray& p) { return gate->check(p); });

    bool cancelled = false;
    QProgressDialog* shown = nullptr;
    bool blockedInput = false;
    QTimer watch;
    watch.setInterval(20);
    // The window is the connection's context, so the lambda runs on the interface thread and the
    // connection ends with the window.
    QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
        auto* progress = window->findChild<QProgressDialog*>();
        // The dialog can exist before it is shown, so the timer keeps looking until it is visible.
        // After the cancel, later ticks do nothing.
        if (!progress || !progress->isVisible() || cancelled)
            return;
        shown = progress;
        // The window takes no input meanwhile: a Delete would surely change it.
        testsupport::clickThroughWindow(window->cmd_delete);
        blockedInput = window->playlistEntries() == before.state.entries;
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        // Set before the click, so that a tick arriving while the click is handled does not click
        // again.
        cancelled = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    removeMissingWatched(*window, watch, *gate);

    EXPECT_TRUE(cancelled);
    // Tested for null alone, as the dialog it points to may be gone by now.
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(blockedInput);
    // Shows that the cancel met a check already begun. Read without the mutex, as the pool has
    // finished.
    EXPECT_GE(gate->asked, 1);
    EXPECT_EQ(seen(*window), before);
    EXPECT_EQ(steps(), stepsBefore);
    // The closed dialog goes at the event loop's next turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<QProgressDialog*>() == nullptr; }));
}

// Files handed over by a later start reach the playlist while its files are
// checked; the check's positions are then those of a list that is gone, and
// its result is dropped: nothing is removed, the new entry stays.
TEST_F(Undo, RemoveMissingFilesDropsItsResultWhenTheListChangedMeanwhile)
{
    load("/no/1.mp3\r\n/no/2.mp3\r\n");
    ASSERT_TRUE(writeFile(path("handed.mp3"), ""));
    const QByteArray handed = QFile::encodeName(path("handed.mp3"));
    const int stepsBefore = steps();
    auto gate = std::make_shared<Gate>();
    playlist::ScopedFileCheck slow([gate](const QByteArray& p) { return gate->check(p); });

    bool handedOver = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
        {
            // The inner block releases the mutex before let below takes it again. A std::mutex
            // locked twice by one thread would hang the test.
            std::lock_guard lock(gate->mutex);
            if (handedOver || gate->asked == 0)
                return; // the check has not begun
        }
        // Set first, so that a tick during openFiles does not hand the file over twice.
        handedOver = true;
        window->openFiles({handed});
        gate->let(); // every entry found missing, by positions in the old list
    });
    removeMissingWatched(*window, watch, *gate);

    ASSERT_TRUE(handedOver);
    // Both old entries stay although the gate reported them missing, and the handed file stands at
    // the end.
    EXPECT_EQ(window->playlistEntries(), E({"/no/1.mp3", "/no/2.mp3", handed.constData()}));
    EXPECT_EQ(steps(), stepsBefore + 1); // the hand-over's, and no removal
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
