#include "platform/desktop.h"
#include "platform/twips.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CenterCase {
    int screenWidth, screenHeight, windowWidth, windowHeight;
    int left, top;
};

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
    EXPECT_EQ(window.x(), -50);
    EXPECT_EQ(window.y(), -20);
}

TEST(Twips, FifteenToAPixel)
{
    EXPECT_EQ(platform::twipsToPixels(4335), 289);
    EXPECT_EQ(platform::twipsRect(120, 240, 3375, 2010), QRect(8, 16, 225, 134));
}

} // namespace
