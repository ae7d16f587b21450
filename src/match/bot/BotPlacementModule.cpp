/*
 * Chooses a spot for the cue ball in hand, moves the ball there over many frames along a wavering
 * path and then commits it. TryPlaceCueBallCoroutine drives the whole: it searches behind the
 * object balls, falls back to a grid over the table and awaits the nested drag routines. The path
 * is a list of waypoints, and the mover for one leg feeds ApplyPlacementStep frame by frame. While
 * the socket is down the drag goes on in simulatedCueBallPosition alone. The ball must catch up
 * before the commit, which without a scene link takes the ball's position as it stands.
 */
#include "match/bot/BotPlacementModule.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "match/bot/BotModule.h"
#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "sim/bot/PoolBotPlanner.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/F64ClientHelper.h"
#include "sim/math/FloatToInt.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace match {

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using sim::PoolBall;
using sim::SkillLevel;
using C = sim::PoolConstants;
using engine::Vector2;
using engine::Mathf::Clamp01;

namespace {

// Leaves fixed point for the engine's float vector. The results feed scoring and the drag;
// positions go back to the simulation through Raw.
Vector2 ToFloat(F64Vec2 v) {
    const sim::Vector2 f = sim::F64ClientHelper::ToVector2(v);
    return {f.x, f.y};
}

// A float coordinate as a raw value: times 2^32, truncated toward zero.
int64_t Raw(float v) { return sim::FloatToInt<int64_t>(v * 4294967296.0f); }

std::string Text(F64Vec2 v) { return engine::Format("({0:F4}, {1:F4})", v.X().Float(), v.Y().Float()); }
std::string Text(Vector2 v) { return engine::Format("({0:F2}, {1:F2})", v.x, v.y); }

// Returns the target itself once it is within maxDelta, so a step cannot overshoot. The
// zero-distance test keeps the division below from dividing by zero.
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    const Vector2 d = target - current;
    const float distance = d.Magnitude();
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + d / distance * maxDelta;
}

} // namespace

// The profile and links are kept as references, so later changes to them are seen here and both
// must outlive this object. The input state is fetched once and may be null; the routine tests it
// before use.
BotPlacementModule::BotPlacementModule(IPoolGameView& view, sim::PoolGameManager& gameManager,
                                       const sim::PoolBotSkillProfile& profile, const BotSceneLinks& links)
    : view(view), gameManager(gameManager), profile(profile), links(links), inputState(view.GetInputState()) {}

float BotPlacementModule::Skill01(SkillLevel level) { return BotModule::Skill01(level); }

// Eases between 0 and 1 with a flat start and end, clamping t first: 0.25 gives 0.0625 * 2.5 =
// 0.15625, and 0.5 stays 0.5.
float BotPlacementModule::SmoothStep(float t) {
    const float c = Clamp01(t);
    return c * c * (3.0f - 2.0f * c);
}

// The link is tested before the call because calling an empty std::function throws.
bool BotPlacementModule::IsDisconnected() const { return links.socketDisconnected && links.socketDisconnected(); }

BotPlacementModule::BotPlacementSettings BotPlacementModule::GetPlacementSettings(
    const sim::PoolBotSkillProfile& profile) {
    const float b = Skill01(profile.TargetSelection);
    BotPlacementSettings s;
    s.waypoints = profile.TargetSelection <= SkillLevel::Medium ? 8 : profile.TargetSelection == SkillLevel::High ? 6 : 4;
    s.maxMetresPerSec = 0.725f - 0.475f * b;
    s.minMetresPerSec = 0.125f - 0.09f * b;
    s.precisionWindow = 0.1f + 0.2f * b;
    s.wobbleMetres = 0.005f + 0.025f * b;
    s.overshoot1Metres = 0.04f + 0.16f * b;
    s.overshoot2Metres = 0.01f + 0.07f * b;
    s.thinkMin = 0.05f + 0.15f * b;
    s.thinkMax = 0.15f + 0.35f * b;
    s.lastSlowMult = 0.6f - 0.25f * b;
    s.lastLongMult = 1.3f + 0.9f * b;
    return s;
}

