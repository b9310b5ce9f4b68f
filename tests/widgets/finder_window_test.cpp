// The finder window on its own, over temporary trees: its layout, its lists,
// the search and its results, and what Add and Add All hand to the playlist.
#include "finder/findfile.h"
#include "finder_tree.h"
#include "support/recording_services.h"
#include "platform/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using findertest::Tree;

namespace {

// Compared with the box's whole text, so a change of wording in the finder has to be made here
// too.
const QString kFullMessage = QStringLiteral("You've filled the list box. Abandoning search...");

// A fresh fixture, and so a fresh finder, is built for each test. Members are built in the order
// written: boxes exists before finder and outlives it, while appended and sinkAccepts come after
// finder, so the sink may be called only while the fixture is whole.
class FinderWindow : public ::testing::Test {
protected:
    FinderWindow()
    {
        // The batch is recorded before the answer is given, so a refused call still shows up in
        // appended. sinkAccepts is read at each call, which lets a test change the answer after
        // the search.
        finder.setPlaylistSink([this](const std::vector<QByteArray>& entries) {
            appended.push_back(entries);
            return sinkAccepts;
        });
    }
    // Opens the directory as the user would before pressing Search.
    void startAt(const QByteArray& path) { ASSERT_TRUE(finder.dirList->setPath(path)); }
    // For comparisons where order does not matter. A set also swallows duplicates, so a test that
    // must rule them out compares this size with that of results().
    std::set<QByteArray> resultSet()
    {
        // Both iterators below must come from the same vector, so the results are held in a local
        // first.
        const std::vector<QByteArray> all = finder.results();
        return {all.begin(), all.end()};
    }
    // Goes through the view's current index instead of a click, so it works on a window that was
    // never shown. Rows count from 0 in the order of results().
    void selectResult(int row)
    {
        auto* view = finder.lstFoundFiles;
        view->setCurrentIndex(view->model()->index(row, 0));
    }

    platform::RecordingMessageBoxes boxes;
    FindFile finder;
    std::vector<std::vector<QByteArray>> appended;
    bool sinkAccepts = true;
};

TEST_F(FinderWindow, IsLaidOutAsDesigned)
{
    using platform::twipsRect;
    EXPECT_EQ(finder.windowTitle(), QStringLiteral("Find Mp3s"));
    // The design is in twips, 15 to the pixel: 4665 / 15 = 311 wide and 3555 / 15 = 237 high.
    EXPECT_EQ(finder.size(), QSize(4665 / 15, 3555 / 15));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(finder.minimumSize(), finder.maximumSize());
    EXPECT_FALSE(finder.windowIcon().isNull());
    EXPECT_EQ(finder.windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = finder.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    // The three flags are joined into one mask, so a single one of them being set fails the check.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Form_Load put both pages at the corner, across the inner width.
    EXPECT_EQ(finder.Picture1->geometry(), QRect(0, 0, 311, 2775 / 15));
    EXPECT_EQ(finder.Picture2->geometry(), QRect(0, 0, 311, 2895 / 15));
    // isHidden() is asked because the window has not been shown: isVisible() would be false for
    // both pages and could not tell them apart.
    EXPECT_FALSE(finder.Picture1->isHidden());
    EXPECT_TRUE(finder.Picture2->isHidden());
    EXPECT_TRUE(finder.filList->isHidden());

    // Each rectangle is relative to the widget's own parent, as geometry() is, and is written in
    // twips. A widget that is moved in the design needs its row changed here.
    const std::pair<QWidget*, QRect> places[] = {
        {finder.cmdSearch, twipsRect(120, 3000, 975, 495)},     {finder.lblCriteria, twipsRect(840, 120, 1335, 255)},
        {finder.txtSearchSpec, twipsRect(2280, 120, 1575, 285)}, {finder.filList, twipsRect(120, 480, 2055, 2010)},
        {finder.dirList, twipsRect(240, 840, 3975, 1605)},       {finder.drvList, twipsRect(1320, 480, 2655, 315)},
        {finder.lblfound, twipsRect(120, 120, 1095, 255)},       {finder.lblCount, twipsRect(-960, 0, 1095, 255)},
        {finder.lstFoundFiles, twipsRect(120, 480, 4095, 2205)}, {finder.cmd_add, twipsRect(1200, 3000, 975, 495)},
        {finder.cmd_addall, twipsRect(2280, 3000, 975, 495)},    {finder.cmd_exit, twipsRect(3360, 3000, 975, 495)},
    };
    for (const auto& [widget, rect] : places)
        EXPECT_EQ(widget->geometry(), rect) << widget->objectName().toStdString();
    // -960 / 15 = -64: the label starts left of its parent's edge, and as it is 1095 / 15 = 73
    // pixels wide, only its last 9 pixels lie inside.
    EXPECT_EQ(finder.lblCount->x(), -64);

    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Search"));
    EXPECT_EQ(finder.txtSearchSpec->text(), QStringLiteral("*.MP3"));
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral("0"));
    EXPECT_TRUE(finder.cmdSearch->isEnabled());
    EXPECT_FALSE(finder.cmd_add->isEnabled());
    EXPECT_FALSE(finder.cmd_addall->isEnabled());
    EXPECT_TRUE(finder.cmd_exit->isEnabled());
    for (QPushButton* button : {finder.cmdSearch, finder.cmd_add, finder.cmd_addall, finder.cmd_exit}) {
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->font().bold());
        // The size is a fraction of a point held as floating point, hence the tolerance instead of
        // an exact comparison.
        EXPECT_NEAR(button->font().pointSizeF(), 8.25, 0.01);
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(192, 192, 192));
    }
    // The list type is spelled out because the pointers are of different widget classes, and a
    // bare braced list of mixed types would not compile.
    for (QWidget* widget : std::initializer_list<QWidget*>{finder.lblCriteria, finder.txtSearchSpec, finder.dirList,
                                                           finder.lstFoundFiles, finder.lblCount}) {
        EXPECT_TRUE(widget->font().bold()) << widget->objectName().toStdString();
    }
    // &H00BBGGRR: the text is dark red, the background light grey.
    EXPECT_EQ(finder.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(finder.palette().color(QPalette::WindowText), QColor(128, 0, 0));
    for (QWidget* widget : std::initializer_list<QWidget*>{finder.Picture1, finder.Picture2, finder.lblCount,
                                                           finder.lblCriteria, finder.lblfound}) {
        // The palette colour alone is not enough: a plain child widget paints its own background
        // only with this property on, and otherwise lets its parent show through.
        EXPECT_TRUE(widget->autoFillBackground()) << widget->objectName().toStdString();
        EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(192, 192, 192));
    }

}

