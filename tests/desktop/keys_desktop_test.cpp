// The X11 keystroke service and the program's Play List minimising, on a real
// X server with a window manager: stand-ins for the player's window log every
// key they get, and nothing may land anywhere but in the window that matched.
#include "app/frmmain.h"
#include "support/recording_services.h"
#include "platform/keystrokes.h"
#include "platform/keystrokes_x11.h"
#include "support/player_log.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

extern "C" {
#include <xdo.h>
}
#include <X11/Xlib.h>

// Readable failures: gtest finds these by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

constexpr int kWaitMs = 15000;

QStringList keys(const char* const (&names)[8])
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

const QStringList kMinimiseKeys = keys({"press Alt_L", "release Alt_L", "press Left", "release Left", "press Down",
                                        "release Down", "press n", "release n"});
const QStringList kSentinel{QStringLiteral("press z"), QStringLiteral("release z")};

// A top-level window with a title, logging the keys it receives
// (tests/desktop/winplay3_window.cpp).
class KeyLogWindow {
public:
    explicit KeyLogWindow(const QString& title, bool refuseFocus = false)
        : m_log(QDir(m_dir.path()).filePath(QStringLiteral("keys.log")))
    {
        QStringList arguments{QStringLiteral("--title"), title, QStringLiteral("--log"), m_log};
        if (refuseFocus)
            arguments.append(QStringLiteral("--refuse-focus"));
        m_process.start(QStringLiteral(TUNEWELL_WINPLAY3_WINDOW), arguments);
    }
    ~KeyLogWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Waits until the window manager has mapped the window; its id, or 0.
    Window waitMapped()
    {
        (void)QTest::qWaitFor([&] { return !lines().isEmpty(); }, kWaitMs); // checked below
        const QStringList all = lines();
        if (all.isEmpty() || !all.front().startsWith(QStringLiteral("mapped ")))
            return 0;
        m_id = all.front().mid(7).toULong();
        return m_id;
    }
    Window id() const { return m_id; }

    QStringList keysReceived() const
    {
        QStringList all = lines();
        if (!all.isEmpty())
            all.removeFirst(); // "mapped"
        return all;
    }
    QStringList waitForKeys(qsizetype count) const
    {
        (void)QTest::qWaitFor([&] { return keysReceived().size() >= count; }, kWaitMs); // the caller compares
        return keysReceived();
    }

private:
    QStringList lines() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_process;
    Window m_id = 0;
};

// The test's own hands on the display: what is active, activating a window,
// and typing a key wherever the focus is.
class Desktop {
public:
    Desktop() : m_xdo(xdo_new(nullptr))
    {
        if (m_xdo)
            m_xdo->quiet = 1;
    }
    ~Desktop()
    {
        if (m_xdo)
            xdo_free(m_xdo);
    }
    bool ok() const { return m_xdo != nullptr; }

    Window active() const
    {
        Window window = 0;
        return xdo_get_active_window(m_xdo, &window) == XDO_SUCCESS ? window : 0;
    }
    bool waitActive(Window window) const
    {
        return QTest::qWaitFor([&] { return active() == window; }, kWaitMs);
    }
    bool activate(Window window) const { return xdo_activate_window(m_xdo, window) == XDO_SUCCESS && waitActive(window); }
    void typeSentinel() const
    {
        xdo_send_keysequence_window(m_xdo, CURRENTWINDOW, "z", 12000);
        XFlush(m_xdo->xdpy);
    }

private:
    xdo_t* m_xdo;
};

class KeysDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.ok()) << "no X display";
        service = platform::makeX11WindowKeystrokes();
        ASSERT_TRUE(service) << "the X11 service could not open the display";
    }

    // Starts a window and waits until the window manager has it and, as it
    // does with every new window that takes input, has given it the focus: a
    // focus arriving late would move keys the test sends later.
    std::unique_ptr<KeyLogWindow> open(const QString& title, bool refuseFocus = false)
    {
        auto window = std::make_unique<KeyLogWindow>(title, refuseFocus);
        EXPECT_NE(window->waitMapped(), 0u) << "\"" << title.toStdString() << "\" did not appear";
        if (!refuseFocus)
            EXPECT_TRUE(desktop.waitActive(window->id())) << "\"" << title.toStdString() << "\" did not get the focus";
        return window;
    }
    // A window that is not the player's, made the active one: where stray keys would go.
    std::unique_ptr<KeyLogWindow> openDecoy()
    {
        auto decoy = open(QStringLiteral("Not Winplay3"));
        EXPECT_TRUE(desktop.activate(decoy->id())) << "the decoy window could not be activated";
        return decoy;
    }
    bool sendMinimiseKeys()
    {
        bool all = true;
        for (const char* notation : {"%", "{LEFT}", "{DOWN}", "n"})
            all = service->sendKeys(QString::fromLatin1(notation)) && all;
        return all;
    }
    // Keys sent later arrive later: once the sentinel has reached the decoy, any
    // stray key sent before it would be in its log too.
    QStringList decoyKeysAfterSentinel(const KeyLogWindow& decoy)
    {
        EXPECT_TRUE(desktop.activate(decoy.id()));
        const qsizetype before = decoy.keysReceived().size();
        desktop.typeSentinel();
        return decoy.waitForKeys(before + 2);
    }

    Desktop desktop;
    std::unique_ptr<platform::WindowKeystrokes> service;
};