Vector2 BotPlacementModule::GetCurrentCueBallWorldPosition() const {
    return gameManager.cueBall != nullptr ? ToFloat(gameManager.cueBall->Position.ToVec2()) : Vector2{};
}

// Pocketed balls and the cue ball (Id 0) are left out. The result may be empty, in which case
// TryFindPlacementTarget fails and the grid search takes over.
std::vector<PoolBall*> BotPlacementModule::GetTurnplayerObjectBalls() const {
    std::vector<PoolBall*> result;
    const bool open = gameManager.state == "OpenTable";
    const sim::ColorType group =
        gameManager.turnPlayer != nullptr ? gameManager.turnPlayer->colorType : sim::ColorType::Open;
    for (PoolBall* ball : gameManager.balls) {
        if (ball == nullptr || ball->Id == 0 || ball->IsPocketed) {
            continue;
        }
        // On an open table any ball but the black counts; otherwise the colour type must equal the
        // turn player's exactly.
        if (open ? (ball->Id != 8 && ball->colorType != sim::ColorType::Black) : ball->colorType == group) {
            result.push_back(ball);
        }
    }
    return result;
}

// Tries five distances behind each eligible ball for each pocket and keeps the lowest value. The
// outputs are reset first, so on failure they hold a zero position, null and -1.
bool BotPlacementModule::TryFindPlacementTarget(const sim::PoolBotSkillProfile& profile, F64Vec2& bestTarget,
                                                PoolBall*& bestTargetBall, int& bestPocketIndex) {
    bestTarget = F64Vec2();
    bestTargetBall = nullptr;
    bestPocketIndex = -1;
    float best = FLT_MAX;
    sim::PoolBotPlanner planner(gameManager);
    const int pocketCount = static_cast<int>(gameManager.pocketPositions.size());
    for (PoolBall* ball : GetTurnplayerObjectBalls()) {
        const F64Vec2 ballPos = ball->Position.ToVec2();
        for (int pocket = 0; pocket < pocketCount; ++pocket) {
            const F64Vec2 toPocket = gameManager.pocketPositions[pocket].ToVec2() - ballPos;
            // A ball exactly on the pocket position gives no direction to normalize, so the x axis
            // stands in.
            const F64Vec2 dir = toPocket.RawX == 0 && toPocket.RawY == 0 ? F64Vec2(F64::One, F64())
                                                                          : F64Vec2::Normalize(toPocket);
            for (const float d : kCandidateDistances) {
                // Stepping back from the ball, away from the pocket, puts cue ball, object ball
                // and pocket on one line: a straight shot, unless the overlap test then shifts the
                // spot.
                const F64Vec2 candidate = ballPos - dir * F64(Raw(d));
                F64Vec2 newPos;
                gameManager.TryCueBallNonOverlapping(F64Vec3(candidate.RawX, candidate.RawY, 0), newPos);
                // A position of exactly (0, 0) is read as no free spot, here and in the grid
                // search.
                if (newPos.RawX == 0 && newPos.RawY == 0) {
                    continue;
                }
                F64 score;
                if (!planner.TryEvaluatePlacementPos(newPos, ball, pocket, profile, score)) {
                    continue;
                }
                // Lower is better. The distance costs half its length, so 0.25 m adds 0.125 and
                // 0.85 m adds 0.425: the far spot needs a planner score more than 0.3 lower to
                // win. The strict comparison keeps the earlier candidate on a tie.
                const float value = 0.5f * d + score.Float();
                if (value < best) {
                    best = value;
                    bestTarget = newPos;
                    bestTargetBall = ball;
                    bestPocketIndex = pocket;
                }
            }
        }
    }
    if (bestTargetBall == nullptr) {
        return false;
    }
    engine::Log::Info(engine::Format("[BotPlacement] Unified Brain selected target! Ball ID: {0}, Pocket: {1}, Score: {2}",
                                     bestTargetBall->Id, bestPocketIndex, best));
    return true;
}