// Tab goes through what can take the focus in tab-index order.
std::vector<QWidget*> tabCycle(QWidget* from)
{
    // The window must be active before this is called, or QApplication::focusWidget() is null and
    // there is nothing to send the key to.
    from->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> order{from};
    // Twelve presses are more than the finder's cycle needs. If the focus never comes back to the
    // start, the loop still ends and the overlong list fails the comparison instead of hanging the
    // test.
    for (int i = 0; i < 12; ++i) {
        // The key goes to whichever widget has the focus now, so each press carries on from where
        // the last one landed. The starting widget is entered once, at the front, as the loop
        // breaks before adding it again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == from)
            break;
        order.push_back(QApplication::focusWidget());
    }
    return order;
}

TEST_F(FinderWindow, TabFollowsTheTabIndexes)
{
    Tree t;
    t.file("a.mp3");
    startAt(t.root());
    finder.show();
    finder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
    // Add and Add All are still disabled before a search, so Tab passes over them and goes from
    // the drive list to Exit.
    EXPECT_EQ(tabCycle(finder.cmdSearch),
              (std::vector<QWidget*>{finder.cmdSearch, finder.txtSearchSpec, finder.dirList, finder.drvList,
                                     finder.cmd_exit}));
    findertest::search(finder);
    // Add is enabled only once an entry is current. Without this step it would be missing from the
    // second cycle.
    selectResult(0);
    EXPECT_EQ(tabCycle(finder.cmdSearch),
              (std::vector<QWidget*>{finder.cmdSearch, finder.lstFoundFiles, finder.cmd_add, finder.cmd_addall,
                                     finder.cmd_exit}));
}

TEST_F(FinderWindow, StartsInTheWorkingDirectoryOnItsVolume)
{
    const QByteArray cwd = QFile::encodeName(QDir::currentPath());
    EXPECT_EQ(finder.dirList->path(), cwd);
    // Compared with volumeOf() and not with "/", since the tests may be run from a directory on
    // another mounted volume.
    EXPECT_EQ(finder.drvList->drive(), finder.drvList->volumeOf(cwd));
    EXPECT_EQ(finder.filList->path(), cwd);
    EXPECT_EQ(finder.filList->pattern(), QStringLiteral("*.MP3"));
}

