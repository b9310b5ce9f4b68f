// The finder through the real main window: Find creates and shows it, found
// files reach the playlist, and the walk survives Exit, a second Find and the
// program ending under it.
#include "app/frmmain.h"
#include "finder/findfile.h"
#include "finder_tree.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "support/tag_source_double.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using findertest::Tree;

namespace {

// Owns the main window and reaches the finder through it, as a user would. The doubles stand in
// for message boxes, tray and file dialogs, and are declared before the window so that they
// outlive it.
class FinderFromMain : public ::testing::Test {
protected:
    FinderFromMain()
    {
        // Written before the window is constructed, so the store is in place for anything the
        // constructor reads.
        testsupport::writeWindowStore(QStringLiteral("/opt/player"));
        main = std::make_unique<frmmain>();
    }
    ~FinderFromMain() override
    {
        // The window goes first, so that anything it might store while closing is cleared as well.
        main.reset();
        testsupport::clearStore();
    }
    // The click returns although the finder is modal, so a test can go on using it. The window
    // keeps ownership of the finder it returns.
    FindFile* openFinder()
    {
        main->cmd_find->click();
        return main->finder();
    }
    void select(FindFile* finder, int row)
    {
        finder->lstFoundFiles->setCurrentIndex(finder->lstFoundFiles->model()->index(row, 0));
    }

