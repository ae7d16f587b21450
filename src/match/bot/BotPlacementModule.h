/*
 * Declares the bot's cue-ball placement as one entry routine and the public steps it is built
 * from. TryPlaceCueBallCoroutine runs the searches, awaits the drag and commits, leaving its
 * choice in chosenBall and chosenPocketIndex. The drag steps and the reconnect wait share
 * simulatedCueBallPosition and hasPendingCueBallVisualSync. The object must outlive a running
 * routine, since the routines work on its members across frames.
 */
#pragma once

#include "engine/core/Math.h"
#include "engine/task/Routine.h"
#include "match/bot/BotSceneLinks.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/math/F64Vec2.h"

#include <vector>

namespace sim {
class PoolBall;
class PoolGameManager;
} // namespace sim

namespace match {

class InputState;
class IPoolGameView;

// The bot's cue ball in hand: picks the spot the planner rates best for potting one of its balls (or the best
// point of a coarse grid), drags the ball there like a finger and commits it through the touch input's steps.
class BotPlacementModule {
public:
    // Drag numbers derived from skill, in metres, seconds and metres per second; the Mult fields
    // are plain factors.
    struct BotPlacementSettings {
        int waypoints = 0;
        float maxMetresPerSec = 0, minMetresPerSec = 0, precisionWindow = 0, wobbleMetres = 0, overshoot1Metres = 0,
              overshoot2Metres = 0, thinkMin = 0, thinkMax = 0, lastSlowMult = 0, lastLongMult = 0;
    };
    // Adjusts the settings for one movement. Scales of 1 leave them unchanged, and endErrorMetres
    // matters just when endExactly is false.
    struct PlacementPhase {
        int waypoints = 0;
        float speedScale = 1, thinkScale = 1, wobbleScale = 1, overshootScale = 1;
        bool longLastTwo = false;
        bool endExactly = false;
        float endErrorMetres = 0;
    };

    // Behind the object ball, nearest first.
    static constexpr float kCandidateDistances[5] = {0.25f, 0.4f, 0.55f, 0.7f, 0.85f};

    BotPlacementModule(IPoolGameView& view, sim::PoolGameManager& gameManager, const sim::PoolBotSkillProfile& profile,
                       const BotSceneLinks& links);

    engine::Routine TryPlaceCueBallCoroutine();
    bool TryFindPlacementTarget(const sim::PoolBotSkillProfile& profile, sim::F64Vec2& bestTarget,
                                sim::PoolBall*& bestTargetBall, int& bestPocketIndex);
    bool TryFindFallbackPlacement(sim::F64Vec2& fallbackTarget);
    std::vector<sim::PoolBall*> GetTurnplayerObjectBalls() const;
    float ScorePlacementCandidate(sim::F64Vec2 candidate, const sim::PoolBall* targetBall) const;
    float ScoreDistanceFromRails(engine::Vector2 p) const;
    float ScoreSeparationFromBalls(engine::Vector2 p, const sim::PoolBall* targetBall) const;
    float ScoreTableRegionPreference(engine::Vector2 p) const;
    engine::Vector2 GetCurrentCueBallWorldPosition() const;

    engine::Routine DragCueBallToTargetHumanLike(engine::Vector2 startPos, engine::Vector2 targetPos,
                                                 sim::PoolBotSkillProfile profile);
    // Profile, settings and phase are taken by value because the coroutine frame then holds its
    // own copies; references would depend on the caller's objects across each wait.
    engine::Routine MoveWithPhaseCoroutine(engine::Vector2 startPos, engine::Vector2 targetPos,
                                           sim::PoolBotSkillProfile profile, BotPlacementSettings s,
                                           PlacementPhase phase);
    engine::Routine MovePlacementToPointTimed(engine::Vector2 fromPos, engine::Vector2 toPos, float duration,
                                              float wobbleMetres, float maxMetresPerSec, float minMetresPerSec,
                                              float precisionWindowMetres);
    void ApplyPlacementStep(engine::Vector2 targetWorldPosition);
    void UpdatePlacementPresentation();
    engine::Routine WaitForConnectedSeconds(float duration);

    static BotPlacementSettings GetPlacementSettings(const sim::PoolBotSkillProfile& profile);
    static float Skill01(sim::SkillLevel level);
    static float SmoothStep(float t);
    bool IsDisconnected() const;

    // The drag's points of the last placement, in order (for the view's tests and diagnostics).
    const std::vector<engine::Vector2>& LastWaypoints() const { return lastWaypoints; }

    // Points at one of the game manager's balls and is not owned. Null means no potting target was
    // found.
    sim::PoolBall* chosenBall = nullptr;
    int chosenPocketIndex = -1;
    bool placementCompletedWhileDisconnected = false;
    // Where the drag has got to, which can be ahead of the ball while disconnected.
    engine::Vector2 simulatedCueBallPosition;
    // Set by a drag step made offline and cleared once the ball has been moved to the simulated
    // position.
    bool hasPendingCueBallVisualSync = false;

private:
    void MoveCueBall(engine::Vector2 p);
    void CommitCueBall();

    IPoolGameView& view;
    sim::PoolGameManager& gameManager;
    const sim::PoolBotSkillProfile& profile;
    const BotSceneLinks& links;
    InputState* inputState;
    std::vector<engine::Vector2> lastWaypoints;
};

} // namespace match
