#include "app/frmmain.h"
#include "app/player.h"
#include "support/keystrokes_double.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "platform/optionstore.h"
#include "settings/frmconfig.h"
#include "support/player_log.h"
#include "support/store.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Start = platform::RecordingProcessStarter::Start;
using Starts = std::vector<Start>;

const QString kPlayer = QStringLiteral("/bin/true"); // startable, does nothing

// A file that cannot be opened gives a marker text and not empty bytes, so a missing file is never
// mistaken for an empty one and the marker shows up in the failure message.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The whole set of stored keys, with the switches off and no playlist. Some tests compare the
// complete store with this map, so a key the program starts to write must be added here too or
// those comparisons fail.
std::map<QString, QString> baseStore(const QString& location)
{
    return {{QStringLiteral("Location"), location}, {QStringLiteral("Leftclick"), QStringLiteral("0")},
            {QStringLiteral("m3u_to_play"), QString()}, {QStringLiteral("autoplay"), QStringLiteral("0")},
            {QStringLiteral("Startup"), QStringLiteral("0")}, {QStringLiteral("Startupsys"), QStringLiteral("0")},
            {QStringLiteral("starthide"), QStringLiteral("0")}};
}

// Message boxes that also note how many player starts had been asked for when
// each one appeared, so the order of starts and boxes can be checked.
class OrderedMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        std::size_t startsBefore;
    };
    // Keeps a reference to the starter, which therefore has to outlive this object. The fixture's
    // member does, since a local of the test body goes first. Construct it before open(), or boxes
    // shown during start-up are missed.
    explicit OrderedMessageBoxes(const platform::RecordingProcessStarter& starter) : m_starter(starter)
    {
        platform::setMessageBoxes(this);
    }
    ~OrderedMessageBoxes() override { platform::setMessageBoxes(nullptr); }
    void information(QWidget*, const QString& text, const QString& title) override
    {
        // A box without a title is recorded under the program's title, so tests can compare the
        // title without knowing whether the caller passed one.
        shown.push_back({text, title.isEmpty() ? platform::kProgramTitle : title, m_starter.starts.size()});
    }
    // Records the question like any other box and answers no, so whatever asked carries on as if
    // the user had declined.
    bool askYesNo(QWidget*, const QString& text, const QString& title) override
    {
        information(nullptr, text, title);
        return false;
    }
    std::vector<Shown> shown;

private:
    const platform::RecordingProcessStarter& m_starter;
};

// A file dialog that runs something while it is "open", as a user could.
class ReentrantFileDialogs final : public platform::FileDialogs {
public:
    // The fixture's own recorder is a member and already exists by now, so a test that creates
    // this one gets its dialogs here and not in the fixture's list.
    ReentrantFileDialogs() { platform::setFileDialogs(this); }
    ~ReentrantFileDialogs() override { platform::setFileDialogs(nullptr); }
    QString choose(const platform::FileDialogRequest& request) override
    {
        // Recorded before the callback runs, so a nested request that got this far would be
        // counted as a further entry.
        shown.push_back(request);
        // The callback is optional, and calling an empty std::function throws.
        if (whileOpen)
            whileOpen();
        return answer;
    }
    std::vector<platform::FileDialogRequest> shown;
    std::function<void()> whileOpen;
    QString answer;
};

