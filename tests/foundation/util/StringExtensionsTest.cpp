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
                                           ReverseCase{"Done.", "Done."},
                                           // Markup keeps its numbers; the text between tags is reordered.
                                           ReverseCase{"<size=2.1em>1,500</size> x", "<size=2.1em>500,1</size> x"},
                                           ReverseCase{"<color=#00C8FF>3.5</color>", "<color=#00C8FF>5.3</color>"},
                                           // A '<' that closes no tag is text, and so are the digits after it.
                                           ReverseCase{"a<1.2 <b>3.4", "a<2.1 <b>4.3"}));

TEST(ReverseNumberSequenceTest, JoinsWithCommaWhenTheRunHoldsOne) {
    EXPECT_EQ(StringExtensions::ReverseNumberSequence("1.2.3"), "3.2.1");
    EXPECT_EQ(StringExtensions::ReverseNumberSequence("1.2,3"), "3,2,1");
    EXPECT_EQ(StringExtensions::ReverseNumberSequence("42"), "42");
}

TEST(ReverseNumberWithSeparatorTest, MalformedBytesPassThrough) {
    const std::string text = std::string("a\xff") + "1,2" + "\xc3";
    EXPECT_EQ(StringExtensions::ReverseNumberWithSeparator(text), std::string("a\xff") + "2,1" + "\xc3");
}

TEST(EscapeRichTextTest, NoTagOpensInOutsideTextAndTheRestIsKept) {
    const std::string zwnj = "\xE2\x80\x8C";
    EXPECT_EQ(StringExtensions::EscapeRichText("<color=red>Ali</color>"), "<" + zwnj + "color=red>Ali<" + zwnj + "/color>");
    EXPECT_EQ(StringExtensions::EscapeRichText("علی > رضا"), "علی > رضا");
    EXPECT_EQ(StringExtensions::EscapeRichText(""), "");
}

} // namespace
} // namespace foundation
