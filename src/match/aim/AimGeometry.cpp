/*
 * Works out the aiming aid's geometry from the simulation's ball positions and the rail colliders.
 * Find picks the first thing the cue ball would touch, IsLegal and HighlightIndex turn a ball
 * target into a texture choice, and TrajectoryLines gives the two lines of a ball hit. The
 * functions keep no state; the caller supplies the scratch list and the hit record.
 */
#include "match/aim/AimGeometry.h"

#include "engine/core/Layers.h"
#include "engine/physics2d/Physics2D.h"
#include "match/table/RailColliders.h"
#include "sim/bot/PoolHelper.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace match::AimGeometry {

namespace {

engine::Vector2 ToVector2(const sim::F64Vec3& p) { return {p.X().Float(), p.Y().Float()}; }

} // namespace

engine::Vector2 EffectiveDirection(engine::Vector2 aimDirection, float preciseAngleDegrees) {
    // Without a fine rotation the aim passes through unchanged, free of rounding.
    if (preciseAngleDegrees == 0.0f) {
        return aimDirection;
    }
    // Turning about the forward axis stays in the table plane: {1, 0} turned by 90 degrees becomes
    // {0, 1}.
    const engine::Vector3 turned =
        engine::Quaternion::AngleAxis(preciseAngleDegrees, engine::Vector3::Forward()) *
        engine::Vector3{aimDirection.x, aimDirection.y, 0.0f};
    return {turned.x, turned.y};
}

Target Find(const sim::PoolGameManager& gm, engine::Vector2 d, const std::function<bool(int)>& hasView,
            std::vector<const sim::PoolBall*>& order, engine::RaycastHit2D& hit) {
    Target target;
    if (gm.cueBall == nullptr) {
        return target;
    }
    const engine::Vector2 cue = ToVector2(gm.cueBall->Position);
    const float radius = gm.cueBall->Radius.Float();

    order.assign(gm.Balls().begin(), gm.Balls().end());
    // Nearest first, so the loop below can stop at the first ball in the way. The stable sort
    // keeps balls at equal distance in the manager's order, so the choice doesn't flicker.
    std::stable_sort(order.begin(), order.end(), [&cue](const sim::PoolBall* a, const sim::PoolBall* b) {
        return engine::Vector2::Distance(ToVector2(a->Position), cue) <
               engine::Vector2::Distance(ToVector2(b->Position), cue);
    });
    const sim::PoolBall* ball = nullptr;
    engine::Vector2 ghost;
    for (const sim::PoolBall* candidate : order) {
        // Id 0 is the cue ball, which can't be its own target.
        if (candidate->Id == 0 || (hasView && !hasView(candidate->Id))) {
            continue;
        }
        const engine::Vector2 centre = ToVector2(candidate->Position);
        sim::Vector2 contact;
        if (sim::PoolHelper::IsTargeting({cue.x, cue.y}, {d.x, d.y}, {centre.x, centre.y}, candidate->Radius.Float(),
                                         contact)) {
            ball = candidate;
            ghost = {contact.x, contact.y};
            break;
        }
    }

    const uint32_t railMask = engine::LayerMask::GetMask({RailColliders::LayerName});
    // The span holds a single record, so the cast reports one rail at most.
    const int hits = engine::Physics2D::CircleCast(cue, radius, d, std::span<engine::RaycastHit2D>(&hit, 1),
                                                   RailCastDistance, railMask);
    const bool railHit = hits > 0 && hit.collider != nullptr;

    const engine::Vector2 railCentre =
        railHit ? hit.point + hit.normal.Normalized() * sim::PoolConstants::BALL_RADIUS.Float() : engine::Vector2{};
    // Both distances run to a centre of the cue ball. With the ghost 3.0 away and the rail centre
    // 2.5 away, the rail wins.
    if (railHit &&
        (ball == nullptr || engine::Vector2::Distance(cue, railCentre) < engine::Vector2::Distance(cue, ghost))) {
        target.kind = Target::Kind::Rail;
        target.railPoint = hit.point;
        target.railNormal = hit.normal;
        target.railCentre = railCentre;
        target.rail = hit.collider->GetGameObject();
    } else if (ball != nullptr) {
        target.kind = Target::Kind::Ball;
        target.ball = ball;
        target.ghost = ghost;
    }
    return target;
}

bool IsLegal(const sim::PoolGameManager& gm, const sim::PoolBall& ball) {
    if (gm.state == "OpenTable") {
        return ball.colorType != sim::ColorType::Black;
    }
    // Without a turn player no ball is legal once the table is decided.
    return gm.turnPlayer != nullptr && gm.turnPlayer->colorType == ball.colorType;
}

int HighlightIndex(bool illegalBall, bool ownTurn) {
    // A legal ball on the own turn gives 0, an illegal one on the opponent's turn 1 + 2 = 3.
    return (illegalBall ? HighlightIllegal : HighlightLegal) + (ownTurn ? 0 : OpponentOffset);
}

Trajectory TrajectoryLines(engine::Vector2 b, engine::Vector2 c, engine::Vector2 cue, float tempPower) {
    Trajectory out;
    // u is the way the object ball leaves, from the ghost through its centre; w points from the
    // cue ball to the object ball.
    const engine::Vector2 u = (b - c).Normalized();
    const engine::Vector2 w = (b - cue).Normalized();
    // Power 0.85 gives g = 0.17. With m = 1 the sight line is 0.17 long, with m = 0.5 it is 0.085.
    const float g = LineOfSightMultiplier * tempPower;
    const float m = engine::Vector2::Dot(u, w);
    out.sightStart = b;
    out.sightEnd = b + u * (g * m);
    // Taking the part along u out of w leaves the sideways part, at right angles to the object
    // ball's line. Its squared length is 1 - m², so the limit means a hit within about half a
    // degree of full, where the direction would be unsteady.
    const engine::Vector2 t = w - u * m;
    if (t.SqrMagnitude() <= 1e-4f) {
        return out;
    }
    out.showCuePath = true;
    out.cueStart = c;
    // Only the direction of t counts: at g = 0.17 the path is 0.102 long for any cut.
    out.cueEnd = c + t.Normalized() * (TrajectoryFraction * g);
    return out;
}

} // namespace match::AimGeometry
