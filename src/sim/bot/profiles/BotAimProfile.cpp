/*
 * Decides whether a profile applies to a shot and copies its numbers into the two structs that
 * describe the cue's motion.
 */
#include "sim/bot/profiles/BotAimProfile.h"

#include <algorithm>

namespace sim {

bool BotAimProfile::Matches(ShotType shotType, SkillLevel skill, AimGameContext context, float pressure,
                            AimDistanceCategory dist) const {
    // Both ends are included, so equal minSkill and maxSkill admit exactly one level.
    if (skill < minSkill || skill > maxSkill) {
        return false;
    }
    if (!shotTypes.empty() && std::find(shotTypes.begin(), shotTypes.end(), shotType) == shotTypes.end()) {
        return false;
    }
    if (!contexts.empty() && std::find(contexts.begin(), contexts.end(), context) == contexts.end()) {
        return false;
    }
    if (pressure < minPressure || pressure > maxPressure) {
        return false;
    }
    return distanceCategory == AimDistanceCategory::Any || distanceCategory == dist;
}

BotAimSettings BotAimProfile::ToAimSettings() const {
    // Filled by position, in the declaration order of BotAimSettings; swapping two of the floats,
    // here or there, would still compile.
    return {waypoints,     maxDegPerSec,  minDegPerSec, precisionWindow, wobbleDeg,   overshoot1Deg,
            overshoot2Deg, thinkMin,      thinkMax,     lastSlowMult,    lastLongMult};
}

AimPhase BotAimProfile::ToAimPhase() const {
    AimPhase phase;
    phase.waypoints = waypoints;
    // AimPhase starts its scales at 0, so they are set to 1, the neutral factor.
    phase.speedScale = phase.thinkScale = phase.wobbleScale = phase.overshootScale = 1;
    phase.longLastTwo = true;
    phase.endExactly = endExactly;
    phase.endErrorDeg = endErrorDeg;
    phase.holdMin = holdMin;
    phase.holdMax = holdMax;
    return phase;
}

} // namespace sim
