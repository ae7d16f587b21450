/*
 * Plays a shot forward on flat copies of the table's balls to predict the first contact, the
 * potted balls and a scratch. The constructor takes the state from the game manager, and
 * SimulateShot advances it in fixed steps. Each step moves the balls, then resolves ball contacts,
 * cushions and pockets, in that order. Spin is not modelled, and the game's own balls are left
 * untouched.
 */
#include "sim/bot/PoolMiniSimulator.h"

#include "sim/game/PoolGameManager.h"
#include "sim/physics/PoolMath2D.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {
using C = PoolConstants;
} // namespace

PoolMiniSimulator::SimBall::SimBall(const PoolBall& ball)
    : Id(ball.Id), Position(ball.Position.ToVec2()), Velocity(ball.Velocity.ToVec2()), IsPocketed(ball.IsPocketed),
      OnHole(ball.onHole), Radius(ball.Radius) {}

PoolMiniSimulator::PoolMiniSimulator(const PoolGameManager& gm) : rails(gm.railCapsules), pockets(gm.pocketPositions) {
    balls.reserve(gm.balls.size());
    for (const PoolBall* ball : gm.balls) {
        balls.emplace_back(*ball);
    }
    // Any ball radius of the table stays far below this margin.
    const F64 margin = F64::FromDecimal4("0.25");
    railBoxes.reserve(rails.size());
    for (const F64Vec4& r : rails) {
        // Kept in the same order as rails, because SimulateShot looks up both with one index.
        railBoxes.push_back({F64::Min(r.x(), r.z()) - margin, F64::Min(r.y(), r.w()) - margin,
                             F64::Max(r.x(), r.z()) + margin, F64::Max(r.y(), r.w()) + margin});
    }
}

