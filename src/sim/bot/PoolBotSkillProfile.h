#pragma once

#include <cstdint>
#include <optional>

#include "sim/math/StrictFloat.h"

namespace sim {

// The computer player's shared vocabulary. The planner re-exports these as its nested names
// (PoolBotPlanner::SkillLevel ...); they live here so the geometry helpers need not see the planner.
enum class SkillLevel : int { Off = 0, Low = 1, Medium = 2, High = 3, Pro = 4 };
enum class ShotType : int {
    Direct = 0,
    Bank = 1,
    Kick = 2,
    Combo = 3,
    Safety = 4,
    Contact = 5,
    KickContact = 6,
    Desperation = 7,
    Break = 8
};
enum class BreakStrategy : int { DirectHead = 0, IndirectRail = 1 };

const char* ToString(SkillLevel v);
const char* ToString(ShotType v);
const char* ToString(BreakStrategy v);

// The aim, power and spin scatter the server hands the bot; the bot turn reads it, the planner does not.
struct BotJitterValues {
    float aimJitterDegrees = 0;
    float powerJitter = 0.1f;
    float spinJitter = 0.15f;
    bool operator==(const BotJitterValues&) const = default;
};

class PoolBotSkillProfile {
public:
    PoolBotSkillProfile() = default;

    // Built from the match payload's skills and jitter. Templated so that sim does not depend on the
    // payload library: any record with the ten float members (skillTargetSelection ... skillComboShot)
    // and any jitter record with aimJitterDegrees, powerJitter and spinJitter serves.
    template <class Skills, class Jitter>
    PoolBotSkillProfile(const Skills& skills, const std::optional<Jitter>& jitterIn)
        : TargetSelection(ClampSkill(skills.skillTargetSelection)),
          PocketSelection(ClampSkill(skills.skillPocketSelection)), Aiming(ClampSkill(skills.skillAiming)),
          Spin(ClampSkill(skills.skillSpin)), Power(ClampSkill(skills.skillPower)),
          PatternPlay(ClampSkill(skills.skillPatternPlay)), SafetyPlay(ClampSkill(skills.skillSafetyPlay)),
          BankShot(ClampSkill(skills.skillBankShot)), KickShot(ClampSkill(skills.skillKickShot)),
          ComboShot(ClampSkill(skills.skillComboShot)) {
        if (jitterIn) {
            jitter = BotJitterValues{jitterIn->aimJitterDegrees, jitterIn->powerJitter, jitterIn->spinJitter};
        }
    }

    // Truncates toward zero, then clamps to Off..Pro. NaN and infinities convert to the most negative int,
    // so they land on Off.
    static SkillLevel ClampSkill(float v);

    SkillLevel TargetSelection = SkillLevel::Off;
    SkillLevel PocketSelection = SkillLevel::Off;
    SkillLevel Aiming = SkillLevel::Off;
    SkillLevel Spin = SkillLevel::Off;
    SkillLevel Power = SkillLevel::Off;
    SkillLevel PatternPlay = SkillLevel::Off;
    SkillLevel SafetyPlay = SkillLevel::Off;
    SkillLevel BankShot = SkillLevel::Off;
    SkillLevel KickShot = SkillLevel::Off;
    SkillLevel ComboShot = SkillLevel::Off;
    // Every client of the bot's side derives its random seeds from this, so it never varies.
    int Seed = 12345;
    std::optional<BotJitterValues> jitter;
};

// xorshift32 (13, 17, 5). A value type: a copy carries the state, so handing one out by value never
// advances the caller's generator.
struct BotRng {
    uint32_t _s = 1;

    explicit BotRng(int seed);

    uint32_t NextU();
    // (x & 0xFFFFFF) / 16777215: both 0 and 1 can come out.
    float Next01();
    float Range(float a, float b);
    // minInclusive .. maxInclusive, also when Next01 gives exactly 1.
    int Range(int minInclusive, int maxInclusive);
};

} // namespace sim