// Samples the table every 0.4 m, starting 0.2 m inside the edges; a half width of 1.25 m gives
// columns at -1.05, -0.65 and so on up to 0.95. Here the highest score wins, the reverse of the
// planner search.
bool BotPlacementModule::TryFindFallbackPlacement(F64Vec2& fallbackTarget) {
    const float hw = C::TABLE_WIDTH.Float() / 2.0f;
    const float hh = C::TABLE_HEIGHT.Float() / 2.0f;
    // Scores can be negative, so the search starts at -FLT_MAX rather than at zero, which would
    // reject a crowded table's best spot.
    float best = -FLT_MAX;
    bool found = false;
    fallbackTarget = F64Vec2();
    for (float x = 0.2f - hw; x <= hw - 0.2f; x += 0.4f) {
        for (float y = 0.2f - hh; y <= hh - 0.2f; y += 0.4f) {
            F64Vec2 newPos;
            gameManager.TryCueBallNonOverlapping(F64Vec3(Raw(x), Raw(y), 0), newPos);
            if (newPos.RawX == 0 && newPos.RawY == 0) {
                continue;
            }
            // With no target ball, nearness to any unpocketed object ball counts against the spot.
            const float score = ScorePlacementCandidate(newPos, nullptr);
            if (score > best) {
                best = score;
                fallbackTarget = newPos;
                found = true;
            }
        }
    }
    if (!found) {
        return false;
    }
    engine::Log::Info(engine::Format("[BotPlacement] Fallback placement found successfully with score: {0}", best));
    return true;
}

float BotPlacementModule::ScorePlacementCandidate(F64Vec2 candidate, const PoolBall* targetBall) const {
    const Vector2 p = ToFloat(candidate);
    return ScoreDistanceFromRails(p) + ScoreSeparationFromBalls(p, targetBall) + ScoreTableRegionPreference(p);
}

// Rises with the distance to the nearest edge and levels off at 0.3 m: 0.1 m scores 0.3, and 0.3 m
// or more scores 0.9. Points off the table score 0, not a negative value.
float BotPlacementModule::ScoreDistanceFromRails(Vector2 p) const {
    const float hw = C::TABLE_WIDTH.Float() / 2.0f;
    const float hh = C::TABLE_HEIGHT.Float() / 2.0f;
    const float m = std::min({p.x + hw, hw - p.x, p.y + hh, hh - p.y});
    return m < 0.0f ? 0.0f : std::min(m, 0.3f) * 3.0f;
}

// Sums over the balls, so the term grows with the number of balls left. A ball 0.05 m away costs
// 1.0, one at 0.2 m adds 0.2, and beyond 0.5 m more distance gains nothing.
float BotPlacementModule::ScoreSeparationFromBalls(Vector2 p, const PoolBall* targetBall) const {
    float score = 0;
    for (const PoolBall* ball : gameManager.balls) {
        if (ball == nullptr || ball->Id == 0 || ball == targetBall || ball->IsPocketed) {
            continue;
        }
        const float r = Vector2::Distance(p, ToFloat(ball->Position.ToVec2()));
        score += r < 0.15f ? (0.15f - r) * -10.0f : std::min(r, 0.5f);
    }
    return score;
}

// A mild pull to the table's centre, the origin: a point 1 m away loses 0.25.
float BotPlacementModule::ScoreTableRegionPreference(Vector2 p) const { return -0.25f * p.Magnitude(); }

