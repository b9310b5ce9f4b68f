// Relink Missing Files through the real main window: the item of the menu,
// the dialog's folder and search, the rows and their ticks, Cancel, and
// Relink as one undo step that keeps relative entries relative.
#include "app/frmmain.h"
#include "app/relinkdialog.h"
#include "playlist/cleanups.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "widgets/window_helpers.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::E;
using testsupport::Entries;
using testsupport::fromMenu;
using testsupport::menuItems;
using testsupport::writeFile;

// A list in lists/ made elsewhere: its music now lies below new/, where a
// decoy of one name waits in another folder and two files of another name
// tie; present.mp3 is where the list says.
class Relink : public ::testing::Test {
protected:
    // Builds the files first and the window last. Each file holds its own relative name as
    // contents.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"lists/present.mp3", "new/Music/Artist/one.mp3", "new/Music/Artist/two.mp3",
                                 "new/Decoy/one.mp3", "new/Other/three.mp3", "new/a/tie.mp3", "new/b/tie.mp3"}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path(name)).absolutePath()));
            ASSERT_TRUE(writeFile(path(name), name));
        }
        testsupport::writeWindowStore(QStringLiteral("/x"));
        window = std::make_unique<frmmain>();
        // Widgets get keyboard focus only in an active window, and the tests work with setFocus
        // and key clicks.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Playlist entries are bytes, not QString, so expected absolute entries must be encoded the
    // way file names are.
    QByteArray bytePath(const char* name) const { return QFile::encodeName(path(name)); }

    // Queues the answer for the file dialog before the click that asks for it. Each call also adds
    // one dialog to `dialogs.shown`, which later counts must allow for. No message box may have
    // appeared.
    void load(const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFile(path("lists/list.m3u"), bytes));
        dialogs.answers.push_back(path("lists/list.m3u"));
        QTest::mouseClick(window->cmd_load, Qt::LeftButton);
        ASSERT_TRUE(boxes.shown.empty());
    }

    // Reads the menu anew on each call, so the answer reflects the disk and the list at that
    // moment. A missing item is reported as a failure and not just as off.
    bool relinkItemOn()
    {
        for (const auto& [caption, on] : menuItems(*window)) {
            if (caption == "Relink Missing Files...")
                return on;
        }
        ADD_FAILURE() << "no Relink Missing Files... item";
        return false;
    }

    // The dialog the menu item opens.
    app::RelinkDialog* openDialog()
    {
        fromMenu(*window, QStringLiteral("Relink Missing Files..."));
        // This finds any dialog that still exists below the window, even a closed one. Tests
        // therefore call waitGone before they open the next, and check the result for null.
        auto* dialog = window->findChild<app::RelinkDialog*>();
        if (dialog) {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Relink Missing Files"));
            EXPECT_TRUE(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
        }
        return dialog;
    }

    // A search from the folder field, with Enter as the user would start it.
    void search(app::RelinkDialog& dialog, const QString& folder)
    {
        dialog.txt_folder->setText(folder);
        // The spy must exist before the key press, or a search that ends at once would go unseen.
        // For the same reason count() is looked at before wait(), which only notices signals that
        // come later.
        QSignalSpy ended(&dialog, &app::RelinkDialog::searchEnded);
        dialog.txt_folder->setFocus();
        QTest::keyClick(dialog.txt_folder, Qt::Key_Return);
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    }

    static std::vector<QString> rows(const app::RelinkDialog& dialog)
    {
        std::vector<QString> out;
        for (int i = 0; i < dialog.rowCount(); ++i)
            out.push_back(dialog.rowText(i) + (dialog.rowTicked(i) ? QStringLiteral(" [x]") : QString()));
        return out;
    }

    // Closed dialogs delete themselves once events run.
    static void waitGone(QPointer<app::RelinkDialog>& dialog)
    {
        // The QPointer turns null when the dialog is destroyed. It is taken by reference so that
        // the caller's own pointer is the one watched, in steps of 10 ms for up to about 5
        // seconds.
        for (int waited = 0; dialog && waited < 5000; waited += 10)
            QTest::qWait(10);
        EXPECT_TRUE(dialog.isNull());
    }

    // Members are destroyed in reverse order: the window goes first, while the recorders and the
    // folder still exist.
    QTemporaryDir dir;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    std::unique_ptr<frmmain> window;
};

// Nine entries, counting the # lines. Five name no file here: one, two, three, tie and nowhere.
// Only present.mp3 is found as written, from the list's folder lists/.
const QByteArray kList = "#EXTM3U\r\n"
                         "#EXTINF:1,One\r\n"
                         "Music/Artist/one.mp3\r\n"
                         "#EXTINF:2,Two\r\n"
                         "C:\\Music\\Artist\\two.mp3\r\n"
                         "present.mp3\r\n"
                         "/gone/Other/three.mp3\r\n"
                         "C:\\Music\\tie.mp3\r\n"
                         "C:\\nowhere.mp3\r\n";

