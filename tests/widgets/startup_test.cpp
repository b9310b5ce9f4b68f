// Start-up through the real main window: what the store holds decides what is
// shown, what is stored afterwards and what the controls hold.
#include "app/frmmain.h"
#include "foundation_fixture.h"
#include "settings/frmconfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>

#include <sys/stat.h>

namespace {

using foundationtest::Store;
using foundationtest::validStore;

// Compared with the box text for exact equality, so a change of wording, case or punctuation in
// the program must be repeated here.
const QString kLocationMessage = QStringLiteral("You must set your Mp3 player Location.");
const QString kAskCaption = QStringLiteral(
    "When the icon in the system tray is left clicked it will allows you to select what mp3/m3u to play");
const QString kPlayCaption = QStringLiteral("Allow Mp3 list to be played if left clicked on icon in system tray");

// These seven pairs serve both as a given store and as the expected store after a start that fell
// back to defaults. "Startupsys" is "1" here, which is why a second start on the same pairs goes
// to the tray although the first one showed the window.
const Store kDefaults = {{"Location", ""},  {"Leftclick", "0"},  {"m3u_to_play", ""}, {"autoplay", "0"},
                         {"Startup", "0"}, {"Startupsys", "1"}, {"starthide", "0"}};

// The check values are int and not bool because a box has a third state: a stored 2 greys it and
// reads back as 2. Table rows fill this by position, so {path, 1, 0, 0, 1, 0, list} expects Check1
// and chk_ststupin set and the other three clear.
struct Controls {
    QString location;
    int check1, play, min, ststupin, hide;
    QString m3u;
};

// The window's seven controls hold these values, and Check1's caption follows
// its value.
void expectControls(const frmconfig& config, const Controls& c)
{
    EXPECT_EQ(config.txt_location->text(), c.location);
    EXPECT_EQ(config.Check1->value(), c.check1);
    EXPECT_EQ(config.chk_play->value(), c.play);
    EXPECT_EQ(config.chk_min->value(), c.min);
    EXPECT_EQ(config.chk_ststupin->value(), c.ststupin);
    EXPECT_EQ(config.chk_hide->value(), c.hide);
    EXPECT_EQ(config.txt_m3u->text(), c.m3u);
    // The test is for exactly 1, so a greyed Check1 holding 2 is expected to carry the asking
    // caption, the same as 0.
    EXPECT_EQ(config.Check1->text(), c.check1 == 1 ? kPlayCaption : kAskCaption);
}

// What lies where the store file belongs: nothing, keys, raw bytes or a folder.
struct StoreGiven {
    // Neither this constructor nor the next is explicit, so a table row can put std::nullopt or a
    // Store straight in the column. This one leaves both optionals empty and both flags false,
    // which make() treats as no store file at all.
    StoreGiven(std::nullopt_t) {}
    // Inside the parentheses, keys means the parameter, which hides the member of the same name,
    // so the map is moved into the member.
    StoreGiven(Store keys) : keys(std::move(keys)) {}
    static StoreGiven bytes(QByteArray raw)
    {
        // Starting from the empty state means that one alternative gets set and no more. The
        // folder and FIFO factories do the same, so the order of the branches in make() does not
        // decide between competing settings.
        StoreGiven given(std::nullopt);
        given.raw = std::move(raw);
        return given;
    }
    static StoreGiven folder()
    {
        StoreGiven given(std::nullopt);
        given.isFolder = true;
        return given;
    }
    static StoreGiven fifo()
    {
        StoreGiven given(std::nullopt);
        given.isFifo = true;
        return given;
    }
    // Must run before the main window is constructed, because start-up reads the store in the
    // constructor. It returns void since a fatal ASSERT needs that; a failed ASSERT leaves this
    // function but not the test that called it.
    void make() const
    {
        // Whatever an earlier case left at the path has to go first: mkfifo fails on an existing
        // name, and mkpath cannot make a folder where a file lies. For std::nullopt this is the
        // whole job, as no branch below applies.
        testsupport::clearStore();
        if (keys)
            testsupport::writeStore(*keys);
        else if (raw)
            testsupport::writeStoreFile(*raw);
        else if (isFolder)
            QDir().mkpath(testsupport::storePath());
        else if (isFifo) {
            const QString path = testsupport::storePath();
            // mkfifo creates just the last part of the path, so the folders above it must exist
            // already.
            QDir().mkpath(QFileInfo(path).absolutePath());
            // The mode gives reading and writing to the owner alone. If the FIFO could not be
            // made, the case would quietly test a missing store instead, hence the check.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
    }
    // When this is set, make() writes the pairs through writeStore; raw goes through
    // writeStoreFile instead, for content that need not parse as a store.
    std::optional<Store> keys;
    std::optional<QByteArray> raw;
    bool isFolder = false;
    bool isFifo = false;
};

// Rows are filled by position, and four bools stand side by side, so a swapped pair compiles
// without complaint. Adding a field anywhere but at the end means touching each row of the table.
struct StartupCase {
    const char* name;
    StoreGiven store;
    bool trayAvailable;
    bool locationMessage;
    // Differs from the given store where start-up repaired it: a "Leftclick" of "yes" is expected
    // back as "0", while " 01 " converts to 1 and stays stored as it was written.
    Store storeAfter;
    bool mainShown, okVisible, iconAdded, applyEnabled;
    Controls controls;
    // Last and with a default so that rows can leave it out; the folder and FIFO rows set it to
    // true.
    bool saveFailureReported = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartupCase. Failures then name the row instead of dumping the bytes of the struct.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class Startup : public ::testing::TestWithParam<StartupCase>, protected foundationtest::Services {};

TEST_P(Startup, FromStoreToWindows)
{
    const StartupCase& c = GetParam();
    c.store.make();
    // Set before the window exists, since start-up decides between tray and window while it is
    // being constructed.
    tray.available = c.trayAvailable;

    frmmain window;
    // Asking for the configuration window builds it here if start-up did not need it, so the
    // message count and the store comparison below also cover what that build does.
    frmconfig& config = *window.config();

    // The count is the sum of the two expected messages: 0 for "window mode", 1 for "defaults
    // stored", 2 for the folder row. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(boxes.shown.size(), (c.locationMessage ? 1u : 0u) + (c.saveFailureReported ? 1u : 0u));
    if (c.locationMessage) {
        EXPECT_EQ(boxes.shown[0].text, kLocationMessage);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("songdock"));
    }
    if (c.saveFailureReported) {
        // The location message comes first and the save failure last, so back() is the second box
        // when both are expected.
        EXPECT_TRUE(boxes.shown.back().text.contains(testsupport::storePath())) << boxes.shown.back().text.toStdString();
    }
    EXPECT_EQ(testsupport::readStore(), c.storeAfter);
    EXPECT_EQ(window.isVisible(), c.mainShown);
    EXPECT_FALSE(config.isVisible());
    // isHidden() tells whether the button itself was hidden. isVisible() would be false for a
    // button in a hidden window too, and the tray rows expect Ok to be available while the main
    // window is not shown.
    EXPECT_EQ(!window.cmd_ok->isHidden(), c.okVisible);
    EXPECT_EQ(tray.iconsShown, c.iconAdded ? 1 : 0);
    EXPECT_EQ(window.trayIconAdded(), c.iconAdded);
    EXPECT_EQ(config.cmd_apply->isEnabled(), c.applyEnabled);

