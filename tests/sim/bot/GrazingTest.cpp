#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/bot/PoolHelper.h"
#include "sim/table/PoolConstants.h"

// This file also builds against a copy of the helper compiled with a*b+c fused (the sim_bot_fused_tests
// target), as a build without the project's float flags would compile it: the answers must not change.

namespace sim {
namespace {

#if defined(POOL_FUSED_BUILD) && (defined(__x86_64__) || defined(__i386__))
#define SKIP_WITHOUT_FMA()                                                                                             \
    if (!__builtin_cpu_supports("fma")) {                                                                              \
        GTEST_SKIP() << "this CPU has no fused multiply-add";                                                          \
    }
#else
#define SKIP_WITHOUT_FMA()
#endif

TEST(PoolHelper, IsTargetingAtTheGrazingLimit) {
    SKIP_WITHOUT_FMA();
    const float r = 0.037f;
    Vector2 contact{};
    // Exactly 2r off the line: contact at the closest-approach point.
    ASSERT_TRUE(PoolHelper::IsTargeting({0, 0}, {1, 0}, {1, 2 * r}, r, contact));
    EXPECT_FLOAT_EQ(contact.x, 1.0f);
    EXPECT_EQ(contact.y, 0.0f);
    EXPECT_FALSE(PoolHelper::IsTargeting({0, 0}, {1, 0}, {1, 2 * r + 1e-6f}, r, contact));
    EXPECT_EQ(contact, (Vector2{0, 0}));
    // Straight on: contact one diameter short of the target.
    ASSERT_TRUE(PoolHelper::IsTargeting({0, 0}, {2, 0}, {1, 0}, r, contact));
    EXPECT_FLOAT_EQ(contact.x, 1.0f - 2 * r);
    // Behind the start, zero direction, start already overlapping.
    EXPECT_FALSE(PoolHelper::IsTargeting({0, 0}, {-1, 0}, {1, 0}, r, contact));
    EXPECT_FALSE(PoolHelper::IsTargeting({0, 0}, {0, 0}, {1, 0}, r, contact));
    EXPECT_FALSE(PoolHelper::IsTargeting({0.99f, 0}, {1, 0}, {1, 0}, r, contact));
}

// A ray from the origin along an axis, the target 1 m along it and `off` to one side, so the helper's
// signed distance is exactly `off`.
struct Axis {
    Vector2 dir;   // any length
    Vector2 along; // the unit axis
    Vector2 side;  // unit normal
};

TEST(PoolHelper, IsTargetingOnBothSidesOfTheGrazingLimit) {
    SKIP_WITHOUT_FMA();
    const std::vector<float> radii = {PoolConstants::BALL_RADIUS.Float(), 0.037f, 0.028575f, 0.5f, 1e-3f};
    const std::vector<Axis> axes = {
        {{1, 0}, {1, 0}, {0, 1}},  {{2, 0}, {1, 0}, {0, -1}},  {{0, 1}, {0, 1}, {1, 0}},
        {{0, 3}, {0, 1}, {-1, 0}}, {{-1, 0}, {-1, 0}, {0, 1}}, {{0, -1}, {0, -1}, {-1, 0}},
    };
    for (float r : radii) {
        const float limit = 2 * r;
        const float inside = std::nextafter(limit, 0.0f);
        const float outside = std::nextafter(limit, 1.0f);
        for (const Axis& a : axes) {
            for (float off : {inside, limit, outside}) {
                SCOPED_TRACE(testing::Message() << "r " << r << " dir (" << a.dir.x << ", " << a.dir.y << ") off "
                                                << (off == limit  ? "= 2r"
                                                    : off < limit ? "< 2r"
                                                                  : "> 2r"));
                const Vector2 target{a.along.x + a.side.x * off, a.along.y + a.side.y * off};
                Vector2 contact{9, 9};
                const bool hit = PoolHelper::IsTargeting({0, 0}, a.dir, target, r, contact);
                if (off > limit) {
                    EXPECT_FALSE(hit);
                    EXPECT_EQ(contact, (Vector2{0, 0}));
                    continue;
                }
                ASSERT_TRUE(hit);
                // On the ray, at most a hair short of the closest approach; exactly there at the limit.
                const float across = contact.x * a.side.x + contact.y * a.side.y;
                const float travel = contact.x * a.along.x + contact.y * a.along.y;
                EXPECT_EQ(across, 0.0f);
                EXPECT_LE(travel, 1.0f);
                EXPECT_GE(travel, 1.0f - 1e-3f);
                if (off == limit) {
                    EXPECT_EQ(travel, 1.0f);
                }
            }
        }
    }
}

// A slanted ray, the target swept across the limit a few parts in ten million at a time: every hit is a
// finite contact touching the target, every miss leaves the contact at (0, 0).
TEST(PoolHelper, IsTargetingAcrossTheGrazingLimitOnASlantedLine) {
    SKIP_WITHOUT_FMA();
    const float r = PoolConstants::BALL_RADIUS.Float();
    const Vector2 start{0.25f, -0.5f};
    const Vector2 d{0.6f, 0.8f};
    const Vector2 n{-0.8f, 0.6f};
    int hits = 0;
    int misses = 0;
    for (int k = -40; k <= 40; ++k) {
        for (float side : {1.0f, -1.0f}) {
            const float off = side * 2 * r * (1 + k * 1e-7f);
            const Vector2 target{start.x + d.x * 0.8f + n.x * off, start.y + d.y * 0.8f + n.y * off};
            Vector2 contact{9, 9};
            if (PoolHelper::IsTargeting(start, {3, 4}, target, r, contact)) {
                ++hits;
                ASSERT_TRUE(std::isfinite(contact.x) && std::isfinite(contact.y)) << "k " << k << " side " << side;
                EXPECT_NEAR(std::hypot(contact.x - target.x, contact.y - target.y), 2 * r, 1e-5f) << "k " << k;
            } else {
                ++misses;
                EXPECT_EQ(contact, (Vector2{0, 0})) << "k " << k;
            }
        }
    }
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);
}

} // namespace
} // namespace sim
