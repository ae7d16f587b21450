#pragma once

#include "engine/core/Object.h"
#include "sim/table/ColorType.h"

#include <map>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace sim {
class PoolBall;
class PoolGameManager;
} // namespace sim

namespace match {

class BallView;

// The ball views of one match set-up: one copy of the ball template per ball, updated once a frame by the root
// view. The views go when the manager goes (before the table they watch).
class BallViewManager {
public:
    BallViewManager(sim::PoolGameManager* gameManager, engine::GameObject* ballTemplate, engine::Transform* viewParent);
    ~BallViewManager();
    BallViewManager(const BallViewManager&) = delete;
    BallViewManager& operator=(const BallViewManager&) = delete;

    void Initialize();
    void ClearAll();
    void CreateAll();
    void UpdateVisuals();
    void ResetVisuals();
    void UpdateAllBallViews();
    // The glow of the balls the local player should play in the first turn after the groups were decided.
    void UpdateGlowEffects(sim::PoolGameManager* manager, std::optional<int> myServerIndex, bool showGlow,
                           bool firstMatch);
    static std::vector<sim::PoolBall*> GetRemainingBalls(const sim::PoolGameManager* manager, sim::ColorType color);

    // The view of a ball id, or null.
    BallView* Find(int id) const;
    const std::map<int, engine::Ref<BallView>>& BallViews() const { return ballViews; }

    sim::PoolGameManager* gameManager;
    engine::Ref<engine::GameObject> ballTemplate;
    engine::Ref<engine::Transform> viewParent;

private:
    void CreateBallView(sim::PoolBall* ball);
    void UpdatePass();

    std::map<int, engine::Ref<BallView>> ballViews;
};

} // namespace match
