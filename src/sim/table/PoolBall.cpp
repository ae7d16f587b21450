/*
 * Moves one ball under cloth friction in fixed-point arithmetic and tells subscribers what happens
 * to it. A strike sets velocity and spin; each later step goes through Update, which hands a ball
 * that is not at rest to Move. Move picks sliding or rolling, changes velocity and spin, advances
 * the position and uses up frameRemainingTime. Pocketing, hole and collision calls come from
 * outside and end in an event.
 */
#include "sim/table/PoolBall.h"

#include <algorithm>
#include <string>

#include "sim/game/PoolGameManager.h"
#include "sim/math/SqrtThreshold.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

namespace sim {

namespace {
using C = PoolConstants;
constexpr F64Vec3 kUp(0, 0, Fixed64::One);

// The friction terms of one update; the same for every full step of a ball of the standard radius.
struct StepFactors {
    F64 slide;     // Mu_slide * gr * dt
    F64 slideSpin; // 5 Mu_slide gr dt / 2r
    F64 roll;      // Mu_roll * gr * dt
    F64 spinDecay; // 5 Mu_spin gr dt / 2r
};

constexpr StepFactors Factors(F64 dt, F64 radius) {
    const F64 slideSpin = (5 * C::Mu_slide) * C::gr * dt;
    const F64 spinDecay = (5 * C::Mu_spin) * C::gr * dt;
    if (radius == C::BALL_RADIUS) { // the same quotients, the divisor known
        constexpr int64_t d = (2 * C::BALL_RADIUS).Raw;
        return {C::Mu_slide * C::gr * dt, F64(Fixed64::DivPreciseBy<d>(slideSpin.Raw)), C::Mu_roll * C::gr * dt,
                F64(Fixed64::DivPreciseBy<d>(spinDecay.Raw))};
    }
    return {C::Mu_slide * C::gr * dt, slideSpin / (2 * radius), C::Mu_roll * C::gr * dt, spinDecay / (2 * radius)};
}

// Worked out at compile time. Per 0.01 s step, sliding takes 0.26 * 9.8 * 0.01 = 0.02548 m/s off
// the speed and rolling about 0.00113 m/s.
constexpr StepFactors kFullStep = Factors(C::PHYSICS_TIMESTEP, C::BALL_RADIUS);
} // namespace

PoolBall::PoolBall(int id, F64Vec3 startPosition, F64 radius, PoolGameManager* gameManager)
    : Id(id), Position(startPosition), Radius(radius), Mass(C::STANDARD_MASS), gameManager(gameManager) {
    if (id == 0) {
        colorType = ColorType::White;
    } else if (id >= 1 && id <= 7) {
        colorType = ColorType::Solids;
    } else if (id == 8) {
        colorType = ColorType::Black;
    } else {
        colorType = ColorType::Stripes;
    }
}

void PoolBall::ApplyShot(F64Vec2 power, F64 topSpinFactor, F64 sideSpinFactor) {
    Velocity = F64Vec3(power.RawX, power.RawY, 0);
    const F64 w = power.magnitude() / Radius;
    const F64Vec2 n = F64Vec2::Normalize(power);
    // w is the rate of natural roll at this speed. A strike along +x with topSpinFactor 1 gives
    // (0, -w, 0), the spin Move assigns to a rolling ball, so it starts without slip.
    RotationSpeed = F64Vec3(topSpinFactor * w * n.y(), (-topSpinFactor) * w * n.x(), sideSpinFactor * w);
    if (OnShotCueBall.HasHandlers()) {
        OnShotCueBall.Raise(power.magnitude().Float());
    }
}

void PoolBall::Move(F64 dt) {
    const bool standardBall = Radius == C::BALL_RADIUS;
    const StepFactors s = dt == C::PHYSICS_TIMESTEP && standardBall ? kFullStep : Factors(dt, Radius);
    RotationSpeed.z(F64::Clamp(RotationSpeed.z(), F64::FromInt(-68), F64::FromInt(68)));
    // Velocity of the contact point with the cloth.
    const F64Vec3 c = F64Vec3::Cross(-kUp, RotationSpeed);
    // Zero when the ball rolls: the spin then carries the contact point back as fast as the centre
    // moves forward.
    const F64Vec3 u = Velocity + Radius * c;
    // slip = Length(u) > skid_threshhold, compared on the square
    if (!SqrtBelow<C::skid_threshhold.Raw + 1>::Test(F64Vec3::LengthSqr(u).Raw)) {
        // Sliding: friction acts against the slip, not against the travel, so strong top spin can
        // speed the ball up while the spin falls.
        const F64Vec3 n = F64Vec3::Normalize(u);
        Velocity = Velocity - s.slide * n;
        RotationSpeed = RotationSpeed - s.slideSpin * F64Vec3::Cross(kUp, n);
    } else {
        const F64 v = F64Vec3::Length(Velocity);
        if (v > 0) {
            // Stops at zero; a plain subtraction would send a nearly resting ball backwards.
            const F64 slower = F64::Max(F64(), v - s.roll);
            Velocity = F64Vec3::Normalize(Velocity) * slower;
        }
        if (standardBall) {
            constexpr int64_t r = C::BALL_RADIUS.Raw;
            RotationSpeed = F64Vec3(Fixed64::DivPreciseBy<r>(Velocity.RawY),
                                    Fixed64::DivPreciseBy<r>(Fixed64::Neg(Velocity.RawX)), RotationSpeed.RawZ);
        } else {
            RotationSpeed = F64Vec3(Velocity.y() / Radius, (-Velocity.x()) / Radius, RotationSpeed.z());
        }
    }
    // Side spin decays in both cases and never crosses zero.
    RotationSpeed.z(F64::MoveTowards(RotationSpeed.z(), F64(), s.spinDecay));
    Position = Position + Velocity * dt;
    // Speeds under 0.001 become exactly zero, since IsMoving and the shortcut in Update compare
    // with zero.
    if (SqrtBelow<F64::Ratio1000(1).Raw>::Test(F64Vec3::LengthSqr(Velocity).Raw)) {
        Velocity = F64Vec3();
    }
    if (SqrtBelow<F64::Ratio1000(1).Raw>::Test(F64Vec3::LengthSqr(RotationSpeed).Raw)) {
        RotationSpeed = F64Vec3();
    }
    frameRemainingTime = frameRemainingTime - dt;
}

bool PoolBall::IsMoving() const {
    return F64Vec3::Length(Velocity) != 0 || F64Vec3::Length(RotationSpeed) != 0;
}

void PoolBall::Pocket(F64Vec3 pocket, int number, std::string_view /*caller*/) {
    pocketNumber = number;
    pocketPos = pocket;
    IsPocketed = true;
    Velocity = F64Vec3();
    RotationSpeed = F64Vec3();
    OnPocketed.Raise();
}

void PoolBall::HoleGravity() {
    if (OnHoleEventTriggered) {
        return;
    }
    // Set before the raise, so a handler that calls back in here does not raise it again.
    OnHoleEventTriggered = true;
    OnHoleGravity.Raise();
}

void PoolBall::Collision(CollisonType type) { OnCollision.Raise(type, F64ClientHelper::ToFloatVector3(Velocity)); }

void PoolBall::Stop(std::string_view name) {
    Velocity = F64Vec3();
    RotationSpeed = F64Vec3();
    SimLog::Write(std::string(" ****   STOP ") + std::string(name));
}

bool PoolBall::BallInTable() const {
    if (IsPocketed) {
        return true;
    }
    // The margin is 6 * 0.037 = 0.222 m, so x may reach 1.27 + 0.222 = 1.492 either way. A
    // pocketed ball counts as in the table wherever it lies.
    const F64 margin = 6 * C::BALL_RADIUS;
    const F64 halfW = C::TABLE_WIDTH / 2;
    const F64 halfH = C::TABLE_HEIGHT / 2;
    return !(Position.x() < -halfW - margin || Position.x() > halfW + margin || Position.y() < -halfH - margin ||
             Position.y() > halfH + margin);
}

int PoolBall::rackPos() const {
    if (gameManager == nullptr) {
        return -1;
    }
    const auto& rack = gameManager->ballsInRack;
    const auto it = std::find(rack.begin(), rack.end(), this);
    return it == rack.end() ? -1 : static_cast<int>(it - rack.begin());
}

} // namespace sim
