// The songs behind the entries through the real main window: Show Titles on
// a mixed list and across starts, the list's totals, Add Titles from Tags
// then Save As.., Sort by Artist and Album, each one Ctrl+Z, and both off
// while tags are still coming in.
#include "app/copydialog.h"
#include "app/frmmain.h"
#include "playlist/playlistmodel.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "support/tag_source_double.h"
#include "widgets/window_helpers.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using testsupport::E;
using testsupport::Entries;
using testsupport::fileBytes;
using testsupport::writeFile;

// The texts are taken as UTF-8, so names such as "Björk" reach the tags with their accents. An
// empty string leaves that field empty, which the title-only case relies on.
tags::Tags song(const char* artist, const char* title, const char* album, int seconds, int track = 0)
{
    tags::Tags t;
    t.artist = QString::fromUtf8(artist);
    t.title = QString::fromUtf8(title);
    t.album = QString::fromUtf8(album);
    t.seconds = seconds;
    t.track = track;
    return t;
}

// Each test plays the tag reader by hand: load() makes the window ask for files, source.wish holds
// what it asked for, and source.give() or giveNoSong() answers one file. A test can therefore look
// at the window before, between and after the answers. gtest builds the fixture anew for each
// test, so no list, answer or stored choice passes from one to the next.
class SongsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store has to be there before the window is built, since the main window acts on its
        // settings in its constructor.
        testsupport::writeWindowStore();
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<frmmain>();
        window->setTagSource(&source);
        // The Show Titles choice is kept in this test's own temporary folder, so each test begins
        // with titles off.
        window->keepShowTitlesIn(dir.filePath(QStringLiteral("state")));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // A file as the wish names it: the full path in the file system's encoding. Relative entries
    // of list.m3u resolve against the list's folder, which is this same temporary folder.
    QByteArray file(const char* name) const { return QFile::encodeName(path(name)); }

    void load(const QByteArray& bytes)
    {
        // A failed ASSERT leaves only this helper; the test goes on with the failure recorded.
        // Each load overwrites the same list.m3u.
        ASSERT_TRUE(writeFile(path("list.m3u"), bytes));
        dialogs.answers.push_back(path("list.m3u"));
        QTest::mouseClick(window->cmd_load, Qt::LeftButton);
    }
    // The wish the window makes for the list it shows.
    void waitForWish(size_t files)
    {
        // Only the number of files is compared, so a wish still standing from an earlier list of
        // the same size would end the wait at once. Load lists of different sizes when a test
        // loads twice.
        ASSERT_TRUE(QTest::qWaitFor([&] { return source.wish.size() == files; })) << source.wish.size();
    }
    // A row without a value for the role gives an empty string, so the result has one element for
    // each row whatever the role.
    QStringList rows(int role = Qt::DisplayRole) const
    {
        QStringList out;
        const QAbstractItemModel* model = window->lst_mp3->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data(role).toString();
        return out;
    }
    // Opens the context menu on row 0, so the list needs at least one row. False means that the
    // item is disabled or that no item has this caption.
    bool itemOn(const QString& caption)
    {
        bool on = false;
        testsupport::withMenu(*window, [&] { testsupport::rightClickRow(*window, 0); }, [&](QMenu& menu) {
            for (const QAction* action : menu.actions())
                on = on || (action->text() == caption && action->isEnabled());
        });
        return on;
    }
    void undo() { QTest::keyClick(window->lst_mp3, Qt::Key_Z, Qt::ControlModifier); }

    QTemporaryDir dir;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    TagSourceDouble source;
    // Held by pointer so that a test can end the window with reset() and start another. Declared
    // last, it is destroyed first, while the source it points to still exists.
    std::unique_ptr<frmmain> window;
};

