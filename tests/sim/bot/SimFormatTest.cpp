/*
 * Checks number and pattern formatting as exact strings, so a change in rounding, sign handling or
 * the decimal separator shows up as a text mismatch.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "sim/bot/SimFormat.h"

namespace sim {
namespace {

using F = SimFormat;

TEST(SimFormat, FixedRoundsHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Ties such as 0.0625, 0.125 and 2.5 are exact in binary, so they really test the tie rule.
    // 999.9996 checks that a carry may add a leading digit.
    const Case cases[] = {
        {0.0625, 3, "0.063"}, {0.125, 2, "0.13"}, {2.5, 0, "3"},     {-2.5, 0, "-3"},   {1.0, 3, "1.000"},
        {0.9995, 3, "1.000"}, {123.4, 2, "123.40"}, {0, 2, "0.00"},  {-0.0625, 3, "-0.063"},
        {static_cast<float>(0.1), 3, "0.100"}, {0.35f, 2, "0.35"}, {999.9996, 3, "1000.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F::Fixed(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(SimFormat, CompositePatterns) {
    EXPECT_EQ(F::Format("[BOT-DECISION] Direct pot -> ball {0} into pocket {1} (score {2:0.000})",
                        {F::Int(3), F::Int(5), F::Num(1.23456)}),
              "[BOT-DECISION] Direct pot -> ball 3 into pocket 5 (score 1.235)");
    EXPECT_EQ(F::Format("power: {0:0.00} {1:F2} {2}", {F::Num(0.45f), F::Num(2.0), F::Str("Bank")}),
              "power: 0.45 2.00 Bank");
    EXPECT_EQ(F::Format("{{literal}} {1} {0}", {F::Str("a"), F::Str("b")}), "{literal} b a");
    // An index beyond the arguments and an unsupported format both leave the placeholder in the
    // text unchanged.
    EXPECT_EQ(F::Format("{3} {0:X9}", {F::Int(1)}), "{3} {0:X9}");
    EXPECT_EQ(F::Format("{0}", {F::Num(0.5f)}), "0.5");
}

// The bot's numbers are the base formatter's: the same text as the engine's log lines for the same pattern.
TEST(SimFormat, NumbersAreTheBaseFormattersText) {
    EXPECT_EQ(F::Fixed(-0.0004, 3), "0.000"); // rounds to zero: no minus sign, as the platform's formats print it
    EXPECT_EQ(F::Format("{0:0.000} {1:F} {2:0}", {F::Num(-0.0004), F::Int(5), F::Num(-0.4)}), "0.000 5.00 0");
    EXPECT_EQ(F::Format("{0}", {F::Num(0.00001)}), "1E-05");
    // The product exceeds the largest double and becomes infinity before Fixed sees it.
    EXPECT_EQ(F::Fixed(1e307 * 100, 2), "Infinity");
}

struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(SimFormat, DecimalPointIgnoresLocale) {
    // The locale owns the facet and deletes it. It has no name, so the C locale is set separately
    // below.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned buffer.
    const std::string savedC = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // used when installed
    EXPECT_EQ(F::Fixed(1.5, 2), "1.50");
    EXPECT_EQ(F::Format("{0:F1}", {F::Num(2.25)}), "2.3");
    // Both locales are process-wide. The checks above use EXPECT, so a failed one still reaches
    // this restore.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    std::locale::global(saved);
}

} // namespace
} // namespace sim
