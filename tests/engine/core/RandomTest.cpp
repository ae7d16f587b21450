/*
 * Checks that reseeding Random repeats its sequence and that 5000 rounds of draws stay within
 * their bounds. The seeds are fixed, so a failure can be repeated.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using engine::Random;

TEST(RandomTest, SeededSequencesRepeat) {
    Random::InitState(42);
    float a = Random::Value();
    int b = Random::Range(0, 100);
    Random::InitState(42);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 100), b);
}

TEST(RandomTest, RangesStayInBounds) {
    Random::InitState(7);
    bool sawLow = false;
    for (int i = 0; i < 5000; ++i) {
        int r = Random::Range(0, 5);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 5); // upper bound excluded
        sawLow |= r == 0;
        float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // The squared length may pass 1 by a float rounding error.
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0001f);
        engine::Color c = Random::ColorHSV();
        ASSERT_EQ(c.a, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}