TEST_F(SongsWindow, ShowTitlesOnAMixedListAndAtTheNextStart)
{
    load("#EXTM3U\r\n#EXTINF:100,Listed Song\r\nlisted.mp3\r\nhttp://radio.example/s\r\ntagged.mp3\r\n"
         "#a comment\r\nbare.mp3\r\n");
    // Seven lines, three files: the # lines and the http address are not asked for.
    waitForWish(3);
    // The rows on screen first: the whole short list, top down.
    EXPECT_EQ(source.wish, (std::vector<QByteArray>{file("listed.mp3"), file("tagged.mp3"), file("bare.mp3")}));
    source.give(file("tagged.mp3"), song("Abba", "Waterloo", "Waterloo", 165));
    source.giveNoSong(file("bare.mp3"));
    // Tags that differ from the list's own line on purpose: the row keeps the title "Listed Song"
    // from #EXTINF, but its length comes from the tags, 101 s or 1:41, not the listed 100 s.
    source.give(file("listed.mp3"), song("Other", "Other", "", 101));
    const QStringList asToday = rows();
    EXPECT_EQ(asToday, (QStringList{"#EXTM3U", "#EXTINF:100,Listed Song", "listed.mp3", "http://radio.example/s",
                                    "tagged.mp3", "#a comment", "bare.mp3"}));
    EXPECT_FALSE(window->showTitles());

    testsupport::fromMenu(*window, QStringLiteral("Show Titles"));
    EXPECT_TRUE(window->showTitles());
    // A file with neither a title line nor a song shows its name without the extension: "bare".
    EXPECT_EQ(rows(), (QStringList{"#EXTM3U", "#EXTINF:100,Listed Song", "Listed Song", "http://radio.example/s",
                                   QStringLiteral("Abba \u2013 Waterloo"), "#a comment", "bare"}));
    EXPECT_EQ(rows(playlist::PlaylistModel::LengthRole), (QStringList{"", "", "1:41", "", "2:45", "", ""}));
    // Either way a file's tooltip and description tell the song and the path.
    EXPECT_EQ(rows(Qt::ToolTipRole).at(4), QStringLiteral("Artist: Abba\nTitle: Waterloo\nAlbum: Waterloo\nLength: 2:45\ntagged.mp3"));
    EXPECT_EQ(rows(Qt::AccessibleDescriptionRole).at(4), rows(Qt::ToolTipRole).at(4));
    // The totals: below the rows, and as the list's description.
    const QString totals = QStringLiteral("3 songs, 4 min (1 without a known length)");
    // 101 s and 165 s make 266 s, about 4.4 minutes, told as 4. bare.mp3 counts as a song but adds
    // no length.
    EXPECT_EQ(window->songTotalsText(), totals);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->lst_mp3->accessibleDescription() == totals; }))
        << window->lst_mp3->accessibleDescription().toStdString();
    QWidget* viewport = window->lst_mp3->viewport();
    const QPoint below(5, viewport->height() - 3);
    // The point must lie under the last row, or the tooltip would be that row's and not the
    // totals.
    ASSERT_FALSE(window->lst_mp3->indexAt(below).isValid());
    QHelpEvent help(QEvent::ToolTip, below, viewport->mapToGlobal(below));
    QApplication::sendEvent(viewport, &help);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::text() == totals; })) << QToolTip::text().toStdString();

    // The next start shows titles as this one left them.
    window.reset();
    frmmain again;
    // A new window has titles off until it is told the folder that holds the stored choice.
    EXPECT_FALSE(again.showTitles());
    again.keepShowTitlesIn(dir.filePath(QStringLiteral("state")));
    EXPECT_TRUE(again.showTitles());
    testsupport::fromMenu(again, QStringLiteral("Show Titles"));
    EXPECT_FALSE(again.showTitles());
    // The choice may reach the disk after the click returns; the third window must not start
    // before it is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playlist::readShowTitles(dir.filePath(QStringLiteral("state"))); }));
    frmmain third;
    third.keepShowTitlesIn(dir.filePath(QStringLiteral("state")));
    EXPECT_FALSE(third.showTitles());
}

