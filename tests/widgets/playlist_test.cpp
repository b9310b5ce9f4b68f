// The playlist editor through the real main window: each button with the
// dialog double, the button states after each operation, Save and Load
// against real files, and drops from a file manager.
#include "app/frmmain.h"
#include "support/recording_services.h"
#include "playlist/m3u.h"
#include "playlist/playlistmodel.h"
#include "playlist/shuffle.h"
#include "support/store.h"
#include "widgets/window_helpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListView>
#include <QMimeData>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

using testsupport::buttonsOf;
using testsupport::drop;
using testsupport::dropUriList;
using testsupport::E;
using testsupport::Entries;
using testsupport::fileBytes;
using testsupport::pickRow;
using testsupport::writeFile;
using Request = platform::FileDialogRequest;

// A literal's bytes, NULs included.
template <size_t N>
QByteArray bytes(const char (&literal)[N])
{
    // N includes the literal's closing NUL, hence N - 1. The length is passed because QByteArray
    // would otherwise stop at the first NUL inside the literal.
    return QByteArray(literal, static_cast<qsizetype>(N - 1));
}

// Reads the hidden list through EntryRole, which gives the stored bytes. The display text is
// decoded and could not be compared for names that are not valid text.
Entries coverEntries(const frmmain& w)
{
    Entries out;
    const QAbstractItemModel* model = w.List2->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.push_back(model->index(row, 0).data(playlist::PlaylistModel::EntryRole).toByteArray());
    return out;
}

