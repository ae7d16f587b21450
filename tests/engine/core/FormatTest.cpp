/*
 * Checks Format and ToText against .NET-style format strings, where an item such as {0:F2} names
 * an argument with an optional width and number format. A parameterised table feeds doubles
 * through the formats, while plain tests cover item syntax, integers and floats.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

using engine::Format;
using engine::ToText;

TEST(FormatTest, CompositeItemsAndEscapes) {
    EXPECT_EQ(Format("{0} vs {1}", "a", 7), "a vs 7");
    EXPECT_EQ(Format("{1}{0}{1}", 1, 2), "212");
    EXPECT_EQ(Format("{{0}} {0}", 5), "{0} 5");
    // The number after the comma is a minimum width: 4 pads 7 on the left to four characters, -4
    // pads ab on the right.
    EXPECT_EQ(Format("[{0,4}|{1,-4}]", 7, "ab"), "[   7|ab  ]");
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_THROW(Format("{2}", 1), std::invalid_argument);
}

struct NumberCase {
    const char* format;
    double value;
    const char* expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.format << " " << c.value; }

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, MatchesInvariantCultureText) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " with " << c.value;
}

// Ties round away from zero: 2.5 gives 3, -2.5 gives -3, and 0.125, exact in binary, gives 0.13. A
// value that rounds to zero loses its minus sign, as -0.0004 does. The percent sign stands outside
// the braces, so 45.6 isn't multiplied by 100.
INSTANTIATE_TEST_SUITE_P(
    Doubles, FormatNumberTest,
    ::testing::Values(NumberCase{"{0:0.000}", 1.23456, "1.235"}, NumberCase{"{0:0.000}", -0.0004, "0.000"},
                      NumberCase{"{0:0.00}", 2.0, "2.00"}, NumberCase{"{0:F2}", 0.125, "0.13"},
                      NumberCase{"{0:F2}", 2.675, "2.67"}, // 2.675 is 2.67499999... in binary
                      NumberCase{"{0:F1}", 0.25, "0.3"}, NumberCase{"{0:F1}", -0.25, "-0.3"},
                      NumberCase{"{0:0}", 2.5, "3"}, NumberCase{"{0:0}", 3.5, "4"}, NumberCase{"{0:0}", -2.5, "-3"},
                      NumberCase{"{0:0}%", 45.6, "46%"}, NumberCase{"{0:N0}", 1234567.5, "1,234,568"},
                      NumberCase{"{0:N0}", 999.5, "1,000"}, NumberCase{"{0:N2}", 1234.5, "1,234.50"},
                      NumberCase{"{0:0.0}", 9.96, "10.0"}, NumberCase{"{0:00}", 7.0, "07"},
                      NumberCase{"{0:0.0#}", 1.5, "1.5"}, NumberCase{"{0:0.0#}", 1.256, "1.26"},
                      NumberCase{"{0}", 0.1, "0.1"}, NumberCase{"{0}", 1e15, "1E+15"},
                      NumberCase{"{0}", 123456789012345.0, "123456789012345"}, NumberCase{"{0}", 0.00001, "1E-05"},
                      NumberCase{"{0}", 2.5, "2.5"}, NumberCase{"{0:D2}", 3.0, "03"}, NumberCase{"{0}", 0.0001, "0.0001"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::to_string(info.index); });

TEST(FormatTest, IntegersAndFloats) {
    EXPECT_EQ(Format("{0:D2}", 5), "05");
    EXPECT_EQ(Format("{0:D3}", -5), "-005");
    EXPECT_EQ(Format("{0:D0}", 42), "42");
    EXPECT_EQ(Format("{0:N0}", 20000000), "20,000,000");
    EXPECT_EQ(Format("{0:N0}", -1234), "-1,234");
    EXPECT_EQ(Format("{0:F2}", 5), "5.00");
    EXPECT_EQ(Format("{0:0.000}", 3), "3.000");
    // The lowest int64_t is built by subtraction because 9223372036854775808 doesn't fit the
    // signed type as a literal.
    EXPECT_EQ(Format("{0}", int64_t{-9223372036854775807 - 1}), "-9223372036854775808");
    EXPECT_EQ(Format("{0:N0}", uint64_t{18446744073709551615u}), "18,446,744,073,709,551,615");
    // The shortest text that identifies the float is expected; formatted as a double, 1.1f would
    // show as 1.1000000238...
    EXPECT_EQ(Format("{0}", 1.1f), "1.1");
    EXPECT_EQ(Format("{0}", 0.3f), "0.3");
    EXPECT_EQ(Format("{0:0.0}", 57.29578f), "57.3");
    EXPECT_EQ(ToText(1234567, "N0"), "1,234,567");
    EXPECT_EQ(ToText(12.34, "F1"), "12.3");
    EXPECT_EQ(Format("{0:X}", 255), "FF");
}