    expectControls(config, c.controls);
    // The controls Check1 governs follow its value.
    EXPECT_EQ(config.txt_m3u->isEnabled(), c.controls.check1 == 1);
    EXPECT_EQ(config.cmd_locatemp3->isEnabled(), c.controls.check1 == 1);
    EXPECT_TRUE(processes.starts.empty()); // no autoplay in these cases
}

// Start-up puts this path in the text box without storing it: the rows that end with kDefaults
// stored still expect it in the controls. Pressing Apply is what writes it, as the
// ConfigurationShown table expects.
const QString kDefaultLocation = QStringLiteral("C:\\winplay3\\winplay3.exe");
const QString kDesignLocation = QStringLiteral("C:\\WINPLAY3\\WINPLAY3.EXE");

// Columns: name, store, tray available, location message, store afterwards, main window shown, Ok
// available, icon added, Apply enabled, controls. In "only three keys, one broken", "autoplay" 7
// becomes 0 and four absent keys come from the defaults, but "Startupsys" stays 0 and "starthide"
// stays 1. A valid stored value therefore outlives the repair, even where the default differs.
INSTANTIATE_TEST_SUITE_P(Table, Startup, ::testing::Values(
    // First start: no location, "Leftclick" fails, the seven defaults are stored.
    StartupCase{"empty store", std::nullopt, true, true, kDefaults, true, false, false, false,
                {kDefaultLocation, 0, 0, 0, 1, 0, ""}},
    // Second start: the defaults send it to the tray; the location is still missing.
    StartupCase{"defaults stored", kDefaults, true, true, kDefaults, false, true, true, false,
                {kDefaultLocation, 0, 0, 0, 1, 0, ""}},
    StartupCase{"window mode", validStore(), true, false, validStore(), true, false, false, false,
                {"/opt/player/bin/play", 0, 0, 0, 0, 0, "/music/list.m3u"}},
    StartupCase{"tray mode", validStore({{"Startupsys", "1"}}), true, false, validStore({{"Startupsys", "1"}}),
                false, true, true, false, {"/opt/player/bin/play", 0, 0, 0, 1, 0, "/music/list.m3u"}},
    // No notification area: the window is the only way in, so it shows, without Ok.
    StartupCase{"tray mode without a tray", validStore({{"Startupsys", "1"}}), false, false,
                validStore({{"Startupsys", "1"}}), true, false, false, false,
                {"/opt/player/bin/play", 0, 0, 0, 1, 0, "/music/list.m3u"}},
    StartupCase{"play the stored list", validStore({{"Leftclick", "1"}}), true, false,
                validStore({{"Leftclick", "1"}}), true, false, false, false,
                {"/opt/player/bin/play", 1, 0, 0, 0, 0, "/music/list.m3u"}},
    // A stored "starthide" of 1 clears "Minimize Winplay" whatever "Startup" holds.
    StartupCase{"starthide wins over Startup", validStore({{"Startup", "1"}, {"starthide", "1"}}), true, false,
                validStore({{"Startup", "1"}, {"starthide", "1"}}), true, false, false, false,
                {"/opt/player/bin/play", 0, 0, 0, 0, 1, "/music/list.m3u"}},
    // 2 greys the box and counts as not set: no tray.
    StartupCase{"greyed Startupsys", validStore({{"Startupsys", "2"}}), true, false,
                validStore({{"Startupsys", "2"}}), true, false, false, false,
                {"/opt/player/bin/play", 0, 0, 0, 2, 0, "/music/list.m3u"}},
    StartupCase{"blanks and zeros convert", validStore({{"Leftclick", " 01 "}}), true, false,
                validStore({{"Leftclick", " 01 "}}), true, false, false, false,
                {"/opt/player/bin/play", 1, 0, 0, 0, 0, "/music/list.m3u"}},
    // A broken check-box key resets only itself; the location and the rest survive,
    // and every control then holds what the store holds, so Apply writes back the same.
    StartupCase{"a word in Leftclick", validStore({{"Leftclick", "yes"}}), true, false,
                validStore({{"Leftclick", "0"}}), true, false, false, false,
                {"/opt/player/bin/play", 0, 0, 0, 0, 0, "/music/list.m3u"}},
    // Apply is left as the click handlers that ran before the failure left it.
    StartupCase{"autoplay out of range", validStore({{"Leftclick", "1"}, {"autoplay", "3"}, {"Startupsys", "1"}}),
                true, false, validStore({{"Leftclick", "1"}, {"autoplay", "0"}, {"Startupsys", "1"}}), true, false,
                false, true, {"/opt/player/bin/play", 1, 0, 0, 1, 0, "/music/list.m3u"}},
    StartupCase{"broken autoplay keeps Startupsys and starthide",
                validStore({{"Leftclick", "1"}, {"autoplay", "7"}, {"Startup", "1"}, {"starthide", "1"}}), true, false,
                validStore({{"Leftclick", "1"}, {"Startup", "1"}, {"starthide", "1"}}), true, false, false, true,
                {"/opt/player/bin/play", 1, 0, 0, 0, 1, "/music/list.m3u"}},
    StartupCase{"only three keys, one broken", Store{{"autoplay", "7"}, {"Startupsys", "0"}, {"starthide", "1"}},
                true, true, Store{{"Location", ""}, {"Leftclick", "0"}, {"m3u_to_play", ""}, {"autoplay", "0"},
                                  {"Startup", "0"}, {"Startupsys", "0"}, {"starthide", "1"}},
                true, false, false, false, {kDefaultLocation, 0, 0, 0, 0, 1, ""}},
    // Not Qt's format: rewritten with the defaults, and that rewrite is no failure.
    StartupCase{"binary garbage", StoreGiven::bytes(QByteArray("\x00\x01\x02\xff garbage \x00", 14)), true, true,
                kDefaults, true, false, false, false, {kDefaultLocation, 0, 0, 0, 1, 0, ""}},
    // Nothing can be read or written: the program runs on the defaults and says so once.
    StartupCase{"a folder in the store's place", StoreGiven::folder(), true, true, Store{}, true, false, false,
                false, {kDefaultLocation, 0, 0, 0, 1, 0, ""}, true},
    // Opening a FIFO would wait for a writer for good.
    StartupCase{"a FIFO in the store's place", StoreGiven::fifo(), true, true, Store{}, true, false, false,
                false, {kDefaultLocation, 0, 0, 0, 1, 0, ""}, true},
    StartupCase{"missing starthide", [] { Store s = validStore(); s.erase("starthide"); return s; }(), true, false,
                validStore(), true, false, false, true, {"/opt/player/bin/play", 0, 0, 0, 0, 0, "/music/list.m3u"}},
    StartupCase{"location with blanks", validStore({{"Location", "/opt/My Player/play it"}}), true, false,
                validStore({{"Location", "/opt/My Player/play it"}}), true, false, false, false,
                {"/opt/My Player/play it", 0, 0, 0, 0, 0, "/music/list.m3u"}}));

// For tests that go on to act on the window or need several windows in turn, which a row of the
// table cannot express. Each test writes its own store before it constructs a window.
class StartupFixture : public ::testing::Test, protected foundationtest::Services {};

// Whatever the store file holds, start-up takes the defaults path and goes on.
TEST_F(StartupFixture, UnreadableStoreTakesTheDefaultsPath)
{
    // The bytes include zeros, so the length is passed below: sizeof counts the literal's closing
    // zero, and taking 1 off leaves 14. A constructor that looks for the end itself would stop at
    // the first byte and give an empty array.
    const char binary[] = "\x00\x01\x02\xff garbage \x00";
    const QByteArray garbage[] = {QByteArray(binary, sizeof binary - 1), QByteArray("[Mp3 Player\n==\n")};
    for (const QByteArray& bytes : garbage) {
        // The recorder outlives the loop round, so without this shown[0] could be the message from
        // the previous window.
        boxes.shown.clear();
        // Written anew in each round because the previous start-up may have replaced the damaged
        // file with defaults, which would turn the second round into an ordinary start.
        testsupport::writeStoreFile(bytes);
        frmmain window;
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.cmd_ok->isHidden());
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown[0].text, kLocationMessage);
    }
}

