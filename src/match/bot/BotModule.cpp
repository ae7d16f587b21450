/*
 * Plays a whole turn for the bot as one routine: it waits for the table to rest, places the cue
 * ball if it is in hand, selects a shot, moves the aim in human-looking steps, sets power and
 * spin, and strikes. The routine drives the same input state the view owns, and the nested aim
 * routines write to it frame by frame. Since the pauses let the table, the connection or the match
 * change, the shot number and player are noted at the start and compared again just before the
 * strike. Random values come from generators seeded with the profile's seed and the shot number.
 */
#include "match/bot/BotModule.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "match/bot/BotPlacementModule.h"
#include "match/view/IPoolGameView.h"
#include "match/view/GameplayModel.h"
#include "match/view/InputState.h"
#include "sim/bot/PoolBotBreakPlanner.h"
#include "sim/bot/profiles/BotAimProfileLibrary.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/F64ClientHelper.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace match {

using sim::F64;
using sim::F64Vec2;
using sim::PoolBall;
using sim::ShotType;
using sim::SkillLevel;
using C = sim::PoolConstants;
using engine::Mathf::Clamp01;

namespace {

engine::Vector2 ToFloat(F64Vec2 v) {
    const sim::Vector2 f = sim::F64ClientHelper::ToVector2(v);
    return {f.x, f.y};
}

// A zero direction counts as +x, as everywhere in the bot.
F64Vec2 Direction(F64Vec2 v) {
    if (v.RawX == 0 && v.RawY == 0) {
        return F64Vec2(F64::One, F64());
    }
    return F64Vec2::Normalize(v);
}

float Length(F64Vec2 v) { return F64Vec2::Length(v).Float(); }

// A match without jitter scatters nothing.
sim::BotJitterValues JitterOf(const sim::PoolBotSkillProfile& profile) {
    // With all three values at 0 the random ranges built from them shrink to nothing, so the
    // callers need no separate case.
    return profile.jitter.value_or(sim::BotJitterValues{0.0f, 0.0f, 0.0f});
}

// Clears the turn flag however the routine ends: finished, returned early or stopped from outside.
struct SimulatingGuard {
    bool& flag;
    ~SimulatingGuard() { flag = false; }
};

} // namespace

BotModule::BotModule(IPoolGameView& view, sim::PoolBotSkillProfile profile, sim::PoolGameManager& gameManager,
                     BotSceneLinks links)
    : view(view), opponentSkillProfile(std::move(profile)), gameManager(gameManager),
      inputState([&view]() -> InputState& {
          // The input state is bound to a reference member, which can be neither null nor bound
          // later, so the view must have one before the bot is built.
          InputState* state = view.GetInputState();
          if (state == nullptr) {
              throw std::invalid_argument("BotModule: the view has no input state yet");
          }
          return *state;
      }()),
      links(std::move(links)) {
    // Takes the member through this->, because the parameter of the same name has already been
    // moved from.
    placementModule = std::make_unique<BotPlacementModule>(view, gameManager, opponentSkillProfile, this->links);
}

// The running routine uses this object's members after each pause, so it is stopped before they
// are destroyed.
BotModule::~BotModule() { turnRoutine.Stop(); }

// In this class a larger value means a less steady hand: it widens the power and spin jitter,
// scatters the aim more and lengthens the pauses.
float BotModule::Skill01(SkillLevel level) { return sim::PoolBotBreakPlanner::Skill01(level); }

// The result lies between -180 and 180, for example 90 for (0, 1); a zero vector gives 0.
// DirFromAngleDeg turns an angle back into a unit vector.
float BotModule::AngleDeg(engine::Vector2 dir) { return std::atan2(dir.y, dir.x) * 57.29578f; }

engine::Vector2 BotModule::DirFromAngleDeg(float angDeg) {
    const float a = angDeg * 0.017453292f;
    return {std::cos(a), std::sin(a)};
}

// Shots that go by way of a cushion or another ball get more power. The product may pass 1: a base
// of 0.78 becomes 1.053, which FormatShotLine limits to 1 for its line.
float BotModule::PowerMultiplier(ShotType shotType) {
    switch (shotType) {
    case ShotType::Bank:
    case ShotType::Kick:
    case ShotType::Combo:
    case ShotType::KickContact: return 1.35f;
    default: return 1.0f;
    }
}

// A scene that supplies no callback counts as connected, and in the same way EndMatchCalled counts
// as not ended.
bool BotModule::IsDisconnected() const { return links.socketDisconnected && links.socketDisconnected(); }

bool BotModule::EndMatchCalled() const { return links.endMatchCalled && links.endMatchCalled(); }

// The table's own winner counts too: the server's end of the match may arrive only after the winning shot came to rest.
bool BotModule::MatchOver() const { return EndMatchCalled() || gameManager.winner.has_value(); }