// Each test gets a new instance, and with it fresh folders and empty recorders. The window is not
// built in SetUp, because a test has to choose the stored options first.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid());
        app::setProgramFolderForTests(programFolder.path());
    }
    void TearDown() override
    {
        // The window goes while the program folder and the doubles are still in place, so anything
        // it does on closing still reaches them.
        window.reset();
        app::setProgramFolderForTests({});
    }

    // Lays the overrides over the base store key by key: passing only Startup as 1 leaves the
    // other six values as they were. The returned reference is good until the window is reset or
    // open() is called again.
    frmmain& open(std::map<QString, QString> overrides = {}, const QString& location = kPlayer)
    {
        std::map<QString, QString> values = baseStore(location);
        for (auto& [key, value] : overrides)
            values[key] = value;
        // Has to come before the window is built, because the options are read and autoplay is
        // carried out during construction.
        testsupport::writeStore(values);
        // The new window is built before the assignment destroys an old one. A test that opens a
        // second window resets the first beforehand, so that two never exist at once.
        window = std::make_unique<frmmain>();
        return *window;
    }

    // Makes one entry the playlist's current one, as a click on it would.
    void selectEntry(const QByteArray& entry)
    {
        // A failed ASSERT in a helper ends only the helper. The test that called it goes on, with
        // the failure recorded.
        ASSERT_TRUE(window->appendEntries({entry}));
        QAbstractItemModel* model = window->lst_mp3->model();
        ASSERT_NE(model, nullptr);
        // The entry was appended, so it is in the last row: with one entry the row count is 1 and
        // the index is 0.
        window->lst_mp3->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        ASSERT_EQ(window->currentText(), entry);
    }

    // Where Play puts its temporary playlist as long as the program folder takes it. Tests of the
    // other ways to play use it to check that no such file appears.
    QString tmpPath() const { return programFolder.filePath(QStringLiteral("tmp.m3u")); }

    // A song that is there (Play starts nothing for one that is not).
    QByteArray songPath(const char* name)
    {
        const QString path = music.filePath(QString::fromUtf8(name));
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        // Opening for writing is enough to create the file, which stays empty.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QFile::encodeName(path);
    }

    QTemporaryDir programFolder;
    QTemporaryDir music;
    // Holds every start asked for, in order, as program and arguments. Failed attempts are listed
    // as well.
    platform::RecordingProcessStarter starter;
    // Answers are used up in the order they were queued. With none left the dialog counts as
    // cancelled, which is how the tests cancel one.
    platform::RecordingFileDialogs dialogs;
    platform::RecordingTrayService tray;
    // The calls list holds window activations and keys together in order, while the sent list
    // holds the keys alone.
    platform::RecordingWindowKeystrokes keys;
    std::unique_ptr<frmmain> window; // last: closed before the doubles go
};

// ---- Play --------------------------------------------------------------------

TEST_F(PlayerTest, PlayWritesTheSelectedEntryStartsThePlayerAloneShowsTheCommandThenStartsItWithTheFile)
{
    OrderedMessageBoxes boxes(starter);
    frmmain& w = open();
    const QByteArray song = songPath("a b.mp3");
    selectEntry(song);
    // click() does nothing on a disabled button, so this also shows that Play is enabled once an
    // entry is selected. Tests that call the handler directly do not depend on that.
    w.cmd_play->click();

    EXPECT_EQ(fileBytes(tmpPath()), song + "\r\n");
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {tmpPath()}}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The box shows program and path joined by a blank, for display only. The start itself passes
    // the path as a separate argument.
    EXPECT_EQ(boxes.shown[0].text, kPlayer + QLatin1Char(' ') + tmpPath());
    EXPECT_EQ(boxes.shown[0].title, platform::kProgramTitle);
    EXPECT_EQ(boxes.shown[0].startsBefore, 1u); // between the two starts
}

// With no current entry the text written is empty, so the file holds just the line end. The check
// that a song exists does not stop this case.
TEST_F(PlayerTest, PlayWithNoEntrySelectedWritesAnEmptyLineAndStillStarts)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    ASSERT_EQ(w.currentIndex(), -1);
    w.cmd_play_Click(); // Play can be enabled with nothing selected
    EXPECT_EQ(fileBytes(tmpPath()), QByteArray("\r\n"));
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {tmpPath()}}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
}

// The option that makes Play List and the tray's left click send keystrokes has no effect on Play.
// The check of the box below makes sure the option was really loaded, since otherwise the empty
// key list would prove nothing.
TEST_F(PlayerTest, PlayNeverMinimisesThePlayer)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Startup"), QStringLiteral("1")}});
    ASSERT_EQ(frmconfig::value(w.config()->chk_min), 1);
    w.cmd_play_Click();
    EXPECT_EQ(starter.starts.size(), 2u);
    EXPECT_TRUE(keys.calls.isEmpty());
}

