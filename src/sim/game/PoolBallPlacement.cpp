/*
 * Clamps the wished spot to the playable rectangle, then searches outward ring by ring for a spot
 * clear of the object balls. Overlap is tested against the manager's current list, so a result
 * holds only until a ball moves. The 72 directions are computed once and shared by all searches.
 */
#include "sim/game/PoolBallPlacement.h"

#include <array>

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {
using C = PoolConstants;

struct Direction {
    F64 cos;
    F64 sin;
};

// 0, 5, ..., 355 degrees, counter-clockwise from +x; the angle is (Pi x a) / 180 on raw integers.
const std::array<Direction, 72>& RingDirections() {
    static const std::array<Direction, 72> directions = [] {
        std::array<Direction, 72> d{};
        for (int i = 0; i < 72; ++i) {
            const F64 angle = (F64::Pi * (i * 5)) / 180;
            d[i] = {F64::Cos(angle), F64::Sin(angle)};
        }
        return d;
    }();
    return directions;
}
} // namespace

bool PoolBallPlacement::TryCueBallNonOverlapping(F64Vec3& mousePos, F64Vec2& newPos) {
    const F64 r = C::BALL_RADIUS;
    const F64 halfW = C::TABLE_WIDTH / 2;
    const F64 halfH = C::TABLE_HEIGHT / 2;
    const F64 low = -halfW + r;
    // Before the first shot x stops at the break line; later only the table edge, less one radius,
    // limits it.
    const F64 high = gm.shotNumber == 0 ? C::BREAK_LINE_X : halfW - r;
    mousePos.x(F64::Clamp(mousePos.x(), low, high));
    mousePos.y(F64::Clamp(mousePos.y(), -halfH + r, halfH - r));
    // The ring search is not held to the head string.
    newPos = FindNearestNonOverlapping(mousePos.ToVec2());
    return true;
}

F64Vec2 PoolBallPlacement::FindNearestNonOverlapping(F64Vec2 p) const {
    if (!IsPositionOverlapping(p.x(), p.y())) {
        return p;
    }
    const F64 r = C::BALL_RADIUS;
    const F64 halfW = C::TABLE_WIDTH / 2;
    const F64 halfH = C::TABLE_HEIGHT / 2;
    const F64 step = r / 5;
    const F64 limit = F64::Max(C::TABLE_WIDTH, C::TABLE_HEIGHT);
    // Rings grow by a fifth of a radius. The first free spot on the smallest ring wins, and on one
    // ring the smaller angle goes first.
    for (F64 d = step; d < limit; d += step) {
        for (const Direction& dir : RingDirections()) {
            const F64Vec2 c(p.x() + d * dir.cos, p.y() + d * dir.sin);
            if (c.x() - r < -halfW || c.x() + r > halfW || c.y() - r < -halfH || c.y() + r > halfH ||
                IsPositionOverlapping(c.x(), c.y())) {
                continue;
            }
            return c;
        }
    }
    return F64Vec2();
}

bool PoolBallPlacement::IsPositionOverlapping(F64 x, F64 y) const {
    for (const PoolBall* ball : gm.balls) {
        // The cue ball is the one being placed, so it must not block its own spot.
        if (ball->Id == 0) {
            continue;
        }
        const F64 dx = x - ball->Position.x();
        const F64 dy = y - ball->Position.y();
        // Strictly less, so balls that just touch do not overlap.
        if (F64::Sqrt(dx * dx + dy * dy) < 2 * ball->Radius) {
            return true;
        }
    }
    return false;
}

} // namespace sim