TEST_F(SongsWindow, AddTitlesFromTagsThenSaveAsWritesThemAndCtrlZTakesThemBack)
{
    const QByteArray list = "#EXTINF:1,Stale\r\n/m/abba.mp3\r\n#keep me\r\n/m/title.mp3\r\n/m/none.mp3\r\n"
                            "http://radio.example/s\r\n";
    load(list);
    waitForWish(3);
    EXPECT_FALSE(itemOn(QStringLiteral("Add Titles from Tags"))); // tags still coming in
    source.give("/m/abba.mp3", song("Abba", "Waterloo", "Waterloo", 165));
    source.give("/m/title.mp3", song("", "Only a Title", "", 61));
    source.giveNoSong("/m/none.mp3");
    const Entries before = window->playlistEntries();
    const int steps = window->editor().history().count();
    testsupport::fromMenu(*window, QStringLiteral("Add Titles from Tags"));
    EXPECT_EQ(window->editor().history().count(), steps + 1);
    EXPECT_FALSE(itemOn(QStringLiteral("Add Titles from Tags"))); // nothing left to change

    dialogs.answers.push_back(path("saved.m3u"));
    QTest::mouseClick(window->cmd_save, Qt::LeftButton);
    // The stale line is replaced, not doubled, and each new line goes directly above its file,
    // below "#keep me". A song without an artist gives its title alone; a file without a song gets
    // length -1 and its file name.
    EXPECT_EQ(fileBytes(path("saved.m3u")),
              QByteArray("#EXTM3U\r\n#EXTINF:165,Abba - Waterloo\r\n/m/abba.mp3\r\n#keep me\r\n"
                         "#EXTINF:61,Only a Title\r\n/m/title.mp3\r\n#EXTINF:-1,none.mp3\r\n/m/none.mp3\r\n"
                         "http://radio.example/s\r\n"));
    // Saved where it was loaded, with no path to rewrite: the save is no step.
    EXPECT_EQ(window->editor().history().count(), steps + 1);
    undo();
    EXPECT_EQ(window->playlistEntries(), before);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SongsWindow, SortByArtistAndAlbumOnTwoAlbumsAndATaglessFile)
{
    load("#EXTM3U\r\n/m/untagged.mp3\r\n#EXTINF:1,b2\r\n/m/b2.mp3\r\n/m/a1.mp3\r\n/m/b1.mp3\r\n/m/a2.mp3\r\n");
    waitForWish(5);
    EXPECT_FALSE(itemOn(QStringLiteral("Sort by Artist and Album")));
    source.give("/m/a1.mp3", song("Abba", "Waterloo", "Waterloo", 1, 1));
    source.give("/m/a2.mp3", song("Abba", "Sitting", "Waterloo", 1, 2));
    source.give("/m/b1.mp3", song("abba", "Tiger", "Arrival", 1, 1));
    source.give("/m/b2.mp3", song("ABBA", "Dum Dum", "Arrival", 1, 2));
    source.giveNoSong("/m/untagged.mp3");
    const Entries before = window->playlistEntries();
    testsupport::fromMenu(*window, QStringLiteral("Sort by Artist and Album"));
    // Artists compare without regard to case, so the three spellings are one artist. Arrival comes
    // before Waterloo, and track number goes before title: "Sitting", track 2, follows "Waterloo",
    // track 1. The #EXTINF line travels with b2.mp3, the header stays on top and the tagless file
    // goes last.
    EXPECT_EQ(window->playlistEntries(), E({"#EXTM3U", "/m/b1.mp3", "#EXTINF:1,b2", "/m/b2.mp3", "/m/a1.mp3",
                                            "/m/a2.mp3", "/m/untagged.mp3"}));
    EXPECT_EQ(window->editorState().cover, window->playlistEntries());
    EXPECT_FALSE(itemOn(QStringLiteral("Sort by Artist and Album")));
    undo();
    EXPECT_EQ(window->playlistEntries(), before);
}

