/*
 * Judges a tutorial shot from two sources: the shot's own velocity and spin, and the balls the
 * manager lists as pocketed. Steps 1, 2, 3 and 5 pass on either the right ball or a good enough
 * shot, step 4 on spin alone, and the pro steps on a given ball in a given pocket. GetValidator
 * picks the judge, and the judges hold no state, so one shared set serves every caller.
 */
#include "match/tutorial/TutorialValidators.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolBall.h"

#include <algorithm>
#include <cmath>

namespace hud {

namespace {

// Raw values carry 32 fractional bits, so a raw 4294967296 (2 to the power 32) becomes 1.0.
constexpr double kRawToFloat = 1.0 / 4294967296.0;
constexpr std::int64_t kTopSpinThreshold = 500000;

} // namespace

sim::F64Vec2 BaseTutorialValidator::ShotDirection(const GameSockets::PoolShot& shot) {
    return {shot.shotDirectionX, shot.shotDirectionY};
}

base::Vector2 BaseTutorialValidator::ToFloatVector2(sim::F64Vec2 v) {
    return {static_cast<float>(static_cast<double>(v.RawX) * kRawToFloat),
            static_cast<float>(static_cast<double>(v.RawY) * kRawToFloat)};
}

bool BaseTutorialValidator::TargetPocketed(const sim::PoolGameManager& gm, int ballId) {
    // Null entries in the list are passed over, here and in TargetPocketedAt.
    return std::any_of(gm.allPocketedBalls.begin(), gm.allPocketedBalls.end(),
                       [&](const sim::PoolBall* b) { return b != nullptr && b->Id == ballId; });
}

bool BaseTutorialValidator::TargetPocketedAt(const sim::PoolGameManager& gm, int ballId, int pocketIndex) {
    return std::any_of(gm.allPocketedBalls.begin(), gm.allPocketedBalls.end(), [&](const sim::PoolBall* b) {
        return b != nullptr && b->Id == ballId && b->pocketNumber == pocketIndex;
    });
}

bool BaseTutorialValidator::WithinAngle(const GameSockets::PoolShot& shot, base::Vector2 t, float toleranceDegrees,
                                        float* angleOut) {
    const base::Vector2 d = ToFloatVector2(ShotDirection(shot));
    // The product of both squared lengths, so a single square root normalises the dot product and
    // neither vector needs unit length. Direction (2, 0) against (0.866, 0.5) gives about 1.732 /
    // 2 = 0.866, which is 30 degrees.
    const double p = (double(d.x) * d.x + double(d.y) * d.y) * (double(t.x) * t.x + double(t.y) * t.y);
    // A shot without a direction was aimed nowhere: it cannot be close to the taught one.
    if (p < 1e-30) {
        if (angleOut != nullptr) {
            *angleOut = 0.0f;
        }
        return false;
    }
    // Rounding can push the quotient just past 1, where acos returns NaN; the comparison below
    // would then fail a perfectly aimed shot.
    const double c = std::clamp((double(d.x) * t.x + double(d.y) * t.y) / std::sqrt(p), -1.0, 1.0);
    // The factor turns radians into degrees. The sign is lost, so a deviation to either side
    // counts the same.
    const float angle = static_cast<float>(std::acos(c) * 57.29578);
    if (angleOut != nullptr) {
        *angleOut = angle;
    }
    return angle <= toleranceDegrees;
}

// Despite the name these are directions, not angles: the cosine and sine of 30 degrees here and of
// 60 below.
const base::Vector2 Shot2Cut30Validator::TARGET_ANGLE{0.866f, 0.5f};
const base::Vector2 Shot3Cut60Validator::TARGET_ANGLE{0.5f, 0.866f};

bool Shot1StraightValidator::IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const {
    return TargetPocketed(gm, 1) || WithinAngle(shot, {1.0f, 0.0f}, 10.0f);
}

bool Shot2Cut30Validator::IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const {
    if (TargetPocketed(gm, 3)) {
        return true;
    }
    float angle = 0.0f;
    const bool within = WithinAngle(shot, TARGET_ANGLE, 15.0f, &angle);
    // Reached only when ball 3 was not pocketed; a shot without direction logs 0 here and still
    // fails.
    engine::Log::Info(engine::Format("this shot angle is {0}", angle));
    return within;
}

bool Shot3Cut60Validator::IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const {
    return TargetPocketed(gm, 9) || WithinAngle(shot, TARGET_ANGLE, 12.0f);
}

bool Shot4TopSpinValidator::IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager&) const {
    engine::Log::Info(engine::Format("here is shot top spin {0}", shot.topSpin));
    // The raw value is compared without scaling, and the limit itself fails: 500000 does not pass,
    // 500001 does.
    return shot.topSpin > kTopSpinThreshold;
}

bool Shot5DistanceValidator::IsSuccess(const GameSockets::PoolShot& shot, const sim::PoolGameManager& gm) const {
    if (TargetPocketed(gm, 13)) {
        return true;
    }
    // Scaled before squaring, because a raw speed of 3 squared would no longer fit in 64 bits. A
    // velocity of (3, 4) has length 5 and just passes, as both limits are included.
    const double x = static_cast<double>(shot.shotDirectionX) * kRawToFloat;
    const double y = static_cast<double>(shot.shotDirectionY) * kRawToFloat;
    const float length = static_cast<float>(std::sqrt(x * x + y * y));
    engine::Log::Info(engine::Format("shot start speed {0}", length));
    return length >= 3.0f && length <= 5.0f;
}

bool Shot6BankValidator::IsSuccess(const GameSockets::PoolShot&, const sim::PoolGameManager& gm) const {
    return TargetPocketedAt(gm, 2, 1);
}

bool Shot7KickValidator::IsSuccess(const GameSockets::PoolShot&, const sim::PoolGameManager& gm) const {
    return TargetPocketedAt(gm, 3, 2);
}

bool Shot8KissValidator::IsSuccess(const GameSockets::PoolShot&, const sim::PoolGameManager& gm) const {
    return TargetPocketedAt(gm, 4, 3);
}

// The same test as in the kiss step, ball 4 in pocket 3; the two validators differ only in the
// step they report.
bool Shot9CarromValidator::IsSuccess(const GameSockets::PoolShot&, const sim::PoolGameManager& gm) const {
    return TargetPocketedAt(gm, 4, 3);
}

const std::array<std::shared_ptr<const ITutorialShotValidator>, 9>& TutorialValidators::validators() {
    // Built once, on the first call. The size must equal the number of entries: a larger one would
    // leave null pointers that GetValidator dereferences.
    static const std::array<std::shared_ptr<const ITutorialShotValidator>, 9> all = {
        std::make_shared<Shot1StraightValidator>(), std::make_shared<Shot2Cut30Validator>(),
        std::make_shared<Shot3Cut60Validator>(),    std::make_shared<Shot4TopSpinValidator>(),
        std::make_shared<Shot5DistanceValidator>(), std::make_shared<Shot6BankValidator>(),
        std::make_shared<Shot7KickValidator>(),     std::make_shared<Shot8KissValidator>(),
        std::make_shared<Shot9CarromValidator>(),
    };
    return all;
}

std::shared_ptr<const ITutorialShotValidator> TutorialValidators::GetValidator(TutorialStep step) {
    for (const auto& v : validators()) {
        if (v->Step() == step) {
            return v;
        }
    }
    // The result is never null, but a step missing from the array falls through to here and passes
    // on any shot.
    return std::make_shared<DefaultValidator>();
}

} // namespace hud