TEST_F(StartupFixture, DefaultsThatCannotBeSavedAreReportedOnceNamingTheFile)
{
    // An existing store file would make mkpath fail and leave a readable store, so the path is
    // cleared first.
    testsupport::clearStore();
    QDir().mkpath(testsupport::storePath()); // a folder where the file should be
    frmmain window;
    // Exactly two boxes: the missing location, then one failure for the whole set of defaults
    // rather than one for each key.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, kLocationMessage);
    EXPECT_TRUE(boxes.shown[1].text.contains(testsupport::storePath())) << boxes.shown[1].text.toStdString();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartupFixture, AutoplayStartsThePlayerAloneThenWithTheStoredList)
{
    // The stand-in judges the program as the real starter would, so it must exist.
    testsupport::writeStore(validStore({{"Location", "/usr/bin/true"}, {"Leftclick", "1"}, {"autoplay", "1"}}));
    frmmain window;
    // With "autoplay" at 1 and "Leftclick" at 1 the player is started twice, first without
    // arguments and then with the stored list. The ASSERT protects the indexing below.
    ASSERT_EQ(processes.starts.size(), 2u);
    EXPECT_EQ(processes.starts[0].program, QStringLiteral("/usr/bin/true"));
    EXPECT_TRUE(processes.starts[0].arguments.isEmpty());
    EXPECT_EQ(processes.starts[1].arguments, QStringList{QStringLiteral("/music/list.m3u")});
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartupFixture, OkHidesTheWindowAndTheRightButtonBringsItBack)
{
    // "Startupsys" of 1 sends start-up to the tray, so the window begins hidden and there is an
    // icon to click.
    testsupport::writeStore(validStore({{"Startupsys", "1"}}));
    frmmain window;
    ASSERT_FALSE(window.isVisible());
    // The first argument is the message and the second the mouse event. The window reacts when the
    // message equals the one in the icon's record, so this call also relies on that one being
    // kMouseMove.
    window.trayNotification(platform::kMouseMove, platform::kRightButtonDown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.cmd_ok->isVisible());
    window.cmd_ok->click();
    EXPECT_FALSE(window.isVisible());
    // Releases, double clicks and passing over do nothing.
    for (int code : {platform::kMouseMove, platform::kLeftButtonUp, platform::kLeftButtonDoubleClick,
                     platform::kRightButtonUp, platform::kRightButtonDoubleClick, platform::kMiddleButtonDown})
        window.trayNotification(app::TrayIconData.uCallbackMessage, code);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(processes.starts.empty());
    // Only the message the icon's record asked for counts.
    window.trayNotification(app::TrayIconData.uCallbackMessage + 1, platform::kRightButtonDown);
    EXPECT_FALSE(window.isVisible());
}

