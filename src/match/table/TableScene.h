#pragma once

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace match {

class GameplayModel;

// The match table's world objects, made from the generated art, and the scene model's references to them:
// table skin, cushion colliders for the aim casts, ball rail with its rack path, pocket circles, ball-in-hand
// cursor, ghost-ball highlight, the six aim lines, cue, spin control, power bar, fine wheel and the ball view
// template. `camera` is the scene's camera (touches to table positions, sized every frame).
class TableScene {
public:
    // Where the two controls beside the table sit.
    static constexpr float SpinSmallX = 1.82f, SpinSmallY = -0.92f, SpinSmallRadius = 0.17f;
    static constexpr float SpinLargeRadius = 0.45f;
    static constexpr float WheelX = 1.82f, WheelY = 0.12f;

    static engine::GameObject* Build(GameplayModel& model, engine::GameObject* root, engine::Camera* camera);
};

} // namespace match