void BotModule::SimulateTurn() {
    if (_isSimulating) {
        return;
    }
    if (!links.startRoutine) {
        engine::Log::Error("[BOT-SHOT] the scene runs no routines for the bot: its turn is not played");
        return;
    }
    // The flag is raised before the routine starts, since the guard inside the routine lowers it;
    // raised afterwards, it would stay set if the routine ended at once, and no later turn would
    // begin.
    _isSimulating = true;
    turnRoutine = links.startRoutine(SimulateBotShotCoroutine());
}

void BotModule::StopTurn() {
    if (turnRoutine.IsRunning()) {
        turnRoutine.Stop();
        engine::Log::Info("[BOT-SHOT] the match is over: the turn stops");
    }
    // These resets run even when no routine was active, so a leftover power or aim is cleared in
    // either case.
    _isSimulating = false;
    inputState.Power = 0.0f;
    inputState.Reset();
}

engine::Routine BotModule::SimulateBotShotCoroutine() {
    SimulatingGuard guard{_isSimulating};
    // One pass per table the turn is planned on; a pass ends with the strike unless the table changed under it.
    for (;;) {
        while (gameManager.onShot) {
            co_await engine::WaitNextFrame();
        }
        // Noted after the table has come to rest and before the first long pause. The check ahead
        // of the strike compares against these two values to learn whether the plan still fits the
        // table.
        const int plannedShotNumber = gameManager.shotNumber;
        const int plannedPlayer = gameManager.turnPlayer != nullptr ? gameManager.turnPlayer->index : -1;
        // Placement has to finish before the shot is selected, because the cue ball's position is
        // the starting point of the power and aim calculations.
        if (gameManager.ballInHand) {
            co_await engine::WaitForSeconds(3.0f);
            co_await placementModule->TryPlaceCueBallCoroutine();
        }

        const double planStart = engine::Time::RealtimeSinceStartup();
        PoolBall* targetBall = nullptr;
        int pocketIndex = -1;
        F64Vec2 desiredAimDir;
        ShotType shotType = ShotType::Direct;
        const bool found =
            gameManager.TrySelectBotShot(opponentSkillProfile, targetBall, pocketIndex, desiredAimDir, shotType);
        const float planningTime = static_cast<float>(engine::Time::RealtimeSinceStartup() - planStart);

        const bool botTurn = gameManager.turnPlayer != nullptr && gameManager.turnPlayer->isBot.value_or(false);
        // Nothing has been written to the input state by this pass yet, so leaving here needs no
        // reset.
        if (!botTurn || !found || MatchOver()) {
            co_return;
        }
        const bool isBreakShot = shotType == ShotType::Break;
        co_await engine::WaitForSeconds(isBreakShot ? 0.0f : std::max(3.0f, planningTime));

        if (gameManager.ShouldDeclare()) {
            // The engine's integer range excludes its upper end, so the last pocket is never drawn here.
            gameManager.declaredPocket =
                pocketIndex >= 0 ? pocketIndex
                                 : engine::Random::Range(0, static_cast<int>(gameManager.pocketPositions.size()) - 1);
        }

        const float pressure = isBreakShot ? 0.0f : ComputePressure(nullptr, opponentSkillProfile);
        co_await BotAimTargetHumanLike(ToFloat(desiredAimDir), opponentSkillProfile, targetBall, pocketIndex, shotType,
                                       pressure);

        // The pause before power is chosen runs from 0.65 s to 1 s and grows with unsteadiness and
        // pressure: a sum of 0.4 gives 0.65 + 0.14 = 0.79 s. A break has none.
        co_await engine::WaitForSeconds(
            isBreakShot ? 0.0f : 0.65f + 0.35f * Clamp01(Skill01(opponentSkillProfile.Aiming) + pressure));

        const BotShotParams shot =
            isBreakShot ? ChooseBreakPowerSpin(opponentSkillProfile, gameManager.LastBreakStrategy())
                        : ChooseBotPowerSpinTiered(opponentSkillProfile, targetBall, pocketIndex, pocketIndex >= 0, shotType);
        const float multiplier = isBreakShot ? 1.0f : PowerMultiplier(shotType);
        inputState.Spin = shot.spin01;
        inputState.Power = shot.power01 * multiplier;

        engine::Log::Info(FormatShotLine(shotType, targetBall != nullptr ? targetBall->Id : -1, pocketIndex,
                                         ToFloat(desiredAimDir), inputState.Power, shot.power01, multiplier,
                                         inputState.Spin));

        // Power and spin are already set during this pause of 0.7 to 1.2 s, so they stand in the
        // input state for a moment before the strike.
        co_await engine::WaitForSeconds(0.7f + 0.5f * Clamp01(Skill01(opponentSkillProfile.Power) + pressure));

        // The strike is held back for as long as the connection is down; the checks below then
        // deal with whatever changed in the meantime.
        while (IsDisconnected()) {
            co_await engine::WaitNextFrame();
        }
        // An aim that finished while disconnected was never drawn. It is set again from the stored
        // final angle, shown, and left standing for a second so that the strike does not come
        // without a visible aim.
        if (botAimCompletedWhileDisconnected) {
            inputState.AimTarget = DirFromAngleDeg(lastAimFinalAngleDeg);
            inputState.AimDirection = inputState.AimTarget;
            view.VisualizeAim();
            co_await engine::WaitForSeconds(1.0f);
        }

        // A state from the server may have replaced the table during the pauses (a reconnection's recall, a shot
        // caught up): a strike planned on the old table would be a shot of the wrong turn or number, so the turn is
        // planned again from the table as it is, or given up when it is no longer the bot's. A match that ended
        // meanwhile takes no further shot: the server would refuse it.
        if (MatchOver()) {
            engine::Log::Info("[BOT-SHOT] the match ended during the turn: nothing struck");
            inputState.Power = 0.0f;
            inputState.Reset();
            co_return;
        }
        if (gameManager.onShot || gameManager.shotNumber != plannedShotNumber || gameManager.turnPlayer == nullptr ||
            gameManager.turnPlayer->index != plannedPlayer || !gameManager.turnPlayer->isBot.value_or(false)) {
            engine::Log::Info("[BOT-SHOT] the table changed during the turn: nothing struck");
            inputState.Power = 0.0f;
            inputState.Reset();
            const bool stillBot = gameManager.turnPlayer != nullptr && gameManager.turnPlayer->isBot.value_or(false);
            // The next pass starts from the top: it waits for a running shot, notes the new shot
            // number, places the cue ball again if it is in hand, and selects a fresh shot.
            if (stillBot) {
                continue;
            }
            co_return;
        }
        if (inputState.Power > C::MIN_POWER.Float()) {
            view.StrikeShot(true);
            view.TurnOffHighlight();
            view.TurnOffBallInHand();
        }
        // Clearing comes after StrikeShot, as it wipes the power the shot was prepared with. It
        // also runs when the power was too low to strike, and the turn ends either way.
        inputState.Power = 0.0f;
        inputState.Reset();
        break;
    }
}