TEST_F(FinderWindow, ListsFollowEachOtherAndThePattern)
{
    Tree t;
    t.dir("b");
    t.dir("A");
    t.dir("c");
    t.file("x.mp3");
    t.file("Y.MP3");
    t.file("z.ogg");
    startAt(t.root());
    auto* dirs = finder.dirList;
    // Only subdirectories are counted, from index 0 in name order with case folded: A, b, c.
    // Negative indexes go upwards: -1 is the open directory and -2 its parent.
    ASSERT_EQ(dirs->listCount(), 3);
    EXPECT_EQ(dirs->list(0), t.at("A"));
    EXPECT_EQ(dirs->list(2), t.at("c"));
    EXPECT_EQ(dirs->list(-1), t.root());
    // The parent is what stands before the last slash: for "/tmp/x" that slash is at 4, and
    // left(4) gives "/tmp".
    EXPECT_EQ(dirs->list(-2), t.root().left(t.root().lastIndexOf('/')));
    EXPECT_EQ(dirs->listIndex(), -1);
    EXPECT_EQ(finder.filList->path(), t.root());
    EXPECT_EQ(finder.filList->listCount(), 2);
    // The file list gives bare names, where the directory list gives whole paths.
    EXPECT_EQ(finder.filList->list(0), QByteArray("x.mp3"));

    // A semicolon separates patterns, and changing the text refreshes the file list at once,
    // without a search: z.ogg joins the two already there.
    finder.txtSearchSpec->setText(QStringLiteral("*.mp3;*.ogg"));
    EXPECT_EQ(finder.filList->listCount(), 3);
    ASSERT_TRUE(dirs->setPath(t.at("A")));
    EXPECT_EQ(finder.filList->path(), t.at("A"));
    EXPECT_EQ(finder.filList->listCount(), 0);
}

TEST_F(FinderWindow, DrivesAreTheRealVolumesOnly)
{
    const std::vector<QByteArray>& volumes = finder.drvList->volumes();
    EXPECT_NE(std::find(volumes.begin(), volumes.end(), QByteArray("/")), volumes.end());
    for (const QByteArray& root : volumes) {
        // The name itself and the name with a slash are tested apart, so that a volume which
        // merely begins with the same letters, such as "/process", would not be refused.
        EXPECT_FALSE(root == "/proc" || root.startsWith("/proc/") || root == "/sys" || root.startsWith("/sys/")
                     || root == "/dev" || root == "/dev/pts")
            << root.toStdString();
        EXPECT_TRUE(QFileInfo(QFile::decodeName(root)).isDir()) << root.toStdString();
    }
    EXPECT_EQ(finder.drvList->count(), static_cast<int>(volumes.size()));
    // The mount that holds this path is not among the volumes listed, so the answer falls back to
    // the listed one above it.
    EXPECT_EQ(finder.drvList->volumeOf("/proc/self"), QByteArray("/"));
}

TEST_F(FinderWindow, ADriveThatCannotBeOpenedFallsBackSilently)
{
    Tree t;
    startAt(t.root());
    finder.drvList->setVolumes({"/", "/no-such-volume-here"});
    // The temporary tree lies under neither name but "/", so that entry becomes current, and
    // picking index 1 afterwards is a real change.
    finder.drvList->setDrive(t.root());
    ASSERT_EQ(finder.drvList->drive(), QByteArray("/"));
    finder.drvList->setCurrentIndex(1); // the user picks the volume that is not there
    // The failed choice is undone on both sides: the drive list returns to its former entry and
    // the directory list never leaves the tree.
    EXPECT_EQ(finder.drvList->drive(), QByteArray("/"));
    EXPECT_EQ(finder.dirList->path(), t.root());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FinderWindow, ChoosingAnotherDriveOpensIt)
{
    Tree t;
    t.dir("vol");
    startAt(t.root());
    finder.drvList->setVolumes({"/", t.at("vol")});
    // Index 0 has to be current first: a combo box reports a change only when the index differs
    // from the one it has.
    finder.drvList->setDrive("/");
    finder.drvList->setCurrentIndex(1);
    EXPECT_EQ(finder.dirList->path(), t.at("vol"));
    // Back to the first volume: a volume opens at the directory already current on it.
    finder.drvList->setCurrentIndex(0);
    EXPECT_EQ(finder.dirList->path(), QByteArray("/"));
}