TEST_F(Relink, TheItemIsOnOnlyWhenAnEntryNamesNoFile)
{
    EXPECT_FALSE(relinkItemOn()); // empty
    // Comment lines, a web address and an empty line are not missing files, so none of them turns
    // the item on.
    load("#EXTM3U\r\n#EXTINF:1,Here\r\npresent.mp3\r\nhttp://radio.example/x\r\n\r\n");
    EXPECT_FALSE(relinkItemOn());
    load("present.mp3\r\ngone.mp3\r\n");
    EXPECT_TRUE(relinkItemOn());
    // A Windows path names no file here, whatever lies in the list's folder.
    ASSERT_TRUE(writeFile(path("lists/C:\\x.mp3"), "x"));
    // Two traps for a path check: a file whose name holds the backslash itself, and a folder "C:"
    // with x.mp3 in it. Neither may count as the file of the entry C:\x.mp3.
    ASSERT_TRUE(QDir().mkpath(path("lists/C:")));
    ASSERT_TRUE(writeFile(path("lists/C:/x.mp3"), "x"));
    load("present.mp3\r\nC:\\x.mp3\r\n");
    EXPECT_TRUE(relinkItemOn());
    // The disk is asked at each opening: the gone file back, the item off.
    load("present.mp3\r\ngone.mp3\r\n");
    EXPECT_TRUE(relinkItemOn());
    ASSERT_TRUE(writeFile(path("lists/gone.mp3"), "back"));
    // Nothing was loaded in between; only the disk has changed.
    EXPECT_FALSE(relinkItemOn());
}

TEST_F(Relink, RowsAreTickedCancelChangesNothingRelinkIsOneUndoStep)
{
    load(kList);
    const Entries loaded = window->playlistEntries();
    const int steps = window->editor().history().count();

    // Cancel after a search: nothing changes.
    QPointer<app::RelinkDialog> dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->txt_folder->text(), QDir(path("lists")).absolutePath()); // the list's folder
    dialogs.answers.push_back(path("new"));
    QTest::mouseClick(dialog->cmd_browse, Qt::LeftButton);
    // One dialog from load and one from the Browse button.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown.back().kind, platform::FileDialogKind::Folder);
    EXPECT_EQ(dialog->txt_folder->text(), path("new"));
    search(*dialog, dialog->txt_folder->text());
    const QString arrow = QStringLiteral(" \u2192 ");
    // The trailing folders decide. For one.mp3, new/Music/Artist agrees in two folders and
    // new/Decoy in none, so the decoy loses. For tie.mp3 neither a nor b agrees with Music, so the
    // two fit equally well, and the row has no tick. nowhere.mp3 has no candidate and gets no row.
    const std::vector<QString> expected = {
        "Music/Artist/one.mp3" + arrow + path("new/Music/Artist/one.mp3") + " [x]",
        "C:\\Music\\Artist\\two.mp3" + arrow + path("new/Music/Artist/two.mp3") + " [x]",
        "/gone/Other/three.mp3" + arrow + path("new/Other/three.mp3") + " [x]",
        "C:\\Music\\tie.mp3" + arrow + "ambiguous: 2 files of that name fit equally well",
    };
    EXPECT_EQ(rows(*dialog), expected);
    // Five missing: three found, one ambiguous and one without a match, which the text shows only
    // through the total.
    EXPECT_EQ(dialog->lbl_status->text(),
              QStringLiteral("3 of 5 missing files found\n1 entry fits several files equally well and is not relinked."));
    EXPECT_TRUE(dialog->cmd_relink->isEnabled());
    EXPECT_TRUE(dialog->cmd_relink->isDefault());
    QTest::mouseClick(dialog->cmd_cancel, Qt::LeftButton);
    waitGone(dialog);
    EXPECT_EQ(window->playlistEntries(), loaded);
    EXPECT_EQ(window->editor().history().count(), steps);

    // Space takes a tick off the current row; Relink writes the rest in one step.
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    search(*dialog, path("new"));
    ASSERT_EQ(dialog->rowCount(), 4);
    dialog->lst_relink->setFocus();
    // Row 2 is three.mp3. Space is pressed twice to see the tick go and return; then it is taken
    // off for good, so that Relink must leave this entry alone.
    dialog->lst_relink->setCurrentIndex(dialog->lst_relink->model()->index(2, 0));
    QTest::keyClick(dialog->lst_relink, Qt::Key_Space);
    EXPECT_FALSE(dialog->rowTicked(2));
    QTest::keyClick(dialog->lst_relink, Qt::Key_Space);
    EXPECT_TRUE(dialog->rowTicked(2));
    dialog->setRowTicked(2, false);
    // The key goes to the dialog itself, not to the folder field, where Return would start another
    // search.
    QTest::keyClick(dialog.data(), Qt::Key_Return); // Relink, the default now
    waitGone(dialog);
    const Entries relinked = {"#EXTM3U",
                              "#EXTINF:1,One",
                              "../new/Music/Artist/one.mp3", // relative stays relative
                              "#EXTINF:2,Two",
                              bytePath("new/Music/Artist/two.mp3"), // absolute, as a Windows path is
                              "present.mp3",
                              "/gone/Other/three.mp3", // not ticked
                              "C:\\Music\\tie.mp3",
                              "C:\\nowhere.mp3"};
    EXPECT_EQ(window->playlistEntries(), relinked);
    EXPECT_EQ(window->editorState().cover, relinked);
    // Two entries changed, yet the history grows by a single step, so one undo below brings both
    // back.
    EXPECT_EQ(window->editor().history().count(), steps + 1);
    EXPECT_EQ(window->editor().history().undoText(), QStringLiteral("Relink Missing Files"));
    EXPECT_TRUE(boxes.shown.empty());

    window->undoStep();
    EXPECT_EQ(window->playlistEntries(), loaded);
    window->redoStep();
    EXPECT_EQ(window->playlistEntries(), relinked);
}