// The first start, of the player alone, is what finds the failure. The second start and the box
// with the command come after it and are dropped, which leaves one recorded attempt and one box.
TEST_F(PlayerTest, PlayWithAMissingPlayerSaysSoShowsNoCommandAndChangesNoOption)
{
    OrderedMessageBoxes boxes(starter);
    const QString missing = programFolder.filePath(QStringLiteral("no such player"));
    frmmain& w = open({}, missing);
    const auto before = testsupport::readStore();
    w.cmd_play_Click();

    EXPECT_EQ(starter.starts, (Starts{{missing, {}}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, app::playerFailureText(missing, QStringLiteral("there is no such file")));
    // The line above builds its expected text with the program's own function, so this checks
    // separately that the message names the path.
    EXPECT_TRUE(boxes.shown[0].text.contains(missing));
    EXPECT_EQ(testsupport::readStore(), before);
    EXPECT_TRUE(w.isVisible());
}

// Start-up already shows one box for the empty location, so the failure from Play is the second.
// The attempt is still recorded, with an empty program name.
TEST_F(PlayerTest, PlayWithNoStoredLocationFailsToStart)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({}, QString());
    ASSERT_EQ(boxes.shown.size(), 1u); // "You must set your Mp3 player Location."
    w.cmd_play_Click();
    EXPECT_EQ(starter.starts, (Starts{{QString(), {}}}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, app::playerFailureText(QString(), QStringLiteral("no player location is set")));
}

TEST_F(PlayerTest, PlayUsesTheCacheFolderWhenTheProgramFolderCannotTakeTheFile)
{
    // Tests run as root, for whom a read-only folder is writable: block the
    // name with a folder instead, which no file can replace.
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("tmp.m3u")));
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    const QByteArray song = songPath("a.mp3");
    selectEntry(song);
    w.cmd_play_Click();

    // The expected path is built from XDG_CACHE_HOME, so these tests need that variable set in the
    // environment they run in.
    const QString cached = QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath(QStringLiteral("Tunewell/tmp.m3u"));
    EXPECT_EQ(fileBytes(cached), song + "\r\n");
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {cached}}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kPlayer + QLatin1Char(' ') + cached);
}

// A link under the playlist's name must be neither followed nor replaced. Play treats the program
// folder as unable to take the file and goes to the cache folder, so the link's target keeps its
// contents.
TEST_F(PlayerTest, PlayNeverWritesThroughALinkPlantedInAFolderOthersMayWriteTo)
{
    // The program in a folder for everyone (mode 1777); another user makes
    // tmp.m3u a link to a file of this user's.
    QTemporaryDir mine;
    const QString victim = mine.filePath(QStringLiteral("notes.txt"));
    {
        // The inner block closes the file, which flushes its 13 bytes to disk before anything
        // reads them back.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("my own words\n") == 13);
    }
    ASSERT_TRUE(QFile::link(victim, tmpPath()));
    // Giving a file to another owner needs root, so for other users the link stays their own and
    // the rest is checked all the same. lchown changes the link itself, where chown would follow
    // it to the target.
    if (::geteuid() == 0)
        ASSERT_EQ(::lchown(QFile::encodeName(tmpPath()).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(programFolder.path()).constData(), 01777), 0);
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    const QByteArray song = songPath("a.mp3");
    selectEntry(song);
    w.cmd_play_Click();

    EXPECT_EQ(fileBytes(victim), QByteArray("my own words\n"));
    // The link is still there and still points at the same file, so it was not swapped for a
    // regular one either.
    EXPECT_EQ(QFileInfo(tmpPath()).symLinkTarget(), victim);
    const QString cached = QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath(QStringLiteral("Tunewell/tmp.m3u"));
    EXPECT_EQ(fileBytes(cached), song + "\r\n");
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {cached}}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kPlayer + QLatin1Char(' ') + cached); // the path really written
}

// Both places are blocked by a folder named tmp.m3u: the program folder and a cache folder made
// for this test.
TEST_F(PlayerTest, PlayStartsNothingAndSaysWhyWhenNoPlaceTakesTheFile)
{
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("tmp.m3u")));
    QTemporaryDir cache;
    ASSERT_TRUE(QDir(cache.path()).mkpath(QStringLiteral("Tunewell/tmp.m3u")));
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    w.cmd_play_Click();
    // Put back before the checks, because a failing ASSERT returns at once and would leave later
    // tests with a cache folder that has been deleted.
    qputenv("XDG_CACHE_HOME", savedCache);

    // Not even the player alone was started, so the playlist is written before the first of the
    // two starts.
    EXPECT_TRUE(starter.starts.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("The temporary playlist could not be written")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(tmpPath()));
}