// Runs search, drag, reconnect wait and commit in that order. The results of the previous
// placement are cleared first; after a grid fallback chosenBall stays null and chosenPocketIndex
// -1.
engine::Routine BotPlacementModule::TryPlaceCueBallCoroutine() {
    engine::Log::Info("[BotPlacement] TryPlaceCueBallCoroutine started");
    placementCompletedWhileDisconnected = false;
    hasPendingCueBallVisualSync = false;
    chosenBall = nullptr;
    chosenPocketIndex = -1;

    F64Vec2 target;
    if (!TryFindPlacementTarget(profile, target, chosenBall, chosenPocketIndex)) {
        engine::Log::Warning("[BotPlacement] Failed to find offensive target. Attempting Fallback placement...");
        if (!TryFindFallbackPlacement(target)) {
            engine::Log::Error("[BotPlacement] CRITICAL: Fallback placement also failed!");
            co_return;
        }
    }
    engine::Log::Info(engine::Format("[BotPlacement] Placement target found: {0}", Text(target)));
    // Tested before the input mode or the ball is touched, so an abort here leaves both as they
    // were.
    if (!gameManager.ballInHand) {
        engine::Log::Warning("[BotPlacement] ballInHand is false. Placement aborted.");
        co_return;
    }

    const Vector2 start = GetCurrentCueBallWorldPosition();
    const Vector2 targetPos = ToFloat(target);
    simulatedCueBallPosition = start;
    engine::Log::Info(engine::Format("[BotPlacement] Start placement from {0} to {1}", Text(start), Text(targetPos)));
    if (inputState != nullptr) {
        inputState->Mode = InputMode::PlacingCueBall;
    }
    co_await engine::WaitNextFrame();

    co_await DragCueBallToTargetHumanLike(start, targetPos, profile);

    // Records how the drag ended and is not cleared on reconnecting, so it still tells afterwards
    // that the drag finished offline.
    placementCompletedWhileDisconnected = IsDisconnected();
    if (placementCompletedWhileDisconnected) {
        while (IsDisconnected()) {
            co_await engine::WaitNextFrame();
        }
        // Makes the move held back while offline; the commit must not run before it. The extra
        // second then counts connected time only.
        UpdatePlacementPresentation();
        co_await WaitForConnectedSeconds(1.0f);
    }
    co_await engine::WaitNextFrame();

    engine::Log::Info("[BotPlacement] Finalizing cue ball placement");
    CommitCueBall();
    if (inputState != nullptr) {
        inputState->Mode = InputMode::None;
        inputState->Power = 0;
        inputState->PreciseAngle = 0;
    }
    view.TurnOffBallInHand();
    view.VisualizeAim();
    engine::Log::Info("[BotPlacement] Placement sequence finished");
}

// Sets the phase for a drag that ends exactly on the target, with the last two legs steadied, then
// rests 0.05 s before returning.
engine::Routine BotPlacementModule::DragCueBallToTargetHumanLike(Vector2 startPos, Vector2 targetPos,
                                                                 sim::PoolBotSkillProfile profile) {
    const BotPlacementSettings settings = GetPlacementSettings(profile);
    engine::Log::Info("[BotPlacement] Starting human-like 2D drag...");
    PlacementPhase phase;
    phase.waypoints = settings.waypoints;
    phase.longLastTwo = true;
    phase.endExactly = true;
    phase.endErrorMetres = 0;
    co_await MoveWithPhaseCoroutine(startPos, targetPos, profile, settings, phase);
    co_await engine::WaitForSeconds(0.05f);
}