TEST_F(KeysDesktop, Winplay3ReceivesAltLeftDownAndNInOrder)
{
    auto player = open(QStringLiteral("Winplay3"));
    auto decoy = openDecoy();

    ASSERT_TRUE(service->activateWindow(QStringLiteral("Winplay3")));
    EXPECT_EQ(desktop.active(), player->id());
    EXPECT_TRUE(sendMinimiseKeys());

    EXPECT_EQ(player->waitForKeys(kMinimiseKeys.size()), kMinimiseKeys);
    EXPECT_EQ(decoyKeysAfterSentinel(*decoy), kSentinel);
}

TEST_F(KeysDesktop, ExactTitleIsPreferredToOneBeginningWithIt)
{
    auto exact = open(QStringLiteral("Winplay3"));
    auto longer = open(QStringLiteral("Winplay3 - a.mp3")); // newer, so on top

    ASSERT_TRUE(service->activateWindow(QStringLiteral("Winplay3")));
    EXPECT_EQ(desktop.active(), exact->id());
    EXPECT_TRUE(service->sendKeys(QStringLiteral("n")));

    EXPECT_EQ(exact->waitForKeys(2), (QStringList{QStringLiteral("press n"), QStringLiteral("release n")}));
    EXPECT_EQ(decoyKeysAfterSentinel(*longer), kSentinel);
}

TEST_F(KeysDesktop, TitleBeginningWithItIsTakenWhenNoneIsExact)
{
    auto player = open(QStringLiteral("Winplay3 - a.mp3"));
    auto decoy = openDecoy(); // "Not Winplay3" contains the title but does not begin with it

    ASSERT_TRUE(service->activateWindow(QStringLiteral("Winplay3")));
    EXPECT_EQ(desktop.active(), player->id());
    EXPECT_TRUE(sendMinimiseKeys());

    EXPECT_EQ(player->waitForKeys(kMinimiseKeys.size()), kMinimiseKeys);
    EXPECT_EQ(decoyKeysAfterSentinel(*decoy), kSentinel);
}

TEST_F(KeysDesktop, NoSuchWindowSendsNothing)
{
    auto decoy = openDecoy();

    EXPECT_FALSE(service->activateWindow(QStringLiteral("Winplay3")));
    EXPECT_EQ(desktop.active(), decoy->id());
    EXPECT_FALSE(sendMinimiseKeys());

    EXPECT_EQ(decoyKeysAfterSentinel(*decoy), kSentinel);
}

TEST_F(KeysDesktop, RefusedActivationSendsNothing)
{
    // A window that takes no input: the window manager will not activate it.
    auto player = open(QStringLiteral("Winplay3"), true);
    auto decoy = openDecoy();

    EXPECT_FALSE(service->activateWindow(QStringLiteral("Winplay3")));
    EXPECT_EQ(desktop.active(), decoy->id());
    EXPECT_FALSE(sendMinimiseKeys());

    EXPECT_EQ(decoyKeysAfterSentinel(*decoy), kSentinel);
    EXPECT_TRUE(player->keysReceived().isEmpty()) << player->keysReceived().join(u',').toStdString();
}

TEST_F(KeysDesktop, NothingSentOnceAnotherWindowHasTakenOver)
{
    auto player = open(QStringLiteral("Winplay3"));
    auto decoy = open(QStringLiteral("Not Winplay3"));

    ASSERT_TRUE(service->activateWindow(QStringLiteral("Winplay3")));
    ASSERT_TRUE(desktop.activate(decoy->id()));
    EXPECT_FALSE(sendMinimiseKeys());

    EXPECT_EQ(decoyKeysAfterSentinel(*decoy), kSentinel);
    EXPECT_TRUE(player->keysReceived().isEmpty()) << player->keysReceived().join(u',').toStdString();
}

// The whole road: Play List with "Minimize Winplay on Startup" set starts the
// player and then minimises its window by keystrokes, through the real service.
TEST_F(KeysDesktop, PlayListWithChkMinSendsTheMinimiseKeysToWinplay3)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString playerLog = dir.filePath(QStringLiteral("player.log"));
    qputenv("TUNEWELL_FAKE_PLAYER_LOG", QFile::encodeName(playerLog));
    const QString playlist = dir.filePath(QStringLiteral("list.m3u"));
    {
        QFile file(playlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/music/a.mp3\r\n");
    }
    testsupport::writeStore({{QStringLiteral("Location"), QStringLiteral(TUNEWELL_FAKE_PLAYER)},
                             {QStringLiteral("Leftclick"), QStringLiteral("0")},
                             {QStringLiteral("m3u_to_play"), QString()},
                             {QStringLiteral("autoplay"), QStringLiteral("0")},
                             {QStringLiteral("Startup"), QStringLiteral("1")},
                             {QStringLiteral("Startupsys"), QStringLiteral("0")},
                             {QStringLiteral("starthide"), QStringLiteral("0")}});
    auto player = open(QStringLiteral("Winplay3"));
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    dialogs.answers.push_back(playlist);

    frmmain window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kWaitMs));
    window.cmd_player->click();

    EXPECT_EQ(player->waitForKeys(kMinimiseKeys.size()), kMinimiseKeys);
    EXPECT_EQ(desktop.active(), player->id());
    const auto starts = testsupport::waitForPlayerStarts(playerLog, 2);
    EXPECT_EQ(starts, (std::vector<QStringList>{{}, {playlist}}));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
}

} // namespace
