// Restore Last Playlist through the real main window: on only when the
// previous run left a playlist that is not empty and not the one shown; it
// puts back entries and folder in one step that Ctrl+Z takes back whole; and
// Exit writes the change that still waited for its second.
#include "app/frmmain.h"
#include "playlist/keeper.h"
#include "playlist/keptplaylist.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "widgets/window_helpers.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using playlist::KeptPlaylist;
using testsupport::E;
using testsupport::writeFile;

constexpr auto kRestore = "Restore Last Playlist";

// Each test gets its own folder and window. SetUp leaves the window keeping nothing, so a test can
// check that state before it calls keepWith, which most call first.
class Restore : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::writeWindowStore();
        ASSERT_TRUE(dir.isValid());
        state = dir.filePath(QStringLiteral("state"));
        window = std::make_unique<frmmain>();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The window keeps its playlist from here on, and `left` is what the
    // previous run left (nothing: no file).
    void keepWith(const std::optional<KeptPlaylist>& left)
    {
        // The folder and the file must be in place before keepPlaylist, which is handed that
        // folder. A failed ASSERT in this helper ends only the helper, and the test body goes on.
        ASSERT_TRUE(QDir().mkpath(state));
        if (left)
            ASSERT_TRUE(writeFile(QDir(state).filePath(QStringLiteral("current-playlist")), playlist::keptBytes(*left)));
        window->keepPlaylist(state);
        ASSERT_NE(window->keeper(), nullptr);
        ASSERT_TRUE(window->keeper()->keeping());
        QSignalSpy read(window->keeper(), &playlist::Keeper::lastPlaylistRead);
        // wait() counts only a signal that arrives while it runs, so the read has to report from
        // the event loop after keepPlaylist returned. It must report even when no file was left.
        ASSERT_TRUE(read.wait(10000));
    }

    bool restoreOn()
    {
        for (const auto& [caption, on] : testsupport::menuItems(*window)) {
            if (caption == kRestore)
                return on;
        }
        // A missing item is recorded as a failure, so an EXPECT_FALSE on the result cannot pass
        // just because the caption was not found.
        ADD_FAILURE() << "no item " << kRestore;
        return false;
    }

    void load(const QByteArray& bytes, const char* name = "fill.m3u")
    {
        const QString file = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(writeFile(file, bytes));
        // The answer is queued before the click that opens the dialog. The file lies directly in
        // dir, so the playlist's folder becomes dir itself.
        dialogs.answers.push_back(file);
        QTest::mouseClick(window->cmd_load, Qt::LeftButton);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(window->lst_mp3, k, mods); }
    KeptPlaylist shown() const { return {window->playlistEntries(), window->playlistFolder()}; }

    QTemporaryDir dir;
    QString state;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    // Declared last and so destroyed first, while the recording services and the folder still
    // exist.
    std::unique_ptr<frmmain> window;
};

TEST_F(Restore, IsOnOnlyForALeftPlaylistThatIsNotEmptyAndNotTheOneShown)
{
    EXPECT_FALSE(restoreOn()) << "a window that keeps nothing";
    keepWith(std::nullopt);
    EXPECT_FALSE(restoreOn()) << "no playlist left";
}

TEST_F(Restore, IsOffForAnEmptyLeftPlaylist)
{
    // A file is there and names a folder, but without entries there is nothing to restore.
    keepWith(KeptPlaylist{{}, "/lists"});
    EXPECT_FALSE(restoreOn());
}

TEST_F(Restore, IsOnUntilTheShownPlaylistIsTheLeftOne)
{
    // The lone byte E9 is not valid UTF-8, so the entry matches only if its bytes survive the file
    // and the restore unchanged.
    const KeptPlaylist left{E({"/music/a.mp3", "rel/b\xe9.mp3", "#EXTINF:1,c"}), dir.path().toUtf8() + "/lists"};
    keepWith(left);
    EXPECT_TRUE(restoreOn()) << "an empty playlist shown";
    testsupport::fromMenu(*window, QString::fromLatin1(kRestore));
    EXPECT_EQ(shown(), left);
    EXPECT_FALSE(restoreOn()) << "the left playlist is shown";
    // The same entries read against another folder are another playlist.
    load("/music/a.mp3\r\nrel/b\xe9.mp3\r\n#EXTINF:1,c\r\n");
    // With the entries proved equal, only the folder differs: dir now, dir/lists in the left
    // playlist.
    ASSERT_EQ(window->playlistEntries(), left.entries);
    EXPECT_TRUE(restoreOn());
}

TEST_F(Restore, PutsBackEntriesAndFolderInOneStepThatCtrlZTakesBack)
{
    const KeptPlaylist left{E({"/music/a.mp3", "rel/b.mp3"}), "/lists"};
    keepWith(left);
    load("/x/1.mp3\r\n/x/2.mp3\r\n/x/3.mp3\r\n", "mine.m3u");
    testsupport::pickRow(*window, 1);
    // Taken after the load and the pick, so that undo must bring back this state and the count
    // rises by the restore alone.
    const KeptPlaylist mine = shown();
    const playlist::EditorState before = window->editorState();
    const int steps = window->editor().history().count();

    testsupport::fromMenu(*window, QString::fromLatin1(kRestore));
    EXPECT_EQ(shown(), left);
    EXPECT_EQ(window->editorState().cover, left.entries) << "the cover list as after a Load";
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_TRUE(window->cmd_save->isEnabled());
    EXPECT_TRUE(window->cmd_Random->isEnabled());
    EXPECT_EQ(window->editor().history().count(), steps + 1);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), mine);
    EXPECT_EQ(window->editorState(), before);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown(), left);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Restore, ExitWritesTheChangeThatStillWaited)
{
    keepWith(std::nullopt);
    QSignalSpy written(window->keeper(), &playlist::Keeper::written);
    load("/x/1.mp3\r\n/x/2.mp3\r\n");
    // The first write must be over before the delete, or it could already hold the shorter list.
    ASSERT_TRUE(written.wait(10000));
    // Within the second after that write: this change waits.
    testsupport::pickRow(*window, 0);
    QTest::mouseClick(window->cmd_delete, Qt::LeftButton);
    ASSERT_EQ(window->playlistEntries(), E({"/x/2.mp3"}));
    QTest::mouseClick(window->cmd_quite, Qt::LeftButton);
    // Read straight after the click with no wait, so Exit must have finished writing by then. One
    // entry instead of two shows the delete was included.
    QFile kept(window->keeper()->currentFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(playlist::readKept(kept.readAll()), (KeptPlaylist{E({"/x/2.mp3"}), dir.path().toUtf8()}));
}

} // namespace