// Builds the waypoints, fits their number to the skill, then moves leg by leg with pauses between.
// The random draws make two drags to the same target differ.
engine::Routine BotPlacementModule::MoveWithPhaseCoroutine(Vector2 startPos, Vector2 targetPos,
                                                           sim::PoolBotSkillProfile profile, BotPlacementSettings s,
                                                           PlacementPhase phase) {
    using engine::Random;
    const float bad = Skill01(profile.TargetSelection);
    const float b = Clamp01(bad);

    const Vector2 toTarget = targetPos - startPos;
    const Vector2 dir = toTarget.SqrMagnitude() < 1e-10f ? Vector2{1.0f, 0.0f} : toTarget.Normalized();
    // In about 40% of drags roll is 0, and the overshoot and pull-back points below both fall on
    // the target.
    const float roll = Random::Value() > 0.4f ? Random::Range(0.2f, 1.2f) : 0.0f;
    const Vector2 finalPoint = phase.endExactly ? targetPos : targetPos + Random::InsideUnitCircle() * phase.endErrorMetres;
    // The first two points lie part of the way along the line: 45% and 65% for Off, about 69% and
    // 87% for Pro.
    const float f1 = Clamp01(0.7f - 0.25f * b);
    const float f2 = Clamp01(0.88f - 0.23f * b);
    const Vector2 c1 = Random::InsideUnitCircle();
    const float j = 0.02f + 0.08f * b;

    // About 40% of drags are confident: they use two waypoints fewer and are not slowed on the
    // last two legs.
    const bool confident = Random::Value() > 0.6f;
    Vector2 A = targetPos;
    Vector2 B = targetPos;
    if (!confident) {
        A = targetPos + Random::InsideUnitCircle() * (0.01f + 0.04f * b);
        B = targetPos + Random::InsideUnitCircle() * (0.005f + 0.015f * b);
    }

    std::vector<Vector2> W;
    W.push_back(startPos + toTarget * f1);
    W.push_back(startPos + toTarget * f2);
    W.push_back(W[1] + c1 * j);
    W.push_back(targetPos + dir * (s.overshoot1Metres * phase.overshootScale * roll));
    W.push_back(targetPos - dir * (s.overshoot2Metres * phase.overshootScale * roll));
    W.push_back(A);
    W.push_back(B);
    W.push_back(finalPoint);

    const int n = confident ? std::max(phase.waypoints - 2, 3) : phase.waypoints;
    // Erases the point before the last, so the end point survives. With four waypoints and no
    // confidence the two partial points, the jittered one and the end remain; a confident drag
    // asks for max(4 - 2, 3) = 3 and loses the jittered one too.
    while (static_cast<int>(W.size()) > std::max(n, 2)) {
        W.erase(W.end() - 2);
    }
    // Runs just when a phase asks for more than the eight points built above. New points go in
    // near their predecessor and before the end point.
    while (static_cast<int>(W.size()) < n) {
        const int idx = Random::Range(1, static_cast<int>(W.size()) - 1);
        W.insert(W.begin() + idx, W[idx - 1] + Random::InsideUnitCircle() * (0.01f + 0.07f * b));
    }
    lastWaypoints = W;

    Vector2 from = startPos;
    const int count = static_cast<int>(W.size());
    for (int i = 0; i < count; ++i) {
        float speed = s.maxMetresPerSec * phase.speedScale;
        float wobble = s.wobbleMetres * phase.wobbleScale;
        // The last two legs keep 16% of the wobble. For a hesitant Off bot the speed also falls to
        // 0.25 * 0.35 = 0.0875 m/s.
        if (phase.longLastTwo && i >= count - 2) {
            wobble = s.wobbleMetres * 0.16f * phase.wobbleScale;
            if (!confident) {
                speed *= s.lastSlowMult;
            }
        }
        co_await MovePlacementToPointTimed(from, W[i], 0.0f, wobble, speed, s.minMetresPerSec, s.precisionWindow);
        if (i != count - 1) {
            float pause = Random::Range(s.thinkMin, s.thinkMax) * phase.thinkScale;
            // A longer stop has a chance of 25% for Off and 15.5% for Pro, but not after the first
            // leg or the last two. A three-point path therefore has none.
            if (Random::Value() < 0.15f + 0.1f * bad && i >= 1 && i < count - 2) {
                const float hesitation = Random::Range(0.4f, 0.8f);
                pause += hesitation;
                engine::Log::Info(
                    engine::Format("[BotPlacement] Random Hesitation: Bot paused mid-drag for {0:F2}s", hesitation));
            }
            co_await engine::WaitForSeconds(pause);
        }
        // The mover finishes by applying the exact waypoint, so the next leg can start there
        // without a jump.
        from = W[i];
    }
}