// ---- Play List -------------------------------------------------------------

TEST_F(PlayerTest, PlayListAsksForAPlaylistAndStartsThePlayerWithIt)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    // Queued before the click, because the dialog is answered while the click is still being
    // handled.
    dialogs.answers.push_back(QStringLiteral("/lists/my list.m3u"));
    w.cmd_player->click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].window, &w);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("m3u Files (*.m3u) | *.m3u|m3u8 Files (*.m3u8)|*.m3u8"));
    EXPECT_EQ(dialogs.shown[0].kind, platform::FileDialogKind::Open);
    // The blank in the path does not split it: the list reaches the player as one argument.
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {QStringLiteral("/lists/my list.m3u")}}}));
    // Unlike Play, Play List shows no box with the command when all goes well.
    EXPECT_TRUE(boxes.shown.empty());
}

// No answer is queued, so the dialog is cancelled. The empty start list also shows that the dialog
// comes before the start of the player alone.
TEST_F(PlayerTest, PlayListCancelledStartsNothing)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    w.cmd_player->click();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

// Play List keeps the location read when the window was built. The tray's left click differs: it
// takes what the configuration window's field holds at that moment.
TEST_F(PlayerTest, PlayListUsesThePlayerOfStartUpNotALocationChangedSince)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    w.config()->txt_location->setText(QStringLiteral("/usr/bin/other"));
    dialogs.answers.push_back(QStringLiteral("/l.m3u"));
    w.cmd_player_Click();
    ASSERT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(starter.starts[1], (Start{kPlayer, {QStringLiteral("/l.m3u")}}));
}

// The full record of one minimise: the window is activated first, then four keys follow in this
// order.
const QStringList kMinimise{QStringLiteral("activate Winplay3"), QStringLiteral("keys %"),
                            QStringLiteral("keys {LEFT}"), QStringLiteral("keys {DOWN}"), QStringLiteral("keys n")};

TEST_F(PlayerTest, PlayListWithMinimiseSetSendsTheFourKeystrokesToWinplay3AfterBothStarts)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Startup"), QStringLiteral("1")}});
    // Having the option on sends nothing by itself during start-up, so the keys seen later come
    // from Play List.
    ASSERT_TRUE(keys.calls.isEmpty());
    dialogs.answers.push_back(QStringLiteral("/l.m3u"));
    w.cmd_player_Click();
    EXPECT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(keys.calls, kMinimise) << keys.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(keys.sent, (QStringList{QStringLiteral("%"), QStringLiteral("{LEFT}"), QStringLiteral("{DOWN}"),
                                      QStringLiteral("n")}));
}

TEST_F(PlayerTest, MinimiseSendsNothingWhenThereIsNoWinplay3Window)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Startup"), QStringLiteral("1")}});
    // The activation is still tried and recorded. Its failure ends the minimise before any key is
    // sent, so that the keys do not land in some other window.
    keys.windowExists = false;
    dialogs.answers.push_back(QStringLiteral("/l.m3u"));
    w.cmd_player_Click();
    EXPECT_EQ(keys.calls, QStringList{QStringLiteral("activate Winplay3")});
    EXPECT_TRUE(keys.sent.isEmpty());
    EXPECT_TRUE(boxes.shown.empty()); // quietly
}

TEST_F(PlayerTest, PlayListWithoutMinimiseOrWithAFailedStartSendsNoKeystrokes)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    dialogs.answers.push_back(QStringLiteral("/l.m3u"));
    w.cmd_player_Click();
    EXPECT_TRUE(keys.calls.isEmpty());

    // Closes the first window before open() builds the next, which would otherwise exist beside it
    // for a moment.
    window.reset();
    frmmain& failing = open({{QStringLiteral("Startup"), QStringLiteral("1")}}, programFolder.filePath(QStringLiteral("gone")));
    dialogs.answers.push_back(QStringLiteral("/l.m3u"));
    failing.cmd_player_Click();
    EXPECT_TRUE(keys.calls.isEmpty());
    // Both halves share one recorder. The first half showed no box, so this one belongs to the
    // failed start.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// ---- autoplay --------------------------------------------------------------

