// The configuration window's own rules, through the real window, built as start-up left it.
#include "app/frmmain.h"
#include "foundation_fixture.h"
#include "platform/fonts.h"
#include "platform/optionstore.h"
#include "settings/frmconfig.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using foundationtest::Store;
using foundationtest::validStore;

// What the window's option controls hold.
struct Held {
    QString location;
    // Numbers and not bools, because a check box can hold more than 0 and 1: a stored Startupsys
    // of 2 is shown as 2.
    int check1, play, min, ststupin, hide;
    QString m3u;
    // The defaulted comparison takes in each member, so a new field is compared at once, but
    // held() and PrintTo have to be extended by hand.
    friend bool operator==(const Held&, const Held&) = default;
};

void PrintTo(const Held& h, std::ostream* os)
{
    *os << '{' << h.location.toStdString() << ", " << h.check1 << ", " << h.play << ", " << h.min << ", "
        << h.ststupin << ", " << h.hide << ", " << h.m3u.toStdString() << '}';
}

// Fills Held by position. The five numbers stand side by side with one type, so swapping two of
// them here would still compile and would compare the wrong controls.
Held held(const frmconfig& config)
{
    return {config.txt_location->text(), config.Check1->value(),  config.chk_play->value(), config.chk_min->value(),
            config.chk_ststupin->value(), config.chk_hide->value(), config.txt_m3u->text()};
}

// Because main is a member, it is destroyed before the Services base, so the recorders for boxes,
// dialogs and processes are still there while the program's windows go away.
class ConfigWindow : public ::testing::Test, protected foundationtest::Services {
protected:
    // The observer is static, and the one set in the Apply test refers to a local vector. Left in
    // place, it would write into that dead vector during a later test.
    void TearDown() override { platform::OptionStore::setWriteObserver({}); }
    // Starts the program on the store and opens the configuration window.
    void open(const Store& store)
    {
        // The store has to be on disk before frmmain is constructed, since start-up reads the
        // options there and fills the configuration window from them.
        testsupport::writeStore(store);
        main = std::make_unique<frmmain>();
        config = main->config();
        main->cmd_config->click();
        // A failed ASSERT leaves this helper alone; the test that called open() goes on running
        // after it.
        ASSERT_TRUE(config->isVisible());
    }
    std::unique_ptr<frmmain> main;
    // Borrowed from main and fetched again for each new frmmain. Do not use it after main.reset().
    frmconfig* config = nullptr;
};

// The stored Leftclick of 0 equals the value Check1 already has, so filling the window runs no
// click handler and the controls keep their initial enabled state. The first click (0 to 1)
// enables the playlist field, and the second (1 to 0) runs the handler for 0, which disables
// autoplay too.
TEST_F(ConfigWindow, LeftclickZeroLeavesAutoplayEnabledUntilCheck1IsToggled)
{
    open(validStore());
    EXPECT_FALSE(config->cmd_apply->isEnabled());
    EXPECT_FALSE(config->txt_m3u->isEnabled());
    EXPECT_FALSE(config->cmd_locatemp3->isEnabled());
    EXPECT_TRUE(config->chk_play->isEnabled()); // its click handler never ran
    config->Check1->click();
    EXPECT_EQ(config->Check1->text(),
              QStringLiteral("Allow Mp3 list to be played if left clicked on icon in system tray"));
    EXPECT_TRUE(config->txt_m3u->isEnabled());
    EXPECT_TRUE(config->cmd_apply->isEnabled());
    config->Check1->click();
    EXPECT_FALSE(config->chk_play->isEnabled());
    EXPECT_FALSE(config->txt_m3u->isEnabled());
}

TEST_F(ConfigWindow, ClickingTheCaptionTogglesCheck1)
{
    open(validStore());
    // The click lands in the middle of the text and not on the box, so it shows that the caption
    // takes the mouse as well.
    QTest::mouseClick(config->Check1, Qt::LeftButton, {}, config->Check1->captionRect().center());
    EXPECT_EQ(config->Check1->value(), 1);
}

TEST_F(ConfigWindow, UserClicksToggleOnlyBetweenZeroAndOne)
{
    // The value 2 can come from the store but not from a click: clicking goes from 2 to 1, then
    // from 1 to 0.
    open(validStore({{"Startupsys", "2"}}));
    ASSERT_EQ(config->chk_ststupin->value(), 2);
    config->chk_ststupin->click();
    EXPECT_EQ(config->chk_ststupin->value(), 1);
    config->chk_ststupin->click();
    EXPECT_EQ(config->chk_ststupin->value(), 0);
}