// Runs a real main window whose message boxes and file dialogs are replaced by recorders. A test
// queues the answers, clicks the buttons, then checks both lists, the button states and what was
// asked or shown.
class Playlist : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::writeWindowStore();
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<frmmain>();
        ASSERT_TRUE(window->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Drops what was shown while the window started, so that a test counts only the messages
        // it caused itself.
        boxes.shown.clear();
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Fills the playlist through Load, the way a user would.
    void load(const QByteArray& bytes)
    {
        const QString file = path("fill.m3u");
        ASSERT_TRUE(writeFile(file, bytes));
        // The answer has to be queued before the click, because the dialog double replies at once.
        dialogs.answers.push_back(file);
        click(window->cmd_load);
        // A load that fails would show a message, so a bad starting state is reported here and not
        // by some later check.
        ASSERT_TRUE(boxes.shown.empty());
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A click of the user's on row `row`.
    void pick(int row) { pickRow(*window, row); }

    QTemporaryDir dir;
    platform::RecordingMessageBoxes boxes;
    // One queued answer serves one dialog. With none left the dialog counts as cancelled, which
    // the tests for a cancelled Add, Save and Load rely on.
    platform::RecordingFileDialogs dialogs;
    // Declared last and therefore destroyed first, while the folder and the recorders still exist.
    std::unique_ptr<frmmain> window;
};

TEST_F(Playlist, AddAppendsTheChosenPathToBothListsAndEnablesSaveAndRandom)
{
    const QString song = QString::fromUtf8("/music/\xc3\xa9t\xc3\xa9 song.mp3");
    // The same path is chosen twice to show that duplicates are kept as separate entries.
    dialogs.answers = {song, song};
    click(window->cmd_add);
    click(window->cmd_add);

    ASSERT_EQ(dialogs.shown.size(), 2u);
    const Request& asked = dialogs.shown[0];
    EXPECT_EQ(asked.window, window.get());
    EXPECT_EQ(asked.filter, QStringLiteral("MP3 Files (*.mp3) | *.mp3"));
    EXPECT_EQ(asked.title, QStringLiteral("Please Select a Command Prompt"));
    EXPECT_EQ(asked.kind, platform::FileDialogKind::Open);

    const Entries twice = {QFile::encodeName(song), QFile::encodeName(song)};
    EXPECT_EQ(window->playlistEntries(), twice);
    EXPECT_EQ(coverEntries(*window), twice);
    EXPECT_EQ(window->currentIndex(), -1);
    // Only the first two digits, Save As.. and Random, are on. The six buttons that act on a
    // current entry stay off because adding makes no entry current.
    EXPECT_EQ(buttonsOf(*window), "11000000");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Playlist, CancelledAddAddsNothingButStillEnablesSaveAndRandom)
{
    click(window->cmd_add);
    EXPECT_EQ(window->playlistCount(), 0);
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

TEST_F(Playlist, AddKeepsTheCurrentEntryAndItsButtons)
{
    load("A\r\nB\r\n");
    pick(0);
    const std::string before = buttonsOf(*window);
    EXPECT_EQ(before, "11110011");
    // Save As.. off first, so the Add's own change shows.
    dialogs.answers.push_back(path("out.m3u"));
    click(window->cmd_save);
    // A save leaves the last entry current, so row 0 has to be picked again. The buttons are then
    // "01110011", and Add must change the first digit alone.
    pick(0);
    dialogs.answers.push_back(QStringLiteral("/music/c.mp3"));
    click(window->cmd_add);
    EXPECT_EQ(window->currentIndex(), 0);
    EXPECT_EQ(window->currentText(), QByteArray("A"));
    EXPECT_EQ(buttonsOf(*window), "11110011");
    EXPECT_EQ(window->playlistEntries(), E({"A", "B", "/music/c.mp3"}));
}

TEST_F(Playlist, SelectionRulesRunForTheUsersClicksAndKeys)
{
    // The blank line becomes an empty entry at row 1, between A and C.
    load("A\r\n\r\nC\r\n");
    struct Step {
        int row;
        const char* buttons; // Save, Random, Delete, Play, Up, First, Down, Last
    };
    const Step steps[] = {
        {0, "11110011"}, // first: Up and First off
        {2, "11111100"}, // last: Down and Last off
        {1, "01001111"}, // empty text: Save As.., Delete, Play off
        {0, "01110011"}, // Save As.. stays off
    };
    // The order of the steps matters. Row 1 switches Save As.. off, and returning to row 0 does
    // not switch it on, so the first and last steps differ in the first digit although both pick
    // row 0.
    for (const Step& step : steps) {
        pick(step.row);
        EXPECT_EQ(buttonsOf(*window), step.buttons) << "row " << step.row;
    }
    // From row 0 the key moves to the empty row 1, and the same button rules apply as for a click.
    QTest::keyClick(window->lst_mp3, Qt::Key_Down);
    EXPECT_EQ(window->currentIndex(), 1);
    EXPECT_EQ(window->currentText(), QByteArray());
    EXPECT_EQ(buttonsOf(*window), "01001111");
}

TEST_F(Playlist, AnEntryThatIsFirstAndLastDisablesAllFourMoves)
{
    load("only\r\n");
    pick(0);
    EXPECT_EQ(buttonsOf(*window), "11110000");
}

TEST_F(Playlist, DeleteRemovesTheCurrentEntryFromBothListsAndLeavesNoneCurrent)
{
    load("A\r\nB\r\nC\r\n");
    dialogs.answers.push_back(path("out.m3u"));
    click(window->cmd_save); // Save As.. off, last entry current
    pick(1);
    // Row 1 of three is neither first nor last, so all four moves are on. The leading 0 is left
    // over from the save.
    EXPECT_EQ(buttonsOf(*window), "01111111");
    click(window->cmd_delete);
    EXPECT_EQ(window->playlistEntries(), E({"A", "C"}));
    EXPECT_EQ(coverEntries(*window), E({"A", "C"}));
    // C moves up into the freed row 1, but it must not become the current entry.
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_FALSE(window->lst_mp3->selectionModel()->hasSelection());
    EXPECT_FALSE(window->lst_mp3->currentIndex().isValid()); // Qt moved nothing onto a neighbour
    EXPECT_EQ(buttonsOf(*window), "11011111"); // Play and the moves keep their states
}

TEST_F(Playlist, DeleteWithNoCurrentEntryRemovesNothingButChangesItsButtons)
{
    load("A\r\nB\r\n");
    pick(1);
    click(window->cmd_first); // leaves nothing current, Delete on
    ASSERT_EQ(window->currentIndex(), -1);
    ASSERT_TRUE(window->cmd_delete->isEnabled());
    click(window->cmd_delete);
    // B comes first because of the earlier click on First. Both entries are still there, yet the
    // Delete button goes off as after a real deletion.
    EXPECT_EQ(window->playlistEntries(), E({"B", "A"}));
    EXPECT_FALSE(window->cmd_delete->isEnabled());
}

// Collects what a widget repaints.
class PaintedRegion : public QObject {
public:
    // Installs itself as an event filter on the widget. The widget must outlive this object,
    // because the destructor uses it to remove the filter.
    explicit PaintedRegion(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintedRegion() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Several paint events may arrive for one change, so their regions are united instead of
        // replaced.
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the widget, which still paints itself.
        return false;
    }
    QRegion region;

private:
    QWidget* m_widget;
};
// Waits for the first paint event to be recorded. As a macro its ASSERT_TRUE leaves the test
// itself, whereas in a helper function it would leave only the helper.
#define QTRY_PAINTED(p) ASSERT_TRUE(QTest::qWaitFor([&] { return !(p).region.isEmpty(); }, 5000))

// One move in the list A, B, C, D: `start` is the row picked and `button` the object name by which
// the test finds the button to click.
struct MoveCase {
    const char* name;
    int start;
    const char* button;
    Entries order;
    const char* buttons; // after the move, Save As.. having been off
};

class PlaylistMoves : public Playlist, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PlaylistMoves, MoveTheCurrentEntryAndLeaveTheButtonsOfTheWalk)
{
    const MoveCase& c = GetParam();
    load("A\r\nB\r\nC\r\nD\r\n");
    dialogs.answers.push_back(path("out.m3u"));
    click(window->cmd_save); // Save As.. off: a move must not switch it on
    pick(c.start);

    // While the playlist is rebuilt, the cover list shows in its place.
    int changes = 0;
    // Starts true and is combined with every change, so a single change made with the cover list
    // hidden or behind fails the test. The check that `changes` is above zero keeps this from
    // passing with nothing observed.
    bool coverShown = true;
    const auto changing = [&] {
        ++changes;
        // A later position among the children means drawn further in front, so List2 must come
        // after lst_mp3 to hide it.
        const QObjectList stack = window->f->children(); // back to front
        coverShown = coverShown && window->List2->isVisible()
            && stack.indexOf(window->List2) > stack.indexOf(window->lst_mp3);
    };
    // Both signals are watched, so a rebuild is noticed whether the model is reset as a whole or
    // changed row by row.
    QAbstractItemModel* model = window->lst_mp3->model();
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, window.get(), changing);
    QObject::connect(model, &QAbstractItemModel::dataChanged, window.get(), changing);
    click(window->findChild<QPushButton*>(QLatin1String(c.button)));
    EXPECT_GT(changes, 0);

    EXPECT_TRUE(coverShown);
    EXPECT_TRUE(window->lst_mp3->isVisible());
    EXPECT_TRUE(window->List2->isHidden());
    EXPECT_FALSE(window->List2->isVisible());
    EXPECT_EQ(window->playlistEntries(), c.order);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(model->index(row, 0).data().toString(), QString::fromLatin1(c.order[size_t(row)]));
    // Moves are not carried over to the cover list, which keeps the order in which the file was
    // loaded.
    EXPECT_EQ(coverEntries(*window), E({"A", "B", "C", "D"}));
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_FALSE(window->lst_mp3->selectionModel()->hasSelection());
    EXPECT_EQ(buttonsOf(*window), c.buttons);

    // With nothing current, a second click of any move changes nothing.
    const std::string after = buttonsOf(*window);
    // The handler is still connected, so `changes` would grow if a click touched the model.
    // Disabled buttons are passed over because they take no click.
    for (QPushButton* b : {window->cmd_first, window->CMD_UP, window->cmd_down, window->cmd_last}) {
        if (!b->isEnabled())
            continue;
        const int before = changes;
        click(b);
        EXPECT_EQ(changes, before);
    }
    EXPECT_EQ(window->playlistEntries(), c.order);
    EXPECT_EQ(buttonsOf(*window), after);
}