// Three ways to bring the focus in are tried, by Tab, by shortcut and by mouse, as Qt treats the
// selection of a line edit differently for each.
TEST_F(FinderWindow, FocusingThePatternBoxSelectsAllOfIt)
{
    finder.show();
    finder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
    auto* box = finder.txtSearchSpec;

    finder.cmdSearch->setFocus();
    QTest::keyClick(&finder, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("*.MP3"));

    // The old selection is cleared before each new way in, so that the one checked afterwards
    // cannot be left over from the way before.
    box->deselect();
    finder.dirList->setFocus();
    QTest::keyClick(&finder, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("*.MP3"));

    box->deselect();
    finder.cmdSearch->setFocus();
    // A click normally puts the cursor where it lands and drops the selection, so this checks that
    // the whole text is still selected after both press and release.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("*.MP3"));
    // Typing then replaces the pattern.
    QTest::keyClicks(box, QStringLiteral("*.ogg"));
    EXPECT_EQ(box->text(), QStringLiteral("*.ogg"));
}

TEST_F(FinderWindow, AltFReachesTheResultsList)
{
    Tree t;
    t.file("a.mp3");
    startAt(t.root());
    finder.show();
    finder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
    // The results list sits on the page that a search brings up, so the shortcut is tried only
    // after one.
    findertest::search(finder);
    QTest::keyClick(&finder, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(finder.lstFoundFiles->hasFocus());
}

TEST_F(FinderWindow, HighlightedDirectoryOpensWhenTheFocusLeaves)
{
    Tree t;
    t.dir("A");
    t.dir("B");
    t.file("B/b.mp3");
    startAt(t.root());
    finder.show();
    finder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
    // The list shows one row for each directory from "/" down to the open one, then its
    // subdirectories. For "/tmp/x" that is 2 slashes + 1 = 3 rows, and A and B make 5. The macro
    // runs events until the count is right or its time is up.
    QTRY_COMPARE(finder.dirList->count(), finder.dirList->list(-1).count('/') + 1 + 2);
    finder.dirList->setFocus();
    // Subdirectories come last, in name order, so the last row is B. Moving there only highlights
    // it: listIndex() becomes 1 while path() stays on the top.
    finder.dirList->setCurrentRow(finder.dirList->count() - 1); // the user moves to B
    EXPECT_EQ(finder.dirList->listIndex(), 1);
    EXPECT_EQ(finder.dirList->path(), t.root());
    QTest::keyClick(finder.dirList, Qt::Key_Tab);
    EXPECT_EQ(finder.dirList->path(), t.at("B"));
    EXPECT_EQ(finder.filList->path(), t.at("B"));
    EXPECT_EQ(finder.filList->listCount(), 1);
}

TEST_F(FinderWindow, AHighlightedDirectoryThatIsGoneLeavesTheListWhereItWas)
{
    Tree t;
    t.dir("A");
    startAt(t.root());
    // Highlights A without opening it. The removal comes afterwards, so the list still offers a
    // directory that no longer exists.
    finder.dirList->setListIndex(0);
    ASSERT_EQ(::rmdir(t.at("A").constData()), 0);
    // The window is not shown and gets no focus events, so the handler is called directly.
    finder.dirList_LostFocus();
    EXPECT_EQ(finder.dirList->path(), t.root());
    // -1 stands for the open directory itself, so the highlight has gone back from the lost entry
    // to it.
    EXPECT_EQ(finder.dirList->listIndex(), -1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FinderWindow, SearchListsTheTreeInWalkOrderAndCounts)
{
    Tree t;
    t.dir("A");
    t.dir("A/A1");
    t.dir("B");
    for (const char* f : {"s.mp3", "A/a.MP3", "A/A1/a1.mp3", "B/b1.mp3", "B/b2.Mp3", "B/notes.txt"})
        t.file(f);
    startAt(t.root());
    finder.show();
    // Watches that the change from the criteria page to the results page does not count as the
    // window being hidden.
    QSignalSpy hidden(&finder, &FindFile::finderHidden);
    findertest::search(finder);

    const QByteArray r = t.root();
    // Subdirectories go from last to first, B before A, and each is finished before its parent's
    // own files: A/A1 comes before A/a.MP3, and the top's s.mp3 ends the list.
    const std::vector<QByteArray> expected{r + "/B/b1.mp3", r + "/B/b2.Mp3", r + "/A/A1/a1.mp3", r + "/A/a.MP3",
                                           r + "/s.mp3"};
    EXPECT_EQ(finder.results(), expected);
    // A count above zero is shown with a space in front, while an empty list shows plain "0".
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral(" 5"));
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_EQ(finder.focusWidget(), finder.cmdSearch);
    EXPECT_TRUE(finder.cmd_addall->isEnabled());
    EXPECT_FALSE(finder.cmd_add->isEnabled());
    EXPECT_TRUE(finder.Picture1->isHidden());
    EXPECT_FALSE(finder.Picture2->isHidden());
    EXPECT_EQ(finder.Picture2->pos(), QPoint(0, 0));
    // The walk moves the lists along as it enters directories. When it runs to its end, both are
    // back at the start.
    EXPECT_EQ(finder.dirList->path(), r);
    EXPECT_EQ(finder.filList->path(), r);
    EXPECT_FALSE(finder.walking());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(hidden.count(), 0);
    // The view shows the entries as text.
    EXPECT_EQ(finder.lstFoundFiles->model()->rowCount(), 5);
    EXPECT_EQ(finder.lstFoundFiles->model()->index(4, 0).data().toString(), QFile::decodeName(r + "/s.mp3"));
}

TEST_F(FinderWindow, WideAndHiddenTreesGiveTheReferenceOrder)
{
    const std::pair<const char*, void (*)(const Tree&)> trees[] = {
        {"wide", [](const Tree& t) { findertest::buildWideFolder(t, 400); }},
        {"hidden", findertest::buildHiddenTree},
    };
    finder.show();
    for (const auto& [name, build] : trees) {
        Tree t;
        build(t);
        // One finder serves both trees. After the first, the button says Reset, so this call
        // resets instead of searching. It must come before startAt(), because Reset moves the
        // directory list back to the working directory.
        if (finder.cmdSearch->text() == QStringLiteral("&Reset"))
            findertest::search(finder);
        startAt(t.root());
        findertest::search(finder);
        const std::vector<QByteArray> expected = findertest::referenceMusic(t.root());
        EXPECT_EQ(finder.results(), expected) << name;
        // The lists end on the start, showing its own matching files.
        EXPECT_EQ(finder.dirList->path(), t.root()) << name;
        EXPECT_EQ(finder.filList->path(), t.root()) << name;
        // A file lies directly in the top when its last slash is where the top's path ends. With
        // "/tmp/x", 6 bytes long, "/tmp/x/top.mp3" has its last slash at 6 and counts, while
        // "/tmp/x/b/three.mp3" has it at 8 and does not.
        const auto own = std::count_if(expected.begin(), expected.end(), [&](const QByteArray& path) {
            return path.lastIndexOf('/') == t.root().size();
        });
        EXPECT_EQ(finder.filList->listCount(), own) << name;
    }
}

TEST_F(FinderWindow, EmptyStartGivesNoResultsAndResetMode)
{
    Tree t;
    t.file("only.txt");
    startAt(t.root());
    findertest::search(finder);
    EXPECT_TRUE(finder.results().empty());
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral("0"));
    // A search that finds nothing still ends on the results page's button, so another press is
    // needed before a new search.
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_FALSE(finder.cmd_addall->isEnabled());
}

