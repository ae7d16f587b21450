/*
 * Keeps instants as text in the preferences and measures cooldowns against them.
 */
#include "lobby/guestregistration/StoredInstant.h"

#include "base/StaticResets.h"
#include "engine/core/Prefs.h"

#include <charconv>
#include <cstdint>

namespace lobby {

std::optional<engine::DateTime> StoredInstant::Read(std::string_view key) {
    const std::string text = engine::Prefs::GetString(key, "");
    std::int64_t ticks = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, ticks);
    // Parsing stops at the first character that is no digit, so the end must be reached too: "12x"
    // yields 12 but stops before the x and is refused.
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return engine::DateTime{ticks};
}

void StoredInstant::Write(std::string_view key, engine::DateTime now) {
    engine::Prefs::SetString(key, std::to_string(now.ticks));
    engine::Prefs::Save();
}

bool StoredInstant::IsOnCooldown(std::string_view key, double days, engine::DateTime now) {
    const std::optional<engine::DateTime> at = Read(key);
    if (!at) {
        return false;
    }
    // With 1296000000000 ticks between the two, 1.5 days have passed, which is within a 3-day
    // cooldown; at exactly 3.0 days the cooldown is over.
    const double elapsedDays = static_cast<double>(now.ticks - at->ticks) / TicksPerDay;
    return elapsedDays < days;
}

engine::DateTime StoredInstant::Now() { return fixedNow ? *fixedNow : engine::DateTime::UtcNow(); }

} // namespace lobby

const bool resetAfterEachTest = base::StaticResets::Add("StoredInstant", &lobby::StoredInstant::Reset);