// Up from row 2 puts C above B, giving A, C, B, D, and the buttons fit the last entry, D, with
// Down and Last off. Last leaves the buttons of the row the entry came from: row 2 is a middle
// row, so all four moves are on, while row 0 has Up and First off.
INSTANTIATE_TEST_SUITE_P(
    ABCD, PlaylistMoves,
    ::testing::Values(
        // First, Up, Down end on the old last entry; Last on the moved one.
        MoveCase{"Up", 2, "CMD_UP", E({"A", "C", "B", "D"}), "01111100"},
        MoveCase{"Down", 2, "cmd_down", E({"A", "B", "D", "C"}), "01111100"},
        MoveCase{"First", 2, "cmd_first", E({"C", "A", "B", "D"}), "01111100"},
        MoveCase{"Last", 2, "cmd_last", E({"A", "B", "D", "C"}), "01111111"},
        MoveCase{"LastOfFirst", 0, "cmd_last", E({"B", "C", "D", "A"}), "01110011"},
        MoveCase{"DownOfFirst", 0, "cmd_down", E({"B", "A", "C", "D"}), "01111100"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playlist, AMoveOverAnEmptyEntrySwitchesSaveAsOff)
{
    // The empty entry is neither the moved one nor the last one.
    load("A\r\n\r\nC\r\nD\r\n");
    pick(2);
    // Picking C, which has text, leaves Save As.. on, so the change seen below comes from the
    // move.
    ASSERT_TRUE(window->cmd_save->isEnabled());
    click(window->CMD_UP);
    EXPECT_EQ(window->playlistEntries(), E({"A", "C", "", "D"}));
    // The last digits are those of D, the last entry. Only the leading 0 comes from the empty
    // entry, which switched Save As.. off although it was not the one moved.
    EXPECT_EQ(buttonsOf(*window), "01111100");
}

// The cover list comes and goes inside the move; the playlist under it, long
// enough to scroll, is painted again only where entries changed place.
TEST_F(Playlist, AMovePaintsOnlyTheRowsThatChanged)
{
    QByteArray file = "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\n";
    // Makes 207 rows in all. The first seven have different texts, so a change of place among them
    // shows.
    for (int i = 0; i < 200; ++i)
        file += "more\r\n";
    load(file);
    pick(4);
    QListView* view = window->lst_mp3;
    // The rectangles are in viewport coordinates, the same as the regions recorded from the
    // viewport's paint events.
    const auto rowRect = [&](int row) { return view->visualRect(view->model()->index(row, 0)); };
    // If row 6 were out of view, the check that it is not repainted would prove nothing.
    ASSERT_TRUE(view->viewport()->rect().contains(rowRect(6))); // in sight
    // Up pressed from the keyboard, so that no change of focus paints the list.
    window->CMD_UP->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CMD_UP->hasFocus(); }, 5000));
    // Picking the row and moving the focus leave paint events waiting, which would otherwise be
    // counted as the work of the move.
    QCoreApplication::processEvents(); // paint what is pending first
    PaintedRegion painted(view->viewport());
    QTest::keyClick(window->CMD_UP, Qt::Key_Space);
    ASSERT_EQ(window->playlistEntries()[3], "E");
    ASSERT_EQ(window->playlistEntries()[4], "D");
    QTRY_PAINTED(painted);
    // Gives later paint events a chance to be recorded, so that a second, larger repaint is not
    // missed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.contains(rowRect(3)));
    EXPECT_TRUE(painted.region.contains(rowRect(4)));
    // Tested with intersects, so that touching even part of an unchanged row fails.
    for (int row : {0, 1, 2, 5, 6})
        EXPECT_FALSE(painted.region.intersects(rowRect(row))) << "row " << row;
}