// The tray's left click may wait in a dialog; a click arriving meanwhile is ignored.
TEST_F(StartupFixture, NotificationsDuringAnotherAreIgnored)
{
    // "Leftclick" is 0 in validStore(), so a left click asks for a file and goes through the
    // dialogs object replaced below.
    testsupport::writeStore(validStore({{"Startupsys", "1"}}));
    frmmain window;
    // Stands in for a dialog that is still open while more clicks arrive: choose() calls back into
    // the window before it returns, so the second notification runs inside the first.
    class ReenteringDialogs final : public platform::FileDialogs {
    public:
        frmmain* window = nullptr;
        int shown = 0;
        QString choose(const platform::FileDialogRequest&) override
        {
            // Counted before calling back, so a nested dialog would show up as 2 instead of 1.
            ++shown;
            // If this were not ignored, it would enter choose() again and recurse without end. The
            // right click after it would show the window, so the two expectations below cover one
            // click each.
            window->trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
            window->trayNotification(platform::kMouseMove, platform::kRightButtonDown);
            // An empty result means that no file was chosen, so the click ends without anything to
            // play.
            return {};
        }
    } reentering;
    // Must be set before the first click, because choose() uses the pointer without checking it.
    reentering.window = &window;
    // Replaces the dialogs for the whole process, not just for this window.
    platform::setFileDialogs(&reentering);
    window.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    EXPECT_EQ(reentering.shown, 1);
    EXPECT_FALSE(window.isVisible());
    // Cleared again afterwards: the next click works.
    window.trayNotification(platform::kMouseMove, platform::kLeftButtonDown);
    // A guard that stayed set after the first click would leave this at 1.
    EXPECT_EQ(reentering.shown, 2);
    // Put back before the local object goes out of scope, or the process would keep a pointer to a
    // destroyed object. The checks in between are EXPECTs, so a failure does not skip this line.
    platform::setFileDialogs(&dialogs);
}