// Builds the log text only and changes no shot. The velocity is the clamped power raised to the
// power curve, clamped again and scaled by the maximum, so a power input above 1 is printed as
// 100%.
std::string BotModule::FormatShotLine(ShotType shotType, int ballId, int pocketIndex, engine::Vector2 aimDir,
                                      float inputPower, float power01, float multiplier, engine::Vector2 spin) {
    const float power = Clamp01(inputPower);
    const float velocity = Clamp01(std::pow(power, C::POWER_CURVE.Float())) * C::MAX_POWER.Float();
    std::string line = engine::Format("[BOT-SHOT] type={0} ball={1} pocket={2} | ", sim::ToString(shotType), ballId,
                                      pocketIndex);
    line += engine::Format("aim=({0:0.000},{1:0.000}) angle={2:0.0}° | ", aimDir.x, aimDir.y, AngleDeg(aimDir));
    line += engine::Format("power={0:0.0}% (base={1:0.000} mult={2:0.0}x) velocity={3:0.000} m/s | ", power * 100.0f,
                           power01, multiplier, velocity);
    line += "spin=";
    // Values of up to 0.05 either way count as no vertical spin; negative is draw and positive is
    // topspin. The same band hides a negligible sidespin.
    if (spin.y < -0.05f) {
        line += engine::Format("draw({0:0.00})", spin.y);
    } else if (spin.y > 0.05f) {
        line += engine::Format("topspin({0:0.00})", spin.y);
    } else {
        line += engine::Format("stun({0:0.00})", spin.y);
    }
    if (std::fabs(spin.x) > 0.05f) {
        line += engine::Format(", sidespin({0:0.00})", spin.x);
    }
    return line;
}

