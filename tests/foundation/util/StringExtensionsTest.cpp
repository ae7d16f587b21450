#include "foundation/util/StringExtensions.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

struct ReverseCase {
    const char* input;
    const char* expected;
};

class ReverseNumberWithSeparatorTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseNumberWithSeparatorTest, ReordersDigitGroups) {
    EXPECT_EQ(StringExtensions::ReverseNumberWithSeparator(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverseNumberWithSeparatorTest,
                         ::testing::Values(ReverseCase{"1,234,567", "567,234,1"}, ReverseCase{"3.5", "5.3"},
                                           ReverseCase{"1,234.5", "5,234,1"},
                                           ReverseCase{"Level 12 of 345", "Level 12 of 345"}, ReverseCase{"", ""},
                                           ReverseCase{"12, x", ",12 x"},
                                           // Persian digits and letters around the number.
                                           ReverseCase{"سکه ۱,۲۵۰ تومان", "سکه ۲۵۰,۱ تومان"},
                                           // Arabic-Indic digits are digits too, and the run ends at a letter.
                                           ReverseCase{"٣.٥x10,000", "٥.٣x000,10"},
                                           // A lone separator is a run of two empty pieces.
                                           ReverseCase{"Done.", "Done."}));

TEST(ReverseNumberSequenceTest, JoinsWithCommaWhenTheRunHoldsOne) {
    EXPECT_EQ(StringExtensions::ReverseNumberSequence("1.2.3"), "3.2.1");
    EXPECT_EQ(StringExtensions::ReverseNumberSequence("1.2,3"), "3,2,1");
    EXPECT_EQ(StringExtensions::ReverseNumberSequence("42"), "42");
}

TEST(ReverseNumberWithSeparatorTest, MalformedBytesPassThrough) {
    const std::string text = std::string("a\xff") + "1,2" + "\xc3";
    EXPECT_EQ(StringExtensions::ReverseNumberWithSeparator(text), std::string("a\xff") + "2,1" + "\xc3");
}

} // namespace
} // namespace foundation
