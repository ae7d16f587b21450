#pragma once

#include <string_view>

#include "sim/math/F64ClientHelper.h"
#include "sim/math/F64Vec3.h"
#include "sim/table/ColorType.h"
#include "sim/table/Event.h"

namespace sim {

class PoolGameManager;

enum class CollisonType : int { Ball = 0, Wall = 1 };

// One ball of the table: its state, the strike that sets it moving and its free motion.
class PoolBall {
public:
    using ColorType = sim::ColorType;

    PoolBall(int id, F64Vec3 startPosition, F64 radius, PoolGameManager* gameManager);

    void ApplyShot(F64Vec2 power, F64 topSpinFactor, F64 sideSpinFactor);
    void Update(F64 dt);
    bool IsMoving() const;
    void Pocket(F64Vec3 pocketPos, int pocketNumber, std::string_view caller);
    void HoleGravity();
    void Collision(CollisonType type);
    void Stop(std::string_view name);
    bool BallInTable() const;
    // Index in the game manager's pocketed list, -1 when absent.
    int rackPos() const;

    bool IsGlowing = false;
    bool IsPocketed = false;
    F64Vec3 pocketPos;
    int pocketNumber = 0;
    int Id = 0;
    F64Vec3 Position;
    F64Vec3 Velocity;
    F64Vec3 RotationSpeed;
    F64 Radius;
    F64 Mass;
    int simulatedFrames = 0;
    F64 frameRemainingTime;
    PoolGameManager* gameManager = nullptr;
    bool onHole = false;
    ColorType colorType = ColorType::Open;
    bool OnHoleEventTriggered = false;

    Event<float> OnShotCueBall;
    Event<CollisonType, Vector3> OnCollision;
    Event<> OnHoleGravity;
    Event<> OnPocketed;
};

} // namespace sim
