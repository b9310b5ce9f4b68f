// Playlists made by other programs, through the real main window: Play hands
// the player the file a relative or backslash entry names, the clean-ups keep
// extended M3U whole, Remove Missing Files reads a list opened from a command
// line against its own folder, Save As.. into another folder rewrites the
// relative entries, the two path items, and the copy item of the menu.
#include "app/copydialog.h"
#include "app/frmmain.h"
#include "app/player.h"
#include "settings/frmconfig.h"
#include "playlist/listfolder.h"
#include "support/player_log.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "widgets/window_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::buttonsOf;
using testsupport::E;
using testsupport::Entries;
using testsupport::fileBytes;
using testsupport::fromMenu;
using testsupport::menuItems;
using testsupport::pickRow;
using testsupport::writeFile;

// The file a path names, by where it leads ("" when nothing is there).
QString fileAt(const QByteArray& path) { return QFileInfo(QFile::decodeName(path)).canonicalFilePath(); }

// The bytes' lines without their CR LF ends.
Entries linesOf(const QByteArray& bytes)
{
    // Splitting on LF leaves an empty piece after the last line end, and the check below drops it.
    // A blank CR LF line still holds its CR, so it is kept as an empty entry: "a\r\n\r\nb\r\n"
    // gives "a", "" and "b". A blank line written to a file by mistake therefore shows up in a
    // count of the lines.
    Entries lines;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty())
            lines.push_back(line.endsWith('\r') ? line.chopped(1) : line);
    }
    return lines;
}

// A music folder: lists/ with a list beside Album/ (one.mp3, two.mp3), and
// up.mp3 one folder above the list.
class ListFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists/Album")));
        // Each file holds its own relative name, so no two have the same bytes and a later
        // comparison of contents can tell one.mp3 from up.mp3.
        for (const char* name : {"lists/Album/one.mp3", "lists/Album/two.mp3", "up.mp3"})
            ASSERT_TRUE(writeFile(path(name), QByteArray("ID3 ") + name));
        // The virtual playerPath() is asked here and not in a constructor, where a call would not
        // reach the override of a derived fixture.
        testsupport::writeWindowStore(playerPath());
        window = std::make_unique<frmmain>();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    virtual QString playerPath() const { return QStringLiteral("/x"); }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QByteArray bytePath(const char* name) const { return QFile::encodeName(path(name)); }

    // Load, with the file chosen in its dialog.
    void load(const QByteArray& bytes, const char* name = "lists/list.m3u")
    {
        ASSERT_TRUE(writeFile(path(name), bytes));
        // The answer has to be queued before the click, because the dialog is asked for while the
        // click is handled. Each load replaces the playlist, so a test can load several times and
        // start afresh.
        dialogs.answers.push_back(path(name));
        QTest::mouseClick(window->cmd_load, Qt::LeftButton);
        ASSERT_TRUE(boxes.shown.empty());
    }
    void save(const char* name)
    {
        // No answer may be waiting at this point: Add would take it as a file to append. For the
        // same reason the target's name is queued only after this click. The click is needed again
        // before every save, since a finished save turns Save As.. off.
        QTest::mouseClick(window->cmd_add, Qt::LeftButton); // cancelled: Save As.. on
        dialogs.answers.push_back(path(name));
        QTest::mouseClick(window->cmd_save, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the window goes first, while the recorders and
    // the folder it works with still exist. Keep it declared last.
    QTemporaryDir dir;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    std::unique_ptr<frmmain> window;
};

// ---- Play --------------------------------------------------------------------

class PlayListFolder : public ListFolder {
protected:
    // All of this comes before the base SetUp(), which creates the window. Player processes
    // inherit the environment variable from the test process, and through it they learn which log
    // to write; the test then reads their starts from that log.
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid());
        app::setProgramFolderForTests(programFolder.path());
        starter.startForReal = true;
        log = programFolder.filePath(QStringLiteral("player.log"));
        qputenv("TUNEWELL_FAKE_PLAYER_LOG", QFile::encodeName(log));
        ListFolder::SetUp();
    }
    void TearDown() override
    {
        // The window belongs to the base class, so it would otherwise outlive the starter and the
        // program folder, which are destroyed with this derived class. Resetting it here ends it
        // while both still exist and before the program folder is set back.
        window.reset();
        app::setProgramFolderForTests({});
    }
    QString playerPath() const override { return QStringLiteral(TUNEWELL_FAKE_PLAYER); }

    QTemporaryDir programFolder;
    platform::RecordingProcessStarter starter;
    QString log;
};

