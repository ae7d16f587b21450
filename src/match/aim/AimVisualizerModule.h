#pragma once

#include "engine/core/Math.h"
#include "engine/physics2d/Physics2D.h"
#include "match/tutorial/TutorialStep.h"

#include <memory>
#include <vector>

namespace sim {
class PoolBall;
class PoolGameManager;
} // namespace sim

namespace match {

class BallView;
class BallViewManager;
class IPoolGameView;
class TutorialTrajectoryHint;

// The aiming aid of the player whose turn it is: the cue laid along the aim, the aim line to the first thing the
// cue ball would touch, a ghost ball there, and for a ball the object ball's line and the cue ball's deflected
// path. It finds the first ball by ghost-ball geometry and the first cushion by one circle cast on the "Rail"
// layer, and draws whichever comes first; it never runs the simulation.
class AimVisualizerModule {
public:
    AimVisualizerModule(IPoolGameView* view, sim::PoolGameManager* gameManager, BallViewManager* ballViewManager);
    ~AimVisualizerModule();

    float lineOfSightMultiplier = 0.2f;

    void UpdateTarget();
    void UpdateCueRotation();
    void ClearHighlight();
    void HideAllLines();
    void HideOtherLines();
    void HideTrajectoryLines();
    void ShowBallTarget(BallView* ballView, engine::Vector3 cPoint);
    void ShowRailTarget(engine::Vector3 cPoint, engine::Vector2 normal);
    void ShowAimLineToBall(engine::Vector3 cPoint);
    void ShowAimLineToRail(engine::Vector3 cPoint, engine::Vector2 normal);
    void ShowTrajectoryLines(engine::Vector3 ballPos, engine::Vector3 cPoint, float tempPower);
    void SetVisualsColor(bool isClientTurn);
    void UpdateTutorialHint();
    void SetTutorialHintEnabled(hud::TutorialStep step, bool enabled);

    // The highlight texture shown last (tests, diagnostics); -1 while hidden.
    int ShownHighlight() const { return shownHighlight_; }

private:
    engine::Vector2 AimDirection() const;
    engine::Vector2 CueBallPosition() const;
    void ShowHighlight(engine::Vector3 at, int texture);

    IPoolGameView* view;
    sim::PoolGameManager* gameManager;
    BallViewManager* ballViewManager;
    engine::RaycastHit2D hits[1];
    std::unique_ptr<TutorialTrajectoryHint> tutorialHint;
    std::vector<const sim::PoolBall*> order_;
    int shownHighlight_ = -1;
};

} // namespace match
