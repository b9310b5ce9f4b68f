/*
 * Pins down which texts are accepted as whole numbers and as check box values. A table runs
 * toWholeNumber over accepted and refused spellings, and a second test shows checkBoxValue letting
 * through only part of that range. A refusal is an empty optional, which keeps it apart from a
 * valid 0.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

struct WholeNumberCase {
    const char* text;
    std::optional<int> expected;
};

// The quotes keep texts such as "" and " " visible in a failure message.
void PrintTo(const WholeNumberCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class WholeNumber : public ::testing::TestWithParam<WholeNumberCase> {};

TEST_P(WholeNumber, ConvertsOrRejects)
{
    const auto& c = GetParam();
    // The text is decoded as UTF-8, so the two bytes of the table's last row arrive as a single
    // character.
    EXPECT_EQ(settings::toWholeNumber(QString::fromUtf8(c.text)), c.expected) << "text: '" << c.text << "'";
}

// The texts a stored whole number may take, and those it may not.
INSTANTIATE_TEST_SUITE_P(Table, WholeNumber, ::testing::Values(
    WholeNumberCase{"0", 0},
    WholeNumberCase{"1", 1},
    WholeNumberCase{"2", 2},
    WholeNumberCase{" 1", 1},          // blanks around are allowed
    WholeNumberCase{"1 ", 1},
    WholeNumberCase{"\t 1 \t", 1},
    WholeNumberCase{"+1", 1},          // a sign
    WholeNumberCase{"-1", -1},
    WholeNumberCase{"001", 1},         // leading zeros
    WholeNumberCase{"32767", 32767},   // 16 bits at the most
    WholeNumberCase{"-32768", -32768},
    WholeNumberCase{"32768", std::nullopt},
    WholeNumberCase{"-32769", std::nullopt},
    WholeNumberCase{"99999999999999999999", std::nullopt},
    WholeNumberCase{"", std::nullopt}, // a missing key reads ""
    WholeNumberCase{" ", std::nullopt},
    WholeNumberCase{"+", std::nullopt},
    WholeNumberCase{"1.0", std::nullopt}, // no fractions
    WholeNumberCase{"1,5", std::nullopt},
    WholeNumberCase{"1e2", std::nullopt},
    WholeNumberCase{"0x1", std::nullopt},
    WholeNumberCase{"1 1", std::nullopt},
    WholeNumberCase{"- 1", std::nullopt},
    WholeNumberCase{"yes", std::nullopt},
    WholeNumberCase{"\xd9\xa1", std::nullopt} // an Arabic-Indic one is no decimal digit here
));

TEST(CheckBoxValue, TakesZeroOneAndTwoOnly)
{
    EXPECT_EQ(settings::checkBoxValue(QStringLiteral("0")), 0);
    EXPECT_EQ(settings::checkBoxValue(QStringLiteral("1")), 1);
    // Blanks around the digit are allowed here as well.
    EXPECT_EQ(settings::checkBoxValue(QStringLiteral(" 2")), 2);
    EXPECT_EQ(settings::checkBoxValue(QStringLiteral("3")), std::nullopt);
    // This is a valid whole number in the table above, so it is the narrower range that refuses
    // it.
    EXPECT_EQ(settings::checkBoxValue(QStringLiteral("-1")), std::nullopt);
    EXPECT_EQ(settings::checkBoxValue(QStringLiteral("")), std::nullopt);
}

} // namespace