TEST_F(PlayListFolder, PlayHandsThePlayerTheFileTheSelectedEntryNames)
{
    // The literal is split after the byte-order mark because a hex escape takes every hex digit
    // that follows: "\xBFA" would swallow the A of Album. Rows count from 0, so row 0 is #EXTM3U
    // and the cases play rows 1 to 6.
    load("#EXTM3U\r\nAlbum/one.mp3\r\nAlbum\\two.mp3\r\n../up.mp3\r\n\xEF\xBB\xBF" "Album/one.mp3\r\n"
         "http://radio.example/live\r\n#EXTINF:1,Title\r\n");
    const QString tmp = programFolder.filePath(QStringLiteral("tmp.m3u"));
    const struct {
        int row;
        const char* names; // the file the player must find, or "" for none
        QByteArray line;   // what tmp.m3u holds, when it names no file
    } cases[] = {
        {1, "lists/Album/one.mp3", {}},
        {2, "lists/Album/two.mp3", {}}, // made on Windows
        {3, "up.mp3", {}},
        {4, "lists/Album/one.mp3", {}}, // the byte-order mark is not part of the path
        {5, "", "http://radio.example/live"},
        {6, "", "#EXTINF:1,Title"}, // a '#' line goes as it is: the player finds nothing to play
    };
    std::size_t started = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        pickRow(*window, c.row);
        QTest::mouseClick(window->cmd_play, Qt::LeftButton);
        // Each Play is expected to add two starts to the log, which is not emptied between cases.
        // The count therefore runs on: 2 after the first case, 12 after the sixth.
        started += 2;
        const std::vector<QStringList> starts = testsupport::waitForPlayerStarts(log, started);
        ASSERT_EQ(starts.size(), started);
        // The two starts are separate processes and may log in either order, so it is enough that
        // one of the newest two was given tmp.m3u as its only argument.
        EXPECT_TRUE(starts[started - 2] == QStringList{tmp} || starts[started - 1] == QStringList{tmp});
        const Entries lines = linesOf(fileBytes(tmp));
        ASSERT_EQ(lines.size(), 1u);
        if (*c.names) {
            EXPECT_TRUE(lines[0].startsWith('/')) << lines[0].constData();
            // Both sides are reduced to canonical paths, so a spelling such as lists/../up.mp3
            // equals up.mp3. SetUp() wrote the named files, so the expected side is not empty and
            // a path that leads nowhere cannot match.
            EXPECT_EQ(fileAt(lines[0]), fileAt(bytePath(c.names)));
        } else {
            EXPECT_EQ(lines[0], c.line);
        }
        // The playlist itself keeps the entry's bytes.
        EXPECT_EQ(window->playlistCount(), 7);
    }
    // Only tmp.m3u receives the resolved path; playing the entry must not turn its backslash into
    // a slash in the playlist.
    EXPECT_EQ(window->playlistEntries()[2], QByteArray("Album\\two.mp3"));
}