TEST_F(PlayerTest, AutoplayStartsThePlayerWithTheStoredPlaylistAtStartUp)
{
    platform::RecordingMessageBoxes boxes;
    // The starts are already recorded when open() returns. The left-click option is not what
    // triggers them: the test with a player that cannot start leaves it off and autoplay still
    // runs.
    open({{QStringLiteral("autoplay"), QStringLiteral("1")}, {QStringLiteral("Leftclick"), QStringLiteral("1")},
          {QStringLiteral("m3u_to_play"), QStringLiteral("/lists/a b.m3u")}});
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {QStringLiteral("/lists/a b.m3u")}}}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(QFile::exists(tmpPath())); // no temporary file
}

// A stored playlist is not enough by itself; the autoplay switch has to be on as well.
TEST_F(PlayerTest, AutoplayOffStartsNothing)
{
    platform::RecordingMessageBoxes boxes;
    open({{QStringLiteral("m3u_to_play"), QStringLiteral("/lists/a.m3u")}});
    EXPECT_TRUE(starter.starts.empty());
}

// The player here is a folder that exists, so the reason given differs from that for a missing
// file. The failure stops neither the window from showing nor changes any stored option.
TEST_F(PlayerTest, AutoplayWithAPlayerThatCannotStartSaysSoAndStartUpGoesOn)
{
    platform::RecordingMessageBoxes boxes;
    const QString folder = programFolder.path();
    const auto values = std::map<QString, QString>{{QStringLiteral("autoplay"), QStringLiteral("1")},
                                                   {QStringLiteral("m3u_to_play"), QStringLiteral("/lists/a.m3u")}};
    frmmain& w = open(values, folder);
    EXPECT_EQ(starter.starts, (Starts{{folder, {}}}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, app::playerFailureText(folder, QStringLiteral("it is a folder, not a program")));
    EXPECT_TRUE(w.isVisible());
    auto expected = baseStore(folder);
    for (const auto& [key, value] : values)
        expected[key] = value;
    EXPECT_EQ(testsupport::readStore(), expected);
}

// ---- the tray icon's left click ----------------------------------------------

TEST_F(PlayerTest, LeftClickWithStoredListPlaysItWithTheLocationTheConfigurationWindowHolds)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")},
                       {QStringLiteral("m3u_to_play"), QStringLiteral("/lists/tray.m3u")}},
                      QStringLiteral("/usr/bin/stored"));
    // Changed in the window but not applied: the left click follows it anyway.
    w.config()->txt_location->setText(kPlayer);
    // The tests hold the first argument at kMouseMove and vary the second, which carries the mouse
    // event. Of the events tried, only the left button going down does anything.
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {QStringLiteral("/lists/tray.m3u")}}}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(QFile::exists(tmpPath()));
}

// An empty playlist is left out of the second start altogether: it has no arguments, rather than
// one empty argument.
TEST_F(PlayerTest, LeftClickWithStoredListAndNoPlaylistStartsThePlayerTwiceAlone)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")}});
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {}}}));
}

// With nothing stored the left click tries a built-in path, where Play reports that no location is
// set. The first box comes from start-up and the second from this failed start.
TEST_F(PlayerTest, LeftClickWithNoStoredLocationStartsTheDefaultPath)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")}}, QString());
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    const QString fallback = QStringLiteral("C:\\winplay3\\winplay3.exe");
    EXPECT_EQ(starter.starts, (Starts{{fallback, {}}}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, app::playerFailureText(fallback, QStringLiteral("there is no such file")));
}

TEST_F(PlayerTest, LeftClickAsksForAFileAndPlaysTheChoice)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    dialogs.answers.push_back(QStringLiteral("/music/one.mp3"));
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].window, &w);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("MP3 Files (*.mp3)|*.mp3|m3u Files (*.m3u)|*.m3u|m3u8 Files (*.m3u8)|*.m3u8"));
    EXPECT_EQ(dialogs.shown[0].kind, platform::FileDialogKind::Open);
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {QStringLiteral("/music/one.mp3")}}}));
}

TEST_F(PlayerTest, LeftClickCancelledStartsNothingAndOnlyThePressActs)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    // These come before the real press, so the single dialog counted below can only be the one the
    // press opened.
    for (int code : {platform::kLeftButtonUp, platform::kLeftButtonDoubleClick, platform::kMouseMove})
        w.trayNotification(platform::kMouseMove, code);
    EXPECT_TRUE(dialogs.shown.empty());
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(starter.starts.empty());
}

