#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/math/F64Vec4.h"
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

    std::vector<PoolBall*> balls;
    std::vector<PoolBall*> allBalls;
    std::vector<PoolBall*> ballsInRack;
    std::vector<F64Vec4> railCapsules;
    std::vector<F64Vec4> hitBoundries;
    std::vector<F64Vec3> pocketPositions;
    bool ballInHand = false;
    bool onShot = false;
    PoolBall* cueBall = nullptr;
    PoolBall* ball8 = nullptr;
    int shotNumber = 0;
    std::string state;
    std::optional<int> winner;
    std::vector<PoolBall*> turnPocketedBalls;
    std::vector<PoolBall*> allPocketedBalls;
    PoolBall* firstHitBall = nullptr;
    F64Vec3 topLeft;
    F64Vec3 topRight;
    F64Vec3 bottomLeft;
    F64Vec3 bottomRight;
    int declaredPocket = -1;
    bool BallcollidedToWall = false;
    bool lastTurnAnyPocketed = false;

protected:
    // Balls live as long as the manager, so views never hold a dangling ball after a re-layout.
    PoolBall* CreateBall(int id, F64Vec3 position);

private:
    void BuildPockets();
    void BuildRack();
    void BuildCushions();

    std::vector<std::unique_ptr<PoolBall>> ownedBalls;
};

} // namespace sim