    platform::RecordingMessageBoxes boxes;
    platform::RecordingTrayService tray;
    platform::RecordingFileDialogs dialogs;
    std::unique_ptr<frmmain> main;
};

TEST_F(FinderFromMain, FindCreatesTheFinderOnceAndShowsItModally)
{
    EXPECT_EQ(main->finder(), nullptr);
    FindFile* finder = openFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_TRUE(finder->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), finder);
    finder->cmd_exit->click();
    EXPECT_FALSE(finder->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The same pointer again: Exit hides the finder and does not destroy it.
    EXPECT_EQ(openFinder(), finder);
}

TEST_F(FinderFromMain, ClosedWithAnEmptyPlaylistTheButtonsKeepTheirState)
{
    FindFile* finder = openFinder();
    finder->cmd_exit->click();
    // Nothing was added, so closing the finder must not enable Save As.. or Random, as it does
    // once there are entries.
    EXPECT_FALSE(main->cmd_save->isEnabled());
    EXPECT_FALSE(main->cmd_Random->isEnabled());
}

TEST_F(FinderFromMain, TheSongsFoundAreReadAfterThePlaylistsOwn)
{
    Tree t;
    t.file("in list.mp3");
    t.dir("found");
    t.file("found/a.mp3");
    t.file("found/b.mp3");
    TagSourceDouble source;
    main->setTagSource(&source);
    main->appendEntries({t.at("in list.mp3")});
    // Tags are asked for with some delay. Waiting for the playlist's own file first means that a
    // later change of the wish comes from the finder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.wish == std::vector<QByteArray>{t.at("in list.mp3")}; }));
    FindFile* finder = openFinder();
    ASSERT_TRUE(finder->dirList->setPath(t.at("found")));
    findertest::search(*finder);
    ASSERT_EQ(finder->resultCount(), 2);
    // The list's file first, then what the finder shows, before any is added.
    std::vector<QByteArray> wished = source.wish;
    ASSERT_EQ(wished.size(), 3u);
    EXPECT_EQ(wished[0], t.at("in list.mp3"));
    // The order in which the walk finds the two files is not fixed, so they are sorted. The first
    // element stays out of it, because its place is what is being tested.
    std::sort(wished.begin() + 1, wished.end());
    EXPECT_EQ(wished[1], t.at("found/a.mp3"));
    EXPECT_EQ(wished[2], t.at("found/b.mp3"));
    // The source is a local that dies with this test, while the window lives on until the
    // fixture's destructor.
    main->setTagSource(nullptr);
}

TEST_F(FinderFromMain, AddAndAddAllReachThePlaylistAndEnableSaveAndRandom)
{
    Tree t;
    t.file("a.mp3");
    t.file("b\xe9.mp3"); // Latin-1, not UTF-8: kept byte for byte
    FindFile* finder = openFinder();
    ASSERT_TRUE(finder->dirList->setPath(t.root()));
    findertest::search(*finder);
    ASSERT_EQ(finder->resultCount(), 2);

    finder->cmd_add->click(); // nothing selected: nothing added
    EXPECT_EQ(main->playlistCount(), 0);
    // Row 1 is the Latin-1 name. Add puts it into the playlist first, and Add All then appends
    // both results, so it appears twice: duplicates are kept.
    select(finder, 1);
    finder->cmd_add->click();
    finder->cmd_addall->click();
    const std::vector<QByteArray> expected{t.at("b\xe9.mp3"), t.at("a.mp3"), t.at("b\xe9.mp3")};
    EXPECT_EQ(main->playlistEntries(), expected);
    EXPECT_EQ(main->List2->model()->rowCount(), 3);
    // Neither the main window's buttons nor its current entry change yet.
    EXPECT_FALSE(main->cmd_save->isEnabled());
    EXPECT_EQ(main->currentIndex(), -1);

    // Closing the finder is the moment at which the main window brings its buttons up to date.
    finder->cmd_exit->click();
    EXPECT_TRUE(main->cmd_save->isEnabled());
    EXPECT_TRUE(main->cmd_Random->isEnabled());
}

TEST_F(FinderFromMain, AddAllPastThePlaylistsCapacityAddsNothing)
{
    Tree t;
    const int files = 20000;
    for (int i = 0; i < files; ++i)
        t.file("t" + QByteArray::number(i) + ".mp3");
    FindFile* finder = openFinder();
    ASSERT_TRUE(finder->dirList->setPath(t.root()));
    findertest::search(*finder);
    ASSERT_EQ(finder->resultCount(), files);
    finder->cmd_addall->click();
    ASSERT_EQ(main->playlistCount(), files);
    // Clears the record so that the count below covers the second Add All alone.
    boxes.shown.clear();

    finder->cmd_addall->click(); // 40,000 would not fit
    // All or nothing: the count stays at 20,000 instead of rising until the list is full.
    EXPECT_EQ(main->playlistCount(), files);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FinderFromMain, FindDuringAHiddenWalkShowsTheFinderWithTheWalkGoingOn)
{
    Tree t;
    for (const char* folder : {"a", "b", "c", "d", "e"}) {
        t.dir(folder);
        t.file(QByteArray(folder) + "/x.mp3");
    }
    FindFile* finder = openFinder();
    ASSERT_TRUE(finder->dirList->setPath(t.root()));
    int entered = 0;
    std::vector<bool> shownWhileWalking;
    // directoryEntered is emitted from inside the walk, so these clicks arrive while it runs. At
    // the second folder Exit hides the finder, at the third Find brings it back, and the fourth to
    // sixth record that it is visible and still walking.
    QObject::connect(finder, &FindFile::directoryEntered, finder, [&] {
        ++entered;
        if (entered == 2)
            finder->cmd_exit->click();
        else if (entered == 3)
            main->cmd_find->click();
        else if (entered > 3)
            shownWhileWalking.push_back(finder->isVisible() && finder->walking());
    });
    findertest::search(*finder);
    // The root and its five subfolders; hiding the finder neither stopped the walk nor started it
    // again.
    EXPECT_EQ(entered, 6);
    EXPECT_EQ(shownWhileWalking, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(finder->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), finder);
    EXPECT_EQ(finder->resultCount(), 5);
    EXPECT_EQ(finder->cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_EQ(finder->focusWidget(), finder->cmdSearch);
}

TEST_F(FinderFromMain, ExitOfTheProgramStopsARunningWalk)
{
    Tree t;
    for (const char* folder : {"a", "b", "c", "d", "e"}) {
        t.dir(folder);
        t.file(QByteArray(folder) + "/x.mp3");
    }
    FindFile* finder = openFinder();
    ASSERT_TRUE(finder->dirList->setPath(t.root()));
    int entered = 0;
    QObject::connect(finder, &FindFile::directoryEntered, finder, [&] {
        // By the second folder the walk has left the root, which holds no files itself, and three
        // or more folders are still to come.
        if (++entered == 2) {
            finder->cmd_exit->click();
            main->cmd_quite->click(); // ends the program from inside the walk
        }
    });
    // Connected before the search, because the signal is emitted in the middle of it.
    QSignalSpy ending(main.get(), &frmmain::programEnding);
    findertest::search(*finder);
    EXPECT_EQ(ending.count(), 1);
    // No folder is entered after the quit, so the walk stops where it was instead of finishing
    // first.
    EXPECT_EQ(entered, 2);
    EXPECT_FALSE(finder->walking());
    EXPECT_FALSE(finder->isVisible());
    // At most the one file of the folder it was in, depending on whether that was listed before
    // the stop.
    EXPECT_LE(finder->resultCount(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