TEST_F(ConfigWindow, SettingTheSameValueRunsNoHandler)
{
    open(validStore());
    // All three options are stored as 0, so these calls change nothing and Apply stays disabled.
    // The later setValue(1) is the counter-check that a real change does run the handler.
    config->chk_play->setValue(0);
    config->chk_min->setValue(0);
    config->Check1->setValue(0);
    EXPECT_FALSE(config->cmd_apply->isEnabled());
    config->chk_play->setValue(1);
    EXPECT_TRUE(config->cmd_apply->isEnabled());
}

TEST_F(ConfigWindow, MinimizeAndHideExcludeEachOther)
{
    open(validStore({{"starthide", "1"}}));
    ASSERT_EQ(config->chk_hide->value(), 1);
    config->chk_min->click();
    EXPECT_EQ(config->chk_min->value(), 1);
    EXPECT_EQ(config->chk_hide->value(), 0);
    // The value is set from code, because chk_hide is hidden and a user has no way to click it.
    // The exclusion must hold for this path too.
    config->chk_hide->setValue(1);
    EXPECT_EQ(config->chk_min->value(), 0);
    // isHidden() tells that the control itself was hidden; it would not be true merely because a
    // parent is not visible.
    EXPECT_TRUE(config->chk_hide->isHidden());
}

TEST_F(ConfigWindow, TypingIntoThePlaylistBoxChangesNothing)
{
    // Leftclick has to be 1 here. With 0 the field is disabled and would ignore the keys for that
    // reason, and the test would show nothing.
    open(validStore({{"Leftclick", "1"}}));
    ASSERT_TRUE(config->txt_m3u->isEnabled());
    config->txt_m3u->setFocus();
    QTest::keyClicks(config->txt_m3u, QStringLiteral("abc/x"));
    QTest::keyClick(config->txt_m3u, Qt::Key_Backspace);
    QTest::keyClick(config->txt_m3u, Qt::Key_Delete);
    EXPECT_EQ(config->txt_m3u->text(), QStringLiteral("/music/list.m3u"));
    EXPECT_FALSE(config->cmd_apply->isEnabled());
}

TEST_F(ConfigWindow, ApplyWritesTheSevenKeysInOrderAndClearsTheMark)
{
    open(validStore());
    std::vector<std::pair<QString, QString>> writes;
    // Installed after open(), so writes made during start-up do not get into the list.
    platform::OptionStore::setWriteObserver([&](const QString& k, const QString& v) { writes.emplace_back(k, v); });
    config->Check1->click();
    config->chk_min->click();
    config->cmd_apply->click();
    // Comparing vectors checks the order as well as the values. All seven keys are written
    // although just two options were changed: Check1 gives Leftclick 1 and chk_min gives Startup
    // 1.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Location", "/opt/player/bin/play"}, {"Leftclick", "1"},  {"m3u_to_play", "/music/list.m3u"},
        {"autoplay", "0"},                    {"Startup", "1"},    {"Startupsys", "0"},
        {"starthide", "0"}};
    EXPECT_EQ(writes, expected);
    EXPECT_FALSE(config->cmd_apply->isEnabled());
    EXPECT_TRUE(config->isVisible()); // Apply keeps the window open
    EXPECT_EQ(testsupport::readStore(), validStore({{"Leftclick", "1"}, {"Startup", "1"}}));
}

// A line edit holds 32,767 characters unless told otherwise; a longer stored
// path must come back from Apply whole, not cut to another file's name.
TEST_F(ConfigWindow, ApplyKeepsStoredPathsLongerThanALineEditsDefault)
{
    const QString location = QStringLiteral("/opt/") + QString(40000, QLatin1Char('p'));
    // The lengths are 5 + 40000 = 40005 and 7 + 32768 + 4 = 32779 characters, both above 32767.
    // Cutting the second one would take off its last 12 characters, the .m3u ending among them.
    const QString list = QStringLiteral("/music/") + QString(32768, QLatin1Char('l')) + QStringLiteral(".m3u");
    open(validStore({{"Location", location}, {"m3u_to_play", list}}));
    // Changes an unrelated option just to enable Apply, so the two paths pass through the save
    // untouched by the user.
    config->chk_min->click();
    config->cmd_apply->click();
    const auto stored = testsupport::readStore();
    EXPECT_EQ(stored.at(QStringLiteral("Location")), location);
    EXPECT_EQ(stored.at(QStringLiteral("m3u_to_play")), list);
}

