#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
struct RaycastHit2D;
} // namespace engine

namespace sim {
class PoolBall;
class PoolGameManager;
} // namespace sim

namespace match {

// The aiming aid's geometry, apart from its drawing: what the cue ball would touch first along an aim, whether
// a ball target is legal, and the two short lines of a ball hit. It never runs the simulation.
namespace AimGeometry {

// Highlight texture indices: rail or legal ball, illegal ball; the opponent's versions follow at +2.
constexpr int HighlightLegal = 0;
constexpr int HighlightIllegal = 1;
constexpr int OpponentOffset = 2;

// How far the cue ball's circle is cast against the rails.
constexpr float RailCastDistance = 100.0f;
// Ball targets' trajectory lines are drawn for this pretended power.
constexpr float TrajectoryPower = 0.85f;
// Where the line of sight's length comes from: 0.2 x the power.
constexpr float LineOfSightMultiplier = 0.2f;
// The cue ball's deflected path is this fraction of the line of sight's full length.
constexpr float TrajectoryFraction = 0.6f;

struct Target {
    enum class Kind { None, Rail, Ball };
    Kind kind = Kind::None;
    // Ball: the ball and the ghost ball (the cue ball's centre at contact).
    const sim::PoolBall* ball = nullptr;
    engine::Vector2 ghost;
    // Rail: the cast's contact point on the cushion, its normal, and the cue ball's centre there.
    engine::Vector2 railPoint;
    engine::Vector2 railNormal;
    engine::Vector2 railCentre;
    const engine::GameObject* rail = nullptr;
};

// The aim direction with the pending fine rotation (degrees, counter-clockwise) applied.
engine::Vector2 EffectiveDirection(engine::Vector2 aimDirection, float preciseAngleDegrees);

// The first ball along d by ghost-ball geometry, nearest ball first (only balls with `hasView(id)`), and the
// first rail by a circle cast of the cue ball's radius on the "Rail" layer. The nearer of the cue ball's two
// contact positions wins, the ball on a tie. (Comparing the rail's surface point instead would put the rail a
// ball radius too far and show a ball that the cue ball never reaches.)
// `order` is scratch space reused between calls.
Target Find(const sim::PoolGameManager& gm, engine::Vector2 d, const std::function<bool(int)>& hasView,
            std::vector<const sim::PoolBall*>& order, engine::RaycastHit2D& hit);

// A ball the turn player may hit first: any but the eight on an open table; the own group once decided (the
// eight ball itself for a player on the eight).
bool IsLegal(const sim::PoolGameManager& gm, const sim::PoolBall& ball);

int HighlightIndex(bool illegalBall, bool ownTurn);

struct Trajectory {
    // The object ball's line from its centre, longer the fuller the hit.
    engine::Vector2 sightStart, sightEnd;
    // The cue ball's deflected path from the ghost ball; absent on a full hit.
    bool showCuePath = false;
    engine::Vector2 cueStart, cueEnd;
};

// b: the object ball's centre, c: the ghost ball, cue: the cue ball's centre.
Trajectory TrajectoryLines(engine::Vector2 b, engine::Vector2 c, engine::Vector2 cue, float tempPower);

} // namespace AimGeometry
} // namespace match