// The run changes this object's balls and does not restore them, so a second call continues from
// where the first ended. Use a new simulator for each shot from the same table. If maxSteps runs
// out, the result covers what happened up to then.
PoolMiniSimulator::SimResult PoolMiniSimulator::SimulateShot(F64Vec2 cueVelocity, int targetBallId, int maxSteps) {
    SimResult result;
    SimBall* cue = nullptr;
    for (SimBall& b : balls) {
        if (b.Id == 0) {
            cue = &b;
            break;
        }
    }
    // Without a ball of id 0 there is nothing to shoot, and the default result is returned.
    if (cue == nullptr) {
        return result;
    }
    cue->Velocity = cueVelocity;

    const F64 dt = C::PHYSICS_TIMESTEP;
    const F64 stopSpeed = F64::FromDecimal4("0.01");
    const F64 loss = C::Mu_roll * C::gr * dt;
    const F64 restitution = F64::FromDecimal4("0.9");
    const F64 pushMargin = F64::FromDecimal4("0.001");
    const size_t n = balls.size();
    // Whether a ball's position changed since its last pocket test; a ball that stands still cannot fall.
    std::vector<char> moved(n, 1);

    for (int step = 0; step < maxSteps; ++step) {
        bool anyMoved = false;
        for (size_t i = 0; i < n; ++i) {
            SimBall& b = balls[i];
            if (b.IsPocketed) {
                continue;
            }
            const F64 speed = b.Velocity.magnitude();
            // Slow balls are set to exactly zero, since the contact and cushion passes compare
            // with the zero vector to skip resting balls.
            if (speed <= stopSpeed) {
                b.Velocity = F64Vec2();
                continue;
            }
            anyMoved = true;
            moved[i] = 1;
            b.Position = b.Position + b.Velocity * dt;
            // The loss shortens the velocity without turning it. A ball with no more speed than
            // one step's loss stops, as subtracting would send it backwards.
            b.Velocity = speed > loss ? b.Velocity - F64Vec2::Normalize(b.Velocity) * loss : F64Vec2();
        }
        // With every ball potted or at rest, further steps would change nothing.
        if (!anyMoved) {
            break;
        }

        for (size_t i = 0; i < n; ++i) {
            SimBall& a = balls[i];
            if (a.IsPocketed) {
                continue;
            }
            // Starting at i + 1 handles each pair once per step.
            for (size_t j = i + 1; j < n; ++j) {
                SimBall& b = balls[j];
                // Two resting balls exchange nothing.
                if (b.IsPocketed || (a.Velocity == F64Vec2() && b.Velocity == F64Vec2())) {
                    continue;
                }
                const F64Vec2 d = a.Position - b.Position;
                const F64 reach = a.Radius + b.Radius;
                if (F64Vec2::Dot(d, d) >= reach * reach) {
                    continue;
                }
                const F64Vec2 normal = F64Vec2::Normalize(b.Position - a.Position);
                // The closing speed along the line of centres; positive means the balls approach.
                const F64 s = F64Vec2::Dot(a.Velocity - b.Velocity, normal);
                // Overlapping balls are not pushed apart, so this test stops a pair that is
                // already separating from exchanging speed again. The closing part passes over
                // without loss: a at (2, 0), b at rest and normal (0.8, 0.6) give s = 1.6, b =
                // (1.28, 0.96) and a = (0.72, -0.96).
                if (s > F64()) {
                    a.Velocity = a.Velocity - normal * s;
                    b.Velocity = b.Velocity + normal * s;
                    // Just the cue ball's first contact is recorded, so reaching the target after
                    // another ball does not count as hitting it.
                    if (result.FirstBallHitId == -1 && (a.Id == 0 || b.Id == 0)) {
                        result.FirstBallHitId = a.Id == 0 ? b.Id : a.Id;
                        result.HitTargetBall = result.FirstBallHitId == targetBallId;
                    }
                }
            }
        }

        for (size_t i = 0; i < n; ++i) {
            SimBall& b = balls[i];
            // A ball at rest is never pushed: the bounce needs it to move into the cushion.
            if (b.IsPocketed || b.Velocity == F64Vec2()) {
                continue;
            }
            const F64 contact = b.Radius + C::fakeBallRadius;
            for (size_t k = 0; k < rails.size(); ++k) {
                const RailBox& box = railBoxes[k];
                // A cheap rejection before the closest-point calculation. The box must extend at
                // least the contact distance beyond the rail, or real bounces would be missed.
                if (b.Position.x() < box.minX || b.Position.x() > box.maxX || b.Position.y() < box.minY ||
                    b.Position.y() > box.maxY) {
                    continue;
                }
                const F64Vec4& r = rails[k];
                F64Vec2 closest;
                const F64 dist =
                    PoolMath2D::ClosestPointOnLineSegmentToPoint(b.Position, F64Vec2(r.x(), r.y()), F64Vec2(r.z(), r.w()), closest);
                if (dist < contact) {
                    const F64Vec2 normal = F64Vec2::Normalize(b.Position - closest);
                    // Bounces only a ball that moves into the cushion; one already leaving keeps
                    // its velocity.
                    if (F64Vec2::Dot(b.Velocity, normal) < F64()) {
                        b.Velocity = F64Vec2::Reflect(b.Velocity, normal) * restitution;
                        // Puts the ball just outside contact: with contact 0.05 and dist 0.04 it
                        // moves 0.011, to 0.051 from the rail.
                        b.Position = b.Position + normal * ((contact - dist) + pushMargin);
                        moved[i] = 1;
                    }
                }
            }
        }

        for (size_t i = 0; i < n; ++i) {
            SimBall& b = balls[i];
            if (b.IsPocketed || !moved[i]) {
                continue;
            }
            // Cleared until the ball moves again. All flags start set, so the first step also
            // tests balls that have not moved.
            moved[i] = 0;
            for (const F64Vec3& pocket : pockets) {
                const F64Vec2 d = b.Position - pocket.ToVec2();
                // The z of a pocket is used as its radius, and the ball falls once its centre is
                // inside.
                if (F64Vec2::Dot(d, d) < pocket.z() * pocket.z()) {
                    b.IsPocketed = true;
                    b.Velocity = F64Vec2();
                    result.PocketedBallIds.push_back(b.Id);
                    if (b.Id == 0) {
                        result.CueBallScratched = true;
                    }
                    // Leaving at the first match keeps a ball from being listed twice.
                    break;
                }
            }
        }
    }
    return result;
}

} // namespace sim