TEST_F(PlayerTest, LeftClickWhileTheDialogIsOpenDoesNothingAndLaterClicksWorkAgainAfterAFailure)
{
    ReentrantFileDialogs reentrant;
    platform::RecordingMessageBoxes boxes;
    // The missing player makes each completed click end in a failure box, which shows whether
    // clicks are accepted again after a failed start.
    frmmain& w = open({}, programFolder.filePath(QStringLiteral("missing")));
    reentrant.answer = QStringLiteral("/music/one.mp3");
    // Clicks again from inside the dialog. If that click opened another dialog, this callback
    // would run again and recurse without end.
    reentrant.whileOpen = [&] { w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown); };

    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(reentrant.shown.size(), 1u); // the nested click showed no second dialog
    EXPECT_EQ(boxes.shown.size(), 1u);     // the failed start

    // Without the callback the next click is an ordinary one. It has to open a second dialog and
    // fail a second time, so both counts go from 1 to 2.
    reentrant.whileOpen = nullptr;
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(reentrant.shown.size(), 2u);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(PlayerTest, LeftClickMinimisesThePlayerWhenSetBothForTheStoredListAndAChosenFile)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")}, {QStringLiteral("Startup"), QStringLiteral("1")},
                       {QStringLiteral("m3u_to_play"), QStringLiteral("/lists/a.m3u")}});
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(keys.calls, kMinimise);

    keys.calls.clear();
    // Unticked in the window but not applied, and the next click already asks for a file: the left
    // click reads the box itself and not the store.
    w.config()->Check1->setValue(0);
    dialogs.answers.push_back(QStringLiteral("/music/one.mp3"));
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(keys.calls, kMinimise);

    keys.calls.clear();
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown); // cancelled
    EXPECT_TRUE(keys.calls.isEmpty());
    // Two starts for the stored list, two for the chosen file and none for the cancelled dialog.
    EXPECT_EQ(starter.starts.size(), 4u);
}

TEST_F(PlayerTest, LeftClickDuringTheMinimiseWaitIsIgnored)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")}, {QStringLiteral("Startup"), QStringLiteral("1")}});
    // A click that arrives while the minimise lets pending events run.
    bool nestedRan = false;
    // Queued before the click, so it runs as soon as the click's handling lets events through. The
    // test body runs no event loop of its own, which is why the flag proves that the nested call
    // came in during the wait.
    QMetaObject::invokeMethod(
        &w,
        [&] {
            nestedRan = true;
            w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
        },
        Qt::QueuedConnection);
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    ASSERT_TRUE(nestedRan); // it came in during the wait, not after
    // Only the outer click's pair. Had the nested one been accepted there would be four starts and
    // a second run of keystrokes.
    EXPECT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(keys.calls, kMinimise);
}

// ---- the stand-in player -------------------------------------------------------

class StandInPlayerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // From here on the starts really create processes, so the checks have to wait for the log
        // rather than read it at once.
        starter.startForReal = true;
        ASSERT_TRUE(scratch.isValid());
        log = scratch.filePath(QStringLiteral("player.log"));
        qputenv("TUNEWELL_FAKE_PLAYER_LOG", QFile::encodeName(log));
        // A folder and a name a shell would split, expand and run things from.
        const QString folder = scratch.filePath(QStringLiteral("my player; $(touch %1) `touch %1` 'q\" x").arg(marker()));
        // arg() fills both places with the marker's full path. That path contains slashes, so the
        // name turns into several nested folders and needs mkpath.
        ASSERT_TRUE(QDir().mkpath(folder));
        player = QDir(folder).filePath(QStringLiteral("play er;ls $HOME"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TUNEWELL_FAKE_PLAYER), player));
        // Makes the copy executable for its owner whatever permissions the source file had;
        // without that the start would fail.
        ASSERT_TRUE(QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Exists only if something ran one of the touch commands hidden in the names, so its absence
    // shows that they were passed on as plain text.
    QString marker() const { return scratch.filePath(QStringLiteral("evaluated")); }

    QTemporaryDir scratch;
    QString log;
    QString player;
};