TEST_F(Playlist, EqualTextsMoveByPosition)
{
    load("X\r\nY\r\nX\r\n");
    // Picks the second X. Looking the entry up by its text would find the X at row 0 and leave X,
    // Y, X as it was.
    pick(2);
    click(window->cmd_first);
    EXPECT_EQ(window->playlistEntries(), E({"X", "X", "Y"}));
}

TEST_F(Playlist, AFocusedListMakesNoEntryCurrentByItself)
{
    load("A\r\nB\r\nC\r\n");
    pick(1);
    click(window->cmd_down); // nothing current afterwards
    const std::string after = buttonsOf(*window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focus is first put elsewhere, so that the next line is a real change of focus into the
    // list.
    window->cmd_add->setFocus(Qt::OtherFocusReason);
    window->lst_mp3->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(window->lst_mp3->hasFocus());
    // Qt's item views make their first item current when they gain focus without one, so this
    // holds only if the list prevents it.
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_FALSE(window->lst_mp3->currentIndex().isValid());
    EXPECT_EQ(buttonsOf(*window), after);
    // The first key then picks the first entry, as in a list with no selection.
    QTest::keyClick(window->lst_mp3, Qt::Key_Down);
    EXPECT_EQ(window->currentIndex(), 0);
}

TEST_F(Playlist, AClickBesideTheRowsKeepsTheCurrentEntry)
{
    load("A\r\nB\r\n");
    pick(1);
    QListView* view = window->lst_mp3;
    // Two rows fill just the top of the list, so a point three pixels above the bottom edge lies
    // on neither.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 3));
    EXPECT_EQ(window->currentIndex(), 1);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, {}));
}