// Returns a tension value that lengthens the pauses and takes part in choosing the aim profile.
// The share from the score reaches 0.2 and the two random shares 0.15 and 0.1, so the sum stays
// within 0.45. The seed depends on the shot number, so asking twice on the same table gives the
// same answer.
float BotModule::ComputePressure(const PoolBall* /*targetBall*/, const sim::PoolBotSkillProfile& profile) const {
    const bool decided = gameManager.state == "Decided";
    int remaining = 0;
    if (decided && gameManager.turnPlayer != nullptr && gameManager.turnPlayer->colorType != sim::ColorType::Black) {
        const sim::ColorType group = gameManager.turnPlayer->colorType;
        for (const PoolBall* ball : gameManager.balls) {
            if (ball != nullptr && !ball->IsPocketed && ball->Id != 0 && ball->Id != 8 && ball->colorType == group) {
                ++remaining;
            }
        }
    }
    // Fewer balls left in the group means more pressure: with 2 left it is 0.2 * 5/7, about 0.14.
    // A player already on the black counts none above and so gets the full 0.2.
    float p = decided ? 0.2f * Clamp01(static_cast<float>(7 - remaining) / 7.0f) : 0.0f;

    sim::BotRng rng(profile.Seed + gameManager.shotNumber * 1009 + 7777);
    if (profile.Aiming <= SkillLevel::Low && rng.Range(0.0f, 1.0f) < 0.4f) {
        p += rng.Range(0.0f, 0.15f);
    }
    if (profile.Power <= SkillLevel::Low && rng.Range(0.0f, 1.0f) < 0.3f) {
        p += rng.Range(0.0f, 0.1f);
    }
    return Clamp01(p);
}

// Gives the point where the cue ball's centre must be at contact: two radii behind the ball on the
// line from the pocket. For a ball at the origin and a pocket along +x that is (-2R, 0). When ball
// and pocket coincide there is no line, so the ball's own position is returned.
F64Vec2 BotModule::ComputeGhost(F64Vec2 ballPos, F64Vec2 pocketPos) {
    const F64Vec2 d = pocketPos - ballPos;
    if (d.RawX == 0 && d.RawY == 0) {
        return ballPos;
    }
    return ballPos - F64Vec2::Normalize(d) * C::BALL_RADIUS * F64::FromInt(2);
}

// Adds a share for the object ball's path, one for the thinness of the cut and one for the cue
// ball's path. A straight shot with dObj 0.55 and dCue 0.65 gives 0.425 + 0 + 0.06 = 0.485. The
// clamp keeps very short shots at 0.2 and long ones at 0.82.
float BotModule::BasePowerFromObjPath(float dObj, float dCue, float cutDot01, const sim::PoolBotSkillProfile& profile) {
    const float f = Skill01(profile.Power);
    const float c = Clamp01(1.0f - cutDot01);
    const float power = 0.85f * dObj / 1.1f + 0.25f * c * (1.0f - 0.3f * f) + 0.12f * dCue / 1.3f;
    return std::clamp(power, 0.2f, 0.82f);
}

// An almost straight shot, with a cosine above 0.9 or roughly 26 degrees, gets draw, and more of
// it for the two upper tiers and for shots that are no pot attempt. Other cuts get topspin that
// falls as the cut straightens: a cosine of 0.5 gives 0.32 - 0.11 = 0.21.
engine::Vector2 BotModule::BaseSpinFromGeometry(float cutDot01, bool isPotAttempt, SkillLevel spinTier) {
    float y;
    if (cutDot01 > 0.9f) {
        const bool strong = spinTier == SkillLevel::High || spinTier == SkillLevel::Pro;
        y = strong ? (isPotAttempt ? -0.18f : -0.28f) : (isPotAttempt ? -0.08f : -0.15f);
    } else {
        y = 0.32f - 0.22f * Clamp01(cutDot01);
    }
    engine::Vector2 spin{0.0f, y};
    if (spin.SqrMagnitude() > 1.0f) {
        spin = spin.Normalized();
    }
    return spin;
}

