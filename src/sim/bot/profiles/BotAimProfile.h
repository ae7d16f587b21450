#pragma once

#include <string>
#include <vector>

#include "sim/bot/PoolBotSkillProfile.h"

namespace sim {

enum class AimGameContext : int { OpenTable = 0, Decided = 1, EightBall = 2, BallInHand = 3, Break = 4 };
enum class AimDistanceCategory : int { Close = 0, Medium = 1, Far = 2, Any = 3 };

// The motion numbers the bot turn moves its cue with.
struct BotAimSettings {
    int waypoints = 0;
    float maxDegPerSec = 0, minDegPerSec = 0, precisionWindow = 0, wobbleDeg = 0, overshoot1Deg = 0,
          overshoot2Deg = 0, thinkMin = 0, thinkMax = 0, lastSlowMult = 0, lastLongMult = 0;
    bool operator==(const BotAimSettings&) const = default;
};

struct AimPhase {
    int waypoints = 0;
    float speedScale = 0, thinkScale = 0, wobbleScale = 0, overshootScale = 0;
    bool longLastTwo = false;
    bool endExactly = false;
    float endErrorDeg = 0, holdMin = 0, holdMax = 0;
    bool operator==(const AimPhase&) const = default;
};

// One named aim profile: for which shots, skills, situations, pressure and distance it applies, and the
// motion numbers it hands to the bot turn. An empty name stands for "no name".
struct BotAimProfile {
    std::string name;
    std::string description;
    std::vector<std::string> tags; // "fallback" marks a fallback profile
    SkillLevel minSkill = SkillLevel::Off;
    SkillLevel maxSkill = SkillLevel::Off;
    std::vector<ShotType> shotTypes;       // empty: every shot type
    std::vector<AimGameContext> contexts;  // empty: every situation
    AimDistanceCategory distanceCategory = AimDistanceCategory::Close;
    float minPressure = 0, maxPressure = 0;
    int priority = 0;
    float maxDegPerSec = 0, minDegPerSec = 0, precisionWindow = 0, wobbleDeg = 0, overshoot1Deg = 0,
          overshoot2Deg = 0, thinkMin = 0, thinkMax = 0, lastSlowMult = 0, lastLongMult = 0;
    int waypoints = 0;
    bool endExactly = false;
    float endErrorDeg = 0, holdMin = 0, holdMax = 0;

    bool Matches(ShotType shotType, SkillLevel skill, AimGameContext context, float pressure,
                 AimDistanceCategory dist) const;
    BotAimSettings ToAimSettings() const;
    AimPhase ToAimPhase() const;
};

} // namespace sim