TEST_F(FinderWindow, FirstPressOnlyOpensTheHighlightedDirectory)
{
    Tree t;
    t.dir("A");
    t.dir("B");
    t.file("B/b.mp3");
    t.file("A/a.mp3");
    startAt(t.root());
    finder.dirList->setListIndex(1);
    // With a subdirectory highlighted, the press opens it and starts no walk, so the wait in
    // search() ends at once.
    findertest::search(finder);
    EXPECT_EQ(finder.dirList->path(), t.at("B"));
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Search"));
    EXPECT_TRUE(finder.results().empty());
    EXPECT_FALSE(finder.Picture1->isHidden());
    // Nothing is highlighted now, so this press searches, and from B: A/a.mp3 lies outside and is
    // not found.
    findertest::search(finder);
    EXPECT_EQ(finder.results(), (std::vector<QByteArray>{t.at("B/b.mp3")}));
}

TEST_F(FinderWindow, ResetEmptiesTheResultsAndReturnsToTheCriteria)
{
    Tree t;
    t.file("a.mp3");
    t.file("b.mp3");
    startAt(t.root());
    finder.show();
    finder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
    findertest::search(finder);
    // Makes an entry current so that Add is enabled before the reset, which is what the last
    // checks rely on.
    selectResult(0);
    ASSERT_TRUE(finder.cmd_add->isEnabled());

    findertest::search(finder);
    EXPECT_TRUE(finder.results().empty());
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral("0"));
    EXPECT_FALSE(finder.searchActive());
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Search"));
    EXPECT_FALSE(finder.Picture1->isHidden());
    EXPECT_TRUE(finder.Picture2->isHidden());
    // Reset goes back to the working directory, not to where the search began. A test that
    // searches again has to open its tree anew.
    EXPECT_EQ(finder.dirList->path(), QFile::encodeName(QDir::currentPath()));
    EXPECT_EQ(finder.drvList->drive(), finder.drvList->volumeOf(finder.dirList->path()));
    EXPECT_TRUE(finder.txtSearchSpec->hasFocus());
    EXPECT_EQ(finder.txtSearchSpec->selectedText(), finder.txtSearchSpec->text());
    // Add and Add All keep their state, and do nothing on the empty list.
    EXPECT_TRUE(finder.cmd_add->isEnabled());
    EXPECT_TRUE(finder.cmd_addall->isEnabled());
    finder.cmd_add->click();
    finder.cmd_addall->click();
    EXPECT_TRUE(appended.empty());
}

