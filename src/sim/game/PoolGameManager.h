#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "sim/bot/PoolBotPlanner.h"
#include "sim/game/PoolBallPlacement.h"
#include "sim/game/PoolPlayer.h"
#include "sim/math/F64Vec4.h"
#include "sim/physics/PoolPhysicsStep.h"
#include "sim/physics/PoolPocketing.h"
#include "sim/physics/PoolShotCleanup.h"
#include "sim/rules/PoolTurnResolver.h"
#include "sim/state/InterfaceObjects.h"
#include "sim/table/CushionSegments.h"
#include "sim/table/Event.h"
#include "sim/table/PoolBall.h"

namespace sim {

// One match's table: balls, pockets, cushions and the shot state.
class PoolGameManager {
public:
    // mode: "Online", "Offline", "Training" or "Tutorial" (no balls until a layout is given).
    explicit PoolGameManager(std::string_view mode);
    ~PoolGameManager();
    PoolGameManager(const PoolGameManager&) = delete;
    PoolGameManager& operator=(const PoolGameManager&) = delete;

    const std::vector<PoolBall*>& Balls() const { return balls; }

    // Replaces the balls by a layout: ids[0] is taken as the cue ball whatever it holds, the other ids are
    // placed at the raw positions of the same index. An error (and nothing changed) when the arrays are shorter
    // than the id list or empty. A new layout is a new table: no shot is running on it and nothing of the last
    // shot (first ball hit, pocketed balls) is kept.
    base::Result<void> InitializeBallsFromLayout(const std::vector<int>& ids, const std::vector<int64_t>& xs,
                                                 const std::vector<int64_t>& ys);
    // The layout of the payload's table (both do the same); an error, table untouched, when the payload has no
    // table or its arrays do not fit.
    base::Result<void> InitializeBallsForTutorial(const GameSockets::MatchRoot& m);
    base::Result<void> InitializeBallsForTraining(const GameSockets::MatchRoot& m);

    // Takes over a match state: players, balls on the table and pocketed, turn, rules state, then one step
    // that settles the table. The whole state is checked first: on an inconsistent state (no table, an
    // on-table id without a ball, position arrays shorter than the ids, fewer than two players, no or an
    // unknown nowPlaying) nothing changes and the error says what is wrong. The loaded table is at rest between
    // shots: a shot still running and what the last shot kept for its verdict are dropped.
    base::Result<void> LoadMatchState(const GameSockets::MatchRoot& m);

    // One physics step of PHYSICS_TIMESTEP.
    void Update();
    void StrikeCueBall(F64Vec2 shotDirection, F64 topSpin, F64 sideSpin);
    void PlaceCueBall(F64Vec3 position);
    bool TryCueBallNonOverlapping(F64Vec3 mousePos, F64Vec2& newPos);
    bool ShouldDeclare() const { return turnResolver.ShouldDeclare(); }
    bool FirstShot8BallPocket() const { return turnResolver.FirstShot8BallPocket(); }
    void HandleEndTurn() { turnResolver.HandleEndTurn(); }
    bool IsAllIn() const;
    // The computer player's choice on this table (the planner never moves a ball).
    bool TrySelectBotShot(const PoolBotSkillProfile& profile, PoolBall*& bestBall, int& bestPocket, F64Vec2& bestAimDir,
                          ShotType& bestShotType) {
        return botPlanner->TrySelectBotShot(profile, bestBall, bestPocket, bestAimDir, bestShotType);
    }
    BreakStrategy LastBreakStrategy() const { return botPlanner->LastBreakStrategy(); }
    bool TryGetBotAimDebug(PoolBotPlanner::BotAimDebug& debug) const { return botPlanner->TryGetBotAimDebug(debug); }
    // Contacts of the last step.
    const std::vector<CollisionInfo>& collisions() const { return physics.collisions; }

    std::vector<PoolBall*> balls;
    std::vector<PoolBall*> allBalls;
    std::vector<PoolBall*> ballsInRack;
    // Fixed for the table's life, so the physics step may keep what it worked out from them.
    const std::vector<F64Vec4> railCapsules = CushionSegments();
    std::vector<F64Vec4> hitBoundries;
    std::vector<F64Vec3> pocketPositions;
    bool ballInHand = false;
    bool onShot = false;
    PoolBall* cueBall = nullptr;
    PoolBall* ball8 = nullptr;
    int shotNumber = 0;
    // How the table's last shot was struck, in raw values: where the cue ball stood and how it was hit. None
    // on a new or loaded table. Lets a reconciliation tell another shot under the same number from this one.
    struct Strike {
        F64Vec3 from;
        F64Vec2 direction;
        F64 topSpin;
        F64 sideSpin;
    };
    std::optional<Strike> lastStrike;
    std::string state;
    std::optional<int> winner;
    std::vector<PoolPlayer> players; // two once a match state is loaded
    PoolPlayer* turnPlayer = nullptr;
    std::vector<PoolBall*> turnPocketedBalls;
    std::vector<PoolBall*> allPocketedBalls;
    PoolBall* firstHitBall = nullptr;
    Event<> OnTurnEnd;
    Event<> OnDecided;
    F64Vec3 topLeft;
    F64Vec3 topRight;
    F64Vec3 bottomLeft;
    F64Vec3 bottomRight;
    int declaredPocket = -1;
    bool BallcollidedToWall = false;
    std::unique_ptr<PoolBotPlanner> botPlanner; // made once the table is built
    PoolBallPlacement placement{*this};
    PoolTurnResolver turnResolver{*this};
    PoolShotCleanup shotCleanup{*this};
    PoolPhysicsStep physics{*this};
    PoolPocketing pocketing{*this};
    bool lastTurnAnyPocketed = false;

protected:
    // Balls live as long as the manager, so views never hold a dangling ball after a re-layout.
    PoolBall* CreateBall(int id, F64Vec3 position);
    PoolBall* FindBall(int id) const;

private:
    void BuildPockets();
    void BuildRack();
    void BuildCushions();

    std::vector<std::unique_ptr<PoolBall>> ownedBalls;
};

} // namespace sim
