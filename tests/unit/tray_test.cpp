/*
 * Tests how the program puts its tray icon up and takes it down, mostly against a service that
 * records each call instead of showing anything. AddTrayIcon fills the global app::TrayIconData
 * from a window and passes it to the service, and RemoveTrayIcon passes that same global again, so
 * an add has to come before a remove that is meant to find an icon. Further tests cover the window
 * and icon handles carried in the record, and a table checks how activation reasons become mouse
 * event codes.
 */
#include "app/tray.h"
#include "platform/controls.h"
#include "support/recording_services.h"
#include "platform/trayicon.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <vector>

namespace {

class Tray : public ::testing::Test {
protected:
    // The record is a global that outlives a test. Without this reset,
    // RemovingAnUnfilledRecordRemovesNothing could find the icon of an earlier test still named in
    // it.
    void SetUp() override { app::TrayIconData = {}; }
    void TearDown() override { app::TrayIconData = {}; }
};

TEST_F(Tray, AddFillsTheRecordAndHandsItOver)
{
    platform::RecordingTrayService tray;
    QWidget window;
    auto* image = new QLabel(&window);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/tunewell.xpm")));

    EXPECT_NE(AddTrayIcon(QStringLiteral("Tunewell"), &window), 0);

    ASSERT_EQ(tray.calls.size(), 1u);
    EXPECT_EQ(tray.calls[0].operation, platform::kTrayAdd);
    const platform::TrayIconData& data = tray.calls[0].data;
    EXPECT_EQ(data.cbSize, 88u);
    EXPECT_NE(data.hWnd, 0u);
    EXPECT_EQ(platform::windowFromHandle(data.hWnd), &window);
    EXPECT_EQ(data.uID, data.hWnd);
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, 512u);
    EXPECT_NE(data.hIcon, 0u);
    EXPECT_STREQ(data.szTip.data(), "Tunewell");
    // Compares raw bytes, so the bytes behind the tip's NUL count as well.
    EXPECT_EQ(std::memcmp(&app::TrayIconData, &data, sizeof data), 0);
}

// Each start-up of the fuzz target made and destroyed a main window, and the
// handle table kept an entry for every one of them.
TEST_F(Tray, AWindowThatIsGoneLetsGoOfItsHandle)
{
    std::vector<std::uint32_t> handles;
    for (int start = 0; start < 3; ++start) {
        QWidget window;
        handles.push_back(platform::windowHandle(&window));
        EXPECT_EQ(platform::windowHandle(&window), handles.back());
        // A count of 1 in the second and third round shows that the entry of the window destroyed
        // at the end of the round before is gone.
        EXPECT_EQ(platform::windowHandlesHeld(), 1u) << start;
    }
    for (const std::uint32_t handle : handles)
        EXPECT_EQ(platform::windowFromHandle(handle), nullptr);
    // The set drops duplicates, so equal sizes mean three different handles: a stale handle cannot
    // come to name a later window.
    EXPECT_EQ(std::set<std::uint32_t>(handles.begin(), handles.end()).size(), handles.size());
}

// Icon handles are never given back, so every window that shows the program's
// icon must hand over the same icon: else each new main window kept one more
// copy of all its sizes for the rest of the process.
TEST_F(Tray, EveryWindowHandsOverTheSameProgramIcon)
{
    platform::RecordingTrayService tray;
    std::uint32_t first = 0;
    for (int start = 0; start < 3; ++start) {
        QWidget window;
        window.setWindowIcon(platform::programIcon());
        (new QLabel(&window))->setObjectName(QStringLiteral("Image1"));
        ASSERT_NE(AddTrayIcon(QStringLiteral("Tunewell"), &window), 0);
        const std::uint32_t icon = tray.calls.back().data.hIcon;
        ASSERT_NE(icon, 0u);
        if (start == 0)
            first = icon;
        EXPECT_EQ(icon, first) << "start " << start;
        RemoveTrayIcon();
    }
    EXPECT_EQ(platform::iconFromHandle(first).cacheKey(), platform::programIcon().cacheKey());
}

TEST_F(Tray, RemoveHandsTheSameRecordOver)
{
    platform::RecordingTrayService tray;
    QWidget window;
    AddTrayIcon(QStringLiteral("Tunewell"), &window);
    EXPECT_NE(RemoveTrayIcon(), 0);
    ASSERT_EQ(tray.calls.size(), 2u);
    EXPECT_EQ(tray.calls[1].operation, platform::kTrayDelete);
    EXPECT_EQ(std::memcmp(&tray.calls[0].data, &tray.calls[1].data, sizeof(platform::TrayIconData)), 0);
    EXPECT_EQ(tray.iconsShown, 0);
}

TEST_F(Tray, LongTipIsCutBeforeTheTerminatingNul)
{
    platform::RecordingTrayService tray;
    QWidget window;
    AddTrayIcon(QString(100, QLatin1Char('x')), &window);
    const auto& tip = tray.calls.at(0).data.szTip;
    // Of 100 characters 63 remain. strlen relies on the NUL being there, so this also shows that
    // the cut text is terminated.
    EXPECT_EQ(std::strlen(tip.data()), 63u);
}

// The real service: an unfilled record names no icon, so nothing is removed.
TEST_F(Tray, RemovingAnUnfilledRecordRemovesNothing)
{
    EXPECT_EQ(RemoveTrayIcon(), 0);
    // Goes to the service directly with a zeroed record, so the result does not depend on what
    // RemoveTrayIcon does first.
    EXPECT_EQ(platform::trayService().notifyIcon(platform::kTrayDelete, platform::TrayIconData{}), 0);
}

struct ActivationCase {
    QSystemTrayIcon::ActivationReason reason;
    int code;
};

// GoogleTest finds this by argument type and prints the reason's number for a failed case in place
// of the struct's raw bytes.
void PrintTo(const ActivationCase& c, std::ostream* os) { *os << "reason " << int(c.reason); }

class Activation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, MapsToTheMouseEventCode)
{
    EXPECT_EQ(platform::eventCodeForActivation(GetParam().reason), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, Activation, ::testing::Values(
    ActivationCase{QSystemTrayIcon::Trigger, 513},
    ActivationCase{QSystemTrayIcon::Context, 516},
    ActivationCase{QSystemTrayIcon::DoubleClick, 515},
    ActivationCase{QSystemTrayIcon::MiddleClick, 519},
    ActivationCase{QSystemTrayIcon::Unknown, 0}));

} // namespace