TEST_F(FinderWindow, AddCopiesTheSelectedEntryOnly)
{
    Tree t;
    t.file("a.mp3");
    t.file("b.mp3");
    startAt(t.root());
    findertest::search(finder);
    // Called directly because the button is still disabled, and click() does nothing on a disabled
    // button.
    finder.cmd_add_Click(); // nothing selected yet
    EXPECT_TRUE(appended.empty());

    selectResult(1);
    EXPECT_TRUE(finder.cmd_add->isEnabled());
    finder.cmd_add->click();
    // The entry stays selected after Add, so a second press hands over the same entry again.
    // Duplicates are not filtered out.
    finder.cmd_add->click();
    const std::vector<QByteArray> one{t.at("b.mp3")};
    EXPECT_EQ(appended, (std::vector<std::vector<QByteArray>>{one, one}));
    EXPECT_EQ(finder.currentResultText(), t.at("b.mp3"));
}

TEST_F(FinderWindow, AddAllCopiesEveryEntryInOrderAndSelectsTheLast)
{
    Tree t;
    t.dir("d");
    t.file("d/x.mp3");
    t.file("a.mp3");
    t.file("b.mp3");
    startAt(t.root());
    findertest::search(finder);
    finder.cmd_addall->click();
    // The whole list is handed over in one call, not one call for each entry. The check stops the
    // test before appended[0] is read from an empty vector.
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0], finder.results());
    EXPECT_EQ(appended[0].size(), 3u);
    // The subfolder's file comes first, so the order is d/x.mp3, a.mp3, b.mp3 and the last entry
    // is b.mp3.
    EXPECT_EQ(finder.currentResultText(), t.at("b.mp3"));
    EXPECT_TRUE(finder.cmd_add->isEnabled());
    EXPECT_EQ(finder.results().size(), 3u);
}

TEST_F(FinderWindow, AddAllRefusedByAFullPlaylistLeavesTheSelection)
{
    Tree t;
    t.file("a.mp3");
    t.file("b.mp3");
    startAt(t.root());
    findertest::search(finder);
    sinkAccepts = false;
    finder.cmd_addall->click();
    EXPECT_EQ(appended.size(), 1u);
    // Add All moves the selection to the last entry only when the sink accepts. After a refusal
    // there is no current entry, and so Add stays disabled.
    EXPECT_EQ(finder.currentResultText(), QByteArray());
    EXPECT_FALSE(finder.cmd_add->isEnabled());
}

TEST_F(FinderWindow, ExitHidesAndTheNextShowingFindsEverythingAsLeft)
{
    Tree t;
    t.file("a.mp3");
    startAt(t.root());
    finder.show();
    findertest::search(finder);
    selectResult(0);
    QSignalSpy hidden(&finder, &FindFile::finderHidden);
    // Exit hides the window and keeps the object with its state. Page, results, count, selection
    // and directory are therefore checked after a plain show(), with no new search.
    finder.cmd_exit->click();
    EXPECT_FALSE(finder.isVisible());
    EXPECT_EQ(hidden.count(), 1);
    finder.show();
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_FALSE(finder.Picture2->isHidden());
    EXPECT_EQ(finder.results(), (std::vector<QByteArray>{t.at("a.mp3")}));
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral(" 1"));
    EXPECT_EQ(finder.currentResultText(), t.at("a.mp3"));
    EXPECT_EQ(finder.dirList->path(), t.root());
}

TEST_F(FinderWindow, ClosedByTheSystemItIsOnlyHidden)
{
    finder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finder));
    QSignalSpy hidden(&finder, &FindFile::finderHidden);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    // close() returns false when the close event was refused, yet the window is gone from the
    // screen.
    EXPECT_FALSE(finder.close()); // the close is turned into a hide
    EXPECT_FALSE(finder.isVisible());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(quitting.count(), 0);
    finder.show();
    EXPECT_TRUE(finder.isVisible());
}

