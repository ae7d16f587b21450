/*
 * Declares the judges of tutorial shots, one class per playable step, behind a common interface. A
 * caller asks TutorialValidators for the judge of a step and hands it the shot together with the
 * game manager. Most judges build on the shared helpers for pocketed balls and shot direction.
 * None has data members, so a judge can be shared and used repeatedly in any order.
 */
#pragma once

#include "base/Vector.h"
#include "match/tutorial/TutorialStep.h"
#include "sim/math/F64Vec2.h"
#include "sim/state/InterfaceObjects.h"

#include <array>
#include <memory>

namespace sim {
// A forward declaration is enough, since the manager is only passed by reference here.
class PoolGameManager;
}

namespace hud {

// Decides, once the table has come to rest, whether a tutorial shot passed its step. Reads only; changes nothing.
class ITutorialShotValidator {
public:
    virtual ~ITutorialShotValidator() = default;
    // The key by which GetValidator finds a judge, so no two entries may return the same step.
    virtual TutorialStep Step() const = 0;
    virtual bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gameManager) const = 0;
};

// Adds static helpers only; both interface methods stay pure, so each step must supply its own.
class BaseTutorialValidator : public ITutorialShotValidator {
public:
    TutorialStep Step() const override = 0;
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gameManager) const override = 0;

    // The cue ball's start velocity: its direction is the aim, its length the start speed.
    static sim::F64Vec2 ShotDirection(const GameSockets::PoolShot& shot);
    // Converts to float, which keeps about seven significant digits: enough for an angle, not for
    // exact comparison.
    static base::Vector2 ToFloatVector2(sim::F64Vec2 v);
    static bool TargetPocketed(const sim::PoolGameManager& gm, int ballId);
    // The ball and the pocket must match on the same entry; the right ball in another pocket does
    // not count.
    static bool TargetPocketedAt(const sim::PoolGameManager& gm, int ballId, int pocketIndex);
    // Unsigned angle in degrees between the shot's direction and `target`; a direction of no length has none.
    static bool WithinAngle(const GameSockets::PoolShot& shot, base::Vector2 target, float toleranceDegrees,
                            float* angleOut = nullptr);
};

// Passes when ball 1 is pocketed or the aim is within 10 degrees of the positive x axis.
class Shot1StraightValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Shot1_Straight; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Passes when ball 3 is pocketed or the aim is within 15 degrees of TARGET_ANGLE.
class Shot2Cut30Validator final : public BaseTutorialValidator {
public:
    static const base::Vector2 TARGET_ANGLE;
    TutorialStep Step() const override { return TutorialStep::Shot2_Cut30; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Passes when ball 9 is pocketed or the aim is within 12 degrees of its own TARGET_ANGLE, a
// tighter limit than in the 30-degree step.
class Shot3Cut60Validator final : public BaseTutorialValidator {
public:
    static const base::Vector2 TARGET_ANGLE;
    TutorialStep Step() const override { return TutorialStep::Shot3_Cut60; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Looks at the spin alone: pocketing a ball neither helps nor is required.
class Shot4TopSpinValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Shot4_TopSpin; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Passes when ball 13 is pocketed or the start speed lies between 3 and 5.
class Shot5DistanceValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Shot5_Distance; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// The pro steps accept only the target ball in the pocket the step asks for.
class Shot6BankValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Pro_Shot6_Bank; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Needs ball 3 in pocket 2.
class Shot7KickValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Pro_Shot7_Kick; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Needs ball 4 in pocket 3.
class Shot8KissValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Pro_Shot8_Kiss; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

class Shot9CarromValidator final : public BaseTutorialValidator {
public:
    TutorialStep Step() const override { return TutorialStep::Pro_Shot9_Carrom; }
    bool IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const override;
};

// Judges a step without a validator of its own: every shot passes.
class DefaultValidator final : public ITutorialShotValidator {
public:
    // None is a placeholder: this class is not in the validator array, so its step is never
    // searched for.
    TutorialStep Step() const override { return TutorialStep::None; }
    bool IsSuccess(const GameSockets::PoolShot&, const sim::PoolGameManager&) const override { return true; }
};

class TutorialValidators {
public:
    // Shared ownership lets the stored judges and a freshly made DefaultValidator be returned in
    // the same way.
    static std::shared_ptr<const ITutorialShotValidator> GetValidator(TutorialStep step);

private:
    // A function rather than a static member, so the set is ready even when first needed during
    // static initialisation.
    static const std::array<std::shared_ptr<const ITutorialShotValidator>, 9>& validators();
};

} // namespace hud