TEST_F(Relink, EscapeAndAFolderThatIsNotThere)
{
    load(kList);
    QPointer<app::RelinkDialog> dialog = openDialog();
    ASSERT_TRUE(dialog);
    // A folder that does not exist must still end the search with searchEnded, or this helper
    // would time out.
    search(*dialog, path("no such folder"));
    EXPECT_EQ(dialog->lbl_status->text(),
              QStringLiteral("The folder %1 does not exist.").arg(path("no such folder")));
    EXPECT_EQ(dialog->rowCount(), 0);
    EXPECT_FALSE(dialog->cmd_relink->isEnabled());
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    waitGone(dialog);
    // The one step is that of the load; the dialog added none.
    EXPECT_EQ(window->editor().history().count(), 1);
}

TEST_F(Relink, CancelStopsARunningSearchAndChangesNothing)
{
    load(kList);
    const Entries loaded = window->playlistEntries();
    // The disk answers only when the test lets it.
    auto gate = std::make_shared<QSemaphore>();
    // `asked` tells the test that a check has begun, and `gate` holds that check back. Both are
    // shared pointers captured by value, since a blocked check can outlast the scope that
    // installed it.
    auto asked = std::make_shared<QSemaphore>();
    QPointer<app::RelinkDialog> dialog = openDialog();
    ASSERT_TRUE(dialog);
    {
        const playlist::ScopedFileCheck slow([gate, asked](const QByteArray& path) {
            asked->release();
            // Taking the permit and giving it straight back makes one release enough for all
            // waiting checks, which pass one after another.
            gate->acquire();
            gate->release();
            return playlist::isRegularFile(path);
        });
        dialog->txt_folder->setText(path("new"));
        QTest::mouseClick(dialog->cmd_search, Qt::LeftButton);
        // This blocks the test's own thread without running events, so it can only succeed if the
        // question is asked on another thread.
        ASSERT_TRUE(asked->tryAcquire(1, 10000));
        EXPECT_TRUE(dialog->searching());
        EXPECT_FALSE(dialog->cmd_search->isEnabled());
        // The status text arrives through the event loop, which tryAcquire did not run, so it is
        // polled for here.
        for (int waited = 0; !dialog->lbl_status->text().startsWith(QStringLiteral("Checking")) && waited < 5000;
             waited += 10)
            QTest::qWait(10);
        // No check has finished yet, so the count stays at 0. The total covers all nine entries of
        // the list, # lines included.
        EXPECT_EQ(dialog->lbl_status->text(), QStringLiteral("Checking the files of the playlist... 0 of 9"));
        QTest::mouseClick(dialog->cmd_cancel, Qt::LeftButton);
        // The gate is still shut here. The dialog must go away without waiting for the blocked
        // check, or this would time out.
        waitGone(dialog);
    }
    gate->release(); // the stuck question comes back; its search's result is dropped
    // No check may still be running when the fixture is torn down. The short wait after it lets a
    // late result be delivered, so that a wrongly applied one would show in the comparisons.
    EXPECT_TRUE(playlist::fileCheckPool()->waitForDone(10000));
    QTest::qWait(50);
    EXPECT_EQ(window->playlistEntries(), loaded);
    EXPECT_EQ(window->editor().history().count(), 1);
}

} // namespace
