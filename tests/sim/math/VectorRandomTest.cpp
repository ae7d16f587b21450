/*
 * Checks the vector operations and the seeded random generator against results worked out by hand.
 * The vector tests demand exact raw values where the arithmetic is exact and allow a few raw units
 * where a root is involved. The generator tests pin the first step of a known seed, since a replay
 * from the same seed depends on identical output and state.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "sim/math/F64ClientHelper.h"
#include "sim/math/F64Vec3.h"
#include "sim/math/SimpleRandom.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using sim::Fixed64;

namespace {

TEST(Vectors, NormalizeOfZeroIsZero) {
    EXPECT_EQ(F64Vec2::Normalize(F64Vec2()), F64Vec2());
    EXPECT_EQ(F64Vec3::Normalize(F64Vec3()), F64Vec3());
}

TEST(Vectors, NormalizeThreeFour) {
    const F64Vec2 v(F64::FromInt(3), F64::FromInt(4));
    // The squared length is 9 + 16 = 25. Normalize must equal each component times this reciprocal
    // root, bit for bit, though the resulting length may miss 1.0 by 16 raw units.
    const int64_t r = Fixed64::RSqrt(25 * Fixed64::One);
    const F64Vec2 n = F64Vec2::Normalize(v);
    EXPECT_EQ(n.RawX, Fixed64::Mul(r, v.RawX));
    EXPECT_EQ(n.RawY, Fixed64::Mul(r, v.RawY));
    EXPECT_LE(std::abs(F64Vec2::Length(n).Raw - Fixed64::One), 16);
}

TEST(Vectors, ProductsAndReflect) {
    const F64Vec3 a(F64::FromInt(1), F64::FromInt(2), F64::FromInt(3));
    const F64Vec3 b(F64::FromInt(4), F64::FromInt(5), F64::FromInt(6));
    EXPECT_EQ(F64Vec3::Dot(a, b), F64::FromInt(32));
    EXPECT_EQ(F64Vec3::Cross(a, b), F64Vec3(F64::FromInt(-3), F64::FromInt(6), F64::FromInt(-3)));
    // Plain integers here are raw values. Crossing with -z turns (x, y) into (y, -x) and drops z,
    // so (7, 9, 11) gives (9, -7, 0).
    EXPECT_EQ(F64Vec3::Cross(-F64Vec3(0, 0, Fixed64::One), F64Vec3(F64(7), F64(9), F64(11))), F64Vec3(9, -7, 0));
    // A ball moving down-right off a floor whose normal is +y.
    const F64Vec2 v(F64::FromInt(2), F64::FromInt(-3));
    EXPECT_EQ(F64Vec2::Reflect(v, F64Vec2(F64(0), F64::One)), F64Vec2(F64::FromInt(2), F64::FromInt(3)));
    EXPECT_EQ((a / F64::FromInt(2)).RawX, Fixed64::Half);
    const F64 d = F64Vec2::Distance(F64Vec2(F64::FromInt(3), F64(0)), F64Vec2(F64(0), F64::FromInt(4)));
    EXPECT_LE(std::abs(d.Raw - 5 * Fixed64::One), 1000);
}

TEST(Vectors, MinusOfSegmentMirrorsThroughCentre) {
    const sim::F64Vec4 g(F64(-5), F64(2), F64(-6), F64(3));
    EXPECT_EQ(-g, sim::F64Vec4(F64(5), F64(-2), F64(6), F64(-3)));
}

// Halves and small whole numbers are exact in a float, so comparing with == is sound here.
TEST(Vectors, FloatConversion) {
    const auto v = sim::F64ClientHelper::ToFloatVector3(F64Vec3(F64::Half, -F64::One, F64::FromInt(3)));
    EXPECT_EQ(v, (sim::Vector3{0.5f, -1.0f, 3.0f}));
    EXPECT_EQ(sim::F64ClientHelper::ToVector2(F64Vec2(F64::One, F64::Half)), (sim::Vector2{1.0f, 0.5f}));
}

TEST(SimpleRandom, FirstStepsOfSeed1234) {
    sim::SimpleRandom r(1234);
    // 46812 is the new state 3067928073 divided by 65536, rounded down.
    EXPECT_EQ(r.Next(), 46812);
    EXPECT_EQ(r.State(), 3067928073LL);
    sim::SimpleRandom jitter(1234);
    // 46812 leaves 3 when divided by 9, the width of the range from 0 up to but not including 9.
    EXPECT_EQ(jitter.NextF64Int(0, 9).Raw, 3LL << 32);
}

TEST(SimpleRandom, EmptyRangeThrowsWithoutAdvancing) {
    sim::SimpleRandom r(99);
    try {
        r.Next(5, 5);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "minValue must be less than maxValue");
    }
    // The range is checked before the state moves on, so a rejected call does not shift the later
    // sequence.
    EXPECT_EQ(r.State(), 99);
}

TEST(SimpleRandom, StateStaysBelowTwoToThe32) {
    sim::SimpleRandom r(0x7FFFFFFF);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Next(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // The state is held in a signed 64-bit number but must stay within 32 unsigned bits.
        ASSERT_GE(r.State(), 0);
        ASSERT_LT(r.State(), 4294967296LL);
    }
    sim::SimpleRandom f(5);
    const sim::F32 frac = f.NextF32Fraction();
    EXPECT_GE(frac.Raw, 0);
    EXPECT_LT(frac.Raw, 65536);
    EXPECT_EQ(sim::SimpleRandom(1234).NextF32Int(0, 9).Raw, 3 << 16);
    // The divisor is INT32_MAX, applied to the same first output 46812.
    const double d = sim::SimpleRandom(1234).NextDouble();
    EXPECT_DOUBLE_EQ(d, 46812.0 / 2147483647.0);
}

} // namespace
