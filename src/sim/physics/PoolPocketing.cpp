#include "sim/physics/PoolPocketing.h"

#include <algorithm>
#include <cstring>

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {
using C = PoolConstants;
constexpr F64 kDropDistance(85899345); // 0.02
constexpr F64 kPullStep(410169376);    // 0.0955
} // namespace

// Half the height of the band around the long axis that no pocket test below can reach: a ball whose
// |y| is below it is farther than reach from every pocket along y. Zero (no band) for unusual pockets.
int64_t PoolPocketing::ClearBand() const {
    constexpr int64_t kLimit = int64_t(1) << 40;
    int64_t band = kLimit;
    for (const F64Vec3& pocket : gm.pocketPositions) {
        const int64_t reach = F64::Max(pocket.z(), kDropDistance).Raw;
        if (pocket.RawY <= -kLimit || pocket.RawY >= kLimit || reach >= kLimit) {
            return 0;
        }
        band = std::min(band, (pocket.RawY < 0 ? -pocket.RawY : pocket.RawY) - reach);
    }
    return std::max<int64_t>(band, 0);
}

void PoolPocketing::CheckPockets() {
    _ballsToRemove.clear();
    const std::vector<F64Vec3>& pockets = gm.pocketPositions;
    if (!bandKnown || pockets.size() != bandPockets.size() ||
        (!pockets.empty() && std::memcmp(pockets.data(), bandPockets.data(), pockets.size() * sizeof(F64Vec3)) != 0)) {
        bandPockets = pockets;
        clearBand = ClearBand();
        bandKnown = true;
    }
    const int64_t band = clearBand;
    for (PoolBall* ball : gm.balls) {
        if (ball->IsPocketed) {
            continue;
        }
        if (ball->Position.RawY > -band && ball->Position.RawY < band) {
            continue; // along y beyond reach of every pocket: the tests below would skip each one
        }
        // every pocket is visited, even after a capture
        for (size_t k = 0; k < gm.pocketPositions.size(); ++k) {
            const F64Vec3 pocket = gm.pocketPositions[k];
            // Both tests below need dist under the pocket radius or 0.02: farther along an axis, no root is needed.
            const F64 reach = F64::Max(pocket.z(), kDropDistance);
            if (F64::Abs(ball->Position.x() - pocket.x()) > reach || F64::Abs(ball->Position.y() - pocket.y()) > reach) {
                continue;
            }
            const F64 dist = F64Vec2::Distance(ball->Position.ToVec2(), pocket.ToVec2());
            if (!ball->onHole && dist < pocket.z()) {
                ball->onHole = true;
                ball->Velocity = ball->Velocity / F64::FromInt(2);
                ball->pocketPos = pocket;
                ball->pocketNumber = static_cast<int>(k);
                gm.turnPocketedBalls.push_back(ball);
            }
            if (dist < kDropDistance && F64Vec3::Length(ball->Velocity) < F64::Ratio(1, 10)) {
                if (ball->Id == 0) {
                    ball->Position = F64Vec3();
                } else {
                    gm.allPocketedBalls.push_back(ball);
                }
                ball->Pocket(pocket, static_cast<int>(k), "Check Pocket");
                gm.ballsInRack.push_back(ball);
                _ballsToRemove.push_back(ball);
            }
        }
    }
    for (PoolBall* ball : _ballsToRemove) {
        const auto it = std::find(gm.balls.begin(), gm.balls.end(), ball);
        if (it != gm.balls.end()) {
            gm.balls.erase(it);
        }
    }
}

void PoolPocketing::ResolveHoleGravity(F64 dt) {
    for (PoolBall* ball : gm.balls) {
        if (!ball->onHole) {
            continue;
        }
        // the pocket's z is its radius, so the pull lifts z off zero
        const F64Vec3 g = ball->pocketPos - ball->Position;
        const F64 dist = F64Vec2::Distance(ball->Position.ToVec2(), ball->pocketPos.ToVec2());
        const F64 limit = ball->pocketNumber < 4 ? F64::Ratio(1, 10) : F64::Ratio(70, 1000);
        if (dist > limit) {
            ball->Position = ball->Position + F64Vec3::Normalize(g) * F64::Min(kPullStep, dist);
            ball->Velocity = F64Vec3();
        }
        ball->RotationSpeed = F64Vec3();
        ball->Velocity = ball->Velocity + F64Vec3::Normalize(g) * (14 * dt);
        ball->HoleGravity();
    }
}

} // namespace sim