BotModule::BotShotParams BotModule::ChooseBotPowerSpinTiered(const sim::PoolBotSkillProfile& profile,
                                                             const PoolBall* targetBall, int pocketIndex,
                                                             bool isPotAttempt, ShotType shotType) const {
    const F64Vec2 cue = gameManager.cueBall != nullptr ? gameManager.cueBall->Position.ToVec2() : F64Vec2();
    const F64Vec2 ball = targetBall != nullptr ? targetBall->Position.ToVec2() : cue;

    float dCue = 0;
    float dObj = 0;
    float cutDot01 = 1;
    float base = 0;
    engine::Vector2 spin;
    const int pocketCount = static_cast<int>(gameManager.pocketPositions.size());
    // The index is checked against the list as well, so a pot attempt with an unusable pocket
    // falls through to the branch without a pocket and never reads outside the list.
    if (isPotAttempt && pocketIndex >= 0 && pocketIndex < pocketCount) {
        const F64Vec2 pocket = gameManager.pocketPositions[pocketIndex].ToVec2();
        const F64Vec2 ghost = ComputeGhost(ball, pocket);
        dCue = Length(ghost - cue);
        cutDot01 = Clamp01(F64Vec2::Dot(Direction(ghost - cue), Direction(pocket - ball)).Float());
        dObj = Length(pocket - ball);
        base = BasePowerFromObjPath(dObj, dCue, cutDot01, profile);
        spin = BaseSpinFromGeometry(cutDot01, true, profile.Spin);
    } else {
        if (shotType == ShotType::Safety) {
            dCue = dObj = Length(ball - cue);
            cutDot01 = 1;
            base = BasePowerFromObjPath(dCue, dCue, 1, profile);
        } else if (shotType == ShotType::KickContact) {
            // For a shot off the cushion the path is split at the reflection point: cue ball to
            // cushion, then cushion to ball. Both directions below point at that point, so a
            // rebound straight back gives a cosine of 1 and a wider angle gives less.
            F64Vec2 aim = ball;
            sim::PoolBotPlanner::BotAimDebug debug;
            if (gameManager.TryGetBotAimDebug(debug) && debug.IsIndirect) {
                aim = debug.ReflectionPoint;
            }
            dCue = Length(aim - cue);
            cutDot01 = Clamp01(F64Vec2::Dot(Direction(aim - cue), Direction(aim - ball)).Float());
            dObj = Length(aim - ball);
            base = BasePowerFromObjPath(dObj, dCue, cutDot01, profile);
        } else {
            // The object ball's path counts as 0 here, so only the distance to the ball matters: a
            // dCue of 1.3 gives 0.12, which the lower limit raises to 0.2.
            dCue = Length(ball - cue);
            cutDot01 = 1;
            base = BasePowerFromObjPath(0, dCue, 1, profile);
        }
        spin = BaseSpinFromGeometry(cutDot01, false, profile.Spin);
    }

    // The same seed and shot number repeat the same jitter. The three draws must keep their order,
    // power first, or every seeded shot would come out differently.
    sim::BotRng rng(profile.Seed + gameManager.shotNumber * 1009);
    const sim::BotJitterValues jitter = JitterOf(profile);
    const float pj = Skill01(profile.Power) * jitter.powerJitter;
    const float sj = Skill01(profile.Spin) * jitter.spinJitter;
    const float r1 = rng.Range(-pj, pj);
    const float r2 = rng.Range(-sj, sj);
    const float r3 = rng.Range(-sj, sj);

    const float sx = spin.x + r2;
    float sy = spin.y + r3;
    const float lengthSq = sx * sx + sy * sy;
    if (lengthSq > 1.0f) {
        sy = sy / std::sqrt(lengthSq);
    }

    // The steadier tiers are held to a lower top power, and tiers not named here keep 0.85. The
    // cap applies before PowerMultiplier, so an indirect shot may still end above it.
    float cap = 0.85f;
    switch (profile.Power) {
    case SkillLevel::High: cap = 0.7f; break;
    case SkillLevel::Pro: cap = 0.65f; break;
    case SkillLevel::Medium: cap = 0.78f; break;
    default: break;
    }
    const float p = Clamp01(base + r1);
    BotShotParams result;
    // The base is at least 0.2, so the floor of 0.14 only acts when jitter takes away more than
    // 0.06. At the other end a High profile with 0.82 is cut to 0.7.
    result.power01 = p < 0.14f ? 0.14f : std::min(p, cap);
    // Sideways spin is not handed on; its jitter only counts in the length limit above, where it
    // can shorten the vertical part.
    result.spin01 = {0.0f, sy};
    result.cutDot01 = cutDot01;
    result.dCue = dCue;
    return result;
}

// The break takes its fixed power without jitter or tier cap; only the spin varies, with 0.3 of
// the usual spin jitter. Unlike the ordinary shot it keeps its sidespin.
BotModule::BotShotParams BotModule::ChooseBreakPowerSpin(const sim::PoolBotSkillProfile& profile,
                                                         sim::BreakStrategy strategy) const {
    const float power = C::BREAK_POWER_MAX.Float();
    float top = C::BREAK_TOPSPIN.Float();
    float side = C::BREAK_SIDESPIN.Float();
    if (strategy == sim::BreakStrategy::IndirectRail) {
        side += 0.1f;
    }
    sim::BotRng rng(profile.Seed + gameManager.shotNumber * 1009 + 7777);
    const float e = Skill01(profile.Spin) * JitterOf(profile).spinJitter * 0.3f;
    side += rng.Range(-e, e);
    top += rng.Range(-e, e);
    // Spin must stay inside the unit circle. Both parts are divided by the same length, which
    // keeps the ratio of side to top.
    const float lengthSq = side * side + top * top;
    if (lengthSq > 1.0f) {
        const float length = std::sqrt(lengthSq);
        side /= length;
        top /= length;
    }
    BotShotParams result;
    result.power01 = power;
    result.spin01 = {side, top};
    result.cutDot01 = 1;
    result.dCue = 0;
    return result;
}

// The aim. Angles are degrees, like atan2(y, x) of a table direction.