TEST_F(FinderWindow, AFullListStopsTheSearchWithOneMessage)
{
    // More matches than the list can count, as empty files over a few folders.
    Tree t;
    // Four folders of 8200 make 32800 files, 33 more than the limit of 32767. Below 8192 in each
    // folder the list would no longer overflow.
    const int perFolder = 8200;
    for (const char* folder : {"a", "b", "c", "d"}) {
        t.dir(folder);
        for (int i = 0; i < perFolder; ++i)
            t.file(QByteArray(folder) + "/t" + QByteArray::number(i) + ".mp3");
    }
    startAt(t.root());
    findertest::search(finder);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kFullMessage);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("songdock"));
    // d, c and b give 3 x 8200 = 24600 entries, so the limit is reached after 8167 files of a.
    EXPECT_EQ(finder.resultCount(), FindFile::kMaxResults);
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral(" 32767"));
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_TRUE(finder.cmd_addall->isEnabled());
    // Folders go from the last one listed: d, c, b, then a stops the walk there.
    EXPECT_EQ(finder.dirList->path(), t.at("a"));
    // d is walked first, and t0.mp3 is first in it by name, as the dot sorts before the digits.
    EXPECT_EQ(finder.results().front(), t.at("d/t0.mp3"));
}

TEST_F(FinderWindow, APressWhileTheWalkRunsIsIgnored)
{
    Tree t;
    t.dir("A");
    t.dir("B");
    t.file("A/a.mp3");
    t.file("B/b.mp3");
    startAt(t.root());
    int entered = 0;
    // The signal comes once for each directory, here the top, B and A, and the button is pressed
    // in each handler. If a press were taken as Reset or as a new search, the count of 3 or the
    // results would differ.
    QObject::connect(&finder, &FindFile::directoryEntered, &finder, [&] {
        ++entered;
        finder.cmdSearch->click();
    });
    findertest::search(finder);
    EXPECT_EQ(entered, 3);
    EXPECT_EQ(finder.results(), (std::vector<QByteArray>{t.at("B/b.mp3"), t.at("A/a.mp3")}));
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
}

TEST_F(FinderWindow, ExitDuringTheWalkLetsItFinishUnseen)
{
    Tree t;
    t.dir("A");
    t.file("A/a.mp3");
    t.file("b.mp3");
    startAt(t.root());
    finder.show();
    // Exit is pressed at the top and again in A, when the window is already hidden. Hiding does
    // not stop the walk, so the results and buttons end up as after a visible one.
    QObject::connect(&finder, &FindFile::directoryEntered, &finder, [&] { finder.cmd_exit->click(); });
    findertest::search(finder);
    EXPECT_FALSE(finder.isVisible());
    EXPECT_EQ(finder.results().size(), 2u);
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_TRUE(finder.cmd_addall->isEnabled());
}

TEST_F(FinderWindow, AddAllDuringTheWalkTakesWhatIsFoundSoFar)
{
    Tree t;
    t.dir("A");
    t.dir("B");
    t.file("B/b.mp3");
    t.file("A/a.mp3");
    startAt(t.root());
    findertest::search(finder); // a first search leaves Add All enabled
    findertest::search(finder); // Reset
    // Add All is disabled in a new finder, and a reset leaves it as it was. Hence the search and
    // reset above: without them the click in the middle of the walk would do nothing.
    ASSERT_TRUE(finder.cmd_addall->isEnabled());
    startAt(t.root());
    QObject::connect(&finder, &FindFile::directoryEntered, &finder, [&](const QByteArray& path) {
        // B is walked before A, so when A is entered the list holds just B's file.
        if (path == t.at("A"))
            finder.cmd_addall->click(); // B is done, A not yet
    });
    findertest::search(finder);
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0], (std::vector<QByteArray>{t.at("B/b.mp3")}));
    // Taking a copy in mid-walk does not disturb the walk: A's file is still added afterwards.
    EXPECT_EQ(finder.resultCount(), 2);
}

// --- hostile trees -----------------------------------------------------------

