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
    void Update(F64 dt) {
        // A resting ball (positive radius, step of 0 to 1 s) only uses up the time: every term of the motion
        // is zero. A negative step would turn the spin decay into a push, so it takes the full path.
        if (Velocity == F64Vec3() && RotationSpeed == F64Vec3() && static_cast<uint64_t>(dt.Raw) <= Fixed64::One &&
            Radius.Raw > 0 && Radius < F64::FromInt(1 << 20)) {
            frameRemainingTime = frameRemainingTime - dt;
            return;
        }
        Move(dt);
    }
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

    // The physics step's note of the centre at which its last scan of the standard cushions found none within
    // reach: while the centre stays there, a scan finds none again.
    bool cushionsClear = false;
    F64Vec2 cushionsClearAt;

private:
    void Move(F64 dt);
};

} // namespace sim