// The copied list gets a title line from the tags before each copy that has
// none, unless the box is cleared; the dialog tells the songs' totals.
TEST_F(SongsWindow, TheCopiedListGetsTitlesFromTagsUnlessTheBoxIsCleared)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("to")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("plain")));
    for (const char* name : {"one.mp3", "two.mp3", "none.mp3"})
        ASSERT_TRUE(writeFile(path(name), QByteArray("audio of ") + name));
    load("#EXTINF:5,Kept Title\r\none.mp3\r\ntwo.mp3\r\nnone.mp3\r\nhttp://radio.example/s\r\n");
    waitForWish(3);
    source.give(file("one.mp3"), song("Abba", "Waterloo", "", 165));
    source.give(file("two.mp3"), song("Björk", "Jóga", "", 305));
    source.giveNoSong(file("none.mp3"));

    const auto copyTo = [&](const char* folder, bool titles) {
        testsupport::fromMenu(*window, QStringLiteral("Copy Playlist and Files to Folder..."));
        // The QPointer turns null when the dialog is destroyed, which is how the end of the copy
        // is noticed below.
        QPointer<app::CopyDialog> dialog = window->findChild<app::CopyDialog*>();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(dialog->chk_titles->isChecked());
        EXPECT_EQ(dialog->chk_titles->text(), QStringLiteral("Write titles from tags"));
        // The tags' 165 s and 305 s make 470 s, about 7.8 minutes, told as 8; the 5 s in the
        // list's own line is not what counts.
        EXPECT_EQ(dialog->lbl_songs->text(), QStringLiteral("3 songs, 8 min (1 without a known length)"));
        // Clicked near the left edge, where the box itself is drawn, rather than in the middle of
        // the widget.
        if (!titles)
            QTest::mouseClick(dialog->chk_titles, Qt::LeftButton, {}, QPoint(5, dialog->chk_titles->height() / 2));
        QTest::keyClicks(dialog->txt_destination, path(folder));
        QTest::mouseClick(dialog->cmd_copy, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 20000)) << "the copy did not end";
    };
    copyTo("to", true);
    // one.mp3 keeps its own title line although its tags say otherwise. Unlike Add Titles from
    // Tags, the copy writes no line for a file without a song.
    EXPECT_EQ(fileBytes(path("to/playlist.m3u")),
              QByteArray("#EXTM3U\r\n#EXTINF:5,Kept Title\r\none.mp3\r\n#EXTINF:305,Bj\xC3\xB6rk - J\xC3\xB3ga\r\n"
                         "two.mp3\r\nnone.mp3\r\nhttp://radio.example/s\r\n"));
    copyTo("plain", false);
    EXPECT_EQ(fileBytes(path("plain/playlist.m3u")),
              QByteArray("#EXTINF:5,Kept Title\r\none.mp3\r\ntwo.mp3\r\nnone.mp3\r\nhttp://radio.example/s\r\n"));
}

// A long list's wish is made on a worker: every file once, those on screen
// first, and the totals follow without a wait in the test.
TEST_F(SongsWindow, ALongListAsksForEveryFileWithThoseOnScreenFirst)
{
    QByteArray list = "#EXTM3U\r\nhttp://radio.example/s\r\n";
    constexpr int files = 3000;
    for (int i = 0; i < files; ++i)
        list += QByteArray::number(i) + " song.mp3\r\n";
    load(list);
    waitForWish(files);
    const playlist::PlaylistModel& model = window->editor().playlistModel();
    const auto [first, last] = window->lst_mp3->shownRows();
    ASSERT_GE(first, 0);
    // The expected order comes from the model's own wishAround() for the rows now shown, so this
    // checks that the window passed it the right rows and lost no file on the way.
    EXPECT_EQ(source.wish, playlist::PlaylistModel::wishAround(model.entries(), model.listFolder(), first, last, {}));
    // Rows 0 and 1 are the header and the address, so the first file is at row 2 when the list
    // stands at its top.
    EXPECT_EQ(source.wish.front(), model.pathOf(model.at(std::max(first, 2))));
    source.give(source.wish.front(), song("A", "T", "L", 60));
    EXPECT_TRUE(QTest::qWaitFor([&] { 
        // One answer of 60 s gives "1 min", while all 3000 files count as songs. The number is
        // written with the locale's own grouping, and only the start is compared because the files
        // without a length are told after it.
        return window->lst_mp3->accessibleDescription().startsWith(QStringLiteral("%1 songs, 1 min").arg(QLocale().toString(files)));
    }))
        << window->lst_mp3->accessibleDescription().toStdString();
}

// Until a long list's wish is with the source, the source knows only the
// list before it, whose tags are all in: its tags are not the new list's.
TEST_F(SongsWindow, TheItemsWaitForALongListsWishToReachTheSource)
{
    load("one.mp3\r\n");
    waitForWish(1);
    source.give(file("one.mp3"), song("A", "T", "L", 60));
    ASSERT_TRUE(itemOn(QStringLiteral("Add Titles from Tags")));
    QByteArray list;
    for (int i = 0; i < 3000; ++i)
        list += QByteArray::number(i) + " song.mp3\r\n";
    load(list);
    // Waits for the entries only, not for the wish, so the items are looked at as early as
    // possible. They must be off whether or not the wish has arrived, as no tag of the new list
    // has been given.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->editor().count() == 3000; }));
    EXPECT_FALSE(itemOn(QStringLiteral("Add Titles from Tags")));
    EXPECT_FALSE(itemOn(QStringLiteral("Sort by Artist and Album")));
    waitForWish(3000);
}

} // namespace
