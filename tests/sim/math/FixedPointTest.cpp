/*
 * Checks the fixed-point arithmetic at the level of raw 64-bit integers, where 2^32 stands for
 * 1.0. Fixed tables pin exact results, including those that wrap or saturate, while seeded random
 * sweeps compare multiplication and division with exact 128-bit arithmetic and the square root
 * with long double. The sweeps share one sample generator, and the fixed seeds make a failure
 * repeatable. One test swaps the process-wide handler for invalid arguments and has to put the old
 * one back before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sim/math/F64.h"
#include "sim/math/FloatToInt.h"
#include "sim/math/SqrtThreshold.h"

using sim::F64;
using sim::Fixed64;
using sim::FixedUtil;

namespace {

// One table row: the routine is called with raw a and b, and the result must equal expected to the
// last bit. Routines of one argument are wrapped to take an ignored second one, so a single
// function pointer type fits the whole table.
struct RawCase {
    const char* name;
    int64_t (*routine)(int64_t, int64_t);
    int64_t a;
    int64_t b;
    int64_t expected;
};

int64_t Mul(int64_t a, int64_t b) { return Fixed64::Mul(a, b); }
int64_t Div(int64_t a, int64_t b) { return Fixed64::DivPrecise(a, b); }
int64_t Sqrt(int64_t a, int64_t) { return Fixed64::Sqrt(a); }
int64_t SqrtFast(int64_t a, int64_t) { return Fixed64::SqrtFast(a); }
int64_t RSqrt(int64_t a, int64_t) { return Fixed64::RSqrt(a); }
int64_t Sin(int64_t a, int64_t) { return Fixed64::Sin(a); }
int64_t Cos(int64_t a, int64_t) { return Fixed64::Cos(a); }
int64_t Atan2(int64_t y, int64_t x) { return Fixed64::Atan2(y, x); }

constexpr int64_t kOne = 4294967296LL;
constexpr int64_t kMax = INT64_MAX;

// Expected values are what the routines return, not the rounded mathematical result: the sine of
// PiHalf is 4294967300, four raw units above 1.0. Max divided by one half is 2^64 - 2, which fits
// in 64 unsigned bits and so reads back as -2, while Max divided by raw 1 does not fit and gives
// Max.
const RawCase kCases[] = {
    {"Mul(-1, 1)", Mul, -1, 1, -1},
    {"Mul(One, -7)", Mul, kOne, -7, -7},
    {"Mul(One, Max)", Mul, kOne, kMax, kMax},
    {"Mul(One, Min)", Mul, kOne, INT64_MIN, INT64_MIN},
    {"DivPrecise(One, 0)", Div, kOne, 0, kMax},
    {"DivPrecise(-One, 0)", Div, -kOne, 0, kMax},
    {"DivPrecise(1, 3)", Div, 1, 3, 1431655765},
    {"DivPrecise(-1, 3)", Div, -1, 3, -1431655765},
    {"DivPrecise(Min, One)", Div, INT64_MIN, kOne, INT64_MIN},
    {"DivPrecise(Max, Half) wraps in 64 bits", Div, kMax, 2147483648LL, -2},
    {"DivPrecise(Max, 1) does not fit", Div, kMax, 1, kMax},
    {"Sqrt(0)", Sqrt, 0, 0, 0},
    {"Sqrt(-1)", Sqrt, -1, 0, 0},
    {"Sqrt(One)", Sqrt, kOne, 0, kOne},
    {"Sqrt(2.0)", Sqrt, 8589934592LL, 0, 6074000996LL},
    {"SqrtFast(2.0)", SqrtFast, 8589934592LL, 0, 6074000996LL},
    {"RSqrt(0)", RSqrt, 0, 0, 0},
    {"RSqrt(4.0)", RSqrt, 17179869184LL, 0, 2147483648LL},
    {"RSqrt(2.0)", RSqrt, 8589934592LL, 0, 3037000500LL},
    {"Sin(0)", Sin, 0, 0, 0},
    {"Sin(PiHalf)", Sin, 6746518852LL, 0, 4294967300LL},
    {"Cos(0)", Cos, 0, 0, 4294967300LL},
    {"Sin(1.0)", Sin, 4294967296LL, 0, 3614090340LL},
    {"Atan2(0, 0)", Atan2, 0, 0, 0},
    {"Atan2(1, 0)", Atan2, 1, 0, 6746518852LL},
    {"Atan2(-5, 0)", Atan2, -5, 0, -6746518852LL},
    {"Atan2(One, One)", Atan2, kOne, kOne, 3373259428LL},
    {"Atan2(0, -One)", Atan2, 0, -kOne, 13493037704LL},
};

TEST(FixedPoint, ReferenceValues) {
    for (const RawCase& c : kCases) {
        EXPECT_EQ(c.routine(c.a, c.b), c.expected) << c.name;
    }
}

// Digits after the fourth decimal place are dropped, so 0.00001 becomes 0. The scaled value is
// then cut toward zero: 0.0115 * 2^32 is about 49392123.9 and gives 49392123, and negative text is
// cut toward zero as well.
TEST(FixedPoint, DecimalConstantsTruncateToFourPlaces) {
    const std::pair<const char*, int64_t> cases[] = {
        {"0.012", 51539607},       {"0.26", 1116691496},     {"-0.6332", -2719573291LL}, {"0.0115", 49392123},
        {"0.074", 317827579},      {"0.57", 2448131358LL},    {"1.265", 5433133629LL},    {"9.8", 42090679500LL},
        {"0", 0},                  {"0.90", 3865470566LL},    {"0.00001", 0},             {"-1.4105", -6058051371LL},
        {"0.866", 3719441678LL},   {"0.75", 3221225472LL},
    };
    for (const auto& [text, raw] : cases) {
        EXPECT_EQ(F64::FromDecimal4(text).Raw, raw) << text;
    }
    // Proves that the parser also runs at compile time, which constexpr constants built from text
    // depend on.
    static_assert(F64::FromDecimal4("0.57").Raw == 2448131358LL);
    EXPECT_THROW(F64::FromDecimal4("1.2x"), std::invalid_argument);
    EXPECT_THROW(F64::FromDecimal4(""), std::invalid_argument);
}

TEST(FixedPoint, CosIsSinShiftedByPiHalf) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000; ++i) {
        const int64_t x = static_cast<int64_t>(rng());
        EXPECT_EQ(Fixed64::Cos(x), Fixed64::Sin(Fixed64::Add(x, Fixed64::PiHalf)));
    }
    // The bracketed pair is added first, so this sum has no signed overflow; it comes to
    // 6746518851.
    EXPECT_EQ(Fixed64::Cos(kMax), Fixed64::Sin(kMax + (INT64_MIN + 6746518852LL)));
}

// Random raw values spread over every magnitude, plus the extremes.
std::vector<int64_t> SampleRaws(uint64_t seed, int count) {
    // These 14 edge values come first and count toward the requested size.
    std::vector<int64_t> v = {0, 1, -1, 2, -2, kOne, -kOne, kMax, INT64_MIN, INT64_MIN + 1, kMax - 1,
                              0xFFFFFFFFLL, 0x100000001LL, -0xFFFFFFFFLL};
    std::mt19937_64 rng(seed);
    while (static_cast<int>(v.size()) < count) {
        // A random shift of 0 to 63 bits spreads the samples over small and large magnitudes;
        // unshifted 64-bit numbers would nearly all be huge. The shift keeps the sign.
        const int shift = static_cast<int>(rng() % 64);
        v.push_back(static_cast<int64_t>(rng()) >> shift);
    }
    return v;
}

TEST(FixedPoint, MulIsFloorOfExactProduct) {
    const auto a = SampleRaws(1, 400);
    const auto b = SampleRaws(2, 400);
    for (int64_t x : a) {
        for (int64_t y : b) {
            const __int128 p = static_cast<__int128>(x) * y;
            // floor division by 2^32 without relying on the shift of a negative value
            __int128 q = p / (static_cast<__int128>(1) << 32);
            // Integer division truncates toward zero, so a negative product with a remainder needs
            // one less to become a floor: for -1 * 1 the quotient is 0 and the expected result -1.
            if (p % (static_cast<__int128>(1) << 32) != 0 && p < 0) {
                q -= 1;
            }
            // Keeps the low 64 bits, because a product too large for the format is expected to
            // wrap, not saturate.
            ASSERT_EQ(Fixed64::Mul(x, y), static_cast<int64_t>(static_cast<uint64_t>(q))) << x << " * " << y;
        }
    }
}

TEST(FixedPoint, DivPreciseIsTruncatedQuotientOrMax) {
    const auto a = SampleRaws(3, 400);
    const auto b = SampleRaws(4, 400);
    for (int64_t x : a) {
        for (int64_t y : b) {
            const __int128 num = static_cast<__int128>(x) * (static_cast<__int128>(1) << 32);
            // Stands for both a zero divisor and a quotient whose magnitude needs more than 64
            // bits, whatever the signs.
            int64_t expected = kMax;
            if (y != 0) {
                const __int128 q = num / y; // truncates toward zero
                const unsigned __int128 mag = q < 0 ? -static_cast<unsigned __int128>(q) : q;
                // Negating in the unsigned type gives the right magnitude even for INT64_MIN,
                // whose positive counterpart has no int64_t value.
                const unsigned __int128 ua = x < 0 ? -static_cast<unsigned __int128>(x) : x;
                const unsigned __int128 ub = y < 0 ? -static_cast<unsigned __int128>(y) : y;
                // ua * 2^32 / ub stays below 2^64 exactly when ua / 2^32, rounded down, is below
                // ub. For Max over one half, 2147483647 < 2147483648 holds and the result wraps to
                // -2; for Max over raw 1 it fails and Max is expected.
                if ((ua >> 32) < ub) { // the magnitude fits in 64 bits
                    const uint64_t m = static_cast<uint64_t>(mag);
                    expected = static_cast<int64_t>(q < 0 ? 0 - m : m);
                }
            }
            ASSERT_EQ(Fixed64::DivPrecise(x, y), expected) << x << " / " << y;
        }
    }
}

TEST(FixedPoint, SqrtStaysCloseToTheTrueRoot) {
    for (int64_t x : SampleRaws(5, 2000)) {
        if (x <= 0) {
            continue;
        }
        // A raw x means x / 2^32, so the raw root is sqrt(x * 2^32). The bound below is relative
        // for large roots, with 8 raw units added for small ones.
        const long double exact = sqrtl(static_cast<long double>(x) * 4294967296.0L);
        const long double got = static_cast<long double>(Fixed64::Sqrt(x));
        EXPECT_LE(fabsl(got - exact), exact * 1e-6L + 8) << x;
    }
}

// The physics compares roots with thresholds on their squares; that holds only where Sqrt rises.
TEST(FixedPoint, SquareBoundsAnswerRootThresholdTests) {
    // Sqrt never falls over its rising range (every argument was checked once; here every 61st and
    // every one near the bounds in use)
    int64_t previous = 0;
    // The step of 61 keeps the run time down while still crossing the whole range in which the
    // root must not fall.
    for (int64_t x = 0; x < Fixed64::kSqrtRisingEnd; x += 61) {
        const int64_t root = Fixed64::Sqrt(x);
        ASSERT_GE(root, previous) << x;
        previous = root;
    }
    const int64_t thresholds[] = {F64::Ratio1000(1).Raw, F64::FromDecimal4("0.05").Raw + 1,
                                  F64::FromDecimal4("0.074").Raw, 1};
    for (int64_t t : thresholds) {
        // The bound is the smallest square whose root reaches t, so x < bound can replace Sqrt(x)
        // < t. The loop checks 2^17 raw values on each side, where an error of one unit would
        // show.
        const int64_t bound = Fixed64::SqrtAtLeast(t);
        for (int64_t x = std::max<int64_t>(0, bound - (1 << 17)); x < bound + (1 << 17); ++x) {
            ASSERT_EQ(Fixed64::Sqrt(x) < t, x < bound) << "t " << t << " x " << x;
        }
        // beyond the rising range the root is far above every bound in use
        for (int64_t x : SampleRaws(6, 200)) {
            if (x >= Fixed64::kSqrtRisingEnd) {
                ASSERT_GE(Fixed64::Sqrt(x), t) << x;
            }
        }
    }
    EXPECT_TRUE(sim::SqrtBelow<4294967>::Test(-5)); // a negative square still goes through Sqrt: root 0
    // The bound itself is not below the threshold, since the comparison is strict. 4294967 is the
    // raw value of 1/1000.
    EXPECT_FALSE(sim::SqrtBelow<4294967>::Test(sim::SqrtBelow<4294967>::bound));
}

// Owns copies of what the handler receives, because string_view and span only refer to the
// caller's data.
struct Report {
    std::string routine;
    std::string arguments;
    std::vector<int64_t> values;
};

TEST(FixedPoint, InvalidArgumentsAreReportedAndGiveZero) {
    std::vector<Report> reports;
    // The handler captures the local reports by reference, so it must not outlive this test. The
    // checks up to the restore are EXPECT, not ASSERT, so a failed one cannot return early and
    // leave it installed.
    auto previous = FixedUtil::SetInvalidArgumentHandler(
        [&](std::string_view routine, std::string_view arguments, std::span<const int64_t> values) {
            reports.push_back({std::string(routine), std::string(arguments), {values.begin(), values.end()}});
        });
    EXPECT_EQ(Fixed64::Sqrt(-1), 0);
    EXPECT_EQ(Fixed64::SqrtFast(-kOne), 0);
    EXPECT_EQ(Fixed64::RSqrt(0), 0);
    EXPECT_EQ(Fixed64::Atan2(0, 0), 0);
    EXPECT_EQ(Fixed64::Sqrt(0), 0); // zero is a valid argument of Sqrt
    FixedUtil::SetInvalidArgumentHandler(std::move(previous));

    // Four reports from five calls, as Sqrt(0) is valid. ASSERT stops the test here if the count
    // is wrong, before the indexing below reads past the end.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].routine, "Fixed64.Sqrt");
    EXPECT_EQ(reports[0].arguments, "x");
    EXPECT_EQ(reports[0].values, std::vector<int64_t>{-1});
    EXPECT_EQ(reports[1].routine, "Fixed64.SqrtFast");
    EXPECT_EQ(reports[1].values, std::vector<int64_t>{-kOne});
    EXPECT_EQ(reports[2].routine, "Fixed64.RSqrt");
    EXPECT_EQ(reports[2].values, std::vector<int64_t>{0});
    EXPECT_EQ(reports[3].routine, "Fixed64.Atan2");
    EXPECT_EQ(reports[3].arguments, "y, x");
    EXPECT_EQ(reports[3].values, (std::vector<int64_t>{0, 0}));
}

TEST(FixedPoint, ScalarOperations) {
    const F64 a = F64::FromInt(3);
    EXPECT_EQ((a * F64::Half).Raw, 3 * 2147483648LL);
    EXPECT_EQ((a / 2).Raw, 6442450944LL);
    EXPECT_EQ((F64(-7) / 2).Raw, -3); // truncates toward zero
    // Dividing by a zero integer gives 0, unlike DivPrecise, which gives the maximum.
    EXPECT_EQ((a / 0).Raw, 0);
    // The true quotient 2^63 does not fit, so it wraps back to the minimum; Abs of the minimum
    // does the same.
    EXPECT_EQ((F64::MinValue / -1).Raw, INT64_MIN);
    EXPECT_EQ(F64::Ratio(1, 10).Raw, 429496729);
    EXPECT_EQ(F64::Ratio1000(1).Raw, 4294967);
    EXPECT_EQ(F64::Ratio(70, 1000).Raw, 300647710);
    EXPECT_EQ(F64::Ratio(1, 0).Raw, 0);
    EXPECT_EQ(F64::Abs(F64::MinValue), F64::MinValue);
    EXPECT_EQ((F64::MaxValue + F64(1)).Raw, INT64_MIN); // wraps
    // A plain integer operand counts as a whole number, not a raw value: 1 here means 2^32 raw.
    EXPECT_TRUE(F64(kOne) >= 1);
    EXPECT_TRUE(F64(kOne - 1) < 1);
    // F32 has 16 fraction bits against 32 here, so raw 65536 corresponds to F32 raw 1.
    EXPECT_TRUE(F64(65536) != sim::F32{0});
    EXPECT_FALSE(F64(65536) != sim::F32{1});
    EXPECT_EQ(F64::Clamp(F64(5), F64(0), F64(3)).Raw, 3);
    EXPECT_EQ(F64::Clamp(F64(-5), F64(0), F64(3)).Raw, 0);
    EXPECT_EQ(F64::Clamp01(F64(kOne + 9)).Raw, kOne);
    EXPECT_EQ(F64::MoveTowards(F64(10), F64(0), F64(3)).Raw, 7);
    // The remaining distance of 2 is less than the step of 3, so the result stops at the target
    // and does not overshoot.
    EXPECT_EQ(F64::MoveTowards(F64(-2), F64(0), F64(3)).Raw, 0);
    EXPECT_EQ(F64(3).CompareTo(F64(4)), -1);
    EXPECT_EQ(F64::FromDecimal4("0.5").Float(), 0.5f);
    // One rounding, ties to even: raw 2^32 + 2^8 lies halfway between two floats around 1.0.
    EXPECT_EQ(F64(kOne + 256).Float(), 1.0f);
    // Floats just above 1.0 are 512 raw units apart, so 768 lies halfway between one and two
    // steps, and the tie goes to the even second step.
    EXPECT_EQ(F64(kOne + 768).Float(), 1.0f + 2 * 0x1p-23f);
}

// Values in range are truncated toward zero. NaN, both infinities and too large values give the
// minimum of the target type, so a huge positive input comes out negative.
TEST(FloatToInt, OutOfRangeGivesMostNegative) {
    EXPECT_EQ(sim::FloatToInt<int32_t>(1.9f), 1);
    EXPECT_EQ(sim::FloatToInt<int32_t>(-1.9), -1);
    EXPECT_EQ(sim::FloatToInt<int32_t>(std::nanf("")), INT32_MIN);
    EXPECT_EQ(sim::FloatToInt<int32_t>(INFINITY), INT32_MIN);
    EXPECT_EQ(sim::FloatToInt<int32_t>(-INFINITY), INT32_MIN);
    EXPECT_EQ(sim::FloatToInt<int32_t>(3e9), INT32_MIN);
    // 2147483647 is exact in a double and still valid; the next line is one above the limit.
    EXPECT_EQ(sim::FloatToInt<int32_t>(2147483647.0), INT32_MAX);
    EXPECT_EQ(sim::FloatToInt<int32_t>(2147483648.0), INT32_MIN);
    EXPECT_EQ(sim::FloatToInt<int64_t>(9.3e18), INT64_MIN);
    EXPECT_EQ(sim::FloatToInt<int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(sim::FloatToInt<int16_t>(40000.0f), INT16_MIN);
}

} // namespace