TEST_F(Playlist, RandomDrawsWithTheInjectedGeneratorAndLeavesNothingCurrent)
{
    load("A\r\nB\r\nC\r\n\r\nE\r\n");
    dialogs.answers.push_back(path("out.m3u"));
    click(window->cmd_save); // Save As.. off; Random turns it on
    const quint64 seed = 41;
    int generators = 0;
    // Random takes its seed from here for the rest of the test. The counter tells how often a seed
    // was asked for.
    playlist::ScopedSeedSource fixed([&] {
        ++generators;
        return seed;
    });
    // The Part's draw with the numbers of the generator that seed makes.
    QRandomGenerator generator = playlist::generatorFor(seed);
    Entries left = window->playlistEntries();
    Entries expected;
    while (!left.empty()) {
        const int c = static_cast<int>(left.size());
        // Draws an index from 0 to c - 1: with c = 5 and a random number of 0.5, floor(2.5) is 2,
        // which takes C and leaves four entries. The min keeps the index in range should the
        // product round up to c.
        const int k = std::min(static_cast<int>(std::floor(c * generator.generateDouble())), c - 1);
        expected.push_back(left[size_t(k)]);
        left.erase(left.begin() + k);
    }

    const Entries before = window->playlistEntries();
    QCoreApplication::processEvents(); // paint what is pending first
    PaintedRegion painted(window->lst_mp3->viewport());
    click(window->cmd_Random);
    EXPECT_EQ(generators, 1);
    EXPECT_EQ(window->playlistEntries(), expected);
    // Every row that now shows another entry is painted anew.
    QTRY_PAINTED(painted);
    for (int row = 0; row < 5; ++row) {
        // An entry can be drawn into the row it already had, and such a row need not be painted
        // again.
        if (before[size_t(row)] == expected[size_t(row)])
            continue;
        const QRect rect = window->lst_mp3->visualRect(window->lst_mp3->model()->index(row, 0));
        EXPECT_TRUE(painted.region.contains(rect)) << "row " << row;
    }
    // The shuffle reorders the playlist alone, and the cover list keeps the loaded order.
    EXPECT_EQ(coverEntries(*window), E({"A", "B", "C", "", "E"}));
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_FALSE(window->lst_mp3->selectionModel()->hasSelection());
    // The last draw found one entry left at index 0.
    const bool lastEmpty = expected.back().isEmpty();
    // A single remaining entry is both first and last, so the four moves are off either way.
    // Delete and Play depend on whether that entry has text.
    EXPECT_EQ(buttonsOf(*window), lastEmpty ? "11000000" : "11110000");

    click(window->cmd_Random);
    EXPECT_EQ(generators, 2); // seeded again at every click
}

TEST_F(Playlist, RandomOnAnEmptyPlaylistStillEnablesSaveAs)
{
    click(window->cmd_add); // cancelled: Random on
    dialogs.answers.push_back(path("out.m3u"));
    click(window->cmd_save);
    // Saving succeeds with no entries at all and switches Save As.. off, so Random has something
    // to switch on again.
    ASSERT_FALSE(window->cmd_save->isEnabled());
    click(window->cmd_Random);
    EXPECT_EQ(window->playlistCount(), 0);
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

TEST_F(Playlist, SaveWritesNonEmptyEntriesWithCrLfAndLeavesTheLastCurrent)
{
    // Loads four entries, the second of them empty. The lines end in CR LF or a lone LF, the last
    // has no end at all, and one name is not valid UTF-8.
    load("A\r\n\r\n/m/\xff\xfe.mp3\nB");
    const QString out = path("list.m3u");
    dialogs.answers.push_back(out);
    click(window->cmd_save);

    // The first request came from loading the list, so the one made by Save is at index 1.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].filter, QStringLiteral("m3u Files (*.m3u) | *.m3u"));
    EXPECT_EQ(dialogs.shown[1].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Please Select a Command Prompt"));
    // The empty entry is left out, the odd bytes pass through unchanged, and each line ends in CR
    // LF, the last one included.
    EXPECT_EQ(fileBytes(out), QByteArray("A\r\n/m/\xff\xfe.mp3\r\nB\r\n"));
    // This is the row in the playlist, which still has four entries although the file has three
    // lines.
    EXPECT_EQ(window->currentIndex(), 3);
    EXPECT_TRUE(window->lst_mp3->selectionModel()->isRowSelected(3, {}));
    EXPECT_EQ(buttonsOf(*window), "01111100");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".tmp")));
}

TEST_F(Playlist, SavingAnEmptyPlaylistWritesZeroBytesOverTheOldFile)
{
    const QString out = path("list.m3u");
    ASSERT_TRUE(writeFile(out, "old\r\n"));
    click(window->cmd_add); // Save As.. on
    dialogs.answers.push_back(out);
    click(window->cmd_save);
    EXPECT_TRUE(QFileInfo::exists(out));
    EXPECT_EQ(fileBytes(out), QByteArray());
    // Save As.. goes off as after any successful save. There is no last entry to make current, so
    // the other buttons stay off.
    EXPECT_EQ(buttonsOf(*window), "01000000");
}

