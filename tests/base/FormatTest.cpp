#include "base/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using base::Format;
using base::ToText;

// A percent pattern multiplies by a hundred first; near the largest double that is infinite, and the pattern
// once read past the end of its digit text ("ing%" for "0%").
TEST(BaseFormat, PercentOfAValueWhoseHundredfoldIsInfinitePrintsInfinity) {
    const double max = std::numeric_limits<double>::max();
    struct Case {
        double value;
        const char* spec;
        const char* text;
    };
    const Case cases[] = {
        {1e307, "0.0000000000000000%", "Infinity"},
        {1e307, "0%", "Infinity"},
        {-1e307, "0.0%", "-Infinity"},
        {max, "#,##0%", "Infinity"},
        {0.456, "0%", "46%"},
        {-0.125, "0.0%", "-12.5%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToText(c.value, c.spec), c.text) << c.value << " " << c.spec;
    }
    // A hundredfold that is still finite prints all its 307 integer digits.
    const std::string big = ToText(1e305, "0%");
    EXPECT_EQ(big.size(), 308u);
    EXPECT_EQ(big.find_first_not_of("0123456789"), 307u);
    EXPECT_EQ(big.back(), '%');
    EXPECT_EQ(Format("{0:0%} {1:0.00%}", 1e307, 0.5), "Infinity 50.00%");
}

TEST(BaseFormat, FixedAndNumberWithoutDigitsHaveTwoDecimalsAndKeepEveryDigitOfAWideInteger) {
    EXPECT_EQ(ToText(5, "F"), "5.00");
    EXPECT_EQ(ToText(-1234, "N"), "-1,234.00");
    EXPECT_EQ(ToText(2.5, "F"), "2.50");
    EXPECT_EQ(ToText(int64_t{9007199254740993}, "F1"), "9007199254740993.0");
    EXPECT_EQ(ToText(uint64_t{18446744073709551615u}, "N2"), "18,446,744,073,709,551,615.00");
    EXPECT_EQ(ToText(std::numeric_limits<int64_t>::min(), "F0"), "-9223372036854775808");
}

TEST(BaseFormat, DecimalPointIgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "fa_IR.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) { // where such a locale is installed
            EXPECT_EQ(ToText(1234.5, "N2"), "1,234.50") << name;
            EXPECT_EQ(ToText(0.125, "0.00"), "0.13") << name;
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// An alignment pads to its width; a width of a million or more (or past the integer range) is a broken pattern,
// not one huge allocation, and the most negative width is no special case.
TEST(BaseFormat, AlignmentWidthIsBoundedAndTheMostNegativeWidthIsABrokenPattern) {
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(Format("[{0,999999}]", 1).size(), 1000001u);
    for (const char* pattern : {"{0,1000000}", "{0,-1000000}", "{0,2147483647}", "{0,-2147483648}",
                                "{0,99999999999999999999}", "{0,-99999999999999999999}"}) {
        EXPECT_THROW((void)Format(pattern, 1), std::invalid_argument) << pattern;
    }
}