TEST_F(FinderWindow, HostileTreeEndsWithFindsResultsAndOneReport)
{
    Tree t;
    t.dir("music");
    t.file("music/ok.mp3");
    t.link("..", "music/up");             // a loop back to the top
    t.link("../music", "music/self");      // another one, through a name
    t.link("ok.mp3", "music/alias.mp3");   // a link to a file is a file
    // The link's name matches, but its target does not exist, so it is not a link to a regular
    // file and is left out.
    t.link("gone.mp3", "music/dangling.mp3");
    // Matches by name too, but is not a regular file. What an entry is decides along with its
    // name.
    t.fifo("music/pipe.mp3");
    // One of the two names in the report below. The other is the folder "line\nbreak dir", which
    // is not entered, so the file in it adds nothing to the count.
    t.file("music/new\nline.mp3");
    // These bytes are not valid UTF-8. The path is found again only if it stays raw bytes all the
    // way from the directory to the results.
    t.file("music/bad\xff\xfe name.mp3");
    t.file("music/.hidden.mp3");
    t.dir(".hiddendir");
    t.file(".hiddendir/h.mp3");
    t.dir("line\nbreak dir");
    t.file("line\nbreak dir/inside.mp3");
    t.dir("doomed");
    t.file("doomed/lost.mp3");
    QByteArray deep = "deep";
    t.dir(deep);
    // Adds 299 levels below "deep", 300 folders in one chain. mkdir makes one level at a time, so
    // each parent has to exist first.
    for (int i = 1; i < 300; ++i) {
        deep += "/d";
        t.dir(deep);
    }
    t.file(deep + "/bottom.mp3");
    startAt(t.root());

    // Once the window has come to the top, remove "doomed": it vanishes
    // before the walk gets to it, unless the walk, on its own thread, has
    // listed it already; then its file is found, as it was there when it was
    // read. Either way nothing else changes.
    QObject::connect(&finder, &FindFile::directoryEntered, &finder, [&](const QByteArray& path) {
        if (path == t.root())
            QDir(QFile::decodeName(t.at("doomed"))).removeRecursively();
    });
    findertest::search(finder);

    // The doomed file may or may not have been found, and erasing a path that is absent does
    // nothing. find runs after the removal and cannot list it, so it has to go before the two sets
    // are compared.
    std::set<QByteArray> foundBesidesDoomed = resultSet();
    foundBesidesDoomed.erase(t.at("doomed/lost.mp3"));
    EXPECT_EQ(foundBesidesDoomed, findertest::findMusic(t.root()));
    EXPECT_TRUE(resultSet().count(t.at("music/bad\xff\xfe name.mp3")));
    EXPECT_TRUE(resultSet().count(t.at(deep + "/bottom.mp3")));
    EXPECT_EQ(finder.results().size(), resultSet().size()); // nothing twice
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("2 names holding a line break were left out: a playlist line cannot hold them."));
}

TEST_F(FinderWindow, UnreadableFoldersAreSkippedAndNamed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, who is never denied: the unprivileged run of this test covers it";
    Tree t;
    for (const char* folder : {"a", "b", "c", "d", "e", "f", "g"}) {
        t.dir(folder);
        t.file(QByteArray(folder) + "/x.mp3");
    }
    t.file("top.mp3");
    // The rights are taken away only after the files are in place, since nothing can be created in
    // a folder of mode 0. Only a stays readable.
    for (const char* folder : {"b", "c", "d", "e", "f", "g"})
        ASSERT_EQ(::chmod(t.at(folder).constData(), 0), 0);
    startAt(t.root());
    findertest::search(finder);
    const std::set<QByteArray> found = resultSet();
    EXPECT_EQ(found, (std::set<QByteArray>{t.at("a/x.mp3"), t.at("top.mp3")}));
    // find is refused the same folders. Its complaints go to standard error and findMusic reads
    // only standard output, so the two sets still agree.
    EXPECT_EQ(found, findertest::findMusic(t.root()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The system's own text for the error, fetched at run time so that the expected message fits
    // the language the test runs in.
    const QString reason = qt_error_string(EACCES);
    // The report names the first five folders in walk order, from g down to c, and only counts the
    // rest: 6 - 5 = 1, which is b.
    const QString expected = QStringLiteral("6 folders could not be read and were skipped:\n")
        + QStringLiteral("%1 (%2)\n").arg(QFile::decodeName(t.at("g")), reason)
        + QStringLiteral("%1 (%2)\n").arg(QFile::decodeName(t.at("f")), reason)
        + QStringLiteral("%1 (%2)\n").arg(QFile::decodeName(t.at("e")), reason)
        + QStringLiteral("%1 (%2)\n").arg(QFile::decodeName(t.at("d")), reason)
        + QStringLiteral("%1 (%2)\n").arg(QFile::decodeName(t.at("c")), reason) + QStringLiteral("and 1 more.");
    EXPECT_EQ(boxes.shown[0].text, expected);
    // The rights are given back so that the temporary tree can be removed, which needs each folder
    // to be readable and writable.
    for (const char* folder : {"b", "c", "d", "e", "f", "g"})
        ::chmod(t.at(folder).constData(), 0755);
}

} // namespace