TEST_F(Playlist, CancelledSaveWritesNothingAndChangesNoButton)
{
    load("A\r\n");
    // load() has used up the one queued answer, so this dialog is cancelled.
    click(window->cmd_save);
    // A completed save would have left row 0 current. After a cancel the walk through the entries
    // has not taken place.
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

// The folder refuses new files even to root, who ignores permission bits.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        // Permission bits are enough for an ordinary user. Only if a file can still be created is
        // the immutable attribute set as well, and m_immutable records whether chattr managed it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!canCreate())
            return;
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyFolder()
    {
        // The attribute has to go first, because an immutable folder refuses the change of
        // permissions that follows. Without both steps the temporary folder could not be emptied
        // at the end.
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Tries to create a file instead of reading the permission bits, which say nothing about root.
    // The probe is removed again if it was made.
    bool canCreate() const
    {
        QFile probe(QDir(m_path).filePath(QStringLiteral(".probe")));
        const bool created = probe.open(QIODevice::WriteOnly);
        if (created)
            probe.remove();
        return created;
    }

private:
    QString m_path;
    bool m_immutable = false;
};

TEST_F(Playlist, AFailedSaveKeepsTheOldFileTellsTheUserAndKeepsSaveAsOn)
{
    load("A\r\nB\r\n");
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString out = QDir(folder).filePath(QStringLiteral("list.m3u"));
    ASSERT_TRUE(writeFile(out, "old\r\n"));
    // Locked only after the old file has been written into it. The destructor unlocks it when the
    // test ends, also when the test is skipped or an assertion fails.
    ReadOnlyFolder locked(folder);
    if (locked.canCreate())
        GTEST_SKIP() << "no way to make a folder read-only here";
    // A writable file would be rewritten in place; this one refuses that too.
    struct LockedFile {
        QString path;
        // Members are initialised in the order of declaration, so `path` is already set here.
        // Where chattr is not permitted the flag stays false and the read-only permission has to
        // do.
        bool immutable = QFile::setPermissions(path, QFileDevice::ReadOwner)
                         && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        ~LockedFile()
        {
            if (immutable)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        }
    } lockedFile{out};

    dialogs.answers.push_back(out);
    click(window->cmd_save);
    EXPECT_EQ(fileBytes(out), QByteArray("old\r\n"));
    // The single message names the file that could not be written. Nothing became current and Save
    // As.. stays on, so the user can try again elsewhere.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(out)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("songdock"));
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_EQ(buttonsOf(*window), "11000000");
}

TEST_F(Playlist, SaveIntoAMissingFolderTellsTheUser)
{
    load("A\r\n");
    dialogs.answers.push_back(path("missing/list.m3u"));
    click(window->cmd_save);
    // Saving does not create the folder that is missing.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(window->cmd_save->isEnabled());
}

TEST_F(Playlist, LoadReplacesBothListsByTheFilesLines)
{
    dialogs.answers = {QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3")};
    click(window->cmd_add);
    click(window->cmd_add);
    pick(1);
    // The playlist is now b, a while the cover list is still a, b, so comparing both with the
    // file's lines shows that each was replaced.
    click(window->cmd_first); // the cover list now differs from the playlist

    const QString file = path("in.m3u");
    // CR LF, a lone CR and a lone LF each end a line, so this gives five entries. The two LFs in a
    // row make the empty one, and the line starting with # is kept as an ordinary entry.
    ASSERT_TRUE(writeFile(file, "one\r\ntwo\rthree\n\n#four\tx"));
    dialogs.answers.push_back(file);
    click(window->cmd_load);
    const Entries lines = E({"one", "two", "three", "", "#four\tx"});
    EXPECT_EQ(window->playlistEntries(), lines);
    EXPECT_EQ(coverEntries(*window), lines);
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_FALSE(window->lst_mp3->currentIndex().isValid());
    EXPECT_EQ(dialogs.shown.back().filter, QStringLiteral("m3u Files (*.m3u) | *.m3u|m3u8 Files (*.m3u8)|*.m3u8"));
    EXPECT_EQ(dialogs.shown.back().kind, platform::FileDialogKind::Open);
    EXPECT_TRUE(window->cmd_save->isEnabled());
    EXPECT_TRUE(window->cmd_Random->isEnabled());
}

struct BadLoad {
    const char* name;
    // A function, because the temporary folder does not exist yet when the cases are registered.
    std::function<QString(const QTemporaryDir&)> make; // the path to choose
};

class PlaylistBadLoads : public Playlist, public ::testing::WithParamInterface<BadLoad> {};

TEST_P(PlaylistBadLoads, LeaveThePlaylistAsItWasAndTellTheUser)
{
    load("keep\r\nme\r\n");
    dialogs.answers.push_back(path("out.m3u"));
    click(window->cmd_save); // Save As.. off, so Load's own change shows
    // The save made "me", the last entry, current. A failed load must leave it current and change
    // the first digit only, to "11111100".
    ASSERT_EQ(buttonsOf(*window), "01111100");
    const QString chosen = GetParam().make(dir);
    dialogs.answers.push_back(chosen);
    click(window->cmd_load);

    EXPECT_EQ(window->playlistEntries(), E({"keep", "me"}));
    EXPECT_EQ(coverEntries(*window), E({"keep", "me"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(chosen)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("songdock"));
    EXPECT_EQ(window->currentIndex(), 1); // untouched
    EXPECT_EQ(buttonsOf(*window), "11111100");
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlaylistBadLoads,
    ::testing::Values(
        BadLoad{"Missing", [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("nothing.m3u")); }},
        BadLoad{"Folder", [](const QTemporaryDir& d) { return d.path(); }},
        BadLoad{"TooManyLines",
                [](const QTemporaryDir& d) {
                    const QString p = d.filePath(QStringLiteral("huge.m3u"));
                    QFile f(p);
                    // Writes kMaxEntries full lines and then one without a line end, which makes
                    // the list one entry too long.
                    if (f.open(QIODevice::WriteOnly))
                        f.write(QByteArray("/s.mp3\r\n").repeated(playlist::kMaxEntries) + "one more");
                    return p;
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playlist, CancelledLoadKeepsThePlaylistAndEnablesSaveAndRandom)
{
    load("A\r\n");
    dialogs.answers.push_back(path("out.m3u"));
    // Switches Save As.. off, so that the cancelled load below can be seen to switch it on.
    click(window->cmd_save);
    click(window->cmd_load);
    EXPECT_EQ(window->playlistEntries(), E({"A"}));
    EXPECT_TRUE(window->cmd_save->isEnabled());
}

TEST_F(Playlist, LoadThenSaveWritesEveryNonEmptyLineBackByteForByte)
{
    // Holds a byte order mark, a tab, a NUL, an incomplete UTF-8 sequence and outer spaces, all of
    // which must survive. The CR before the CR LF ends the line itself and so produces one empty
    // entry.
    const QByteArray original = bytes("\xef\xbb\xbf#EXTM3U\n/a\tb.mp3\r\r\n\x00nul\r\n\xc3(\r\n  spaced  \n");
    load(original);
    const QString out = path("again.m3u");
    dialogs.answers.push_back(out);
    click(window->cmd_save);
    // The text of the lines is unchanged, but their ends are all CR LF now and the empty entry is
    // gone.
    EXPECT_EQ(fileBytes(out), bytes("\xef\xbb\xbf#EXTM3U\r\n/a\tb.mp3\r\n\x00nul\r\n\xc3(\r\n  spaced  \r\n"));
}

TEST_F(Playlist, LoadTakesAFullPlaylistAndAddBeyondItTellsTheUser)
{
    load(QByteArray("/s.mp3\n").repeated(playlist::kMaxEntries));
    // The LF after the last line does not start another, empty entry, so the list is exactly full.
    ASSERT_EQ(window->playlistCount(), playlist::kMaxEntries);
    dialogs.answers.push_back(QStringLiteral("/one/more.mp3"));
    click(window->cmd_add);
    EXPECT_EQ(window->playlistCount(), playlist::kMaxEntries);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("32,768"))) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("32,767")));
    // Save As.. and Random are on even though the Add was refused.
    EXPECT_EQ(buttonsOf(*window).substr(0, 2), "11");
}

TEST_F(Playlist, AppendEntriesAddsAllOrNothing)
{
    EXPECT_TRUE(window->appendEntries(E({"/f/1.mp3", "/f/2.mp3"})));
    EXPECT_EQ(window->playlistEntries(), E({"/f/1.mp3", "/f/2.mp3"}));
    EXPECT_EQ(coverEntries(*window), E({"/f/1.mp3", "/f/2.mp3"}));
    EXPECT_EQ(buttonsOf(*window), "00000000"); // the finder's close changes them, not the append

    // With two entries already there, kMaxEntries - 1 more would exceed the limit by one. The
    // whole batch is refused, not just its last entry.
    const Entries many(size_t(playlist::kMaxEntries - 1), QByteArray("/f/x.mp3"));
    EXPECT_FALSE(window->appendEntries(many));
    EXPECT_EQ(window->playlistCount(), 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("32,768")));
    // Two plus kMaxEntries - 2 is exactly the limit, which is still accepted.
    EXPECT_TRUE(window->appendEntries(Entries(size_t(playlist::kMaxEntries - 2), QByteArray("/f/x.mp3"))));
    EXPECT_EQ(window->playlistCount(), playlist::kMaxEntries);
}

TEST_F(Playlist, DroppedLocalFilesAreAppendedInOrderAndTheRestCounted)
{
    load("first\r\n");
    dialogs.answers.push_back(path("out.m3u"));
    // Switches Save As.. off and makes "first" the current entry, so both effects of the drop can
    // be seen.
    click(window->cmd_save);
    ASSERT_TRUE(writeFile(path("b.mp3"), ""));
    ASSERT_TRUE(writeFile(path("a.mp3"), ""));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    // b comes before a to show that the order of the drop is kept and not sorted. The folder and
    // the web address lie between the files, and skipping them must not stop the rest.
    drop(window->lst_mp3->viewport(),
         {QUrl::fromLocalFile(path("b.mp3")), QUrl::fromLocalFile(path("folder")),
          QUrl(QStringLiteral("http://example.org/x.mp3")), QUrl::fromLocalFile(path("a.mp3"))});

    const Entries expected = {"first", QFile::encodeName(path("b.mp3")), QFile::encodeName(path("a.mp3"))};
    EXPECT_EQ(window->playlistEntries(), expected);
    EXPECT_EQ(coverEntries(*window), expected);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The folder is named as a folder, not as a name with a line break.
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("1 dropped folder was skipped: folders are not added, only files.\n"
                             "1 dropped item was skipped: only local files whose names hold no line break can be added."));
    EXPECT_EQ(window->currentIndex(), 0); // as after Add
    // As with Add, the four moves keep their states. They were switched off when "first" was the
    // sole entry and stay off although two rows now follow it.
    EXPECT_EQ(buttonsOf(*window), "11110000");
}