namespace {

// Signed shortest difference from a to b.
float AngleDiff(float a, float b) {
    // Repeat brings the difference into 0 to 360, and the upper half is folded to negative. From
    // 350 to 10 this gives 20, and from 10 to 350 it gives 340 - 360 = -20.
    const float r = engine::Mathf::Repeat(b - a, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

// One step of an angle towards a target, never past it.
float AngleTowards(float current, float target, float step) {
    // Steps along the shorter way round and does not wrap the result: from 350 towards 10 by 5 it
    // returns 355. Only within the last step does it return the target's own number.
    const float d = AngleDiff(current, target);
    if (-step < d && d < step) {
        return target;
    }
    const float goal = current + d;
    if (std::fabs(goal - current) <= step) {
        return goal;
    }
    return current + (goal > current ? step : -step);
}

// A ratio in [0, 1] that stays a number when the window is empty.
float Ratio01(float value, float window) {
    // Written as a negated test so that a window that is not a number is caught too. With no
    // window, any distance left counts as 1 and none as 0, which avoids a division by zero.
    if (!(window > 0.0f)) {
        return value > 0.0f ? 1.0f : 0.0f;
    }
    return Clamp01(value / window);
}

bool IsZero(engine::Vector2 v) { return v.SqrMagnitude() < 1e-10f; }

} // namespace

// Turns the planned direction into an aim profile, limits the final error to what the shot can
// bear, and runs the movement. Pressure and the distances only influence which profile is picked.
// The routine ends after the last waypoint has been set and the input state reset.
engine::Routine BotModule::BotAimTargetHumanLike(engine::Vector2 desiredAimDir, sim::PoolBotSkillProfile profile,
                                                 const PoolBall* targetBall, int pocketIndex, ShotType shotType,
                                                 float pressure) {
    const sim::AimGameContext ctx = sim::BotAimProfileLibrary::GetContext(gameManager);
    const F64Vec2 cue = gameManager.cueBall != nullptr ? gameManager.cueBall->Position.ToVec2() : F64Vec2();
    const int pocketCount = static_cast<int>(gameManager.pocketPositions.size());
    const bool hasPocket = pocketIndex >= 0 && pocketIndex < pocketCount;

    float cueToBallDist = 0;
    float ballToPocketDist = 0;
    if (targetBall != nullptr) {
        const F64Vec2 ball = targetBall->Position.ToVec2();
        cueToBallDist = engine::Vector2::Distance(ToFloat(cue), ToFloat(ball));
        if (hasPocket) {
            ballToPocketDist =
                engine::Vector2::Distance(ToFloat(ball), ToFloat(gameManager.pocketPositions[pocketIndex].ToVec2()));
        }
    }
    sim::BotAimProfile aimProfile = sim::BotAimProfileLibrary::Select(shotType, profile.Aiming, ctx, pressure,
                                                                      cueToBallDist, ballToPocketDist);
    sim::BotAimSettings settings = aimProfile.ToAimSettings();
    // A desperation shot is aimed without wobble, overshoot or final error, whatever the selected
    // profile says.
    if (shotType == ShotType::Desperation) {
        settings.wobbleDeg = 0;
        settings.overshoot1Deg = 0;
        settings.overshoot2Deg = 0;
        aimProfile.endExactly = true;
        aimProfile.endErrorDeg = 0;
    }
    const engine::Vector2 desired = IsZero(desiredAimDir) ? engine::Vector2{1.0f, 0.0f} : desiredAimDir.Normalized();

    if (GameplayModel* model = view.GetGameplayModel(); model != nullptr && model->cue) {
        const sim::Vector2 cueF = sim::F64ClientHelper::ToVector2(cue);
        model->cue->GetTransform()->SetPosition({cueF.x, cueF.y, 0.0f});
    }

    // Both flags describe this aim only, so they are set afresh; a leftover completed flag would
    // make the turn routine redraw an old aim before the strike.
    botAimDisconnectedLastFrame = IsDisconnected();
    botAimCompletedWhileDisconnected = false;

    inputState.EnterAiming({1.0f, 0.0f});
    if (IsZero(inputState.AimDirection)) {
        inputState.AimDirection = {1.0f, 0.0f};
    }
    // The start angle is read from AimTarget below, so it needs a usable direction; a zero vector
    // would have no angle of its own.
    if (IsZero(inputState.AimTarget)) {
        inputState.AimTarget = inputState.AimDirection.Normalized();
    }

    const sim::BotRng rng(profile.Seed + botAimSessionSalt + gameManager.shotNumber * 1009);
    const float startAng = AngleDeg(inputState.AimTarget);
    const float targetAng = AngleDeg(desired);

    // The final error may not exceed what still pots the ball: a straight pot forgives most, a thin cut nothing.
    float e = aimProfile.endErrorDeg;
    if (!aimProfile.endExactly && cueToBallDist > 0 && targetBall != nullptr) {
        const float R = C::BALL_RADIUS.Float();
        float c = 1.0f;
        if (hasPocket) {
            const F64Vec2 ball = targetBall->Position.ToVec2();
            const F64Vec2 n = Direction(gameManager.pocketPositions[pocketIndex].ToVec2() - ball);
            const F64Vec2 ghost = ball - n * (C::BALL_RADIUS * F64::FromInt(2));
            c = F64::Clamp01(F64Vec2::Dot(Direction(ghost - cue), n)).Float();
        }
        // The width w is 2R for a straight pot (c = 1) and shrinks to 0 as the cut nears a right
        // angle. Seen from the cue ball it becomes an angle, of which 0.7 is allowed: a w of one
        // twentieth of the distance gives 2.87 * 0.7, about 2 degrees. Without a pocket c stays 1,
        // so the whole width counts.
        const float w = 2.0f * R * (1.0f - std::sqrt(1.0f - c * c));
        const float t =
            w > 0.0f && cueToBallDist > w ? std::asin(Clamp01(w / cueToBallDist)) * 57.29578f * 0.7f : 0.0f;
        // The smaller of the profile's error and the tolerance wins, so this can only tighten the
        // aim.
        e = aimProfile.endErrorDeg < t ? aimProfile.endErrorDeg : t;
    }

    sim::AimPhase phase;
    phase.waypoints = settings.waypoints;
    phase.speedScale = phase.thinkScale = phase.wobbleScale = phase.overshootScale = 1.0f;
    phase.longLastTwo = true;
    phase.endExactly = e <= 0.0f;
    phase.endErrorDeg = e;
    phase.holdMin = aimProfile.holdMin;
    phase.holdMax = aimProfile.holdMax;

    co_await AimToAngleWithPhase(startAng, targetAng, profile, rng, settings, phase);
    co_await engine::WaitForSeconds(0.05f);
    inputState.Reset();
}

// Moves the aim through a list of angles: two approach points short of the target, a scatter
// around the second, an overshoot, a swing back, two small corrections and the final angle. The
// list is then fitted to the number of waypoints wanted, and each angle is reached by a timed
// movement followed by a thinking pause.
engine::Routine BotModule::AimToAngleWithPhase(float startAng, float targetAng, sim::PoolBotSkillProfile profile,
                                               sim::BotRng rng, sim::BotAimSettings s, sim::AimPhase phase) {
    const float b = Clamp01(Skill01(profile.Aiming));
    const float delta = AngleDiff(startAng, targetAng);
    const float sign = delta < 0.0f ? -1.0f : 1.0f;

    float finalAng = targetAng;
    if (!phase.endExactly) {
        finalAng += rng.Range(-phase.endErrorDeg, phase.endErrorDeg);
    }
    // Stored before the movement starts, because the turn routine restores the aim from it after a
    // lost connection.
    lastAimFinalAngleDeg = finalAng;

    const float r1 = rng.Range(-1.0f, 1.0f);
    const float r2 = rng.Range(-1.0f, 1.0f);
    const float r3 = rng.Range(-1.0f, 1.0f);
    const float E = phase.endErrorDeg;
    // The absolute value keeps the lower bound from passing the upper one, which std::clamp
    // requires. With an error of 0 both corrections land exactly on the target.
    const auto clampE = [E](float v) { return std::clamp(v, -std::fabs(E), std::fabs(E)); };

    std::vector<float> W;
    // The approach points count from the start along the shortest way, while later ones use the
    // target angle itself. The numbers may thus lie a full turn apart: from 170 to -170 the first
    // point can be 184. That does no harm, as each movement measures with AngleDiff.
    W.push_back(startAng + delta * (0.7f - 0.25f * b));
    W.push_back(startAng + delta * (0.88f - 0.23f * b));
    W.push_back(W[1] + r1 * (0.6f + 1.4f * b));
    W.push_back(targetAng + s.overshoot1Deg * phase.overshootScale * sign);
    W.push_back(targetAng - s.overshoot2Deg * phase.overshootScale * sign);
    W.push_back(targetAng + clampE(r2 * (0.4f + 1.1f * b)));
    W.push_back(targetAng + clampE(r3 * (0.15f + 0.55f * b)));
    W.push_back(finalAng);

    // Drops the entry before the last, so the final angle survives. Fitting 8 entries to 5 removes
    // both corrections and the swing back, and leaves the approach, its scatter, the overshoot and
    // the final angle. At least two entries remain.
    while (W.size() >= 3 && static_cast<int>(W.size()) > phase.waypoints) {
        W.erase(W.end() - 2);
    }
    // Fillers are scattered around the waypoint before them. The index starts at 1 so that such a
    // neighbour exists, and inserting before an existing entry keeps the final angle last.
    while (static_cast<int>(W.size()) < phase.waypoints) {
        const int idx = rng.Range(1, static_cast<int>(W.size()) - 1);
        const float v = W[idx - 1] + rng.Range(-1.0f, 1.0f) * (0.25f + 1.35f * b);
        W.insert(W.begin() + idx, v);
    }

    lastAimWaypoints = W;

    float from = startAng;
    const int count = static_cast<int>(W.size());
    for (int i = 0; i < count; ++i) {
        float maxSpeed = s.maxDegPerSec * phase.speedScale;
        float minSpeed = s.minDegPerSec * phase.speedScale;
        float precision = s.precisionWindow;
        float wobble = s.wobbleDeg;
        const bool slow = phase.longLastTwo && i >= count - 2;
        if (slow) {
            wobble = s.wobbleDeg * 0.16f;
        }
        // Gives 0.175 to 0.715 s per movement, longer for an unsteadier hand. The last two are
        // then stretched and slowed, and brake over a window 1.5 times as wide, so the aim settles
        // instead of stopping short.
        float duration = rng.Range(0.7f, 1.3f) * (0.25f + 0.3f * b);
        if (slow) {
            const float rs = rng.Range(1.05f, 1.2f);
            precision *= 1.5f;
            duration *= s.lastLongMult * rs;
            maxSpeed *= s.lastSlowMult;
            minSpeed *= s.lastSlowMult;
        }
        const bool last = i == count - 1;
        const float segmentWobble = last ? 0.0f : wobble * phase.wobbleScale;

        // The generator goes in by value, so the draws made per frame inside do not advance this
        // one: the frame rate cannot change the durations and pauses of later waypoints.
        co_await MoveAimTargetToAngleTimed(from, W[i], duration, segmentWobble, maxSpeed, minSpeed, precision, rng);

        // The movement is limited by time and may end before its angle, so the final aim is set
        // outright here. While disconnected it is not drawn; the flag tells the turn routine to do
        // that later.
        if (last) {
            inputState.AimTarget = DirFromAngleDeg(W[i]);
            inputState.AimDirection = inputState.AimTarget;
            botAimCompletedWhileDisconnected = IsDisconnected();
            if (!botAimCompletedWhileDisconnected) {
                view.VisualizeAim();
            }
        } else {
            co_await engine::WaitForSeconds(rng.Range(s.thinkMin, s.thinkMax) * phase.thinkScale * 1.2f);
        }
        // The next movement starts from the planned angle, even if time ran out before this one
        // got there.
        from = W[i];
    }
}

// Turns the aim towards an angle for a fixed time, one step a frame, and may end short of it. A
// duration of 0 or less does nothing, not even wait a frame.
engine::Routine BotModule::MoveAimTargetToAngleTimed(float fromAng, float toAng, float duration, float wobbleDeg,
                                                     float maxDegPerSec, float minDegPerSec, float precisionWindowDeg,
                                                     sim::BotRng rng) {
    float cur = fromAng;
    float t = 0;
    while (t < duration) {
        const float dt = engine::Time::DeltaTime();
        t += dt;
        const float u = engine::Mathf::PI * Ratio01(t, duration);
        // The speed follows a half sine over the duration: 0.35 of full at both ends and full in
        // the middle, so the movement starts and ends gently.
        const float bell = 0.35f + 0.65f * std::sin(u);
        // Closeness to the goal slows the aim as well. With a window of 8 degrees and 4 left, w is
        // 0.5, and limits of 10 and 90 give 50 degrees per second before the bell factor.
        const float w = Ratio01(std::fabs(AngleDiff(cur, toAng)), precisionWindowDeg);
        const float speed = (minDegPerSec + (maxDegPerSec - minDegPerSec) * w) * bell;
        cur = AngleTowards(cur, toAng, dt * speed);
        // A full wave over the duration, zero at the start, middle and end, so the sway fades out
        // by itself. It is only added to the shown angle and never to cur, so it cannot push the
        // movement off course.
        const float wob = std::sin(2.0f * u);
        const float r = rng.Range(-wobbleDeg, wobbleDeg);

        // While the connection is down the angle and the clock keep running but nothing is shown,
        // so the aim does not fall behind its schedule.
        if (IsDisconnected()) {
            botAimDisconnectedLastFrame = true;
        } else {
            const float k = 0.12f + 0.88f * w;
            const float shown = cur + k * wob * wobbleDeg + k * r * 0.04f;
            inputState.AimTarget = DirFromAngleDeg(shown);
            // Normally the shown direction closes part of the gap each frame, 20% at a frame time
            // of 0.02 s. In the first frame after a lost connection it jumps to the target, since
            // the old direction is out of date.
            inputState.AimDirection =
                botAimDisconnectedLastFrame
                    ? inputState.AimTarget
                    : inputState.AimDirection + (inputState.AimTarget - inputState.AimDirection) * Clamp01(dt * 10.0f);
            view.VisualizeAim();
            botAimDisconnectedLastFrame = false;
        }
        co_await engine::WaitNextFrame();
    }
}

} // namespace match