TEST_F(PlayListFolder, PlayOnAnEntryThatNamesNoFileSaysWhyAndStartsNothing)
{
    // What the Windows entry would name glued to the list's folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists/C:\\Music")));
    ASSERT_TRUE(writeFile(path("lists/C:\\Music\\a.mp3"), "ID3"));
    load("Album/gone.mp3\r\nC:\\Music\\a.mp3\r\n\\\\server\\m\\a.mp3\r\nAlbum\r\n");
    const QString tmp = programFolder.filePath(QStringLiteral("tmp.m3u"));
    ASSERT_TRUE(writeFile(tmp, "/m/earlier.mp3\r\n"));
    const struct {
        int row;
        QString said;
    } cases[] = {
        {0, QStringLiteral("Album/gone.mp3 does not exist.")},
        {1, QStringLiteral("C:\\Music\\a.mp3 names a Windows drive, not a file here.")},
        {2, QStringLiteral("\\\\server\\m\\a.mp3 names a Windows drive, not a file here.")},
        {3, QStringLiteral("Album is not a file.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        boxes.shown.clear();
        pickRow(*window, c.row);
        ASSERT_TRUE(window->cmd_play->isEnabled());
        QTest::mouseClick(window->cmd_play, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.said);
        EXPECT_TRUE(starter.starts.empty());
        EXPECT_EQ(fileBytes(tmp), QByteArray("/m/earlier.mp3\r\n"));
    }
    EXPECT_FALSE(QFile::exists(log));
}

// ---- the clean-ups on extended M3U -----------------------------------------------

TEST_F(ListFolder, EachCleanUpKeepsEveryTitleWithItsFile)
{
    // Empty files are enough, as Remove Missing Files only has to find them. With these two in
    // place, gone.mp3 is the one entry of the list that names nothing.
    ASSERT_TRUE(writeFile(path("lists/a.mp3"), ""));
    ASSERT_TRUE(writeFile(path("lists/c.mp3"), ""));
    const QByteArray list = "#EXTM3U\r\n"
                            "#EXTINF:3,Cee\r\nc.mp3\r\n"
                            "#EXTINF:1,Ay\r\na.mp3\r\n"
                            "#EXTINF:9,Gone\r\ngone.mp3\r\n"
                            "#EXTINF:2,Bee\r\nAlbum/two.mp3\r\n"
                            "#EXTINF:1,Ay\r\na.mp3\r\n"
                            "#the end\r\n";
    // In each result a title moves or goes with the path below it, while #EXTM3U stays first and
    // the closing comment, which has no file, stays last. The two sorts differ over Bee: by path,
    // Album/two.mp3 falls between a.mp3 and c.mp3, which also shows that capitals do not sort
    // ahead; by file name, two.mp3 comes after gone.mp3.
    const struct {
        const char* item;
        QByteArray saved;
    } cases[] = {
        {"Remove Duplicates", "#EXTM3U\r\n#EXTINF:3,Cee\r\nc.mp3\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:9,Gone\r\n"
                              "gone.mp3\r\n#EXTINF:2,Bee\r\nAlbum/two.mp3\r\n#the end\r\n"},
        {"Remove Missing Files", "#EXTM3U\r\n#EXTINF:3,Cee\r\nc.mp3\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:2,Bee\r\n"
                                 "Album/two.mp3\r\n#EXTINF:1,Ay\r\na.mp3\r\n#the end\r\n"},
        {"Sort by Path", "#EXTM3U\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:2,Bee\r\n"
                         "Album/two.mp3\r\n#EXTINF:3,Cee\r\nc.mp3\r\n#EXTINF:9,Gone\r\ngone.mp3\r\n#the end\r\n"},
        {"Sort by File Name", "#EXTM3U\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:3,Cee\r\n"
                              "c.mp3\r\n#EXTINF:9,Gone\r\ngone.mp3\r\n#EXTINF:2,Bee\r\nAlbum/two.mp3\r\n#the end\r\n"},
        {"Reverse Order", "#EXTM3U\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:2,Bee\r\nAlbum/two.mp3\r\n#EXTINF:9,Gone\r\n"
                          "gone.mp3\r\n#EXTINF:1,Ay\r\na.mp3\r\n#EXTINF:3,Cee\r\nc.mp3\r\n#the end\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        load(list);
        // Counted after the load, so that only the clean-up is measured. It has to be a single
        // undo step however many entries it moves or removes.
        const int steps = window->editor().history().count();
        fromMenu(*window, QString::fromLatin1(c.item));
        EXPECT_EQ(window->editor().history().count(), steps + 1);
        // The target is in the list's own folder, so saving rewrites no relative path and the
        // bytes show the clean-up's work alone.
        save("lists/out.m3u");
        EXPECT_EQ(fileBytes(path("lists/out.m3u")), c.saved);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// ---- a list opened from a command line ---------------------------------------------

TEST_F(ListFolder, RemoveMissingFilesReadsAListFromTheCommandLineAgainstItsOwnFolder)
{
    // Not the folder the program was started in.
    ASSERT_NE(playlist::startFolder(), bytePath("lists"));
    // Read against the start folder, these relative entries would not be found and would be
    // removed too. Against lists/, only Album/gone.mp3 is missing, and its title goes with it:
    // seven lines become five.
    ASSERT_TRUE(writeFile(path("lists/list.m3u"), "#EXTM3U\r\n#EXTINF:1,One\r\nAlbum/one.mp3\r\nAlbum\\two.mp3\r\n"
                                                  "#EXTINF:2,Gone\r\nAlbum/gone.mp3\r\n../up.mp3\r\n"));
    window->openFiles({bytePath("lists/list.m3u")});
    EXPECT_EQ(window->playlistFolder(), bytePath("lists"));
    fromMenu(*window, QStringLiteral("Remove Missing Files"));
    EXPECT_EQ(window->playlistEntries(),
              E({"#EXTM3U", "#EXTINF:1,One", "Album/one.mp3", "Album\\two.mp3", "../up.mp3"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ListFolder, AnM3u8FileOnTheCommandLineAddsItsEntries)
{
    // The capitals in the extension must not matter. Had the file been taken for a track, the
    // playlist would hold the path of list.M3U8 instead of the entry inside it.
    ASSERT_TRUE(writeFile(path("lists/list.M3U8"), "Album/one.mp3\r\n"));
    window->openFiles({bytePath("lists/list.M3U8")});
    EXPECT_EQ(window->playlistEntries(), E({"Album/one.mp3"}));
    EXPECT_EQ(window->playlistFolder(), bytePath("lists"));
}

// Two lists from two folders, each naming its own songs/same.mp3: whichever way
// they come in, every entry keeps naming its own list's file.
TEST_F(ListFolder, ListsFromTwoFoldersKeepNamingTheirOwnFiles)
{
    for (const char* folder : {"A/songs", "B/songs", "out"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
    for (const char* name : {"A/songs/a1.mp3", "A/songs/same.mp3", "B/songs/b1.mp3", "B/songs/same.mp3"})
        ASSERT_TRUE(writeFile(path(name), QByteArray("ID3 ") + name));
    ASSERT_TRUE(writeFile(path("A/a.m3u"), "#EXTM3U\r\n#EXTINF:1,A1\r\nsongs/a1.mp3\r\nsongs/same.mp3\r\n"));
    ASSERT_TRUE(writeFile(path("B/b.m3u"), "#EXTM3U\r\n#EXTINF:1,B1\r\nsongs/b1.mp3\r\nsongs/same.mp3\r\n"));
    const auto dropped = [&](const char* name) {
        testsupport::drop(window->lst_mp3->viewport(), {QUrl::fromLocalFile(path(name))});
    };
    const struct {
        const char* way;
        std::function<void()> comeIn;
    } ways[] = {
        {"one command line", [&] { window->openFiles({bytePath("A/a.m3u"), bytePath("B/b.m3u")}); }},
        {"A, then a later start with B", [&] {
             window->openFiles({bytePath("A/a.m3u")});
             window->openFiles({bytePath("B/b.m3u")});
         }},
        {"A dropped, then B dropped", [&] {
             dropped("A/a.m3u");
             dropped("B/b.m3u");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        window = std::make_unique<frmmain>();
        way.comeIn();
        EXPECT_EQ(window->playlistFolder(), bytePath("A"));
        EXPECT_EQ(window->playlistEntries(), E({"#EXTM3U", "#EXTINF:1,A1", "songs/a1.mp3", "songs/same.mp3",
                                                "#EXTINF:1,B1", "../B/songs/b1.mp3", "../B/songs/same.mp3"}));
        save("out/c.m3u");
        const Entries saved = linesOf(fileBytes(path("out/c.m3u")));
        const char* const named[] = {nullptr, nullptr, "A/songs/a1.mp3", "A/songs/same.mp3", nullptr,
                                     "B/songs/b1.mp3", "B/songs/same.mp3"};
        ASSERT_EQ(saved.size(), std::size(named));
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (named[i])
                EXPECT_EQ(fileAt(bytePath("out") + "/" + saved[i]), fileAt(bytePath(named[i]))) << saved[i].constData();
        }
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// ---- Save As.. into another folder ------------------------------------------------

TEST_F(ListFolder, SaveAsIntoAnotherFolderWritesPathsThatNameTheSameFiles)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere/deep")));
    const QByteArray absolute = bytePath("up.mp3");
    // The playlist gets nine entries, with the blank one at index 7 and the byte-order mark entry
    // at index 8. The blank one is not written, so in the saved file the marked entry moves up to
    // index 7.
    load("#EXTM3U\r\n#EXTINF:1,One\r\nAlbum/one.mp3\r\nAlbum\\two.mp3\r\n../up.mp3\r\n" + absolute
         + "\r\nhttp://radio.example/live\r\n\r\n\xEF\xBB\xBF" "Album/one.mp3\r\n");
    const playlist::EditorState loaded = window->editorState();
    const int steps = window->editor().history().count();
    save("elsewhere/deep/out.m3u");

    const Entries saved = linesOf(fileBytes(path("elsewhere/deep/out.m3u")));
    const char* const named[] = {nullptr, nullptr, "lists/Album/one.mp3", "lists/Album/two.mp3", "up.mp3", "up.mp3",
                                 nullptr, "lists/Album/one.mp3"};
    ASSERT_EQ(saved.size(), std::size(named));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved[i].constData());
        if (!named[i])
            continue;
        // Each line is resolved against the folder it was saved into, as a reader of the new file
        // would do, and must lead to the original file.
        const QByteArray file = playlist::resolvedEntry(saved[i], bytePath("elsewhere/deep"));
        EXPECT_EQ(fileAt(file), fileAt(bytePath(named[i])));
    }
    EXPECT_EQ(saved[0], QByteArray("#EXTM3U"));
    EXPECT_EQ(saved[2], QByteArray("../../lists/Album/one.mp3"));
    // The rewritten entry also gets forward slashes, although it was loaded with a backslash.
    EXPECT_EQ(saved[3], QByteArray("../../lists/Album/two.mp3"));
    EXPECT_EQ(saved[5], absolute); // an absolute entry stays as it was
    EXPECT_EQ(saved[6], QByteArray("http://radio.example/live"));
    EXPECT_EQ(saved[7], QByteArray("\xEF\xBB\xBF../../lists/Album/one.mp3"));

    // The playlist holds what was written, read against its new folder; one
    // step gives back the old entries and their folder together.
    Entries kept = saved;
    kept.insert(kept.begin() + 7, QByteArray()); // the empty entry, left out of the file
    EXPECT_EQ(window->playlistEntries(), kept);
    EXPECT_EQ(window->playlistFolder(), bytePath("elsewhere/deep"));
    // Saving counts as a step here because it changed the entries and the folder.
    EXPECT_EQ(window->editor().history().count(), steps + 1);
    EXPECT_FALSE(window->cmd_save->isEnabled());
    // Entries and folder have to return together: the old Album/one.mp3 read against
    // elsewhere/deep would name a file that does not exist.
    window->undoStep();
    EXPECT_EQ(window->playlistEntries(), loaded.entries);
    EXPECT_EQ(window->playlistFolder(), bytePath("lists"));
    window->redoStep();
    EXPECT_EQ(window->playlistEntries(), kept);
    EXPECT_EQ(window->playlistFolder(), bytePath("elsewhere/deep"));
    EXPECT_TRUE(boxes.shown.empty());

    // Saved again into its own folder, every byte stays.
    save("elsewhere/deep/again.m3u");
    EXPECT_EQ(fileBytes(path("elsewhere/deep/again.m3u")), fileBytes(path("elsewhere/deep/out.m3u")));
    // Nothing was rewritten this time, so neither the save nor the cancelled Add inside save()
    // adds a step.
    EXPECT_EQ(window->editor().history().count(), steps + 1);
}

// ---- Make Paths Absolute, Make Paths Relative -------------------------------------------

using Items = std::vector<std::pair<std::string, bool>>;

// The two path items' states, in their order.
std::pair<bool, bool> pathItems(frmmain& w)
{
    const Items items = menuItems(w);
    // Both states start as false, so a caption absent from the menu reads the same as a disabled
    // item.
    std::pair<bool, bool> states{};
    for (const auto& [caption, on] : items) {
        if (caption == "Make Paths Absolute")
            states.first = on;
        if (caption == "Make Paths Relative")
            states.second = on;
    }
    return states;
}

TEST_F(ListFolder, ThePathItemsNeedAListFolderAndEachIsOneStep)
{
    // Without a list folder neither can say what a path is relative to.
    window->appendEntries(E({"Album/one.mp3", "/music/a.mp3"}));
    EXPECT_EQ(pathItems(*window), std::make_pair(false, false));

    load("#EXTINF:1,One\r\nAlbum/one.mp3\r\nAlbum\\two.mp3\r\nhttp://radio.example/x\r\n\r\n");
    // An item is on when it has something to change. This list has relative entries and no
    // absolute ones, so only the first is on; after the conversion it is the other way round.
    EXPECT_EQ(pathItems(*window), std::make_pair(true, false));
    // A row is selected so that the test can see the conversion clear the selection and undo bring
    // it back.
    pickRow(*window, 1);
    const playlist::EditorState relative = window->editorState();
    const std::string relativeButtons = buttonsOf(*window);
    int steps = window->editor().history().count();

    fromMenu(*window, QStringLiteral("Make Paths Absolute"));
    // The arrays made by bytePath() live until the end of this full expression, so the pointers
    // are valid while E() runs. The title, the stream and the empty entry have to come through
    // unchanged.
    const Entries absolute = E({"#EXTINF:1,One", bytePath("lists/Album/one.mp3").constData(),
                                bytePath("lists/Album/two.mp3").constData(), "http://radio.example/x", ""});
    EXPECT_EQ(window->playlistEntries(), absolute);
    EXPECT_EQ(window->editorState().cover, absolute);
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_EQ(buttonsOf(*window), "11000000");
    EXPECT_EQ(window->editor().history().count(), ++steps);
    EXPECT_EQ(pathItems(*window), std::make_pair(false, true));

    window->undoStep();
    EXPECT_EQ(window->editorState(), relative);
    EXPECT_EQ(buttonsOf(*window), relativeButtons);
    window->redoStep();
    EXPECT_EQ(window->playlistEntries(), absolute);

    fromMenu(*window, QStringLiteral("Make Paths Relative"));
    // The backslash entry comes back with the slashes that name the file.
    EXPECT_EQ(window->playlistEntries(),
              E({"#EXTINF:1,One", "Album/one.mp3", "Album/two.mp3", "http://radio.example/x", ""}));
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_EQ(buttonsOf(*window), "11000000");
    // The undo and redo in between added nothing to the count; only the two conversions did.
    EXPECT_EQ(window->editor().history().count(), ++steps);
    EXPECT_EQ(pathItems(*window), std::make_pair(true, false));
    window->undoStep();
    EXPECT_EQ(window->playlistEntries(), absolute);
    EXPECT_TRUE(boxes.shown.empty());
}

// ---- Copy Playlist and Files to Folder... -------------------------------------------

bool copyItemOn(frmmain& w)
{
    for (const auto& [caption, on] : menuItems(w)) {
        if (caption == "Copy Playlist and Files to Folder...")
            return on;
    }
    // False is the expected answer in one of the checks, so a missing item must fail the test
    // instead of passing for a disabled one.
    ADD_FAILURE() << "no copy item";
    return false;
}

TEST_F(ListFolder, TheCopyItemCopiesTheListAndItsFilesFromTheMenu)
{
    // A header and a stream name no local file, so there is nothing to copy and the item stays
    // off.
    load("#EXTM3U\r\nhttp://radio.example/x\r\n");
    EXPECT_FALSE(copyItemOn(*window));
    load("#EXTM3U\r\n#EXTINF:1,One\r\nAlbum/one.mp3\r\n../up.mp3\r\nhttp://radio.example/x\r\n");
    EXPECT_TRUE(copyItemOn(*window));
    const playlist::EditorState before = window->editorState();

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("card")));
    fromMenu(*window, QStringLiteral("Copy Playlist and Files to Folder..."));
    // The dialog is still open when fromMenu() returns. QPointer becomes null once the dialog is
    // deleted, which is how the test learns that the copy has ended; a plain pointer would dangle.
    QPointer<app::CopyDialog> dialog = window->findChild<app::CopyDialog*>();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->txt_destination, path("card"));
    QTest::mouseClick(dialog->cmd_copy, Qt::LeftButton);
    // Events are processed while waiting, so the copy can go on. The wait ends as soon as the
    // dialog is gone, or after 20 seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 20000)) << "the copy did not end";

    // Files from different folders land side by side in card/, so the entries of the copied list
    // shrink to bare file names while the stream stays as it was.
    EXPECT_EQ(fileBytes(path("card/one.mp3")), fileBytes(path("lists/Album/one.mp3")));
    EXPECT_EQ(fileBytes(path("card/up.mp3")), fileBytes(path("up.mp3")));
    EXPECT_EQ(fileBytes(path("card/playlist.m3u")),
              QByteArray("#EXTM3U\r\n#EXTINF:1,One\r\none.mp3\r\nup.mp3\r\nhttp://radio.example/x\r\n"));
    // Both loads found no message box, so this one came from the copy.
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The window keeps its own list and folder; it does not switch to the copy.
    EXPECT_EQ(window->editorState(), before);
}

} // namespace

// ---- Where the file dialogs open ------------------------------------------------

// Each dialog opens in the folder of the file last chosen in it; until then in
// the list's folder, and before there is a list in the working folder. A
// cancelled dialog leaves its place as it was.
TEST_F(ListFolder, EachFileDialogOpensWhereItLastChoseAndFirstInTheListsFolder)
{
    const auto canonical = [](const QString& folder) { return QFileInfo(folder).canonicalFilePath(); };
    const auto openedIn = [&](QPushButton* button, const QString& answer = {}) {
        if (!answer.isEmpty())
            dialogs.answers.push_back(answer);
        const std::size_t before = dialogs.shown.size();
        QTest::mouseClick(button, Qt::LeftButton);
        return dialogs.shown.size() == before + 1 ? canonical(dialogs.shown.back().folder) : QStringLiteral("<none>");
    };
    const QString work = canonical(QDir::currentPath());
    const QString lists = canonical(path("lists"));
    const QString top = canonical(dir.path());
    ASSERT_NE(work, lists);

    EXPECT_EQ(openedIn(window->cmd_add), work); // no list yet; cancelled
    ASSERT_TRUE(writeFile(path("lists/list.m3u"), "Album/one.mp3\r\n"));
    EXPECT_EQ(openedIn(window->cmd_load, path("lists/list.m3u")), work);
    ASSERT_EQ(window->playlistCount(), 1);

    EXPECT_EQ(openedIn(window->cmd_add, path("up.mp3")), lists); // nothing chosen in it yet
    EXPECT_EQ(openedIn(window->cmd_add), top);                   // where up.mp3 was chosen
    EXPECT_EQ(openedIn(window->cmd_add), top);                   // the cancel kept it
    EXPECT_EQ(openedIn(window->cmd_load), lists);                // Load's own place
    EXPECT_EQ(openedIn(window->cmd_player), lists);              // Play List: the list's folder first

    frmconfig* config = window->config();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(openedIn(config->cmd_Locate, path("lists/Album/one.mp3")), lists);
    EXPECT_EQ(openedIn(config->cmd_Locate), canonical(path("lists/Album")));
    EXPECT_EQ(openedIn(window->cmd_add), top); // each dialog keeps its own

    // Saved elsewhere, the list's folder moves: a dialog not used yet opens there.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    EXPECT_EQ(openedIn(window->cmd_save, path("elsewhere/out.m3u")), lists);
    ASSERT_EQ(window->playlistFolder(), bytePath("elsewhere"));
    config->Check1->click(); // the playlist's Browse on
    EXPECT_EQ(openedIn(config->cmd_locatemp3), canonical(path("elsewhere")));
    EXPECT_EQ(openedIn(window->cmd_load), lists);

    // A folder removed since is passed over.
    ASSERT_TRUE(QDir(path("lists/Album")).removeRecursively());
    EXPECT_EQ(openedIn(config->cmd_Locate), canonical(path("elsewhere")));
}
