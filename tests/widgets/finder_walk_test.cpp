// The finder's walk as the user meets it: a folder that is slow to read
// leaves the window answering, Escape stops a walk, Enter starts one, the
// cursor shows it running, the results list takes the focus without making
// an entry current, and a folder reached twice (bind mounts) is listed once.
#include "finder/findfile.h"
#include "finder_tree.h"
#include "support/recording_services.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <cstring>
#include <sys/mount.h>

using findertest::HeldReader;
using findertest::Tree;

namespace {

class FinderWalk : public ::testing::Test {
protected:
    FinderWalk()
    {
        finder.setPlaylistSink([this](const std::vector<QByteArray>& entries) {
            appended.push_back(entries);
            return true;
        });
    }
    ~FinderWalk() override
    {
        if (reader)
            reader->release();
    }
    void showActive()
    {
        finder.show();
        finder.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
    }
    void slowAt(const QByteArray& path)
    {
        reader = std::make_shared<HeldReader>(path);
        finder.setDirectoryReader(reader);
    }
    // Five folders a..e with a file each, and one of the top's own.
    static void fiveFolders(const Tree& t)
    {
        for (const char* folder : {"a", "b", "c", "d", "e"}) {
            t.dir(folder);
            t.file(QByteArray(folder) + "/x.mp3");
        }
        t.file("top.mp3");
    }
    // Search, and Escape as soon as the slow folder is being read (and, when
    // given, the walk has come as far as `arrived` says: the slow folder is
    // read one ahead, so its read can begin before the folder before it has
    // been applied).
    void searchPressingEscapeDuringTheSlowRead(const std::function<bool()>& arrived = {})
    {
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, &finder, [&] {
            if (reader->holding() && (!arrived || arrived()))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        user.start();
        findertest::search(finder);
    }
    void expectStoppedState(const std::vector<QByteArray>& foundBefore)
    {
        EXPECT_FALSE(finder.walking());
        EXPECT_TRUE(finder.isVisible());
        EXPECT_EQ(finder.results(), foundBefore);
        EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
        EXPECT_EQ(finder.cmd_addall->isEnabled(), !foundBefore.empty());
        EXPECT_FALSE(finder.Picture2->isHidden());
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_NE(finder.cursor().shape(), Qt::BusyCursor);
    }

    platform::RecordingMessageBoxes boxes;
    FindFile finder;
    std::shared_ptr<HeldReader> reader;
    std::vector<std::vector<QByteArray>> appended;
};

TEST_F(FinderWalk, AnswersWhileAFolderIsSlowToRead)
{
    Tree t;
    fiveFolders(t);
    slowAt(t.at("b")); // e, d and c come first
    finder.dirList->setPath(t.root());
    showActive();

    // While b is being read, what was found before it shows up, and the user
    // picks the first result and adds it.
    int ticksWhileHeld = 0;
    bool added = false;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, &finder, [&] {
        if (!reader->holding() || added)
            return;
        ++ticksWhileHeld;
        QListView* list = finder.lstFoundFiles;
        if (list->model()->rowCount() < 3) // e, d and c
            return;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QTest::mouseClick(finder.cmd_add, Qt::LeftButton);
        added = true;
        reader->release();
    });
    user.start();
    findertest::search(finder);
    user.stop();

    EXPECT_TRUE(added);
    EXPECT_GE(ticksWhileHeld, 1);
    EXPECT_EQ(appended, (std::vector<std::vector<QByteArray>>{{t.at("e/x.mp3")}}));
    EXPECT_EQ(finder.results(), findertest::referenceMusic(t.root()));
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
}

TEST_F(FinderWalk, SearchReturnsAtOnceAndTheWalkReadsOffTheInterfaceThread)
{
    Tree t;
    fiveFolders(t);
    slowAt(t.at("b"));
    finder.dirList->setPath(t.root());
    showActive();
    finder.cmdSearch->click();
    // The press is over while the walk is held in b's read.
    EXPECT_TRUE(finder.walking());
    reader->waitUntilHolding();
    EXPECT_TRUE(reader->holding());
    EXPECT_FALSE(reader->readOn(std::this_thread::get_id()));
    reader->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.walking(); }));
    EXPECT_EQ(finder.results(), findertest::referenceMusic(t.root()));
    EXPECT_EQ(finder.lblCount->text(), QStringLiteral(" 6"));
}

