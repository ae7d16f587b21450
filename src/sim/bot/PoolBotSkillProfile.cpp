/*
 * Supplies the bot's small shared tools: enum names as text, the conversion of float skills to
 * levels, and a seeded random generator. Every BotRng draw goes through NextU and advances the
 * state by one step, so the same seed and the same order of calls give the same values.
 */
#include "sim/bot/PoolBotSkillProfile.h"

#include <algorithm>

#include "sim/math/FloatToInt.h"

namespace sim {

const char* ToString(SkillLevel v) {
    switch (v) {
    case SkillLevel::Off: return "Off";
    case SkillLevel::Low: return "Low";
    case SkillLevel::Medium: return "Medium";
    case SkillLevel::High: return "High";
    case SkillLevel::Pro: return "Pro";
    }
    // Reached when v holds a number outside the enum.
    return "Off";
}

const char* ToString(ShotType v) {
    switch (v) {
    case ShotType::Direct: return "Direct";
    case ShotType::Bank: return "Bank";
    case ShotType::Kick: return "Kick";
    case ShotType::Combo: return "Combo";
    case ShotType::Safety: return "Safety";
    case ShotType::Contact: return "Contact";
    case ShotType::KickContact: return "KickContact";
    case ShotType::Desperation: return "Desperation";
    case ShotType::Break: return "Break";
    }
    return "Direct";
}

const char* ToString(BreakStrategy v) { return v == BreakStrategy::IndirectRail ? "IndirectRail" : "DirectHead"; }

SkillLevel PoolBotSkillProfile::ClampSkill(float v) {
    // For example 3.9 gives 3 (High), 7 gives 4 (Pro) and -2 gives 0 (Off).
    const int level = std::clamp(FloatToInt<int>(v), 0, 4);
    return static_cast<SkillLevel>(level);
}

BotRng::BotRng(int seed) : _s(static_cast<uint32_t>(seed)) {
    // Xorshift can never leave a zero state, so seed 0 is moved to 1 and shares its sequence.
    if (_s == 0 || _s == 1) {
        _s = 1;
    }
}

uint32_t BotRng::NextU() {
    uint32_t x = _s;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    _s = x;
    return x;
}

// A float holds every 24-bit integer exactly, so the masked value converts without rounding.
float BotRng::Next01() { return static_cast<float>(NextU() & 0xFFFFFFu) / 16777215.0f; }

float BotRng::Range(float a, float b) {
    const float u = Next01();
    return (b - a) * u + a;
}

int BotRng::Range(int minInclusive, int maxInclusive) {
    const float u = Next01();
    // Wrapping int arithmetic, as the platform computed it.
    const auto wrap = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); };
    const int span = wrap(static_cast<int64_t>(maxInclusive) - minInclusive);
    // For 3..5 the span is 2: u = 0.5 gives 1.5, cut to 1, so 4; u = 1 gives 3, clamped to 2, so
    // 5. The max keeps the clamp bounds in order when the range is reversed, and the result is
    // then minInclusive.
    const int k = std::clamp(FloatToInt<int>(u * static_cast<float>(wrap(static_cast<int64_t>(span) + 1))), 0,
                             std::max(span, 0));
    return wrap(static_cast<int64_t>(minInclusive) + k);
}

} // namespace sim