// Advances a straight-line position and adds the sideways wobble just to what is applied, so the
// wobble does not build up from frame to frame. The speed must be positive, or the loop would not
// reach its end.
engine::Routine BotPlacementModule::MovePlacementToPointTimed(Vector2 fromPos, Vector2 toPos, float /*duration*/,
                                                              float wobbleMetres, float maxMetresPerSec,
                                                              float /*minMetresPerSec*/,
                                                              float /*precisionWindowMetres*/) {
    Vector2 cur = fromPos;
    const Vector2 delta = toPos - fromPos;
    const Vector2 along = delta.SqrMagnitude() < 1e-10f ? Vector2{1.0f, 0.0f} : delta.Normalized();
    const Vector2 perp{-along.y, along.x};
    const float total = Vector2::Distance(fromPos, toPos);
    while (true) {
        // Within 0.01 mm counts as arrived. This applies the exact end point and returns without
        // waiting a frame.
        if ((cur - toPos).SqrMagnitude() < 1e-10f) {
            ApplyPlacementStep(toPos);
            co_return;
        }
        cur = MoveTowards(cur, toPos, maxMetresPerSec * engine::Time::DeltaTime());
        // The sine is 0 at both ends of the leg and 1 halfway, so the bow vanishes at the
        // waypoints. Legs of 1 mm or less get no bow.
        const float u = total > 0.001f ? engine::Mathf::PI * Clamp01(Vector2::Distance(fromPos, cur) / total)
                                       : engine::Mathf::PI;
        const float bell = std::sin(u);
        const float r = engine::Random::Range(-wobbleMetres, wobbleMetres);
        const float near = std::min(Vector2::Distance(cur, toPos) / 0.15f, 1.0f);
        // The bow grows with the leg: 1 m with a wobble of 0.03 bends by 0.03 * 0.1 * 3 = 0.009 m
        // halfway. The random shake is at most 0.0024 m there and fades with the square of the
        // distance inside the last 0.15 m.
        const float offset = wobbleMetres * (total / 10.0f * bell) * 3.0f + near * near * r * 0.08f;
        ApplyPlacementStep(cur + perp * offset);
        co_await engine::WaitNextFrame();
    }
}

// The simulated position is stored even when offline, so the drag keeps its pace and just the
// latest point has to be caught up.
void BotPlacementModule::ApplyPlacementStep(Vector2 targetWorldPosition) {
    simulatedCueBallPosition = targetWorldPosition;
    if (IsDisconnected()) {
        hasPendingCueBallVisualSync = true;
        return;
    }
    MoveCueBall(targetWorldPosition);
    UpdatePlacementPresentation();
}

// Does nothing while offline and leaves the pending flag set, so a later call after reconnecting
// still moves the ball.
void BotPlacementModule::UpdatePlacementPresentation() {
    if (IsDisconnected()) {
        return;
    }
    if (hasPendingCueBallVisualSync) {
        MoveCueBall(simulatedCueBallPosition);
        hasPendingCueBallVisualSync = false;
    }
    view.ShowBallInHandCursor(false);
    view.TurnOffAimVisualize();
}

// Time offline does not count, but the clock is not restarted: a drop after 0.4 s of a 1 s wait
// leaves 0.6 s to go.
engine::Routine BotPlacementModule::WaitForConnectedSeconds(float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        UpdatePlacementPresentation();
        if (!IsDisconnected()) {
            elapsed += engine::Time::DeltaTime();
        }
        co_await engine::WaitNextFrame();
    }
}

// The touch input's drag step when the scene gives one; otherwise the same step on the table itself (the
// nearest free position, no rules), so a scene without touch input still places the ball.
void BotPlacementModule::MoveCueBall(Vector2 p) {
    if (links.updateCueBallPlacement) {
        links.updateCueBallPlacement(p.x, p.y, false);
        return;
    }
    F64Vec2 newPos;
    // If no free position is found the ball stays where the last step left it.
    if (gameManager.cueBall != nullptr &&
        gameManager.TryCueBallNonOverlapping(F64Vec3(Raw(p.x), Raw(p.y), 0), newPos)) {
        gameManager.cueBall->Position = F64Vec3(newPos.RawX, newPos.RawY, 0);
    }
}

// Uses the scene's commit when there is one; otherwise the game manager places the ball where the
// drag left it.
void BotPlacementModule::CommitCueBall() {
    if (links.placeCueBall) {
        links.placeCueBall();
        return;
    }
    if (gameManager.cueBall != nullptr) {
        gameManager.PlaceCueBall(gameManager.cueBall->Position);
    }
}

} // namespace match