TEST_F(StandInPlayerTest, PlayHandsTheTemporaryPlaylistToThePlayerUnsplit)
{
    // The temporary playlist's folder carries blanks and shell characters too.
    const QString odd = programFolder.filePath(QStringLiteral("bin dir;$(touch %1)").arg(marker()));
    ASSERT_TRUE(QDir().mkpath(odd));
    // Replaces the folder set in SetUp, and does so before the window opens. The playlist is
    // therefore expected in this folder and not at tmpPath().
    app::setProgramFolderForTests(odd);
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({}, player);
    const QByteArray song = songPath("a b.mp3");
    selectEntry(song);
    w.cmd_play_Click();

    const QString tmp = QDir(odd).filePath(QStringLiteral("tmp.m3u"));
    auto starts = testsupport::waitForPlayerStarts(log, 2);
    ASSERT_EQ(starts.size(), 2u);
    // Both were started without waiting, so they may log in either order.
    std::sort(starts.begin(), starts.end());
    // Lists compare item by item and an empty one sorts first, so the start of the player alone is
    // at index 0 whichever process logged first.
    EXPECT_EQ(starts[0], QStringList());
    EXPECT_EQ(starts[1], QStringList{tmp});
    EXPECT_EQ(fileBytes(tmp), song + "\r\n");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, player + QLatin1Char(' ') + tmp);
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(StandInPlayerTest, LeftClickHandsTheStoredPlaylistToThePlayerUnevaluated)
{
    platform::RecordingMessageBoxes boxes;
    // Blanks, quotes, a semicolon and a command substitution in one name. It has to arrive as a
    // single argument, unchanged.
    const QString list = QStringLiteral("/lists/a b; touch %1 $(touch %1) \"c\" 'd'.m3u").arg(marker());
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")}, {QStringLiteral("m3u_to_play"), list}},
                      player);
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);

    auto starts = testsupport::waitForPlayerStarts(log, 2);
    ASSERT_EQ(starts.size(), 2u);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts[0], QStringList());
    EXPECT_EQ(starts[1], QStringList{list});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(StandInPlayerTest, PlayListAndAutoplayReachThePlayer)
{
    platform::RecordingMessageBoxes boxes;
    // A relative name that begins with dashes would look like an option to the player. It is
    // handed over with ./ in front, so it can only be read as a file name.
    const QString autoList = QStringLiteral("--script=/tmp/evil.lua");
    frmmain& w = open({{QStringLiteral("autoplay"), QStringLiteral("1")}, {QStringLiteral("m3u_to_play"), autoList}},
                      player);
    dialogs.answers.push_back(QStringLiteral("/lists/chosen one.m3u"));
    w.cmd_player_Click();

    // Two starts from autoplay and two from Play List.
    auto starts = testsupport::waitForPlayerStarts(log, 4);
    ASSERT_EQ(starts.size(), 4u);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts[0], QStringList());
    EXPECT_EQ(starts[1], QStringList());
    // A full stop sorts just before a slash, so the autoplay list comes ahead of the chosen one.
    EXPECT_EQ(starts[2], QStringList{QStringLiteral("./--script=/tmp/evil.lua")});
    EXPECT_EQ(starts[3], QStringList{QStringLiteral("/lists/chosen one.m3u")});
}

// ---- the Browse buttons ----------------------------------------------------------

TEST_F(PlayerTest, BrowseForThePlayerStoresTheChoiceAtOnce)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    frmconfig& config = *w.config();
    ASSERT_FALSE(config.cmd_apply->isEnabled());
    config.Check1->setValue(1); // an unapplied change that must not be written
    dialogs.answers.push_back(QStringLiteral("/usr/bin/mpv"));
    config.cmd_Locate->click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].window, &w);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("Exe Files (*.exe) | *.exe"));
    EXPECT_EQ(dialogs.shown[0].kind, platform::FileDialogKind::Open);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Please Select a Command Prompt"));
    EXPECT_EQ(config.txt_location->text(), QStringLiteral("/usr/bin/mpv"));
    auto expected = baseStore(QStringLiteral("/usr/bin/mpv"));
    // Only Location differs from the base store. The ticked left-click box is still stored as 0,
    // so Browse does not apply the rest of the window.
    EXPECT_EQ(testsupport::readStore(), expected);
    EXPECT_TRUE(config.cmd_apply->isEnabled());

    // Cancelling the window keeps what Browse stored.
    config.cmd_cancel->click();
    EXPECT_EQ(testsupport::readStore(), expected);
    EXPECT_EQ(config.txt_location->text(), QStringLiteral("/usr/bin/mpv"));
    EXPECT_TRUE(boxes.shown.empty());
}