TEST_F(FinderWalk, EscapeStopsTheWalkAsAFullListDoes)
{
    Tree t;
    fiveFolders(t);
    finder.dirList->setPath(t.root());
    showActive();
    std::vector<QByteArray> foundBefore;
    bool busyWhileWalking = false;
    QObject::connect(&finder, &FindFile::directoryEntered, &finder, [&](const QByteArray& path) {
        busyWhileWalking = finder.cursor().shape() == Qt::BusyCursor;
        if (path == t.at("c")) { // e and d are done
            foundBefore = finder.results();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    QSignalSpy hidden(&finder, &FindFile::finderHidden);
    findertest::search(finder);

    EXPECT_TRUE(busyWhileWalking);
    EXPECT_EQ(foundBefore, (std::vector<QByteArray>{t.at("e/x.mp3"), t.at("d/x.mp3")}));
    expectStoppedState(foundBefore);
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_EQ(finder.focusWidget(), finder.cmdSearch);
    // The list stays where the walk stopped, as after a full list.
    EXPECT_EQ(finder.dirList->path(), t.at("c"));
}

TEST_F(FinderWalk, EscapeDuringASlowReadStopsWithoutWaitingForIt)
{
    Tree t;
    fiveFolders(t);
    slowAt(t.at("b"));
    finder.dirList->setPath(t.root());
    showActive();
    searchPressingEscapeDuringTheSlowRead([&] { return finder.resultCount() == 3; });

    EXPECT_TRUE(reader->holding()); // still reading: the walk did not wait for it
    expectStoppedState({t.at("e/x.mp3"), t.at("d/x.mp3"), t.at("c/x.mp3")});
}

TEST_F(FinderWalk, StoppedThenStartedAgainGivesWhatOneWholeWalkGives)
{
    Tree t;
    findertest::buildWideFolder(t, 120);
    findertest::buildHiddenTree(t);
    slowAt(t.at("Sub 50"));
    finder.dirList->setPath(t.root());
    showActive();
    searchPressingEscapeDuringTheSlowRead();
    ASSERT_FALSE(finder.walking());
    const size_t partial = finder.results().size();
    reader->release();

    findertest::search(finder); // Reset
    finder.dirList->setPath(t.root());
    findertest::search(finder);
    const std::vector<QByteArray> whole = findertest::referenceMusic(t.root());
    EXPECT_LT(partial, whole.size());
    EXPECT_EQ(finder.results(), whole);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FinderWalk, EscapeWithoutAWalkIsExit)
{
    showActive();
    QSignalSpy hidden(&finder, &FindFile::finderHidden);
    finder.txtSearchSpec->setFocus();
    QTest::keyClick(finder.txtSearchSpec, Qt::Key_Escape);
    EXPECT_FALSE(finder.isVisible());
    EXPECT_EQ(hidden.count(), 1);
}

class FinderEnterKey : public FinderWalk, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(FinderEnterKey, InThePatternBoxSearches)
{
    Tree t;
    fiveFolders(t);
    t.file("a/y.ogg");
    finder.dirList->setPath(t.root());
    showActive();
    finder.txtSearchSpec->setFocus();
    QTest::keyClicks(finder.txtSearchSpec, QStringLiteral("*.ogg"));
    QTest::keyClick(finder.txtSearchSpec, GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.walking(); }));
    EXPECT_EQ(finder.results(), (std::vector<QByteArray>{t.at("a/y.ogg")}));
    EXPECT_EQ(finder.cmdSearch->text(), QStringLiteral("&Reset"));
    EXPECT_EQ(finder.focusWidget(), finder.cmdSearch);
}

INSTANTIATE_TEST_SUITE_P(ReturnAndKeypadEnter, FinderEnterKey, ::testing::Values(Qt::Key_Return, Qt::Key_Enter));

// How the focus reaches the results list.
class FinderResultsFocus : public FinderWalk, public ::testing::WithParamInterface<bool> {};

TEST_P(FinderResultsFocus, MakesNoEntryCurrentAndTheFirstDownSelectsTheFirst)
{
    Tree t;
    fiveFolders(t);
    finder.dirList->setPath(t.root());
    showActive();
    // A first search, an entry picked: Add is on, and Reset leaves it on.
    findertest::search(finder);
    QListView* list = finder.lstFoundFiles;
    list->setCurrentIndex(list->model()->index(2, 0));
    ASSERT_TRUE(finder.cmd_add->isEnabled());
    findertest::search(finder);
    finder.dirList->setPath(t.root());
    findertest::search(finder);
    ASSERT_TRUE(finder.cmd_add->isEnabled());
    ASSERT_EQ(finder.focusWidget(), finder.cmdSearch);

    if (GetParam())
        QTest::keyClick(finder.cmdSearch, Qt::Key_Tab);
    else
        QTest::keyClick(&finder, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_TRUE(finder.cmd_add->isEnabled());

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(finder.currentResultText(), t.at("e/x.mp3"));
    EXPECT_TRUE(finder.cmd_add->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(TabAndAltF, FinderResultsFocus, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tab" : "AltF"; });

// Binds `source` onto `target` for the test's length.
class BindMount {
public:
    BindMount(const QByteArray& source, const QByteArray& target) : m_target(target)
    {
        if (::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0)
            m_mounted = true;
        else
            m_error = std::strerror(errno);
    }
    ~BindMount()
    {
        if (m_mounted)
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    std::string error() const { return m_error; }

private:
    QByteArray m_target;
    bool m_mounted = false;
    std::string m_error;
};

TEST_F(FinderWalk, AFolderReachedTwiceThroughBindMountsIsListedOnce)
{
    Tree t;
    for (const char* d : {"again", "music", "music/sub", "music/sub/loop"})
        t.dir(d);
    for (const char* f : {"music/a.mp3", "music/sub/b.mp3", "top.mp3"})
        t.file(f);
    // "music" shown a second time as "again", and the top again inside it.
    const BindMount twice(t.at("music"), t.at("again"));
    if (!twice.mounted())
        GTEST_SKIP() << "cannot bind-mount here (" << twice.error() << "); needs root with CAP_SYS_ADMIN";
    const BindMount loop(t.root(), t.at("music/sub/loop"));
    ASSERT_TRUE(loop.mounted()) << loop.error();

    finder.dirList->setPath(t.root());
    findertest::search(finder);
    // "music" comes first (the last in name order); what it leads to again is skipped.
    EXPECT_EQ(finder.results(),
              (std::vector<QByteArray>{t.at("music/sub/b.mp3"), t.at("music/a.mp3"), t.at("top.mp3")}));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
