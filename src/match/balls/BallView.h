#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "sim/table/Event.h"

#include <vector>

namespace engine {
class DiscShape;
class SplineContainer;
class SpriteRenderer;
class Transform;
} // namespace engine

namespace sim {
class PoolBall;
}

namespace hud {
class HUDManager;
}

namespace match {

class BallSurfaceRenderer;

// The view of one simulated ball: follows its position and spin every frame, sinks into the pocket as it falls,
// rolls along the rack path once pocketed, and turns the ball's events into sound events and the HUD's rack.
// The view object is scaled to the ball's diameter, so its children are drawn one unit across.
class BallView final : public engine::Cloneable<BallView> {
public:
    // The sinking view's depth: 0 on the cloth, down to this in the pocket; racked balls lie at RackDepth.
    static constexpr float PocketDepth = 0.7f;
    static constexpr float RackDepth = 0.17f;
    // Rack path parameter per second.
    static constexpr float RackSpeed = 0.5f;
    // The rolling graphic's turn in the rack, radians per second about the world x axis.
    static constexpr float RackSpin = -10.0f;

    BallView() = default;
    BallView(const BallView& other);

    sim::PoolBall* physicsData = nullptr;
    int ballId = 0;
    engine::Ref<BallSurfaceRenderer> renderer;
    engine::Ref<engine::Transform> ballTransform; // the child that rotates
    std::vector<engine::SpritePtr> ballTextures;  // surface maps by ball id
    engine::Ref<engine::SplineContainer> splineContainer;
    engine::Ref<hud::HUDManager> hudManager;
    float t = 0;
    bool startedEnterRack = false;
    bool finishedMoveInRack = false;
    engine::Ref<engine::DiscShape> guideCircle;
    float timerCheckBallInTable = 0;
    // The ball's light and shadow: never turned with it.
    engine::Ref<engine::SpriteRenderer> shading;
    engine::Ref<engine::SpriteRenderer> shadow;

    void Initialize(int id, sim::PoolBall* ballData);
    // Lets go of the ball (its events and the pointer): the view no longer touches it, even if its object is only
    // destroyed later (the root view's object may be on its way out with the table).
    void Detach();
    // Once per frame.
    void UpdateVisuals();

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    void BeingEnterRack();
    void EndMoveInRack();
    void OnPocketed();
    void Unsubscribe();
    // Depth below the cloth (0..PocketDepth) as size, darkening and shadow; racked or not as draw order.
    void ApplyLook(float depth, bool racked);

    sim::Event<>::Token collision_ = 0, shot_ = 0, hole_ = 0, pocketed_ = 0;
    sim::PoolBall* subscribed_ = nullptr;
};

} // namespace match