// Cancelling leaves the location alone, yet Apply becomes enabled just as it does after a choice.
TEST_F(PlayerTest, BrowseForThePlayerCancelledWritesNothingButMarksAChange)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    std::vector<QString> written;
    platform::OptionStore::setWriteObserver([&](const QString& key, const QString&) { written.push_back(key); });
    w.config()->cmd_Locate_Click();
    // The observer refers to a local list, so it is removed before that list goes out of scope. It
    // was set after open(), which keeps any writes made at start-up out of the count.
    platform::OptionStore::setWriteObserver(nullptr);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(w.config()->txt_location->text(), kPlayer);
    EXPECT_TRUE(w.config()->cmd_apply->isEnabled());
}

// This button writes its two options even when the dialog is cancelled, whereas Browse for the
// player then writes nothing.
TEST_F(PlayerTest, BrowseForThePlaylistCancelledStillWritesTheLeftClickOptionsAsTheWindowShowsThem)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("m3u_to_play"), QStringLiteral("/lists/old.m3u")}});
    frmconfig& config = *w.config();
    config.Check1->setValue(1);         // changed, not applied
    config.chk_play->setValue(1);       // changed, not applied, and not written by Browse
    std::vector<std::pair<QString, QString>> written;
    platform::OptionStore::setWriteObserver(
        [&](const QString& key, const QString& value) { written.emplace_back(key, value); });
    config.cmd_locatemp3->click();
    platform::OptionStore::setWriteObserver(nullptr);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].window, &w);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("m3u Files (*.m3u)|*.m3u|MP3 Files (*.MP3)|*.mp3"));
    // Exactly two writes, in this order: the box as ticked in the window, then the old playlist.
    // The ticked autoplay box is not among them, so the store still has 0 for it.
    const std::vector<std::pair<QString, QString>> expected{{QStringLiteral("Leftclick"), QStringLiteral("1")},
                                                            {QStringLiteral("m3u_to_play"), QStringLiteral("/lists/old.m3u")}};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(testsupport::readStore()[QStringLiteral("autoplay")], QStringLiteral("0"));
    EXPECT_TRUE(config.cmd_apply->isEnabled());
}

TEST_F(PlayerTest, BrowseForThePlaylistStoresAnMp3ChoiceUnchanged)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open({{QStringLiteral("Leftclick"), QStringLiteral("1")}});
    dialogs.answers.push_back(QStringLiteral("/music/just one.mp3"));
    w.config()->cmd_locatemp3->click();
    EXPECT_EQ(w.config()->txt_m3u->text(), QStringLiteral("/music/just one.mp3"));
    EXPECT_EQ(testsupport::readStore()[QStringLiteral("m3u_to_play")], QStringLiteral("/music/just one.mp3"));

    // And the left click hands it to the player as it is.
    w.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(starter.starts, (Starts{{kPlayer, {}}, {kPlayer, {QStringLiteral("/music/just one.mp3")}}}));
}

TEST_F(PlayerTest, BrowseTellsTheUserWhenTheStoreCannotBeWritten)
{
    platform::RecordingMessageBoxes boxes;
    frmmain& w = open();
    // A folder where the store file belongs: no write can last.
    testsupport::clearStore();
    // Done after the window has opened, so that start-up still finds a proper store and only the
    // later writes fail.
    ASSERT_TRUE(QDir().mkpath(testsupport::storePath()));
    dialogs.answers.push_back(QStringLiteral("/usr/bin/mpv"));
    w.config()->cmd_Locate_Click();
    // No answer is left for this dialog, so it is cancelled, but its two keys are written all the
    // same. Both writes fail and together give a single box.
    w.config()->cmd_locatemp3_Click();
    ASSERT_EQ(boxes.shown.size(), 2u); // one for each button, not one per key
    EXPECT_TRUE(boxes.shown[0].text.contains(testsupport::storePath())) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(w.config()->cmd_apply->isEnabled());
    // Removes the blocking folder, since the store's path is shared and the next test has to write
    // a file there.
    testsupport::clearStore();
}

} // namespace
