#pragma once

#include "engine/core/Math.h"
#include "engine/task/Routine.h"
#include "match/bot/BotSceneLinks.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/bot/profiles/BotAimProfile.h"
#include "sim/math/F64Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace sim {
class PoolBall;
class PoolGameManager;
} // namespace sim

namespace match {

class BotPlacementModule;
class InputState;
class IPoolGameView;

// Plays the turns of a bot opponent on this client the way a person would: thinks, places the cue ball in hand,
// plans with the table's planner, calls the pocket, sweeps the cue, sets power and spin by skill and strikes
// through the same input state and strike as a human shot, so the shot is drawn and sent like any other.
class BotModule {
public:
    struct BotShotParams {
        float power01 = 0;      // before the shot-type multiplier
        engine::Vector2 spin01; // x side, y top (negative: draw)
        float cutDot01 = 0;     // 1 for a straight shot
        float dCue = 0;         // metres from the cue ball to where it is aimed
    };

    BotModule(IPoolGameView& view, sim::PoolBotSkillProfile profile, sim::PoolGameManager& gameManager,
              BotSceneLinks links);
    ~BotModule();
    BotModule(const BotModule&) = delete;
    BotModule& operator=(const BotModule&) = delete;

    // Starts the turn routine unless one runs already.
    void SimulateTurn();
    // Ends a running turn where it is (the match is over): no further aim, placement or strike.
    void StopTurn();
    bool IsSimulating() const { return _isSimulating; }
    bool IsDisconnected() const;

    float ComputePressure(const sim::PoolBall* targetBall, const sim::PoolBotSkillProfile& profile) const;
    static sim::F64Vec2 ComputeGhost(sim::F64Vec2 ballPos, sim::F64Vec2 pocketPos);
    static float BasePowerFromObjPath(float dObj, float dCue, float cutDot01, const sim::PoolBotSkillProfile& profile);
    static engine::Vector2 BaseSpinFromGeometry(float cutDot01, bool isPotAttempt, sim::SkillLevel spinTier);
    BotShotParams ChooseBotPowerSpinTiered(const sim::PoolBotSkillProfile& profile, const sim::PoolBall* targetBall,
                                           int pocketIndex, bool isPotAttempt, sim::ShotType shotType) const;
    BotShotParams ChooseBreakPowerSpin(const sim::PoolBotSkillProfile& profile, sim::BreakStrategy strategy) const;
    // The power factor of a shot type (indirect shots travel farther).
    static float PowerMultiplier(sim::ShotType shotType);
    // Grows as the skill falls: Off 1 ... Pro 0.05.
    static float Skill01(sim::SkillLevel level);
    static float AngleDeg(engine::Vector2 dir);
    static engine::Vector2 DirFromAngleDeg(float angDeg);
    // The "[BOT-SHOT]" line of a shot about to be struck.
    static std::string FormatShotLine(sim::ShotType shotType, int ballId, int pocketIndex, engine::Vector2 aimDir,
                                      float inputPower, float power01, float multiplier, engine::Vector2 spin);

    // The human-like aim of one turn (waypoints, think pauses, a timed sweep per segment).
    engine::Routine BotAimTargetHumanLike(engine::Vector2 desiredAimDir, sim::PoolBotSkillProfile profile,
                                          const sim::PoolBall* targetBall, int pocketIndex, sim::ShotType shotType,
                                          float pressure);
    engine::Routine AimToAngleWithPhase(float startAng, float targetAng, sim::PoolBotSkillProfile profile,
                                        sim::BotRng rng, sim::BotAimSettings s, sim::AimPhase phase);
    engine::Routine MoveAimTargetToAngleTimed(float fromAng, float toAng, float duration, float wobbleDeg,
                                              float maxDegPerSec, float minDegPerSec, float precisionWindowDeg,
                                              sim::BotRng rng);

    BotPlacementModule& Placement() { return *placementModule; }
    // The aim's waypoints of the current turn, in order (diagnostics and tests).
    const std::vector<float>& LastAimWaypoints() const { return lastAimWaypoints; }
    const sim::PoolBotSkillProfile& Profile() const { return opponentSkillProfile; }

    // The aim routine's view of the turn, read by the strike step.
    int botAimSessionSalt = 0;
    bool botAimDisconnectedLastFrame = false;
    bool botAimCompletedWhileDisconnected = false;
    float lastAimFinalAngleDeg = 0;

private:
    engine::Routine SimulateBotShotCoroutine();
    bool EndMatchCalled() const;
    bool MatchOver() const;

    IPoolGameView& view;
    sim::PoolBotSkillProfile opponentSkillProfile;
    sim::PoolGameManager& gameManager;
    InputState& inputState;
    BotSceneLinks links;
    std::unique_ptr<BotPlacementModule> placementModule;
    engine::RoutineHandle turnRoutine;
    std::vector<float> lastAimWaypoints;
    bool _isSimulating = false;
};

} // namespace match
