/*
 * Checks window centring, the conversion of twips to pixels, and how Qt's messages are held while
 * the platform starts. The centring arithmetic runs over a table of plain integers, then
 * CenterForm is tried on real widgets, which need a QApplication made beforehand. The start tests
 * record passed-on messages through recordMessage in the shared g_passedOn, so the test that
 * compares it clears it first. The failing start ends its process, so it runs in a forked child
 * that reports through a pipe and its exit status.
 */
#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/twips.h"

#include <QLoggingCategory>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct CenterCase {
    int screenWidth, screenHeight, windowWidth, windowHeight;
    int left, top;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CenterCase; without it a failing row is printed as raw bytes.
void PrintTo(const CenterCase& c, std::ostream* os)
{
    *os << c.windowWidth << "x" << c.windowHeight << " on " << c.screenWidth << "x" << c.screenHeight;
}

class Centering : public ::testing::TestWithParam<CenterCase> {};

TEST_P(Centering, HalvesTheDifferenceTruncatingTowardZero)
{
    const auto& c = GetParam();
    const auto at = platform::centeredPosition(c.screenWidth, c.screenHeight, c.windowWidth, c.windowHeight);
    EXPECT_EQ(at.left, c.left);
    EXPECT_EQ(at.top, c.top);
}

// In the first row (15360 - 4335) / 2 is 5512.5 and gives 5512; in the fifth (800 - 1801) / 2 is
// -500.5 and gives -500.
INSTANTIATE_TEST_SUITE_P(Table, Centering, ::testing::Values(
    CenterCase{15360, 11520, 4335, 4665, 5512, 3427},   // 1024 x 768 screen, the main window
    CenterCase{1000, 1000, 1000, 1000, 0, 0},           // exactly the screen's size
    CenterCase{1001, 1001, 1000, 1000, 0, 0},           // an odd remainder is dropped
    CenterCase{1000, 1000, 1003, 1001, -1, 0},          // -3 / 2 truncates toward zero: -1
    CenterCase{1000, 800, 3000, 1801, -1000, -500},     // larger than the screen: negative
    CenterCase{0, 0, 0, 0, 0, 0}));

TEST(CenterForm, PlacesAnUnshownWindowInTheMiddleOfTheWholeScreen)
{
    QWidget window;
    window.resize(300, 200);
    CenterForm(&window);
    const QSize screen = platform::screenSize(&window);
    EXPECT_EQ(window.x(), (screen.width() - 300) / 2);
    EXPECT_EQ(window.y(), (screen.height() - 200) / 2);
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(CenterForm, AWindowLargerThanTheScreenGoesToNegativeCoordinates)
{
    QWidget window;
    const QSize screen = platform::screenSize(&window);
    window.resize(screen.width() + 100, screen.height() + 40);
    CenterForm(&window);
    // The overhang is shared by both sides: -100 / 2 = -50 across and -40 / 2 = -20 down, with no
    // clamping to 0.
    EXPECT_EQ(window.x(), -50);
    EXPECT_EQ(window.y(), -20);
}

TEST(Twips, FifteenToAPixel)
{
    EXPECT_EQ(platform::twipsToPixels(4335), 289);
    // Position and size are both divided by 15: 120 gives 8, 240 gives 16, 3375 gives 225 and 2010
    // gives 134.
    EXPECT_EQ(platform::twipsRect(120, 240, 3375, 2010), QRect(8, 16, 225, 134));
}

// While the application object is made, Qt's messages are held, and passed
// on afterwards as they came; a platform that cannot start on a display that
// cannot be opened is told about in the program's words, and nothing else.
std::vector<std::string> g_passedOn;
void recordMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_passedOn.push_back(std::string(context.category ? context.category : "") + ": " + text.toStdString());
}

TEST(PlatformStart, HoldsQtsMessagesUntilTheStartIsOverThenPassesThemOnInOrder)
{
    g_passedOn.clear();
    // The recorder goes in before the start is made, so that it is the handler the held messages
    // are passed on to.
    const QtMessageHandler before = qInstallMessageHandler(recordMessage);
    {
        platform::PlatformStart start([](const QString&) { std::_Exit(3); });
        qWarning("first");
        const QLoggingCategory category("qt.qpa.test");
        qCWarning(category) << "second";
        EXPECT_TRUE(g_passedOn.empty());
        start.end();
        EXPECT_EQ(g_passedOn, (std::vector<std::string>{"default: first", "qt.qpa.test: second"}));
        qWarning("after");
        EXPECT_EQ(g_passedOn.back(), "default: after");
    }
    EXPECT_EQ(g_passedOn.size(), 3u); // ending twice passes nothing on twice
    qInstallMessageHandler(before);
}

int g_toldProblem = -1; // where the child writes what it was told

TEST(PlatformStart, APlatformThatCannotStartOnAnUnopenableDisplayIsToldInOneLine)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        g_toldProblem = pipeEnds[1];
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DISPLAY", ":1999", 1);
        qInstallMessageHandler(recordMessage);
        platform::PlatformStart start([](const QString& problem) {
            const std::string told = problem.toStdString();
            (void)!::write(g_toldProblem, told.data(), told.size());
            // _Exit runs no destructors or exit handlers, which in the child are copies of the
            // parent's.
            std::_Exit(3);
        });
        qWarning("held, then dropped");
        qFatal("no platform");
        std::_Exit(4); // not reached: Qt aborts when a fatal message returns
    }
    ::close(pipeEnds[1]);
    std::string told;
    char buffer[256];
    // read returns 0 once no write end is open, so the parent has to close its own copy first or
    // this loop would wait forever.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An abort by qFatal would end the child with a signal and fail here, so passing shows that
    // the callback ran first.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(told, "cannot open the display :1999; start Tunewell from a desktop session.");
}

} // namespace