TEST_F(StartupFixture, ConfigureHidesTheMainWindowAndShowsTheConfiguration)
{
    // With this store the main window starts visible, so finding it hidden after the click shows
    // that the button did it.
    testsupport::writeStore(validStore());
    frmmain window;
    window.cmd_config->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.config()->isVisible());
}

TEST_F(StartupFixture, ExitRemovesTheIconAndEndsTheProgram)
{
    testsupport::writeStore(validStore({{"Startupsys", "1"}}));
    frmmain window;
    // Makes sure there is an icon, so that the 0 after the exit means removed and not never added.
    ASSERT_EQ(tray.iconsShown, 1);
    // Brings the window back from the tray; opening the configuration next means the exit has a
    // second visible window to take down.
    window.trayNotification(platform::kMouseMove, platform::kRightButtonDown);
    window.cmd_config->click();
    // The spy counts emissions from its construction on, so it has to exist before the click.
    QSignalSpy ending(&window, &frmmain::programEnding);
    window.cmd_quite->click();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_EQ(tray.iconsShown, 0);
    // The last tray call is checked because adding the icon at start-up was recorded in the same
    // list.
    EXPECT_EQ(tray.calls.back().operation, platform::kTrayDelete);
    EXPECT_FALSE(window.isVisible());
    // The configuration window goes without its handlers: nothing written, no question.
    EXPECT_FALSE(window.config()->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StartupFixture, ExitWithoutAnIconRemovesNothingAndEnds)
{
    testsupport::writeStore(validStore());
    frmmain window;
    QSignalSpy ending(&window, &frmmain::programEnding);
    window.cmd_quite->click();
    EXPECT_EQ(ending.count(), 1);
    // Exit asks for a delete even though no icon was added, and that is the only tray call:
    // start-up in window mode made none.
    ASSERT_EQ(tray.calls.size(), 1u);
    EXPECT_EQ(tray.calls[0].operation, platform::kTrayDelete);
    EXPECT_EQ(tray.calls[0].data.cbSize, 0u); // the record was never filled
}

TEST_F(StartupFixture, ClosedByTheSystemHidesWhileTheIconRemains)
{
    testsupport::writeStore(validStore({{"Startupsys", "1"}}));
    frmmain window;
    window.trayNotification(platform::kMouseMove, platform::kRightButtonDown);
    QSignalSpy ending(&window, &frmmain::programEnding);
    // close() sends the window a close event, the way a window manager's request arrives, and does
    // not go through the Exit button.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ending.count(), 0);
    EXPECT_EQ(tray.iconsShown, 1);
    // The window was hidden and not destroyed, so the icon can still bring it back after a close.
    window.trayNotification(platform::kMouseMove, platform::kRightButtonDown);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartupFixture, ClosedByTheSystemWithoutAnIconEndsTheProgram)
{
    testsupport::writeStore(validStore());
    frmmain window;
    QSignalSpy ending(&window, &frmmain::programEnding);
    // The same call as in the test before, but without an icon nothing could bring a hidden window
    // back, so here it ends the program.
    window.close();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StartupFixture, MainWindowLayout)
{
    testsupport::writeStore(validStore());
    frmmain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tunewell"));
    EXPECT_EQ(window.size(), QSize(289, 311));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // positions below depend on.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    // The result is nonzero if even one of the three hints is set, so this asks that all of them
    // are absent.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.windowIcon().isNull());

    // Geometry is relative to the parent widget, which is why the parent is checked along with the
    // position.
    struct Place {
        const char* name;
        QString caption;
        QRect at;
        bool enabled;
        QWidget* parent;
    };
    // The frame starts at 0,0, so positions in it and in the window coincide: CMD_UP belongs to
    // the window yet lines up with cmd_first and cmd_down in the frame.
    QWidget* f = window.f;
    const Place places[] = {
        {"cmd_first", "First", {240, 24, 41, 25}, false, f},   {"CMD_UP", "Up", {240, 56, 41, 25}, false, &window},
        {"cmd_down", "Down", {240, 88, 41, 25}, false, f},     {"cmd_last", "Last", {240, 120, 41, 25}, false, f},
        {"cmd_add", "Add", {8, 160, 65, 25}, true, f},         {"cmd_delete", "Delete", {88, 160, 65, 25}, false, f},
        {"cmd_play", "Play", {168, 160, 65, 25}, false, f},    {"cmd_Random", "Random", {8, 192, 65, 25}, false, f},
        {"cmd_save", "Save As..", {88, 192, 65, 25}, false, f}, {"cmd_load", "Load", {168, 192, 65, 25}, true, f},
        {"cmd_player", "Play List", {8, 224, 65, 25}, true, f}, {"cmd_find", "Find", {88, 224, 65, 25}, true, f},
        {"cmd_config", "Configure", {8, 280, 65, 25}, true, &window},
        {"cmd_ok", "Ok", {88, 280, 65, 25}, true, &window},
        {"cmd_quite", "Exit", {168, 280, 65, 25}, true, &window},
    };
    for (const Place& p : places) {
        // The search goes through nested children and matches the object name with its case, so
        // CMD_UP must be spelled as it is in the window.
        auto* button = window.findChild<QPushButton*>(QLatin1String(p.name));
        ASSERT_NE(button, nullptr) << p.name;
        EXPECT_EQ(button->text(), p.caption) << p.name;
        EXPECT_EQ(button->geometry(), p.at) << p.name;
        EXPECT_EQ(button->isEnabled(), p.enabled) << p.name;
        EXPECT_EQ(button->parentWidget(), p.parent) << p.name;
        EXPECT_FALSE(button->autoDefault()) << p.name;
        EXPECT_FALSE(button->isDefault()) << p.name;
    }
    // The frame ends at 257. The lowest buttons in it end at 224 + 25 = 249, while the row at 280
    // lies below it and belongs to the window.
    EXPECT_EQ(window.f->geometry(), QRect(0, 0, 289, 257));
    EXPECT_EQ(window.lst_mp3->geometry(), QRect(8, 16, 225, 134));
    // Hidden, yet still expected in the tab order below, because Qt's focus chain keeps hidden
    // widgets.
    EXPECT_TRUE(window.List2->isHidden());
    EXPECT_FALSE(window.lst_mp3->accessibleName().isEmpty());

    // Tab order as laid out, across the frame and the window.
    const QStringList order = {"lst_mp3",   "cmd_delete", "cmd_add",    "cmd_Random", "cmd_play", "cmd_save",
                               "cmd_load",  "List1",      "cmd_ok",     "cmd_config", "cmd_quite", "cmd_find",
                               "cmd_player", "CMD_UP",    "cmd_down",   "List2",      "cmd_first", "cmd_last"};
    QStringList seen;
    // The focus chain is a ring, so the walk ends when it comes back to its start. Widgets not
    // named in the list, such as the frame, are passed over, and a name is taken the first time it
    // appears.
    QWidget* w = window.lst_mp3;
    do {
        if (order.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window.lst_mp3);
    EXPECT_EQ(seen, order);
}

// The configuration window is built on first need, not at start-up: its build
// would come before the main window is mapped.
int configWindowsBuilt()
{
    int built = 0;
    // Qt lists hidden windows here too, so a configuration window that was built but not shown is
    // counted. The comparison yields 0 or 1, which is added.
    for (QWidget* window : QApplication::topLevelWidgets())
        built += qobject_cast<frmconfig*>(window) != nullptr;
    return built;
}

TEST_F(StartupFixture, StartingBuildsNoConfigurationWindowUntilOneIsNeeded)
{
    const std::pair<const char*, StoreGiven> stores[] = {
        {"window mode", validStore()},
        {"tray mode with autoplay",
         validStore({{"Location", "/usr/bin/true"}, {"Leftclick", "1"}, {"autoplay", "1"}, {"Startupsys", "1"}})},
        {"empty store, the defaults path", std::nullopt},
        {"a broken check box, the defaults path", validStore({{"Leftclick", "1"}, {"Startup", "x"}})},
    };
    for (const auto& [name, store] : stores) {
        SCOPED_TRACE(name);
        store.make();
        frmmain window;
        // Has to come before window.config(), because that call builds the window being counted.
        EXPECT_EQ(configWindowsBuilt(), 0);
        frmconfig* config = window.config();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(configWindowsBuilt(), 1);
        // A second call must return the same window; a new one would lose the values that the
        // first one holds.
        EXPECT_EQ(window.config(), config);
        EXPECT_FALSE(config->isVisible());
    }
    // The main window of the last round is destroyed by now and its configuration window with it,
    // which also lets each round start from 0.
    EXPECT_EQ(configWindowsBuilt(), 0);
}

// Whatever start-up went through, the configuration window shows what the
// fill left in it: the values, the caption and the enabled states its click
// handlers gave, the unsaved-changes mark, and Apply writes the same bytes.
struct ShownCase {
    const char* name;
    StoreGiven store;
    Controls controls;
    QStringList disabled; // the window's named controls that are disabled, sorted
    bool mainShown;
    // Can differ from the given store: with "Startup" and "starthide" both 1, the fill clears
    // chk_min, so Apply stores "Startup" as 0. Start-up alone leaves that 1 in place, as the
    // Startup table expects.
    Store applied;        // what Apply then stores
};

// Has to be in this namespace for the same reason as the overload for StartupCase.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationShown : public ::testing::TestWithParam<ShownCase>, protected foundationtest::Services {};

TEST_P(ConfigurationShown, AsTheStartUpFillLeftIt)
{
    const ShownCase& c = GetParam();
    c.store.make();
    frmmain window;
    // Checked before the configuration window is asked for, so this is the state that start-up
    // alone produced.
    ASSERT_EQ(window.isVisible(), c.mainShown);
    frmconfig& config = *window.config();

    expectControls(config, c.controls);

    QStringList disabled;
    QStringList hidden;
    // The search covers nested children. Unnamed widgets and those whose names begin with "qt_",
    // which Qt uses for its own inner parts, are left out so that the lists hold just the window's
    // own controls.
    for (QWidget* control : config.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (!control->isEnabled())
            disabled << name;
        // The configuration window is not shown here, so isVisible() would be false for all its
        // controls; isHidden() picks out the one hidden on its own account.
        if (control->isHidden())
            hidden << name;
    }
    // Makes the comparison independent of the order in which the controls were created. The sort
    // is by character code, so expected lists must put "Text1" before the lower-case names.
    disabled.sort();
    EXPECT_EQ(disabled, c.disabled);
    EXPECT_EQ(hidden, QStringList{QStringLiteral("chk_hide")});

    // The handler is called directly because click() does nothing on a disabled button, and Apply
    // is disabled in many of the rows. It runs after the enabled states are read, so those still
    // show what start-up left.
    config.cmd_apply_Click();
    EXPECT_EQ(testsupport::readStore(), c.applied);
}

// Compared with kCheck1Set this adds cmd_locatemp3 and txt_m3u, the two that are enabled while
// Check1 is 1. Both lists hold cmd_apply, meaning no unsaved changes; rows with a failure after
// "Leftclick" 1 write out a list without it.
const QStringList kCheck1Clear = {"Text1", "cmd_apply", "cmd_locatemp3", "txt_location", "txt_m3u"};
const QStringList kCheck1Set = {"Text1", "cmd_apply", "txt_location"};

// The "starthide" rows show the link between two boxes. With "Startup" 1 and "starthide" 1,
// chk_min ends at 0 and Apply stores 0; with "starthide" broken it is reset to 0, clears nothing,
// and chk_min keeps its 1 through Apply.
INSTANTIATE_TEST_SUITE_P(Table, ConfigurationShown, ::testing::Values(
    ShownCase{"valid", validStore(), {"/opt/player/bin/play", 0, 0, 0, 0, 0, "/music/list.m3u"}, kCheck1Clear, true,
              validStore()},
    ShownCase{"play the list, starthide clears Startup",
              validStore({{"Leftclick", "1"}, {"Startup", "1"}, {"starthide", "1"}}),
              {"/opt/player/bin/play", 1, 0, 0, 0, 1, "/music/list.m3u"}, kCheck1Set, true,
              validStore({{"Leftclick", "1"}, {"starthide", "1"}})},
    // Greyed: Check1's handler ran and took its three controls away.
    ShownCase{"greyed Leftclick", validStore({{"Leftclick", "2"}}),
              {"/opt/player/bin/play", 2, 0, 0, 0, 0, "/music/list.m3u"},
              {"Text1", "chk_play", "cmd_apply", "cmd_locatemp3", "txt_location", "txt_m3u"}, true,
              validStore({{"Leftclick", "2"}})},
    ShownCase{"tray mode", validStore({{"Leftclick", "1"}, {"Startupsys", "1"}}),
              {"/opt/player/bin/play", 1, 0, 0, 1, 0, "/music/list.m3u"}, kCheck1Set, false,
              validStore({{"Leftclick", "1"}, {"Startupsys", "1"}})},
    ShownCase{"empty location", validStore({{"Location", ""}}),
              {kDefaultLocation, 0, 0, 0, 0, 0, "/music/list.m3u"}, kCheck1Clear, true,
              validStore({{"Location", kDefaultLocation}})},
    // The defaults path: Apply stays marked as the handlers before the failure left it.
    ShownCase{"broken autoplay after Leftclick 1", validStore({{"Leftclick", "1"}, {"autoplay", "3"}, {"Startupsys", "1"}}),
              {"/opt/player/bin/play", 1, 0, 0, 1, 0, "/music/list.m3u"}, {"Text1", "txt_location"}, true,
              validStore({{"Leftclick", "1"}, {"Startupsys", "1"}})},
    ShownCase{"broken starthide", validStore({{"Leftclick", "1"}, {"Startup", "1"}, {"starthide", "x"}}),
              {"/opt/player/bin/play", 1, 0, 1, 0, 0, "/music/list.m3u"}, {"Text1", "txt_location"}, true,
              validStore({{"Leftclick", "1"}, {"Startup", "1"}})},
    ShownCase{"a word in Leftclick", validStore({{"Leftclick", "yes"}, {"Startup", "1"}}),
              {"/opt/player/bin/play", 0, 0, 1, 0, 0, "/music/list.m3u"}, kCheck1Clear, true,
              validStore({{"Startup", "1"}})},
    ShownCase{"empty store", std::nullopt, {kDefaultLocation, 0, 0, 0, 1, 0, ""}, kCheck1Clear, true,
              [] { Store s = kDefaults; s["Location"] = kDefaultLocation; return s; }()}));

} // namespace