TEST_F(ConfigWindow, FirstRunApplyStoresTheShownDefaultLocation)
{
    // With an empty Location the window shows a default path, and Apply stores what the field
    // shows, even though the user changed nothing but autoplay.
    Store store = validStore({{"Location", ""}});
    open(store);
    config->chk_play->click();
    config->cmd_apply->click();
    EXPECT_EQ(testsupport::readStore().at("Location"), QStringLiteral("C:\\winplay3\\winplay3.exe"));
}

TEST_F(ConfigWindow, FailedApplyIsReportedOnceAndKeepsTheMark)
{
    open(validStore());
    config->chk_play->click();
    testsupport::clearStore();
    // A folder at the store's path makes the save fail. It is put there after start-up, so the
    // window was filled from a good store and the failure belongs to Apply alone.
    QDir().mkpath(testsupport::storePath());
    // Drops boxes shown before, so the count below covers this one Apply.
    boxes.shown.clear();
    config->cmd_apply->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(testsupport::storePath()));
    // The edit is still unsaved, so Apply has to stay enabled for another try.
    EXPECT_TRUE(config->cmd_apply->isEnabled());
    EXPECT_TRUE(config->isVisible());
}

TEST_F(ConfigWindow, OkWithPendingChangesAsksAndYesSaves)
{
    open(validStore());
    config->chk_play->click();
    // The answer must be queued before the click, because the question is asked and answered while
    // click() runs.
    boxes.yesNoAnswers = {true};
    config->cmd_ok->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, platform::RecordingMessageBoxes::Kind::YesNo);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("WARNING: You have not saved changes. Do you wish to save changes"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Tolvane"));
    EXPECT_EQ(testsupport::readStore().at("autoplay"), QStringLiteral("1"));
    EXPECT_FALSE(config->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(config->chk_play->value(), 1);
}

TEST_F(ConfigWindow, OkWithPendingChangesAndNoWritesNothingAndReverts)
{
    open(validStore());
    config->chk_play->click();
    // Toggles Check1 as well, because its handler also enables the playlist field. Going back has
    // to undo that side effect and not just the value.
    config->Check1->click();
    boxes.yesNoAnswers = {false};
    config->cmd_ok->click();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(testsupport::readStore(), validStore());
    EXPECT_FALSE(config->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(config->chk_play->value(), 0);
    EXPECT_EQ(config->Check1->value(), 0);
    EXPECT_FALSE(config->txt_m3u->isEnabled());
    // Putting the old values back changes the controls again, which can run their handlers, so the
    // mark has to be cleared after that.
    EXPECT_FALSE(config->cmd_apply->isEnabled());
}

TEST_F(ConfigWindow, OkWithoutChangesAsksNothing)
{
    open(validStore());
    config->cmd_ok->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(config->isVisible());
    EXPECT_TRUE(main->isVisible());
}

// Cancel, Escape and the window manager's close all drop unapplied edits.
TEST_F(ConfigWindow, EveryWayOfClosingReturnsToTheStoredValues)
{
    enum class How { Cancel, Escape, SystemClose };
    for (How how : {How::Cancel, How::Escape, How::SystemClose}) {
        // The empty Location causes the one start-up message that is counted below, and it lets
        // the test see the default path being put back.
        open(validStore({{"Location", ""}, {"Leftclick", "1"}, {"Startup", "1"}}));
        // Something stored behind the window's back (as the Browse buttons do).
        testsupport::writeStore(validStore({{"Location", ""}, {"Leftclick", "1"}, {"Startup", "1"}, {"starthide", "1"}}));
        // These edits take Check1 from 1 to 0 and chk_ststupin from 0 to 1, so both differ from
        // the store when the window closes.
        config->Check1->click();
        config->chk_ststupin->click();
        switch (how) {
        case How::Cancel: config->cmd_cancel->click(); break;
        case How::Escape: QTest::keyClick(config, Qt::Key_Escape); break;
        case How::SystemClose: config->close(); break;
        }
        EXPECT_FALSE(config->isVisible());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(boxes.shown.size() == 1u); // only the start-up location message
        EXPECT_EQ(config->txt_location->text(), QStringLiteral("C:\\winplay3\\winplay3.exe"));
        EXPECT_EQ(config->Check1->value(), 1);
        EXPECT_TRUE(config->txt_m3u->isEnabled());
        EXPECT_EQ(config->chk_ststupin->value(), 0);
        // The window was opened with starthide 0, and the 1 was stored afterwards. Seeing 1 here
        // shows that closing reads the store again and does not go back to the values from
        // opening.
        EXPECT_EQ(config->chk_hide->value(), 1);
        EXPECT_EQ(config->chk_min->value(), 0); // the stored starthide clears it
        EXPECT_FALSE(config->cmd_apply->isEnabled());
        // The default path is for display: showing it must not make it the player that the program
        // uses.
        EXPECT_EQ(main->PlayerPath, QString());
        boxes.shown.clear();
        // Destroys the old program before the next round. The assignment in open() alone would
        // build the new frmmain while the old one was still alive.
        main.reset();
    }
}

// A broken option sends start-up down the defaults path, which keeps the valid
// ones; OK and Yes afterwards must write those back, not the design values.
TEST_F(ConfigWindow, OkAfterTheDefaultsPathKeepsTheStoredOptions)
{
    // The 7 is no valid autoplay value. Start-up replaces it with 0 and keeps the three valid
    // options set to 1, as the check on the store below shows.
    open(validStore({{"Leftclick", "1"}, {"autoplay", "7"}, {"Startup", "1"}, {"starthide", "1"}}));
    const Store kept = validStore({{"Leftclick", "1"}, {"Startup", "1"}, {"starthide", "1"}});
    ASSERT_EQ(testsupport::readStore(), kept);
    ASSERT_TRUE(config->cmd_apply->isEnabled()); // Check1's handler ran before the failure
    boxes.yesNoAnswers = {true};
    config->cmd_ok->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, platform::RecordingMessageBoxes::Kind::YesNo);
    // Only "Startup" changes: the stored "starthide" clears it, as a fill always does.
    Store expected = kept;
    // Startup and starthide exclude each other. Filling the window from both set to 1 leaves
    // chk_hide on and chk_min off, and saving then writes Startup as 0.
    expected["Startup"] = "0";
    EXPECT_EQ(testsupport::readStore(), expected);
}

// Paths stored as bytes that are not UTF-8 (a hand-edited file, a name from
// an older system) name their file only by those bytes.
const QByteArray kOddLocation("/opt/pl\xe9yer");
// In UTF-8 the byte E9 must be followed by continuation bytes, which t and a space are not, and FF
// does not occur at all. A hex escape runs on over further hex digits, so a letter from a to f
// right after one would be swallowed; t, the space and the dot end it.
const QByteArray kOddPlaylist("/music/\xe9t\xe9 \xff.m3u");

// Puts the file together as raw bytes, because decoding these paths from UTF-8 into a QString
// would already lose the odd bytes. The %20 is how QSettings writes the space in a group name, so
// this is the group "Mp3 Player". The parameter lets a test store an invalid autoplay value.
QByteArray oddStoreFile(const char* autoplay = "0")
{
    return QByteArray("[Mp3%20Player]\nLocation=") + kOddLocation + "\nLeftclick=1\nm3u_to_play=" + kOddPlaylist
           + "\nautoplay=" + autoplay + "\nStartup=0\nStartupsys=0\nstarthide=0\n";
}

// Whether the store still names exactly these bytes under the key: as they
// stand in the file, or in Qt's lossless byte-array form.
bool keepsBytes(const QString& key, const QByteArray& bytes)
{
    // Asks QSettings first, because its byte-array form is escaped in the file and a search for
    // the raw bytes would miss it.
    const QVariant value = QSettings(testsupport::storePath(), QSettings::IniFormat)
                               .value(QStringLiteral("Mp3 Player/") + key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray() == bytes;
    QFile file(testsupport::storePath());
    // Looks for one whole line. The leading newline keeps the key from matching the end of a
    // longer key, and the trailing one keeps a longer value from passing. The group header comes
    // before the keys, so even the first key has a newline in front of it.
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("\n" + key.toUtf8() + "=" + bytes + "\n");
}

class OddBytes : public ConfigWindow {
protected:
    void start(const char* autoplay = "0")
    {
        // Differs from open() in writing the prepared file as it is; the order of the steps is the
        // same, with the file in place before frmmain is built.
        testsupport::writeStoreFile(oddStoreFile(autoplay));
        main = std::make_unique<frmmain>();
        config = main->config();
        main->cmd_config->click();
        ASSERT_TRUE(config->isVisible());
    }
    void expectKept()
    {
        EXPECT_TRUE(keepsBytes(QStringLiteral("Location"), kOddLocation));
        EXPECT_TRUE(keepsBytes(QStringLiteral("m3u_to_play"), kOddPlaylist));
    }
};

TEST_F(OddBytes, ApplyKeepsThem)
{
    start();
    // Autoplay goes from 0 to 1, which enables Apply and gives the check below a visible result,
    // while the paths stay untouched.
    config->chk_play->click();
    config->cmd_apply->click();
    expectKept();
    EXPECT_EQ(testsupport::readStore().at(QStringLiteral("autoplay")), QStringLiteral("1"));
    // Closed, opened again and applied once more: still the same files.
    config->cmd_cancel->click();
    // The second round fills the window from what the first Apply wrote, which may be in the other
    // of the two forms that keepsBytes accepts. Reading that form back must lose nothing either.
    main->cmd_config->click();
    config->chk_play->click();
    config->cmd_apply->click();
    expectKept();
}

TEST_F(OddBytes, TheCancelledPlaylistBrowseKeepsThem)
{
    // The prepared file has Leftclick 1, which enables the playlist's Browse button. On a disabled
    // button click() would do nothing.
    start();
    config->cmd_locatemp3->click(); // the dialog is cancelled
    expectKept();
}

TEST_F(OddBytes, TheDefaultsPathKeepsThem)
{
    // The invalid 7 makes start-up rewrite the store, which is a save the user did not ask for.
    // The autoplay value of 0 below proves that this rewrite took place, so the check on the paths
    // is not an empty one.
    start("7");
    EXPECT_EQ(testsupport::readStore().at(QStringLiteral("autoplay")), QStringLiteral("0"));
    expectKept();
}

TEST_F(OddBytes, AChosenPlayerReplacesThem)
{
    start();
    dialogs.answers = {QStringLiteral("/usr/bin/mpv")};
    config->cmd_Locate->click();
    config->cmd_apply->click();
    EXPECT_EQ(testsupport::readStore().at(QStringLiteral("Location")), QStringLiteral("/usr/bin/mpv"));
    // Replacing the player must not disturb the playlist saved along with it, which still has its
    // odd bytes.
    EXPECT_TRUE(keepsBytes(QStringLiteral("m3u_to_play"), kOddPlaylist));
}

// With a store that cannot be read, closing the window still drops unapplied
// edits: the controls go back to what start-up gave them, and the tray's left
// click acts on those.
class UnreadableStore : public ConfigWindow {
protected:
    // Runs one start-up and one way of closing per round. The callback makes the store unreadable
    // in its own manner, and what must hold afterwards is the same for all of them.
    void closingReturnsToWhatStartupGave(const std::function<void()>& breakStore)
    {
        enum class How { Cancel, OkYes };
        for (How how : {How::Cancel, How::OkYes}) {
            // Called before each start, so the second round meets the broken store too, whatever
            // the first one left behind.
            breakStore();
            main = std::make_unique<frmmain>();
            config = main->config();
            // Taken before the window is opened and edited, as the state that closing has to bring
            // back.
            const Held given = held(*config);
            // The expected values are the default location, chk_ststupin at 1, the other boxes at
            // 0 and no playlist. They must not be mixed with options from the store.
            EXPECT_EQ(given, (Held{QStringLiteral("C:\\winplay3\\winplay3.exe"), 0, 0, 0, 1, 0, {}}));
            main->cmd_config->click();
            // The three clicks take Check1 and chk_min from 0 to 1 and chk_ststupin from 1 to 0,
            // so each one differs from the given state.
            config->Check1->click();
            config->chk_min->click();
            config->chk_ststupin->click();
            // Start-up may have shown messages of its own about the store; the counts below are
            // for closing.
            boxes.shown.clear();
            boxes.yesNoAnswers = {true};
            if (how == How::Cancel) {
                config->cmd_cancel->click();
                EXPECT_TRUE(boxes.shown.empty());
            } else {
                config->cmd_ok->click();
                ASSERT_EQ(boxes.shown.size(), 2u); // the question, then the failed save
                EXPECT_TRUE(boxes.shown[1].text.contains(testsupport::storePath()));
            }
            EXPECT_FALSE(config->isVisible());
            // After Yes the save has failed, yet the window still closes and drops the edits. The
            // store cannot supply the old values, so they have to come from what start-up gave.
            EXPECT_EQ(held(*config), given);
            EXPECT_FALSE(config->txt_m3u->isEnabled());
            EXPECT_FALSE(config->cmd_apply->isEnabled());

            // Checks what the program does and not just what the controls show. Had the clicked
            // value 1 of Check1 survived, a left click would go for the playlist and would not ask
            // for a file.
            main->trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
            EXPECT_EQ(dialogs.shown.size(), 1u); // asks for a file, as Check1 was given
            EXPECT_TRUE(processes.starts.empty());
            dialogs.shown.clear();
            main.reset();
        }
    }
};

TEST_F(UnreadableStore, FolderInItsPlace)
{
    closingReturnsToWhatStartupGave([] {
        testsupport::clearStore();
        // The path exists but is a folder, so it cannot be read as a file.
        QDir().mkpath(testsupport::storePath());
    });
}

TEST_F(UnreadableStore, FifoInItsPlace)
{
    closingReturnsToWhatStartupGave([] {
        testsupport::clearStore();
        const QString path = testsupport::storePath();
        // mkfifo does not create missing parent folders, so they are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
        // Start-up has to notice the kind of file beforehand, or this test would hang.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    });
}

TEST_F(UnreadableStore, FileWithoutPermissions)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, for whom every file is readable";
    // Named once up front: asking Qt for the path reads the file, and Qt would
    // then keep serving what it read.
    const QString path = testsupport::storePath();
    closingReturnsToWhatStartupGave([&] {
        // The content matters: both options are 1, while the expected start-up state has Check1
        // and chk_min at 0. If the file were read after all, the comparison would fail.
        testsupport::writeStoreFile("[Mp3%20Player]\nLeftclick=1\nStartup=1\n");
        ASSERT_TRUE(QFile::setPermissions(path, {}));
        // Makes sure that removing the permissions had an effect; otherwise the round would run on
        // a readable store.
        ASSERT_FALSE(QFileInfo(path).isReadable());
    });
    // Gives the owner access again, so that the file can be read and replaced afterwards. This
    // also runs when an assertion in the helper failed, since that leaves just the helper.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// Both buttons read "Browse"; what each chooses is said to a screen reader,
// and the player's says which player is set, as its field never has the focus.
TEST_F(ConfigWindow, TheTwoBrowseButtonsSayWhatTheyChoose)
{
    open(validStore({{"Location", "/opt/player/bin/play"}}));
    for (QPushButton* button : {config->cmd_Locate, config->cmd_locatemp3}) {
        // Qt owns the returned interface, so it is not deleted here.
        const QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Browse"));
    }
    // Asks Qt anew on each call, because the text has to follow the player that is currently set.
    const auto description = [this] {
        return QAccessible::queryAccessibleInterface(config->cmd_Locate)->text(QAccessible::Description);
    };
    EXPECT_EQ(description(), QStringLiteral("Chooses the player program; now /opt/player/bin/play"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(config->cmd_locatemp3)->text(QAccessible::Description),
              QStringLiteral("Chooses the playlist to play"));
    EXPECT_FALSE(config->txt_location->isEnabled());

    dialogs.answers = {QStringLiteral("/usr/bin/mpv")};
    config->cmd_Locate->click();
    EXPECT_EQ(description(), QStringLiteral("Chooses the player program; now /usr/bin/mpv"));
    config->cmd_cancel->click(); // the chosen player was stored at once: it stays
    EXPECT_EQ(description(), QStringLiteral("Chooses the player program; now /usr/bin/mpv"));
}

// The player's dialog keeps the *.exe type first and adds one that lists the
// programs; the playlist's dialog offers its two types only.
TEST_F(ConfigWindow, OnlyThePlayersBrowseOffersThePrograms)
{
    // Leftclick 1 enables the playlist's Browse button; otherwise its click would open no dialog
    // and the count below would be 1.
    open(validStore({{"Leftclick", "1"}}));
    // No answer is queued, so both dialogs count as cancelled. What matters is how each one was
    // asked for.
    config->cmd_Locate->click();
    config->cmd_locatemp3->click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("Exe Files (*.exe) | *.exe"));
    EXPECT_EQ(dialogs.shown[0].kind, platform::FileDialogKind::Open);
    EXPECT_EQ(dialogs.shown[0].extra, platform::ExtraFileType::Programs);
    EXPECT_EQ(dialogs.shown[1].filter, QStringLiteral("m3u Files (*.m3u)|*.m3u|MP3 Files (*.MP3)|*.mp3"));
    EXPECT_EQ(dialogs.shown[1].extra, platform::ExtraFileType::None);
}

TEST_F(ConfigWindow, LayoutCaptionsAndFit)
{
    open(validStore());
    EXPECT_EQ(config->windowTitle(), QStringLiteral("Tunewell Setup "));
    EXPECT_EQ(config->size(), QSize(487, 235));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // places below depend on.
    EXPECT_EQ(config->minimumSize(), config->maximumSize());
    EXPECT_FALSE(config->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    struct Place {
        QWidget* widget;
        QRect at;
        QString caption;
    };
    // Positions are relative to the parent widget, so the {8, 24} of both txt_location and cmd_ok
    // need not be the same spot in the window. An empty caption means that the caption is not
    // compared.
    const Place places[] = {
        {config->Frame1, {0, 0, 225, 89}, "Mp3 Player Location"},
        {config->txt_location, {8, 24, 209, 19}, ""},
        {config->cmd_Locate, {8, 56, 89, 25}, "Browse"},
        {config->Frame2, {0, 96, 225, 137}, "Left Clicking"},
        {config->Check1, {8, 16, 185, 41},
         "When the icon in the system tray is left clicked it will allows you to select what mp3/m3u to play"},
        {config->txt_m3u, {8, 64, 209, 19}, ""},
        {config->cmd_locatemp3, {8, 96, 89, 25}, "Browse"},
        {config->chk_play, {112, 88, 105, 41}, "Autoplay List on Application Startup"},
        {config->Frame3, {232, 168, 249, 65}, ""},
        {config->cmd_ok, {8, 24, 65, 25}, "OK"},
        {config->cmd_cancel, {88, 24, 65, 25}, "Cancel"},
        {config->cmd_apply, {168, 24, 65, 25}, "Apply"},
        {config->chk_min, {240, 128, 249, 17}, "Minimize Winplay on Startup"},
        {config->Label1, {288, 40, 193, 17}, ""},
        {config->lbltxt[1], {312, 20, 132, 13}, ""},
        {config->lbltxt[0], {312, 8, 111, 13}, "Tunewell 1,1"},
        {config->Text1, {288, 64, 193, 33}, ""},
        {config->chk_ststupin, {240, 104, 153, 17}, "Statup in SystemTray"},
        {config->chk_hide, {240, 152, 249, 17}, "Hide Winplay When Playing"},
        {config->picIcon, {232, 16, 41, 49}, ""},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.widget->geometry(), p.at) << p.widget->objectName().toStdString();
        QString caption;
        // The classes share no common way to get a caption, so each is tried in turn. A line edit
        // matches none of them and leaves the caption empty.
        if (auto* b = qobject_cast<QPushButton*>(p.widget))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(p.widget))
            caption = g->title();
        else if (auto* c = qobject_cast<WrappingCheckBox*>(p.widget))
            caption = c->text();
        else if (auto* l = qobject_cast<QLabel*>(p.widget))
            caption = l->text();
        if (!p.caption.isEmpty())
            EXPECT_EQ(caption, p.caption) << p.widget->objectName().toStdString();
    }
    EXPECT_TRUE(config->lbltxt[0]->font().bold());
    EXPECT_FALSE(config->lbltxt[1]->font().bold());
    EXPECT_TRUE(config->lbltxt[1]->text().contains(QStringLiteral("The Tunewell developers")));
    EXPECT_FALSE(config->Text1->isEnabled());
    // The field is disabled, so the Disabled colours are the ones it is painted with; setting
    // those of the active state would not show.
    EXPECT_EQ(config->Text1->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(config->Text1->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(config->picIcon->hasScaledContents());
    EXPECT_FALSE(config->picIcon->pixmap().isNull());

    // Every caption is wholly visible in its box, both of Check1's included.
    for (QLabel* label : {config->Label1, config->lbltxt[0], config->lbltxt[1]})
        EXPECT_TRUE(platform::textFitsBox(label)) << label->text().toStdString();
    for (WrappingCheckBox* box : {config->Check1, config->chk_play, config->chk_min, config->chk_ststupin})
        EXPECT_TRUE(box->captionFits()) << box->text().toStdString();
    // The click swaps Check1's caption for its other text, which has to fit the same 185 by 41
    // box.
    config->Check1->click();
    EXPECT_TRUE(config->Check1->captionFits());
    // These fields have no caption of their own, so a screen reader needs a name set for them. The
    // casts give the list one common pointer type.
    for (QWidget* w : {static_cast<QWidget*>(config->txt_location), static_cast<QWidget*>(config->txt_m3u),
                       static_cast<QWidget*>(config->Text1)})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

// Named by its family, the program's font is the very one Qt loads for the
// alias "Sans Serif", plain and bold.
TEST(ClassicFont, IsTheFontQtLoadsForSansSerif)
{
    const QString text = QStringLiteral("Tunewell Setup: Mp3 Player Location");
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "plain");
        QFont alias(QStringLiteral("Sans Serif"));
        // The hint tells Qt which kind of font to look for when no family goes by the requested
        // name.
        alias.setStyleHint(QFont::SansSerif);
        alias.setPointSizeF(platform::kClassicPointSize);
        alias.setBold(bold);
        const QFont ours = platform::classicFont(bold);
        EXPECT_NE(ours.family(), alias.family()); // else this shows nothing
        // A QFont reports what was requested, a QFontInfo what was really picked. The requested
        // families differ on purpose, so the comparison has to be made on the picked fonts.
        const QFontInfo picked(alias), got(ours);
        EXPECT_EQ(got.family(), picked.family());
        EXPECT_EQ(got.styleName(), picked.styleName());
        EXPECT_EQ(got.weight(), picked.weight());
        // Two fonts can agree in name and still be laid out differently, so the width and height
        // of real text are compared too.
        EXPECT_EQ(QFontMetrics(ours).horizontalAdvance(text), QFontMetrics(alias).horizontalAdvance(text));
        EXPECT_EQ(QFontMetrics(ours).height(), QFontMetrics(alias).height());
    }
}

// A hidden label's caption is fitted when it is shown, or when asked whether it
// fits, to the same size as one fitted at once; until then it keeps its own.
TEST(FittedLabel, HiddenOneIsFittedWhenShownOrAskedAsOneFittedAtOnce)
{
    const QString caption = QStringLiteral("A caption somewhat too long for its box");
    // At 85 percent of the text's width the caption cannot fit at its normal size: a text 200 wide
    // gets a box of 170. Multiplying before dividing keeps the integer result from dropping to 0.
    const int width = QFontMetrics(platform::classicFont()).horizontalAdvance(caption) * 85 / 100;
    for (const bool byShowing : {true, false}) {
        SCOPED_TRACE(byShowing ? "shown" : "asked");
        QWidget window;
        // Only one label belongs to the window, so showing the window shows that one. It is
        // declared after the window and is thus destroyed first, which takes it off the window's
        // list of children before the window would delete them.
        QLabel atOnce(caption), later(caption, &window);
        for (QLabel* label : {&atOnce, &later}) {
            label->setFont(platform::classicFont());
            label->setGeometry(0, 0, width, 20);
        }
        ASSERT_TRUE(platform::fitTextToBox(&atOnce));
        // Makes sure that fitting did shrink the font; with a caption that fits anyway, the
        // comparisons below would pass without any fitting.
        ASSERT_LT(atOnce.font().pointSizeF(), platform::kClassicPointSize);

        platform::fitTextToBoxWhenShown(&later);
        // The label is still hidden, so the call has just noted the fitting and the size is
        // unchanged.
        EXPECT_EQ(later.font().pointSizeF(), platform::kClassicPointSize);
        if (byShowing) {
            window.show();
            EXPECT_EQ(later.font().pointSizeF(), atOnce.font().pointSizeF());
        }
        // In the "asked" round this question is what carries out the pending fitting, so it has to
        // come before the sizes are compared.
        EXPECT_TRUE(platform::textFitsBox(&later));
        EXPECT_EQ(later.font().pointSizeF(), atOnce.font().pointSizeF());
    }
}

} // namespace