TEST_F(Playlist, DroppedNamesKeepTheirBytesEvenWhenTheyAreNotText)
{
    // A Latin-1 name is not valid UTF-8; a file manager sends it percent-encoded.
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray latin1 = folder + "/caf\xe9 song.mp3";
    // Created with the system call because QFile takes its name as a QString, which cannot carry
    // this byte unchanged.
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The first address has an empty host and spells the odd byte as %E9, while the slashes are
    // left alone. The second names localhost and a file that this test does not create, and it is
    // accepted as well.
    dropUriList(window->lst_mp3->viewport(),
                "file://" + latin1.toPercentEncoding("/") + "\r\nfile://localhost" + folder + "/%C3%A9.mp3\r\n");
    EXPECT_EQ(window->playlistEntries(), Entries({latin1, folder + "/\xc3\xa9.mp3"}));
    EXPECT_EQ(coverEntries(*window), window->playlistEntries());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Playlist, DroppedFoldersAloneGetTheFolderMessage)
{
    ASSERT_TRUE(QDir().mkpath(path("one")));
    ASSERT_TRUE(QDir().mkpath(path("two")));
    drop(window->lst_mp3->viewport(), {QUrl::fromLocalFile(path("one")), QUrl::fromLocalFile(path("two"))});
    EXPECT_EQ(window->playlistCount(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // With two folders the message uses the plural, and there is no second line because no other
    // item was skipped.
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("2 dropped folders were skipped: folders are not added, only files."));
}

TEST_F(Playlist, ADropBeyondCapacityAddsNothing)
{
    // Leaves room for one entry, so the first of the two files would fit. Neither is added, since
    // a drop is taken whole or not at all.
    load(QByteArray("/s.mp3\n").repeated(playlist::kMaxEntries - 1));
    drop(window->lst_mp3->viewport(), {QUrl::fromLocalFile(QStringLiteral("/m/1.mp3")),
                                       QUrl::fromLocalFile(QStringLiteral("/m/2.mp3"))});
    EXPECT_EQ(window->playlistCount(), playlist::kMaxEntries - 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("32,768")));
}

TEST_F(Playlist, EntriesArePaintedDecodedButKeptAsBytes)
{
    load("/m/\xc3\xa9t\xc3\xa9.mp3\r\n/m/\xff.mp3\r\n");
    const QAbstractItemModel* model = window->lst_mp3->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), QString::fromUtf8("/m/\xc3\xa9t\xc3\xa9.mp3"));
    // The byte 0xFF is not valid UTF-8, so the text on screen cannot give it back. The entry
    // itself must still hold it, or saving would write a different name.
    EXPECT_EQ(window->playlistEntries()[1], QByteArray("/m/\xff.mp3"));
    // With uniform sizes the view measures one row and not each of them, which matters for a list
    // of many thousands.
    EXPECT_TRUE(window->lst_mp3->uniformItemSizes());
}

} // namespace
